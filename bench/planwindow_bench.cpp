// The plan window's costs as a user meets them: making and showing it, one
// keystroke until the 1200-row table is repainted (with and without 20
// adjustments, and in 按日期计算), adding an adjustment, copying 1200 rows,
// and opening a 1200-row plan file.
#include "core/repaymentplan.h"
#include "ui/common/look.h"
#include "ui/classic/mainwindow.h"
#include "ui/document/planfile.h"
#include "ui/common/questions.h"
#include "ui/plan/documentactions.h"
#include "ui/plan/planwindow.h"
#include "ui/store/lprquotes.h"
#include "ui/store/scenarios.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figure {
    double median, max;
};

// Milliseconds, over `runs` runs; `undo`, untimed, after each.
Figure measure(int runs, const std::function<void()> &run, const std::function<void()> &undo = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (undo)
            undo();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

bool report(const char *what, Figure f, double budget)
{
    std::printf("%-58s median %8.3f ms, max %8.3f ms (budget %g ms)\n", what, f.median, f.max,
                budget);
    return f.median <= budget;
}

void key(QWidget *target, Qt::Key code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A 100-year combined loan: 1200 rows with the part columns.
// The plan window over stores of a folder of its own, with the program's questions.
struct BenchStores {
    QTemporaryDir dir;
    ui::LprQuotes quotes{dir.filePath(QStringLiteral("yuegong.conf"))};
    ui::ScenarioStore scenarios{dir.filePath(QStringLiteral("yuegong.conf"))};
    std::unique_ptr<ui::Questions> questions = ui::dialogQuestions();
};
BenchStores &stores()
{
    static BenchStores kept;
    return kept;
}
struct BenchPlan : ui::PlanWindow {
    BenchPlan() : ui::PlanWindow(stores().quotes, stores().scenarios, *stores().questions) {}
};

void enterLongLoan(ui::PlanWindow &w)
{
    w.findChild<QLineEdit *>("commercialAmount")->setText("1000000");
    w.findChild<QComboBox *>("commercialRate")->setEditText("4.9");
    w.findChild<QLineEdit *>("fundAmount")->setText("600000");
    w.findChild<QComboBox *>("fundRate")->setEditText("3.25");
    w.findChild<QLineEdit *>("years")->setText("100");
}

// Twenty adjustments every `step` rows: prepayments of 10,000 that lower the
// payment (the table keeps its rows) between rate changes.
std::vector<core::Adjustment> twentyAdjustments(int step)
{
    std::vector<core::Adjustment> list;
    for (int k = 0; k < 20; ++k) {
        core::Adjustment a;
        a.period = (k + 1) * step;
        if (k % 2 == 0) {
            a.amount = 1'000'000;
            a.strategy = core::PrepayStrategy::lowerPayment;
        } else {
            a.kind = core::AdjustmentKind::rateChange;
            a.rate = k % 4 == 1 ? 4'500'000 : 5'200'000;
        }
        list.push_back(a);
    }
    return list;
}

// A digit typed, then taken back, in turn; until the table is repainted.
Figure keystrokes(QWidget *target, QTableView *table)
{
    int edits = 0;
    return measure(200, [&] {
        if (edits++ % 2 == 0)
            key(target, Qt::Key_0, "0");
        else
            key(target, Qt::Key_Backspace, {});
        table->viewport()->repaint();
        QApplication::processEvents();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::registerFontSubstitutes();
    bool ok = true;

    // As in the program: the main window is up when the plan is first asked for.
    ui::MainWindow main;
    main.show();
    QApplication::processEvents();
    const auto makeShowPaint = [] {
        BenchPlan w;
        w.show();
        QApplication::processEvents();
    };
    ok &= report("first plan window made, shown and painted", measure(1, makeShowPaint), 50);
    ok &= report("window made", measure(30, [] { BenchPlan w; }), 50);
    ok &= report("window made, shown and painted", measure(30, makeShowPaint), 50);

    BenchPlan window;
    window.resize(1300, 680); // its size on a real screen; the offscreen one is 800x600
    window.show();
    enterLongLoan(window);
    QApplication::processEvents();
    auto *amount = window.findChild<QLineEdit *>("commercialAmount");
    auto *table = window.findChild<QTableView *>("planTable");
    amount->setFocus();
    amount->end(false);
    // 10,000,000 and 1,000,000 in turn.
    ok &= report("keystroke until the 1200-row table and chart are repainted",
                 keystrokes(amount, table), 16);
    std::printf("  (%d rows in the table)\n", table->model()->rowCount() - 1);

    // The same loan in 按日期计算, its commercial part at LPR + 加点 repriced
    // every 1 January and its fund part following the table.
    {
        BenchPlan dated;
        dated.resize(1300, 680);
        dated.show();
        enterLongLoan(dated);
        dated.findChild<QRadioButton *>("datedMode")->click();
        dated.findChild<QRadioButton *>("lprRate")->click();
        dated.findChild<QLineEdit *>("disbursed")->setText("2020-06-15");
        dated.findChild<QLineEdit *>("spread")->setText("-20");
        QApplication::processEvents();
        auto *field = dated.findChild<QLineEdit *>("commercialAmount");
        auto *rows = dated.findChild<QTableView *>("planTable");
        field->setFocus();
        field->end(false);
        ok &= report("按日期计算, keystroke until 1200 rows and chart repainted",
                     keystrokes(field, rows), 16);
        std::printf("  (%d rows in the table)\n", rows->model()->rowCount() - 1);
    }


    // The rate typed on, 4.90 and 4.9 in turn: every adjustment still applies.
    for (int years : {100, 30}) {
        BenchPlan adjusted;
        adjusted.resize(1300, 680);
        adjusted.show();
        adjusted.fill({"1000000", "4.9", QString::number(years), "2027", "1",
                       twentyAdjustments(years == 100 ? 50 : 15)});
        QApplication::processEvents();
        auto *rate = adjusted.findChild<QComboBox *>("commercialRate")->lineEdit();
        auto *rows = adjusted.findChild<QTableView *>("planTable");
        rate->setFocus();
        rate->end(false);
        const std::string what = "keystroke until repainted, " + std::to_string(years * 12) +
                                 " rows and 20 adjustments";
        ok &= report(what.c_str(), keystrokes(rate, rows), 16);
        if (years != 30)
            continue;
        // One more prepayment, taken back after each measure.
        auto *period = adjusted.findChild<QLineEdit *>("prepayPeriod");
        auto *amountField = adjusted.findChild<QLineEdit *>("prepayAmount");
        auto *add = adjusted.findChild<QPushButton *>("addPrepayment");
        auto *remove = adjusted.findChild<QPushButton *>("removeAdjustment");
        period->setText("100");
        amountField->setText("10000");
        ok &= report("添加提前还款 until repainted, 360 rows and 20 adjustments", measure(100, [&] {
                         add->click();
                         rows->viewport()->repaint();
                         QApplication::processEvents();
                     }, [&] {
                         remove->click(); // the new entry is the one selected
                         period->setText("100");
                         amountField->setText("10000");
                         QApplication::processEvents();
                     }), 16);
    }

    // A file of the 1200-row loan and its twenty adjustments, into a new window
    // until it is painted, and into one on screen until it is repainted.
    {
        BenchPlan source;
        source.fill({"1000000", "4.9", "100", "2027", "1", twentyAdjustments(50)});
        enterLongLoan(source);
        QTemporaryDir dir;
        const QString file = dir.filePath("百年.ygplan");
        if (!source.documents().savePlanFile(file) || source.plan().rows.size() != 1200)
            return 1;
        ok &= report("1200-row plan file opened in a new window until painted", measure(30, [&] {
                         BenchPlan w;
                         w.resize(1300, 680);
                         w.openPlanFile(file);
                         w.show();
                         QApplication::processEvents();
                     }), 100);
        BenchPlan shown;
        shown.resize(1300, 680);
        shown.show();
        QApplication::processEvents();
        auto *rows = shown.findChild<QTableView *>("planTable");
        ok &= report("1200-row plan file opened into the window until repainted", measure(30, [&] {
                         shown.openPlanFile(file);
                         rows->viewport()->repaint();
                         QApplication::processEvents();
                     }), 100);
    }

    const core::PlanResult &plan = window.plan();
    ok &= report("clipboard text of 1200 rows (planTable)",
                 measure(200, [&] { core::planTable(plan); }), 1);
    ok &= report("clipboard text of 1200 rows, onto the clipboard", measure(200, [&] {
                     const std::string text = core::planTable(plan);
                     QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                 }), 1);
    return ok ? 0 : 1;
}
