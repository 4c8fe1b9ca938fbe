#pragma once

// A chart whose pointer names what is under it: a tooltip while it moves, the
// item's index kept for the drawing to stress, both gone once it leaves.

#include <QWidget>

namespace ui {

class HoverChart : public QWidget
{
public:
    explicit HoverChart(QWidget *parent = nullptr);

protected:
    // The item under `pos`, or -1; what hovering over it shows.
    virtual int itemAt(QPointF pos) const = 0;
    virtual QString itemText(int item) const = 0;

    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

    int hovered = -1;
};

} // namespace ui
