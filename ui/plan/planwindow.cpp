#include "ui/plan/planwindow.h"

#include "ui/chart/planchart.h"
#include "ui/common/planform.h"
#include "ui/plan/adjustmentpanel.h"
#include "ui/plan/documentactions.h"
#include "ui/plan/housepricebox.h"
#include "ui/plan/loanform.h"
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

// Below this height the folding groups start closed.
constexpr int roomyHeight = 900;

} // namespace

PlanWindow::PlanWindow(LprQuotes &quotes, ScenarioStore &scenarios, Questions &questions) : quotes(quotes)
{
    setObjectName("PlanWindow");
    setAcceptDrops(true);
    ui.form = new LoanForm(quotes);
    planSession = std::make_unique<PlanSession>(*ui.form, quotes);
    createUi();
    documentActions =
        std::make_unique<DocumentActions>(*this, *planSession, *ui.actions, *ui.table, questions, scenarios);
    createFixedConnections();
    ui.adjustments->setDated(false);
    placeOnScreen();
    planSession->recompute();
    ui.form->findChild<QWidget *>("commercialAmount")->setFocus();
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::createUi()
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createInputPane());
    layout->addWidget(createOutputPane(), 1);
}

// The inputs, the message and the summaries, in a column that scrolls on a
// short screen.
QWidget *PlanWindow::createInputPane()
{
    auto *pane = new QWidget;
    pane->setObjectName("inputPane");
    auto *rows = new QVBoxLayout(pane);
    rows->setContentsMargins(0, 0, 0, 0);
    ui.actions = new PlanActions;
    rows->addWidget(ui.actions);
    // The loan and what it comes to beside the adjustments, so that both
    // stay in sight on a laptop screen.
    auto *columns = new QHBoxLayout;
    rows->addLayout(columns, 1);
    auto *column = new QVBoxLayout;
    columns->addLayout(column);
    column->addWidget(ui.form);
    ui.message = formText({}, "message");
    ui.message->setAccessibleName(QStringLiteral("提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui.message->setMinimumHeight(2 * fontMetrics().height());
    ui.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(ui.message);
    ui.summary = new PlanSummary;
    column->addWidget(ui.summary);
    // 购房测算 folds away: it is asked for once, not looked at on every edit.
    auto *houseFold = new QToolButton;
    houseFold->setObjectName("housePriceFold");
    houseFold->setText(QStringLiteral("购房测算"));
    houseFold->setAccessibleName(QStringLiteral("购房测算"));
    houseFold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    houseFold->setCheckable(true);
    houseFold->setAutoRaise(true);
    column->addWidget(houseFold);
    auto *house = new HousePriceBox;
    ui.house = house;
    column->addWidget(house);
    connect(houseFold, &QToolButton::toggled, this, [houseFold, house](bool open) {
        houseFold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        house->setVisible(open);
    });
    connect(house, &HousePriceBox::fillRequested, this,
            [this](const QString &commercialAmount, const QString &fundAmount) {
                ui.form->setTexts({{"commercialAmount", commercialAmount}, {"fundAmount", fundAmount}});
                planSession->userEdited();
            });
    column->addStretch(1);
    ui.adjustments = new AdjustmentPanel(*planSession);
    columns->addWidget(ui.adjustments);

    auto *scroll = new QScrollArea;
    scroll->setObjectName("inputScroll");
    scroll->setWidget(pane);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // its fields take the focus
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(pane->minimumSizeHint().width() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    // 购房测算 starts open only where the screen has the height for it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool roomy = screen && screen->availableGeometry().height() >= roomyHeight;
    houseFold->setChecked(roomy);
    houseFold->setArrowType(roomy ? Qt::DownArrow : Qt::RightArrow);
    house->setVisible(roomy);
    return scroll;
}

// The table above the chart; the user moves the line between them.
QWidget *PlanWindow::createOutputPane()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName("planSplitter");
    splitter->setChildrenCollapsible(false);
    ui.table = new PlanTablePane;
    splitter->addWidget(ui.table);
    ui.chart = new PlanChart;
    splitter->addWidget(ui.chart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    return splitter;
}

void PlanWindow::createFixedConnections()
{
    PlanSession *session = planSession.get();
    DocumentActions *documents = documentActions.get();
    connect(ui.form, &LoanForm::edited, session, &PlanSession::userEdited);
    connect(ui.form, &LoanForm::modeChanged, this, [this] {
        ui.adjustments->setDated(ui.form->dated());
        planSession->recompute(); // the other mode's inputs are kept as they are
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
}

// Large enough for every column of a single loan; on a larger screen larger
// still, but never larger than the screen's free area.
void PlanWindow::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    const QSize frame(16, 40); // the window manager's border and caption
    const QSize room = area.size() - frame;
    const QSize wanted = QSize(1300, 680).expandedTo(room * 0.85);
    const QSize size = wanted.boundedTo(room);
    setMinimumSize(QSize(720, 440).boundedTo(size));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

void PlanWindow::showView(const PlanView &view)
{
    ui.table->show(view);
    ui.actions->show(view);
    ui.chart->show(view);
    ui.summary->show(view);
    ui.adjustments->show(view);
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
    if (DocumentActions::holdsPlan(*event->mimeData()))
        event->acceptProposedAction();
}

void PlanWindow::dropEvent(QDropEvent *event)
{
    if (!DocumentActions::holdsPlan(*event->mimeData()))
        return;
    event->acceptProposedAction();
    documentActions->drop(*event->mimeData());
}

} // namespace ui
