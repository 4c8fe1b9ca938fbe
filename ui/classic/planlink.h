#pragma once

// The way from a calculator window to the repayment plan window.

#include <QObject>

class QAction;
class QWidget;

namespace ui {

// Offers the plan in `window`: Ctrl+T whichever control has the focus, and
// `entry` (with Ctrl+T beside it) at the top of the context menu anywhere in
// the window, fields keeping their own items below it. Returns the action,
// whose triggered() is the request.
QAction *offerPlan(QWidget *window, const char *entry);

} // namespace ui
