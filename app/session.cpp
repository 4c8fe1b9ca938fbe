#include "session.h"

#include "windows.h"

#include "ui/document/planfile.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <QUrl>

namespace app {

namespace {

const QString busName = QStringLiteral(YUEGONG_DESKTOP_ID);
const QString objectPath = QStringLiteral("/org/example/yuegong");
const QString interfaceName = QStringLiteral("org.freedesktop.Application");
// A running program answers at once; one that does not is hung, and this
// start runs on its own instead.
constexpr int answerTimeout = 5000;

class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SessionService *service)
        : QDBusAbstractAdaptor(service), service(service)
    {
    }

public slots:
    // The arguments' names are the interface's.
    void Activate([[maybe_unused]] const QVariantMap &platform_data)
    {
        later([this] { service->activate(); });
    }
    void Open(const QStringList &uris, [[maybe_unused]] const QVariantMap &platform_data)
    {
        later([this, uris] { service->open(uris); });
    }
    // The program has no actions of its own; a launcher asking for one gets the program.
    void ActivateAction([[maybe_unused]] const QString &action_name,
                        [[maybe_unused]] const QVariantList &parameter,
                        [[maybe_unused]] const QVariantMap &platform_data)
    {
        Activate({});
    }

private:
    template <typename F> void later(F f) { QTimer::singleShot(0, service, f); }
    SessionService *service;
};

// What a launcher would pass on: the start's token, so that the running
// program may take the focus.
QVariantMap platformData()
{
    QVariantMap data;
    for (const char *variable : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            data.insert(qstrcmp(variable, "DESKTOP_STARTUP_ID") == 0
                            ? QStringLiteral("desktop-startup-id")
                            : QStringLiteral("activation-token"),
                        QString::fromUtf8(value));
    }
    return data;
}

} // namespace

QStringList filesOf(const QStringList &arguments)
{
    QStringList given;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--"))
            options = false;
        else if (!options || !argument.startsWith(QLatin1Char('-')))
            given << argument;
    }
    return ui::planfile::localPaths(given);
}

SessionService::SessionService(WindowKeeper &windows) : windows(windows) {}

bool SessionService::handOver(const QStringList &files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    new ApplicationAdaptor(this);
    // The object is there before the name, so that whoever finds the name finds it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owner =
        bus.interface()->registerService(busName, QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!owner.isValid() || owner.value() != QDBusConnectionInterface::ServiceQueued ||
        files.isEmpty())
        return false;
    QStringList uris;
    for (const QString &path : files)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPath, interfaceName,
                                                       QStringLiteral("Open"));
    call << uris << platformData();
    const QDBusMessage answer = bus.call(call, QDBus::Block, answerTimeout);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return true;
    qWarning("the running yuegong did not take the files (%s); starting on its own",
             qPrintable(answer.errorMessage()));
    return false;
}

void SessionService::activate() { windows.showMain(); }

void SessionService::open(const QStringList &uris)
{
    const QStringList paths = ui::planfile::localPaths(uris);
    if (paths.isEmpty())
        activate();
    else
        windows.openPlanFile(paths.first());
}

} // namespace app

#include "session.moc"
