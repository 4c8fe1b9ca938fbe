#include "ui/plan/planwindow.h"

#include "ui/plan/adjustmentpanel.h"
#include "ui/plan/datedfields.h"
#include "ui/plan/housepricebox.h"
#include "ui/store/lprquotes.h"
#include "ui/plan/planactions.h"
#include "ui/chart/planchart.h"
#include "ui/document/planinputs.h"
#include "ui/export/planexport.h"
#include "ui/plan/plansummary.h"
#include "ui/plan/plantablepane.h"
#include "ui/common/planform.h"
#include "ui/view/plantext.h"
#include "ui/plan/ratechoices.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {

bool byPeriod(const core::Adjustment &a, const core::Adjustment &b) { return a.period < b.period; }

} // namespace

PlanWindow::PlanWindow()
    : askSavePath(&PlanWindow::askCsvPath),
      askReplace([](QWidget *parent) {
          return QMessageBox::question(parent, QStringLiteral("还款计划表"),
                                       QStringLiteral("还款计划表中的贷款和调整已经修改过。"
                                                      "要用新的贷款替换它们吗？"),
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No) == QMessageBox::Yes;
      }),
      saveDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    setObjectName("PlanWindow");
    setPlanPath({}); // the title
    if (saveDirectory.isEmpty() || !QDir(saveDirectory).exists())
        saveDirectory = QDir::homePath();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createInputPane());
    layout->addWidget(createOutputPane(), 1);

    const QDate next = QDate::currentDate().addMonths(1);
    ui.firstYear->setText(QString::number(next.year()));
    ui.firstMonth->setText(QString::number(next.month()));
    // The input pane took the width of every row: now those of the other mode go.
    ui.dated->showMode();
    ui.adjustments->setDated(false);
    connectControls();
    placeOnScreen();
    recompute();
    ui.commercialAmount->setFocus();
}

void PlanWindow::connectControls()
{
    for (QLineEdit *edit :
         {ui.commercialAmount, ui.fundAmount, ui.years, ui.firstYear, ui.firstMonth})
        connect(edit, &QLineEdit::textChanged, this, &PlanWindow::userEdited);
    for (QComboBox *list : {ui.commercialRate, ui.fundRate})
        connect(list, &QComboBox::editTextChanged, this, &PlanWindow::userEdited);
    // One of the pair changes whenever the method does.
    connect(ui.equalPrincipal, &QRadioButton::toggled, this, &PlanWindow::userEdited);
    connect(ui.table, &PlanTablePane::saveRequested, this, &PlanWindow::saveAs);
    connect(ui.dated, &DatedFields::edited, this, &PlanWindow::userEdited);
    connect(ui.dated, &DatedFields::modeChanged, this, [this] {
        ui.adjustments->setDated(ui.dated->dated());
        recompute(); // the other mode's inputs are kept as they are
    });
    connect(ui.dated, &DatedFields::rateTablesRequested, this, &PlanWindow::rateTablesRequested);
    connectReconcile();
    // Assumed quotes move the LPR plans and the lists' latest rates.
    connect(&LprQuotes::instance(), &LprQuotes::changed, this, [this] {
        offerRates();
        ui.dated->prefillBase();
        recompute();
    });

    AdjustmentPanel *panel = ui.adjustments;
    connect(panel, &AdjustmentPanel::addRequested, this, &PlanWindow::add);
    connect(panel, &AdjustmentPanel::datedAddRequested, this, &PlanWindow::addDated);
    connect(panel, &AdjustmentPanel::unreadable, this, &PlanWindow::refuse);
    // A refusal stands until the adjustment is edited.
    connect(panel, &AdjustmentPanel::edited, this, &PlanWindow::clearRefusal);
    connect(panel, &AdjustmentPanel::removeRequested, this, &PlanWindow::removeAdjustment);
    connect(panel, &AdjustmentPanel::clearRequested, this, [this] {
        edited = true;
        unreadAdjustments.clear();
        if (ui.dated->dated())
            recomputeDated({});
        else
            recomputeWith({});
    });
}

// The inputs, the message and the summaries, in a column that scrolls on a
// short screen.
QWidget *PlanWindow::createInputPane()
{
    auto *pane = new QWidget;
    pane->setObjectName("inputPane");
    auto *rows = new QVBoxLayout(pane);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(createActions());
    // The loan and what it comes to beside the adjustments, so that both
    // stay in sight on a laptop screen.
    auto *columns = new QHBoxLayout;
    rows->addLayout(columns, 1);
    auto *column = new QVBoxLayout;
    columns->addLayout(column);
    column->addWidget(createInputs());
    ui.message = formText({}, "message");
    ui.message->setAccessibleName(QStringLiteral("提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui.message->setMinimumHeight(2 * fontMetrics().height());
    ui.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(ui.message);
    ui.summary = new PlanSummary;
    column->addWidget(ui.summary);
    auto *house = new HousePriceBox;
    connect(house, &HousePriceBox::fillRequested, this, &PlanWindow::fillFromHousePrice);
    column->addWidget(house);
    column->addStretch(1);
    ui.adjustments = new AdjustmentPanel;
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
    return scroll;
}

// The table above the chart; the user moves the line between them.
QWidget *PlanWindow::createOutputPane()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName("planSplitter");
    splitter->setChildrenCollapsible(false);
    ui.table = new PlanTablePane;
    splitter->addWidget(createReconcile(ui.table));
    ui.chart = new PlanChart;
    splitter->addWidget(ui.chart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    return splitter;
}

QWidget *PlanWindow::createInputs()
{
    auto *box = new QGroupBox(QStringLiteral("贷款"));
    box->setObjectName("loanBox");
    QGridLayout *grid = captionedForm(box);
    ui.dated = new DatedFields(this);
    ui.dated->addModeRow(grid);
    ui.commercialAmount = formField("commercialAmount", QStringLiteral("商业贷款金额"));
    ui.commercialRate = rateList("commercialRate", QStringLiteral("商业贷款年利率"),
                                 commercialRateChoices(LprQuotes::instance().all()));
    ui.fundAmount = formField("fundAmount", QStringLiteral("公积金贷款金额"));
    ui.fundRate = rateList("fundRate", QStringLiteral("公积金贷款年利率"), fundRateChoices());
    ui.years = formField("years", QStringLiteral("还款年数"));
    addFormRow(grid, QStringLiteral("商业贷款金额"), ui.commercialAmount, QStringLiteral("元"));
    const FormRow commercialRate =
        addShownRow(grid, QStringLiteral("商业贷款年利率"), ui.commercialRate, QStringLiteral("%"));
    ui.dated->addCommercialRows(grid);
    addFormRow(grid, QStringLiteral("公积金贷款金额"), ui.fundAmount, QStringLiteral("元"));
    const FormRow fundRate =
        addShownRow(grid, QStringLiteral("公积金贷款年利率"), ui.fundRate, QStringLiteral("%"));
    ui.dated->addFundRows(grid);
    addFormRow(grid, QStringLiteral("还款年数"), ui.years, QStringLiteral("年"));
    ui.dated->addDateRows(grid);

    auto *first = new QWidget;
    first->setObjectName("firstPayment");
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    ui.firstYear = formField("firstYear", QStringLiteral("首次还款年份"));
    ui.firstMonth = formField("firstMonth", QStringLiteral("首次还款月份"));
    // Narrower than the other fields, but never below what the style needs.
    for (QLineEdit *edit : {ui.firstYear, ui.firstMonth}) {
        edit->setMinimumWidth(0);
        edit->setMinimumWidth(
            std::max(edit->fontMetrics().horizontalAdvance(QStringLiteral("20000")) + 12,
                     edit->minimumSizeHint().width()));
    }
    firstRow->addWidget(ui.firstYear, 3);
    firstRow->addWidget(formText(QStringLiteral("年")));
    firstRow->addWidget(ui.firstMonth, 2);
    firstRow->addWidget(formText(QStringLiteral("月")));
    addFormRow(grid, QStringLiteral("首次还款"), first, {});

    addFormRow(grid, QStringLiteral("还款方式"),
               optionPair("method", &ui.equalInstalment, "equalInstalment",
                          QStringLiteral("等额本息"), &ui.equalPrincipal, "equalPrincipal",
                          QStringLiteral("等额本金")),
               {});
    ui.dated->addClosingRows(grid);
    ui.dated->attach({ui.years, ui.firstYear, ui.firstMonth, commercialRate, fundRate});
    tabInRowOrder(grid);
    return box;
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

std::array<QSignalBlocker, 9> PlanWindow::quietLoanFields()
{
    return {QSignalBlocker(ui.commercialAmount), QSignalBlocker(ui.commercialRate),
            QSignalBlocker(ui.fundAmount),       QSignalBlocker(ui.fundRate),
            QSignalBlocker(ui.years),            QSignalBlocker(ui.firstYear),
            QSignalBlocker(ui.firstMonth),       QSignalBlocker(ui.equalPrincipal),
            QSignalBlocker(ui.equalInstalment)};
}

bool PlanWindow::fill(const PlanRequest &request)
{
    if (edited && !askReplace(this))
        return false;
    {
        // One recomputation for all of it, below.
        const auto quiet = quietLoanFields();
        ui.commercialAmount->setText(request.commercialAmount);
        ui.commercialRate->setEditText(request.commercialRate);
        ui.fundAmount->clear();
        ui.fundRate->clearEditText();
        ui.years->setText(request.years);
        if (!request.firstYear.isEmpty())
            ui.firstYear->setText(request.firstYear);
        if (!request.firstMonth.isEmpty())
            ui.firstMonth->setText(request.firstMonth);
        if (request.method)
            (*request.method == core::PlanMethod::equalPrincipal ? ui.equalPrincipal
                                                                   : ui.equalInstalment)
                ->setChecked(true);
    }
    std::vector<core::Adjustment> adjustments = request.adjustments;
    std::stable_sort(adjustments.begin(), adjustments.end(), byPeriod);
    edited = false;
    ui.actions->setName({}); // another loan: no longer the plan of a file
    setPlanPath({});
    unreadAdjustments.clear();
    note = request.note;
    // Periods are the periodic plan's: it shows them.
    if (ui.dated->dated() && (!adjustments.empty() || !request.refusal.isEmpty())) {
        PlanState periodic = state();
        periodic.dated = false;
        ui.dated->set(periodic.input, false);
        ui.adjustments->setDated(false);
    }
    if (ui.dated->dated()) {
        current = core::makeSnapshot(input(std::move(adjustments))); // shown on switching back
        recompute(); // the loan; the dated list stays
    } else {
        recomputeWith(std::move(adjustments));
    }
    if (!request.refusal.isEmpty())
        refuse(request.refusal);
    return true;
}

// 按房价填入: the two amounts as if typed, recomputed once.
void PlanWindow::fillFromHousePrice(const QString &commercialAmount, const QString &fundAmount)
{
    {
        const QSignalBlocker blockers[] = {QSignalBlocker(ui.commercialAmount),
                                           QSignalBlocker(ui.fundAmount)};
        ui.commercialAmount->setText(commercialAmount);
        ui.fundAmount->setText(fundAmount);
    }
    userEdited();
}

bool PlanWindow::setLoan(const QString &commercialAmount, const QString &commercialRate,
                         const QString &years)
{
    return fill({commercialAmount, commercialRate, years, {}, {}, {}});
}

core::PlanInput PlanWindow::input(std::vector<core::Adjustment> adjustments) const
{
    core::PlanInput input;
    input.commercialAmount = ui.commercialAmount->text().toStdString();
    input.commercialRate = ui.commercialRate->currentText().toStdString();
    input.fundAmount = ui.fundAmount->text().toStdString();
    input.fundRate = ui.fundRate->currentText().toStdString();
    input.years = ui.years->text().toStdString();
    input.firstYear = ui.firstYear->text().toStdString();
    input.firstMonth = ui.firstMonth->text().toStdString();
    input.method = ui.equalPrincipal->isChecked() ? core::PlanMethod::equalPrincipal
                                                  : core::PlanMethod::equalInstalment;
    input.adjustments = std::move(adjustments);
    return input;
}

void PlanWindow::userEdited()
{
    edited = true;
    recompute();
}

void PlanWindow::recompute()
{
    if (ui.dated->dated())
        recomputeDated(datedAdjustments());
    else
        recomputeWith(current ? current->input.adjustments : std::vector<core::Adjustment>{});
}

void PlanWindow::recomputeWith(std::vector<core::Adjustment> adjustments)
{
    refusal = LprQuotes::instance().takeNotice(); // once, then gone with the next edit
    showPlan(core::makeSnapshot(input(std::move(adjustments))));
}

void PlanWindow::showPlan(SharedPlan snapshot)
{
    current = std::move(snapshot);
    showView(*periodicView(current));
}

void PlanWindow::showView(const PlanView &view)
{
    shown = view.shared_from_this();
    ui.table->show(view);
    ui.actions->show(view);
    ui.chart->show(view);
    showMessage();
    ui.summary->show(view);
    ui.adjustments->show(view);
    showReconcile();
}

// The loan's error while there is one: no adjustment is added then.
void PlanWindow::showMessage()
{
    const core::FieldError &error =
        ui.dated->dated() && dated ? dated->result.error : current->result.error;
    const QString text = !error.empty()      ? QString::fromStdString(error.text)
                         : !refusal.isEmpty() ? refusal
                         : edited             ? QString()
                                              : note;
    ui.message->setText(text);
    ui.message->setAccessibleDescription(text);
    markFields(error);
}

// The field at fault carries the loan's error; the others none.
void PlanWindow::markFields(const core::FieldError &error)
{
    using F = core::PlanField;
    markFieldErrors({{F::commercialAmount, ui.commercialAmount},
                     {F::commercialRate, ui.commercialRate},
                     {F::fundAmount, ui.fundAmount},
                     {F::fundRate, ui.fundRate},
                     {F::years, ui.years},
                     {F::firstYear, ui.firstYear},
                     {F::firstMonth, ui.firstMonth}},
                    error);
    ui.dated->markError(error);
}

// Adds the adjustment if the plan applies it; otherwise says why in 提示.
void PlanWindow::add(const core::Adjustment &adjustment)
{
    if (!current->result.error.empty())
        return; // 提示 says what is wrong with the loan
    if (const QString full = listFull(adjustmentCounts(), false); !full.isEmpty()) {
        refuse(full);
        return;
    }
    std::vector<core::Adjustment> adjustments = current->input.adjustments;
    const auto at = std::upper_bound(adjustments.begin(), adjustments.end(), adjustment, byPeriod);
    const auto index = std::size_t(at - adjustments.begin());
    adjustments.insert(at, adjustment);
    SharedPlan next = core::makeSnapshot(input(std::move(adjustments)));
    if (const core::AdjustmentOutcome &outcome = next->result.adjustments[index]; !outcome.applied) {
        refuse(QString::fromStdString(outcome.reason));
        return;
    }
    edited = true;
    refusal.clear();
    showPlan(std::move(next));
    ui.adjustments->accept(int(index));
}

// Nothing changes but 提示; the table stays as it was.
void PlanWindow::refuse(const QString &why)
{
    refusal = why;
    showMessage();
}

void PlanWindow::clearRefusal()
{
    if (refusal.isEmpty())
        return;
    refusal.clear();
    showMessage();
}

QString PlanWindow::suggestedFileName() const
{
    return shown ? shown->fileName : QString();
}

void PlanWindow::saveAs()
{
    const QString path = askSavePath(this, QDir(saveDirectory).filePath(suggestedFileName()));
    if (!path.isEmpty() && saveCsv(path))
        saveDirectory = QFileInfo(path).absolutePath();
}

bool PlanWindow::saveCsv(const QString &path) { return ui.table->saveCsv(this, path); }

} // namespace ui
