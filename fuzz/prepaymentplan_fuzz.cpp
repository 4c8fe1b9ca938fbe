#include "checks.h"
#include "core/prepaymentplan.h"
#include "tests/planchecks.h"

// A mode byte, then loan|yeartime|Comrate|ytime1|monthtime1|planyear|planmonth|huankuan:
// the prepayment window's texts, as the plan window receives them.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto f = fuzz::fields({reinterpret_cast<const char *>(data) + 1, size - 1}, 8);
    const core::PrepaymentInput input{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                                      static_cast<core::PrepayMode>(data[0] % 3)};
    const core::PlanInput plan = core::planOfPrepayment(input);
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
    const core::Fen loan = result.totals.commercial.principal + result.totals.commercial.prepaid;
    if (const std::string fault =
            planchecks::fault(result, loan, 0, static_cast<int>(result.rows.size()));
        !fault.empty())
        fuzz::broken(fault.c_str(), input.loan);
    return 0;
}
