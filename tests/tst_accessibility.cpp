/*
 * Checks what a screen reader and a keyboard user get from the program's windows. The helpers in
 * the unnamed namespace read names through QAccessible and find out which control has the focus;
 * the static helpers of the class build on them to move that focus with real key presses. The name
 * tests need no more than the controls to exist or be shown, while the two keyboard tests must
 * first make their window the active one, since keys go to whatever the application reports as its
 * focus widget. Windows other than the main one are opened by the test that needs them.
 */
#include "programtest.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <memory>

using namespace uitest;

namespace {

// A widget without an accessible interface gives an empty string, so a comparison with the
// expected name fails with a readable message instead of a null dereference.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Every focusable element below `iface` has a name; returns the first that has not.
QString firstNameless(QAccessibleInterface *iface, int depth = 0)
{
    // A null child counts as nothing to report. The depth limit bounds the recursion: what lies
    // more than 20 levels below the start is passed over.
    if (!iface || depth > 20 || iface->state().invisible)
        return {}; // what no one can see, no one reads (the closed list of a drop-down)
    // The name is trimmed, so one made of blanks counts as missing. The element is tested before
    // its children, so an outer control is reported ahead of what it contains.
    if (iface->state().focusable && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject *o = iface->object();
        // An accessible element need not have a QObject behind it. The "?" keeps the result
        // non-empty, because callers read an empty string as "nothing is nameless".
        return o ? o->objectName() + " (" + o->metaObject()->className() + ")" : "?";
    }
    for (int i = 0; i < iface->childCount(); ++i)
        if (QString bad = firstNameless(iface->child(i), depth + 1); !bad.isEmpty())
            return bad;
    return {};
}

// Gives the control whose object name a test can look for. It returns null while nothing has the
// focus, and the helpers below dereference it, so call them with an active window that has a
// focused control.
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget(); // an editable list's own line edit
    return w;
}

} // namespace

class TestAccessibility : public ProgramTest
{
    Q_OBJECT

    // Tabs through a window from its first control and names what gets the focus.
    static QStringList tabWalk(QWidget *window, int steps)
    {
        // The list begins with the control focused before any key is sent, so it holds steps + 1
        // names: 14 steps give 15. In the main window the fifteenth is the first again, which
        // shows that the order closes after 14 stops.
        QStringList names{focused()->objectName()};
        for (int i = 0; i < steps; ++i) {
            // The key goes to the real focus widget, not to focused(): in an editable list that is
            // the inner line edit, which is where a user's key would arrive.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names << focused()->objectName();
        }
        Q_UNUSED(window);
        return names;
    }
    static void tabTo(const char *name)
    {
        // Thirty tries are enough to go right round the main window's 14 stops, and they end the
        // loop for a name that is not in the order. The comparison below then fails and shows
        // where the focus stopped.
        for (int i = 0; i < 30 && focused()->objectName() != name; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QString(name));
    }
    static void activate(QWidget *window)
    {
        window->activateWindow();
        // QApplication::focusWidget() depends on the active window, so the keys sent afterwards
        // have a receiver only once this wait has succeeded.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:

    void everyFocusableControlHasAName()
    {
        // The windows are opened before their pointers are collected. They must also be visible:
        // firstNameless passes over an invisible element, so a hidden window would pass without
        // being looked at.
        windows->showPrepayment();
        windows->showCommercialRates();
        windows->showFundRates();
        windows->showPlanFromMain();
        windows->showRateTables();
        windows->showComparison();
        QWidget *const all[] = {windows->main(),      windows->prepayment(), windows->commercialRates(),
                                windows->fundRates(), windows->plan(),       windows->rateTables(),
                                windows->comparison()};
        for (QWidget *window : all) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
            QVERIFY(iface);
            // The edited mark's placeholder is no part of the name.
            QCOMPARE(iface->text(QAccessible::Name), QString(window->windowTitle()).remove("[*]"));
            const QString bad = firstNameless(iface);
            QVERIFY2(bad.isEmpty(), qPrintable(window->objectName() + ": " + bad));
        }
        // The rows of 按日期计算 with LPR浮动, and the fund rate typed.
        QWidget *plan = windows->plan();
        // Rows that appear with these options were hidden in the walk above and so went unchecked
        // there. The plan window is therefore walked a second time after the clicks.
        for (const char *option : {"datedMode", "lprRate", "fundFollowsTable"})
            child<QAbstractButton>(plan, option)->click();
        const QString bad = firstNameless(QAccessible::queryAccessibleInterface(plan));
        QVERIFY2(bad.isEmpty(), qPrintable("按日期计算: " + bad));
    }

    void fieldsAreNamedByTheirRowLabels_data()
    {
        // Both windows have a control called "loan", with different labels, so each row also says
        // which window to search.
        QTest::addColumn<bool>("prepayment");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("loan") << false << "loan" << "【1】贷款金额";
        QTest::newRow("comb1") << false << "comb1" << "【2】年利率";
        QTest::newRow("eachmonth01") << false << "eachmonth01" << "【3】月还金额";
        QTest::newRow("allpay") << false << "allpay" << "【1】还款总额";
        QTest::newRow("eachmonth") << false << "eachmonth" << "【3】月还金额";
        QTest::newRow("prepayment loan") << true << "loan" << "【1】贷款总额：";
        QTest::newRow("monthtime1") << true << "monthtime1" << "【4】第一次还款时间：月";
        QTest::newRow("huanli") << true << "huanli" << "已还利息：";
        QTest::newRow("text11") << true << "text11" << "【8】新的最后还款期：";
    }
    void fieldsAreNamedByTheirRowLabels()
    {
        QFETCH(bool, prepayment);
        QFETCH(QString, field);
        QFETCH(QString, name);
        if (prepayment)
            windows->showPrepayment();
        QWidget *window = prepayment ? static_cast<QWidget *>(windows->prepayment()) : windows->main();
        QCOMPARE(accessibleName(child(window, field.toUtf8())), name);
    }

    // An editable list is announced by its name, not by the rate typed into
    // it; its own text field too.
    void typedRateListsKeepTheirNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::newRow("main comb1") << "main" << "comb1" << "【2】年利率";
        QTest::newRow("prepayment Comrate") << "prepayment" << "Comrate" << "【2】贷款利率：";
        QTest::newRow("plan commercialRate") << "plan" << "commercialRate" << "商业贷款年利率";
        QTest::newRow("plan fundRate") << "plan" << "fundRate" << "公积金贷款年利率";
    }
    void typedRateListsKeepTheirNames()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, name);
        QWidget *w = windows->main();
        if (window == "prepayment") {
            windows->showPrepayment();
            w = windows->prepayment();
        } else if (window == "plan") {
            windows->showPlanFromMain();
            w = windows->plan();
        }
        auto *box = child<QComboBox>(w, list.toUtf8());
        // The rate is typed before the names are read, because the typed text is what must not
        // turn up as the name. It has to come out as the value instead, as the last comparison
        // checks.
        box->setEditText("4.9");
        QCOMPARE(accessibleName(box), name);
        QCOMPARE(accessibleName(box->lineEdit()), name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Value), QString("4.9"));
    }

    void rateTablesAreReadable()
    {
        windows->showCommercialRates();
        QAccessibleInterface *picture =
            QAccessible::queryAccessibleInterface(child(windows->commercialRates(), "Image1"));
        // The picture's table is carried as text in its description: one line per table row, cells
        // parted by a comma and a blank. Comparing the start and the end pins the title, the
        // heading and the first and last rows.
        const QString text = picture->text(QAccessible::Description);
        QVERIFY(text.startsWith("商业性\n年限, 1-5年, 5-30年\n2006.4.28后下限, 5.51%, 5.75%"));
        QVERIFY(text.endsWith("2008.12.23后85折, 4.90%, 5.05%"));
    }

    // The main window from the keyboard alone: its tab order, typing, and
    // both calculate buttons pressed with Return and with Space.
    void mainWindowByKeyboard()
    {
        activate(windows->main());
        QCOMPARE(tabWalk(windows->main(), 14),
                 QStringList({"eachmonth", "Command1", "allyear", "comb1", "Command2", "allpay",
                              "allrates", "loan", "Command3", "allpay01", "allrates01",
                              "eachmonth01", "Command4", "Command5", "eachmonth"}));
        tabTo("allyear");
        QTest::keyClicks(QApplication::focusWidget(), "1");
        tabTo("comb1");
        QTest::keyClicks(QApplication::focusWidget(), "6");
        tabTo("loan");
        QTest::keyClicks(QApplication::focusWidget(), "600");
        tabTo("Command3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // 600 at 6% over 1 year is 0.5% a month for 12 months: 600 x 0.005 / (1 - 1.005^-12) =
        // 51.64.
        QCOMPARE(child<QLineEdit>(windows->main(), "eachmonth01")->text(), QString("51.64"));
        // Command1 comes before Command3 in the order, so the walk goes on past Command5 and round
        // to the start, seven presses in all.
        tabTo("Command1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // With equal principal the interest falls evenly from 3.00 in the first month to 0.25 in
        // the last: 600 x 0.005 x 13 / 2 = 19.50.
        QCOMPARE(child<QLineEdit>(windows->main(), "allrates")->text(), QString("19.50"));
        QVERIFY(warnings->seen.isEmpty());
    }

    void prepaymentWindowByKeyboard()
    {
        windows->showPrepayment();
        QWidget *window = windows->prepayment();
        activate(window);
        // The option buttons of a group share one stop: the chosen one.
        QCOMPARE(tabWalk(window, 19),
                 QStringList({"loan", "Comrate", "ytime1", "monthtime1", "planyear", "planmonth",
                              "Option2", "huankuan", "Option3", "Command1", "yuekuan", "lastdate",
                              "allpayed", "huanben", "Text8", "Text9", "Text10", "text11",
                              "yeartime", "huanli"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Coming from behind, Backtab must land on the checked Option2 and the next one must leave
        // the whole group for planmonth, without a stop at Option1.
        child(window, "huankuan")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused()->objectName(), QString("Option2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused()->objectName(), QString("planmonth"));
        child(window, "loan")->setFocus(Qt::TabFocusReason);
        // The six texts rely on the order checked above: they go to loan, Comrate, ytime1,
        // monthtime1, planyear and planmonth, and the sixth Tab ends on Option2.
        for (const char *text : {"600", "6", "2005", "3", "2005", "9"}) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(focused()->objectName(), QString("Option2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // to Option1, pay off
        QVERIFY(child<QRadioButton>(window, "Option1")->isChecked());
        tabTo("yeartime"); // near the end of the order
        QTest::keyClicks(QApplication::focusWidget(), "1");
        tabTo("Command1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // The instalment is 51.64. Six of them, March to August 2005, leave 304.49 of the 600;
        // with September's interest of 1.52 the payoff is 306.01.
        QCOMPARE(child<QLineEdit>(window, "Text8")->text(), QString("306.01"));
        QVERIFY(warnings->seen.isEmpty());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
