/*
 * Turns a loan's input fields into a dated plan and answers rate questions about a finished one.
 * makeDatedPlan has the input read into a setup per loan part, files each accepted adjustment as
 * an event of its part, sorts the events and runs each part on its own; a second run without the
 * typed events gives the interest to compare with. mergeRows then joins the parts' lines into rows
 * and sums them for the totals. closeResult comes after rows, totals and outcomes, since it
 * derives the plan's end and flags from them.
 */
#include "core/engine/datedplan.h"

#include "core/engine/datedsetup.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core {

using namespace dated;

namespace {

// Automatic changes before typed ones on a day, rate changes before prepayments.
int rank(const Event &e)
{
    switch (e.kind) {
    case EventKind::repricing:
    case EventKind::fundTable:
        return 0;
    case EventKind::prepayment:
        return 2;
    default:
        return 1;
    }
}

// The parts' lines as rows by date: an instalment before a prepayment on its day.
// Each row is written where it stays: a row built aside and copied in stalls
// on its own stores.
std::vector<PlanRow> mergeRows(const PartRun *runs[2], const Fen amounts[2], const MicroPercent rates[2],
                               Fen (&sums)[2][3])
{
    std::vector<PlanRow> rows;
    // True when exactly one part is there. Only that part's line of `sums` is written, so the
    // caller has to pass zeros in.
    if (!runs[0] != !runs[1]) {
        // One part: a row for each of its lines.
        const int p = runs[0] ? 0 : 1;
        const auto &entries = runs[p]->entries;
        rows.resize(entries.size());
        Fen lines[3] = {}; // in registers: sums kept in memory wait on their own stores
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const Entry &e = entries[k];
            lines[0] += e.principal;
            lines[1] += e.interest;
            lines[2] += e.prepaid;
            PlanRow &row = rows[k];
            PartRow &slot = p == 0 ? row.commercial : row.fund;
            slot.active = true;
            row.principal = slot.principal = e.principal;
            row.interest = slot.interest = e.interest;
            row.prepaid = slot.prepaid = e.prepaid;
            row.balance = slot.balance = e.balance;
            row.rate = slot.rate = e.rate;
            row.period = e.period;
            row.date = e.date;
            // Prepaid principal stays out of the payment: a prepayment's row shows only the
            // interest settled with it, 0 if there was none.
            row.payment = e.principal + e.interest;
        }
        std::copy(lines, lines + 3, sums[p]);
        return rows;
    }
    std::size_t at[2] = {0, 0};
    Fen part[2][3] = {}; // each part's sums, as `lines` above
    Fen balance[2] = {amounts[0], amounts[1]}; // a part's figures carried into rows without it
    MicroPercent rate[2] = {rates[0], rates[1]};
    // Prepayments have period 0, and false sorts before true. With both parts due on 10 May and a
    // commercial prepayment that day, the first pass makes one row of the two instalments and the
    // next a row of the prepayment.
    const auto key = [](const Entry &e) { return std::pair(e.date, e.period == 0); };
    std::size_t total = 0;
    for (int p = 0; p < 2; ++p)
        total += runs[p] ? runs[p]->entries.size() : 0;
    // Cleared in one pass (clearing each row on its own is a slow block store), cut to size at the end.
    rows.resize(total);
    // Never passes `total`: a pass uses up one line of a part, or one of each when their keys are
    // equal.
    std::size_t n = 0;
    for (;;) {
        const Entry *heads[2] = {nullptr, nullptr};
        for (int p = 0; p < 2; ++p)
            if (runs[p] && at[p] < runs[p]->entries.size())
                heads[p] = &runs[p]->entries[at[p]];
        if (!heads[0] && !heads[1])
            break;
        const auto first = !heads[0] ? key(*heads[1]) : !heads[1] ? key(*heads[0]) : std::min(key(*heads[0]), key(*heads[1]));
        PlanRow &row = rows[n++];
        PartRow *slots[2] = {&row.commercial, &row.fund};
        for (int p = 0; p < 2; ++p) {
            PartRow &slot = *slots[p];
            // A row takes at most one line of a part, so two prepayments of one part on the same
            // day stay two rows.
            if (heads[p] && key(*heads[p]) == first) {
                const Entry &e = *heads[p];
                slot.active = true;
                slot.principal = e.principal;
                slot.interest = e.interest;
                slot.prepaid = e.prepaid;
                part[p][0] += e.principal;
                part[p][1] += e.interest;
                part[p][2] += e.prepaid;
                balance[p] = e.balance;
                rate[p] = e.rate;
                row.period = e.period;
                ++at[p];
            }
            // Written for both parts even if one has no line here, so that the row's balance is
            // the whole loan's: 300,000 and 200,000 left give 500,000 whichever part paid.
            slot.balance = balance[p];
            slot.rate = rate[p];
        }
        row.date = first.first;
        row.principal = row.commercial.principal + row.fund.principal;
        row.interest = row.commercial.interest + row.fund.interest;
        row.prepaid = row.commercial.prepaid + row.fund.prepaid;
        row.balance = row.commercial.balance + row.fund.balance;
        row.payment = row.principal + row.interest;
        row.rate = runs[0] ? row.commercial.rate : row.fund.rate;
    }
    rows.resize(n);
    std::copy(&part[0][0], &part[0][0] + 6, &sums[0][0]);
    return rows;
}

} // namespace

PlanResult makeDatedPlan(const DatedInput &input)
{
    Setup s;
    if (!readInput(input, s))
        return std::move(s.result);
    PlanResult &result = s.result;
    const auto &adjustments = input.adjustments;
    // One outcome for each adjustment in input order: the index k stored in an event leads runPart
    // back to it.
    result.adjustments.resize(adjustments.size());
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        const Adjustment &a = adjustments[k];
        result.adjustments[k].adjustment = a;
        std::string reason = refusal(a, s);
        if (!reason.empty()) {
            result.adjustments[k].reason = std::move(reason);
            continue;
        }
        const EventKind kind = a.kind == AdjustmentKind::prepayment   ? EventKind::prepayment
                               : a.kind == AdjustmentKind::rateChange ? EventKind::rateChange
                                                                 : EventKind::spreadChange;
        // The event points into `input`, so the input has to outlive the runs. The part is
        // dereferenced unchecked: refusal must already have turned down an adjustment to a part
        // the loan lacks.
        s.parts[a.part == LoanPart::commercial ? 0 : 1]->events.push_back({a.date, kind, 0, &a, k});
    }
    // runPart walks the events once, forwards, so typed and automatic ones have to be in one order
    // before it starts.
    for (auto &part : s.parts)
        if (part)
            sortEvents(part->events, false);

    std::optional<PartRun> runs[2];
    Fen interestWithout = 0;
    for (int p = 0; p < 2; ++p) {
        if (!s.parts[p])
            continue;
        // Receives the run's state at the start of the period in which the first typed event
        // falls.
        RunState beforeTyped;
        runs[p] = runPart(*s.parts[p], s.shared, &result.adjustments, Keep::lines, false, &beforeTyped);
        const auto &events = s.parts[p]->events;
        if (std::any_of(events.begin(), events.end(), [](const Event &e) { return e.adjustment != nullptr; })) {
            // Both runs are alike up to the saved state, so this one resumes there. The saved
            // event index survives the erase, because the typed events all lie at or behind it. If
            // no such period was reached, the run starts from the beginning.
            PartSetup plain = *s.parts[p];
            std::erase_if(plain.events, [](const Event &e) { return e.adjustment != nullptr; });
            interestWithout += runPart(plain, s.shared, nullptr, Keep::totals, false, nullptr, &beforeTyped).interest;
        } else {
            interestWithout += runs[p]->interest;
        }
    }

    const PartRun *view[2] = {runs[0] ? &*runs[0] : nullptr, runs[1] ? &*runs[1] : nullptr};
    const Fen amounts[2] = {s.parts[0] ? s.parts[0]->amount : 0, s.parts[1] ? s.parts[1]->amount : 0};
    const MicroPercent rates[2] = {s.parts[0] ? s.parts[0]->rate : 0, s.parts[1] ? s.parts[1]->rate : 0};
    Fen sums[2][3] = {}; // principal, interest, prepaid of each part
    result.rows = mergeRows(view, amounts, rates, sums);
    const Fen principal = sums[0][0] + sums[1][0], interest = sums[0][1] + sums[1][1],
              prepaid = sums[0][2] + sums[1][2];
    PlanRow &t = result.totals;
    t.payment = principal + interest;
    t.principal = principal;
    t.interest = interest;
    t.prepaid = prepaid;
    for (auto [sum, p] : {std::pair{&t.commercial, 0}, std::pair{&t.fund, 1}}) {
        sum->principal = sums[p][0];
        sum->interest = sums[p][1];
        sum->prepaid = sums[p][2];
    }
    closeResult(result);
    result.interestWithoutAdjustments = interestWithout;
    for (int p = 0; p < 2; ++p) {
        if (!runs[p])
            continue;
        // The last line may be a pay-off between two due dates; a part without lines ends on the
        // disbursement day.
        const Date last = runs[p]->entries.empty() ? result.disbursed : runs[p]->entries.back().date;
        (p == 0 ? result.commercial : result.fund) = {true, amounts[p], rates[p], runs[p]->periods, last.year,
                                                       last.month};
        result.marks.insert(result.marks.end(), runs[p]->marks.begin(), runs[p]->marks.end());
        (p == 0 ? result.commercialRates : result.fundRates) = std::move(runs[p]->rates);
    }
    // Marks were appended part by part; being stable, the sort keeps commercial ahead of fund on a
    // shared day.
    std::stable_sort(result.marks.begin(), result.marks.end(),
                     [](const RateMark &a, const RateMark &b) { return a.date < b.date; });
    // No instalment follows these days, so a new rate would reach nothing. Needs lastDue from
    // closeResult.
    std::erase_if(result.repricingDays, [&](Date d) { return d >= result.lastDue; });
    // `result` is a reference into the local Setup, so a plain return would copy it.
    return std::move(result);
}

namespace {

// The rate of the last step dated on or before `day`, from steps in date order; a day before the
// first step gets the first rate. With steps on 1 January 2024 and 2025, the second already counts
// on 1 January 2025 itself. An absent part has no steps and gives nothing.
std::optional<MicroPercent> rateOn(const std::vector<RateStep> &steps, Date day)
{
    if (steps.empty())
        return std::nullopt;
    const auto after = std::upper_bound(steps.begin(), steps.end(), day,
                                        [](Date d, const RateStep &r) { return d < r.date; });
    return after == steps.begin() ? steps.front().rate : (after - 1)->rate;
}

} // namespace

// Reads the last row unchecked, so there must be at least one.
void dated::closeResult(PlanResult &result)
{
    result.lastDue = result.rows.back().date;
    result.lastYear = result.lastDue.year;
    result.lastMonth = result.lastDue.month;
    result.anyApplied = std::any_of(result.adjustments.begin(), result.adjustments.end(),
                                    [](const AdjustmentOutcome &o) { return o.applied; });
    result.hasPrepayment = result.totals.prepaid > 0;
}

// With `byPeriod` a prepayment goes ahead of the other events of its date, otherwise behind them.
// The order changes results, since runPart treats a rate change after a prepayment differently.
// Events that tie keep the order they were added in.
void dated::sortEvents(std::vector<Event> &events, bool byPeriod)
{
    const auto order = [byPeriod](const Event &e) {
        return byPeriod && e.kind == EventKind::prepayment ? -1 : rank(e);
    };
    std::stable_sort(events.begin(), events.end(), [&](const Event &x, const Event &y) {
        return std::pair(x.date, order(x)) < std::pair(y.date, order(y));
    });
}

RatesOn ratesOn(const PlanResult &plan, Date day)
{
    return {rateOn(plan.commercialRates, day), rateOn(plan.fundRates, day)};
}

std::optional<NextRepricing> nextRepricing(const PlanResult &plan, Date day)
{
    if (!plan.error.empty() || !plan.commercialLpr)
        return std::nullopt;
    const auto &days = plan.repricingDays;
    const auto d = std::upper_bound(days.begin(), days.end(), day);
    if (d == days.end())
        return std::nullopt;
    // Strictly later: an instalment due on the repricing day itself still belongs to the period
    // before the change.
    const auto row = std::find_if(plan.rows.begin(), plan.rows.end(),
                                  [&](const PlanRow &r) { return r.period > 0 && r.date > *d; });
    if (row == plan.rows.end())
        return std::nullopt;
    // In a combined loan this payment is the row's, both parts together.
    return NextRepricing{*d, *rateOn(plan.commercialRates, *d), row->date, row->payment};
}

} // namespace core
