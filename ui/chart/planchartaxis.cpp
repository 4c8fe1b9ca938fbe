/*
 * Fits the plot between its labels and draws the scales around it. Both value axes are built anew
 * from the series, and the plot's rectangle follows from their label widths, so painting and hit
 * testing agree as long as both pass the same pair. `series` is read without a test and the label
 * steps divide by the row count, so callers first make sure that there is a series; `show` sets it
 * only when it has points.
 */
#include "ui/chart/planchartaxis.h"

#include <QPainter>

namespace ui {

namespace {

// The right axis: a tick out of the axis line, then a gap before the label,
// so that a tick is not read as a minus sign.
constexpr int tickLength = 4, labelGap = 6;

} // namespace

PlanChart::Axis PlanChart::paymentAxis() const { return Axis(series->highestPayment, QStringLiteral("金额")); }

PlanChart::Axis PlanChart::balanceAxis() const
{
    return Axis(series->startBalance, QStringLiteral("剩余本金"));
}

QRect PlanChart::plotArea(const Axis &left, const Axis &right) const
{
    // With a line of 16 pixels the marks take 10, so the top margin is 52 and the bottom one 42,
    // which holds a row of labels and the title under it.
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    // Above the plot: the legend, the axes' titles, then the marks' own band.
    return rect().adjusted(left.labelWidth(fm) + 12, 2 * line + 10 + markSize(),
                           -(right.labelWidth(fm) + 1 + tickLength + labelGap + 4),
                           -(2 * line + 10));
}

void PlanChart::paintAxes(QPainter &p, QRect plot, const Axis &left, const Axis &right) const
{
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text);
    const QColor grid = mixed(text, pal.color(QPalette::Base), 0.85);
    const QColor axis = mixed(text, pal.color(QPalette::Base), 0.5);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();

    // Multiplying before dividing keeps rounding from adding up: 200 pixels in 3 ticks give 0, 66,
    // 133 and 200. The last tick lands exactly on the plot's top.
    for (int k = 0; k <= left.ticks; ++k) {
        const int y = plot.bottom() + 1 - k * plot.height() / left.ticks;
        p.setPen(k == 0 ? axis : grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(text);
        p.drawText(QRect(0, y - line / 2, plot.left() - 6, line), Qt::AlignRight | Qt::AlignVCenter,
                   left.label(k));
    }
    const int axisX = plot.right() + 1;
    p.setPen(axis);
    p.drawLine(axisX, plot.top(), axisX, plot.bottom() + 1);
    // The two axes may differ in their number of ticks, so this one draws no grid lines of its
    // own.
    for (int k = 0; k <= right.ticks; ++k) {
        const int y = plot.bottom() + 1 - k * plot.height() / right.ticks;
        p.setPen(axis);
        p.drawLine(axisX, y, axisX + tickLength, y);
        p.setPen(text);
        p.drawText(QRect(axisX + tickLength + labelGap, y - line / 2, width(), line),
                   Qt::AlignLeft | Qt::AlignVCenter, right.label(k));
    }
    // The period and year labels set no pen and are drawn with this one.
    p.setPen(text);
    p.drawText(QRect(4, line + 6, width(), line), Qt::AlignLeft | Qt::AlignVCenter, left.title);
    p.drawText(QRect(0, line + 6, width() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
               right.title);

    if (series->byDate)
        paintYears(p, plot);
    else
        paintPeriods(p, plot);
}

// Period labels at a step of whole months, years or decades that leaves them room.
void PlanChart::paintPeriods(QPainter &p, QRect plot) const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    const int n = count();
    const int room = fm.horizontalAdvance(QString::number(n)) + 16;
    // If no listed step leaves enough room, only the last period is labelled.
    int step = n;
    // 360 periods on 540 pixels take 1.5 each; with a room of 40, 24 periods give 36 and fail, 36
    // give 54 and are chosen.
    for (int s : {1, 2, 3, 6, 12, 24, 36, 60, 120, 240, 360, 600})
        if (double(s) * plot.width() / n >= room) {
            step = s;
            break;
        }
    const int labelTop = plot.bottom() + 4;
    // Starting at `step` keeps the labels on its multiples. Half a period is taken off to reach
    // the bar's middle: period 36 in that example stands 53 pixels from the left edge.
    for (int period = step; period <= n; period += step) {
        const int x = plot.left() + int((period - 0.5) * plot.width() / n);
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 3);
        p.drawText(QRect(x - room / 2, labelTop, room, line), Qt::AlignCenter,
                   QString::number(period));
    }
    p.drawText(QRect(plot.left(), labelTop + line, plot.width(), line), Qt::AlignCenter,
               QStringLiteral("期数"));
}

// Year labels on 1 January, from the first in the plan, at a step of whole
// years that leaves them room: 2021, 2026, ….
void PlanChart::paintYears(QPainter &p, QRect plot) const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    const int n = count();
    const QDate start = point(0).date, end = point(n - 1).date;
    // A plan starting on 15 March 2021 gets 2022 as its first candidate, one starting on 1 January
    // its own year.
    const int first = start.dayOfYear() == 1 ? start.year() : start.year() + 1;
    const int room = fm.horizontalAdvance(QStringLiteral("2000")) + 16;
    const double perYear = 12.0 * plot.width() / n; // pixels, an instalment a month
    int step = 100;
    // At 1.5 pixels an instalment a year takes 18; with a room of 48, steps of 1 and 2 fail and 5
    // is chosen.
    for (int s : {1, 2, 5, 10, 20, 50})
        if (s * perYear >= room) {
            step = s;
            break;
        }
    const int labelTop = plot.bottom() + 4;
    // A plan that ends before its next 1 January gets no year label, only the title.
    for (int year = first; QDate(year, 1, 1) <= end; year += step) {
        // The position counts in instalments from the plot's left edge, hence the same scaling as
        // the bars.
        const int x = plot.left() + int(series->position(QDate(year, 1, 1)) * plot.width() / n);
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 3);
        p.drawText(QRect(x - room / 2, labelTop, room, line), Qt::AlignCenter, QString::number(year));
    }
    p.drawText(QRect(plot.left(), labelTop + line, plot.width(), line), Qt::AlignCenter,
               QStringLiteral("年份"));
}

} // namespace ui
