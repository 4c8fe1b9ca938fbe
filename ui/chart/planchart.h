#pragma once

// The plan as a picture: each instalment's principal and interest stacked as
// bars on the left axis, the remaining balance as a line on the right one, a
// mark over each instalment with a prepayment (▼) or a rate change (◆) that
// the plan applied; hovering shows that instalment's figures, the mark's
// among them. The x axis counts 期数, or in 按日期计算 the years. Drawn in
// the palette's colours only, so that a dark theme needs nothing of its own.
// It draws the view's chart series (ui/view/planview.h).

#include "ui/view/planview.h"
#include "ui/common/look.h" // the palette's colours, mutedText among them
#include "ui/chart/hoverchart.h"

#include <optional>

namespace ui {

// What the chart shows, in words: the interest share of the first payment,
// the total interest, the prepayments' periods and sum, the applied rate
// changes, the period in which principal first exceeds interest.
QString planChartDescription(const ChartSeries &series);

class PlanChart : public HoverChart
{
    Q_OBJECT
public:
    explicit PlanChart(QWidget *parent = nullptr);

    // A view without rows draws an empty chart.
    using QWidget::show;
    void show(const PlanView &view);
    // 预测: the instalments from `day` on shaded as the projection after a
    // bank's schedule; none clears it.
    void setProjectionFrom(std::optional<QDate> day);
    // What hovering over instalment `index` (from 0) shows.
    QString rowText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    int itemAt(QPointF pos) const override { return rowAt(pos); }
    QString itemText(int item) const override { return rowText(item); }

private:
    struct Axis;
    Axis paymentAxis() const;
    Axis balanceAxis() const;
    QRect plotArea(const Axis &left, const Axis &right) const;
    int markSize() const;
    double rowCentre(QRect plot, int index) const;
    double barEdge(QRect plot, int index) const;
    int rowAt(QPointF pos) const;
    bool marked(int row) const;
    const ChartPoint &point(int index) const { return series->points[std::size_t(index)]; }
    int count() const { return int(series->points.size()); }
    void paintBars(QPainter &p, QRect plot, const Axis &left) const;
    void paintBalance(QPainter &p, QRect plot, const Axis &right) const;
    void paintAxes(QPainter &p, QRect plot, const Axis &left, const Axis &right) const;
    void paintPeriods(QPainter &p, QRect plot) const;
    void paintYears(QPainter &p, QRect plot) const;
    void paintMarks(QPainter &p, QRect plot, const Axis &left) const;
    void paintLegend(QPainter &p) const;
    void paintProjection(QPainter &p, QRect plot) const;
    void describe();

    SharedView view;
    const ChartSeries *series = nullptr; // the view's; null while nothing is drawn
    std::optional<QDate> projectionFrom;
};

} // namespace ui
