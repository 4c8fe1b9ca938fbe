#include "ui/common/look.h"

#include "ui/common/layoutstyle.h"
#include "ui/common/srgb.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QResource>
#include <QStyle>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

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

QColor mixed(const QColor &from, const QColor &to, double t)
{
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    const QColor f = from.toRgb(), o = to.toRgb();
    return QColor(channel(f.red(), o.red()), channel(f.green(), o.green()),
                  channel(f.blue(), o.blue()));
}

QColor mutedText(const QPalette &palette)
{
    return mixed(palette.color(QPalette::Text), palette.color(QPalette::Base), 0.45);
}

namespace {

double relativeLuminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linearChannel[rgb.red()] + 0.7152 * linearChannel[rgb.green()] +
           0.0722 * linearChannel[rgb.blue()];
}

// Fusion's window and button face: the light ground of a window whose desktop
// is dark.
const QColor lightFace(0xEF, 0xEF, 0xEF);

QColor plainTextOn(const QColor &ground)
{
    return contrastRatio(Qt::black, ground) >= contrastRatio(Qt::white, ground) ? QColor(Qt::black)
                                                                                : QColor(Qt::white);
}

bool reads(const QColor &text, const QColor &ground)
{
    return contrastRatio(text, ground) >= readableContrast;
}

// Whether the desktop's palette suits a light ground of the layout: its text
// reads on it, and its fields and buttons are light too (a mid-grey desktop's
// would sit dark in a light window).
bool desktopSuits(const QColor &ground)
{
    const QPalette desktop = QApplication::palette();
    const auto light = [](const QColor &face) { return relativeLuminance(face) >= 0.5; };
    return reads(desktop.color(QPalette::WindowText), ground) &&
           light(desktop.color(QPalette::Base)) && light(desktop.color(QPalette::Button)) &&
           reads(desktop.color(QPalette::ButtonText), desktop.color(QPalette::Button)) &&
           reads(desktop.color(QPalette::Text), desktop.color(QPalette::Base));
}

// Qt's light palette with the desktop's selection colour.
QPalette lightPalette()
{
    const QPalette desktop = QApplication::palette();
    QPalette palette(lightFace);
    palette.setColor(QPalette::Highlight, desktop.color(QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText, desktop.color(QPalette::HighlightedText));
    return palette;
}

// A desktop style may draw faces of its own, dark ones on a dark desktop
// (Adwaita-Dark's buttons, option buttons, frames), whatever the palette says.
// The controls of a window that stays light are drawn by Fusion, from the
// palette alone; they exist once the window is first polished, before it shows.
class LightControls : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        watched->removeEventFilter(this);
        for (QWidget *control : static_cast<QWidget *>(watched)->findChildren<QWidget *>())
            control->setStyle(layoutStyle(true));
        deleteLater();
        return false;
    }
};

// Selected text reads on its selection, and a placeholder on the ground.
void makeSelectionReadable(QPalette &palette, const QColor &ground)
{
    const QColor selected = palette.color(QPalette::HighlightedText);
    palette.setColor(QPalette::Highlight, readableOn(palette.color(QPalette::Highlight), selected));
    palette.setColor(QPalette::PlaceholderText, readableOn(QColor(0x70, 0x70, 0x70), ground));
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &text, const QColor &ground, double ratio)
{
    if (contrastRatio(text, ground) >= ratio)
        return text;
    const QColor target = plainTextOn(ground);
    // Each channel moves monotonically towards the target, and so does the
    // contrast: the least move that reaches the ratio, to a channel step.
    double low = 0, high = 1;
    for (int i = 0; i < 20; ++i) {
        const double t = (low + high) / 2;
        (contrastRatio(mixed(text, target, t), ground) >= ratio ? high : low) = t;
    }
    return mixed(text, target, high);
}

QColor groundFor(const QColor &text, const QColor &desktopGround)
{
    return reads(text, desktopGround) ? desktopGround : lightFace;
}

void setGround(QWidget *widget, Ground kind, const QColor &ground, const QColor &text)
{
    const bool window = kind == Ground::window;
    QPalette palette = widget->palette();
    if (window && !desktopSuits(ground)) {
        palette = lightPalette();
        if (QApplication::style()->name() != QLatin1String("fusion"))
            widget->installEventFilter(new LightControls(widget));
    }
    const QPalette::ColorRole groundRole = window ? QPalette::Window : QPalette::Base;
    const QPalette::ColorRole textRole = window ? QPalette::WindowText : QPalette::Text;
    QColor drawn = text;
    if (!drawn.isValid())
        drawn = reads(palette.color(textRole), ground) ? palette.color(textRole) : plainTextOn(ground);
    palette.setColor(groundRole, ground);
    palette.setColor(textRole, drawn);
    makeSelectionReadable(palette, window ? palette.color(QPalette::Base) : ground);
    widget->setPalette(palette);
}

namespace {

// The installed face that stands in for a layout family name, the first of
// its registered substitutes. A font asked for by a name that is not
// installed sends Qt through fontconfig's fallbacks for every text drawn in
// it; asking for the face itself took a tenth off the start-up's work.
QString installedFace(const QString &family)
{
    static QHash<QString, QString> faces;
    auto found = faces.constFind(family);
    if (found != faces.constEnd())
        return *found;
    QString face = family;
    for (const QString &candidate : QFont::substitutes(family))
        if (QFontDatabase::hasFamily(candidate)) {
            face = candidate;
            break;
        }
    faces.insert(family, face);
    return face;
}

} // namespace

QFont layoutFont(const char *family, double points, bool bold)
{
    const QString name = QString::fromUtf8(family);
    QFont font;
    font.setFamily(installedFace(name));
    font.setPixelSize(static_cast<int>(std::lround(points * 96 / 72)));
    if (bold)
        font.setBold(true);
    return font;
}

QFont defaultLayoutFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

bool hasSyntheticBold(const QFont &font)
{
    if (!font.bold())
        return false;
    static QHash<QString, bool> synthetic;
    const QString family = QFontInfo(font).family();
    auto found = synthetic.constFind(family);
    if (found == synthetic.constEnd()) {
        const QStringList styles = QFontDatabase::styles(family);
        found = synthetic.insert(family, std::none_of(styles.begin(), styles.end(), [&](const QString &style) {
            return QFontDatabase::weight(family, style) >= QFont::Bold;
        }));
    }
    return *found;
}

qreal boldRestrike(qreal devicePixelRatio, bool antialiased)
{
    if (devicePixelRatio <= 1)
        return 0;
    // Half a pixel makes up what hinting adds at 12 px; unsmoothed text moves
    // by whole device pixels.
    if (antialiased)
        return 0.5;
    return std::max<qreal>(1, std::round(devicePixelRatio / 2)) / devicePixelRatio;
}

QImage resourceImage(const QString &resource)
{
    const QResource file(resource);
    if (!file.isValid()) {
        qWarning("no picture %s among the compiled-in resources", qPrintable(resource));
        return {};
    }
    const QByteArray bytes = file.uncompressedData();
    quint32 size[2] = {0, 0};
    if (bytes.size() < qsizetype(sizeof size)) {
        qWarning("picture %s is malformed: %lld bytes", qPrintable(resource), qlonglong(bytes.size()));
        return {};
    }
    std::memcpy(size, bytes.constData(), sizeof size);
    const auto width = qFromLittleEndian(size[0]), height = qFromLittleEndian(size[1]);
    if (width > 4096 || height > 4096 ||
        bytes.size() != qsizetype(sizeof size + 4 * qsizetype(width) * height)) {
        qWarning("picture %s is malformed: %u x %u in %lld bytes", qPrintable(resource), width,
                 height, qlonglong(bytes.size()));
        return {};
    }
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    const uchar *pixels = reinterpret_cast<const uchar *>(bytes.constData()) + sizeof size;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, pixels += 4)
            line[x] = qFromLittleEndian<quint32>(pixels);
    }
    return image;
}

QPixmap sharpPixmap(const QString &resource)
{
    if (qApp->devicePixelRatio() <= 1)
        return QPixmap::fromImage(resourceImage(resource));
    QString doubled = resource;
    doubled.insert(doubled.lastIndexOf('.'), "@2x");
    QPixmap pixmap = QPixmap::fromImage(resourceImage(doubled));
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
