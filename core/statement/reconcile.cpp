/*
 * Compares a bank's rows with a computed plan cell by cell and, where they part, looks for one
 * changed assumption that explains it. reconcile records the differences per row in the file's
 * order, then walks the rows by date to find the first that disagrees. That row gives the summary
 * its wording and limits which adjustments alternatives will vary. Each alternative is computed as
 * a full plan and scored against the same bank rows, and the best one's text becomes the
 * explanation.
 */
#include "core/statement/statementfit.h"

#include "core/statement/fitreading.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <cstdlib>

namespace core {

namespace {

using namespace fitting;

// A prepayment has to be caught first, because the plan row matched to it has period 0. An
// instalment takes the bank's own number, then the matched plan row's, and its date when there is
// neither.
std::string rowName(const StatementRow &bank, const PlanResult &plan, std::optional<std::size_t> at)
{
    if (isPrepayment(bank))
        return dateText(bank.date) + "提前还款";
    if (bank.period)
        return periodText(*bank.period);
    if (at)
        return periodText(plan.rows[*at].period);
    return dateText(bank.date);
}

ReconciledRow reconcileRow(const StatementRow &bank, std::size_t index, const PlanResult &plan)
{
    ReconciledRow row;
    row.bankRow = index;
    row.planRow = matchRow(bank, plan);
    // Without a matching plan row the differences stay empty too, so a missing row shows only in
    // planRow.
    if (row.planRow)
        eachCell(bank, plan.rows[*row.planRow], [&](StatementField f, Fen b, Fen p) {
            if (b != p)
                row.differences.push_back({f, b, p});
        });
    return row;
}

struct Alternative {
    DatedInput input;
    std::string text;
};

std::vector<Alternative> alternatives(const DatedInput &in, Date until)
{
    std::vector<Alternative> out;
    // Each call starts from a fresh copy of the input, so changes do not pile up and every
    // alternative differs from the original in one respect. The order of the calls matters, since
    // reconcile keeps the earlier of two that score the same.
    auto with = [&](auto change, std::string text) {
        Alternative a{in, std::move(text)};
        change(a.input);
        out.push_back(std::move(a));
    };
    with([](DatedInput &i) { i.rounding = i.rounding == Rounding::carry ? Rounding::half : Rounding::carry; },
         in.rounding == Rounding::carry ? "按四舍五入计息则一致" : "按截位结转计息则一致");
    for (DayCount dc : {DayCount::thirty360, DayCount::actual360, DayCount::actual365})
        if (dc != in.dayCount)
            with([dc](DatedInput &i) { i.dayCount = dc; }, "按" + std::string(dayCountName(dc)) + "计息则一致");
    const bool anyPrepayment = std::any_of(in.adjustments.begin(), in.adjustments.end(),
                                           [](const auto &a) { return a.kind == AdjustmentKind::prepayment; });
    // Without a prepayment there is no interest to settle on one, and the alternative would only
    // repeat the original plan.
    if (anyPrepayment)
        with([](DatedInput &i) { i.settleInterestOnPrepayment = !i.settleInterestOnPrepayment; },
             in.settleInterestOnPrepayment ? "若提前还款时不结清利息则一致" : "若提前还款时结清利息则一致");
    if (in.commercialKind == RateKind::lpr)
        with([](DatedInput &i) {
            i.repricing = i.repricing == Repricing::january ? Repricing::anniversary : Repricing::january;
        },
             in.repricing == Repricing::january ? "若于放款日对应日重定价则一致" : "若于每年1月1日重定价则一致");
    // Only the day number moves, nearest shifts first. A shift that leaves the month is dropped
    // and not carried over: from 30 April the 29th, 28th and 27th are tried, but not 1 May.
    if (const DateRead d = readDate(in.disbursed, "放款日期"); d.date)
        for (int shift : {-1, 1, -2, 2, -3, 3}) {
            Date t = *d.date;
            t.day += shift;
            if (!isValidDate(t))
                continue;
            with([t](DatedInput &i) { i.disbursed = dateText(t); }, "若放款日期为" + dateText(t) + "则一致");
        }
    // The adjustments up to the first differing row, the latest five.
    std::vector<std::size_t> near;
    for (std::size_t k = 0; k < in.adjustments.size(); ++k)
        if (in.adjustments[k].date <= until)
            near.push_back(k);
    // What remains is the last five in the input's own order. Indices are kept because the changes
    // below are applied to the same position in each copy.
    if (near.size() > 5)
        near.erase(near.begin(), near.end() - 5);
    for (std::size_t k : near) {
        const Adjustment &a = in.adjustments[k];
        const std::string what = a.kind == AdjustmentKind::prepayment ? "提前还款"
                                 : a.kind == AdjustmentKind::spreadChange ? "加点"
                                                                     : "利率";
        if (a.kind == AdjustmentKind::prepayment) {
            for (auto [strategy, shortening] :
                 {std::pair(PrepayStrategy::shortenTerm, Shortening::keepPayment),
                  std::pair(PrepayStrategy::shortenTerm, Shortening::wholeMonths),
                  std::pair(PrepayStrategy::lowerPayment, Shortening::keepPayment)}) {
                // Skips the choice already in force. Shortening says nothing when the payment is
                // lowered, so it is ignored there; otherwise the same plan would be offered as an
                // alternative.
                if (strategy == a.strategy && (strategy == PrepayStrategy::lowerPayment || shortening == a.shortening))
                    continue;
                with([k, st = strategy, sh = shortening](DatedInput &i) {
                    i.adjustments[k].strategy = st;
                    i.adjustments[k].shortening = sh;
                },
                     "若" + dateText(a.date) + "提前还款改为" + std::string(strategyName(strategy, shortening)) + "则一致");
            }
        } else {
            with([k](DatedInput &i) { i.adjustments[k].billed = !i.adjustments[k].billed; },
                 "若" + dateText(a.date) + what + "调整时本期" + (a.billed ? "未出账" : "已出账") + "则一致");
        }
        // The fixed national days are tried for each adjustment and filtered by distance below: up
        // to 40 days for a rate or spread change, 3 for a prepayment. A rate change on 2024-11-01
        // is 7 days from 2024-10-25 and so tries that day, while a prepayment on the same date
        // does not.
        std::vector<Date> dates(std::begin(nationalDays), std::end(nationalDays));
        for (int shift : {-1, 1, -2, 2, -3, 3}) {
            Date t = a.date;
            t.day += shift;
            dates.push_back(t);
        }
        for (Date t : dates) {
            if (!isValidDate(t) || t == a.date || (a.kind != AdjustmentKind::prepayment && std::abs(actualDays(a.date, t)) > 40))
                continue;
            if (a.kind == AdjustmentKind::prepayment && std::abs(actualDays(a.date, t)) > 3)
                continue;
            with([k, t](DatedInput &i) { i.adjustments[k].date = t; },
                 "若" + what + "于" + dateText(t) + (a.kind == AdjustmentKind::prepayment ? "" : "调整") + "则一致");
        }
    }
    return out;
}

} // namespace

Reconciliation reconcile(std::span<const StatementRow> rows, const DatedInput &input, const PlanResult &plan)
{
    Reconciliation r;
    r.total = static_cast<int>(rows.size());
    const std::vector<std::size_t> order = dateOrder(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.rows.push_back(reconcileRow(rows[i], i, plan));
        r.agreeing += r.rows.back().agrees();
    }
    Date last;
    for (const StatementRow &row : rows)
        last = std::max(last, row.date);
    // Index of the first plan row later than every bank row, or the number of plan rows if the
    // plan ends by then. The search relies on plan rows being sorted by date.
    r.projectionFrom = static_cast<std::size_t>(
        std::upper_bound(plan.rows.begin(), plan.rows.end(), last,
                         [](Date d, const PlanRow &row) { return d < row.date; }) -
        plan.rows.begin());
    const std::string count = std::to_string(r.agreeing) + "/" + std::to_string(r.total) + " 行一致";
    std::size_t prefix = 0; // rows in date order that agree before the first that does not
    for (std::size_t i : order) {
        if (!r.rows[i].agrees()) {
            // The walk goes by date, but what is stored is the row's index in the bank's own
            // order, the one r.rows uses.
            r.firstDifference = i;
            break;
        }
        ++prefix;
    }
    if (!r.firstDifference) {
        r.summary = count;
        return r;
    }
    const ReconciledRow &first = r.rows[*r.firstDifference];
    const StatementRow &bank = rows[first.bankRow];
    std::string what;
    if (!plan.error.empty())
        what = "计划有误：" + plan.error.text;
    else if (!first.planRow)
        what = "计划中无对应的行";
    for (const CellDifference &d : first.differences) {
        if (!what.empty())
            what += "、";
        what += std::string(statementFieldName(d.field)) + "相差" + fenText(std::abs(d.difference())) + "元";
    }
    r.summary = count + "，" + rowName(bank, plan, first.planRow) + "起不一致：" + what;

    // A single other convention or event date under which the rows up to
    // the first differing one agree; of those, the one that reproduces most.
    int bestRows = -1;
    for (const Alternative &alt : alternatives(input, bank.date)) {
        const PlanResult other = makeDatedPlan(alt.input);
        const Score s = score(rows, order, other);
        // A longer prefix means the first differing row now agrees and nothing before it broke.
        // With 14 rows agreeing so far, an alternative needs at least 15, and among those the
        // highest total wins. A plan with an error scores a prefix of 0 and cannot pass.
        if (s.prefix > static_cast<int>(prefix) && s.rows > bestRows) {
            bestRows = s.rows;
            r.explanation = alt.text;
        }
    }
    return r;
}

} // namespace core
