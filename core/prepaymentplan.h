#pragma once

// The repayment plan of what the prepayment window shows.

#include "loancalc.h"
#include "repaymentplan.h"

namespace core {

// The prepayment window's loan (loan, Comrate, yeartime) as a commercial
// loan first paid in ytime1/monthtime1, with its early repayment in the
// planned month's row: row k + 1 when k months were paid before it. A partial
// repayment takes huankuan and the chosen mode (shortenTerm: 缩短期限,
// lowerPayment: 减少月供); a pay-off takes the whole balance. A planned month
// that is not a row of the plan, or an amount the plan's number rule refuses,
// leaves the repayment out.
PlanInput planOfPrepayment(const PrepaymentInput &input);

} // namespace core
