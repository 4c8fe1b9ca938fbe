#pragma once

// How the program runs. main() chooses the platform, prepares the application
// (font substitutes, Qt's translation, icon, desktop id) and asks the
// WindowKeeper for the main window; nothing
// else runs until the user acts. The main window's three window buttons only
// emit signals, which the keeper answers by making or raising the rate windows
// and the prepayment window. Each calculate button (Command3 and Command1 in
// the main window, Command1 in the prepayment window) reads its window's field
// texts, hands them to one core function (core/loancalc.h) and either shows
// the warning the result names (ui/warningbox.h) or writes the result texts
// into its fields. The core keeps nothing between calls; the windows keep only
// what their fields show. The program ends when its last window closes.
//
// The repayment plan window (ui/plan/planwindow.h) is the one that computes as
// the user types: each edit hands all its texts to core::makePlan
// (core/repaymentplan.h) and shows the rows it returns, or its error. Ctrl+T
// or a context-menu entry in the main or the prepayment window asks the
// keeper for it; the keeper fills it from the asking window's fields. A plan
// file, from the command line or handed over by a later start through the
// session bus (app/session.h), reaches it through WindowKeeper::openPlanFiles,
// one at a time.
// Its 方案对比… asks the keeper for the comparison window, whose 载入此方案
// the keeper hands back to it.
// The comparison window (方案对比) recomputes every kept scenario from its
// texts (core/comparison.h) each time the list changes.

#include "ui/classic/mainwindow.h"
#include "ui/compare/comparewindow.h"
#include "ui/plan/planwindow.h"
#include "ui/rates/ratetablewindow.h"
#include "ui/classic/prepaymentwindow.h"
#include "ui/classic/ratewindow.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "ui/common/questions.h"

namespace ui {
class LprQuotes;
class ScenarioStore;
} // namespace ui

namespace app {

class FailureNotice;
class FileQueue;
struct HandedFiles;

// Owns the lifetime of every window: each exists at most once, is made on
// demand without an owner, is destroyed when closed, and a later demand makes
// it afresh. Each counts as one of the program's windows, so that the program
// ends with its last one (Qt's quitOnLastWindowClosed), whatever its kind.
// It owns what the plan's windows share and hands it to them: the assumed
// LPR quotes, the kept scenarios (each made when first needed, and read only
// when first asked) and the questions every box goes through.
class WindowKeeper : public QObject
{
    Q_OBJECT
public:
    // Boxes and file dialogs unless given other questions (tests do).
    explicit WindowKeeper(std::unique_ptr<ui::Questions> questions = {});
    ~WindowKeeper() override;

    ui::LprQuotes &quotes();
    ui::ScenarioStore &scenarios();
    bool quotesMade() const { return lprQuotes != nullptr; }
    bool scenariosMade() const { return scenarioStore != nullptr; }

    void showMain();
    void showCommercialRates();
    void showFundRates();
    void showPrepayment();
    // Made from the main window's loan; a request while it is open only
    // raises it.
    void showPlanFromMain();
    // Made or refilled from the prepayment window's loan and repayment.
    void showPlanFromPrepayment();
    // The LPR quotes and fund rates dated plans follow (LPR与公积金利率).
    void showRateTables();
    // Brought up with the plan of a .ygplan file, or a box saying why the
    // file cannot be opened; the plan window's own 打开方案… does the same.
    bool openPlanFile(const QString &path);
    // The files handed to the program (its command line, the session bus),
    // opened in turn from the event loop (app/filequeue.h); failures are told
    // in one box over the plan window that waits for nobody.
    void openPlanFiles(const HandedFiles &files);
    // The kept scenarios side by side (方案对比).
    void showComparison();

    ui::MainWindow *main() const { return mainWindow; }
    ui::CommercialRateWindow *commercialRates() const { return commercial; }
    ui::FundRateWindow *fundRates() const { return fund; }
    ui::PrepaymentWindow *prepayment() const { return prepaymentWindow; }
    ui::PlanWindow *plan() const { return planWindow; }
    ui::RateTableWindow *rateTables() const { return rateTableWindow; }
    ui::CompareWindow *comparison() const { return compareWindow; }

private:
    // Made on any path: its requests to the keeper.
    bool bringUpPlan(const std::function<void(ui::PlanWindow *)> &prepare = {});

    std::unique_ptr<ui::Questions> questions;
    std::unique_ptr<ui::LprQuotes> lprQuotes;
    std::unique_ptr<ui::ScenarioStore> scenarioStore;
    QPointer<ui::MainWindow> mainWindow;
    QPointer<ui::CommercialRateWindow> commercial;
    QPointer<ui::FundRateWindow> fund;
    QPointer<ui::PrepaymentWindow> prepaymentWindow;
    QPointer<ui::PlanWindow> planWindow;
    QPointer<ui::RateTableWindow> rateTableWindow;
    QPointer<ui::CompareWindow> compareWindow;
    std::unique_ptr<FailureNotice> notice;
    std::unique_ptr<FileQueue> files;
};

} // namespace app

// What start-up does before the first window: font substitutes, Qt's
// translation, the icon, the desktop id and the names the settings are kept by.
void prepareApplication();
