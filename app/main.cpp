#include "windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    Windows windows;
    windows.showMain();
    return app.exec();
}
