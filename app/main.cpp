#include "startup.h"
#include "windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::choosePlatform();
    QApplication app(argc, argv);
    prepareApplication();
    app::WindowKeeper windows;
    windows.showMain();
    return app.exec();
}
