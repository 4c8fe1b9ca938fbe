#pragma once

#include "core/loancalc.h"

class QWidget;

namespace ui {

// The one modal warning of the program: warning icon, Yes and No. Waits until
// it is closed; the answer means nothing.
void showWarning(QWidget *parent, const core::Warning &warning);

} // namespace ui
