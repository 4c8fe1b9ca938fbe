#pragma once

// Units, fonts and colours shared by the windows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>

class QWidget;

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

// The colour a share `t` of the way from `from` to `to`: `from` at 0, `to` at 1.
QColor mixed(const QColor &from, const QColor &to, double t);

// Text set aside, still readable: between the text's colour and its ground.
// (Some themes give PlaceholderText the text's own colour.)
QColor mutedText(const QPalette &palette);

// WCAG 2 contrast of two opaque colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// Text is read at 4.5:1 against its ground (WCAG AA).
inline constexpr double readableContrast = 4.5;

// `text` darkened or lightened, whichever reads better, just enough to reach
// `ratio` against `ground`; `text` itself when it already does.
QColor readableOn(const QColor &text, const QColor &ground, double ratio = readableContrast);

// A desktop colour drawn as text on a ground of the layout.
inline QColor systemTextColour(SystemColour which, const QColor &ground)
{
    return readableOn(systemColour(which), ground);
}

// A ground from the desktop that must carry the layout's own text colour:
// the desktop's when the text reads on it, otherwise a light face.
QColor groundFor(const QColor &text, const QColor &desktopGround);

// Where a control's colours come from: a window's ground (Window, WindowText,
// ButtonText) or a field's (Base, Text).
enum class Ground { window, field };

// Gives a widget its ground and the text drawn on it together, so that no
// control gets one without the other. A null `text` is the palette's own where
// it reads, otherwise black or white, whichever reads better. A window on a
// ground that the desktop's palette does not suit (a dark or grey theme) gets a
// light palette as a whole, so that its buttons, option buttons and frames stay
// light and visible too; selections and placeholders read as well.
void setGround(QWidget *widget, Ground kind, const QColor &ground, const QColor &text = {});

// Font families by the names the layout uses; registerFontSubstitutes() maps
// them to faces Debian ships.
inline constexpr const char *songTi = "宋体";
inline constexpr const char *newSongTi = "新宋体";
inline constexpr const char *arialBlack = "Arial Black";
inline constexpr const char *gulim = "Gulim";

// Sizes in points at 96 dpi, kept as pixels (9 pt is 12 px) so that the
// bitmap-sized CJK faces look the same at any logical DPI.
QFont layoutFont(const char *family, double points, bool bold = false);

// The toolkit's font (the desktop's family) at the layout's 9 points: a
// theme's larger font would not fit the places laid out in twips.
QFont defaultLayoutFont();

// Whether the face drawn for `font` is emboldened by the rasterizer rather
// than drawn bold by its maker (the CJK Song faces have no bold).
bool hasSyntheticBold(const QFont &font);

// How far to the right to draw a synthetic bold text once more, in logical
// pixels, on a device of `devicePixelRatio`. The rasterizer emboldens by a
// twenty-fourth of the size, which hinting rounds up to a whole pixel at
// 12 px but not when scaled: the second stroke keeps bold looking as bold.
qreal boldRestrike(qreal devicePixelRatio, bool antialiased = true);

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

} // namespace ui
