/*
 * Turns a computed dated plan into what the window's regions show: the loan's facts, a file name,
 * the adjustment entries, the outlook for a given day and a plan in the periodic chart's form. The
 * functions keep no state and can be called in any order. A plan with an error gives an empty
 * outlook and an empty chart, while its adjustments are still described. The wording borrows the
 * periodic plan's texts, and the chart folds the dated rows into one row per instalment.
 */
#include "ui/view/datedfacts.h"

#include "core/planfields.h"
#include "core/plantext.h"
#include "ui/view/plantext.h"

#include <QStringList>
#include <algorithm>

namespace ui {

PlanFacts datedFacts(const DatedSnapshot &plan)
{
    const core::DatedResult &result = plan.result;
    PlanFacts facts;
    facts.shows = result.error.empty() && !result.rows.empty();
    facts.combined = facts.shows && result.combined;
    // Of use when the loan is not combined; commercial is also the answer when neither part is
    // present.
    facts.singlePart = result.hasFund && !result.hasCommercial ? core::LoanPart::fund
                                                               : core::LoanPart::commercial;
    if (facts.combined) {
        // The member pointer picks the part, so one search serves both. It runs from the back
        // because a part cleared early may have later rows with zeros: if the fund part last
        // repays in May 2040 and the commercial part in May 2045, the fund end is May 2040. A row
        // with interest alone does not count, and a part that never repays has no end.
        const auto end = [&](const core::DatedPartRow core::DatedRow::*part) -> std::optional<PlanMonth> {
            const auto last = std::find_if(result.rows.rbegin(), result.rows.rend(), [&](const core::DatedRow &row) {
                return (row.*part).principal != 0 || (row.*part).prepaid != 0;
            });
            if (last == result.rows.rend())
                return std::nullopt;
            return PlanMonth{last->date.year, last->date.month};
        };
        facts.commercialEnd = end(&core::DatedRow::commercial);
        facts.fundEnd = end(&core::DatedRow::fund);
    }
    for (const core::DatedOutcome &outcome : result.adjustments)
        facts.anyApplied = facts.anyApplied || outcome.applied;
    return facts;
}

QString datedFileName(const DatedSnapshot &plan)
{
    const core::DatedResult &result = plan.result;
    // The years are read as an amount, so the value is in hundredths: 1750 gives "17.50" and 1705
    // gives "17.05", where the padding keeps the zero.
    const core::NumberRead term = core::readAmount(plan.input.years, "还款年数");
    const QString years = withoutZeroFraction(
        QStringLiteral("%1.%2").arg(term.value / 100).arg(term.value % 100, 2, 10, QLatin1Char('0')), true);
    // The sum borrowed is rebuilt from the totals, which count instalment principal and
    // prepayments apart: 900,000 and 100,000 make a loan of 1,000,000.
    const QString loan = QString::fromStdString(core::fenText(result.totals.principal + result.totals.prepaid));
    return QStringLiteral("还款计划表-%1元-%2年.csv").arg(withoutZeroFraction(loan), years);
}

std::vector<EntryText> datedEntries(const DatedSnapshot &plan)
{
    const std::vector<core::DatedAdjustment> &adjustments = plan.input.adjustments;
    const bool shows = plan.result.error.empty();
    std::vector<EntryText> entries;
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        EntryText entry{describeDated(adjustments[k]), true, {}};
        // Outcomes belong to adjustments by position. An adjustment without an outcome keeps the
        // entry's starting state, applied and with no reason.
        if (shows && k < plan.result.adjustments.size()) {
            const core::DatedOutcome &outcome = plan.result.adjustments[k];
            // The amount asked for is compared with what was taken, interest included. If 100,000
            // was asked and 60,000 plus 200 of interest cleared the part, 60,200 is less than
            // 100,000 and the entry names 60,000. An adjustment for the whole balance keeps its
            // own words.
            const core::DatedAdjustment &a = adjustments[k];
            entry.applied = outcome.applied;
            entry.reason = QString::fromStdString(outcome.reason);
            // An over-large prepayment by what it took: it cleared the part.
            if (outcome.applied && a.kind == core::DatedKind::prepayment && !a.wholeBalance &&
                outcome.prepaid + outcome.interest < a.amount)
                entry.description = QString::fromStdString(core::dateText(a.date) + " 提前还款 " +
                                                    core::fenText(outcome.prepaid, true) + "元 已还清（" +
                                                    core::partName(a.part) + "）");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString describeDated(const core::DatedAdjustment &a)
{
    std::string text = core::dateText(a.date) + " ";
    const std::string billed = a.billed ? " 本期已出账" : "";
    switch (a.kind) {
    case core::DatedKind::spreadChange:
        text += "加点调整为 " + std::to_string(a.spreadBp) + "个基点" + billed;
        break;
    case core::DatedKind::rateChange:
    case core::DatedKind::prepayment: {
        // The periodic words, with the date for the period.
        core::Adjustment periodic;
        // The period and the part are left at their defaults, since the words for both are cut off
        // below.
        periodic.kind = a.kind == core::DatedKind::rateChange ? core::AdjustmentKind::rateChange
                                                              : core::AdjustmentKind::prepayment;
        periodic.amount = a.amount;
        periodic.wholeBalance = a.wholeBalance;
        periodic.strategy = a.strategy;
        periodic.shortening = a.shortening;
        periodic.rate = a.rate;
        std::string words = core::describeAdjustment(periodic);
        // Drops the period's words and the one separator after them, as the date already opens the
        // text. Asking periodText() for the same default period gives the right length whatever
        // its words are.
        words = words.substr(core::periodText(periodic.period).size() + 1);
        // Cuts the closing bracket with the default part's name. The search runs from the end, so
        // an earlier bracket would stay; the right part is added on return, after the billed note.
        words = words.substr(0, words.rfind("（"));
        text += words + billed;
        break;
    }
    }
    return QString::fromStdString(text + "（" + core::partName(a.part) + "）");
}

DatedOutlook datedOutlook(const core::DatedResult &plan, core::Date today)
{
    DatedOutlook out;
    if (!plan.error.empty() || plan.rows.empty())
        return out;
    const auto percent = [](core::MicroPercent rate) { return QString::fromStdString(core::percentText(rate)); };
    QStringList rates;
    const core::RatesOn now = core::ratesOn(plan, today);
    // A part without a rate on this day is left out, so a combined loan may show one rate, still
    // with its part's name.
    if (now.commercial)
        rates << (plan.combined ? QStringLiteral("商业 %1%") : QStringLiteral("%1%")).arg(percent(*now.commercial));
    if (now.fund)
        rates << (plan.combined ? QStringLiteral("公积金 %1%") : QStringLiteral("%1%")).arg(percent(*now.fund));
    out.currentRate = rates.join(QStringLiteral("，"));
    // Both texts come from the same repricing, so they are filled together or stay empty together.
    if (const std::optional<core::NextRepricing> next = core::nextRepricing(plan, today)) {
        out.nextRepricing =
            QStringLiteral("%1 起 %2%").arg(QString::fromStdString(core::dateText(next->day)), percent(next->rate));
        out.repricedPayment =
            QStringLiteral("%1 %2").arg(QString::fromStdString(core::dateText(next->due)), yuanText(next->payment));
    }
    return out;
}

ChartPlan chartPlanOf(const core::DatedResult &dated)
{
    auto plan = std::make_shared<core::PlanResult>();
    ChartPlan chart;
    // The chart still gets a plan object, with the error and no rows, and no rate changes.
    if (!dated.error.empty()) {
        plan->error = dated.error; // draws nothing
        chart.plan = std::move(plan);
        return chart;
    }
    plan->combined = dated.combined;
    plan->hasPrepayment = dated.hasPrepayment;
    std::vector<core::PlanRow> &rows = plan->rows;
    std::vector<core::Date> dues;
    core::Fen pending = 0; // prepaid before the first instalment
    for (const core::DatedRow &r : dated.rows) {
        // Instalments have a period above 0; the other rows are prepayments between them and get
        // no bar of their own.
        const bool instalment = r.period > 0;
        if (instalment) {
            core::PlanRow row;
            row.period = r.period;
            row.year = r.date.year;
            row.month = r.date.month;
            row.payment = r.payment;
            row.principal = r.principal;
            row.interest = r.interest;
            // Prepayments made before the first instalment are shown with it. Clearing the sum
            // below keeps them out of the second bar.
            row.prepaid = pending;
            row.balance = r.balance;
            for (auto [to, from] : {std::pair{&row.commercial, &r.commercial}, std::pair{&row.fund, &r.fund}})
                *to = {from->principal, from->interest, from->prepaid, from->balance};
            pending = 0;
            rows.push_back(row);
            dues.push_back(r.date);
            continue;
        }
        if (rows.empty()) {
            pending += r.prepaid;
            continue;
        }
        // Flows are added but the balance is replaced, because the later row's balance is the
        // newer one. An instalment that leaves 900,000, followed by a prepayment of 100,000,
        // becomes one row with 100,000 prepaid and a balance of 800,000. The same is done for each
        // part.
        core::PlanRow &before = rows.back();
        before.prepaid += r.prepaid;
        before.payment += r.payment;
        before.interest += r.interest;
        before.balance = r.balance;
        for (auto [to, from] : {std::pair{&before.commercial, &r.commercial}, std::pair{&before.fund, &r.fund}}) {
            to->prepaid += from->prepaid;
            to->interest += from->interest;
            to->balance = from->balance;
        }
    }
    plan->totals.payment = dated.totals.payment;
    plan->totals.principal = dated.totals.principal;
    plan->totals.interest = dated.totals.interest;
    plan->totals.prepaid = dated.totals.prepaid;
    if (!rows.empty()) {
        // The last month is that of the last instalment, even when a prepayment row follows it.
        plan->lastYear = rows.back().year;
        plan->lastMonth = rows.back().month;
    }
    // The search finds the first due date after the mark. With dues on 20 January, 20 February and
    // 20 March, a mark on 10 February finds index 1 and goes to period 2, while one on 20 February
    // finds index 2 and goes to period 3. The due dates must be in ascending order for this.
    for (const core::RateMark &mark : dated.marks) {
        // An event on a due date belongs to the period that starts there.
        const auto at = std::upper_bound(dues.begin(), dues.end(), mark.date);
        // A mark on or after the last due date has no period left to start, so it is not drawn.
        if (at == dues.end())
            continue;
        core::Adjustment change;
        change.kind = core::AdjustmentKind::rateChange;
        change.period = int(at - dues.begin()) + 1;
        change.part = mark.part;
        change.rate = mark.rate;
        // The change goes into both lists in the same turn, so entries at the same position in
        // rateChanges and in the plan's adjustments match.
        chart.rateChanges.push_back(change);
        core::AdjustmentOutcome outcome;
        outcome.adjustment = change;
        outcome.applied = true;
        plan->adjustments.push_back(outcome);
    }
    chart.plan = std::move(plan);
    return chart;
}

} // namespace ui
