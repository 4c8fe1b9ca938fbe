#pragma once

// The fixed-rate plan's arithmetic: interest, instalments and the months a
// payment still covers, decided exactly where a double could not. Internal
// to core.

#include "plantypes.h"

#include <cstdint>

namespace core::planmath {

// round(balance x rate / 1'200'000'000), in 64 bits while the product fits.
Fen interestOf(Fen balance, MicroPercent rate);

// 等额本息 over `rows` months: M = B r g / (g - 1), g = (1 + r)^rows, with
// g - 1 from expm1 and log1p so that tiny rates keep their digits; at r = 0,
// round(B / rows). The double result is within 1e-15 of M relatively: an
// error e y in y = rows log1p(r) moves g / (g - 1) by e y / (exp(y) - 1) <= e,
// a few ulp. Where it lies within 1e-11 of a half fen, ten thousand times
// that, the exact rationals decide, so no double rounds M.
Fen annuity(Fen balance, MicroPercent rate, int rows);

// M for 等额本息, a for 等额本金.
Fen instalmentOf(PlanMethod method, Fen balance, MicroPercent rate, int rows);

// 按整月重算 of 等额本息: the largest q in [1, most] with M a(r, q) <= B,
// found from the double estimate -log(1 - B r / M) / log(1 + r) and decided
// exactly at its edge.
int wholeMonthsOf(Fen m, Fen balance, MicroPercent rate, int most);

} // namespace core::planmath
