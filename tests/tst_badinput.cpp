#include "programtest.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <limits>
#include <memory>

using namespace uitest;

namespace {

// A press must answer within a blink; instrumented builds run several times slower.
#ifdef YUEGONG_INSTRUMENTED
constexpr qint64 pressBudget = 500;
#else
constexpr qint64 pressBudget = 100;
#endif

// Pastes a text into a field or an editable list, as a user would.
void paste(QWidget *control, const QString &text)
{
    QWidget *target = control;
    if (auto *list = qobject_cast<QComboBox *>(control))
        target = list->lineEdit();
    QApplication::clipboard()->setText(text);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    auto *edit = qobject_cast<QLineEdit *>(target);
    QVERIFY(edit && !edit->text().isEmpty()); // the paste arrived
}

} // namespace

class TestBadInput : public ProgramTest
{
    Q_OBJECT

    // Milliseconds from the press until the fields are written or a warning
    // is up; the time a warning stays open is the user's, not the press's.
    // Best of three: a hang is slow every time, a busy machine only now and then.
    qint64 pressTime(QPushButton *button)
    {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            QElapsedTimer timer;
            qint64 warnedAt = -1;
            warnings->onShown = [&] {
                if (warnedAt < 0)
                    warnedAt = timer.elapsed();
                return QString();
            };
            timer.start();
            button->click();
            const qint64 total = timer.elapsed();
            warnings->onShown = nullptr;
            best = std::min(best, warnedAt >= 0 ? warnedAt : total);
        }
        return best;
    }

    // Every field of both calculating windows gets the text; each calculate
    // button is pressed and must answer well within a blink.
    void pasteEverywhereAndPress(const QString &text)
    {
        windows->showPrepayment();
        QWidget *const calculators[] = {windows->main(), windows->prepayment()};
        for (QWidget *window : calculators) {
            for (QWidget *field : window->findChildren<QWidget *>()) {
                if (field->objectName().isEmpty() || field->objectName().startsWith("qt_"))
                    continue;
                if (qobject_cast<QLineEdit *>(field) || qobject_cast<QComboBox *>(field))
                    paste(field, text);
                if (QTest::currentTestFailed())
                    return;
            }
            for (const char *name : {"Command1", "Command3"}) {
                auto *button = window->findChild<QPushButton *>(name);
                if (!button)
                    continue;
                const qint64 ms = pressTime(button);
                QVERIFY2(ms < pressBudget,
                         qPrintable(QString("%1 took %2 ms").arg(name).arg(ms)));
            }
        }
        for (QLineEdit *field : windows->prepayment()->findChildren<QLineEdit *>())
            QVERIFY(!field->text().contains("inf") && !field->text().contains("nan"));
        for (QLineEdit *field : windows->main()->findChildren<QLineEdit *>())
            QVERIFY(!field->text().contains("inf") && !field->text().contains("nan"));
    }

private slots:

    void hostileTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("100 000 digits") << QString(100000, '9');
        QTest::newRow("100 000 mixed") << QString("1e9-,.%").repeated(100000 / 7);
        QTest::newRow("a number then 100 000 blanks") << "600" + QString(100000, ' ');
        QTest::newRow("control characters") << QString::fromUtf8("6\x01\x02\x7f\r0\x1b[0m\t0");
        QTest::newRow("right-to-left") << QString::fromUtf8("\u202e600\u202c \u05d0\u05d1 \u0661\u0662");
        QTest::newRow("combining marks") << QString::fromUtf8("6\u03010\u03080.5\u20dd");
        QTest::newRow("full-width digits") << QString::fromUtf8("\uff16\uff10\uff10");
        QTest::newRow("huge exponent") << "1e400";
        QTest::newRow("tiny exponent") << "1e-400";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "5";
    }
    void hostileTexts()
    {
        QFETCH(QString, text);
        pasteEverywhereAndPress(text);
    }

    // The plan window computes on every edit: with the text in every field,
    // a keystroke must still answer within a blink (the paste itself is the
    // toolkit's). None of these texts, with the 5 typed after it, reads as a
    // loan: 提示 says so, and no figure of the loan shown before stays.
    void planWindowTakesAnyText_data() { hostileTexts_data(); }
    void planWindowTakesAnyText()
    {
        QFETCH(QString, text);
        type(child(windows->main(), "loan"), "1000000");
        type(child(windows->main(), "comb1"), "4.9");
        type(child(windows->main(), "allyear"), "30");
        windows->showPlanFromMain();
        QWidget *plan = windows->plan();
        const auto figures = [plan] {
            QStringList shown;
            for (QLineEdit *field : plan->findChildren<QLineEdit *>())
                if (field->isReadOnly() && !field->text().isEmpty())
                    shown << field->accessibleName() + " " + field->text();
            return shown;
        };
        QVERIFY(!figures().isEmpty()); // the main window's loan
        for (QWidget *field : plan->findChildren<QWidget *>()) {
            auto *edit = qobject_cast<QLineEdit *>(field);
            const auto *combo = qobject_cast<QComboBox *>(field);
            const bool list = combo && combo->isEditable();
            if ((!edit && !list) || (edit && (edit->isReadOnly() || qobject_cast<QComboBox *>(edit->parentWidget()))))
                continue;
            paste(field, text);
            QWidget *typed = QApplication::focusWidget();
            QTest::keyClick(typed, Qt::Key_End);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(typed, Qt::Key_5);
            QVERIFY2(timer.elapsed() < pressBudget,
                     qPrintable(QString("%1 took %2 ms").arg(field->accessibleName()).arg(timer.elapsed())));
            if (QTest::currentTestFailed())
                return;
        }
        QLabel *hint = nullptr;
        for (QLabel *label : plan->findChildren<QLabel *>())
            if (label->accessibleName() == "提示")
                hint = label;
        QVERIFY(hint);
        QVERIFY2(!hint->text().isEmpty(), qPrintable(figures().join('|')));
        QVERIFY2(figures().isEmpty(), qPrintable(figures().join('|')));
    }

    void schedulePastedOverStaysResponsive()
    {
        auto *list = child<QPlainTextEdit>(windows->main(), "eachmonth");
        QApplication::clipboard()->setText(QString("【第1月】1.00元\n").repeated(20000));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        type(child(windows->main(), "loan"), "1000000");
        type(child(windows->main(), "comb1"), "5.94");
        type(child(windows->main(), "allyear"), "100");
        QVERIFY(pressTime(child<QPushButton>(windows->main(), "Command1")) < pressBudget);
        QCOMPARE(list->blockCount(), 1200 + 1);
    }

    // Hundreds of windows made and destroyed leave nothing behind; the
    // sanitizer build's leak check sees to the memory.
    void openAndCloseRepeatedly()
    {
        const int before = QApplication::topLevelWidgets().size();
        for (int i = 0; i < 300; ++i) {
            windows->showPrepayment();
            windows->showCommercialRates();
            windows->showFundRates();
            windows->showPlanFromMain();
            windows->plan()->close();
            windows->prepayment()->close();
            windows->commercialRates()->close();
            windows->fundRates()->close();
            QTest::qWait(0);
            QVERIFY(!windows->prepayment() && !windows->commercialRates() && !windows->fundRates() &&
                    !windows->plan());
        }
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
    }
};

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
