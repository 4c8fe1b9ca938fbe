/*
 * Makes the program's windows on demand and routes their requests to one another. Each window is
 * held by a QPointer that turns null when closing deletes it, so the next request builds a new one
 * and connects its signals again. The plan, rate table and comparison windows share stores that
 * are made at first use and must outlive them. Files handed to the program go through the queue,
 * which calls back to bring up the plan window and open the document there, or to show a notice
 * over it.
 */
#include "windows.h"

#include "filequeue.h"
#include "startup.h"

#include "core/classic/prepaymentplan.h"
#include "ui/common/look.h"
#include "ui/common/questions.h"
#include "ui/store/lprquotes.h"
#include "ui/store/scenarios.h"

#include <QApplication>
#include <QIcon>

namespace {

// Makes the window if it is not there (from `make`), lets `prepare` fill a
// new one before it shows, then shows it in front. Returns whether it was
// made just now.
template <typename W, typename Make, typename Prepare>
bool bringUp(QPointer<W> &window, Make make, Prepare prepare)
{
    // The pointer is null before the first request and again after the window was closed and
    // deleted.
    const bool made = !window;
    if (made) {
        window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A tool window would not count as one of the program's windows otherwise.
        window->setAttribute(Qt::WA_QuitOnClose);
        // Runs once in a window's life, so signals connected here are connected once, and fields
        // filled here are set before the window is first seen.
        prepare(window.data());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return made;
}

template <typename W, typename Prepare>
bool bringUp(QPointer<W> &window, Prepare prepare)
{
    // For windows that need nothing from the keeper to be constructed.
    return bringUp(window, [] { return new W; }, prepare);
}

template <typename W>
bool bringUp(QPointer<W> &window)
{
    return bringUp(window, [](W *) {});
}

// Carries the prepayment's loan over as field texts, with its refusal and note. The values are
// matched to the fields of ui::PlanRequest by position, and most are strings, so two in the wrong
// order would still compile.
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

namespace {

// The questions' notice over the plan window: it holds nobody, and the queue
// goes on when it is closed, or gone with its window.
class PlanWindowNotice : public FailureNotice
{
public:
    // The parent is a function because the plan window may not exist yet, or may have been closed
    // and made again, by the time a box is needed.
    PlanWindowNotice(ui::Questions &questions, std::function<QWidget *()> parent)
        : questions(questions), parent(std::move(parent))
    {
    }

    void show(const QString &text, std::function<void()> closed) override
    {
        // Set before notify(), and cleared before closed() runs, so that the state is already
        // right if the box goes at once or the callback leads to another.
        up = true;
        questions.notify(parent(), name, title, text, [this, closed = std::move(closed)] {
            up = false;
            closed();
        });
    }
    void update(const QString &text) override
    {
        // An update after the box has gone is dropped. No parent is asked for, since that would
        // bring up the plan window and raise it over the user's work.
        if (up)
            questions.notify(nullptr, name, title, text, [] {});
    }

private:
    ui::Questions &questions;
    std::function<QWidget *()> parent;
    bool up = false;
    const QString name = QStringLiteral("openFailure"), title = QStringLiteral("打开方案");
};

} // namespace

// The members are built in the order the class declares them: the notice needs the questions, and
// the queue needs the notice. Moving their declarations would bind a reference to something not
// yet made. The lambdas run later, when the keeper is complete.
WindowKeeper::WindowKeeper(std::unique_ptr<ui::Questions> given)
    : questions(given ? std::move(given) : ui::dialogQuestions()),
      notice(std::make_unique<PlanWindowNotice>(*questions, [this]() -> QWidget * {
          bringUpPlan();
          return planWindow;
      })),
      files(std::make_unique<FileQueue>(
          [this](const ui::planfile::Document &document, const QString &path) {
              bringUpPlan();
              planWindow->openDocument(document, path);
          },
          *notice))
{
}

// The windows go before the stores they were handed.
WindowKeeper::~WindowKeeper()
{
    // These are the windows built with references to the quotes or the scenarios. One that was
    // never made or is already closed gives a null pointer, which delete accepts.
    for (QWidget *w : std::initializer_list<QWidget *>{planWindow, rateTableWindow, compareWindow})
        delete w;
}

ui::LprQuotes &WindowKeeper::quotes()
{
    // The reference handed out stays good as long as the keeper lives, because the store is never
    // replaced.
    if (!lprQuotes)
        lprQuotes = std::make_unique<ui::LprQuotes>();
    return *lprQuotes;
}

ui::ScenarioStore &WindowKeeper::scenarios()
{
    if (!scenarioStore)
        scenarioStore = std::make_unique<ui::ScenarioStore>();
    return *scenarioStore;
}

void WindowKeeper::openPlanFiles(const HandedFiles &handed) { files->add(handed); }

void WindowKeeper::showMain()
{
    // False means the window was already there and is connected; connecting again would run each
    // slot twice per signal.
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
    // The stores are asked for inside the lambda, so raising an existing window does not make
    // them.
    const auto make = [this] { return new ui::PlanWindow(quotes(), scenarios(), *questions); };
    // The keeper's connections come first, then the caller's filling, both before the window
    // shows. Capturing by reference is fine here because bringUp() calls this before it returns.
    return bringUp(planWindow, make, [&](ui::PlanWindow *window) {
        connect(window, &ui::PlanWindow::rateTablesRequested, this, &WindowKeeper::showRateTables);
        connect(window, &ui::PlanWindow::comparisonRequested, this, &WindowKeeper::showComparison);
        if (prepare)
            prepare(window);
    });
}

void WindowKeeper::showPlanFromMain()
{
    // The filling is skipped when the plan window is already open, so what was typed there stays.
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
    // Fills exactly once on either path: a new window inside the lambda before it shows, an open
    // one afterwards, when bringUpPlan() has returned false.
    if (!bringUpPlan([&](ui::PlanWindow *window) { window->fill(request); }))
        planWindow->fill(request);
}

void WindowKeeper::showRateTables()
{
    bringUp(rateTableWindow, [this] { return new ui::RateTableWindow(quotes()); }, [](ui::RateTableWindow *) {});
}

bool WindowKeeper::openPlanFile(const QString &path)
{
    // Must come first: planWindow may be null until this has run.
    bringUpPlan();
    return planWindow->openPlanFile(path);
}

void WindowKeeper::showComparison()
{
    const auto make = [this] { return new ui::CompareWindow(scenarios(), quotes()); };
    bringUp(compareWindow, make, [this](ui::CompareWindow *window) {
        // 载入此方案: into the plan window, which asks first over an edited plan.
        connect(window, &ui::CompareWindow::scenarioChosen, this,
                [this](const ui::planfile::Document &scenario) {
                    // Needed at each choice, as the plan window may have been closed while the
                    // comparison stayed open.
                    bringUpPlan();
                    planWindow->loadScenario(scenario);
                });
    });
}

} // namespace app

// Needs a QApplication, since it makes pixmaps and installs translators on the application object.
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
