#pragma once

// What an export of a plan holds, apart from any file format: the plan's
// name and its view (ui/view/planview.h), whose typed columns and lines the
// PDF and the workbook read, never display text, and the chart drawn on paper.

#include "ui/view/planview.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace ui {

struct PlanExport {
    QString name; // the plan's own name; may be empty
    SharedView view;
    // Draws the chart into the rectangle, in the painter's units; may be empty.
    std::function<void(QPainter &, const QRectF &)> drawChart;
};

// The export of the view under the plan's name, with its chart.
PlanExport planExport(const QString &name, const PlanView &view);

// The chart of the view drawn on paper: ui::PlanChart in a light palette,
// scaled into the rectangle.
std::function<void(QPainter &, const QRectF &)> chartDrawer(SharedView view);

// Latin text and digits in DejaVu Sans, Chinese in AR PL UMing: fonts the
// package depends on, so that what is embedded is the same on every machine.
QFont paperFont(double points, bool bold = false);

// The title of an exported plan: its name, or "还款计划表".
QString exportTitle(const PlanExport &plan);

} // namespace ui
