#pragma once

// How the program runs. main() prepares the application (font substitutes,
// icon, desktop id) and asks the WindowKeeper for the main window; nothing
// else runs until the user acts. The main window's three window buttons only
// emit signals, which the keeper answers by making or raising the rate windows
// and the prepayment window. Each calculate button (Command3 and Command1 in
// the main window, Command1 in the prepayment window) reads its window's field
// texts, hands them to one core function (core/loancalc.h) and either shows
// the warning the result names (ui/warningbox.h) or writes the result texts
// into its fields. The core keeps nothing between calls; the windows keep only
// what their fields show. The program ends when its last window closes.

#include "ui/mainwindow.h"
#include "ui/prepaymentwindow.h"
#include "ui/ratewindow.h"

#include <QObject>
#include <QPointer>

namespace app {

// Owns the lifetime of every window: each exists at most once, is made on
// demand without an owner, is destroyed when closed, and a later demand makes
// it afresh. Each counts as one of the program's windows, so that the program
// ends with its last one (Qt's quitOnLastWindowClosed), whatever its kind.
class WindowKeeper : public QObject
{
    Q_OBJECT
public:
    void showMain();
    void showCommercialRates();
    void showFundRates();
    void showPrepayment();

    ui::MainWindow *main() const { return mainWindow; }
    ui::CommercialRateWindow *commercialRates() const { return commercial; }
    ui::FundRateWindow *fundRates() const { return fund; }
    ui::PrepaymentWindow *prepayment() const { return prepaymentWindow; }

private:
    QPointer<ui::MainWindow> mainWindow;
    QPointer<ui::CommercialRateWindow> commercial;
    QPointer<ui::FundRateWindow> fund;
    QPointer<ui::PrepaymentWindow> prepaymentWindow;
};

} // namespace app

// What start-up does before the first window: font substitutes, the icon.
void prepareApplication();
