// The plan window's costs as a user meets them: making and showing it, one
// keystroke until the 1200-row table is repainted (with and without 20
// adjustments, and in 按日期计算), adding an adjustment, copying 1200 rows,
// opening a 1200-row plan file, and the same keystroke and opening with
// thousands of adjustments of each kind (targets, reported but not failed).
#include "core/engine/repaymentplan.h"
#include "ui/common/look.h"
#include "ui/classic/mainwindow.h"
#include "ui/document/planfile.h"
#include "ui/common/questions.h"
#include "ui/document/planstate.h"
#include "ui/plan/documentactions.h"
#include "ui/plan/planwindow.h"
#include "ui/store/lprquotes.h"
#include "ui/store/scenarios.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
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

// A figure with a target it does not yet have to meet; without one, 0.
void reportTarget(const std::string &what, Figure f, double target)
{
    std::printf("%-58s median %8.3f ms, max %8.3f ms", what.c_str(), f.median, f.max);
    if (target > 0)
        std::printf(" (target %g ms%s)", target, f.median <= target ? "" : ", over");
    std::printf("\n");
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
Figure keystrokes(QWidget *target, QTableView *table, int runs = 200)
{
    int edits = 0;
    return measure(runs, [&] {
        if (edits++ % 2 == 0)
            key(target, Qt::Key_0, "0");
        else
            key(target, Qt::Key_Backspace, {});
        table->viewport()->repaint();
        QApplication::processEvents();
    });
}

// The kinds of adjustment a plan may hold thousands of.
struct ManyKind {
    const char *name;
    core::Adjustment adjustment; // its period is set for each
};

const ManyKind manyKinds[] = {
    {"减少月供", {.amount = 100, .strategy = core::PrepayStrategy::lowerPayment}},
    {"缩短期限 月供不变", {.amount = 100, .strategy = core::PrepayStrategy::shortenTerm}},
    {"缩短期限 按整月重算",
     {.amount = 100, .strategy = core::PrepayStrategy::shortenTerm,
      .shortening = core::Shortening::wholeMonths}},
    {"利率调整", {.kind = core::AdjustmentKind::rateChange}},
};

// `count` of `kind` on the commercial part, spread evenly over the 1200 periods
// (several in one period past 1200); rate changes alternate 4.5 % and 5.2 %.
std::vector<core::Adjustment> many(const core::Adjustment &kind, int count)
{
    std::vector<core::Adjustment> list(std::size_t(count), kind);
    for (int k = 0; k < count; ++k) {
        list[std::size_t(k)].period = 1 + int(std::int64_t(k) * 1200 / count);
        if (kind.kind == core::AdjustmentKind::rateChange)
            list[std::size_t(k)].rate = k % 2 == 0 ? 4'500'000 : 5'200'000;
    }
    return list;
}

// The same prepayments of 1 yuan in 按日期计算, one every few days from the
// first due day on.
std::vector<core::Adjustment> manyDated(int count)
{
    std::vector<core::Adjustment> list;
    const QDate first(2020, 7, 15);
    const qint64 days = first.daysTo(first.addYears(100)) - 31;
    for (int k = 0; k < count; ++k) {
        const QDate day = first.addDays(qint64(k) * days / count);
        core::Adjustment a;
        a.date = {day.year(), day.month(), day.day()};
        a.amount = 100;
        a.strategy = core::PrepayStrategy::lowerPayment;
        list.push_back(a);
    }
    return list;
}

// How many of the adjustments applied, and the rows they left.
template <typename Outcome>
std::string applied(const std::vector<Outcome> &outcomes, std::size_t rows)
{
    const auto n = std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome &o) { return o.applied; });
    return std::to_string(n) + " of " + std::to_string(outcomes.size()) + " applied, " +
           std::to_string(rows) + " rows";
}

double manyTarget(int count) { return count == 1'000 ? 16 : count == 20'000 ? 100 : 0; }
int manyRuns(int count) { return count <= 1'000 ? 40 : count <= 5'000 ? 12 : 6; }

// A keystroke in 贷款金额 with `count` adjustments of each kind, in both modes.
void keystrokesWithMany()
{
    for (const int count : {1'000, 5'000, 20'000}) {
        for (const ManyKind &kind : manyKinds) {
            BenchPlan w;
            w.resize(1300, 680);
            w.show();
            enterLongLoan(w);
            ui::PlanState state = w.session().state();
            state.periodicAdjustments = many(kind.adjustment, count);
            w.session().setState(state);
            QApplication::processEvents();
            auto *field = w.findChild<QLineEdit *>("commercialAmount");
            auto *rows = w.findChild<QTableView *>("planTable");
            field->setFocus();
            field->end(false);
            const Figure f = keystrokes(field, rows, manyRuns(count));
            reportTarget("keystroke, " + std::to_string(count) + " × " + kind.name, f,
                         manyTarget(count));
            std::printf("  (%s)\n", applied(w.plan().adjustments, w.plan().rows.size()).c_str());
        }
        BenchPlan w;
        w.resize(1300, 680);
        w.show();
        enterLongLoan(w);
        w.findChild<QLineEdit *>("disbursed")->setText("2020-06-15");
        ui::PlanState state = w.session().state();
        state.dated = true;
        state.input.adjustments = manyDated(count);
        w.session().setState(state);
        QApplication::processEvents();
        auto *field = w.findChild<QLineEdit *>("commercialAmount");
        auto *rows = w.findChild<QTableView *>("planTable");
        field->setFocus();
        field->end(false);
        reportTarget("按日期计算 keystroke, " + std::to_string(count) + " × 减少月供",
                     keystrokes(field, rows, manyRuns(count)), manyTarget(count));
        const core::PlanResult &plan = w.datedSnapshot()->result;
        std::printf("  (%s)\n", applied(plan.adjustments, plan.rows.size()).c_str());
    }
}

// The largest plan the window takes, both lists full, saved and opened
// into a new window until it is painted.
void openLargest()
{
    BenchPlan source;
    enterLongLoan(source);
    source.findChild<QLineEdit *>("disbursed")->setText("2020-06-15");
    ui::PlanState state = source.session().state();
    state.periodicAdjustments = many(manyKinds[0].adjustment, int(ui::planfile::listLimit));
    state.input.adjustments = manyDated(int(ui::planfile::listLimit));
    source.session().setState(state);
    QTemporaryDir dir;
    const QString file = dir.filePath("最大.ygplan");
    if (!source.documents().savePlanFile(file))
        return;
    const auto size = QFileInfo(file).size();
    reportTarget("plan file of 2 × 20000 adjustments (" + std::to_string(size / 1024) +
                     " KiB) opened in a new window until painted",
                 measure(3, [&] {
                     BenchPlan w;
                     w.resize(1300, 680);
                     w.openPlanFile(file);
                     w.show();
                     QApplication::processEvents();
                 }),
                 0);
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

    keystrokesWithMany();
    openLargest();

    const core::PlanResult &plan = window.plan();
    ok &= report("clipboard text of 1200 rows (planTable)",
                 measure(200, [&] { core::planTable(plan); }), 1);
    ok &= report("clipboard text of 1200 rows, onto the clipboard", measure(200, [&] {
                     const std::string text = core::planTable(plan);
                     QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                 }), 1);
    return ok ? 0 : 1;
}
