/*
 * Checks the state the program is in right after start-up: which windows and stores exist before
 * anyone asks, what language Qt's own widgets speak, and which platform plugin is picked. The
 * application is prepared once, before the first test. Each window test then builds a keeper of
 * its own and closes every top-level window before that keeper goes. The platform choice is tested
 * first on plain values, then through the environment of the process.
 */
#include "app/startup.h"
#include "app/windows.h"
#include "ui/store/lprquotes.h"
#include "ui/store/scenarios.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// What start-up decides: Qt's own texts in Chinese, and the platform plugin.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // never the user's own settings
        // Must follow the switch to test mode, since a path looked up earlier would lead to the
        // real settings.
        prepareApplication();
    }

    // Start-up shows the main window and nothing else: the rate tables of
    // dated plans are neither made nor read until asked for, then made once
    // and destroyed on close.
    void rateTablesWaitUntilAskedFor()
    {
        // QStandardPaths builds an application's own folders from these two names, so changing
        // either would move them.
        QCOMPARE(QCoreApplication::organizationName(), QString("yuegong"));
        QCOMPARE(QCoreApplication::applicationName(), QString("yuegong"));
        app::WindowKeeper windows;
        windows.showMain();
        QVERIFY(QTest::qWaitForWindowExposed(windows.main()));
        QVERIFY(!windows.rateTables());
        // Asked after the getter above, which shows that looking for the window does not make the
        // quotes as a side effect.
        QVERIFY(!windows.quotesMade());

        windows.showRateTables();
        // A QPointer turns null when its object is destroyed, so the later check tells a deleted
        // window from a hidden one without touching freed memory.
        QPointer<ui::RateTableWindow> first = windows.rateTables();
        QVERIFY(first && first->isVisible());
        QVERIFY(windows.quotesMade());
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        // With this attribute the window counts among those that keep the application running, so
        // closing another window does not quit while this one is open.
        QVERIFY(first->testAttribute(Qt::WA_QuitOnClose));
        windows.showRateTables();
        QCOMPARE(windows.rateTables(), first.data());
        first->close();
        // Deletion on close is deferred to the event loop; without this turn the window would
        // still exist at the next check.
        QTest::qWait(0);
        QVERIFY(!first);
        QVERIFY(!windows.rateTables());
        // Asking again after the close must make a new window, not hand out the destroyed one.
        windows.showRateTables();
        QVERIFY(windows.rateTables());
        // The list is a copy and deletion is deferred, so its pointers stay valid while the
        // windows close one by one.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        // Lets the deferred deletions happen while the keeper still exists.
        QTest::qWait(0);
    }

    // Nor is the comparison: its window and its kept scenarios wait for the
    // user, then the window is made once and destroyed on close.
    void comparisonWaitsUntilAskedFor()
    {
        app::WindowKeeper windows;
        windows.showMain();
        QVERIFY(QTest::qWaitForWindowExposed(windows.main()));
        QVERIFY(!windows.comparison());
        QVERIFY(!windows.scenariosMade());

        windows.showComparison();
        QPointer<ui::CompareWindow> first = windows.comparison();
        QVERIFY(first && first->isVisible());
        // Showing the window is what brings the kept scenarios into being; neither the main window
        // nor the two getters above did.
        QVERIFY(windows.scenariosMade());
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(first->testAttribute(Qt::WA_QuitOnClose));
        windows.showComparison();
        QCOMPARE(windows.comparison(), first.data());
        first->close();
        QTest::qWait(0);
        QVERIFY(!first);
        QVERIFY(!windows.comparison());
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QTest::qWait(0);
    }

    // Expected texts: those of qtbase_zh_CN.qm in Debian's Qt 6.4, but for
    // Undo, which it writes 撤消 and the program 撤销.
    void messageBoxButtonsAreChinese()
    {
        // The box is never shown: its standard buttons get their texts when it is made, so the
        // translation has to be in place by then.
        QMessageBox box(QMessageBox::Warning, "title", "text", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), "是(&Y)");
        QCOMPARE(box.button(QMessageBox::No)->text(), "否(&N)");
    }

    void fieldContextMenuIsChinese()
    {
        QLineEdit field;
        // The caller owns the menu this returns, hence the unique_ptr.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().section('\t', 0, 0); // without the shortcut
        }
        // Compared as a list, so the order of the entries counts as well as their wording.
        QCOMPARE(texts, QStringList({"撤销(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                                     "删除", "全选"}));
    }

    void platform_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("display");
        // An empty result means that nothing is imposed and Qt's own choice stands.
        QTest::addColumn<QByteArray>("expected");
        // Each row: a desktop session as its variables describe it, and the choice by hand.
        QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray("x11")
                                     << QByteArray(":0") << QByteArray();
        // Either sign of Wayland, the socket or the session type, leads to xcb as long as an X
        // display is there; this row has both signs, the next two one each.
        QTest::newRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland-0")
                                               << QByteArray("wayland") << QByteArray(":0")
                                               << QByteArray("xcb");
        QTest::newRow("Wayland socket only, with X") << QByteArray() << QByteArray("wayland-0")
                                                     << QByteArray() << QByteArray(":1")
                                                     << QByteArray("xcb");
        QTest::newRow("Wayland session type only, with X")
            << QByteArray() << QByteArray() << QByteArray("wayland") << QByteArray(":0")
            << QByteArray("xcb");
        // No X display, so xcb would have nothing to connect to and the choice is left alone.
        QTest::newRow("Wayland without X") << QByteArray() << QByteArray("wayland-0")
                                           << QByteArray("wayland") << QByteArray()
                                           << QByteArray();
        // The same session as in the XWayland row, but a platform already named by hand wins.
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray("wayland-0")
                                            << QByteArray("wayland") << QByteArray(":0")
                                            << QByteArray();
    }
    void platform()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, expected);
        // The braces fill the fields by position, so the order here must match that of the struct.
        QCOMPARE(app::platformFor({qpaPlatform, waylandDisplay, sessionType, display}), expected);
    }

    // The decision reaches the process environment, read from the right variables.
    void choosePlatformSetsTheVariable()
    {
        // The application is already running on its platform, so the changes below affect only
        // what the environment says; the value is kept to be put back at the end.
        const QByteArray given = qgetenv("QT_QPA_PLATFORM");
        const auto chosenUnder = [](const char *name, const char *value) {
            for (const char *other : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
                qunsetenv(other);
            // An X display is present in every case, so the outcome depends on the one variable
            // set next. That one is set last, or the clearing loop would wipe it.
            qputenv("DISPLAY", ":7");
            qputenv(name, value);
            app::choosePlatform();
            return qgetenv("QT_QPA_PLATFORM");
        };
        QCOMPARE(chosenUnder("WAYLAND_DISPLAY", "wayland-0"), "xcb");
        QCOMPARE(chosenUnder("XDG_SESSION_TYPE", "wayland"), "xcb");
        // The variable stays unset here, which qgetenv reports as empty.
        QCOMPARE(chosenUnder("XDG_SESSION_TYPE", "x11"), "");
        // A choice made by hand comes through unchanged.
        QCOMPARE(chosenUnder("QT_QPA_PLATFORM", "wayland"), "wayland");
        qputenv("QT_QPA_PLATFORM", given);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
