#pragma once

#include "ui/mainwindow.h"
#include "ui/prepaymentwindow.h"
#include "ui/ratewindow.h"

#include <QObject>
#include <QPointer>

// Owns the lifetime of the four windows: each exists at most once, is made on
// demand without an owner, is destroyed when closed, and a later demand makes
// it afresh. The program ends with its last window (Qt's quitOnLastWindowClosed).
class Windows : public QObject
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

// What start-up does before the first window: font substitutes, the icon.
void prepareApplication();
