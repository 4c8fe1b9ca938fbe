/*
 * Walks a plan row by row, carrying each part's balance from one row into the next, then holds
 * what it gathered against the figures the result states separately: totals, last month, facts of
 * each part and outcomes of the adjustments. It returns at the first mismatch, so a later message
 * means the earlier rules held. The order matters, since the first and last rows are read only
 * once the list is known not to be empty. appliedOnly works on its own and relies on the plan's
 * outcomes standing in the same order as the input's adjustments.
 */
#pragma once

// What every valid plan must satisfy, shared by the unit tests and the fuzz
// target: the first rule a plan breaks, in words, or empty.

#include "core/engine/repaymentplan.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace planchecks {

// A valid plan of the loans `commercial` and `fund` (fen) over at most `months`.
inline std::string fault(const core::PlanResult &r, core::Fen commercial, core::Fen fund, int months)
{
    using namespace core;
    if (!r.error.empty())
        return "an error: " + r.error.text;
    // Refusing an empty list here is what lets rows[0] and rows.back() be read further down.
    // `months` must not be negative, since the cast would make it a huge limit.
    if (r.rows.empty() || r.rows.size() > static_cast<std::size_t>(months))
        return "row count " + std::to_string(r.rows.size());
    if (r.combined != (commercial > 0 && fund > 0))
        return "combined";
    // Gathers the money paid; period, date and balance stay as a new row has them, and the
    // comparison with r.totals is made on that.
    PlanRow sum;
    // Index 0 is the commercial part and 1 the fund part, here and in the other two-element
    // arrays.
    Fen before[2] = {commercial, fund};
    int partRows[2] = {0, 0}; // the row that cleared each part
    // Months are numbered through the years, so neighbours differ by one even in January: 2026-12
    // is 24323 and 2027-01 is 24324.
    const int firstMonth = r.rows[0].date.year * 12 + r.rows[0].date.month - 1;
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
        const PlanRow &row = r.rows[k];
        const auto broken = [k](const char *rule) { return "row " + std::to_string(k + 1) + ": " + rule; };
        if (row.period != static_cast<int>(k) + 1)
            return broken("period");
        // The range is tested as well because month 13 of 2026 would get the same number as
        // January 2027.
        if (row.date.month < 1 || row.date.month > 12 ||
            row.date.year * 12 + row.date.month - 1 != firstMonth + static_cast<int>(k))
            return broken("year and month");
        if (row.payment != row.principal + row.interest)
            return broken("payment = principal + interest");
        const PartRow *parts[2] = {&row.commercial, &row.fund};
        for (int p = 0; p < 2; ++p) {
            if (parts[p]->principal < 0 || parts[p]->interest < 0 || parts[p]->prepaid < 0 ||
                parts[p]->balance < 0)
                return broken("a negative figure");
            // With 100000 before, 2000 of principal and 50000 prepaid, 48000 must be left.
            if (before[p] - parts[p]->principal - parts[p]->prepaid != parts[p]->balance)
                return broken("balance = balance before - principal - prepaid");
            // Balances cannot rise again, as no figure is negative, so this is set at most once
            // for a part. A part without a loan keeps 0.
            if (before[p] > 0 && parts[p]->balance == 0)
                partRows[p] = static_cast<int>(k) + 1;
            before[p] = parts[p]->balance;
        }
        if (row.principal != parts[0]->principal + parts[1]->principal ||
            row.interest != parts[0]->interest + parts[1]->interest ||
            row.prepaid != parts[0]->prepaid + parts[1]->prepaid ||
            row.balance != parts[0]->balance + parts[1]->balance)
            return broken("the parts add up");
        // Works in both directions: no earlier row may reach 0, and the last one must. As neither
        // part is negative, a sum of 0 means both are cleared.
        if ((row.balance == 0) != (k + 1 == r.rows.size()))
            return broken("the balance is 0 in the last row only");
        sum.payment += row.payment;
        sum.principal += row.principal;
        sum.interest += row.interest;
        sum.prepaid += row.prepaid;
        for (auto [total, part] : {std::pair{&sum.commercial, parts[0]}, std::pair{&sum.fund, parts[1]}}) {
            total->principal += part->principal;
            total->interest += part->interest;
            total->prepaid += part->prepaid;
        }
    }
    if (!(sum == r.totals))
        return "totals";
    if (r.totals.commercial.principal + r.totals.commercial.prepaid != commercial ||
        r.totals.fund.principal + r.totals.fund.prepaid != fund)
        return "principal + prepaid = the loan";
    if (r.lastYear != r.rows.back().date.year || r.lastMonth != r.rows.back().date.month)
        return "last year and month";
    const PartFacts *facts[2] = {&r.commercial, &r.fund};
    const Fen loans[2] = {commercial, fund};
    for (int p = 0; p < 2; ++p) {
        const PartFacts &f = *facts[p];
        if (f.present != (loans[p] > 0) || f.amount != loans[p] || f.rows != partRows[p])
            return "the facts of a part";
        // A first month of 24324 and 12 rows give 24335, which is year 2027 and month 12. Without
        // a loan the rows are 0 and this would be the month before the first, hence the test of
        // f.present.
        const int last = firstMonth + f.rows - 1;
        if (f.present && (f.lastYear != last / 12 || f.lastMonth != last % 12 + 1))
            return "a part's last month";
    }
    if (std::max(partRows[0], partRows[1]) != static_cast<int>(r.rows.size()) || r.amount != commercial + fund)
        return "the parts and the plan";
    // Read off the outcomes, which the engine writes apart from the rows.
    bool prepaid = false, applied = false;
    Fen outcomePrepaid = 0;
    for (const AdjustmentOutcome &o : r.adjustments) {
        if (o.applied != o.reason.empty() || (!o.applied && o.prepaid != 0) || (o.cleared && !o.applied))
            return "outcome";
        if (o.adjustment.kind == AdjustmentKind::prepayment ? (o.applied != (o.prepaid > 0)) : o.prepaid != 0)
            return "outcome of a kind";
        if (o.cleared) {
            // Periods count from 1 and rows from 0; a cleared outcome has to carry the period of a
            // row in this plan.
            const PlanRow &row = r.rows[static_cast<std::size_t>(o.adjustment.period) - 1];
            if ((o.adjustment.part == LoanPart::commercial ? row.commercial : row.fund).balance != 0)
                return "a cleared part with a balance";
        }
        prepaid = prepaid || o.prepaid > 0;
        applied = applied || o.applied;
        outcomePrepaid += o.prepaid;
    }
    if (outcomePrepaid != r.totals.prepaid)
        return "outcomes add up to the prepaid total";
    // The other strategy and the comparison exist exactly when something was prepaid. The last
    // test uses == because `none` has to be the opposite of hasPrepayment.
    if (r.hasPrepayment != prepaid || r.otherStrategy.has_value() != r.hasPrepayment ||
        (r.comparison == Comparison::none) == r.hasPrepayment)
        return "prepayment flags";
    if (r.anyApplied != applied)
        return "any applied";
    return {};
}

// The adjustments of `input` that `plan` says applied, in their order.
inline std::vector<core::Adjustment> appliedOnly(const core::PlanInput &input,
                                                 const core::PlanResult &plan)
{
    std::vector<core::Adjustment> applied;
    // Pairs the lists by index, so `plan` must have been computed from this very `input`.
    for (std::size_t k = 0; k < input.adjustments.size(); ++k)
        if (plan.adjustments[k].applied)
            applied.push_back(input.adjustments[k]);
    return applied;
}

} // namespace planchecks
