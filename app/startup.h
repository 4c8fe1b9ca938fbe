#pragma once

// What start-up decides before the windows: which platform plugin to run on,
// and Qt's own strings in Chinese.

#include <QByteArray>

namespace app {

// The environment variables that choose a platform plugin.
struct SessionEnvironment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM: the user's own choice
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY: an X server, XWayland included
    static SessionEnvironment current();
};

// The platform to ask Qt for, or empty to leave Qt's own choice. Under Wayland
// a window cannot place itself, and the windows are laid out at fixed
// positions, so an X server, where there is one, is preferred.
QByteArray platformFor(const SessionEnvironment &env);

// Applies platformFor() to this process; call before QApplication exists.
void choosePlatform();

// Installs Qt's Chinese translation (message box buttons, context menus),
// whatever the locale: the program is Chinese only. Warns if it is missing.
void loadQtTranslation();

} // namespace app
