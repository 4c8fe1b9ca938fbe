#include "core/engine/planengine.h"

#include "core/engine/datedsetup.h"
#include "core/plan/planfields.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

namespace core {

namespace {

using namespace dated;

// Row `row`'s due date: the 15th, from the first payment's month; row 0 is
// 放款日期, a month before.
Date dueOf(const LoanRead &loan, long long row)
{
    const long long offset = loan.firstMonth - 1 + row - 1 + 12;
    return {static_cast<int>(loan.firstYear - 1 + offset / 12), static_cast<int>(offset % 12) + 1, 15};
}

// Why an adjustment can never apply to this plan, or empty.
std::string refusal(const Adjustment &a, bool present)
{
    if (!present)
        return partName(a.part) + "已不存在";
    if (a.period < 1)
        return periodText(a.period) + "不存在";
    if (a.kind == AdjustmentKind::prepayment && !a.wholeBalance && a.amount <= 0)
        return "提前还款金额须大于0";
    if (a.kind == AdjustmentKind::rateChange && (a.rate < 0 || a.rate > maxRate))
        return "调整后年利率须在0至100%之间";
    return {};
}

// The loan on whole months: fixed rates, 四舍五入, due on the 15th.
void setUp(const LoanRead &loan, PlanMethod method, Setup &s)
{
    s.due.reserve(static_cast<std::size_t>(loan.months));
    for (Date d = dueOf(loan, 1); s.due.size() < static_cast<std::size_t>(loan.months);) {
        s.due.push_back(d);
        d = d.month == 12 ? Date{d.year + 1, 1, 15} : Date{d.year, d.month + 1, 15};
    }
    s.shared = {&s.due, dueOf(loan, 0), loan.months, method, Rounding::half, &s.quotes, &s.factors};
    s.shared.byPeriod = true;
    if (loan.commercial > 0)
        s.parts[0] = PartSetup{LoanPart::commercial, loan.commercial, loan.commercialRate, false, 0, 0, {}};
    if (loan.fund > 0)
        s.parts[1] = PartSetup{LoanPart::fund, loan.fund, loan.fundRate, false, 0, 0, {}};
}

// Each adjustment on its part's days, or its outcome says why it never applies.
// They are placed in the order the run meets them (by row, a row's
// prepayments before its rate changes, else as given: the order sortEvents
// gives), counted into place in linear time, so that a run reads the events
// and what they point at front to back.
void place(const LoanRead &loan, const std::vector<Adjustment> &adjustments, std::vector<Adjustment> &dated,
           Setup &s, PlanResult &result)
{
    const std::size_t n = adjustments.size();
    if (n == 0)
        return;
    result.adjustments.resize(n);
    // A prepayment's row, or the row before a rate change; past the term it
    // never applies, and any later day will do.
    const auto rowOf = [&](const Adjustment &a) {
        return std::min<long long>(a.kind == AdjustmentKind::prepayment ? a.period : a.period - 1, loan.months + 1);
    };
    const auto keyOf = [&](const Adjustment &a) {
        return static_cast<std::size_t>(2 * rowOf(a) + (a.kind == AdjustmentKind::prepayment ? 0 : 1));
    };
    std::vector<std::uint32_t> first(2 * static_cast<std::size_t>(loan.months) + 5, 0);
    std::size_t placed = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Adjustment &a = adjustments[k];
        result.adjustments[k].adjustment = a;
        std::string reason = refusal(a, s.parts[a.part == LoanPart::commercial ? 0 : 1].has_value());
        if (!reason.empty()) {
            result.adjustments[k].reason = std::move(reason);
            continue;
        }
        ++first[keyOf(a) + 1];
        ++placed;
    }
    for (std::size_t key = 1; key < first.size(); ++key)
        first[key] += first[key - 1];
    std::vector<std::uint32_t> order(placed); // input indices in the run's order
    for (std::size_t k = 0; k < n; ++k)
        if (result.adjustments[k].reason.empty())
            order[first[keyOf(adjustments[k])]++] = static_cast<std::uint32_t>(k);

    dated.reserve(placed);
    for (const std::uint32_t k : order) {
        const Adjustment &a = adjustments[k];
        dated.push_back(a);
        dated.back().date = dueOf(loan, rowOf(a));
        s.parts[a.part == LoanPart::commercial ? 0 : 1]->events.push_back(
            {dated.back().date, a.kind == AdjustmentKind::prepayment ? EventKind::prepayment : EventKind::rateChange, 0,
             &dated.back(), k});
    }
}

// A part's lines as the plan's rows: a prepayment goes into the row it follows.
void addRows(const PartRun &run, PartRow PlanRow::*slot, std::vector<PlanRow> &rows)
{
    if (rows.size() < static_cast<std::size_t>(run.periods))
        rows.resize(static_cast<std::size_t>(run.periods));
    PartRow *row = nullptr;
    for (const Entry &e : run.entries) {
        if (e.period > 0) {
            row = &(rows[static_cast<std::size_t>(e.period) - 1].*slot);
            row->principal = e.principal; // field by field: a whole-row copy stalls on its own stores
            row->interest = e.interest;
            row->prepaid = 0;
            row->balance = e.balance;
            row->active = true;
            row->rate = e.rate;
        } else {
            row->prepaid += e.prepaid;
            row->interest += e.interest;
            row->balance = e.balance;
        }
    }
}

// The calendar month of row `row`, counted from the first payment.
std::pair<int, int> monthOf(const LoanRead &loan, int row)
{
    const int offset = loan.firstMonth - 1 + row - 1;
    return {loan.firstYear + offset / 12, offset % 12 + 1};
}

// A part's figures in row `period` into `slot`, from its lines from `at` on,
// as addRows writes them.
inline void fillPart(PartRow &slot, const PartRun &run, std::size_t &at, int period)
{
    const auto &entries = run.entries;
    std::size_t i = at;
    if (i == entries.size() || entries[i].period != period)
        return;
    Fen interest = entries[i].interest, prepaid = 0, balance = entries[i].balance;
    slot.active = true;
    slot.principal = entries[i].principal;
    slot.rate = entries[i].rate;
    for (++i; i < entries.size() && entries[i].period == 0; ++i) {
        prepaid += entries[i].prepaid;
        interest += entries[i].interest;
        balance = entries[i].balance;
    }
    slot.interest = interest;
    slot.prepaid = prepaid;
    slot.balance = balance;
    at = i;
}

// The last part's lines (as addRows), dates, the rows' own sums and the
// totals, in one pass: rows of 160 bytes no longer fit the cache, and each
// pass over them costs more than the loop that made them.
void finishRows(const PartRun &run, PartRow PlanRow::*slot, const std::vector<Date> &due, PlanResult &result)
{
    if (result.rows.size() < static_cast<std::size_t>(run.periods))
        result.rows.resize(static_cast<std::size_t>(run.periods));
    std::size_t at = 0;
    PartRow c{}, f{}; // the parts' sums; the plan's are theirs added at the end
    for (std::size_t k = 0; k < result.rows.size(); ++k) {
        PlanRow &row = result.rows[k];
        row.period = static_cast<int>(k) + 1;
        fillPart(row.*slot, run, at, row.period);
        row.date = due[k];
        const PartRow &rc = row.commercial, &rf = row.fund;
        row.rate = rc.active ? rc.rate : rf.rate;
        row.principal = rc.principal + rf.principal;
        row.interest = rc.interest + rf.interest;
        row.prepaid = rc.prepaid + rf.prepaid;
        row.balance = rc.balance + rf.balance;
        row.payment = row.principal + row.interest;
        c.principal += rc.principal;
        c.interest += rc.interest;
        c.prepaid += rc.prepaid;
        f.principal += rf.principal;
        f.interest += rf.interest;
        f.prepaid += rf.prepaid;
    }
    PlanRow &t = result.totals;
    t.principal = c.principal + f.principal;
    t.interest = c.interest + f.interest;
    t.prepaid = c.prepaid + f.prepaid;
    t.payment = t.principal + t.interest;
    t.commercial = c;
    t.fund = f;
    dated::closeResult(result);
}

// The strategy the applied prepayments do not use; a pay-off uses none.
Comparison comparisonOf(const PlanResult &result)
{
    bool shorten = false, lower = false;
    for (const AdjustmentOutcome &o : result.adjustments) {
        const Adjustment &a = o.adjustment;
        if (a.kind == AdjustmentKind::prepayment && !a.wholeBalance && o.applied)
            (a.strategy == PrepayStrategy::shortenTerm ? shorten : lower) = true;
    }
    if (!result.hasPrepayment)
        return Comparison::none;
    return shorten && !lower ? Comparison::allLowerPayment
           : lower && !shorten ? Comparison::allShortenTerm
                               : Comparison::eachSwapped;
}

} // namespace

PlanResult makePlan(const PlanInput &input)
{
    PlanResult result;
    const LoanRead loan = readLoan(input);
    if (!loan.error.empty()) {
        result.error = loan.error;
        return result;
    }
    Setup s;
    setUp(loan, input.method, s);
    result.hasCommercial = s.parts[0].has_value();
    result.hasFund = s.parts[1].has_value();
    result.combined = result.hasCommercial && result.hasFund;
    result.amount = loan.commercial + loan.fund;
    result.months = loan.months;
    result.years = loan.years;
    std::vector<Adjustment> dated;
    place(loan, input.adjustments, dated, s, result);

    result.rows.reserve(static_cast<std::size_t>(loan.months));
    PartRow PlanRow::*slots[2] = {&PlanRow::commercial, &PlanRow::fund};
    PartFacts *facts[2] = {&result.commercial, &result.fund};
    for (int p = 0; p < 2; ++p) {
        if (!s.parts[p])
            continue;
        const PartRun run = runPart(*s.parts[p], s.shared, &result.adjustments);
        if (p == 0 && s.parts[1])
            addRows(run, slots[p], result.rows);
        else
            finishRows(run, slots[p], s.due, result);
        *facts[p] = {true, s.parts[p]->amount, s.parts[p]->rate, run.periods, 0, 0};
        std::tie(facts[p]->lastYear, facts[p]->lastMonth) = monthOf(loan, run.periods);
    }

    // The plan without adjustments, and with every prepayment's other strategy.
    result.interestWithoutAdjustments = result.totals.interest;
    if (result.anyApplied) {
        result.interestWithoutAdjustments = 0;
        for (const auto &part : s.parts)
            if (part)
                result.interestWithoutAdjustments +=
                    runPart({part->part, part->amount, part->rate, false, 0, 0, {}}, s.shared, nullptr, Keep::totals)
                        .interest;
    }
    result.comparison = comparisonOf(result);
    if (result.hasPrepayment) {
        StrategyOutcome other;
        int periods = 0;
        for (const auto &part : s.parts)
            if (part) {
                const PartRun run = runPart(*part, s.shared, nullptr, Keep::totals, true);
                other.interest += run.interest;
                periods = std::max(periods, run.periods);
            }
        std::tie(other.lastYear, other.lastMonth) = monthOf(loan, periods);
        result.otherStrategy = other;
    }
    return result;
}

} // namespace core
