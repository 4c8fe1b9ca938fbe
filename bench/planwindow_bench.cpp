// The plan window's costs as a user meets them: making and showing it, one
// keystroke until the 1200-row table is repainted, and copying 1200 rows.
#include "core/repaymentplan.h"
#include "ui/look.h"
#include "ui/mainwindow.h"
#include "ui/planwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figure {
    double median, max;
};

// Milliseconds, over `runs` runs.
Figure measure(int runs, const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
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
void enterLongLoan(ui::PlanWindow &w)
{
    w.findChild<QLineEdit *>("commercialAmount")->setText("1000000");
    w.findChild<QComboBox *>("commercialRate")->setEditText("4.9");
    w.findChild<QLineEdit *>("fundAmount")->setText("600000");
    w.findChild<QComboBox *>("fundRate")->setEditText("3.25");
    w.findChild<QLineEdit *>("years")->setText("100");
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
    ok &= report("first plan window made, shown and painted", measure(1, [] {
                     ui::PlanWindow w;
                     w.show();
                     QApplication::processEvents();
                 }), 50);
    ok &= report("window made", measure(30, [] { ui::PlanWindow w; }), 50);
    ok &= report("window made, shown and painted", measure(30, [] {
                     ui::PlanWindow w;
                     w.show();
                     QApplication::processEvents();
                 }), 50);

    ui::PlanWindow window;
    window.resize(1300, 680); // its size on a real screen; the offscreen one is 800x600
    window.show();
    enterLongLoan(window);
    QApplication::processEvents();
    auto *amount = window.findChild<QLineEdit *>("commercialAmount");
    auto *table = window.findChild<QTableView *>("planTable");
    amount->setFocus();
    amount->end(false);
    int edits = 0;
    // A digit typed, then taken back: 10,000,000 and 1,000,000 in turn.
    ok &= report("keystroke until the 1200-row table and chart are repainted", measure(200, [&] {
                     if (edits++ % 2 == 0)
                         key(amount, Qt::Key_0, "0");
                     else
                         key(amount, Qt::Key_Backspace, {});
                     table->viewport()->repaint();
                     QApplication::processEvents();
                 }), 16);
    std::printf("  (%d rows in the table)\n", table->model()->rowCount() - 1);

    const core::PlanResult &plan = window.plan();
    ok &= report("clipboard text of 1200 rows (planTable)",
                 measure(200, [&] { core::planTable(plan); }), 1);
    ok &= report("clipboard text of 1200 rows, onto the clipboard", measure(200, [&] {
                     const std::string text = core::planTable(plan);
                     QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                 }), 1);
    return ok ? 0 : 1;
}
