#pragma once

// The plan as a picture: each period's principal and interest stacked as bars
// on the left axis, the remaining balance as a line on the right one, a mark
// over each month with a prepayment (▼) or a rate change (◆) that the plan
// applied; hovering shows that month's figures, the mark's among them. Drawn
// in the palette's colours only, so that a dark theme needs nothing of its own.

#include "core/repaymentplan.h"
#include "ui/common/look.h" // the palette's colours, mutedText among them
#include "ui/chart/hoverchart.h"

#include <memory>
#include <vector>

namespace ui {

// What the chart shows, in words: the interest share of the first payment,
// the total interest, the prepayments' periods and sum, the applied rate
// changes among `adjustments` (the input the plan was made of), the period in
// which principal first exceeds interest.
QString planChartDescription(const core::PlanResult &plan,
                             const std::vector<core::Adjustment> &adjustments = {});

class PlanChart : public HoverChart
{
    Q_OBJECT
public:
    explicit PlanChart(QWidget *parent = nullptr);

    // Null, or a plan with an error, draws an empty chart. `adjustments` are
    // those of the plan's input, in the order of the plan's outcomes: the
    // rate changes it applied are marked.
    void setPlan(std::shared_ptr<const core::PlanResult> plan,
                 const std::vector<core::Adjustment> &adjustments = {});
    // What hovering over row `index` (from 0) shows.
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
    void paintBars(QPainter &p, QRect plot, const Axis &left) const;
    void paintBalance(QPainter &p, QRect plot, const Axis &right) const;
    void paintAxes(QPainter &p, QRect plot, const Axis &left, const Axis &right) const;
    void paintMarks(QPainter &p, QRect plot, const Axis &left) const;
    void paintLegend(QPainter &p) const;

    std::shared_ptr<const core::PlanResult> plan;
    std::vector<core::Adjustment> rateChanges; // those applied, in period order
    // The tops of the two axes, found once for each plan: the pointer asks at every move.
    core::Fen highestPayment = 0, startBalance = 0;
};

} // namespace ui
