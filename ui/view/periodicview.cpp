// The PlanView of a periodic plan (按期计算).

#include "ui/view/planview.h"

#include "core/classic/loancalc.h"
#include "core/plan/planfields.h"
#include "core/plan/plantext.h"
#include "ui/view/plantext.h"
#include "ui/view/viewbuild.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

using namespace viewbuild;

// The main window's interest for the same loan, in fen, when it computes
// this plan at all: one commercial loan, no adjustments. It is given the
// figures as the plan read them, since its own number rule reads some texts
// the plan accepts differently.
std::optional<core::Fen> mainWindowInterest(const PlanSnapshot &plan)
{
    // Each early return here makes roundingNote fall back to its general sentence instead of
    // naming a difference.
    const core::PlanResult &result = plan.result;
    if (!plan.periodic().adjustments.empty() || result.combined || !result.commercial.present)
        return std::nullopt;
    // The calculators take text, so the amount and rate already parsed by the plan are written out
    // again. The term is passed on as the text kept in the result.
    const std::string amount = core::fenText(result.commercial.amount);
    const std::string annual = core::rateText(result.commercial.rate, false);
    const std::string &years = result.years;
    std::string interest;
    if (plan.periodic().method == core::PlanMethod::equalInstalment) {
        const core::InstalmentResult r = core::calcEqualInstalment(amount, annual, years);
        if (r.warning)
            return std::nullopt;
        interest = r.allrates01;
    } else {
        const core::PrincipalResult r = core::calcEqualPrincipal(amount, annual, years);
        if (r.warning)
            return std::nullopt;
        interest = r.allrates;
    }
    if (interest.starts_with('.'))
        interest = "0" + interest; // moneyText writes ".50"
    // The calculator answers in text. Reading it back to whole fen lets roundingNote subtract two
    // integers instead of comparing strings.
    const core::NumberRead read = core::readAmount(interest, "利息");
    if (!read.error.empty())
        return std::nullopt;
    return read.value;
}

// How the plan's interest differs from the main window's, which rounds only
// its results.
QString roundingNote(const PlanSnapshot &plan)
{
    const QString rule = QStringLiteral("本表与银行一样，每期金额都四舍五入到分；"
                                        "主窗口用浮点数按公式计算，只把结果取整到分，");
    const core::PlanResult &result = plan.result;
    // A plan with an error or without rows has no total worth comparing, so it gets the general
    // sentence at the end.
    if (planShows(result))
        if (const std::optional<core::Fen> other = mainWindowInterest(plan)) {
            // Either side may be the larger one, and the note states only the distance: 1000003
            // fen against 1000000 gives 3 whichever way round they are.
            const core::Fen difference = std::abs(*other - result.totals.interest);
            if (difference == 0)
                return rule + QStringLiteral("本计划的利息总额与主窗口相同。");
            return rule + QStringLiteral("本计划的利息总额与主窗口相差 %1。").arg(yuanText(difference));
        }
    return rule + QStringLiteral("因此两者的利息总额可能相差几角甚至更多，贷款越大、期限越长相差越多。");
}

QString partText(core::LoanPart part) { return QString::fromStdString(core::partName(part)); }

// Each row a point; each rate change the plan applied a mark in its period,
// in period order (the input lists them as the user added them).
ChartSeries seriesOf(const PlanSnapshot &plan)
{
    const core::PlanResult &result = plan.result;
    ChartSeries series;
    series.points.reserve(result.rows.size());
    for (const core::PlanRow &row : result.rows) {
        ChartPoint p;
        p.period = row.period;
        // The day of the row's date is dropped, so each point stands on the first of its month.
        p.date = QDate(row.date.year, row.date.month, 1);
        // The size is read before the point is added, so the first row lies at 0.5, the second at
        // 1.5, each in the middle of a slot one unit wide.
        p.x = double(series.points.size()) + 0.5;
        p.payment = row.payment;
        p.principal = row.principal;
        p.interest = row.interest;
        p.prepaid = row.prepaid;
        p.balance = row.balance;
        if (row.prepaid > 0)
            p.marks.push_back({MarkKind::prepayment, {}, {}});
        // Only the regular payment counts towards the maximum; a prepayment in the same row is
        // left out.
        series.highestPayment = std::max(series.highestPayment, row.payment);
        series.points.push_back(std::move(p));
    }
    // A row holds the balance after its payment, so the opening balance is rebuilt from the first
    // row: 990000 left, 8000 principal and 2000 prepaid give 1000000. Without rows the default
    // stays.
    if (!result.rows.empty()) {
        const core::PlanRow &first = result.rows.front();
        series.startBalance = first.balance + first.principal + first.prepaid;
    }
    // The pointers refer to the adjustments inside the plan, which outlives this function, so
    // nothing is copied for sorting.
    std::vector<const core::Adjustment *> changes;
    const std::vector<core::Adjustment> &adjustments = plan.periodic().adjustments;
    // Input and outcome are matched by index, hence the bound on both lists. The check of the
    // period against the row count is what permits the direct indexing of points further down.
    for (std::size_t k = 0; k < adjustments.size() && k < result.adjustments.size(); ++k) {
        const core::Adjustment &a = adjustments[k];
        if (a.kind == core::AdjustmentKind::rateChange && result.adjustments[k].applied && a.period >= 1 &&
            a.period <= int(result.rows.size()))
            changes.push_back(&a);
    }
    // A stable sort keeps two rate changes of the same period in the order of the input.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const core::Adjustment *a, const core::Adjustment *b) { return a->period < b->period; });
    for (const core::Adjustment *a : changes) {
        const QString rate = QString::fromStdString(core::rateText(a->rate));
        // The mark carries two wordings, one that leaves the period out and one that names it. In
        // a combined loan both also say which part the new rate applies to.
        ChartMark mark{MarkKind::rateChange, QStringLiteral("利率调整为 %1").arg(rate),
                       QStringLiteral("第%1期起%2%3").arg(a->period).arg(result.combined ? partText(a->part) : QString(),
                                                                      rate)};
        if (result.combined)
            mark.text += QStringLiteral("（%1）").arg(partText(a->part));
        // Periods count from 1 and points from 0, so a change in period 13 goes to points[12].
        std::vector<ChartMark> &marks = series.points[std::size_t(a->period - 1)].marks;
        // Rate marks go in front of the prepayment mark that the row loop may have added. Several
        // rate changes of one period keep their sorted order, since each is inserted after the
        // earlier ones; without a prepayment the mark goes to the end.
        marks.insert(std::find_if(marks.begin(), marks.end(),
                                  [](const ChartMark &m) { return m.kind == MarkKind::prepayment; }),
                     std::move(mark));
    }
    return series;
}

} // namespace

// Fills the view of a plan that planView found not to be by date. The snapshot must not be null,
// since it is dereferenced at once. The flags come first because later steps read them: addTotals
// looks at combined, and the entries, totals and chart depend on shows.
SharedView periodicView(const SharedPlan &snapshot)
{
    auto view = std::make_shared<PlanView>();
    const PlanSnapshot &plan = *snapshot;
    const core::PlanResult &result = plan.result;
    const core::PlanInput &input = plan.periodic();
    PlanView &v = *view;
    v.shows = planShows(result);
    v.combined = result.error.empty() && result.combined;
    // Fund is chosen only when it is the sole part present. With both parts, or neither, this
    // falls back to commercial.
    v.singlePart = result.fund.present && !result.commercial.present ? core::LoanPart::fund
                                                                     : core::LoanPart::commercial;
    v.error = result.error;

    // Without a plan the header stays, with the columns every plan has.
    static const core::PlanResult none;
    // The empty result replaces one that has an error even if that one holds rows, so columns,
    // totals and row count agree on an empty table.
    const core::PlanResult &shown = v.shows ? result : none;
    v.columns = columnsOf(core::planColumns(shown), snapshot, shown.rows, shown.totals);
    v.rowCount = shown.rows.size();

    // While the plan does not show, addEntries describes the bare input and ignores the outcomes.
    // The lambda only adapts describeOutcome, which needs no adjustment, to the two arguments of
    // the callback.
    addEntries(v, input.adjustments, result, v.shows, core::describeAdjustment,
               [](const core::Adjustment &, const core::AdjustmentOutcome &o) { return core::describeOutcome(o); });

    // loanView takes a PlanState, so the loan fields of the input are copied into one. The
    // adjustments are not needed for the loan's lines.
    PlanState state;
    state.input.commercialAmount = input.commercialAmount;
    state.input.commercialRate = input.commercialRate;
    state.input.fundAmount = input.fundAmount;
    state.input.fundRate = input.fundRate;
    state.input.years = input.years;
    state.input.firstYear = input.firstYear;
    state.input.firstMonth = input.firstMonth;
    state.input.method = input.method;
    v.loan = loanView(state);

    if (v.shows) {
        // A part without rows has no last month. The empty optional makes addTotals leave out its
        // line instead of printing a meaningless year and month.
        const auto end = [](const core::PartFacts &part) {
            return part.rows > 0 ? std::optional(planMonthText(part.lastYear, part.lastMonth)) : std::nullopt;
        };
        addTotals(v, result,
                  {QStringLiteral("最后还款年月"), planMonthText(result.lastYear, result.lastMonth),
                   end(result.commercial), end(result.fund)});
    }
    v.otherCaption = QString::fromUtf8(core::comparisonCaption(result.comparison));
    // Without a second strategy to compare with, both fields keep their defaults.
    if (v.shows && result.otherStrategy) {
        v.otherInterest = yuanText(result.otherStrategy->interest);
        v.otherLastMonth = planMonthText(result.otherStrategy->lastYear, result.otherStrategy->lastMonth);
    }

    if (v.shows) {
        // seriesOf fills only what comes from rows and adjustments; the totals and the combined
        // flag are added to its result here.
        v.chart = seriesOf(plan);
        v.chart.totalInterest = result.totals.interest;
        v.chart.totalPrepaid = result.totals.prepaid;
        v.chart.combined = v.combined;
    }
    v.fileName = QString::fromStdString(core::planFileName(result));
    v.roundingNote = roundingNote(plan);
    return view;
}

} // namespace ui
