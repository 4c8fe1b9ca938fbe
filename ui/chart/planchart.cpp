#include "ui/chart/planchart.h"
#include "ui/chart/planchartaxis.h"


#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QColor principalColour(const QPalette &palette) { return palette.color(QPalette::Highlight); }

// A pale tint of the principal's colour: towards the base on light palettes,
// towards the text on dark ones, so that it stands off the ground either way.
QColor interestColour(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    const QColor &pale = base.lightnessF() > text.lightnessF() ? base : text;
    return mixed(principalColour(palette), pale, 0.55);
}

// The marks: the text's colour, as the balance line, each kind in a shape of
// its own (a triangle for a prepayment, a diamond for a rate change).
QColor markColour(const QPalette &palette) { return palette.color(QPalette::Text); }

// A triangle pointing down at `tip`.
QPolygonF downTriangle(QPointF tip, double size)
{
    return QPolygonF({tip, QPointF(tip.x() - size / 2, tip.y() - size),
                      QPointF(tip.x() + size / 2, tip.y() - size)});
}

// A diamond standing on `tip`.
QPolygonF diamond(QPointF tip, double size)
{
    const double half = size / 2;
    return QPolygonF({tip, QPointF(tip.x() - half, tip.y() - half),
                      QPointF(tip.x(), tip.y() - size), QPointF(tip.x() + half, tip.y() - half)});
}

// How near the pointer must be to a mark to show that month.
constexpr int markReach = 4;

} // namespace

PlanChart::PlanChart(QWidget *parent) : HoverChart(parent)
{
    setObjectName("planChart");
    setAccessibleName(QStringLiteral("还款构成图"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleDescription(planChartDescription({}));
}

void PlanChart::show(const PlanView &next)
{
    view = next.shared_from_this();
    series = view->chart.points.empty() ? nullptr : &view->chart;
    hovered = -1;
    describe();
    update();
}

void PlanChart::setProjectionFrom(std::optional<QDate> day)
{
    if (day == projectionFrom)
        return;
    projectionFrom = day;
    describe();
    update();
}

void PlanChart::describe()
{
    QString words = view ? planChartDescription(view->chart) : QString();
    if (series && projectionFrom)
        words += QStringLiteral("；%1起为预测（银行还款计划之后）").arg(projectionFrom->toString(Qt::ISODate));
    setAccessibleDescription(words);
}

// A ground behind the bars from the first projected instalment to the end,
// and its word at the top, so that the mark is not colour alone.
void PlanChart::paintProjection(QPainter &p, QRect plot) const
{
    if (!projectionFrom)
        return;
    int first = 0;
    while (first < count() && point(first).date < *projectionFrom)
        ++first;
    if (first >= count())
        return;
    const double x0 = barEdge(plot, first);
    const QRectF region(QPointF(x0, plot.top()), QPointF(plot.right() + 1, plot.bottom() + 1));
    p.save();
    p.fillRect(region, mixed(palette().color(QPalette::Base), palette().color(QPalette::Highlight), 0.15));
    p.setPen(mutedText(palette()));
    p.drawText(region.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("预测"));
    p.restore();
}

QSize PlanChart::sizeHint() const { return {640, 280}; }
QSize PlanChart::minimumSizeHint() const { return {320, 8 * fontMetrics().height()}; }

int PlanChart::markSize() const { return fontMetrics().height() / 2 + 2; }

double PlanChart::rowCentre(QRect plot, int index) const
{
    return plot.left() + point(index).x * plot.width() / double(count());
}

bool PlanChart::marked(int row) const { return !point(row).marks.empty(); }

// Where bar `index` begins, on a whole device pixel: bars that abut share
// their edge exactly.
double PlanChart::barEdge(QRect plot, int index) const
{
    const double ratio = devicePixelRatioF();
    return std::round((plot.left() + double(index) * plot.width() / double(count())) *
                      ratio) /
           ratio;
}

// The row under the pointer, in the plot or the marks above it; a marked
// month within reach wins over its neighbours, as a bar may be a pixel wide.
int PlanChart::rowAt(QPointF pos) const
{
    if (!series)
        return -1;
    const QRect plot = plotArea(paymentAxis(), balanceAxis());
    if (pos.x() < plot.left() || pos.x() > plot.right() || pos.y() < plot.top() - markSize() - 2 ||
        pos.y() > plot.bottom() || plot.width() <= 0)
        return -1;
    // The bar drawn on the device pixel under the pointer.
    const int n = count();
    const double ratio = devicePixelRatioF();
    const double pixel = (std::floor(pos.x() * ratio) + 0.5) / ratio;
    int row = std::clamp(int((pixel - plot.left()) * n / plot.width()), 0, n - 1);
    while (row + 1 < n && barEdge(plot, row + 1) <= pixel)
        ++row;
    while (row > 0 && barEdge(plot, row) > pixel)
        --row;
    if (std::none_of(series->points.begin(), series->points.end(),
                     [](const ChartPoint &p) { return !p.marks.empty(); }))
        return row;
    int nearest = row;
    double distance = markReach + 1;
    for (int i = 0; i < n; ++i)
        if (marked(i)) {
            const double d = std::abs(rowCentre(plot, i) - pos.x());
            if (d < distance) {
                distance = d;
                nearest = i;
            }
        }
    return nearest;
}

void PlanChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    if (!series) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("没有可显示的还款计划"));
        return;
    }
    const Axis left = paymentAxis(), right = balanceAxis();
    const QRect plot = plotArea(left, right);
    if (plot.width() < 10 || plot.height() < 10)
        return;
    paintAxes(p, plot, left, right);
    paintProjection(p, plot);
    paintBars(p, plot, left);
    paintBalance(p, plot, right);
    paintMarks(p, plot, left);
    paintLegend(p);
}

namespace {

// Principal from the axis up to `lower`, interest from there up to `upper`
// (both running left to right, from `left` to `right` on the axis at `base`):
// one polygon each, so that the two share their edge exactly.
void fillStack(QPainter &p, const QPolygonF &lower, const QPolygonF &upper, double left,
               double right, double base, const QColor &principal, const QColor &interest)
{
    QPolygonF below, above = upper;
    below.reserve(lower.size() + 2);
    below << QPointF(left, base) << lower << QPointF(right, base);
    above.reserve(upper.size() + lower.size());
    for (auto point = lower.crbegin(); point != lower.crend(); ++point)
        above << *point;
    p.setPen(Qt::NoPen);
    p.setBrush(principal);
    p.drawPolygon(below);
    p.setBrush(interest);
    p.drawPolygon(above);
}

} // namespace

void PlanChart::paintBars(QPainter &p, QRect plot, const Axis &left) const
{
    const QColor principal = principalColour(palette()), interest = interestColour(palette());
    const int n = count();
    const double bottom = plot.bottom() + 1;
    auto x = [&](int i) { return plot.left() + double(i) * plot.width() / n; };
    auto principalTop = [&](int i) { return left.y(plot, point(i).principal); };
    auto paymentTop = [&](int i) { return left.y(plot, point(i).payment); };

    // Every edge on a whole device pixel, undrawn by antialiasing: bars of
    // a few pixels drawn at fractional places, or each with a gap of its
    // own, beat against the pixel grid into stripes.
    const double ratio = devicePixelRatioF();
    const auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
    const double pitch = plot.width() * ratio / n; // device pixels a bar
    QPolygonF lower, upper;
    if (pitch >= 8) {
        // Wide enough for a gap of one device pixel to part them evenly.
        p.setRenderHint(QPainter::Antialiasing, false);
        const double gap = 1 / ratio, base = snap(bottom);
        for (int i = 0; i < n; ++i) {
            const double x0 = barEdge(plot, i), x1 = barEdge(plot, i + 1) - gap;
            const double yp = snap(principalTop(i)), yt = snap(paymentTop(i));
            p.fillRect(QRectF(x0, yp, x1 - x0, base - yp), principal);
            p.fillRect(QRectF(x0, yt, x1 - x0, yp - yt), interest);
        }
    } else if (pitch >= 2) {
        // Narrower, the bars abut: each series one staircase.
        lower.reserve(2 * n);
        upper.reserve(2 * n);
        for (int i = 0; i < n; ++i) {
            const double x0 = barEdge(plot, i), x1 = barEdge(plot, i + 1);
            const double yp = snap(principalTop(i)), yt = snap(paymentTop(i));
            lower << QPointF(x0, yp) << QPointF(x1, yp);
            upper << QPointF(x0, yt) << QPointF(x1, yt);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        fillStack(p, lower, upper, barEdge(plot, 0), barEdge(plot, n), snap(bottom), principal,
                  interest);
    } else {
        // Narrower than a bar can be drawn: the same as areas, one point a
        // device pixel, the mean of the periods centred in it (what
        // antialiasing would have blended them into, at a fraction of the
        // edges: a thousand rate changes made the fill most of a repaint).
        const int columns = int(std::ceil(plot.width() * ratio)) + 1;
        lower.reserve(std::min(n, columns));
        upper.reserve(std::min(n, columns));
        int column = -1, in = 0;
        double sumX = 0, sumPrincipal = 0, sumPayment = 0;
        const auto flush = [&] {
            if (in == 0)
                return;
            lower << QPointF(sumX / in, sumPrincipal / in);
            upper << QPointF(sumX / in, sumPayment / in);
            in = 0;
            sumX = sumPrincipal = sumPayment = 0;
        };
        for (int i = 0; i < n; ++i) {
            const double xc = (x(i) + x(i + 1)) / 2;
            const int at = int(std::floor(xc * ratio));
            if (at != column) {
                flush();
                column = at;
            }
            ++in;
            sumX += xc;
            sumPrincipal += principalTop(i);
            sumPayment += paymentTop(i);
        }
        flush();
        p.setRenderHint(QPainter::Antialiasing);
        fillStack(p, lower, upper, x(0), x(n), bottom, principal, interest);
    }
    if (hovered >= 0) {
        const double xc = (x(hovered) + x(hovered + 1)) / 2;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
        p.drawLine(QPointF(xc, plot.top()), QPointF(xc, bottom));
    }
}

void PlanChart::paintBalance(QPainter &p, QRect plot, const Axis &right) const
{
    const int n = count();
    // A point every two pixels or so: stroking 1200 segments twice was most
    // of a keystroke's repaint, and the curve is smooth.
    const int every = std::max(1, 2 * n / std::max(1, plot.width()));
    QPolygonF line;
    line.reserve(n / every + 2);
    line << QPointF(plot.left(), right.y(plot, series->startBalance));
    for (int i = every - 1; i < n + every - 1; i += every) {
        const int row = std::min(i, n - 1);
        line << QPointF(plot.left() + (row + 0.5) * plot.width() / n,
                        right.y(plot, point(row).balance));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A rim of the ground keeps the line readable over either fill.
    p.setPen(QPen(palette().color(QPalette::Base), 4, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    p.drawPolyline(line);
    p.setPen(QPen(palette().color(QPalette::Text), 2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    p.drawPolyline(line);
}

// The marks in their band above the plot: over each prepayment's month a
// triangle with a thin line down to its bar, over each rate change's a
// diamond with a dotted line through the plot (the rate holds from there on).
// Both in one month stand side by side.
void PlanChart::paintMarks(QPainter &p, QRect plot, const Axis &left) const
{
    const QColor colour = markColour(palette());
    const QColor line = mutedText(palette());
    const double size = markSize();
    const double tipY = plot.top() - 1;
    p.setRenderHint(QPainter::Antialiasing);
    // Marks closer than a device pixel are drawn once: thousands of
    // adjustments would otherwise each stroke their line over the same pixels.
    const double ratio = devicePixelRatioF();
    const auto column = [ratio](double x) { return std::floor(x * ratio); };
    double drawn = -1;
    for (int i = 0; i < count(); ++i) {
        if (!point(i).rateMarked())
            continue;
        const double shift = point(i).prepaid > 0 ? 0.6 * size : 0;
        const double xc = rowCentre(plot, i) + shift;
        if (column(xc) == drawn)
            continue;
        drawn = column(xc);
        p.setPen(QPen(line, 1, Qt::DotLine));
        p.drawLine(QPointF(xc, tipY), QPointF(xc, plot.bottom() + 1));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(diamond(QPointF(xc, tipY), size));
    }
    // A prepayment's line reaches down to its bar: of those in one pixel,
    // to the lowest.
    double at = 0, deepest = 0;
    drawn = -1;
    const auto prepayment = [&] {
        if (drawn < 0)
            return;
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(at, tipY), QPointF(at, deepest));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(downTriangle(QPointF(at, tipY), size));
    };
    for (int i = 0; i < count(); ++i) {
        const ChartPoint &row = point(i);
        if (row.prepaid <= 0)
            continue;
        const bool rateToo = row.rateMarked();
        const double xc = rowCentre(plot, i) - (rateToo ? 0.6 * size : 0);
        const double bottom = left.y(plot, row.payment);
        if (column(xc) == drawn) {
            deepest = std::max(deepest, bottom);
            continue;
        }
        prepayment();
        drawn = column(xc);
        at = xc;
        deepest = bottom;
    }
    prepayment();
}

void PlanChart::paintLegend(QPainter &p) const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    const QColor text = palette().color(QPalette::Text);
    enum class Swatch { bar, line, prepayment, rateChange };
    const struct {
        QString name;
        QColor colour;
        Swatch swatch;
        bool shown;
    } items[] = {
        {QStringLiteral("本金"), principalColour(palette()), Swatch::bar, true},
        {QStringLiteral("利息"), interestColour(palette()), Swatch::bar, true},
        {QStringLiteral("剩余本金（右轴）"), text, Swatch::line, true},
        {QStringLiteral("提前还款"), markColour(palette()), Swatch::prepayment, series->hasPrepayment()},
        {QStringLiteral("利率调整"), markColour(palette()), Swatch::rateChange,
         std::any_of(series->points.begin(), series->points.end(), [](const ChartPoint &p) { return p.rateMarked(); })}};
    int x = 4;
    const int y = 4;
    const double size = markSize();
    for (const auto &item : items) {
        if (!item.shown)
            continue;
        const QRect swatch(x, y + line / 4, line, line / 2);
        const QPointF tip(swatch.center().x(), swatch.center().y() + size / 2);
        switch (item.swatch) {
        case Swatch::bar:
            p.fillRect(swatch, item.colour);
            break;
        case Swatch::line:
            p.setPen(QPen(item.colour, 2));
            p.drawLine(swatch.left(), swatch.center().y(), swatch.right(), swatch.center().y());
            break;
        case Swatch::prepayment:
        case Swatch::rateChange:
            p.setPen(Qt::NoPen);
            p.setBrush(item.colour);
            p.drawPolygon(item.swatch == Swatch::prepayment ? downTriangle(tip, size)
                                                              : diamond(tip, size));
            break;
        }
        x += line + 4;
        p.setPen(text);
        p.drawText(QRect(x, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter, item.name);
        x += fm.horizontalAdvance(item.name) + 16;
    }
}

} // namespace ui
