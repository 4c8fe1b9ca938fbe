#include "ui/plan/planwindow.h"

#include "ui/chart/planchart.h"
#include "ui/common/planform.h"
#include "ui/plan/adjustmentpanel.h"
#include "ui/plan/documentactions.h"
#include "ui/loan/housepricebox.h"
#include "ui/loan/loanform.h"
#include "ui/plan/planactions.h"
#include "ui/plan/plansummary.h"
#include "ui/plan/plantablepane.h"
#include "ui/store/lprquotes.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Below this height 购房测算 starts closed: the loan's column would scroll
// in 按日期计算 under the taller styles.
constexpr int roomyHeight = 1150;
// Below this height the summaries go under the loan.
constexpr int shortHeight = 700;

} // namespace

PlanWindow::PlanWindow(LprQuotes &quotes, ScenarioStore &scenarios, Questions &questions) : quotes(quotes)
{
    setObjectName("PlanWindow");
    setAcceptDrops(true);
    ui.form = new LoanForm(quotes, this);
    planSession = std::make_unique<PlanSession>(*ui.form, quotes);
    createUi();
    documentActions =
        std::make_unique<DocumentActions>(*this, *planSession, *ui.actions, *ui.table, questions, scenarios);
    documentActions->setReconcilePane(ui.reconcile);
    createFixedConnections();
    ui.adjustments->setDated(false);
    placeOnScreen();
    planSession->recompute();
    ui.form->findChild<QWidget *>("commercialAmount")->setFocus();
}

PlanWindow::~PlanWindow() = default;

// The file actions across the top; below them the loan, the adjustments and
// what the plan comes to, each a column, so that on a laptop screen the
// adjustment entry and the summaries stay in sight while the loan's column
// scrolls, and the table keeps the width of every column of a single loan.
void PlanWindow::createUi()
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 6, 6, 6);
    // On a short screen the actions and the summaries go into the loan's
    // column, which scrolls, and leave the table its rows.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool shortScreen = !screen || screen->availableGeometry().height() < shortHeight;
    ui.actions = new PlanActions;
    if (!shortScreen)
        rows->addWidget(ui.actions);
    auto *columns = new QHBoxLayout;
    rows->addLayout(columns, 1);
    ui.summary = new PlanSummary;
    ui.adjustments = new AdjustmentPanel(*planSession);
    columns->addWidget(createInputPane(shortScreen));
    if (!shortScreen)
        columns->addWidget(ui.adjustments);
    columns->addWidget(createOutputPane(!shortScreen), 1);
}

// A column that scrolls down where the window is too short for it.
QWidget *PlanWindow::scrolling(QWidget *column, const char *name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // its fields take the focus
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(column->minimumSizeHint().width() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    return scroll;
}

// The loan, the message and 购房测算, in a column that scrolls on a short
// screen.
QWidget *PlanWindow::createInputPane(bool shortScreen)
{
    auto *pane = new QWidget;
    pane->setObjectName("inputPane");
    auto *rows = new QVBoxLayout(pane);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *column = rows;
    QHBoxLayout *columns = nullptr;
    if (shortScreen) {
        // The actions above, the adjustments beside the loan, in one pane.
        rows->addWidget(ui.actions);
        columns = new QHBoxLayout;
        rows->addLayout(columns, 1);
        column = new QVBoxLayout;
        columns->addLayout(column);
    }
    column->addWidget(ui.form);
    ui.message = formText({}, "message");
    ui.message->setAccessibleName(QStringLiteral("提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui.message->setMinimumHeight(2 * fontMetrics().height());
    ui.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(ui.message);
    // 购房测算 folds away: it is asked for once, not looked at on every edit.
    houseFold = new QToolButton;
    houseFold->setObjectName("housePriceFold");
    houseFold->setText(QStringLiteral("购房测算"));
    houseFold->setAccessibleName(QStringLiteral("购房测算"));
    houseFold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    houseFold->setCheckable(true);
    houseFold->setAutoRaise(true);
    houseFold->setArrowType(Qt::RightArrow);
    column->addWidget(houseFold);
    auto *house = new HousePriceBox;
    ui.house = house;
    house->setVisible(false);
    column->addWidget(house);
    connect(houseFold, &QToolButton::toggled, this, [this, house](bool open) {
        houseFold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        house->setVisible(open);
    });
    connect(house, &HousePriceBox::fillRequested, this,
            [this](const QString &commercialAmount, const QString &fundAmount) {
                ui.form->setTexts({{"commercialAmount", commercialAmount}, {"fundAmount", fundAmount}});
                planSession->userEdited();
            });
    if (shortScreen) {
        column->addWidget(ui.summary);
        columns->addWidget(ui.adjustments); // after the loan's column, in the order of Tab
    }
    column->addStretch(1);
    return scrolling(pane, "inputScroll");
}

// The summaries above the table, the table above the chart; the user moves
// the line between them, and the chart gives up its height first.
QWidget *PlanWindow::createOutputPane(bool withSummary)
{
    auto *pane = new QWidget;
    pane->setObjectName("outputPane");
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    if (withSummary)
        column->addWidget(ui.summary);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName("planSplitter");
    splitter->setChildrenCollapsible(false);
    ui.table = new PlanTablePane;
    splitter->addWidget(createReconcile(ui.table));
    ui.chart = new PlanChart;
    splitter->addWidget(ui.chart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    column->addWidget(splitter, 1);
    return pane;
}

void PlanWindow::createFixedConnections()
{
    PlanSession *session = planSession.get();
    DocumentActions *documents = documentActions.get();
    connect(ui.form, &LoanForm::edited, session, &PlanSession::userEdited);
    connect(ui.form, &LoanForm::modeChanged, this, [this] {
        ui.adjustments->setDated(ui.form->dated());
        planSession->recompute(); // the other mode's inputs are kept as they are
        documentActions->keptChanged(); // the file keeps the mode shown
    });
    connect(ui.form, &LoanForm::rateTablesRequested, this, &PlanWindow::rateTablesRequested);
    // Assumed quotes move the LPR plans and the lists' latest rates.
    connect(&quotes, &LprQuotes::changed, this, [this] {
        ui.form->quotesChanged();
        planSession->recompute();
    });

    connect(session, &PlanSession::modeSet, ui.adjustments, &AdjustmentPanel::setDated);
    connect(session, &PlanSession::viewShown, this, &PlanWindow::showView);
    connect(session, &PlanSession::messageChanged, this, [this](const QString &text) {
        ui.message->setText(text);
        ui.message->setAccessibleDescription(text);
    });

    PlanActions *actions = ui.actions;
    connect(actions, &PlanActions::nameEdited, session, [session] { session->setEdited(true); });
    connect(actions, &PlanActions::openRequested, documents, &DocumentActions::open);
    connect(actions, &PlanActions::saveRequested, documents, &DocumentActions::save);
    connect(actions, &PlanActions::pdfRequested, documents, [documents] { documents->exportAs(true); });
    connect(actions, &PlanActions::xlsxRequested, documents, [documents] { documents->exportAs(false); });
    connect(actions, &PlanActions::addToComparisonRequested, documents, &DocumentActions::addToComparison);
    connect(actions, &PlanActions::comparisonRequested, this, &PlanWindow::comparisonRequested);
    connect(ui.table, &PlanTablePane::saveRequested, documents, &DocumentActions::saveCsvAs);
    connectReconcile();
}

// Large enough for every column of a single loan; on a larger screen larger
// still, but never larger than the screen's free area.
void PlanWindow::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    // The window manager's border and caption, and where there is the
    // height, a panel the screen may not report.
    const QSize frame(16, area.height() >= shortHeight ? 80 : 40);
    const QSize room = area.size() - frame;
    const QSize wanted = QSize(1300, 680).expandedTo(room.boundedTo(QSize(2000, 1250)));
    const QSize size = wanted.boundedTo(room);
    setMinimumSize(QSize(720, 640).boundedTo(size));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
    houseFold->setChecked(size.height() >= roomyHeight);
}

void PlanWindow::showView(const PlanView &view)
{
    ui.table->show(view);
    ui.actions->show(view);
    ui.chart->show(view);
    ui.summary->show(view);
    ui.adjustments->show(view);
    showReconcile();
}

bool PlanWindow::fill(const PlanRequest &request)
{
    if (!documentActions->mayReplace())
        return false;
    documentActions->forgetFile();
    planSession->fill(request);
    return true;
}

bool PlanWindow::setLoan(const QString &commercialAmount, const QString &commercialRate, const QString &years)
{
    return fill({commercialAmount, commercialRate, years, {}, {}, {}});
}

bool PlanWindow::openPlanFile(const QString &path) { return documentActions->openPlanFile(path); }

bool PlanWindow::openDocument(const planfile::Document &document, const QString &path)
{
    return documentActions->openDocument(document, path);
}

bool PlanWindow::loadScenario(const planfile::Document &scenario) { return documentActions->loadScenario(scenario); }

void PlanWindow::closeEvent(QCloseEvent *event)
{
    if (documentActions->mayClose())
        event->accept();
    else
        event->ignore();
}

void PlanWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (DocumentActions::holdsFile(*event->mimeData()))
        event->acceptProposedAction();
}

void PlanWindow::dropEvent(QDropEvent *event)
{
    if (!DocumentActions::holdsFile(*event->mimeData()))
        return;
    event->acceptProposedAction();
    documentActions->drop(*event->mimeData());
}

} // namespace ui
