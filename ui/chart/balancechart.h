#pragma once

// The comparison's chart: every kept scenario's remaining balance, one line each.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/compare/comparison.h"
#endif

#include "ui/chart/hoverchart.h"

#include <memory>
#include <vector>

namespace ui {

using ScenarioColumns = std::vector<core::ScenarioColumn>;

// Every scenario's balance month by month, one line each, by period; hovering
// names each scenario's month and balance at that period.
class BalanceChart : public HoverChart
{
    Q_OBJECT
public:
    explicit BalanceChart(QWidget *parent = nullptr);

    void setColumns(std::shared_ptr<const ScenarioColumns> columns);
    // What hovering at `period` shows: the period, then a line a scenario.
    QString periodText(int period) const;
    // The line colour of the scenario at `index`, on this widget's palette.
    QColor lineColour(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    int itemAt(QPointF pos) const override { return periodAt(pos.toPoint()); }
    QString itemText(int item) const override { return periodText(item); }

private:
    QRect plotArea() const;
    int periodAt(QPoint pos) const;
    double x(QRect plot, int period) const;
    double y(QRect plot, core::Fen balance) const;
    void paintAxes(QPainter &p, QRect plot) const;
    void paintLegend(QPainter &p) const;

    std::shared_ptr<const ScenarioColumns> columns;
    int periods = 0;     // the longest scenario's rows
    core::Fen top = 0;   // the axis' top, in fen
    core::Fen step = 0;  // between its labels
};

} // namespace ui
