/*
 * Keeps the item under the pointer in `hovered` and its text in a tooltip; a move repaints only
 * when the item changes.
 */
#include "ui/chart/hoverchart.h"

#include <QMouseEvent>
#include <QToolTip>

namespace ui {

// Without tracking, move events would arrive only while a button is held.
HoverChart::HoverChart(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

void HoverChart::mouseMoveEvent(QMouseEvent *event)
{
    const int item = itemAt(event->position());
    if (item != hovered) {
        hovered = item;
        update();
    }
    if (item < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), itemText(item), this);
}

void HoverChart::leaveEvent(QEvent *)
{
    hovered = -1;
    QToolTip::hideText();
    update();
}

} // namespace ui
