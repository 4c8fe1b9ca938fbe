#include "ui/plan/planwindow.h"

#include "ui/plan/adjustmentpanel.h"
#include "ui/plan/frozentable.h"
#include "ui/plan/planchart.h"
#include "ui/plan/planexport.h"
#include "ui/plan/planform.h"
#include "ui/plan/plantablemodel.h"
#include "ui/plan/plantext.h"
#include "ui/plan/ratechoices.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>
#include <numeric>

namespace ui {

namespace {

bool byPeriod(const core::Adjustment &a, const core::Adjustment &b) { return a.period < b.period; }

QString withKey(const QString &tip, const QKeySequence &key)
{
    return QStringLiteral("%1（%2）").arg(tip, key.toString(QKeySequence::NativeText));
}

// A button with a key that presses it anywhere in the window, named in its tooltip.
void giveKey(QPushButton *button, const QKeySequence &key, const QString &tip)
{
    auto *press = new QAction(button->text(), button);
    press->setShortcut(key);
    press->setShortcutContext(Qt::WindowShortcut);
    button->addAction(press);
    QObject::connect(press, &QAction::triggered, button, &QPushButton::click);
    button->setToolTip(withKey(tip, key));
}

} // namespace

PlanWindow::PlanWindow()
    : askSavePath([](QWidget *parent, const QString &suggested) {
          QFileDialog dialog(parent, QStringLiteral("另存为 CSV"), suggested,
                             QStringLiteral("CSV 文件 (*.csv)"));
          dialog.setAcceptMode(QFileDialog::AcceptSave);
          dialog.setDefaultSuffix(QStringLiteral("csv")); // a typed "计划" saves as 计划.csv
          dialog.selectFile(suggested);
          return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
      }),
      askReplace([](QWidget *parent) {
          return QMessageBox::question(parent, QStringLiteral("还款计划表"),
                                       QStringLiteral("还款计划表中的贷款和调整已经修改过。"
                                                      "要用新的贷款替换它们吗？"),
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No) == QMessageBox::Yes;
      }),
      model(new PlanTableModel(this)),
      saveDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    setObjectName("PlanWindow");
    setWindowTitle(QStringLiteral("【还款计划表】【柯澜斋】"));
    if (saveDirectory.isEmpty() || !QDir(saveDirectory).exists())
        saveDirectory = QDir::homePath();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createInputPane());
    layout->addWidget(createOutputPane(), 1);

    const QDate next = QDate::currentDate().addMonths(1);
    ui.firstYear->setText(QString::number(next.year()));
    ui.firstMonth->setText(QString::number(next.month()));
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
    connect(ui.copy, &QPushButton::clicked, this, [this] { copyPlan(plan()); });
    connect(ui.save, &QPushButton::clicked, this, &PlanWindow::saveAs);

    AdjustmentPanel *panel = ui.adjustments;
    connect(panel, &AdjustmentPanel::addRequested, this, &PlanWindow::add);
    connect(panel, &AdjustmentPanel::unreadable, this, &PlanWindow::refuse);
    // A refusal stands until the adjustment is edited.
    connect(panel, &AdjustmentPanel::edited, this, &PlanWindow::clearRefusal);
    connect(panel, &AdjustmentPanel::removeRequested, this, [this](int index) {
        std::vector<core::Adjustment> adjustments = current->input.adjustments;
        if (index < 0 || index >= int(adjustments.size()))
            return;
        adjustments.erase(adjustments.begin() + index);
        edited = true;
        recomputeWith(std::move(adjustments));
    });
    connect(panel, &AdjustmentPanel::clearRequested, this, [this] {
        edited = true;
        recomputeWith({});
    });
}

// The inputs, the message and the summaries, in a column that scrolls on a
// short screen.
QWidget *PlanWindow::createInputPane()
{
    auto *pane = new QWidget;
    pane->setObjectName("inputPane");
    // The loan and what it comes to beside the adjustments, so that both
    // stay in sight on a laptop screen.
    auto *columns = new QHBoxLayout(pane);
    columns->setContentsMargins(0, 0, 0, 0);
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
    column->addWidget(createSummary());
    column->addWidget(createOtherStrategy());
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
    splitter->addWidget(createTablePane());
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
    ui.commercialAmount = formField("commercialAmount", QStringLiteral("商业贷款金额"));
    ui.commercialRate =
        rateList("commercialRate", QStringLiteral("商业贷款年利率"), commercialRateChoices());
    ui.fundAmount = formField("fundAmount", QStringLiteral("公积金贷款金额"));
    ui.fundRate = rateList("fundRate", QStringLiteral("公积金贷款年利率"), fundRateChoices());
    ui.years = formField("years", QStringLiteral("还款年数"));
    addFormRow(grid, QStringLiteral("商业贷款金额"), ui.commercialAmount, QStringLiteral("元"));
    addFormRow(grid, QStringLiteral("商业贷款年利率"), ui.commercialRate, QStringLiteral("%"));
    addFormRow(grid, QStringLiteral("公积金贷款金额"), ui.fundAmount, QStringLiteral("元"));
    addFormRow(grid, QStringLiteral("公积金贷款年利率"), ui.fundRate, QStringLiteral("%"));
    addFormRow(grid, QStringLiteral("还款年数"), ui.years, QStringLiteral("年"));

    auto *first = new QWidget;
    first->setObjectName("firstPayment");
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    ui.firstYear = formField("firstYear", QStringLiteral("首次还款年份"));
    ui.firstMonth = formField("firstMonth", QStringLiteral("首次还款月份"));
    for (QLineEdit *edit : {ui.firstYear, ui.firstMonth})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("20000")) + 12);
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
    return box;
}

QWidget *PlanWindow::createSummary()
{
    auto *box = new QGroupBox(QStringLiteral("结果"));
    box->setObjectName("summaryBox");
    QGridLayout *grid = captionedForm(box);
    const std::pair<QLineEdit **, const char *> fields[] = {
        {&ui.firstPayment, "firstPaymentResult"},
        {&ui.totalPayment, "totalPayment"},
        {&ui.totalInterest, "totalInterest"},
        {&ui.lastMonth, "lastMonth"},
        {&ui.commercialEnd, "commercialLastMonth"},
        {&ui.fundEnd, "fundLastMonth"}};
    const QString names[] = {QStringLiteral("首月月供"), QStringLiteral("还款总额"),
                             QStringLiteral("利息总额"), QStringLiteral("最后还款年月"),
                             QStringLiteral("商业贷款最后还款年月"),
                             QStringLiteral("公积金贷款最后还款年月")};
    // A combined loan's parts end apart: each its own last month.
    const QString rowLabels[] = {names[0], names[1], names[2], names[3],
                                 QStringLiteral("商业贷款还至"), QStringLiteral("公积金贷款还至")};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        *fields[i].first = formField(fields[i].second, names[i], true);
        addFormRow(grid, rowLabels[i], *fields[i].first, {});
    }
    ui.commercialEndLabel = qobject_cast<QLabel *>(grid->itemAtPosition(5, 0)->widget());
    ui.fundEndLabel = qobject_cast<QLabel *>(grid->itemAtPosition(6, 0)->widget());
    return box;
}

// The totals had every prepayment taken the other strategy; the caption says
// which that is.
QWidget *PlanWindow::createOtherStrategy()
{
    ui.otherBox = new QGroupBox;
    ui.otherBox->setObjectName("otherStrategyBox");
    QGridLayout *grid = captionedForm(ui.otherBox);
    ui.otherInterest = formField("otherInterest", QStringLiteral("另一方式利息总额"), true);
    ui.otherLastMonth = formField("otherLastMonth", QStringLiteral("另一方式最后还款年月"), true);
    addFormRow(grid, QStringLiteral("利息总额"), ui.otherInterest, {});
    addFormRow(grid, QStringLiteral("最后还款年月"), ui.otherLastMonth, {});
    return ui.otherBox;
}

QWidget *PlanWindow::createTablePane()
{
    auto *pane = new QWidget;
    pane->setObjectName("tablePane");
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);

    // 期数 and 还款年月 stay in view while the table scrolls sideways.
    auto *table = new FrozenColumnsTable(2);
    ui.table = table;
    ui.table->setObjectName("planTable");
    ui.table->setAccessibleName(QStringLiteral("还款计划表"));
    ui.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.table->setAlternatingRowColors(true);
    ui.table->setWordWrap(false);
    // Tab leaves the table; the arrows move within it.
    ui.table->setTabKeyNavigation(false);
    ui.table->verticalHeader()->hide();
    // Rows of one fixed height: the view never measures 1200 rows.
    ui.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui.table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    ui.table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui.table->horizontalHeader()->setHighlightSections(false);
    ui.table->setModel(model);
    ui.frozen = table->frozenView();
    ui.table->viewport()->installEventFilter(this);
    // Ctrl+C copies the chosen rows under the header, in the clipboard's format.
    auto *copyRows = new QAction(QStringLiteral("复制所选行"), ui.table);
    copyRows->setShortcut(QKeySequence::Copy);
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    ui.table->addAction(copyRows);
    connect(copyRows, &QAction::triggered, this, &PlanWindow::copySelectedRows);
    column->addWidget(ui.table, 1);

    ui.note = formText({}, "roundingNote");
    ui.note->setWordWrap(true);
    column->addWidget(ui.note);

    auto *buttons = new QHBoxLayout;
    ui.copy = pushButton(QStringLiteral("复制表格"), "copyTable");
    ui.save = pushButton(QStringLiteral("另存为 CSV…"), "saveCsv");
    // Ctrl+S is left for saving plans; these two are the window's keys.
    giveKey(ui.copy, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
            QStringLiteral("把整张表复制到剪贴板，可粘贴到电子表格"));
    giveKey(ui.save, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
            QStringLiteral("把整张表保存为 CSV 文件"));
    buttons->addWidget(ui.copy);
    buttons->addWidget(ui.save);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return pane;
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

bool PlanWindow::fill(const PlanRequest &request)
{
    if (edited && !askReplace(this))
        return false;
    {
        // One recomputation for all of it, below.
        const QSignalBlocker blockers[] = {
            QSignalBlocker(ui.commercialAmount), QSignalBlocker(ui.commercialRate),
            QSignalBlocker(ui.fundAmount),       QSignalBlocker(ui.fundRate),
            QSignalBlocker(ui.years),            QSignalBlocker(ui.firstYear),
            QSignalBlocker(ui.firstMonth),       QSignalBlocker(ui.equalPrincipal),
            QSignalBlocker(ui.equalInstalment)};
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
    recomputeWith(std::move(adjustments));
    if (!request.refusal.isEmpty())
        refuse(request.refusal);
    return true;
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
    recomputeWith(current ? current->input.adjustments : std::vector<core::Adjustment>{});
}

void PlanWindow::recomputeWith(std::vector<core::Adjustment> adjustments)
{
    refusal.clear();
    core::PlanInput next = input(std::move(adjustments));
    core::PlanResult result = core::makePlan(next);
    showPlan(std::move(next), std::move(result));
}

void PlanWindow::showPlan(core::PlanInput input, core::PlanResult result)
{
    current = std::make_shared<const PlanSnapshot>(PlanSnapshot{std::move(input), std::move(result)});
    // The table and the chart still take the core's result: they are the
    // regions that read its rows.
    const std::shared_ptr<const core::PlanResult> rows(current, &current->result);
    model->setPlan(rows);
    ui.chart->setPlan(rows);
    fitColumns();
    const PlanFacts facts = planFacts(*current);
    showSummary(facts);
    const core::PlanResult &plan = current->result;
    ui.adjustments->showPlan(
        facts, facts.anyApplied ? yuanText(plan.interestWithoutAdjustments - plan.totals.interest)
                                : QString());
    showOtherStrategy(facts);
    ui.note->setText(roundingNote(*current));
}

void PlanWindow::showSummary(const PlanFacts &facts)
{
    const core::PlanResult &plan = current->result;
    showMessage();
    ui.copy->setEnabled(facts.shows);
    ui.save->setEnabled(facts.shows);
    for (QWidget *w : {static_cast<QWidget *>(ui.commercialEnd), static_cast<QWidget *>(ui.fundEnd),
                       static_cast<QWidget *>(ui.commercialEndLabel),
                       static_cast<QWidget *>(ui.fundEndLabel)})
        w->setVisible(facts.combined);
    if (!facts.shows) {
        for (QLineEdit *edit : {ui.firstPayment, ui.totalPayment, ui.totalInterest, ui.lastMonth,
                                ui.commercialEnd, ui.fundEnd})
            edit->clear();
        return;
    }
    ui.firstPayment->setText(yuanText(plan.rows.front().payment));
    ui.totalPayment->setText(yuanText(plan.totals.payment + plan.totals.prepaid));
    ui.totalInterest->setText(yuanText(plan.totals.interest));
    ui.lastMonth->setText(planMonthText(plan.lastYear, plan.lastMonth));
    const auto month = [](const std::optional<PlanMonth> &m) {
        return m ? planMonthText(m->year, m->month) : QString();
    };
    ui.commercialEnd->setText(month(facts.commercialEnd));
    ui.fundEnd->setText(month(facts.fundEnd));
}

// The loan's error while there is one: no adjustment is added then.
void PlanWindow::showMessage()
{
    const std::string &error = current->result.error;
    const QString text = error.empty() ? refusal : QString::fromStdString(error);
    ui.message->setText(text);
    ui.message->setAccessibleDescription(text);
}

void PlanWindow::showOtherStrategy(const PlanFacts &facts)
{
    const std::optional<core::StrategyOutcome> &other = current->result.otherStrategy;
    const bool shown = facts.shows && other;
    ui.otherBox->setTitle(facts.otherCaption);
    ui.otherInterest->setText(shown ? yuanText(other->interest) : QString());
    ui.otherLastMonth->setText(shown ? planMonthText(other->lastYear, other->lastMonth) : QString());
    for (QLineEdit *edit : {ui.otherInterest, ui.otherLastMonth})
        edit->setAccessibleDescription(facts.otherCaption);
}

// Adds the adjustment if the plan applies it; otherwise says why in 提示.
void PlanWindow::add(const core::Adjustment &adjustment)
{
    if (!current->result.error.empty())
        return; // 提示 says what is wrong with the loan
    std::vector<core::Adjustment> adjustments = current->input.adjustments;
    const auto at = std::upper_bound(adjustments.begin(), adjustments.end(), adjustment, byPeriod);
    const auto index = std::size_t(at - adjustments.begin());
    adjustments.insert(at, adjustment);
    core::PlanInput next = input(std::move(adjustments));
    core::PlanResult plan = core::makePlan(next);
    if (const core::AdjustmentOutcome &outcome = plan.adjustments[index]; !outcome.applied) {
        refuse(QString::fromStdString(outcome.reason));
        return;
    }
    edited = true;
    refusal.clear();
    showPlan(std::move(next), std::move(plan));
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

// Each column as wide as its header, first row or sum needs (three texts
// measured, not 1200 rows); room left over is shared by the money columns.
void PlanWindow::fitColumns()
{
    QHeaderView *header = ui.table->horizontalHeader();
    const QFontMetrics cell(ui.table->font()), heading(header->font());
    QFont bold = ui.table->font();
    bold.setBold(true);
    const QFontMetrics sum(bold);
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    const int columns = model->columnCount();
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        int width = heading.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
        const QStringList samples = model->widthSamples(c);
        if (samples.size() == 2)
            width = std::max({width, cell.horizontalAdvance(samples[0]),
                              sum.horizontalAdvance(samples[1])});
        widths.push_back(width + padding);
    }
    const int spare = std::max(
        0, ui.table->viewport()->width() - std::accumulate(widths.begin(), widths.end(), 0));
    const int sharing = columns - 2; // all but 期数 and 还款年月
    for (int c = 0; c < columns; ++c) {
        const int share = c < 2 ? 0 : spare / sharing + (c == columns - 1 ? spare % sharing : 0);
        header->resizeSection(c, widths[std::size_t(c)] + share);
    }
    static_cast<FrozenColumnsTable *>(ui.table)->updateFrozen();
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void PlanWindow::copySelectedRows()
{
    std::vector<int> rows;
    for (const QModelIndex &index : ui.table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    copyPlanRows(plan(), std::move(rows));
}

QString PlanWindow::suggestedFileName() const { return ui::suggestedFileName(planFacts(*current)); }

void PlanWindow::saveAs()
{
    const QString path = askSavePath(this, QDir(saveDirectory).filePath(suggestedFileName()));
    if (!path.isEmpty() && saveCsv(path))
        saveDirectory = QFileInfo(path).absolutePath();
}

bool PlanWindow::saveCsv(const QString &path) { return savePlanCsv(this, plan(), path); }

} // namespace ui
