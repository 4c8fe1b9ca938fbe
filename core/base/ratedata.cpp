#include "core/base/ratedata.h"

namespace core {

namespace {

// Published by the central bank at each change (1-year / 5-year and over).
constexpr LprQuote lpr[] = {
    {{2019, 8, 20}, 4250000, 4850000},
    {{2019, 9, 20}, 4200000, 4850000},
    {{2019, 11, 20}, 4150000, 4800000},
    {{2020, 2, 20}, 4050000, 4750000},
    {{2020, 4, 20}, 3850000, 4650000},
    {{2021, 12, 20}, 3800000, 4650000},
    {{2022, 1, 20}, 3700000, 4600000},
    {{2022, 5, 20}, 3700000, 4450000},
    {{2022, 8, 22}, 3650000, 4300000},
    {{2023, 6, 20}, 3550000, 4200000},
    {{2023, 8, 21}, 3450000, 4200000},
    {{2024, 2, 20}, 3450000, 3950000},
    {{2024, 7, 22}, 3350000, 3850000},
    {{2024, 10, 21}, 3100000, 3600000},
    {{2025, 5, 20}, 3000000, 3500000},
};

// First-home provident-fund loans (up to 5 years / over 5 years).
constexpr FundRate fund[] = {
    {{2015, 8, 26}, 2750000, 3250000},
    {{2022, 10, 1}, 2600000, 3100000},
    {{2024, 5, 18}, 2350000, 2850000},
    {{2025, 5, 8}, 2100000, 2600000},
};

} // namespace

std::span<const LprQuote> publishedLprQuotes() { return lpr; }

std::span<const FundRate> fundRates() { return fund; }

} // namespace core
