#pragma once

// The number rule every numeric field is read by: digits, separators, the
// suffixes and the scaling to an integer. Internal to core.

#include "core/plan/plantypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace core::numberrule {

// What a field's text may end in besides digits.
enum class Suffix { none, percent, yuan }; // rates: %; amounts: 万, 元, 万元
// Whether the number may be negative: then "−" and "－" are minus signs too.
enum class Sign { refused, allowed };

// A text read by the number rule: the integer digits without leading zeros
// and the fraction without trailing zeros, so that "007.50" is "7" and "5";
// tenThousands when it ends in 万.
struct Digits {
    PlanFault fault = PlanFault::none;
    std::string whole, fraction;
    bool tenThousands = false;
    bool negative = false; // only where the sign is allowed
};

Digits readDigits(std::string_view text, Suffix suffix, Sign sign = Sign::refused);

struct Scaled {
    PlanFault fault = PlanFault::none;
    std::int64_t value = 0;
};

// The number times 10^decimals, at most `limit`.
Scaled scaled(const Digits &d, std::size_t decimals, std::int64_t limit);

} // namespace core::numberrule
