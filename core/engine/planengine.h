#pragma once

// The schedule engine: every month of a loan, in whole fen, from the texts of
// the plan window's fields. A single commercial or provident-fund loan, or a
// combined one (组合贷款) whose two parts run on their own and are added by
// period; prepayments and rate changes on one timeline (the rules at
// Adjustment in plantypes.h). Pure functions; a user-level failure is a
// FieldError in the result, never an exception.
//
// The plan is the dated plan's engine (datedplan.h) on whole months: due
// on the 15th, 放款日期 a month before the first, fixed rates, 四舍五入; a
// prepayment after row k falls on due date k, a rate change from row j on
// due date j - 1, and on one day prepayments come first.
//
// Money is exact: fen in int64, rates in millionths of a percent, rounding
// half away from zero on the exact value. r = rate / 1200; a row's interest
// is round(balance before the row * r).
//   等额本息: M = round(B r g / (g - 1)), g = (1 + r)^n, decided exactly;
//            at r = 0, round(B / n). Principal max(0, min(M - interest, balance)).
//   等额本金: a = round(P / n); principal min(a, balance).
// The planned last row takes the whole balance. A part whose balance reaches
// 0 ends there.

#include "core/plan/plantypes.h"

namespace core {

PlanResult makePlan(const PlanInput &input);

} // namespace core
