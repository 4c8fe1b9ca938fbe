/*
 * Drives the main loan window as a user would, with mouse clicks and typed text, then compares
 * what its widgets show with worked figures. Small helpers find each control by object name, so
 * tests follow one pattern: fill the fields, press a button, read the result fields or the
 * recorded warnings. The windows object answers which secondary windows exist, and the tests use
 * it to check that each opens once. The last test runs the real event loop to see when the program
 * ends.
 */
#include "programtest.h"

#include "ui/common/look.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

using namespace uitest;

// Several tests count warnings and windows from the beginning, so they depend on starting with
// empty fields, an empty warning list and only the main window open.
class TestMainWindow : public ProgramTest
{
    Q_OBJECT

    QWidget *main() const { return windows->main(); }
    // The schedule is a multi-line field and the other fields read here are single-line. The typed
    // search returns null when the name belongs to another kind of widget, and the name is then
    // looked up as a line edit.
    QString text(const char *name) const
    {
        if (auto *list = main()->findChild<QPlainTextEdit *>(name))
            return list->toPlainText();
        return child<QLineEdit>(main(), name)->text();
    }
    void enter(const QString &amount, const QString &rate, const QString &years)
    {
        type(child(main(), "loan"), amount);
        type(child(main(), "comb1"), rate);
        type(child(main(), "allyear"), years);
    }
    void press(const char *button) { QTest::mouseClick(child<QPushButton>(main(), button), Qt::LeftButton); }
    static int openWindows()
    {
        // Hidden top-level widgets are in Qt's list too, hence the visibility check. Popups are
        // left out because a combo box's drop-down list is a top-level widget of its own and would
        // raise the count.
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup);
        return count;
    }
    static void settle() { QTest::qWait(0); } // runs the deferred deletes of closed windows

private slots:

    void startsAsLaidOut()
    {
        QCOMPARE(main()->objectName(), QString("eachmonthtext"));
        QCOMPARE(main()->windowTitle(), QString("【月供宝盒】V1.0 【柯澜斋】"));
        QCOMPARE(main()->geometry(), QRect(235, 73, 496, 538));
        QVERIFY(main()->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(main()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(main()->minimumSize() != main()->maximumSize()); // sizeable
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().availableSizes(),
                 QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
        QCOMPARE(main()->focusWidget(), child(main(), "eachmonth"));
        QCOMPARE(openWindows(), 1);
        QVERIFY(!windows->plan()); // made when asked for, not at start-up

        auto *rates = child<QComboBox>(main(), "comb1");
        QCOMPARE(rates->count(), 30);
        QCOMPARE(rates->itemText(0), QString("5.75"));
        QCOMPARE(rates->itemText(29), QString("5.05"));
        // A QComboBox selects its first item when it is filled, so the empty text shows that this
        // selection was undone and the user has to choose a rate.
        QCOMPARE(rates->currentText(), QString());
        for (const char *name : {"loan", "allyear", "allpay01", "allrates01", "eachmonth01",
                                 "allpay", "allrates", "eachmonth"})
            QCOMPARE(text(name), QString());
        QCOMPARE(child<QLabel>(main(), "Image4")->size(), QSize(130, 79));
        QCOMPARE(child<QLabel>(main(), "Image2")->size(), QSize(140, 98));
        QCOMPARE(child(main(), "eachmonth")->geometry(), QRect(288, 256, 177, 225));
        QCOMPARE(child(main(), "Line2")->geometry().height(), 392);
    }

    void picturesAreCompiledIn()
    {
        // the first colour of draw.py's dusk sky, and a transparent icon corner
        const QImage dusk = child<QLabel>(main(), "Image4")->pixmap().toImage();
        QCOMPARE(QColor(dusk.pixel(0, 0)), QColor(52, 48, 128));
        // The ratio 1.0 asks for a picture of 16 real pixels, whatever the display's scaling.
        const QImage icon = QApplication::windowIcon().pixmap(QSize(16, 16), 1.0).toImage();
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        // The expected message has to be announced before the call that logs it, and the test
        // fails if it never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             "no picture :/yuegong/no-such-picture.argb among the compiled-in resources");
        QVERIFY(ui::resourceImage(":/yuegong/no-such-picture.argb").isNull());
    }

    void resizingMovesNothing()
    {
        // geometry() is relative to the parent widget, so this compares the button's place inside
        // the window, not the window's place on the screen.
        const QRect before = child(main(), "Command1")->geometry();
        main()->resize(300, 300);
        QCOMPARE(child(main(), "Command1")->geometry(), before);
    }

    void equalInstalment_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QStringList>("expected"); // eachmonth01, allpay01, allrates01
        // one wiring row, the documented worked example: swapping any two
        // fields would change every figure
        QTest::newRow("600 at 6 over 1 year") << "600" << "6" << "1"
                                              << QStringList{"51.64", "619.68", "19.68"};
    }
    void equalInstalment()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, years);
        QFETCH(QStringList, expected);
        enter(amount, rate, years);
        press("Command3");
        QVERIFY(warnings->seen.isEmpty());
        QCOMPARE(QStringList({text("eachmonth01"), text("allpay01"), text("allrates01")}), expected);
    }

    void equalInstalmentWarningWritesNothing()
    {
        press("Command3");
        QCOMPARE(warnings->seen.size(), 1);
        QCOMPARE(warnings->seen[0].title, QString("【柯澜斋】请确认！"));
        QCOMPARE(warnings->seen[0].text, QString("【提示】你的数据不完整！"));
        QCOMPARE(warnings->seen[0].icon, QMessageBox::Warning);
        QCOMPARE(warnings->seen[0].buttons, QMessageBox::Yes | QMessageBox::No);

        enter("600", "6", "1");
        press("Command3");
        type(child(main(), "comb1"), "");
        press("Command3");
        // The valid press in between adds no warning, so the count goes from 1 to 2 only through
        // the press with the rate cleared.
        QCOMPARE(warnings->seen.size(), 2);
        QCOMPARE(text("eachmonth01"), QString("51.64")); // kept from the press before
    }

    void rateIsPickedFromTheList()
    {
        // The rate is left empty so that the figure below can come only from the list item chosen
        // next.
        enter("100", "", "1");
        auto *rates = child<QComboBox>(main(), "comb1");
        rates->setCurrentIndex(26); // "5.94"
        press("Command3");
        QCOMPARE(text("eachmonth01"), QString("8.60"));
    }

    void equalPrincipal_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QString>("allrates");
        QTest::addColumn<QString>("allpay");
        // one wiring row, the documented worked example; the core's tables
        // hold the rest
        QTest::newRow("600 at 6 over a quarter")
            << "600" << "6" << "0.25" << "【第1月】203.00元\n【第2月】202.00元\n【第3月】201.00元\n"
            << "6.00" << "606.00";
    }
    void equalPrincipal()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, years);
        QFETCH(QString, schedule);
        QFETCH(QString, allrates);
        QFETCH(QString, allpay);
        enter(amount, rate, years);
        press("Command1");
        QVERIFY(warnings->seen.isEmpty());
        QCOMPARE(text("eachmonth"), schedule); // each line ends in a line break
        QCOMPARE(text("allrates"), allrates);
        QCOMPARE(text("allpay"), allpay);
    }

    void equalPrincipalWarningEmptiesTheScheduleOnly()
    {
        enter("100", "6", "30");
        press("Command1");
        // 30 years give 360 lines, and splitting after the final line break yields one more, empty
        // piece.
        QCOMPARE(text("eachmonth").split('\n').size(), 360 + 1);
        const QString interest = text("allrates"), total = text("allpay");
        type(child(main(), "allyear"), "");
        // The hook reads the schedule while the warning is being shown; reading it only after the
        // press could not tell which came first.
        warnings->onShown = [this] { return text("eachmonth"); };
        press("Command1");
        QCOMPARE(warnings->seen.size(), 1);
        QCOMPARE(warnings->seen[0].title, QString("【柯澜斋】请确认！"));
        QCOMPARE(warnings->seen[0].snapshot, QString()); // emptied before the warning
        QCOMPARE(text("eachmonth"), QString());
        QCOMPARE(text("allrates"), interest);
        QCOMPARE(text("allpay"), total);
    }

    void prepaymentWindowExistsOnce()
    {
        press("Command5");
        press("Command5");
        settle();
        // A QPointer becomes null when its widget is deleted, so the check after closing tells a
        // deleted window from one that is merely hidden.
        QPointer<QWidget> first = windows->prepayment();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        // A window with a parent would be destroyed along with it, and this one has to outlive the
        // main window.
        QVERIFY(!first->parentWidget());
        QCOMPARE(first->geometry().topLeft(), QPoint(493, 72));
        QCOMPARE(openWindows(), 2);

        // The typed amount is a marker: if the old window came back instead of a new one, the
        // field would not be empty.
        type(child(first, "loan"), "600");
        first->close();
        settle();
        QVERIFY(!first);
        press("Command5");
        QVERIFY(windows->prepayment());
        QCOMPARE(child<QLineEdit>(windows->prepayment(), "loan")->text(), QString());
    }

    void rateWindowsExistOnce()
    {
        press("Command2");
        press("Command2");
        press("Command4");
        press("Command4");
        QVERIFY(windows->commercialRates() && windows->commercialRates()->isVisible());
        QVERIFY(windows->fundRates() && windows->fundRates()->isVisible());
        QCOMPARE(windows->commercialRates()->objectName(), QString("form1"));
        QCOMPARE(windows->fundRates()->objectName(), QString("Form2"));
        // Four presses add only two windows to the main one.
        QCOMPARE(openWindows(), 3);
        // form1 is a tool window, which Qt would not count as one of the program's
        for (QWidget *w : {static_cast<QWidget *>(windows->commercialRates()),
                           static_cast<QWidget *>(windows->fundRates()), main()})
            QVERIFY2(w->testAttribute(Qt::WA_QuitOnClose), qPrintable(w->objectName()));
    }

    // The event loop runs for real here: closing the main window leaves the
    // prepayment window working, and closing that one ends the program.
    void programEndsWithItsLastWindow()
    {
        // The second window must be open before the main one closes, or the loop would end at the
        // first close.
        press("Command5");
        QPointer<QWidget> prepayment = windows->prepayment();
        bool mainGone = false, prepaymentWorked = false;
        // The gap between 20 and 60 ms lets the loop delete the closed main window before the next
        // step checks that it is gone.
        QTimer::singleShot(20, this, [&] { main()->close(); });
        QTimer::singleShot(60, this, [&] {
            mainGone = !windows->main();
            type(child(prepayment, "loan"), "600");
            type(child(prepayment, "yeartime"), "1");
            type(child(prepayment, "Comrate"), "6");
            type(child(prepayment, "ytime1"), "2005");
            type(child(prepayment, "monthtime1"), "3");
            type(child(prepayment, "planyear"), "2005");
            type(child(prepayment, "planmonth"), "9");
            QTest::mouseClick(child<QPushButton>(prepayment, "Command1"), Qt::LeftButton);
            // The same loan as in the equal instalment test, 600 at 6 over 1 year, so the same
            // payment is expected.
            prepaymentWorked = child<QLineEdit>(prepayment, "yuekuan")->text() == "51.64";
            prepayment->close();
        });
        bool timedOut = false;
        // Without this timer a program that fails to quit would hang the test; its exit code 1
        // makes the comparison with 0 fail instead. Being local, it cannot fire into a later test.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            timedOut = true;
            QApplication::exit(1);
        });
        watchdog.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(mainGone);
        QVERIFY(prepaymentWorked);
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included here,
// after the full class definition.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
