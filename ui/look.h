#pragma once

// Units, fonts and colours shared by the windows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>

namespace ui {

// Layout is given in twips; Qt lays out in device-independent pixels, 15
// twips each, so high-DPI scaling scales a whole window alike.
constexpr int twips(int t) { return (t + 7) / 15; }
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// The desktop colours the windows name by their Windows system colour index.
enum class SystemColour { highlight = 13, buttonFace = 15, inactiveCaptionText = 19 };
QColor systemColour(SystemColour which);

// The fixed colours of the layout, shared by the windows.
namespace colour {
inline const QColor mainGround{0xE0, 0xE0, 0xE0};  // the main window
inline const QColor inputGround{0xFF, 0xFF, 0xC0}; // every input field
inline const QColor listGround{0xFF, 0xE0, 0xC0};  // the month list
inline const QColor resultGround{0xFF, 0xFF, 0xFF}; // the prepayment results
inline const QColor navy{0x00, 0x00, 0x80};
inline const QColor darkGreen{0x00, 0x40, 0x00};
inline const QColor red{0xFF, 0x00, 0x00};
inline const QColor rowBlue{0x00, 0x00, 0xC0};
} // namespace colour

// Font families by the names the layout uses; registerFontSubstitutes() maps
// them to faces Debian ships.
inline constexpr const char *songTi = "宋体";
inline constexpr const char *newSongTi = "新宋体";
inline constexpr const char *arialBlack = "Arial Black";
inline constexpr const char *gulim = "Gulim";

// Sizes in points at 96 dpi, kept as pixels (9 pt is 12 px) so that the
// bitmap-sized CJK faces look the same at any logical DPI.
QFont layoutFont(const char *family, double points, bool bold = false);

// A picture compiled in as raw pixels (assets/draw.py writes them): a
// 32-bit little-endian width and height, then B, G, R, A bytes, premultiplied.
// Nothing to decode at start-up. A missing or malformed one gives a null
// image and a warning naming it.
QImage resourceImage(const QString &resource);

// A picture from the resources, from its double-size drawing ("name@2x.argb")
// on a screen that scales by more than 1, so that it stays sharp.
QPixmap sharpPixmap(const QString &resource);

// Once, before the first window is built.
void registerFontSubstitutes();

// Sets one colour role of a widget's palette.
template <typename W>
void setRoleColour(W *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

} // namespace ui
