#pragma once

#include "core/classic/loancalc.h"

#include <QString>

class QWidget;

namespace ui {

// The one modal warning of the program: warning icon, Yes and No. Waits until
// it is closed; the answer means nothing. The box is at least titleWidth() of
// its title wide, so that a window manager shows the whole title.
void showWarning(QWidget *parent, const core::Warning &warning);

// The width a title bar needs for `title`: the text in the application's
// font, bold, with room for an icon and three buttons.
int titleWidth(const QString &title);

} // namespace ui
