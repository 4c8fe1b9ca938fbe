#include "session.h"
#include "startup.h"
#include "windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::choosePlatform();
    QApplication app(argc, argv);
    const QStringList files = app::filesOf(QApplication::arguments().mid(1));
    app::WindowKeeper windows;
    app::SessionService session(windows);
    if (session.handOver(files))
        return 0;
    prepareApplication();
    windows.showMain();
    if (!files.isEmpty())
        windows.openPlanFile(files.first());
    return app.exec();
}
