#include "uitest.h"

#include "app/filequeue.h"
#include "app/session.h"
#include "app/windows.h"
#include "ui/plan/documentactions.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace uitest;

namespace {

const QString busName = QStringLiteral(YUEGONG_DESKTOP_ID);
const QString objectPath = QStringLiteral("/org/example/yuegong");
const QString interfaceName = QStringLiteral("org.freedesktop.Application");

QByteArray planJson(const char *amount)
{
    return QByteArray(R"({"format": "yuegong-plan", "version": 1, "loan": {"commercialAmount": ")") +
           amount + R"(", "commercialRate": "4", "years": "10"}})";
}

void writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    QFile file(QFile::decodeName(path));
    // QFile cannot name what is not UTF-8: the descriptor it is given can.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
        file.write(bytes) != bytes.size())
        qFatal("cannot write %s", path.constData());
}

QString uriOf(const QByteArray &path)
{
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The program's boxes about files it could not open, wherever they are.
QList<QMessageBox *> failureBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w);
            box && box->objectName() == QLatin1String("openFailure") && box->isVisible())
            boxes << box;
    return boxes;
}

// Stands for the box: records what it was told, closed when the test says.
struct RecordedNotice : app::FailureNotice {
    QStringList shown;
    QString text;
    std::function<void()> close;
    void show(const QString &t, std::function<void()> closed) override
    {
        shown << t;
        text = t;
        close = std::move(closed);
    }
    void update(const QString &t) override { text = t; }
};

} // namespace

// Plan files handed to the program through the session bus, by QtDBus on a
// connection of its own, to this process's service or to the real program.
// Run under a session bus of its own (dbus-run-session).
class TestSessionBus : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray folder; // dir's path in bytes
    std::unique_ptr<app::WindowKeeper> windows;
    std::unique_ptr<app::SessionService> session;
    QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                           QStringLiteral("caller"));

    QDBusPendingCall open(const QStringList &uris)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPath, interfaceName,
                                                           QStringLiteral("Open"));
        call << uris << QVariantMap();
        return caller.asyncCall(call);
    }
    QString amount() const
    {
        return windows->plan() ? child<QLineEdit>(windows->plan(), "commercialAmount")->text()
                               : QString();
    }
    // The one box up (null unless exactly one comes).
    static QMessageBox *oneBox()
    {
        (void)QTest::qWaitFor([] { return !failureBoxes().isEmpty(); }, 5000);
        const QList<QMessageBox *> boxes = failureBoxes();
        return boxes.size() == 1 ? boxes[0] : nullptr;
    }
    void closeBox()
    {
        if (QMessageBox *box = failureBoxes().value(0))
            box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(failureBoxes().isEmpty());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        prepareApplication();
        folder = QFile::encodeName(dir.path());
        if (!QDBusConnection::sessionBus().isConnected() || !caller.isConnected())
            QSKIP("no session bus: run under dbus-run-session");
    }
    void init()
    {
        windows = std::make_unique<app::WindowKeeper>();
        session = std::make_unique<app::SessionService>(*windows);
        QVERIFY(!session->handOver({}));
        // This process owns the name, not a program a test before it ended.
        QDBusConnection bus = QDBusConnection::sessionBus();
        QTRY_COMPARE(bus.interface()->serviceOwner(busName).value(), bus.baseService());
    }
    void cleanupTestCase()
    {
        // What QTemporaryDir cannot name, it cannot remove.
        for (const char *name : {"/b\xe4" "d.ygplan"})
            ::unlink((folder + name).constData());
    }
    void cleanup()
    {
        session.reset();
        closeAllWindows();
        windows.reset();
    }

    void commandLineFilesAreAbsolutePathsInTheirOwnBytes()
    {
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        QCOMPARE(app::filesOf({"-platform", "a.ygplan", "/tmp/b c.ygplan",
                               "file:///tmp/%E6%96%B9%E6%A1%88.ygplan", "https://example.org/x.ygplan",
                               "", "sub/../d:e.ygplan", "b\xe4" "d.ygplan", "--", "-b.ygplan"}),
                 (QByteArrayList{here + "/a.ygplan", "/tmp/b c.ygplan", "/tmp/方案.ygplan",
                                 here + "/d:e.ygplan", here + "/b\xe4" "d.ygplan", here + "/-b.ygplan"}));
    }

    void requestTakesUrisAndAbsolutePathsOnly_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QByteArray>("file"); // empty: refused
        QTest::newRow("file URI") << "file:///tmp/%E6%96%B9%E6%A1%88.ygplan" << QByteArray("/tmp/方案.ygplan");
        QTest::newRow("file URI, not UTF-8") << "file:///tmp/b%E4d.ygplan" << QByteArray("/tmp/b\xe4" "d.ygplan");
        QTest::newRow("file URI of localhost") << "file://localhost/tmp/a%20b.ygplan" << QByteArray("/tmp/a b.ygplan");
        QTest::newRow("absolute path") << "/tmp/方案 1.ygplan" << QByteArray("/tmp/方案 1.ygplan");
        QTest::newRow("absolute path, cleaned") << "/tmp/x/../a.ygplan" << QByteArray("/tmp/a.ygplan");
        QTest::newRow("relative path") << "a.ygplan" << QByteArray();
        QTest::newRow("relative file URI") << "file:a.ygplan" << QByteArray();
        QTest::newRow("another machine's file") << "file://nas/plans/a.ygplan" << QByteArray();
        QTest::newRow("web address") << "https://example.org/a.ygplan" << QByteArray();
    }
    void requestTakesUrisAndAbsolutePathsOnly()
    {
        QFETCH(QString, given);
        QFETCH(QByteArray, file);
        const app::HandedFiles handed = app::filesOfRequest({given});
        QCOMPARE(handed.files, file.isEmpty() ? QByteArrayList() : QByteArrayList{file});
        QCOMPARE(handed.refused, file.isEmpty() ? QStringList{given} : QStringList());
    }

    // Each a box naming the file and what is wrong with it; the plan stays.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("text");
        const QString shownFolder = QFile::decodeName(folder);
        const auto cannot = [](const QString &file, const char *why) {
            return QStringLiteral("无法打开方案文件“%1”：%2").arg(file, QString::fromUtf8(why));
        };
        QTest::newRow("folder") << uriOf(folder) << cannot(shownFolder, "这是一个文件夹，不是文件。");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << cannot("/dev/zero", "这是设备，不是普通文件。");
        QTest::newRow("pipe") << uriOf(folder + "/管道.ygplan")
                              << cannot(shownFolder + "/管道.ygplan", "这是命名管道，不是普通文件。");
        // Not UTF-8, its name shown as well as it can be, and what really failed.
        QTest::newRow("not UTF-8, not JSON")
            << uriOf(folder + "/b\xe4" "d.ygplan")
            << cannot(shownFolder + QStringLiteral("/b\uFFFDd.ygplan"), "内容不是有效的 JSON（第 1 行第 1 个字符附近）。");
        QTest::newRow("not UTF-8, missing")
            << uriOf(folder + "/n\xe4" "d.ygplan")
            << cannot(shownFolder + QStringLiteral("/n\uFFFDd.ygplan"), "文件不存在。");
        // The running program's folder (here dir, with such a plan in it) is not the caller's.
        QTest::newRow("relative path") << QStringLiteral("相对.ygplan")
                                       << QStringLiteral("无法打开“相对.ygplan”：只能打开本机文件的绝对路径或 file: 网址。");
    }
    void refusedFiles()
    {
        QFETCH(QString, uri);
        QFETCH(QString, text);
        if (!QFile::exists(dir.filePath(QStringLiteral("管道.ygplan"))))
            QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("管道.ygplan"))).constData(), 0600), 0);
        writeBytes(folder + "/b\xe4" "d.ygplan", "not json");
        writeBytes(folder + "/相对.ygplan", planJson("123"));
        const QString was = QDir::currentPath();
        QDir::setCurrent(dir.path());
        open({uri});
        QMessageBox *box = oneBox();
        QDir::setCurrent(was);
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        QVERIFY(box->parentWidget() == windows->plan());
        QCOMPARE(amount(), QString());
        closeBox();
    }

    // A pipe must not hold the program: it answers at once, whoever writes.
    void realProgramAnswersWhileGivenAPipe()
    {
        session.reset(); // the real program is the first
        const QByteArray pipe = folder + "/等.ygplan";
        QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
        QProcess program;
        program.start(QStringLiteral(YUEGONG_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(caller.interface()->isServiceRegistered(busName), 10000);
        open({uriOf(pipe)});
        QDBusMessage activate = QDBusMessage::createMethodCall(busName, objectPath, interfaceName,
                                                               QStringLiteral("Activate"));
        activate << QVariantMap();
        const QDBusMessage answer = caller.call(activate, QDBus::Block, 1000);
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    // A second start hands over a name that is not UTF-8 by its bytes.
    void secondStartHandsOverANameThatIsNotUtf8()
    {
        const QByteArray file = folder + "/b\xe4" "d.ygplan";
        writeBytes(file, planJson("456"));
        QProcess second;
        second.setWorkingDirectory(dir.path());
        // QProcess's arguments are text; the shell makes the byte.
        second.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'b\\344d.ygplan')\""),
                      QStringLiteral(YUEGONG_PROGRAM)});
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(amount(), QStringLiteral("456"));
        QCOMPARE(windows->plan()->documents().planFile(), QFile::decodeName(file));
        QVERIFY(failureBoxes().isEmpty());
    }

    // One box however many calls fail, no call waiting for another, and
    // what they cost gone once it is closed.
    void floodOfFailuresIsOneBox()
    {
        const QString missing = QFile::decodeName(folder) + QStringLiteral("/没有%1.ygplan");
        // Made and closed once first, so that the window's own memory is in the measure.
        open({missing.arg(0)});
        QVERIFY(oneBox());
        closeBox();
        [[maybe_unused]] const qint64 before = residentKb();

        constexpr int calls = 2000;
        std::vector<QDBusPendingCall> pending;
        for (int i = 1; i <= calls; ++i)
            pending.push_back(open({missing.arg(i)}));
        int mostBoxes = 0;
        const auto answered = [&] {
            mostBoxes = std::max<int>(mostBoxes, int(failureBoxes().size()));
            return std::all_of(pending.begin(), pending.end(),
                               [](const QDBusPendingCall &c) { return c.isFinished() && !c.isError(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(answered(), 60000);
        QMessageBox *box = oneBox();
        QVERIFY(box);
        // Those beyond the queue's room are dropped, the rest gathered.
        const QRegularExpression gathered(
            QStringLiteral("^无法打开方案文件“%1”：文件不存在。\n\n另有 (\\d+) 个文件无法打开。$")
                .arg(QRegularExpression::escape(missing.arg(1))));
        QTRY_VERIFY(gathered.match(box->text()).hasMatch());
        // The queue drains in turns of the event loop: until the text stays.
        for (QString said; said != box->text();) {
            said = box->text();
            QTest::qWait(100);
            mostBoxes = std::max<int>(mostBoxes, int(failureBoxes().size()));
        }
        QCOMPARE(mostBoxes, 1);
        const int more = gathered.match(box->text()).captured(1).toInt();
        QVERIFY2(more >= int(app::FileQueue::limit) - 1 && more <= calls - 1, qPrintable(box->text()));

        // Alive: it answers, and the box goes with one click.
        QDBusMessage activate = QDBusMessage::createMethodCall(busName, objectPath, interfaceName,
                                                               QStringLiteral("Activate"));
        activate << QVariantMap();
        QDBusPendingCall activated = caller.asyncCall(activate);
        QTRY_VERIFY_WITH_TIMEOUT(activated.isFinished(), 1000);
        closeBox();
        QTest::qWait(50);
        QVERIFY(failureBoxes().isEmpty());
        pending.clear();
#ifndef YUEGONG_INSTRUMENTED // the sanitizer keeps what is freed for a while
        const qint64 after = residentKb();
        QVERIFY2(after - before < 20 * 1024, qPrintable(QStringLiteral("%1 kB, then %2 kB").arg(before).arg(after)));
#endif
    }

    // The window holds one plan: of one request's files the first opens, and
    // the others are named as not opened.
    void severalFilesAtOnceOpenTheFirst()
    {
        const QByteArray first = folder + "/一.ygplan";
        writeBytes(first, planJson("100"));
        writeBytes(folder + "/二.ygplan", planJson("200"));
        open({uriOf(first), uriOf(folder + "/二.ygplan"), QFile::decodeName(folder + "/三.ygplan")});
        QMessageBox *box = oneBox();
        QVERIFY(box);
        QCOMPARE(amount(), QStringLiteral("100"));
        QCOMPARE(windows->plan()->documents().planFile(), QFile::decodeName(first));
        QCOMPARE(box->text(), QStringLiteral("一次只能打开一个方案，只打开了第一个，以下文件未打开：\n%1\n%2")
                                  .arg(QFile::decodeName(folder + "/二.ygplan"),
                                       QFile::decodeName(folder + "/三.ygplan")));
        closeBox();
    }

    // A plan handed over while a box is up waits for it, so that no question
    // about an edited plan comes over the box.
    void planWaitsForTheBoxBeforeIt()
    {
        writeBytes(folder + "/后.ygplan", planJson("300"));
        open({QFile::decodeName(folder + "/没有.ygplan")});
        QVERIFY(oneBox());
        QDBusPendingCall second = open({QFile::decodeName(folder + "/后.ygplan")});
        QTRY_VERIFY(second.isFinished());
        QTest::qWait(50);
        QCOMPARE(amount(), QString());
        closeBox();
        QTRY_COMPARE(amount(), QStringLiteral("300"));
        // Its window closed, the box goes with it and the queue goes on.
        open({QFile::decodeName(folder + "/没有.ygplan")});
        QVERIFY(oneBox());
        open({QFile::decodeName(folder + "/后.ygplan")});
        windows->plan()->close();
        QTRY_VERIFY(failureBoxes().isEmpty());
        QTRY_COMPARE(amount(), QStringLiteral("300"));
    }

    // The first start with a file owns the name and opens the file itself:
    // it must not call the name (itself), which would wait out its time-out.
    void firstStartWithAFileCallsNobody()
    {
        session.reset();
        const QByteArray file = folder + "/先.ygplan";
        writeBytes(file, planJson("700"));
        app::SessionService first(*windows);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!first.handOver({file}));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QVERIFY(caller.interface()->isServiceRegistered(busName));
        QTest::qWait(100);
        QVERIFY(!windows->plan()); // no Open came to it
    }

    // Files beyond the queue's room are dropped with one line, and what it
    // kept fails into one box.
    void queueDropsWhatExceedsItsRoom()
    {
        RecordedNotice notice;
        int brought = 0;
        app::FileQueue queue([&](const ui::planfile::Document &, const QString &) { ++brought; },
                             notice);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^yuegong: 100 files are waiting"));
        for (std::size_t i = 0; i < app::FileQueue::limit + 10; ++i)
            queue.add({{folder + "/没有" + QByteArray::number(qulonglong(i))}, {}});
        QCOMPARE(queue.waiting(), app::FileQueue::limit);
        QTRY_COMPARE(queue.waiting(), std::size_t(0));
        QCOMPARE(notice.shown.size(), 1);
        QVERIFY(notice.text.endsWith(QStringLiteral("\n\n另有 99 个文件无法打开。")));
        notice.close();
        writeBytes(folder + "/有.ygplan", planJson("1"));
        queue.add({{folder + "/有.ygplan"}, {}});
        QTRY_COMPARE(brought, 1);
        QCOMPARE(notice.shown.size(), 1);
    }
};

QTEST_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
