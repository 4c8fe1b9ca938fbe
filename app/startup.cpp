#include "startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>

namespace app {

SessionEnvironment SessionEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
            qgetenv("DISPLAY")};
}

QByteArray platformFor(const SessionEnvironment &env)
{
    if (!env.qpaPlatform.isEmpty())
        return {};
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType == "wayland";
    return wayland && !env.display.isEmpty() ? QByteArray("xcb") : QByteArray();
}

void choosePlatform()
{
    // Qt reads the variable when QApplication is made; 6.4 has no setter for it.
    const QByteArray platform = platformFor(SessionEnvironment::current());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

void loadQtTranslation()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        QCoreApplication::installTranslator(translator);
        return;
    }
    qWarning("Qt's Chinese translation qtbase_zh_CN.qm is not in %s; Qt's own texts stay English",
             qPrintable(folder));
    delete translator;
}

} // namespace app
