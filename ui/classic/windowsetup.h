#pragma once

// Names, captions and places the top-level windows.

#include <QMargins>
#include <QRect>
#include <Qt>

class QWidget;

namespace ui {

enum class Border { fixed, sizeable };

// The frame assumed around a client area until the window manager tells its
// own: a title bar and thin borders, as most desktops draw them.
inline constexpr QMargins typicalFrame{4, 30, 4, 4};

// A client area moved, at its own size, so that its whole frame lies in the
// available area of its screen when part of it would lie outside; otherwise
// unchanged. A frame larger than the area keeps its top-left corner, and so
// the title bar, in it.
QRect keepOnScreen(QRect client, QMargins frame = typicalFrame);

// Names, captions and places a top-level window by its client area; `buttons`
// are the caption buttons beyond the close box. The window's font is the
// toolkit's at the layout's size. Placed first for a typical frame, the window
// is placed again for its real frame once the window manager reports it.
void setUpWindow(QWidget *window, const char *name, const char *caption, QRect twipsClient,
                 Border border, Qt::WindowFlags buttons = {});

} // namespace ui
