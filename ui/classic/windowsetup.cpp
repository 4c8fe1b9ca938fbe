#include "ui/classic/windowsetup.h"

#include "ui/common/look.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

// Places a window again, once, when its frame is first known: the window
// manager reports it only after the window is shown. Until then, and where
// nothing reports it (no window manager), the typical frame stands.
class FramePlacement : public QObject
{
public:
    FramePlacement(QWidget *window, QRect laidOut) : QObject(window), window(window), laidOut(laidOut)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        const QRect frame = window->frameGeometry(), client = window->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        if (margins.isNull())
            return false;
        window->removeEventFilter(this);
        const QRect placed = keepOnScreen(laidOut, margins);
        if (placed.topLeft() != client.topLeft())
            window->setGeometry(QRect(placed.topLeft(), client.size()));
        deleteLater();
        return false;
    }

private:
    QWidget *window;
    QRect laidOut;
};

} // namespace

QRect keepOnScreen(QRect client, QMargins frame)
{
    const QScreen *screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return client;
    const QRect area = screen->availableGeometry();
    QRect outer = client.marginsAdded(frame);
    if (area.contains(outer))
        return client;
    // Keep the size; a frame larger than the area keeps its top-left corner in it.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer.marginsRemoved(frame);
}

void setUpWindow(QWidget *window, const char *name, const char *caption, QRect twipsClient,
                 Border border, Qt::WindowFlags buttons)
{
    window->setObjectName(QString::fromUtf8(name));
    window->setWindowTitle(QString::fromUtf8(caption));
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | buttons);
    window->setFont(defaultLayoutFont());
    const QRect laidOut =
        twipsRect(twipsClient.x(), twipsClient.y(), twipsClient.width(), twipsClient.height());
    const QRect client = keepOnScreen(laidOut);
    window->setGeometry(client);
    if (border == Border::fixed)
        window->setFixedSize(client.size());
    new FramePlacement(window, laidOut);
}

} // namespace ui
