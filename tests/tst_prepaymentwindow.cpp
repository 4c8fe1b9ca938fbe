/*
 * Drives the prepayment window as a user would, with typed text and mouse clicks, and compares
 * what its result boxes and warnings then show. A fresh window is made before a test function or
 * data row and dropped after it, so no input carries over. The usual path is enterLoan, a click on
 * an option, press, then results, which gathers the result boxes into one list. Warnings are read
 * back from the fixture's record, which lets a test tell a press that stopped from one that warned
 * and still wrote.
 */
#include "uitest.h"

#include "ui/common/look.h"
#include "ui/classic/prepaymentwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace uitest;

namespace {

// The order matters: expected lists are compared by position, so index 0 is the monthly payment
// text 51.64 in the example and mid(5) starts at Text8. A new name here lengthens the expected
// lists too.
const char *const resultNames[] = {"yuekuan", "lastdate", "allpayed", "huanben", "huanli",
                                   "Text8",   "Text9",    "Text10",   "text11"};

QStringList results(const QWidget *w)
{
    QStringList texts;
    for (const char *name : resultNames)
        texts << child<QLineEdit>(w, name)->text();
    return texts;
}

} // namespace

// QObject has to stay the first base, as moc requires; the window and the caught warnings come
// from the fixture.
class TestPrepaymentWindow : public QObject, WindowFixture<ui::PrepaymentWindow>
{
    Q_OBJECT

    // The loan of the worked example: 600 over 1 year at 6, first paid 2005-3.
    void enterLoan(const char *planyear, const char *planmonth, const char *extra)
    {
        // These five entries stay fixed, so the twelve payments run from 2005-3 to 2006-2 whatever
        // plan date a test passes.
        type(child(window.get(), "loan"), "600");
        type(child(window.get(), "yeartime"), "1");
        type(child(window.get(), "Comrate"), "6");
        type(child(window.get(), "ytime1"), "2005");
        type(child(window.get(), "monthtime1"), "3");
        type(child(window.get(), "planyear"), planyear);
        type(child(window.get(), "planmonth"), planmonth);
        type(child(window.get(), "huankuan"), extra);
    }
    // The click is handled before mouseClick returns, so callers can check results and warnings
    // straight away.
    void press() { QTest::mouseClick(child<QPushButton>(window.get(), "Command1"), Qt::LeftButton); }

private slots:
    void init()
    {
        ui::registerFontSubstitutes();
        makeWindow();
    }
    void cleanup() { dropWindow(); }

    void layout_data()
    {
        // QRect only carries four numbers here: x, y, width and height in twips, converted to
        // pixels in layout().
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // the window's layout in twips, as the original form places its controls
        QTest::newRow("window") << "Form3" << QRect(7395, 1080, 4875, 8670);
        QTest::newRow("loan") << "loan" << QRect(1920, 120, 1095, 270);
        QTest::newRow("Comrate") << "Comrate" << QRect(1920, 480, 1095, 300);
        QTest::newRow("monthtime1") << "monthtime1" << QRect(3840, 1320, 615, 300);
        QTest::newRow("Frame2") << "Frame2" << QRect(600, 3240, 3855, 1095);
        // geometry() is relative to the parent, so this position counts from Frame2's corner, not
        // the window's.
        QTest::newRow("huankuan in its frame") << "huankuan" << QRect(1560, 720, 1215, 270);
        QTest::newRow("Command1") << "Command1" << QRect(1560, 4440, 1815, 375);
        QTest::newRow("text11") << "text11" << QRect(2640, 8040, 1335, 270);
        QTest::newRow("Label5(10)") << "Label5(10)" << QRect(4080, 6600, 255, 255);
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // The window is not its own child, so its row is matched by name before the lookup.
        QWidget *w = name == "Form3" ? window.get() : child(window.get(), name.toUtf8());
        QCOMPARE(w->geometry(), ui::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void startsEmptyWithItsDefaults()
    {
        QCOMPARE(window->windowTitle(), QString("【提前还款计算】V1.2【柯澜斋】"));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(results(window.get()), QStringList(9, QString()));
        // Two buttons are checked at once because the four form two independent groups: Option1
        // with Option2, Option3 with Option4.
        QVERIFY(child<QRadioButton>(window.get(), "Option2")->isChecked());
        QVERIFY(child<QRadioButton>(window.get(), "Option3")->isChecked());
        QVERIFY(!child<QRadioButton>(window.get(), "Option1")->isChecked());
        QVERIFY(!child<QRadioButton>(window.get(), "Option4")->isChecked());
        // focusWidget() names the child that has or would get the focus, so this holds even if the
        // window is not active.
        QCOMPARE(window->focusWidget(), child(window.get(), "loan"));

        auto *yeartime = child<QComboBox>(window.get(), "yeartime");
        QCOMPARE(yeartime->count(), 52);
        QCOMPARE(yeartime->itemText(51), QString("52"));
        QCOMPARE(yeartime->currentText(), QString());
        QCOMPARE(child<QComboBox>(window.get(), "ytime1")->itemText(0), QString("1996"));
        QCOMPARE(child<QComboBox>(window.get(), "planyear")->count(), 40);
        QCOMPARE(child<QComboBox>(window.get(), "Comrate")->count(), 30);
        QCOMPARE(child<QComboBox>(window.get(), "Comrate")->currentIndex(), -1);

        QCOMPARE(child<QLineEdit>(window.get(), "loan")->palette().color(QPalette::Base),
                 QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(child<QLineEdit>(window.get(), "yuekuan")->palette().color(QPalette::Base),
                 QColor(Qt::white));
        QCOMPARE(child<QLabel>(window.get(), "Label1(0)")->palette().color(QPalette::WindowText),
                 QColor(0x00, 0x00, 0xC0));
        // the desktop's highlight (Fusion's #308CC6, 3.2:1 on #EFEFEF), darkened to read
        const QColor resultLabel =
            child<QLabel>(window.get(), "Label6(8)")->palette().color(QPalette::WindowText);
        // Darkening must keep the hue and lower only the brightness. The HSV value is the largest
        // channel, 0xC6 in the highlight, so a smaller one proves the colour got darker.
        QCOMPARE(resultLabel.hue(), QColor(0x30, 0x8C, 0xC6).hue());
        QVERIFY(resultLabel.value() < 0xC6);
        // 4.5:1 is the WCAG AA minimum for normal text.
        QVERIFY(ui::contrastRatio(resultLabel, window->palette().color(QPalette::Window)) >= 4.5);
        QCOMPARE(child<QLabel>(window.get(), "Label5(3)")->text(), QString("%"));
    }

    void freshPressWarnsAndWritesNothing()
    {
        press();
        QCOMPARE(warnings->seen.size(), 1);
        QCOMPARE(warnings->seen[0].title, QString("【柯澜斋】提示！"));
        QCOMPARE(warnings->seen[0].text, QString("您的数据不完整！"));
        QCOMPARE(warnings->seen[0].icon, QMessageBox::Warning);
        QCOMPARE(warnings->seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(results(window.get()), QStringList(9, QString()));
    }

    void modes_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("expected");
        // the documented worked example in its three modes (as in loancalc_test)
        const QStringList common{"51.64", "2006年2月", "309.84", "295.51", "14.33"};
        // Six payments of 51.64 precede 2005-9, giving 309.84, of which 295.51 is principal. The
        // 304.49 left plus a month's interest at 0.5% is 306.01, and the six payments it replaces
        // would cost 309.84, so 3.83 is saved.
        QTest::newRow("pay off") << "Option1"
                                 << common + QStringList{"306.01", ".00", "3.83", "2005年9月"};
        QTest::newRow("shorten the term")
            << "Option3" << common + QStringList{"151.64", "51.97", "2.28", "2005年12月"};
        // The September payment is 51.64 + 100 = 151.64, then five of 31.34 follow, 308.34
        // together; against 309.84 that saves 1.50.
        QTest::newRow("lower the payment")
            << "Option4" << common + QStringList{"151.64", "31.34", "1.50", "2006年2月"};
    }
    void modes()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, expected);
        enterLoan("2005", "9", "100");
        // Clicks near the left edge, on the button's indicator: the default is the widget's
        // centre, which can lie beyond a short label and miss.
        QTest::mouseClick(child(window.get(), option.toUtf8()), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(child<QRadioButton>(window.get(), option.toUtf8())->isChecked());
        press();
        QVERIFY(warnings->seen.isEmpty());
        QCOMPARE(results(window.get()), expected);
        press(); // the same inputs write the same texts again
        QCOMPARE(results(window.get()), expected);
    }

    void payOffIgnoresTheSecondGroupAndTheExtra()
    {
        enterLoan("2005", "9", "");
        QTest::mouseClick(child(window.get(), "Option1"), Qt::LeftButton, {}, QPoint(5, 5));
        // Option4 belongs to the other group, so Option1 stays checked and the pay-off figures
        // must not change.
        QTest::mouseClick(child(window.get(), "Option4"), Qt::LeftButton, {}, QPoint(5, 5));
        press();
        QCOMPARE(results(window.get()).mid(5),
                 QStringList({"306.01", ".00", "3.83", "2005年9月"}));
    }

    void yearWarningComesBeforeTheResults()
    {
        // 2004-9 lies before the first payment in 2005-3. This case warns but still calculates.
        enterLoan("2004", "9", "100");
        QTest::mouseClick(child(window.get(), "Option1"), Qt::LeftButton, {}, QPoint(5, 5));
        // Runs while the warning is up; the joined text becomes its snapshot, empty if no result
        // has been written yet.
        warnings->onShown = [this] { return results(window.get()).join(""); };
        press();
        QCOMPARE(warnings->seen.size(), 1);
        QCOMPARE(warnings->seen[0].text, QString("您的年份填写有错误！"));
        QCOMPARE(warnings->seen[0].snapshot, QString()); // nothing written while it showed
        // Nothing has been paid yet, hence the three .00 texts. Paying off costs 600 × 1.005 =
        // 603.00, against twelve payments of 51.64, 619.68 in total, so 16.68 is saved.
        QCOMPARE(results(window.get()),
                 QStringList({"51.64", "2006年2月", ".00", ".00", ".00", "603.00", ".00",
                              "16.68", "2004年9月"}));
    }

    void stoppingWarningKeepsThePreviousResults()
    {
        enterLoan("2005", "9", "100");
        press();
        const QStringList before = results(window.get());
        type(child(window.get(), "planyear"), "2006");
        type(child(window.get(), "planmonth"), "3"); // after the last payment
        press();
        QCOMPARE(warnings->seen.size(), 1);
        // The text is the same as for a date before the first payment, so only the unchanged
        // results show that this press stopped.
        QCOMPARE(warnings->seen[0].text, QString("您的年份填写有错误！"));
        QCOMPARE(results(window.get()), before);
    }

    void typedRateIsUsedAsTyped()
    {
        auto *rate = child<QComboBox>(window.get(), "Comrate");
        type(rate, "5");
        // Return in an editable combo box would by default add the text to its list, so the count
        // below must still be 30.
        QTest::keyClick(rate->lineEdit(), Qt::Key_Return);
        QCOMPARE(rate->currentText(), QString("5"));
        QCOMPARE(rate->count(), 30);
        QCOMPARE(window->input().Comrate, std::string("5"));
    }
};

// The test class is declared in a .cpp file, so moc's output has to be included after it.
QTEST_MAIN(TestPrepaymentWindow)
#include "tst_prepaymentwindow.moc"
