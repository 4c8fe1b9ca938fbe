/*
 * Supplies what the windows are drawn with: desktop colours, fonts and pictures. A font request
 * goes through the registered substitutes to an installed face, and the answer is remembered, so
 * registration has to come before the first font is asked for. Pictures are copied from raw
 * resource bytes once their size has been checked, and a double-size drawing is taken for dense
 * screens.
 */
#include "look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QResource>
#include <QtEndian>
#include <cstring>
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

namespace {

// The installed face that stands in for a layout family name, the first of
// its registered substitutes. A font asked for by a name that is not
// installed sends Qt through fontconfig's fallbacks for every text drawn in
// it; asking for the face itself took a tenth off the start-up's work.
QString installedFace(const QString &family)
{
    // Kept for the life of the process and not refreshed: a substitute registered after a family's
    // first lookup has no effect on it.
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
    // There are 96 pixels to 72 points, so 10.5 pt gives 14 px; sizes that fall between are
    // rounded.
    font.setPixelSize(static_cast<int>(std::lround(points * 96 / 72)));
    if (bold)
        font.setBold(true);
    return font;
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
    // The bound is tested before the product, which keeps the product small. The exact length is
    // what lets the loop below read without checks of its own: a picture of 2 by 3 must have 8 +
    // 24 = 32 bytes.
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
        // The image format holds a pixel as a number in the machine's own byte order, hence the
        // conversion.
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
    // At ratio 2 a drawing 200 pixels wide takes up 100 in the layout.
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
