// The PlanView of a dated plan (按日期计算).

#include "ui/view/planview.h"

#include "core/plan/planfields.h"
#include "core/plan/plantext.h"
#include "ui/view/plantext.h"
#include "ui/view/viewbuild.h"

#include <QStringList>
#include <algorithm>

namespace ui {

namespace {

using namespace viewbuild;

QString text(const std::string &s) { return QString::fromStdString(s); }
QString dateString(core::Date date) { return text(core::dateText(date)); }
QString percent(core::MicroPercent rate) { return text(core::percentText(rate)) + QLatin1Char('%'); }
QString partText(core::LoanPart part) { return text(core::partName(part)); }

// A part's last repayment: its last row that pays principal or prepays.
std::optional<core::Date> partEnd(const core::PlanResult &result, const core::PartRow core::PlanRow::*part)
{
    // Searched from the back, since a part cleared before the other may have later rows with
    // zeros. Interest alone does not count, and a part that never repays gives no date.
    const auto last = std::find_if(result.rows.rbegin(), result.rows.rend(), [&](const core::PlanRow &row) {
        return (row.*part).principal != 0 || (row.*part).prepaid != 0;
    });
    return last == result.rows.rend() ? std::nullopt : std::optional(last->date);
}

// The words of a rate mark on the chart.
ChartMark markOf(const core::RateMark &mark, const PlanSnapshot &plan, int period)
{
    const QString rate = QString::fromStdString(core::rateText(mark.rate));
    ChartMark out;
    switch (mark.kind) {
    case core::RateMarkKind::repricing:
        out = {MarkKind::repricing, QStringLiteral("重定价为 %1").arg(rate), {}};
        break;
    case core::RateMarkKind::fundTable:
        out = {MarkKind::fundTable, QStringLiteral("随公积金利率表调整为 %1").arg(rate), {}};
        break;
    case core::RateMarkKind::rateChange:
        out = {MarkKind::rateChange, QStringLiteral("利率调整为 %1").arg(rate), {}};
        break;
    case core::RateMarkKind::spreadChange: {
        // These words stay when no applied adjustment matches the mark.
        out = {MarkKind::spreadChange, QStringLiteral("利率调整为 %1").arg(rate), {}};
        // The new spread is looked up in the input: an applied spread change of the mark's date.
        // Input and outcomes are matched by position, and the loop stops at the shorter list. If
        // several match, the last one gives the text.
        const auto &as = plan.dated().adjustments;
        for (std::size_t k = 0; k < as.size() && k < plan.result.adjustments.size(); ++k)
            if (as[k].kind == core::AdjustmentKind::spreadChange && as[k].date == mark.date &&
                plan.result.adjustments[k].applied)
                out.text = QStringLiteral("加点调整为 %1，利率 %2").arg(text(core::spreadText(as[k].spreadBp)), rate);
        break;
    }
    }
    const bool combined = plan.result.combined;
    if (combined)
        out.text += QStringLiteral("（%1）").arg(partText(mark.part));
    // A loan with one part puts nothing between the period and the rate; a combined one names the
    // part there.
    out.period = QStringLiteral("第%1期起%2%3").arg(period).arg(combined ? partText(mark.part) : QString(), rate);
    return out;
}

// A point per instalment, each prepayment with the instalment before it (or
// the first), a pay-off's interest too; each repricing, spread change, rate
// change and fund-table change marked in the instalment whose period holds it.
ChartSeries seriesOf(const PlanSnapshot &plan)
{
    const core::PlanResult &dated = plan.result;
    ChartSeries series;
    series.byDate = true;
    series.combined = dated.combined;
    std::vector<ChartPoint> &points = series.points;
    std::vector<core::Date> dues;
    core::Fen pending = 0; // prepaid before the first instalment
    for (const core::PlanRow &r : dated.rows) {
        // Instalments have a period above 0. The other rows are prepayments, folded into a point
        // below instead of getting their own.
        if (r.period > 0) {
            ChartPoint p;
            p.period = r.period;
            p.date = QDate(r.date.year, r.date.month, r.date.day);
            // The middle of the point's slot, counted before it is added: 0.5 for the first, 1.5
            // for the second.
            p.x = double(points.size()) + 0.5;
            p.payment = r.payment;
            p.principal = r.principal;
            p.interest = r.interest;
            // Takes what was prepaid before the first instalment; clearing the sum next keeps it
            // off later points.
            p.prepaid = pending;
            p.balance = r.balance;
            pending = 0;
            points.push_back(std::move(p));
            dues.push_back(r.date);
            continue;
        }
        if (points.empty()) {
            pending += r.prepaid;
            continue;
        }
        // Flows are added, but the balance is replaced by the newer one. An instalment that leaves
        // 900,000 and then a prepayment of 100,000 make one point with 100,000 prepaid and a
        // balance of 800,000.
        ChartPoint &before = points.back();
        before.prepaid += r.prepaid;
        before.payment += r.payment;
        before.interest += r.interest;
        before.balance = r.balance;
    }
    // Without an instalment there is no first point to read below, so the series goes back with no
    // points.
    if (points.empty())
        return series;
    const ChartPoint &first = points.front();
    // Undoes the first point to get the balance before it: 947,000 left, 3,000 of principal and
    // 50,000 prepaid make 1,000,000. It must follow the loop over the rows, which may still add a
    // prepayment to that point and lower its balance.
    series.startBalance = first.balance + first.principal + first.prepaid;
    for (ChartPoint &p : points) {
        // Taken after the rows are folded, so interest paid with a prepayment counts towards the
        // highest payment.
        series.highestPayment = std::max(series.highestPayment, p.payment);
        if (p.prepaid > 0)
            p.marks.push_back({MarkKind::prepayment, {}, {}});
    }
    // The search finds the first due date after the mark. With dues on 20 January, 20 February and
    // 20 March, a mark on 10 February belongs to the second point and one on 20 February to the
    // third.
    for (const core::RateMark &mark : dated.marks) {
        // An event on a due date belongs to the period that starts there.
        const auto at = std::upper_bound(dues.begin(), dues.end(), mark.date);
        // On or after the last due date no period is left to start, so the mark is dropped.
        if (at == dues.end())
            continue;
        const int index = int(at - dues.begin());
        std::vector<ChartMark> &marks = points[std::size_t(index)].marks;
        // Rate marks go in before the prepayment mark, or at the end where there is none.
        // Prepayment thus stays last, and several rate marks in one period keep the plan's order.
        marks.insert(std::find_if(marks.begin(), marks.end(),
                                  [](const ChartMark &m) { return m.kind == MarkKind::prepayment; }),
                     markOf(mark, plan, index + 1));
    }
    series.totalInterest = dated.totals.interest;
    series.totalPrepaid = dated.totals.prepaid;
    return series;
}

// 当前执行利率 on `today`: "商业 4.30%，公积金 3.10%", or the one rate.
QString currentRate(const core::PlanResult &plan, core::Date today)
{
    QStringList rates;
    // A part without a rate on this day is left out, so the text may name one part of a combined
    // loan or be empty.
    const core::RatesOn now = core::ratesOn(plan, today);
    if (now.commercial)
        rates << (plan.combined ? QStringLiteral("商业 %1") : QStringLiteral("%1")).arg(percent(*now.commercial));
    if (now.fund)
        rates << (plan.combined ? QStringLiteral("公积金 %1") : QStringLiteral("%1")).arg(percent(*now.fund));
    return rates.join(QStringLiteral("，"));
}

// A combined loan's fund part, while it follows its table, changes its rate
// on the next 1 January before it ends.
std::optional<core::RateStep> fundChange(const PlanSnapshot &snapshot, core::Date today)
{
    const core::PlanResult &plan = snapshot.result;
    const std::optional<core::Date> end = partEnd(plan, &core::PlanRow::fund);
    // Always in the following year: on 1 January 2026 the next change is 1 January 2027, not the
    // same day.
    const core::Date january{today.year + 1, 1, 1};
    // The end is tested for presence before it is read. A last repayment on 1 January itself is
    // too early for a change, as the end must lie after that day.
    if (!plan.combined || !snapshot.dated().fundFollowsTable || !end || !(january < *end))
        return std::nullopt;
    // The rate is not compared with today's, so a step is given even when the figure stays the
    // same.
    const std::optional<core::MicroPercent> rate = core::ratesOn(plan, january).fund;
    return rate ? std::optional(core::RateStep{january, *rate}) : std::nullopt;
}

QString from(core::Date day, core::MicroPercent rate)
{
    return QStringLiteral("%1 起 %2").arg(dateString(day), percent(rate));
}

} // namespace

// Fills the view in one pass for the given day. The flags come first because later steps read
// them; columns need a plan without an error, while the totals, rate lines and chart also need
// rows. The snapshot is read at once and must not be null.
SharedView datedView(const SharedPlan &snapshot, core::Date today)
{
    auto view = std::make_shared<PlanView>();
    const core::DatedInput &input = snapshot->dated();
    const core::PlanResult &plan = snapshot->result;
    PlanView &v = *view;
    v.dated = true;
    v.shows = plan.error.empty() && !plan.rows.empty();
    v.combined = v.shows && plan.combined;
    v.lpr = input.commercialKind == core::RateKind::lpr;
    // Commercial is also the answer for a combined loan, and when neither part is present.
    v.singlePart = plan.hasFund && !plan.hasCommercial ? core::LoanPart::fund : core::LoanPart::commercial;
    v.error = plan.error;
    v.asOf = dateString(today);
    // Weaker than v.shows: a plan without an error and without rows still gets its columns.
    if (plan.error.empty()) {
        v.columns = columnsOf(core::datedColumns(plan), snapshot, plan.rows, plan.totals);
        v.rowCount = plan.rows.size();
    }

    // Entries are listed even when the plan has an error, since they come from the input; the flag
    // passes on whether the plan is free of one.
    addEntries(v, input.adjustments, plan, plan.error.empty(), core::describeDated, core::describeDated);

    // The rates the parts started at and the disbursement, once the plan has them.
    const auto startRate = [&](const std::vector<core::RateStep> &steps) {
        // The first step is the rate the part started at. A part the loan does not have has no
        // steps, and its text stays empty.
        return v.shows && !steps.empty() ? percent(steps.front().rate) : QString();
    };
    PlanState state;
    state.dated = true;
    state.input = input;
    v.loan = loanView(state, {startRate(plan.commercialRates), startRate(plan.fundRates),
                              v.shows ? dateString(plan.disbursed) : QString()});

    if (v.shows) {
        using K = SummaryKey;
        // Turns a part's last date into text and keeps "no end" apart from an empty text.
        const auto end = [&](const core::PartRow core::PlanRow::*part) -> std::optional<QString> {
            if (const auto day = partEnd(plan, part))
                return dateString(*day);
            return std::nullopt;
        };
        addTotals(v, plan,
                  {QStringLiteral("最后还款日期"), dateString(plan.lastDue), end(&core::PlanRow::commercial),
                   end(&core::PlanRow::fund)});
        std::vector<SummaryLine> &s = v.summaries;
        // The lines are added in this order: current rate, next repricing, the fund part's next
        // change, first payment after the repricing.
        const QString rate = currentRate(plan, today);
        if (!rate.isEmpty())
            s.push_back(textLine(K::currentRate, QStringLiteral("当前执行利率（%1）").arg(dateString(today)), rate));
        // 下次重定价: the LPR part's next repricing; of a combined loan each
        // part's next change.
        const std::optional<core::NextRepricing> next = core::nextRepricing(plan, today);
        if (next)
            s.push_back(textLine(K::nextChange, v.combined ? QStringLiteral("商业贷款下次重定价")
                                                           : QStringLiteral("下次重定价"),
                                 from(next->day, next->rate)));
        if (const std::optional<core::RateStep> fund = fundChange(*snapshot, today))
            s.push_back(textLine(K::fundNextChange, QStringLiteral("公积金贷款下次重定价"), from(fund->date, fund->rate)));
        // Tested a second time so that this line comes after the fund part's.
        if (next) {
            SummaryLine line = moneyLine(K::repricedPayment, QStringLiteral("重定价后首期"), next->payment);
            // The line keeps its amount, but its text is replaced to put the due date before the
            // money.
            line.text = QStringLiteral("%1 %2").arg(dateString(next->due), yuanText(next->payment));
            s.push_back(std::move(line));
        }
        v.chart = seriesOf(*snapshot);
    }

    // Read as an amount, so in hundredths: 1750 gives "17.50", and 1705 gives "17.05" thanks to
    // the padding.
    const core::NumberRead term = core::readAmount(input.years, "还款年数");
    const QString years = withoutZeroFraction(
        QStringLiteral("%1.%2").arg(term.value / 100).arg(term.value % 100, 2, 10, QLatin1Char('0')), true);
    // Principal from instalments and prepayments are totalled apart; together they are the sum
    // borrowed, as 900,000 and 100,000 make 1,000,000.
    const QString amount = text(core::fenText(plan.totals.principal + plan.totals.prepaid));
    v.fileName = QStringLiteral("还款计划表-%1元-%2年.csv").arg(withoutZeroFraction(amount), years);
    // Interest of 10.456元 shows the difference: carrying books 10.45 and takes 0.006 into the next
    // period, rounding books 10.46 and takes nothing on.
    v.roundingNote = input.rounding == core::Rounding::carry
                         ? QStringLiteral("截位结转：每期利息舍去分以下，余数结转下期，与多数银行的对账单一致。")
                         : QStringLiteral("四舍五入：每期利息四舍五入到分，不结转。");
    return view;
}

} // namespace ui
