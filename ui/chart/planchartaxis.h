#pragma once

// What the plan chart's sources share: the value axis both its scales are
// drawn with.

#include "ui/chart/planchart.h"
#include "core/plan/plantext.h"
#include "ui/view/plantext.h"

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

namespace ui {

// A value axis in whole steps of 1, 2, 2.5 or 5 times a power of ten, labelled
// in 元, or in 万元 once amounts reach six figures.
struct PlanChart::Axis {
    core::Fen unit = 100; // fen per label unit
    double step = 1;      // in label units
    int ticks = 1;
    QString title;

    Axis(core::Fen max, const QString &name)
    {
        unit = max >= 10'000'000 ? 1'000'000 : 100;
        const double span = std::max(double(max) / double(unit), 0.01);
        const double raw = span / 4;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
            if (m * magnitude >= raw * (1 - 1e-9)) {
                step = std::max(m * magnitude, 0.01);
                break;
            }
        ticks = std::max(1, int(std::ceil(span / step - 1e-9)));
        title = name + (unit == 100 ? QStringLiteral("（元）") : QStringLiteral("（万元）"));
    }
    double top() const { return ticks * step * double(unit); } // in fen
    double y(QRect plot, core::Fen value) const
    {
        return plot.bottom() + 1 - double(value) / top() * plot.height();
    }
    QString label(int k) const
    {
        return withoutZeroFraction(
            QString::fromStdString(core::fenText(std::llround(k * step * 100), true)), true);
    }
    int labelWidth(const QFontMetrics &fm) const
    {
        int width = 0;
        for (int k = 0; k <= ticks; ++k)
            width = std::max(width, fm.horizontalAdvance(label(k)));
        return width;
    }
};

} // namespace ui
