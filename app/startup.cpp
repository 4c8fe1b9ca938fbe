#include "startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>

namespace app {

namespace {

// Debian's qtbase_zh_CN writes Undo in the older form 撤消; the program's
// own texts say 撤销. Installed after it, so asked first.
class UndoWording : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const bool field = qstrcmp(context, "QLineEdit") == 0 ||
                           qstrcmp(context, "QWidgetTextControl") == 0;
        return field && qstrcmp(source, "&Undo") == 0 ? QStringLiteral("撤销(&U)") : QString();
    }
};

} // namespace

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
        QCoreApplication::installTranslator(new UndoWording(QCoreApplication::instance()));
        return;
    }
    qWarning("Qt's Chinese translation qtbase_zh_CN.qm is not in %s; Qt's own texts stay English",
             qPrintable(folder));
    delete translator;
}

} // namespace app
