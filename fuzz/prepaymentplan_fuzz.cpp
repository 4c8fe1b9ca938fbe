#include "checks.h"
#include "core/classic/prepaymentplan.h"
#include "tests/planchecks.h"

// A mode byte, then loan|yeartime|Comrate|ytime1|monthtime1|planyear|planmonth|huankuan:
// the prepayment window's texts, as the plan window receives them.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const core::PrepaymentInput input = fuzz::prepaymentInput(data, size);
    const core::PrepaymentPlan made = core::planOfPrepayment(input);
    const core::PlanInput &plan = made.input;
    if (plan.adjustments.empty() == made.refusal.empty())
        fuzz::broken("a repayment left out without a reason, or kept with one", made.refusal);
    if (plan.commercialAmount != input.loan || plan.commercialRate != input.Comrate ||
        plan.years != input.yeartime || plan.firstYear != input.ytime1 ||
        plan.firstMonth != input.monthtime1 || !plan.fundAmount.empty())
        fuzz::broken("the loan is not the prepayment window's", input.loan);
    if (plan.adjustments.size() > 1)
        fuzz::broken("more than the one repayment", input.huankuan);
    for (const core::Adjustment &a : plan.adjustments)
        if (a.kind != core::AdjustmentKind::prepayment || a.period < 1 ||
            a.part != core::LoanPart::commercial ||
            a.wholeBalance != (input.mode == core::PrepayMode::payoff))
            fuzz::broken("the repayment", input.huankuan);
    const core::PlanResult result = core::makePlan(plan);
    if (!result.error.empty())
        return 0;
    // The loan and the term as the plan's own rule reads them; a valid plan
    // has read both. A term in hundredths of a year, when it is one, bounds
    // the rows; one with more decimals is still whole months, at most 1200.
    const core::NumberRead loan = core::readAmount(input.loan, "贷款");
    const core::NumberRead years = core::readAmount(input.yeartime, "年数");
    if (!loan.error.empty())
        fuzz::broken("a plan of a loan its rule refuses", input.loan);
    const int months = years.error.empty() && years.value * 12 % 100 == 0
                           ? static_cast<int>(years.value * 12 / 100)
                           : 1200;
    if (const std::string fault = planchecks::fault(result, loan.value, 0, months); !fault.empty())
        fuzz::broken(fault.c_str(), input.loan);
    return 0;
}
