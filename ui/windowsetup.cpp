/*
 * Takes a window's client rectangle through twipsRect, shifts it into its screen's available area,
 * then applies it with the flags and border.
 */
#include "windowsetup.h"

#include "look.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

QRect keepOnScreen(QRect client)
{
    const QScreen *screen = QGuiApplication::screenAt(client.center());
    // A centre that lies on no screen falls back to the primary one.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return client;
    const QRect area = screen->availableGeometry();
    if (area.contains(client))
        return client;
    // Keep the size; a window larger than the area keeps its top-left corner in it.
    client.moveLeft(std::max(area.left(), std::min(client.left(), area.right() + 1 - client.width())));
    // bottom() is inclusive, hence the + 1: with area rows 0 to 1039 and height 600, a top of 700
    // becomes 440.
    client.moveTop(std::max(area.top(), std::min(client.top(), area.bottom() + 1 - client.height())));
    return client;
}

void setUpWindow(QWidget *window, const char *name, const char *caption, QRect twipsClient,
                 Border border, Qt::WindowFlags buttons)
{
    window->setObjectName(QString::fromUtf8(name));
    window->setWindowTitle(QString::fromUtf8(caption));
    // Setting flags hides a window already shown, so the caller must show it afterwards.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | buttons);
    const QRect client = keepOnScreen(twipsRect(twipsClient.x(), twipsClient.y(),
                                                twipsClient.width(), twipsClient.height()));
    window->setGeometry(client);
    if (border == Border::fixed)
        window->setFixedSize(client.size());
}

} // namespace ui
