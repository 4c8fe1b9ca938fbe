/*
 * Walks a dated plan once, row by row, carrying the balance of each part from one row to the next,
 * then checks the totals and the adjustment outcomes against what it summed on the way. The checks
 * run from rows to totals to outcomes and stop at the first failure, so each can rely on those
 * before it. Comparisons are exact, with no tolerance.
 */
#pragma once

// What every valid dated plan must satisfy, shared by the unit tests and the
// fuzz target: the first rule a plan breaks, in words, or empty.

#include "core/engine/datedplan.h"

#include <string>

namespace datedchecks {

inline std::string fault(const core::PlanResult &r, core::Fen commercial, core::Fen fund)
{
    using namespace core;
    if (!r.error.empty())
        return "an error: " + r.error.text;
    if (r.rows.empty())
        return "no rows";
    // Index 0 is the commercial part and 1 the fund part, in the same order as parts below.
    Fen before[2] = {commercial, fund};
    PlanRow sum;
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
        const PlanRow &row = r.rows[k];
        const auto broken = [k](const char *rule) { return "row " + std::to_string(k + 1) + ": " + rule; };
        // A row with a period above 0 must be later than the row before it; a row with period 0 or
        // less may share that date.
        if (k > 0 && (row.date < r.rows[k - 1].date || (row.date == r.rows[k - 1].date && row.period > 0)))
            return broken("date order");
        if (row.payment != row.principal + row.interest)
            return broken("payment = principal + interest");
        const PartRow *parts[2] = {&row.commercial, &row.fund};
        for (int p = 0; p < 2; ++p) {
            const PartRow &part = *parts[p];
            if (part.principal < 0 || part.interest < 0 || part.prepaid < 0 || part.balance < 0)
                return broken("a negative figure");
            if (before[p] - part.principal - part.prepaid != part.balance)
                return broken("balance = balance before - principal - prepaid");
            before[p] = part.balance;
        }
        if (row.principal != parts[0]->principal + parts[1]->principal ||
            row.interest != parts[0]->interest + parts[1]->interest ||
            row.prepaid != parts[0]->prepaid + parts[1]->prepaid || row.balance != parts[0]->balance + parts[1]->balance)
            return broken("the parts add up");
        // Fails both ways: a plan that reaches 0 early and one that ends with something owed.
        if ((row.balance == 0) != (k + 1 == r.rows.size()))
            return broken("the balance is 0 in the last row only");
        sum.payment += row.payment;
        sum.principal += row.principal;
        sum.interest += row.interest;
        sum.prepaid += row.prepaid;
    }
    if (sum.payment != r.totals.payment || sum.principal != r.totals.principal || sum.interest != r.totals.interest ||
        sum.prepaid != r.totals.prepaid)
        return "totals";
    // Checked for each part, since an amount moved from one part to the other would cancel out in
    // a sum.
    if (r.totals.commercial.principal + r.totals.commercial.prepaid != commercial ||
        r.totals.fund.principal + r.totals.fund.prepaid != fund)
        return "principal + prepaid = the loan";
    if (r.lastDue != r.rows.back().date)
        return "last due date";
    Fen outcomePrepaid = 0;
    for (const AdjustmentOutcome &o : r.adjustments) {
        if (o.applied != o.reason.empty() || (!o.applied && o.prepaid != 0))
            return "outcome";
        outcomePrepaid += o.prepaid;
    }
    if (outcomePrepaid != r.totals.prepaid)
        return "outcomes add up to the prepaid total";
    return {};
}

} // namespace datedchecks
