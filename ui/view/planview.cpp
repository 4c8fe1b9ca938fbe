/*
 * Holds what views of both plan kinds share: the helpers that build them, the lookups on them and
 * their output as text. planView picks the builder by the kind of plan, and the builders call the
 * viewbuild functions to fill entries, loan lines and summaries. The finished view is then read
 * through cellText for single cells and tableText for whole tables. Both rest on appendPlain, so a
 * plain cell reads the same in either.
 */
#include "ui/view/planview.h"

#include "core/plan/planfields.h"
#include "core/plan/plantext.h"
#include "ui/view/plantext.h"
#include "ui/view/viewbuild.h"

#include <algorithm>

namespace ui {

namespace {

// Appends the ungrouped form of a cell to the caller's buffer, so a large table needs no separate
// string for each cell. An empty cell adds nothing, which leaves its column in place between
// separators.
void appendPlain(std::string &out, const Cell &cell)
{
    struct Append {
        std::string &out;
        void operator()(std::monostate) const {}
        void operator()(const QString &text) const { out += text.toStdString(); }
        void operator()(qint64 number) const { out += std::to_string(number); }
        void operator()(MoneyCell money) const { out += core::fenText(money.fen); }
        void operator()(RateCell rate) const { out += core::percentText(rate.rate); }
        void operator()(const QDate &date) const { out += date.toString(Qt::ISODate).toStdString(); }
        void operator()(YearMonthCell m) const
        {
            // The month is written digit by digit to keep its leading zero: 7 gives '0' and '7',
            // 12 gives '1' and '2'.
            out += std::to_string(m.year) + '-' + char('0' + m.month / 10) + char('0' + m.month % 10);
        }
    };
    std::visit(Append{out}, cell);
}

} // namespace

namespace viewbuild {

std::vector<ViewLine> loanView(const PlanState &state, const LoanLineFacts &facts)
{
    std::vector<ViewLine> out;
    for (const LoanLine &line : loanLines(state, facts)) {
        // A line with neither amount nor rate keeps the default Cell and carries its content in
        // the text alone.
        Cell value;
        if (line.amount)
            value = MoneyCell{*line.amount};
        else if (line.rate)
            value = RateCell{*line.rate};
        out.push_back({line.label, line.value, value});
    }
    return out;
}

SummaryLine moneyLine(SummaryKey key, const QString &label, core::Fen value)
{
    SummaryLine line;
    line.key = key;
    line.label = label;
    line.text = yuanText(value);
    // The number is stored beside its text so that readers need not parse the grouped form.
    line.value = MoneyCell{value};
    return line;
}

SummaryLine textLine(SummaryKey key, const QString &label, const QString &text)
{
    SummaryLine line;
    line.key = key;
    line.label = label;
    line.text = text;
    return line;
}

void addEntries(PlanView &view, const std::vector<core::Adjustment> &adjustments, const core::PlanResult &plan,
                bool outcomes, Describe describe, DescribeOutcome describeOutcome)
{
    view.entries.reserve(adjustments.size());
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        // Outcomes belong to adjustments by index. Where outcomes are not wanted, or the list is
        // shorter, the entry counts as applied and has no reason.
        if (outcomes && k < plan.adjustments.size()) {
            const core::AdjustmentOutcome &o = plan.adjustments[k];
            view.entries.push_back({QString::fromStdString(describeOutcome(adjustments[k], o)), o.applied,
                                    QString::fromStdString(o.reason)});
        } else {
            view.entries.push_back({QString::fromStdString(describe(adjustments[k])), true, {}});
        }
    }
}

void addTotals(PlanView &view, const core::PlanResult &plan, const LastRepayment &last)
{
    using K = SummaryKey;
    // Left unset when no adjustment took effect, which also drops the summary line below. The
    // value can be negative: 500000 fen without adjustments against 520000 with a higher rate
    // gives -20000.
    if (plan.anyApplied)
        view.savedInterest = plan.interestWithoutAdjustments - plan.totals.interest;
    std::vector<SummaryLine> &s = view.summaries;
    // Rows whose period is not positive are passed over, so the first payment comes from the first
    // numbered instalment. If there is none, the line is omitted.
    const auto first = std::find_if(plan.rows.begin(), plan.rows.end(),
                                    [](const core::PlanRow &row) { return row.period > 0; });
    if (first != plan.rows.end())
        s.push_back(moneyLine(K::firstPayment, QStringLiteral("首月月供"), first->payment));
    // Prepayments are kept apart from regular payments in the totals and must be added to get all
    // that is paid: 1200000 and 50000 make 1250000.
    s.push_back(moneyLine(K::totalPayment, QStringLiteral("还款总额"), plan.totals.payment + plan.totals.prepaid));
    s.push_back(moneyLine(K::totalInterest, QStringLiteral("利息总额"), plan.totals.interest));
    s.push_back(textLine(K::lastRepayment, last.label, last.whole));
    // The builder must have set combined before this call, or the lines for the two parts are
    // missing.
    if (view.combined) {
        if (last.commercial)
            s.push_back(textLine(K::commercialEnd, QStringLiteral("商业贷款") + last.label, *last.commercial));
        if (last.fund)
            s.push_back(textLine(K::fundEnd, QStringLiteral("公积金贷款") + last.label, *last.fund));
    }
    if (view.savedInterest)
        s.push_back(moneyLine(K::savedInterest, QStringLiteral("节省利息"), *view.savedInterest));
}

} // namespace viewbuild

bool ChartPoint::rateMarked() const
{
    return std::any_of(marks.begin(), marks.end(), [](const ChartMark &m) { return m.kind != MarkKind::prepayment; });
}

bool ChartSeries::hasPrepayment() const
{
    return std::any_of(points.begin(), points.end(), [](const ChartPoint &p) { return p.prepaid > 0; });
}

double ChartSeries::position(QDate day) const
{
    // Between the two instalments around it, in proportion to the days.
    const auto after = std::lower_bound(points.begin(), points.end(), day,
                                        [](const ChartPoint &p, QDate d) { return p.date < d; });
    // Before the first point 30 days count as one unit: 15 days ahead of a point at 0.5 gives 0.
    // An empty series ends here too, so the code below can rely on at least one point.
    if (after == points.begin())
        return points.empty() ? 0 : points.front().x - double(day.daysTo(points.front().date)) / 30.0;
    if (after == points.end())
        return points.back().x + double(points.back().date.daysTo(day)) / 30.0;
    const ChartPoint &before = *(after - 1);
    const double span = double(before.date.daysTo(after->date));
    // With points on 1 January at 0.5 and 1 February at 1.5, 11 January is 10 of 31 days along,
    // about 0.82. A day equal to the later date gives the full fraction and thus that point's own
    // x.
    return before.x + (span > 0 ? double(before.date.daysTo(day)) / span : 0) * (after->x - before.x);
}

SharedView planView(const SharedPlan &plan, core::Date today)
{
    // The plan must not be null. Only the dated view depends on today.
    return plan->byDate() ? datedView(plan, today) : periodicView(plan);
}

const SummaryLine *PlanView::summary(SummaryKey key) const
{
    const auto line =
        std::find_if(summaries.begin(), summaries.end(), [key](const SummaryLine &l) { return l.key == key; });
    // The pointer refers into summaries, so it holds only while that vector is unchanged; null
    // means the view has no such line.
    return line == summaries.end() ? nullptr : &*line;
}

QString cellText(const Cell &cell, CellStyle style)
{
    if (style == CellStyle::plain) {
        std::string out;
        appendPlain(out, cell);
        return QString::fromStdString(out);
    }
    if (const auto *money = std::get_if<MoneyCell>(&cell))
        return groupedFen(money->fen);
    // Only the screen style writes the month in words. Another style that is not plain still
    // groups money but takes the month, like the remaining kinds, from the plain form, as in
    // 2027-01.
    if (const auto *month = std::get_if<YearMonthCell>(&cell); month && style == CellStyle::screen)
        return planMonthText(month->year, month->month);
    return cellText(cell, CellStyle::plain);
}

std::string tableText(const PlanView &view, char separator, const std::vector<int> *rows)
{
    std::string out;
    if (!view.shows)
        return out;
    // The size is only an estimate to save reallocations; longer text still fits.
    out.reserve(200 + (rows ? rows->size() : view.rowCount) * view.columns.size() * 10);
    // Writes one line for header and rows alike: separators only between columns, then a newline.
    const auto line = [&](auto write) {
        for (std::size_t k = 0; k < view.columns.size(); ++k) {
            if (k > 0)
                out.push_back(separator);
            write(k);
        }
        out.push_back('\n');
    };
    line([&](std::size_t k) { out += view.columns[k].title.toStdString(); });
    const auto row = [&](std::size_t r) { line([&](std::size_t k) { appendPlain(out, view.cell(r, k)); }); };
    if (!rows) {
        // The bound is inclusive because the row at rowCount is the totals row.
        for (std::size_t r = 0; r <= view.rowCount; ++r)
            row(r);
        return out;
    }
    // Sorting a copy puts the lines in table order whatever the order of selection and leaves the
    // caller's list alone. Indices outside the table are skipped: with rowCount 4, the choice 5,
    // 2, -1 writes only row 2. A repeated index is written again.
    std::vector<int> chosen = *rows;
    std::sort(chosen.begin(), chosen.end());
    for (int r : chosen)
        if (r >= 0 && std::size_t(r) <= view.rowCount)
            row(std::size_t(r));
    return out;
}

} // namespace ui
