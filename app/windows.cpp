#include "windows.h"

#include "startup.h"

#include "core/prepaymentplan.h"
#include "ui/common/look.h"

#include <QApplication>
#include <QIcon>

namespace {

// Makes the window if it is not there, lets `prepare` fill a new one before
// it shows, then shows it in front. Returns whether it was made just now.
template <typename W, typename Prepare>
bool bringUp(QPointer<W> &window, Prepare prepare)
{
    const bool made = !window;
    if (made) {
        window = new W;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A tool window would not count as one of the program's windows otherwise.
        window->setAttribute(Qt::WA_QuitOnClose);
        prepare(window.data());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return made;
}

template <typename W>
bool bringUp(QPointer<W> &window)
{
    return bringUp(window, [](W *) {});
}

ui::PlanRequest requestOf(const core::PrepaymentPlan &prepayment)
{
    const core::PlanInput &plan = prepayment.input;
    return {QString::fromStdString(plan.commercialAmount),
            QString::fromStdString(plan.commercialRate),
            QString::fromStdString(plan.years),
            QString::fromStdString(plan.firstYear),
            QString::fromStdString(plan.firstMonth),
            plan.adjustments,
            plan.method,
            QString::fromStdString(prepayment.refusal),
            QString::fromStdString(prepayment.note)};
}

} // namespace

namespace app {

void WindowKeeper::showMain()
{
    if (!bringUp(mainWindow))
        return;
    connect(mainWindow, &ui::MainWindow::commercialRatesRequested, this,
            &WindowKeeper::showCommercialRates);
    connect(mainWindow, &ui::MainWindow::fundRatesRequested, this, &WindowKeeper::showFundRates);
    connect(mainWindow, &ui::MainWindow::prepaymentRequested, this,
            &WindowKeeper::showPrepayment);
    connect(mainWindow, &ui::MainWindow::planRequested, this, &WindowKeeper::showPlanFromMain);
}

void WindowKeeper::showCommercialRates() { bringUp(commercial); }
void WindowKeeper::showFundRates() { bringUp(fund); }
void WindowKeeper::showPrepayment()
{
    bringUp(prepaymentWindow, [this](ui::PrepaymentWindow *window) {
        connect(window, &ui::PrepaymentWindow::planRequested, this,
                &WindowKeeper::showPlanFromPrepayment);
    });
}

bool WindowKeeper::bringUpPlan(const std::function<void(ui::PlanWindow *)> &prepare)
{
    return bringUp(planWindow, [&](ui::PlanWindow *window) {
        connect(window, &ui::PlanWindow::rateTablesRequested, this, &WindowKeeper::showRateTables);
        connect(window, &ui::PlanWindow::comparisonRequested, this, &WindowKeeper::showComparison);
        if (prepare)
            prepare(window);
    });
}

void WindowKeeper::showPlanFromMain()
{
    bringUpPlan([this](ui::PlanWindow *window) {
        if (!mainWindow)
            return;
        const ui::MainWindow::Loan loan = mainWindow->loan();
        window->setLoan(loan.amount, loan.rate, loan.years);
    });
}

void WindowKeeper::showPlanFromPrepayment()
{
    if (!prepaymentWindow)
        return;
    const ui::PlanRequest request = requestOf(core::planOfPrepayment(prepaymentWindow->input()));
    if (!bringUpPlan([&](ui::PlanWindow *window) { window->fill(request); }))
        planWindow->fill(request);
}

void WindowKeeper::showRateTables() { bringUp(rateTableWindow); }
bool WindowKeeper::openPlanFile(const QString &path)
{
    bringUpPlan();
    return planWindow->openPlanFile(path);
}

void WindowKeeper::showComparison()
{
    bringUp(compareWindow, [this](ui::CompareWindow *window) {
        // 载入此方案: into the plan window, which asks first over an edited plan.
        connect(window, &ui::CompareWindow::scenarioChosen, this,
                [this](const ui::planfile::Document &scenario) {
                    bringUpPlan();
                    planWindow->loadScenario(scenario);
                });
    });
}

} // namespace app

void prepareApplication()
{
    ui::registerFontSubstitutes();
    app::loadQtTranslation();
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        const QString resource = QStringLiteral(":/yuegong/icon-%1.argb").arg(size);
        icon.addPixmap(QPixmap::fromImage(ui::resourceImage(resource)));
    }
    QApplication::setWindowIcon(icon);
    // The desktop entry's id, so that a desktop matches the windows to it.
    QGuiApplication::setDesktopFileName(YUEGONG_DESKTOP_ID);
    // Settings (the assumed LPR quotes) go to ~/.config/yuegong/yuegong.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("yuegong"));
    QCoreApplication::setApplicationName(QStringLiteral("yuegong"));
}
