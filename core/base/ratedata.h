#pragma once

// The public rate tables dated plans follow: the loan prime rate (LPR) quotes
// at each change, and the provident-fund loan rates for first homes.
// Compiled-in data.

#include "core/base/calendar.h"

#include <cstdint>
#include <span>

namespace core {

// In millionths of a percent, as MicroPercent of repaymentplan.h.
struct LprQuote {
    Date date;
    std::int64_t oneYear = 0, fiveYear = 0; // 1年期, 5年期以上
    bool assumed = false;                   // typed by the user, not published
};

struct FundRate {
    Date date;                                // 生效日期
    std::int64_t upToFiveYears = 0, overFiveYears = 0; // 5年以下（含5年）, 5年以上
};

// In date order.
std::span<const LprQuote> publishedLprQuotes();
std::span<const FundRate> fundRates();

// The quotes are known to have stayed as the last one up to this day.
inline constexpr Date lprKnownUntil{2026, 8, 20};

} // namespace core
