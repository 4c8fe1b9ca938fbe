/*
 * Decodes one periodic input with fuzz::planBytes, runs it through core::makePlan and
 * core::makePlanOnDates and compares the two results. compare() goes from the error and the rows
 * to the whole result, so that a difference is reported under the narrowest name that fits.
 * rowText() serves those reports and takes no part in the comparison.
 */
#include "checks.h"
#include "core/repaymentplan.h"
#include "planinput.h"

#include <string>

// Every periodic input through both ways of computing it: the plan by
// periods and the same plan on whole months of the dated engine. They must
// agree to the fen in everything the plan says.
namespace {

// Gives the joint figures first, then the commercial and the fund part after a bar each. The row's
// date is not among them.
std::string rowText(const core::PlanRow &r)
{
    std::string t = std::to_string(r.period) + ": " + std::to_string(r.payment) + " " + std::to_string(r.principal) +
                    " " + std::to_string(r.interest) + " " + std::to_string(r.prepaid) + " " +
                    std::to_string(r.balance);
    for (const core::PartRow *p : {&r.commercial, &r.fund})
        t += " | " + std::to_string(p->principal) + " " + std::to_string(p->interest) + " " +
             std::to_string(p->prepaid) + " " + std::to_string(p->balance);
    return t;
}

void compare(const core::PlanResult &a, const core::PlanResult &b)
{
    // An input that one way refuses must be refused by the other with the same error.
    if (a.error != b.error)
        fuzz::broken("the error", a.error.text + " / " + b.error.text);
    // Equal sizes are needed before the loop below may index b.rows with a's count; the outcomes
    // further down are handled the same way.
    if (a.rows.size() != b.rows.size())
        fuzz::broken("the row count", std::to_string(a.rows.size()) + " / " + std::to_string(b.rows.size()));
    for (std::size_t k = 0; k < a.rows.size(); ++k)
        if (a.rows[k] != b.rows[k])
            fuzz::broken("a row", rowText(a.rows[k]) + " / " + rowText(b.rows[k]));
    if (a.totals != b.totals)
        fuzz::broken("the totals", rowText(a.totals) + " / " + rowText(b.totals));
    if (a.adjustments.size() != b.adjustments.size())
        fuzz::broken("the outcome count", "");
    for (std::size_t k = 0; k < a.adjustments.size(); ++k)
        if (a.adjustments[k] != b.adjustments[k])
            fuzz::broken("an outcome", core::describeOutcome(a.adjustments[k]) + " " + a.adjustments[k].reason +
                                           " / " + core::describeOutcome(b.adjustments[k]) + " " +
                                           b.adjustments[k].reason);
    if (a.interestWithoutAdjustments != b.interestWithoutAdjustments)
        fuzz::broken("the interest without adjustments", "");
    if (a.otherStrategy != b.otherStrategy)
        fuzz::broken("the other strategy", "");
    if (a.commercial != b.commercial || a.fund != b.fund)
        fuzz::broken("a part's facts", "");
    // Catches a difference in whatever the checks above do not name.
    if (a != b)
        fuzz::broken("the summary", "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    // An empty input ends here, before planBytes is asked to read it.
    if (size == 0)
        return 0;
    const fuzz::PlanBytes bytes = fuzz::planBytes(data, size);
    fuzz::Deadline deadline;
    compare(core::makePlan(bytes.input), core::makePlanOnDates(bytes.input));
    return 0;
}
