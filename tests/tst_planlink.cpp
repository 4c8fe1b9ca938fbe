#include "programtest.h"

#include "core/classic/prepaymentplan.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>

using namespace uitest;

// The ways to the repayment plan window from the main and the prepayment
// window, and its lifetime among the program's windows.
class TestPlanLink : public ProgramTest
{
    Q_OBJECT

    struct SeenMenu {
        QStringList texts; // of its actions, separators as ""
        QString shortcut;  // of the first
    };

    // Opens a menu by `open` and picks its first entry, the plan's.
    template <typename Open>
    static SeenMenu pickFirst(QObject *context, Open open)
    {
        SeenMenu seen;
        QTimer::singleShot(0, context, [&seen] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                seen.texts << a->text();
            seen.shortcut = menu->actions().value(0)->shortcut().toString(QKeySequence::PortableText);
            menu->close();
            menu->actions().value(0)->trigger();
        });
        open();
        return seen;
    }
    // Right-clicks `target` and picks the menu's first entry, the plan's.
    static SeenMenu rightClickAndPickFirst(QWidget *target)
    {
        return pickFirst(target, [target] {
            const QPoint at = target->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
        });
    }
    // The entry first, then the field's own menu.
    static void checkFieldMenu(const SeenMenu &seen)
    {
        QCOMPARE(seen.texts.value(0), QString("还款计划表…"));
        QCOMPARE(seen.shortcut, QString("Ctrl+T"));
        QCOMPARE(seen.texts.value(1), QString()); // a separator
        const QString all = seen.texts.join('|');
        QVERIFY2(all.contains("复制(&C)") && all.contains("全选"), qPrintable(all));
    }
    static QString fieldText(QWidget *window, const char *accessibleName)
    {
        for (auto *edit : window->findChildren<QLineEdit *>())
            if (edit->accessibleName() == QString::fromUtf8(accessibleName))
                return edit->text();
        for (auto *list : window->findChildren<QComboBox *>())
            if (list->accessibleName() == QString::fromUtf8(accessibleName))
                return list->currentText();
        qFatal("no field named %s", accessibleName);
    }
    void enterLoan(const QString &amount, const QString &rate, const QString &years)
    {
        type(child(windows->main(), "loan"), amount);
        type(child(windows->main(), "comb1"), rate);
        type(child(windows->main(), "allyear"), years);
    }

private slots:

    void contextMenuAnywhereInTheMainWindow_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("field");
        QTest::newRow("background") << "eachmonthtext" << false;
        QTest::newRow("label") << "Label8(5)" << false;
        QTest::newRow("picture") << "Image4" << false;
        QTest::newRow("result field") << "allpay01" << true;
        QTest::newRow("input field") << "loan" << true;
        QTest::newRow("month list") << "eachmonth" << true;
    }
    void contextMenuAnywhereInTheMainWindow()
    {
        QFETCH(QString, target);
        QFETCH(bool, field);
        QWidget *main = windows->main();
        QWidget *widget = target == main->objectName() ? main : child(main, target.toUtf8());
        if (auto *list = qobject_cast<QPlainTextEdit *>(widget))
            widget = list->viewport(); // where a mouse click lands
        enterLoan("1000000", "4.9", "30");
        const SeenMenu seen = rightClickAndPickFirst(widget);
        QCOMPARE(seen.texts.value(0), QString("还款计划表…"));
        QCOMPARE(seen.shortcut, QString("Ctrl+T"));
        if (field) {
            checkFieldMenu(seen);
        } else {
            QCOMPARE(seen.texts.value(0), QString("还款计划表…"));
            QCOMPARE(seen.texts.size(), 1);
        }
        QTRY_VERIFY(windows->plan());
        QCOMPARE(fieldText(windows->plan(), "商业贷款金额"), QString("1000000"));
    }

    // From the keyboard, the menu of the field with the focus: the Menu key
    // (the desktop hands the window a keyboard context menu event, which goes
    // to the focus) and Shift+F10.
    void contextMenuFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("menuKey");
        for (const char *name : {"loan", "comb1", "allpay01", "eachmonth"}) {
            QTest::addRow("%s, Menu key", name) << name << true;
            QTest::addRow("%s, Shift+F10", name) << name << false;
        }
    }
    void contextMenuFromTheKeyboard()
    {
        QFETCH(QString, target);
        QFETCH(bool, menuKey);
        QWidget *main = windows->main();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        enterLoan("1000000", "4.9", "30");
        child(main, target.toUtf8())->setFocus();
        QTRY_VERIFY(QApplication::focusWidget());
        const SeenMenu seen = pickFirst(main, [main, menuKey] {
            if (menuKey) {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
                QApplication::sendEvent(main->windowHandle(), &event);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
            }
        });
        checkFieldMenu(seen);
        QTRY_VERIFY(windows->plan());
        QCOMPARE(fieldText(windows->plan(), "商业贷款金额"), QString("1000000"));
    }

    // Ctrl+T from whichever control has the focus; the plan takes the main
    // window's texts as they stand when it is made, and only then.
    void shortcutMakesItOnceAndPrefillsIt()
    {
        QWidget *main = windows->main();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        enterLoan("1,000,000", "4.9%", "30"); // as typed: the plan's own rule reads them
        child(main, "Command3")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        QPointer<QWidget> plan = windows->plan();
        QVERIFY(plan);
        QVERIFY(plan->isVisible());
        QVERIFY(!plan->parentWidget());
        QVERIFY(plan->windowTitle().contains("还款计划表"));
        QCOMPARE(fieldText(plan, "商业贷款金额"), QString("1,000,000"));
        QCOMPARE(fieldText(plan, "商业贷款年利率"), QString("4.9%"));
        QCOMPARE(fieldText(plan, "还款年数"), QString("30"));
        QCOMPARE(fieldText(plan, "公积金贷款金额"), QString());

        // while open, a request raises it and changes nothing
        type(child(main, "allyear"), "20");
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(child(main, "eachmonth"), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(windows->plan(), plan.data());
        QCOMPARE(fieldText(plan, "还款年数"), QString("30"));

        // closed, it is destroyed; the next request makes it afresh
        plan->close();
        QTest::qWait(0);
        QVERIFY(!plan);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(child(main, "loan"), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(windows->plan());
        QCOMPARE(fieldText(windows->plan(), "还款年数"), QString("20"));
        QVERIFY(windows->plan()->testAttribute(Qt::WA_QuitOnClose));
    }

    // The prepayment window's loan, first payment and repayment, in the
    // planned month's row; a second request refills the open window.
    void fromThePrepaymentWindow()
    {
        windows->showPrepayment();
        QWidget *form = windows->prepayment();
        for (const auto &[name, text] : {std::pair{"loan", "600"}, {"Comrate", "6"}, {"yeartime", "1"},
                                         {"ytime1", "2005"}, {"monthtime1", "3"},
                                         {"planyear", "2005"}, {"planmonth", "9"},
                                         {"huankuan", "100"}})
            type(child(form, name), QString::fromUtf8(text));
        const SeenMenu seen = rightClickAndPickFirst(child(form, "Label6(0)"));
        QCOMPARE(seen.texts.value(0), QString("在还款计划表中查看…"));
        QTRY_VERIFY(windows->plan());
        QWidget *plan = windows->plan();
        QCOMPARE(fieldText(plan, "商业贷款金额"), QString("600"));
        QCOMPARE(fieldText(plan, "首次还款年份"), QString("2005"));
        QCOMPARE(fieldText(plan, "首次还款月份"), QString("3"));
        const core::PlanResult &result = windows->plan()->plan();
        QCOMPARE(result.error.text, std::string());
        QVERIFY(result.hasPrepayment);
        QCOMPARE(result.rows.at(6).prepaid, core::Fen(10000));
        // The repayment as the prepayment window means it, how it shortens included.
        const auto *prepayment = qobject_cast<ui::PrepaymentWindow *>(form);
        const core::PrepaymentPlan meant = core::planOfPrepayment(prepayment->input());
        QCOMPARE(windows->plan()->snapshot()->periodic().adjustments.at(0).shortening,
                 meant.input.adjustments.at(0).shortening);
        QLabel *notice = nullptr;
        for (auto *label : plan->findChildren<QLabel *>())
            if (label->accessibleName() == "提示")
                notice = label;
        QVERIFY(notice);
        // Where the windows' figures differ, 提示 says so, until the plan is edited.
        QCOMPARE(notice->text(), QString::fromStdString(meant.note));

        // pay off instead, by the shortcut: the same window, refilled, and as
        // 等额本息 again, the prepayment window's only method
        QRadioButton *equalPrincipal = nullptr;
        for (auto *option : plan->findChildren<QRadioButton *>())
            if (option->text() == "等额本金")
                equalPrincipal = option;
        QVERIFY(equalPrincipal);
        equalPrincipal->click();
        QCOMPARE(windows->plan()->plan().rows.at(0).payment, core::Fen(5300)); // 50 + 3.00
        QCOMPARE(notice->text(), QString());
        QTest::mouseClick(child<QRadioButton>(form, "Option1"), Qt::LeftButton);
        // The plan was edited: the link asks first, and 否 keeps it.
        int asked = 0;
        bool answer = false;
        questions->replace = [&]() { return ++asked, answer; };
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(child(form, "loan"), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(windows->plan()->plan().rows.at(0).payment, core::Fen(5300));
        answer = true;
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(child(form, "loan"), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(asked, 2);
        QCOMPARE(windows->plan(), plan);
        QCOMPARE(windows->plan()->plan().rows.size(), std::size_t(7)); // paid off in row 7
        QCOMPARE(windows->plan()->plan().rows.back().balance, core::Fen(0));
        QCOMPARE(windows->plan()->plan().rows.at(0).payment, core::Fen(5164)); // the worked M

        // a planned month before the first payment: the loan without it, and
        // 提示 says why, as the prepayment window itself warns
        type(child(form, "planyear"), "2004");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(child(form, "loan"), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(windows->plan()->plan().rows.size(), std::size_t(12));
        QVERIFY(!windows->plan()->plan().hasPrepayment);
        QCOMPARE(notice->text(), QString("提前还款未计入：计划提前还款时间早于第一次还款时间"));
        QCOMPARE(notice->accessibleDescription(), notice->text());
    }
};

QTEST_MAIN(TestPlanLink)
#include "tst_planlink.moc"
