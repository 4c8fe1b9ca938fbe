#include "session.h"

#include "filequeue.h"
#include "windows.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <optional>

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

namespace {

// The bytes a "file:" URI names on this machine, or nothing.
std::optional<QByteArray> localFileOf(const QByteArray &uri)
{
    const QUrl url = QUrl::fromEncoded(uri);
    if (!url.isValid() || url.scheme() != QLatin1String("file") ||
        !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return std::nullopt;
    // Percent-decoded to bytes, not to text: a name need not be UTF-8.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

bool isUri(const QByteArray &given)
{
    return given.startsWith("file:") || given.contains("://");
}

// Latin-1 maps each byte to one character and back, so the folder and the
// name keep their bytes through QDir.
QByteArray cleanNative(const QByteArray &path)
{
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

} // namespace

QByteArrayList filesOf(const QByteArrayList &arguments)
{
    QByteArrayList files;
    bool options = true;
    for (const QByteArray &argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if ((options && argument.startsWith('-')) || argument.isEmpty())
            continue;
        if (isUri(argument)) {
            if (const std::optional<QByteArray> file = localFileOf(argument);
                file && file->startsWith('/'))
                files << cleanNative(*file);
        } else {
            files << cleanNative(argument.startsWith('/')
                                     ? argument
                                     : QFile::encodeName(QDir::currentPath()) + '/' + argument);
        }
    }
    return files;
}

HandedFiles filesOfRequest(const QStringList &uris)
{
    HandedFiles handed;
    for (const QString &given : uris) {
        if (given.isEmpty())
            continue;
        const QByteArray bytes = given.toUtf8();
        std::optional<QByteArray> file;
        if (isUri(bytes))
            file = localFileOf(bytes);
        else
            file = QFile::encodeName(given);
        if (file && file->startsWith('/'))
            handed.files << cleanNative(*file);
        else
            handed.refused << given;
    }
    return handed;
}

SessionService::SessionService(WindowKeeper &windows) : windows(windows) {}

// Gives the name to the next in line, whose windows are still there.
SessionService::~SessionService()
{
    if (!serving)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(busName);
    bus.unregisterObject(objectPath);
}

bool SessionService::handOver(const QByteArrayList &files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    new ApplicationAdaptor(this);
    // The object is there before the name, so that whoever finds the name finds it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    serving = true;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owner =
        bus.interface()->registerService(busName, QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    // Owning the name, this start is the one to open the files: calling the
    // name now would call itself and wait for its own answer.
    if (!owner.isValid() || owner.value() != QDBusConnectionInterface::ServiceQueued ||
        files.isEmpty())
        return false;
    QStringList uris;
    for (const QByteArray &path : files)
        uris << QString::fromLatin1("file://" + path.toPercentEncoding("/"));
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
    const HandedFiles handed = filesOfRequest(uris);
    if (handed.files.isEmpty() && handed.refused.isEmpty())
        activate();
    else
        windows.openPlanFiles(handed);
}

} // namespace app

#include "session.moc"
