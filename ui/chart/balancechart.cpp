/*
 * Draws the remaining balance of several repayment scenarios as lines over a common period axis,
 * with a legend and a marker at the hovered period. setColumns takes the data and derives the
 * longest period count, the label step and the top of the scale, which painting and hit testing
 * then read. plotArea, x and y turn periods and balances into pixels, and periodAt goes back from
 * a pixel to a period. A scenario without balances draws no line but keeps its place in the
 * legend, so colours stay tied to the index in the list.
 */
#include "ui/chart/balancechart.h"

#include "core/plan/plantext.h"
#include "ui/common/look.h"
#include "ui/view/plantext.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace ui {

namespace {

QString nameOf(const core::ScenarioColumn &column) { return QString::fromStdString(column.name); }

// The month a scenario is paid off, or where its line ends.
const core::BalancePoint &lastPoint(const core::ScenarioColumn &column) { return column.balances.back(); }

// Six hues far apart, dark on a light ground and light on a dark one; the
// last three dashed, so that the lines part without colour too.
constexpr int hues[] = {210, 25, 135, 330, 270, 50};

// Compares ground with text instead of using a fixed limit, so it follows whatever palette the
// desktop sets.
bool darkGround(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightnessF() < palette.color(QPalette::Text).lightnessF();
}

// The dash depends on the index itself while the hue repeats after six, so index 6 has the hue of
// index 0 but is dashed. The first nine lines therefore differ; index 9 looks like index 3.
QPen linePen(const QColor &colour, int index)
{
    return QPen(colour, 2, index < 3 ? Qt::SolidLine : Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
}

// A label of the axis: fen in 万元 or 元, without trailing zeros.
QString axisLabel(core::Fen value, bool tenThousands)
{
    // fenText expects fen, so dividing by 10,000 makes it print 万元: 50,000,000 fen become 5,000,
    // which reads as 50.
    return withoutZeroFraction(
        QString::fromStdString(core::fenText(tenThousands ? value / 10'000 : value, true)), true);
}

// Puts the chart into words for screen readers: each scenario's starting balance, number of
// periods and last month, or its error.
QString chartDescription(const ScenarioColumns &columns)
{
    QStringList parts;
    for (const core::ScenarioColumn &column : columns) {
        // A column without an error must have balances, because lastPoint and front() below need
        // at least one point.
        if (!column.error.empty()) {
            parts << QStringLiteral("%1：%2").arg(nameOf(column), QString::fromStdString(column.error));
            continue;
        }
        const core::BalancePoint &end = lastPoint(column);
        parts << QStringLiteral("%1：%2，共%3期，%4还清")
                     .arg(nameOf(column), yuanText(column.balances.front().balance))
                     .arg(end.period)
                     .arg(planMonthText(end.year, end.month));
    }
    if (parts.isEmpty())
        return QStringLiteral("剩余本金对比图：还没有加入对比的方案。");
    return QStringLiteral("剩余本金对比图：%1个方案，每个方案一条剩余本金折线。").arg(columns.size()) +
           parts.join(QStringLiteral("；")) + QStringLiteral("。");
}

} // namespace

BalanceChart::BalanceChart(QWidget *parent) : HoverChart(parent)
{
    setObjectName("balanceChart");
    setAccessibleName(QStringLiteral("剩余本金对比图"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Gives the derived fields their first values and sets the description of the empty chart.
    setColumns(nullptr);
}

// Null means nothing to compare. The shared pointer keeps the data alive while the chart draws
// from it; new data must come through here, or scale and description no longer fit.
void BalanceChart::setColumns(std::shared_ptr<const ScenarioColumns> next)
{
    columns = std::move(next);
    periods = 0;
    core::Fen highest = 0;
    if (columns)
        for (const core::ScenarioColumn &column : *columns)
            if (!column.balances.empty()) {
                periods = std::max(periods, lastPoint(column).period);
                // Takes the first balance as a scenario's highest.
                highest = std::max(highest, column.balances.front().balance);
            }
    // About five labels at 1, 2, 2.5 or 5 times a power of ten.
    step = 1;
    // Tries rising steps until five of them reach the highest balance. For 120,000,000 fen,
    // 20,000,000 reaches only 100,000,000, so the step is 25,000,000.
    for (core::Fen magnitude = 1; highest > 0 && step * 5 < highest; magnitude *= 10)
        for (core::Fen m : {magnitude, 2 * magnitude, magnitude * 5 / 2, 5 * magnitude})
            if (m * 5 >= highest) {
                step = m;
                break;
            }
    // Rounded up to a whole step, so that the last grid line lies on the upper edge: 120,000,000
    // gives 125,000,000.
    top = highest > 0 ? (highest + step - 1) / step * step : 0;
    // The old period may lie beyond the end of the new data.
    hovered = -1;
    setAccessibleDescription(chartDescription(columns ? *columns : ScenarioColumns{}));
    update();
}

// Reads the palette on each call, so a change of theme shows at the next painting.
QColor BalanceChart::lineColour(int index) const
{
    const int hue = hues[index % int(std::size(hues))];
    return darkGround(palette()) ? QColor::fromHslF(hue / 360.0f, 0.75f, 0.68f)
                                 : QColor::fromHslF(hue / 360.0f, 0.85f, 0.36f);
}

QString BalanceChart::periodText(int period) const
{
    if (!columns || period < 1 || period > periods)
        return {};
    QStringList lines{core::periodText(period).c_str()};
    for (const core::ScenarioColumn &column : *columns) {
        if (column.balances.empty())
            continue;
        const core::BalancePoint &end = lastPoint(column);
        // Must come before the lookup below, which takes balances[k] as the point of period k,
        // with the starting balance at index 0. A shorter scenario has no entry there.
        if (period > end.period) {
            lines << QStringLiteral("%1：%2已还清").arg(nameOf(column), planMonthText(end.year, end.month));
            continue;
        }
        const core::BalancePoint &point = column.balances[std::size_t(period)];
        lines << QStringLiteral("%1：%2 剩余本金 %3")
                     .arg(nameOf(column), planMonthText(point.year, point.month), yuanText(point.balance));
    }
    return lines.join(QLatin1Char('\n'));
}

QSize BalanceChart::sizeHint() const { return {720, 300}; }
// The margins of plotArea take five text lines and 24 pixels, so ten lines leave the plot some
// height at any ordinary font size.
QSize BalanceChart::minimumSizeHint() const { return {320, 10 * fontMetrics().height()}; }

QRect BalanceChart::plotArea() const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    // The scale may be labelled in 元, which takes four digits more than 万元: 8,000,000 fen is 8 in
    // one and 80000 in the other.
    const int labels = fm.horizontalAdvance(axisLabel(top, true)) + fm.horizontalAdvance(QStringLiteral("0000"));
    // The legend may take two lines when the names are long.
    return rect().adjusted(labels + 12, 3 * line + 14, -16, -(2 * line + 10));
}

double BalanceChart::x(QRect plot, int period) const
{
    return plot.left() + double(period) * plot.width() / std::max(1, periods);
}

double BalanceChart::y(QRect plot, core::Fen balance) const
{
    // QRect::bottom() is the last row inside, so the added 1 puts a zero balance on the true lower
    // edge and the top value exactly on plot.top().
    return plot.bottom() + 1 - double(balance) / double(std::max<core::Fen>(top, 1)) * plot.height();
}

int BalanceChart::periodAt(QPoint pos) const
{
    const QRect plot = plotArea();
    // Four pixels of slack at the sides make the first and last periods easier to hit.
    if (periods == 0 || plot.width() <= 0 || pos.x() < plot.left() - 4 || pos.x() > plot.right() + 4 ||
        pos.y() < plot.top() || pos.y() > plot.bottom())
        return -1;
    const double at = double(pos.x() - plot.left()) * periods / plot.width();
    // Rounds to the nearest period: with 360 periods over 720 pixels, 101 pixels from the left is
    // 50.5 and gives 51. Period 0, the starting balance, is never returned.
    return std::clamp(int(std::lround(at)), 1, periods);
}

void BalanceChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Also covers null columns, since periods rises above 0 only when setColumns found balances.
    // The code below can therefore dereference columns.
    if (periods == 0) {
        p.setPen(mutedText(palette()));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有加入对比的方案"));
        return;
    }
    const QRect plot = plotArea();
    if (plot.width() < 10 || plot.height() < 10)
        return;
    // Painted before antialiasing is turned on, so the grid stays sharp, and under the balance
    // lines.
    paintAxes(p, plot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < int(columns->size()); ++i) {
        const auto &points = (*columns)[std::size_t(i)].balances;
        if (points.empty())
            continue;
        // A point every pixel or so: the curves are smooth.
        const int every = std::max(1, periods / std::max(1, plot.width()));
        QPolygonF line;
        line.reserve(int(points.size()) / every + 2);
        for (std::size_t k = 0; k < points.size(); k += std::size_t(every))
            line << QPointF(x(plot, points[k].period), y(plot, points[k].balance));
        // The stride can step over the last point: with a stride of 2 and last index 359 the loop
        // ends at 358, and the line would stop short of the payoff.
        line << QPointF(x(plot, points.back().period), y(plot, points.back().balance));
        p.setPen(linePen(lineColour(i), i));
        p.drawPolyline(line);
    }
    if (hovered > 0) {
        const double xc = x(plot, hovered);
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        p.drawLine(QPointF(xc, plot.top()), QPointF(xc, plot.bottom() + 1));
        for (int i = 0; i < int(columns->size()); ++i) {
            const auto &points = (*columns)[std::size_t(i)].balances;
            // This scenario has ended before the hovered period, so it gets no marker.
            if (std::size_t(hovered) >= points.size())
                continue;
            p.setPen(QPen(palette().color(QPalette::Base), 1));
            p.setBrush(lineColour(i));
            p.drawEllipse(QPointF(xc, y(plot, points[std::size_t(hovered)].balance)), 4, 4);
        }
    }
    paintLegend(p);
}

void BalanceChart::paintAxes(QPainter &p, QRect plot) const
{
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text), grid = mutedText(pal);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    // From 100,000 元 upwards, labels and axis title change to 万元 together.
    const bool tenThousands = top >= 10'000'000;
    // Ends because step is at least 1, and reaches top because top is a multiple of step.
    for (core::Fen value = 0; value <= top; value += step) {
        const int yy = int(std::lround(y(plot, value)));
        p.setPen(value == 0 ? QPen(grid) : QPen(grid, 1, Qt::DotLine));
        p.drawLine(plot.left(), yy, plot.right(), yy);
        p.setPen(text);
        p.drawText(QRect(0, yy - line / 2, plot.left() - 6, line), Qt::AlignRight | Qt::AlignVCenter,
                   axisLabel(value, tenThousands));
    }
    p.drawText(QRect(4, 2 * line + 6, width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               tenThousands ? QStringLiteral("剩余本金（万元）") : QStringLiteral("剩余本金（元）"));

    // Period labels every whole number of years that leaves them room.
    const int room = fm.horizontalAdvance(QString::number(periods)) + 16;
    // Stays so when no spacing below is wide enough, leaving one label at the last period.
    int every = periods;
    for (int s : {12, 24, 36, 60, 120, 240, 360, 600, 1200})
        if (double(s) * plot.width() / periods >= room) {
            every = s;
            break;
        }
    for (int period = every; period <= periods; period += every) {
        const int xx = int(std::lround(x(plot, period)));
        p.drawLine(xx, plot.bottom() + 1, xx, plot.bottom() + 3);
        p.drawText(QRect(xx - room / 2, plot.bottom() + 4, room, line), Qt::AlignCenter, QString::number(period));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + line, plot.width(), line), Qt::AlignCenter,
               QStringLiteral("期数"));
}

void BalanceChart::paintLegend(QPainter &p) const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    int xx = 4, yy = 4;
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < int(columns->size()); ++i) {
        const core::ScenarioColumn &column = (*columns)[std::size_t(i)];
        // Shortened before the error note is added, so a long name cannot push the note out.
        QString name = fm.elidedText(nameOf(column), Qt::ElideRight,
                                     fm.horizontalAdvance(QString(14, QChar(0x4E00)))); // 14 CJK characters
        if (!column.error.empty())
            name += QStringLiteral("（有误，未画出）");
        const int wide = 2 * line + 6 + fm.horizontalAdvance(name) + 16;
        // The first entry of a row is never moved down, however wide, as that would only leave an
        // empty row.
        if (xx > 4 && xx + wide > width()) {
            xx = 4;
            yy += line + 2;
        }
        // Uses the same index as the lines in paintEvent, counting scenarios that were not drawn,
        // so the sample matches its line.
        p.setPen(linePen(lineColour(i), i));
        p.drawLine(xx, yy + line / 2, xx + 2 * line, yy + line / 2);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(xx + 2 * line + 6, yy, width(), line), Qt::AlignLeft | Qt::AlignVCenter, name);
        xx += wide;
    }
}

} // namespace ui
