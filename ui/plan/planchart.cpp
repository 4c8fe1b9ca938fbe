/*
 * Draws a repayment plan as stacked principal and interest per period, with the remaining balance
 * as a line on its own right-hand axis and marks over prepayments. setPlan() keeps a plan only if
 * it can be shown and derives the two maxima from which the axes are built. Painting and
 * hit-testing both go through the same axes and plotArea(), so the row found under the pointer
 * matches what is drawn. Mouse events set the hovered row, which the bars' painting marks with a
 * dashed line and the tooltip describes. The same figures are also put into words for the
 * accessible description.
 */
#include "ui/plan/planchart.h"

#include "ui/plan/plantablemodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The row at which principal first exceeds interest, if any.
const core::PlanRow *principalOvertakes(const core::PlanResult &plan)
{
    // The comparison is strict, so a month with equal parts does not count. The result points into
    // plan.rows and lives no longer than the plan.
    for (const core::PlanRow &row : plan.rows)
        if (row.principal > row.interest)
            return &row;
    return nullptr;
}

bool drawable(const std::shared_ptr<const core::PlanResult> &plan)
{
    // The null test must come first, as planShows() takes a reference.
    return plan && planShows(*plan);
}

QColor principalColour(const QPalette &palette) { return palette.color(QPalette::Highlight); }

// A pale tint of the principal's colour: towards the base on light palettes,
// towards the text on dark ones, so that it stands off the ground either way.
QColor interestColour(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    const QColor &pale = base.lightnessF() > text.lightnessF() ? base : text;
    return mixed(principalColour(palette), pale, 0.55);
}

// The prepayments' marks: the text's colour, as the balance line, in a shape
// of their own.
QColor prepaymentColour(const QPalette &palette) { return palette.color(QPalette::Text); }

// A triangle pointing down at `tip`.
QPolygonF downTriangle(QPointF tip, double size)
{
    return QPolygonF({tip, QPointF(tip.x() - size / 2, tip.y() - size),
                      QPointF(tip.x() + size / 2, tip.y() - size)});
}

// How near the pointer must be to a prepayment's mark to show that month.
constexpr int markReach = 4;

} // namespace

QString planChartDescription(const core::PlanResult &plan)
{
    if (!planShows(plan))
        return QStringLiteral("还款构成图：没有可显示的还款计划。");
    // front() is reached only once planShows() has accepted the plan.
    const core::PlanRow &first = plan.rows.front();
    // Per mille, rounded half up; amounts are never negative.
    const core::Fen share = first.payment > 0
                                ? (first.interest * 2000 + first.payment) / (2 * first.payment)
                                : 0;
    // Each arg() fills the lowest-numbered marker left, so the calls follow the numbering.
    // Interest of 2 in a payment of 3 gives (4000 + 3) / 6 = 667 per mille, which share / 10 and
    // share % 10 print as 66.7%; the bare percent sign after %4 has no digit behind it and stays.
    QString text = QStringLiteral("还款构成图：共%1期，每期本金与利息堆叠，折线为剩余本金。"
                                  "首月月供%2，其中利息占%3.%4%；利息总额%5；")
                       .arg(plan.rows.size())
                       .arg(yuanText(first.payment))
                       .arg(share / 10)
                       .arg(share % 10)
                       .arg(yuanText(plan.totals.interest));
    if (plan.hasPrepayment) {
        QStringList periods;
        for (const core::PlanRow &row : plan.rows)
            if (row.prepaid > 0)
                periods << QString::number(row.period);
        // The count is of months with a prepayment, taken from the list just gathered.
        text += QStringLiteral("提前还款%1次（第%2期，图上以▼标出），共%3；")
                    .arg(periods.size())
                    .arg(periods.join(QStringLiteral("、")), yuanText(plan.totals.prepaid));
    }
    if (const core::PlanRow *row = principalOvertakes(plan))
        text += QStringLiteral("本金在第%1期（%2）首次超过利息。")
                    .arg(row->period)
                    .arg(planMonthText(row->year, row->month));
    else
        text += QStringLiteral("本金始终未超过利息。");
    return text;
}

// A value axis in whole steps of 1, 2, 2.5 or 5 times a power of ten, labelled
// in 元, or in 万元 once amounts reach six figures.
struct PlanChart::Axis {
    core::Fen unit = 100; // fen per label unit
    double step = 1;      // in label units
    int ticks = 1;
    QString title;

    // A maximum of 530,000 fen is 5,300 元: a quarter is 1,325, the magnitude 1,000, and the first
    // multiple to reach it is 2, so the step is 2,000 with 3 ticks and the top is 6,000 元. The
    // quarter lies between 1 and 10 magnitudes, so the 10 in the list catches what 5 does not.
    Axis(core::Fen max, const QString &name)
    {
        unit = max >= 10'000'000 ? 1'000'000 : 100;
        // The floor keeps log10 away from zero and top() above zero for an empty axis, since y()
        // divides by top().
        const double span = std::max(double(max) / double(unit), 0.01);
        const double raw = span / 4;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        // The 1e-9 absorbs rounding noise: 100 万元 has a quarter of exactly 25, which must take
        // step 25 and not slip to 50.
        for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
            if (m * magnitude >= raw * (1 - 1e-9)) {
                // Labels carry two decimals at most, so a step below 0.01 would repeat them.
                step = std::max(m * magnitude, 0.01);
                break;
            }
        // Here the tolerance stops a quotient a hair above 4 from adding a fifth, empty tick.
        ticks = std::max(1, int(std::ceil(span / step - 1e-9)));
        title = name + (unit == 100 ? QStringLiteral("（元）") : QStringLiteral("（万元）"));
    }
    double top() const { return ticks * step * double(unit); } // in fen
    double y(QRect plot, core::Fen value) const
    {
        // QRect::bottom() is the last row of pixels inside, so one more is the true lower edge.
        // Zero lands there and top() lands on plot.top().
        return plot.bottom() + 1 - double(value) / top() * plot.height();
    }
    QString label(int k) const
    {
        // fenText() serves as a two-decimal formatter here: the value is in hundredths of a label
        // unit, whether that unit is 元 or 万元. The trimming below turns 5.00 into 5 and 2.50 into
        // 2.5.
        QString text = QString::fromStdString(core::fenText(std::llround(k * step * 100), true));
        if (text.endsWith(QLatin1String(".00")))
            text.chop(3);
        else if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        return text;
    }
    int labelWidth(const QFontMetrics &fm) const
    {
        // The last label need not be the widest: in 0, 2.5, 5, 7.5, 10 the 7.5 can take more room
        // than the 10.
        int width = 0;
        for (int k = 0; k <= ticks; ++k)
            width = std::max(width, fm.horizontalAdvance(label(k)));
        return width;
    }
};

PlanChart::PlanChart(QWidget *parent) : QWidget(parent)
{
    setObjectName("planChart");
    setAccessibleName(QStringLiteral("还款构成图"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Goes through setPlan() so that the empty chart gets its description and reset state the same
    // way as later ones.
    setPlan(nullptr);
}

void PlanChart::setPlan(std::shared_ptr<const core::PlanResult> next)
{
    // A plan that cannot be shown is stored as null, so the other methods need to test only the
    // pointer.
    plan = drawable(next) ? std::move(next) : nullptr;
    highestPayment = startBalance = 0;
    if (plan) {
        for (const core::PlanRow &row : plan->rows)
            highestPayment = std::max(highestPayment, row.payment);
        const core::PlanRow &first = plan->rows.front();
        // Rows hold the balance after their payment, so the opening balance is rebuilt by adding
        // back what the first month took off: 998,000 left, 1,500 principal and 500 prepaid give
        // 1,000,000.
        startBalance = first.balance + first.principal + first.prepaid;
    }
    // The old index may lie past the end of a shorter plan, and paintBars() uses it unchecked.
    hovered = -1;
    setAccessibleDescription(plan ? planChartDescription(*plan) : planChartDescription({}));
    update();
}

QString PlanChart::rowText(int index) const
{
    // rowAt() answers -1 for no row, which ends here as an empty text.
    if (!plan || index < 0 || index >= int(plan->rows.size()))
        return {};
    const core::PlanRow &row = plan->rows[std::size_t(index)];
    QString text = QStringLiteral("第%1期 %2\n月供 %3\n本金 %4\n利息 %5")
                       .arg(row.period)
                       .arg(planMonthText(row.year, row.month), yuanText(row.payment),
                            yuanText(row.principal), yuanText(row.interest));
    if (row.prepaid > 0)
        text += QStringLiteral("\n提前还款 %1").arg(yuanText(row.prepaid));
    return text + QStringLiteral("\n剩余本金 %1").arg(yuanText(row.balance));
}

QSize PlanChart::sizeHint() const { return {640, 280}; }
// plotArea() takes four text lines and 22 pixels of the height, so with 16-pixel lines the 128
// asked for leave 42 for the plot.
QSize PlanChart::minimumSizeHint() const { return {320, 8 * fontMetrics().height()}; }

PlanChart::Axis PlanChart::paymentAxis() const { return Axis(highestPayment, QStringLiteral("金额")); }

PlanChart::Axis PlanChart::balanceAxis() const
{
    return Axis(startBalance, QStringLiteral("剩余本金"));
}

QRect PlanChart::plotArea(const Axis &left, const Axis &right) const
{
    // Above the plot go the legend and the axis titles, one line each; below it the period numbers
    // and their caption. The sides are as wide as the widest label plus a gap for ticks.
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    return rect().adjusted(left.labelWidth(fm) + 12, 2 * line + 12, -(right.labelWidth(fm) + 12),
                           -(2 * line + 10));
}

int PlanChart::markSize() const { return fontMetrics().height() / 2 + 2; }

double PlanChart::rowCentre(QRect plot, int index) const
{
    // The middle of the row's equal share of the width. The plan must not be null or empty.
    return plot.left() + (index + 0.5) * plot.width() / double(plan->rows.size());
}

// The row under the pointer, in the plot or the marks above it; a prepayment
// within reach wins over its neighbours, as a bar may be a pixel wide.
int PlanChart::rowAt(QPoint pos) const
{
    if (!plan)
        return -1;
    const QRect plot = plotArea(paymentAxis(), balanceAxis());
    // The area reaches above the plot by the height of a mark, so that pointing at a triangle also
    // finds its month.
    if (pos.x() < plot.left() || pos.x() > plot.right() || pos.y() < plot.top() - markSize() - 2 ||
        pos.y() > plot.bottom() || plot.width() <= 0)
        return -1;
    const auto n = qsizetype(plan->rows.size());
    // Multiplying before dividing keeps the precision: with 360 rows over 600 pixels, offset 599
    // gives 359, the last index.
    const int row = int(std::min<qsizetype>(n - 1, (pos.x() - plot.left()) * n / plot.width()));
    if (plan->hasPrepayment) {
        int nearest = row;
        // Starting one beyond the reach with a strict test accepts centres less than 5 pixels
        // away. The nearest one wins, the earlier on a tie, and with none in reach the row under
        // the pointer stands.
        double distance = markReach + 1;
        for (int i = 0; i < int(n); ++i)
            if (plan->rows[std::size_t(i)].prepaid > 0) {
                const double d = std::abs(rowCentre(plot, i) - pos.x());
                if (d < distance) {
                    distance = d;
                    nearest = i;
                }
            }
        return nearest;
    }
    return row;
}

void PlanChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    if (!plan) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("没有可显示的还款计划"));
        return;
    }
    const Axis left = paymentAxis(), right = balanceAxis();
    const QRect plot = plotArea(left, right);
    // Too small to be legible, so only the background is left.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    // Later layers cover earlier ones: the grid lies under the bars, the balance line over them.
    // Pen, brush and antialiasing carry over from one step to the next, so each step sets what it
    // depends on.
    paintAxes(p, plot, left, right);
    paintBars(p, plot, left);
    paintBalance(p, plot, right);
    paintPrepayments(p, plot, left);
    paintLegend(p);
}

void PlanChart::paintAxes(QPainter &p, QRect plot, const Axis &left, const Axis &right) const
{
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text);
    const QColor grid = mixed(text, pal.color(QPalette::Base), 0.85);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();

    // The baseline is drawn stronger than the grid lines above it. The pen goes back to the text's
    // colour for the label, and the right axis below relies on it staying so.
    for (int k = 0; k <= left.ticks; ++k) {
        const int y = plot.bottom() + 1 - k * plot.height() / left.ticks;
        p.setPen(k == 0 ? mixed(text, pal.color(QPalette::Base), 0.5) : grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(text);
        p.drawText(QRect(0, y - line / 2, plot.left() - 6, line), Qt::AlignRight | Qt::AlignVCenter,
                   left.label(k));
    }
    // The right axis has its own tick count, so its ticks need not meet the grid and get short
    // strokes instead of lines across the plot.
    for (int k = 0; k <= right.ticks; ++k) {
        const int y = plot.bottom() + 1 - k * plot.height() / right.ticks;
        p.drawLine(plot.right() + 1, y, plot.right() + 4, y);
        p.drawText(QRect(plot.right() + 7, y - line / 2, width(), line),
                   Qt::AlignLeft | Qt::AlignVCenter, right.label(k));
    }
    p.drawText(QRect(4, line + 6, width(), line), Qt::AlignLeft | Qt::AlignVCenter, left.title);
    p.drawText(QRect(0, line + 6, width() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
               right.title);

    // Period labels at a step of whole months, years or decades that leaves them room.
    const int n = int(plan->rows.size());
    // The last period has the most digits, so its width plus a gap is enough for each label.
    const int room = fm.horizontalAdvance(QString::number(n)) + 16;
    // Stands if no listed step fits, leaving a single label at the last period. With 360 periods
    // over 600 pixels and 40 pixels of room, 24 is the first to fit: 24 * 600 / 360 = 40.
    int step = n;
    for (int s : {1, 2, 3, 6, 12, 24, 36, 60, 120, 240, 360, 600})
        if (double(s) * plot.width() / n >= room) {
            step = s;
            break;
        }
    const int labelTop = plot.bottom() + 4;
    for (int period = step; period <= n; period += step) {
        // Periods count from 1, so period - 0.5 is the centre that rowCentre() gives for index
        // period - 1.
        const int x = plot.left() + int((period - 0.5) * plot.width() / n);
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 3);
        p.drawText(QRect(x - room / 2, labelTop, room, line), Qt::AlignCenter,
                   QString::number(period));
    }
    p.drawText(QRect(plot.left(), labelTop + line, plot.width(), line), Qt::AlignCenter,
               QStringLiteral("期数"));
}

void PlanChart::paintBars(QPainter &p, QRect plot, const Axis &left) const
{
    const QColor principal = principalColour(palette()), interest = interestColour(palette());
    const auto &rows = plan->rows;
    const int n = int(rows.size());
    const double bottom = plot.bottom() + 1;
    auto x = [&](int i) { return plot.left() + double(i) * plot.width() / n; };

    // Bars need three pixels a period, so 360 periods are drawn as bars from a width of 1,080.
    if (plot.width() >= 3 * n) {
        for (int i = 0; i < n; ++i) {
            // Neighbours round the same shared edge, so gaps stay at one pixel and no drift builds
            // up; a bar is at least two pixels wide.
            const double x0 = std::round(x(i)), x1 = std::round(x(i + 1)) - 1;
            const double yp = left.y(plot, rows[std::size_t(i)].principal);
            const double yt = left.y(plot, rows[std::size_t(i)].payment);
            p.fillRect(QRectF(x0, yp, x1 - x0, bottom - yp), principal);
            // Interest fills the span from the principal's height up to the payment's, which
            // stacks the two without adding amounts.
            p.fillRect(QRectF(x0, yt, x1 - x0, yp - yt), interest);
        }
    } else {
        // Narrower than a bar can be drawn: the same as areas, one point a period.
        QPolygonF lower, upper;
        lower.reserve(n + 2);
        upper.reserve(2 * n);
        lower << QPointF(plot.left(), bottom);
        for (int i = 0; i < n; ++i) {
            const double xc = (x(i) + x(i + 1)) / 2;
            lower << QPointF(xc, left.y(plot, rows[std::size_t(i)].principal));
            upper << QPointF(xc, left.y(plot, rows[std::size_t(i)].payment));
        }
        lower << QPointF(plot.right() + 1, bottom);
        // Goes back along the principal's edge from right to left, without the two baseline
        // corners, so that the interest area closes along it and does not cross itself.
        for (auto point = lower.crbegin() + 1; point != lower.crend() - 1; ++point)
            upper << *point;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(principal);
        p.drawPolygon(lower);
        p.setBrush(interest);
        p.drawPolygon(upper);
    }
    if (hovered >= 0) {
        const double xc = (x(hovered) + x(hovered + 1)) / 2;
        // The areas above turn antialiasing on, which would blur a one-pixel line.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
        p.drawLine(QPointF(xc, plot.top()), QPointF(xc, bottom));
    }
}

void PlanChart::paintBalance(QPainter &p, QRect plot, const Axis &right) const
{
    const auto &rows = plan->rows;
    const int n = int(rows.size());
    // A point every two pixels or so: stroking 1200 segments twice was most
    // of a keystroke's repaint, and the curve is smooth.
    const int every = std::max(1, 2 * n / std::max(1, plot.width()));
    QPolygonF line;
    line.reserve(n / every + 2);
    // The line starts at the plot's left edge with the balance before the first payment; the
    // following points sit at the centres of their rows.
    line << QPointF(plot.left(), right.y(plot, startBalance));
    // The bound lets the last step run past the end and be clamped, so the final balance is always
    // drawn: 10 rows in steps of 4 give rows 3, 7 and 9.
    for (int i = every - 1; i < n + every - 1; i += every) {
        const int row = std::min(i, n - 1);
        line << QPointF(plot.left() + (row + 0.5) * plot.width() / n,
                        right.y(plot, rows[std::size_t(row)].balance));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A rim of the ground keeps the line readable over either fill.
    p.setPen(QPen(palette().color(QPalette::Base), 4, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    p.drawPolyline(line);
    p.setPen(QPen(palette().color(QPalette::Text), 2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    p.drawPolyline(line);
}

// A mark over each prepayment's month, with a thin line down to its bar.
void PlanChart::paintPrepayments(QPainter &p, QRect plot, const Axis &left) const
{
    if (!plan->hasPrepayment)
        return;
    const QColor colour = prepaymentColour(palette());
    const QColor line = mutedText(palette());
    const double size = markSize();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < int(plan->rows.size()); ++i) {
        const core::PlanRow &row = plan->rows[std::size_t(i)];
        if (row.prepaid <= 0)
            continue;
        const double xc = rowCentre(plot, i);
        // Set again for each mark, because the triangle below switches the pen off.
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(xc, plot.top() - 1), QPointF(xc, left.y(plot, row.payment)));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(downTriangle(QPointF(xc, plot.top() - 1), size));
    }
}

void PlanChart::paintLegend(QPainter &p) const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    const QColor text = palette().color(QPalette::Text);
    enum class Swatch { bar, line, mark };
    const struct {
        QString name;
        QColor colour;
        Swatch swatch;
    } items[] = {{QStringLiteral("本金"), principalColour(palette()), Swatch::bar},
                 {QStringLiteral("利息"), interestColour(palette()), Swatch::bar},
                 {QStringLiteral("剩余本金（右轴）"), text, Swatch::line},
                 {QStringLiteral("提前还款"), prepaymentColour(palette()), Swatch::mark}};
    int x = 4;
    const int y = 4;
    for (const auto &item : items) {
        // Stopping here is enough because the mark is the last item; an item added after it would
        // be lost too.
        if (item.swatch == Swatch::mark && !plan->hasPrepayment)
            break;
        const QRect swatch(x, y + line / 4, line, line / 2);
        switch (item.swatch) {
        case Swatch::bar:
            p.fillRect(swatch, item.colour);
            break;
        case Swatch::line:
            p.setPen(QPen(item.colour, 2));
            p.drawLine(swatch.left(), swatch.center().y(), swatch.right(), swatch.center().y());
            break;
        case Swatch::mark:
            p.setPen(Qt::NoPen);
            p.setBrush(item.colour);
            // The tip lies half a mark below the swatch's centre and the base half a mark above,
            // which centres the triangle.
            p.drawPolygon(downTriangle(QPointF(swatch.center().x(), swatch.center().y() + markSize() / 2.0),
                                       markSize()));
            break;
        }
        x += line + 4;
        // The swatch may have left another pen or none, and text is drawn with the pen.
        p.setPen(text);
        p.drawText(QRect(x, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter, item.name);
        x += fm.horizontalAdvance(item.name) + 16;
    }
}

void PlanChart::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Repaints only when the row changes, as moves within one bar alter nothing in the chart.
    if (row != hovered) {
        hovered = row;
        update();
    }
    if (row < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), rowText(row), this);
}

void PlanChart::leaveEvent(QEvent *)
{
    // No further move event comes once the pointer is outside, so the dashed line and the tooltip
    // are cleared here.
    hovered = -1;
    QToolTip::hideText();
    update();
}

} // namespace ui
