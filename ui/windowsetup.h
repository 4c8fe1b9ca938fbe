#pragma once

// Names, captions and places the top-level windows.

#include <QRect>
#include <Qt>

class QWidget;

namespace ui {

enum class Border { fixed, sizeable };

// A client area moved, at its own size, into the available area of its screen
// when part of it would lie outside; otherwise unchanged.
QRect keepOnScreen(QRect client);

// Names, captions and places a top-level window by its client area; `buttons`
// are the caption buttons beyond the close box.
void setUpWindow(QWidget *window, const char *name, const char *caption, QRect twipsClient,
                 Border border, Qt::WindowFlags buttons = {});

} // namespace ui
