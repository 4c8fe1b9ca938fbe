#include "filequeue.h"
#include "session.h"
#include "startup.h"
#include "windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::choosePlatform();
    QApplication app(argc, argv);
    // The arguments as the system gave them, Qt's own options taken out: a
    // file name need not be UTF-8, and QApplication::arguments() would not
    // keep its bytes.
    const QByteArrayList files = app::filesOf(QByteArrayList(argv + 1, argv + argc));
    app::WindowKeeper windows;
    app::SessionService session(windows);
    if (session.handOver(files))
        return 0;
    prepareApplication();
    windows.showMain();
    if (!files.isEmpty())
        windows.openPlanFiles({files, {}});
    return app.exec();
}
