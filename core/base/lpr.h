#pragma once

// The rate a dated loan takes from the public tables on a given day.

#include "core/base/calendar.h"
#include "core/base/ratedata.h"

#include <optional>
#include <span>
#include <vector>

namespace core {

// The published quotes with the assumed ones, in date order; an assumed
// quote dated like a published one comes after it, so it wins.
std::vector<LprQuote> lprQuotes(std::span<const LprQuote> assumed);

// The tenor's quote (5年期以上 for terms over 60 months, else 1年期) of the
// latest of `quotes` (in date order) dated on or before `day`; none before
// the first.
std::optional<std::int64_t> quoteOn(std::span<const LprQuote> quotes, Date day, int months);

// The same over the published and the assumed quotes: 基准LPR's prefill.
std::optional<std::int64_t> lprOn(Date day, int months, std::span<const LprQuote> assumed = {});

// The provident-fund table's rate in force on `day` for a loan of `months`
// (5年以下（含5年） up to 60 months); none before its first row.
std::optional<std::int64_t> fundRateOn(Date day, int months);

} // namespace core
