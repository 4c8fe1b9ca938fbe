#include "ui/export/exportdata.h"

#include "ui/chart/planchart.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace ui {

namespace {

// Colours of print: dark ink on white paper whatever the desktop's theme.
QPalette paperPalette()
{
    QPalette palette(QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x6f, 0xb8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

PlanExport planExport(const QString &name, const PlanView &view)
{
    SharedView shared = view.shared_from_this();
    return {name, shared, chartDrawer(shared)};
}

std::function<void(QPainter &, const QRectF &)> chartDrawer(SharedView view)
{
    return [view = std::move(view)](QPainter &painter, const QRectF &rect) {
        if (rect.width() <= 0 || rect.height() <= 0)
            return;
        // Laid out as on a screen 720 pixels wide, then scaled to the rectangle,
        // so that its text keeps the proportions it has in the window.
        constexpr double width = 720;
        const double scale = rect.width() / width;
        PlanChart chart;
        chart.setPalette(paperPalette());
        // A widget's text passes its first family by the desktop's fallback,
        // not by the list; one face with every glyph keeps the embedded fonts
        // to those the package depends on.
        QFont font = paperFont(9);
        font.setFamilies({QStringLiteral("AR PL UMing CN")});
        chart.setFont(font);
        chart.resize(int(width), std::max(1, int(rect.height() / scale)));
        chart.show(*view);
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(scale, scale);
        chart.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
    };
}

QFont paperFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QString exportTitle(const PlanExport &plan)
{
    const QString name = plan.name.trimmed();
    return name.isEmpty() ? QStringLiteral("还款计划表") : name;
}

} // namespace ui
