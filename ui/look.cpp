#include "look.h"

#include <QApplication>
#include <QFont>
#include <cmath>

namespace ui {

QColor systemColour(SystemColour which)
{
    const QPalette palette = QApplication::palette();
    switch (which) {
    case SystemColour::highlight:
        return palette.color(QPalette::Highlight);
    case SystemColour::buttonFace:
        return palette.color(QPalette::Button);
    case SystemColour::inactiveCaptionText:
        // No Qt role; Qt's own styles fall back to the window colour.
        return palette.color(QPalette::Window);
    }
    return palette.color(QPalette::Window);
}

QFont layoutFont(const char *family, double points, bool bold)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(static_cast<int>(std::lround(points * 96 / 72)));
    if (bold)
        font.setBold(true);
    return font;
}

QPixmap sharpPixmap(const QString &resource)
{
    if (qApp->devicePixelRatio() <= 1)
        return QPixmap(resource);
    QString doubled = resource;
    doubled.insert(doubled.lastIndexOf('.'), "@2x");
    QPixmap pixmap(doubled);
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

void registerFontSubstitutes()
{
    const QStringList song{"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"};
    for (const char *name : {"宋体", "SimSun", "新宋体", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(name), song);
    QFont::insertSubstitutions("Arial Black", {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions("Gulim", {"Baekmuk Gulim", "UnDotum"});
}

} // namespace ui
