#pragma once

// The repayment plan of what the prepayment window shows.

#include "core/classic/loancalc.h"
#include "core/engine/repaymentplan.h"

#include <string>

namespace core {

struct PrepaymentPlan {
    PlanInput input;
    // Why the window's early repayment is not among the adjustments, when it
    // is not: the plan window says so instead of leaving it out unseen.
    std::string refusal;
    // Where the two windows still differ once the repayment is in: the
    // prepayment window works in floating point, the plan in whole fen per
    // row. "" when they agree or there is no repayment to compare.
    std::string note;
};

// The prepayment window's loan (loan, Comrate, yeartime) as a commercial
// 等额本息 loan first paid in ytime1/monthtime1, with its early repayment in
// the planned month's row: row k + 1 when k months were paid before it. A
// partial repayment takes huankuan and the chosen mode (shortenTerm: 缩短期限,
// in whole months recomputed as the window does; lowerPayment: 减少月供); a
// pay-off takes the whole balance. A planned month
// that is no row, or an amount the plan's number rule refuses, leaves the
// repayment out, with the reason. A row past the plan's last one stays in, and
// the plan says it does not apply. The note compares the windows' 节省利息.
PrepaymentPlan planOfPrepayment(const PrepaymentInput &input);

} // namespace core
