/*
 * These tests drive the real plan window through plan files and check what ends up in its fields,
 * its adjustment list and its message line. Each case writes JSON into a temporary directory and
 * opens it through the windows object, a separate process or a saved scenario, then reads the
 * widgets back. One combined loan is the shared sample, and a common check compares the window
 * against it, also to show that a refused file left the earlier plan standing. Questions to the
 * user are answered by callbacks that a test sets on the questions object, and warnings are
 * collected there for comparison. The last cases run the built program itself, with and without a
 * session bus.
 */
#include "programtest.h"
#include "ui/plan/documentactions.h"

#include "app/session.h"
#include "core/engine/repaymentplan.h"
#include "ui/document/planfile.h"
#include "ui/document/planstate.h"
#include "ui/store/scenarios.h"

#include <QDBusConnection>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <limits>

using namespace uitest;

// How a plan file reaches the plan window: the command line's first file,
// and a second start handing its file over the session bus to the program
// already running. Run under a session bus of its own (dbus-run-session).
class TestPlanFiles : public ProgramTest
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the file into the test's temporary directory and returns its full path. Using a name
    // again overwrites the earlier file, which is why combinedPlan() can be called several times
    // in one test. The QFile closes as the function returns, so the bytes are on disk before a
    // caller opens the path.
    QString planFile(const char *name, const QByteArray &json)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        // A short write counts as a failure too. qFatal ends the run here, since a truncated file
        // would otherwise look like a fault in the reader.
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A combined loan with a prepayment, a rate change, a dated adjustment the
    // window cannot show yet and a prepayment whose period does not read.
    QString combinedPlan()
    {
        return planFile("组合贷款.ygplan", R"({"format": "yuegong-plan", "version": 1,
            "loan": {"commercialAmount": "800,000", "commercialRate": "4.9%",
                     "fundAmount": "300000", "fundRate": "3.1", "years": "20",
                     "firstYear": "2026", "firstMonth": "3", "method": "equalPrincipal"},
            "adjustments": [
                {"kind": "rateChange", "part": "fund", "period": "24", "rate": "2.85"},
                {"kind": "prepayment", "part": "commercial", "period": "12", "amount": "50000",
                 "strategy": "lowerPayment"},
                {"kind": "spreadChange", "part": "commercial", "date": "2027-01-01", "spreadBp": "-20"},
                {"kind": "prepayment", "period": "第十期", "amount": "1000"}]})");
    }
    // Reads a field by object name, whether it is a combo box or a line edit. A missing widget and
    // one of another kind both reach qFatal, because qobject_cast gives null for each. The plan
    // window must already exist.
    QString text(const char *name) const
    {
        QWidget *w = windows->plan()->findChild<QWidget *>(QString::fromUtf8(name));
        if (auto *list = qobject_cast<QComboBox *>(w))
            return list->currentText();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        qFatal("no field named %s", name);
    }
    // The QCOMPARE and QVERIFY macros return only from this helper when they fail: the test is
    // marked failed, but the caller goes on with its next line.
    void expectCombinedPlan()
    {
        // Amounts and rates come back as the file wrote them, thousands comma and percent sign
        // included; the window does not normalize them.
        QCOMPARE(text("commercialAmount"), QStringLiteral("800,000"));
        QCOMPARE(text("commercialRate"), QStringLiteral("4.9%"));
        QCOMPARE(text("fundAmount"), QStringLiteral("300000"));
        QCOMPARE(text("fundRate"), QStringLiteral("3.1"));
        QCOMPARE(text("years"), QStringLiteral("20"));
        QCOMPARE(text("firstYear"), QStringLiteral("2026"));
        QCOMPARE(text("firstMonth"), QStringLiteral("3"));
        QVERIFY(child<QRadioButton>(windows->plan(), "equalPrincipal")->isChecked());
        auto *list = child<QListView>(windows->plan(), "adjustmentList");
        // The file has four adjustments, but two rows are expected: the dated spread change does
        // not appear, and the prepayment with the unreadable period is left out and reported in
        // the message instead.
        QCOMPARE(list->model()->rowCount(), 2);
        // Rows do not follow the file's order: the rate change for period 24 comes first in the
        // JSON, yet the prepayment for period 12 is row 0.
        QVERIFY(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("第12期 提前还款 50,000.00元 减少月供")));
        QVERIFY(list->model()->index(1, 0).data(Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("第24期 利率调整为 2.85%（公积金贷款）")));
        // The unreadable one is said as it would be when typed.
        const std::string typed =
            core::readPrepayment("第十期", "1000", core::PrepayStrategy::shortenTerm,
                                 core::LoanPart::commercial)
                .error.text;
        // Without this check, an empty error text would let the comparison below pass on an empty
        // message.
        QVERIFY(!typed.empty());
        QCOMPARE(child<QLabel>(windows->plan(), "message")->text(), QString::fromStdString(typed));
    }

private slots:
    void fileBringsBackTheFieldsAndMissingKeysTakeTheDefaults()
    {
        windows->showPlanFromMain();
        type(child(windows->plan(), "fundAmount"), QStringLiteral("123"));
        type(child(windows->plan(), "firstYear"), QStringLiteral("2030"));
        // Typed into, the plan is replaced only when the user agrees.
        int asked = 0;
        // The first question is answered no (1 > 1 is false) and the second yes (2 > 1), so the
        // same file is first refused with the typed 123 kept, then accepted.
        questions->replace = [&asked]() { return ++asked > 1; };
        QVERIFY(!windows->openPlanFile(combinedPlan()));
        QCOMPARE(child<QLineEdit>(windows->plan(), "fundAmount")->text(), QStringLiteral("123"));
        QVERIFY(windows->openPlanFile(combinedPlan()));
        QCOMPARE(asked, 2);
        expectCombinedPlan();

        // A new window's year and month, no fund part, no adjustments.
        QVERIFY(windows->openPlanFile(planFile("少.ygplan", R"({"format": "yuegong-plan", "version": 1,
            "loan": {"commercialAmount": "100000", "commercialRate": "4", "years": "10"}})")));
        // The expected default is the month after today's. Adding a month to the date carries the
        // year along: a day in December gives month 1 of the next year.
        const QDate next = QDate::currentDate().addMonths(1);
        QCOMPARE(text("fundAmount"), QString());
        QCOMPARE(text("firstYear"), QString::number(next.year()));
        QCOMPARE(text("firstMonth"), QString::number(next.month()));
        QVERIFY(child<QRadioButton>(windows->plan(), "equalInstalment")->isChecked());
        QCOMPARE(child<QListView>(windows->plan(), "adjustmentList")->model()->rowCount(), 0);
        // Ten years of monthly payments make 10 × 12 = 120 rows, and with no adjustments left over
        // from the previous plan nothing shortens the term.
        QCOMPARE(windows->plan()->plan().rows.size(), std::size_t(120));
        QVERIFY(warnings->seen.isEmpty());
        QVERIFY(questions->warnings.isEmpty());
    }

    void badFileSaysWhyAndChangesNothing()
    {
        // A complete plan is loaded first so that the refusal has something to disturb; the final
        // check then compares its fields and list again.
        QVERIFY(windows->openPlanFile(combinedPlan()));
        const QString newer = planFile("新版.ygplan", R"({"format": "yuegong-plan", "version": 2,
            "loan": {"commercialAmount": "1"}})");
        QVERIFY(!windows->openPlanFile(newer));
        QCOMPARE(questions->warnings.size(), 1);
        QCOMPARE(questions->warnings[0].title, QString("打开方案"));
        QCOMPARE(questions->warnings[0].text,
                 QStringLiteral("无法打开方案文件“%1”：它由较新版本的月供宝盒保存（格式版本 2），"
                                "本程序只能打开版本 1 的方案。")
                     .arg(newer));
        expectCombinedPlan();
    }

    // The most the window holds: both lists full of the longest entries it
    // writes, and every field at its length, in a character JSON writes in
    // six bytes. It saves, reads back the same, and leaves 10 MiB beside it:
    // room for 2 000 bank statement rows of eight 100-character texts in
    // such characters, keys and indentation included (9.7 MiB).
    void largestPlanReopens()
    {
        using ui::planfile::fieldLength;
        windows->showPlanFromMain();
        ui::PlanWindow *plan = windows->plan();
        const std::string over(fieldLength + 100, '\x01');
        ui::PlanState state;
        state.dated = true;
        core::DatedInput &in = state.input;
        for (std::string *field : {&in.commercialAmount, &in.commercialRate, &in.fundAmount,
                                   &in.fundRate, &in.years, &in.firstYear, &in.firstMonth,
                                   &in.disbursed, &in.dueDay, &in.spreadBp, &in.baseLpr})
            *field = over;
        // The largest amount has the most digits, so it takes the most room in the file; the
        // largest int does the same for the period.
        constexpr auto most = std::numeric_limits<core::Fen>::max();
        state.periodicAdjustments.assign(
            ui::planfile::listLimit,
            {.period = std::numeric_limits<int>::max(), .amount = most,
             .strategy = core::PrepayStrategy::lowerPayment, .shortening = core::Shortening::wholeMonths});
        // The periodic and the dated lists are filled together, although the state calculates by
        // date. A plan keeps both, and the document is later expected to hold adjustmentLimit
        // entries in all.
        in.adjustments.assign(ui::planfile::listLimit,
                              {.date = {2200, 12, 31}, .amount = most,
                               .strategy = core::PrepayStrategy::lowerPayment,
                               .shortening = core::Shortening::wholeMonths});
        // The state goes in before the name is typed, and the document is taken from the window
        // after both, so it is the window's own version that gets saved and compared.
        plan->session().setState(state);
        child<QLineEdit>(plan, "planName")->setText(QString(200, QChar(0x1)));

        const ui::planfile::Document largest = plan->documents().document();
        QCOMPARE(largest.name->size(), ui::planfile::nameLength);
        QCOMPARE(largest.loan.baseLpr->size(), fieldLength); // the window cut it to the field's length
        QCOMPARE(largest.adjustments.size(), ui::planfile::adjustmentLimit);
        const QString path = dir.filePath(QStringLiteral("最大.ygplan"));
        QVERIFY(plan->documents().savePlanFile(path));
        const qint64 size = QFileInfo(path).size();
        qInfo("the largest plan: %.1f MiB", double(size) / (1024 * 1024));
        // The room left over covers the worked case above: 2 000 × 8 × 100 × 6 = 9 600 000 bytes
        // of text, about 9.2 MiB, with keys and indentation bringing it to 9.7.
        QVERIFY(size + 10 * 1024 * 1024 <= ui::planfile::sizeLimit);
        const ui::planfile::Read back = ui::planfile::readFile(path);
        // The document must be present before it is dereferenced below; on failure the reader's
        // own error text is printed.
        QVERIFY2(back.document, qPrintable(back.error));
        QVERIFY(*back.document == largest);
        QVERIFY(warnings->seen.isEmpty());
    }

    // A list holds listLimit adjustments: one more is refused in 提示, and a
    // file with more is refused on opening, the window staying as it was.
    void fullListRefusesOneMore_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("fullMessage");
        QTest::addColumn<QString>("tooManyMessage");
        // The messages spell out 20000 and 20001, so a change of listLimit needs these strings
        // changed as well. The second column is the JSON member that places an entry in the
        // periodic or the dated list.
        QTest::newRow("按期计算") << false << QStringLiteral(R"("period": "3")")
                              << QStringLiteral("按期计算的调整最多 20000 项，已经满了；请先删除一些再添加。")
                              << QStringLiteral("按期计算的调整有 20001 项，超过上限 20000 项。");
        QTest::newRow("按日期计算") << true << QStringLiteral(R"("date": "2025-03-01")")
                               << QStringLiteral("按日期计算的调整最多 20000 项，已经满了；请先删除一些再添加。")
                               << QStringLiteral("按日期计算的调整有 20001 项，超过上限 20000 项。");
    }
    void fullListRefusesOneMore()
    {
        QFETCH(bool, dated);
        QFETCH(QString, when);
        // Builds a file with count identical entries: one to start with, then count − 1 more from
        // the loop. Equal entries are not merged, as the row count below shows. At 0.01 each,
        // 20000 of them repay only 200.00 of the 100000 loan.
        const auto planOf = [&](const char *name, std::size_t count) {
            const QByteArray entry = R"({"kind": "prepayment", )" + when.toUtf8() +
                                     R"(, "amount": "0.01", "strategy": "lowerPayment"})";
            QByteArray list = entry;
            for (std::size_t k = 1; k < count; ++k)
                list += ",\n" + entry;
            return planFile(name, R"({"format": "yuegong-plan", "version": 1,
                "loan": {"commercialAmount": "100000", "commercialRate": "4", "years": "1",
                         "dated": )" + QByteArray(dated ? "true" : "false") +
                                      R"(, "disbursed": "2025-01-10"}, "adjustments": [)" + list + "]}");
        };
        QVERIFY(windows->openPlanFile(planOf("满.ygplan", ui::planfile::listLimit)));
        ui::PlanWindow *plan = windows->plan();
        auto *list = child<QListView>(plan, "adjustmentList");
        QCOMPARE(std::size_t(list->model()->rowCount()), ui::planfile::listLimit);
        // The form has separate fields for a date and for a period, so the way of calculating
        // decides which one is filled.
        type(child(plan, dated ? "prepayDate" : "prepayPeriod"), dated ? QStringLiteral("2025-04-01")
                                                                       : QStringLiteral("4"));
        type(child(plan, "prepayAmount"), QStringLiteral("1"));
        QTest::mouseClick(child(plan, "addPrepayment"), Qt::LeftButton);
        QFETCH(QString, fullMessage);
        QCOMPARE(child<QLabel>(plan, "message")->text(), fullMessage);
        QCOMPARE(std::size_t(list->model()->rowCount()), ui::planfile::listLimit);

        const QString tooMany = planOf("太多.ygplan", ui::planfile::listLimit + 1);
        QVERIFY(!windows->openPlanFile(tooMany));
        // This one warning comes from the refused file. The full list was reported in the window's
        // message label and added nothing here.
        QCOMPARE(questions->warnings.size(), 1);
        QFETCH(QString, tooManyMessage);
        QCOMPARE(questions->warnings[0].text, QStringLiteral("无法打开方案文件“%1”：").arg(tooMany) + tooManyMessage);
        QCOMPARE(std::size_t(list->model()->rowCount()), ui::planfile::listLimit);
        // The amount typed for the refused prepayment is still in its field, after both the failed
        // addition and the failed opening.
        QCOMPARE(child<QLineEdit>(plan, "prepayAmount")->text(), QStringLiteral("1"));
    }

    // 方案对比… brings up the comparison; its 载入此方案 brings a scenario back
    // into the plan window, asking first over an edit.
    void comparisonAndBack()
    {
        // Scenarios are kept in the settings and may outlast a run, so leftovers are removed
        // first; column 0 of the table is then the scenario added here.
        QSettings().remove(ui::ScenarioStore::settingsKey);
        QVERIFY(windows->openPlanFile(combinedPlan()));
        ui::PlanWindow *plan = windows->plan();
        type(child(plan, "planName"), QStringLiteral("zuhe"));
        QTest::mouseClick(child(plan, "addToComparison"), Qt::LeftButton);
        QTest::mouseClick(child(plan, "showComparison"), Qt::LeftButton);
        QVERIFY(windows->comparison());
        QVERIFY(QTest::qWaitForWindowExposed(windows->comparison()));

        // This edit makes the plan differ from the stored scenario: it gives the question a reason
        // to appear, and 20 coming back proves that the scenario was loaded.
        type(child(plan, "years"), QStringLiteral("25"));
        int asked = 0;
        questions->replace = [&asked]() { return ++asked > 0; };
        child<QTableView>(windows->comparison(), "compareTable")->selectColumn(0);
        QTest::mouseClick(child(windows->comparison(), "loadScenario"), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(text("years"), QStringLiteral("20"));
        QCOMPARE(text("planName"), QStringLiteral("zuhe"));
        QCOMPARE(child<QListView>(plan, "adjustmentList")->model()->rowCount(), 2);
        // Takes the scenario out of the store again so that later tests do not find it.
        windows->scenarios().remove(0);
    }

    // The program ends with its last window, but an edited plan asks first:
    // 取消 keeps it, and the program, running.
    void closingTheLastWindowAsksOverAnEditedPlan()
    {
        windows->showPlanFromMain();
        QPointer<ui::PlanWindow> plan = windows->plan();
        type(child(plan, "years"), QStringLiteral("20"));
        // With the main window closed, the plan is the last window left, and closing it can end
        // the event loop.
        windows->main()->close();
        QTest::qWait(0);
        QList<bool> shownWhenAsked;
        // Records whether the plan was still visible at each question, then answers cancel the
        // first time and discard the second.
        questions->unsaved = [&] {
            shownWhenAsked << plan->isVisible();
            return shownWhenAsked.size() == 1 ? ui::Questions::Unsaved::cancel : ui::Questions::Unsaved::discard;
        };
        bool keptAfterCancel = false;
        // Both closings are queued before exec() starts and run inside it. The second comes 50 ms
        // later and first notes whether the plan survived the cancel. With the plan as context, a
        // destroyed window would drop the timer and leave the flag false.
        QTimer::singleShot(0, plan, [&] { plan->close(); });
        QTimer::singleShot(50, plan, [&] {
            keptAfterCancel = plan && plan->isVisible();
            plan->close();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // If the loop does not end by itself within ten seconds, it exits with 1, so the
        // comparison with 0 fails instead of the test hanging.
        connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        watchdog.start(10'000);
        QCOMPARE(QCoreApplication::exec(), 0); // lastWindowClosed ended it
        QVERIFY(keptAfterCancel);
        QCOMPARE(shownWhenAsked, QList<bool>({true, true}));
        // Gives the window's deferred deletion a chance to run; the QPointer then turns null.
        QTest::qWait(0);
        QVERIFY(!plan);
    }

    void secondStartHandsItsFileToTheFirst()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        app::SessionService session(*windows);
        // Handing over an empty list returns false because no other instance is there to take it.
        // This must happen before the second process starts, or that process would find nobody to
        // hand its file to.
        QVERIFY(!session.handOver({})); // the first owns the name
        QVERIFY(!windows->plan());

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process needs no display this way. The rest of the environment is inherited,
        // including the address of the session bus both programs must share.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        second.start(QStringLiteral(YUEGONG_PROGRAM), {combinedPlan()});
        QVERIFY(second.waitForStarted());
        // The first must answer while the second waits: the event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
#ifndef YUEGONG_INSTRUMENTED
        // The time limit is left out of instrumented builds, where the 20 second wait above is the
        // only bound.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed()) + " ms"));
#endif
        QTRY_VERIFY(windows->plan());
        // The window may exist before its fields are filled, so one field is polled first;
        // expectCombinedPlan() compares just once and does not wait.
        QTRY_COMPARE(text("commercialAmount"), QStringLiteral("800,000"));
        expectCombinedPlan();
    }

    void withoutSessionBusItStartsOnItsOwn()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The address names a socket in the temporary directory that nothing has created, so
        // connecting to the bus fails.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(YUEGONG_PROGRAM), {combinedPlan()});
        QVERIFY(program.waitForStarted());
        // Here a timeout is the success: the program must still be running after two seconds. If
        // it ended early, its error output becomes the failure message.
        QVERIFY2(!program.waitForFinished(2000), program.readAllStandardError().constData());
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }
};

// The macro supplies main() and runs the private slots, taking the rows for a test from the slot
// of the same name ending in _data. The .moc include after it is needed because a Q_OBJECT class
// is defined in a source file.
QTEST_MAIN(TestPlanFiles)
#include "tst_planfiles.moc"
