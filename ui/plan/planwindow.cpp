#include "ui/plan/planwindow.h"

#include "ui/common/controls.h"
#include "ui/plan/planchart.h"
#include "ui/plan/plantablemodel.h"
#include "ui/classic/ratetables.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

namespace ui {

namespace {

// Room for a large amount: the fields need no more.
int fieldWidth(const QWidget *field)
{
    return field->fontMetrics().horizontalAdvance(QStringLiteral("1,000,000,000.00元")) + 12;
}

QLineEdit *field(const char *name, const QString &accessibleName, bool readOnly = false)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromUtf8(name));
    nameField(edit, accessibleName);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMinimumWidth(fieldWidth(edit));
    return edit;
}

// Offers the preset rates; what is typed stays exactly as typed.
QComboBox *rateField(const char *name, const QString &accessibleName)
{
    auto *list = new QComboBox;
    list->setObjectName(QString::fromUtf8(name));
    offerTypedAsIs(list, presetRates());
    list->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list->setMinimumWidth(fieldWidth(list));
    nameField(list, accessibleName);
    return list;
}

QLabel *text(const QString &text, const char *name = nullptr)
{
    auto *label = new QLabel(text);
    if (name)
        label->setObjectName(QString::fromUtf8(name));
    return label;
}

// A row of the form: its label, then the field and its unit.
void addRow(QGridLayout *grid, const QString &label, QWidget *field, const QString &unit)
{
    const int row = grid->rowCount();
    QLabel *name = text(label);
    name->setBuddy(field);
    grid->addWidget(name, row, 0);
    grid->addWidget(field, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(text(unit), row, 2);
}

// A captioned form. The forms share the widths of their label and unit
// columns, so that their fields line up.
QGridLayout *form(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    const QFontMetrics fm = box->fontMetrics();
    grid->setColumnMinimumWidth(0, fm.horizontalAdvance(QStringLiteral("公积金贷款年利率")));
    int unit = 0;
    for (const char *name : {"元", "%", "年"})
        unit = std::max(unit, fm.horizontalAdvance(QString::fromUtf8(name)));
    grid->setColumnMinimumWidth(2, unit);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Two option buttons side by side, the first chosen; Tab lands on the chosen one.
QWidget *optionPair(const char *name, QRadioButton **first, const char *firstName,
                    const QString &firstText, QRadioButton **second, const char *secondName,
                    const QString &secondText)
{
    auto *pair = new QWidget;
    pair->setObjectName(QString::fromUtf8(name));
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    *first = new QRadioButton(firstText);
    (*first)->setObjectName(QString::fromUtf8(firstName));
    (*first)->setChecked(true);
    *second = new QRadioButton(secondText);
    (*second)->setObjectName(QString::fromUtf8(secondName));
    row->addWidget(*first);
    row->addWidget(*second);
    row->addStretch(1);
    tabToChosenOption(pair);
    return pair;
}

// A push button that Return presses too.
QPushButton *pushButton(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(true);
    return button;
}

// A button under a form's fields, at their right edge.
void addButtonRow(QGridLayout *grid, QPushButton *button)
{
    grid->addWidget(button, grid->rowCount(), 1, Qt::AlignRight);
}

// The text in lines no wider than `width`, broken between words or CJK
// characters. (A list view's own word wrap makes some styles draw the text in
// their inactive colours, grey on dark themes.)
QString wrapped(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

bool byPeriod(const core::Adjustment &a, const core::Adjustment &b) { return a.period < b.period; }

QString withoutZeroFen(core::Fen value)
{
    QString yuan = QString::fromStdString(core::fenText(value));
    if (yuan.endsWith(QLatin1String(".00")))
        yuan.chop(3);
    return yuan;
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
    for (QLineEdit *edit :
         {ui.commercialAmount, ui.fundAmount, ui.years, ui.firstYear, ui.firstMonth})
        connect(edit, &QLineEdit::textChanged, this, &PlanWindow::recompute);
    for (QComboBox *list : {ui.commercialRate, ui.fundRate})
        connect(list, &QComboBox::editTextChanged, this, &PlanWindow::recompute);
    // One of the pair changes whenever the method does.
    connect(ui.equalPrincipal, &QRadioButton::toggled, this, &PlanWindow::recompute);
    connect(ui.copy, &QPushButton::clicked, this, &PlanWindow::copyTable);
    connect(ui.save, &QPushButton::clicked, this, &PlanWindow::saveAs);

    auto addPrepayment = [this] {
        const auto strategy = ui.lowerPayment->isChecked() ? core::PrepayStrategy::lowerPayment
                                                           : core::PrepayStrategy::shortenTerm;
        addAdjustment(core::readPrepayment(ui.prepayPeriod->text().toStdString(),
                                           ui.prepayAmount->text().toStdString(), strategy,
                                           nextPart()),
                      ui.prepayPeriod, ui.prepayAmount);
    };
    auto addRateChange = [this] {
        addAdjustment(core::readRateChange(ui.ratePeriod->text().toStdString(),
                                           ui.newRate->text().toStdString(), nextPart()),
                      ui.ratePeriod, ui.newRate);
    };
    connect(ui.addPrepayment, &QPushButton::clicked, this, addPrepayment);
    connect(ui.addRateChange, &QPushButton::clicked, this, addRateChange);
    // Return in a field adds what its two fields say.
    for (QLineEdit *edit : {ui.prepayPeriod, ui.prepayAmount})
        connect(edit, &QLineEdit::returnPressed, this, addPrepayment);
    for (QLineEdit *edit : {ui.ratePeriod, ui.newRate})
        connect(edit, &QLineEdit::returnPressed, this, addRateChange);
    // A refusal stands until the adjustment is edited.
    for (QLineEdit *edit : {ui.prepayPeriod, ui.prepayAmount, ui.ratePeriod, ui.newRate})
        connect(edit, &QLineEdit::textChanged, this, &PlanWindow::clearRefusal);
    connect(ui.lowerPayment, &QRadioButton::toggled, this, &PlanWindow::clearRefusal);
    connect(ui.fundPart, &QRadioButton::toggled, this, [this](bool fund) {
        chosenPart = fund ? core::LoanPart::fund : core::LoanPart::commercial;
        clearRefusal();
    });
    connect(ui.adjustmentList, &QListWidget::itemSelectionChanged, this, [this] {
        ui.removeAdjustment->setEnabled(!ui.adjustmentList->selectedItems().isEmpty());
    });
    // Its entries are wrapped again when its width or looks change.
    ui.adjustmentList->viewport()->installEventFilter(this);
    ui.adjustmentList->installEventFilter(this);
    connect(ui.removeAdjustment, &QPushButton::clicked, this, &PlanWindow::removeSelected);
    connect(ui.clearAdjustments, &QPushButton::clicked, this, &PlanWindow::clearAdjustments);

    placeOnScreen();
    recompute();
    ui.commercialAmount->setFocus();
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
    ui.message = text({}, "message");
    ui.message->setAccessibleName(QStringLiteral("提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui.message->setMinimumHeight(2 * fontMetrics().height());
    ui.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(ui.message);
    column->addWidget(createSummary());
    column->addWidget(createOtherStrategy());
    column->addStretch(1);
    auto *adjustmentColumn = new QVBoxLayout;
    columns->addLayout(adjustmentColumn);
    adjustmentColumn->addWidget(createAdjustmentInputs());
    adjustmentColumn->addWidget(createAdjustmentList());
    adjustmentColumn->addStretch(1);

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
    QGridLayout *grid = form(box);
    ui.commercialAmount = field("commercialAmount", QStringLiteral("商业贷款金额"));
    ui.commercialRate = rateField("commercialRate", QStringLiteral("商业贷款年利率"));
    ui.fundAmount = field("fundAmount", QStringLiteral("公积金贷款金额"));
    ui.fundRate = rateField("fundRate", QStringLiteral("公积金贷款年利率"));
    ui.years = field("years", QStringLiteral("还款年数"));
    addRow(grid, QStringLiteral("商业贷款金额"), ui.commercialAmount, QStringLiteral("元"));
    addRow(grid, QStringLiteral("商业贷款年利率"), ui.commercialRate, QStringLiteral("%"));
    addRow(grid, QStringLiteral("公积金贷款金额"), ui.fundAmount, QStringLiteral("元"));
    addRow(grid, QStringLiteral("公积金贷款年利率"), ui.fundRate, QStringLiteral("%"));
    addRow(grid, QStringLiteral("还款年数"), ui.years, QStringLiteral("年"));

    auto *first = new QWidget;
    first->setObjectName("firstPayment");
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    ui.firstYear = field("firstYear", QStringLiteral("首次还款年份"));
    ui.firstMonth = field("firstMonth", QStringLiteral("首次还款月份"));
    for (QLineEdit *edit : {ui.firstYear, ui.firstMonth})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("20000")) + 12);
    firstRow->addWidget(ui.firstYear, 3);
    firstRow->addWidget(text(QStringLiteral("年")));
    firstRow->addWidget(ui.firstMonth, 2);
    firstRow->addWidget(text(QStringLiteral("月")));
    addRow(grid, QStringLiteral("首次还款"), first, {});

    addRow(grid, QStringLiteral("还款方式"),
           optionPair("method", &ui.equalInstalment, "equalInstalment", QStringLiteral("等额本息"),
                      &ui.equalPrincipal, "equalPrincipal", QStringLiteral("等额本金")),
           {});
    return box;
}

QWidget *PlanWindow::createSummary()
{
    auto *box = new QGroupBox(QStringLiteral("结果"));
    box->setObjectName("summaryBox");
    QGridLayout *grid = form(box);
    const std::pair<QLineEdit **, const char *> fields[] = {
        {&ui.firstPayment, "firstPaymentResult"},
        {&ui.totalPayment, "totalPayment"},
        {&ui.totalInterest, "totalInterest"},
        {&ui.lastMonth, "lastMonth"}};
    const QString names[] = {QStringLiteral("首月月供"), QStringLiteral("还款总额"),
                             QStringLiteral("利息总额"), QStringLiteral("最后还款年月")};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        *fields[i].first = field(fields[i].second, names[i], true);
        addRow(grid, names[i], *fields[i].first, {});
    }
    return box;
}

// What the next adjustment is: its loan part, then a prepayment or a rate change.
QWidget *PlanWindow::createAdjustmentInputs()
{
    auto *box = new QGroupBox(QStringLiteral("提前还款与利率调整"));
    box->setObjectName("adjustmentBox");
    QGridLayout *grid = form(box);
    ui.parts = optionPair("adjustmentPart", &ui.commercialPart, "commercialPart",
                          QStringLiteral("商业贷款"), &ui.fundPart, "fundPart",
                          QStringLiteral("公积金贷款"));
    addRow(grid, QStringLiteral("适用贷款"), ui.parts, {});

    ui.prepayPeriod = field("prepayPeriod", QStringLiteral("提前还款期数"));
    ui.prepayAmount = field("prepayAmount", QStringLiteral("提前还款金额"));
    addRow(grid, QStringLiteral("提前还款期数"), ui.prepayPeriod, QStringLiteral("期"));
    addRow(grid, QStringLiteral("提前还款金额"), ui.prepayAmount, QStringLiteral("元"));
    addRow(grid, QStringLiteral("提前还款后"),
           optionPair("prepayStrategy", &ui.shortenTerm, "shortenTerm", QStringLiteral("缩短期限"),
                      &ui.lowerPayment, "lowerPayment", QStringLiteral("减少月供")),
           {});
    ui.addPrepayment = pushButton(QStringLiteral("添加提前还款"), "addPrepayment");
    addButtonRow(grid, ui.addPrepayment);

    ui.ratePeriod = field("ratePeriod", QStringLiteral("利率调整期数"));
    ui.newRate = field("newRate", QStringLiteral("调整后年利率"));
    addRow(grid, QStringLiteral("利率调整期数"), ui.ratePeriod, QStringLiteral("期"));
    addRow(grid, QStringLiteral("调整后年利率"), ui.newRate, QStringLiteral("%"));
    ui.addRateChange = pushButton(QStringLiteral("添加利率调整"), "addRateChange");
    addButtonRow(grid, ui.addRateChange);
    return box;
}

// The adjustments in period order, and the interest they save.
QWidget *PlanWindow::createAdjustmentList()
{
    auto *box = new QGroupBox(QStringLiteral("已添加的调整"));
    box->setObjectName("adjustmentListBox");
    QGridLayout *grid = form(box);
    ui.adjustmentList = new QListWidget;
    ui.adjustmentList->setObjectName("adjustmentList");
    ui.adjustmentList->setAccessibleName(QStringLiteral("调整列表"));
    ui.adjustmentList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are wrapped to the list's width; a reason starts a line of its own.
    ui.adjustmentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.adjustmentList->setFixedHeight(8 * fontMetrics().height() +
                                      2 * ui.adjustmentList->frameWidth());
    grid->addWidget(ui.adjustmentList, 0, 0, 1, 3);
    auto *remove = new QAction(QStringLiteral("删除所选"), ui.adjustmentList);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    ui.adjustmentList->addAction(remove);
    connect(remove, &QAction::triggered, this, &PlanWindow::removeSelected);

    auto *buttons = new QHBoxLayout;
    ui.removeAdjustment = pushButton(QStringLiteral("删除所选"), "removeAdjustment");
    ui.clearAdjustments = pushButton(QStringLiteral("清空调整"), "clearAdjustments");
    buttons->addStretch(1);
    buttons->addWidget(ui.removeAdjustment);
    buttons->addWidget(ui.clearAdjustments);
    grid->addLayout(buttons, 1, 0, 1, 3);

    ui.savedInterest = field("savedInterest", QStringLiteral("节省利息"), true);
    const QString saving = QStringLiteral("不做调整时的利息总额减去现在的利息总额；利率上调时为负数");
    ui.savedInterest->setToolTip(saving);
    ui.savedInterest->setAccessibleDescription(saving);
    addRow(grid, QStringLiteral("节省利息"), ui.savedInterest, {});
    return box;
}

// The totals had every prepayment taken the other strategy; the caption says
// which that is.
QWidget *PlanWindow::createOtherStrategy()
{
    ui.otherBox = new QGroupBox;
    ui.otherBox->setObjectName("otherStrategyBox");
    QGridLayout *grid = form(ui.otherBox);
    ui.otherInterest = field("otherInterest", QStringLiteral("另一方式利息总额"), true);
    ui.otherLastMonth = field("otherLastMonth", QStringLiteral("另一方式最后还款年月"), true);
    addRow(grid, QStringLiteral("利息总额"), ui.otherInterest, {});
    addRow(grid, QStringLiteral("最后还款年月"), ui.otherLastMonth, {});
    return ui.otherBox;
}

QWidget *PlanWindow::createTablePane()
{
    auto *pane = new QWidget;
    pane->setObjectName("tablePane");
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);

    ui.table = new QTableView;
    ui.table->setObjectName("planTable");
    ui.table->setAccessibleName(QStringLiteral("还款计划表"));
    ui.table->setModel(model);
    ui.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.table->setAlternatingRowColors(true);
    ui.table->setWordWrap(false);
    ui.table->verticalHeader()->hide();
    // Rows of one fixed height: the view never measures 1200 rows.
    ui.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui.table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    ui.table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui.table->horizontalHeader()->setHighlightSections(false);
    ui.table->viewport()->installEventFilter(this);
    // Ctrl+C copies the chosen rows under the header, in the clipboard's format.
    auto *copyRows = new QAction(QStringLiteral("复制所选行"), ui.table);
    copyRows->setShortcut(QKeySequence::Copy);
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    ui.table->addAction(copyRows);
    connect(copyRows, &QAction::triggered, this, &PlanWindow::copySelectedRows);
    column->addWidget(ui.table, 1);

    QLabel *note = text(QStringLiteral("本表与银行一样，每期金额都四舍五入到分，"
                                       "因此合计可能与主窗口的结果相差几分钱。"),
                        "roundingNote");
    note->setWordWrap(true);
    column->addWidget(note);

    auto *buttons = new QHBoxLayout;
    ui.copy = pushButton(QStringLiteral("复制表格"), "copyTable");
    ui.save = pushButton(QStringLiteral("另存为 CSV…"), "saveCsv");
    buttons->addWidget(ui.copy);
    buttons->addWidget(ui.save);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return pane;
}

// As large as the design asks, but never larger than the screen's free area;
// at 1366x768 and scale 1 it fits whole.
void PlanWindow::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    const QSize frame(16, 40); // the window manager's border and caption
    const QSize size = QSize(1300, 680).boundedTo(area.size() - frame);
    setMinimumSize(QSize(720, 440).boundedTo(size));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

void PlanWindow::fill(const PlanRequest &request)
{
    filling = true;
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
    adjustments = request.adjustments;
    std::stable_sort(adjustments.begin(), adjustments.end(), byPeriod);
    ui.adjustmentList->clearSelection();
    filling = false;
    recompute();
    if (!request.refusal.isEmpty())
        refuse(request.refusal.toStdString());
}

void PlanWindow::setLoan(const QString &commercialAmount, const QString &commercialRate,
                         const QString &years)
{
    fill({commercialAmount, commercialRate, years, {}, {}, {}});
}

core::PlanInput PlanWindow::input() const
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
    input.adjustments = adjustments;
    return input;
}

void PlanWindow::recompute()
{
    if (filling)
        return;
    refusal.clear();
    showPlan(core::makePlan(input()));
}

void PlanWindow::showPlan(core::PlanResult plan)
{
    current = std::make_shared<const core::PlanResult>(std::move(plan));
    model->setPlan(current);
    ui.chart->setPlan(current, adjustments);
    fitColumns();
    showSummary();
    showAdjustments();
}

void PlanWindow::showSummary()
{
    const core::PlanResult &plan = *current;
    showMessage();
    const bool valid = planShows(plan);
    ui.copy->setEnabled(valid);
    ui.save->setEnabled(valid);
    if (!valid) {
        for (QLineEdit *edit : {ui.firstPayment, ui.totalPayment, ui.totalInterest, ui.lastMonth})
            edit->clear();
        return;
    }
    ui.firstPayment->setText(yuanText(plan.rows.front().payment));
    ui.totalPayment->setText(yuanText(plan.totals.payment + plan.totals.prepaid));
    ui.totalInterest->setText(yuanText(plan.totals.interest));
    ui.lastMonth->setText(planMonthText(plan.lastYear, plan.lastMonth));
}

// The loan's error while there is one: no adjustment is added then.
void PlanWindow::showMessage()
{
    const QString text = current->error.empty() ? refusal : QString::fromStdString(current->error.text);
    ui.message->setText(text);
    ui.message->setAccessibleDescription(text);
}

// The list says of each adjustment whether the plan applied it, and if not,
// why; those not applied are greyed. Screen readers get each entry on one line.
void PlanWindow::showEntries()
{
    const core::PlanResult &plan = *current;
    const bool valid = planShows(plan);
    QListWidget *list = ui.adjustmentList;
    const int count = int(adjustments.size());
    while (list->count() > count)
        delete list->takeItem(list->count() - 1);
    while (list->count() < count)
        list->addItem(QString());
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int width = list->viewport()->width() - 2 * margin - 4;
    const bool rewrap = width != entryWidth;
    entryWidth = width;
    const QColor grey = mutedText(list->palette());
    for (int k = 0; k < count; ++k) {
        const auto index = std::size_t(k);
        const QString description =
            QString::fromStdString(core::describeAdjustment(adjustments[index]));
        const bool applied = !valid || plan.adjustments[index].applied;
        const QString why =
            applied ? QString()
                    : QStringLiteral("（未应用：%1）")
                          .arg(QString::fromStdString(plan.adjustments[index].reason));
        QListWidgetItem *item = list->item(k);
        if (!rewrap && item->data(Qt::AccessibleTextRole).toString() == description + why)
            continue; // a keystroke mostly changes nothing here
        item->setData(Qt::AccessibleTextRole, description + why);
        QString text = wrapped(description, list->font(), width);
        if (!applied)
            text += QLatin1Char('\n') + wrapped(why, list->font(), width);
        item->setText(text);
        item->setData(Qt::ForegroundRole, applied ? QVariant() : QVariant(grey));
    }
}

void PlanWindow::showAdjustments()
{
    const core::PlanResult &plan = *current;
    const bool valid = planShows(plan);
    QListWidget *list = ui.adjustmentList;
    const int count = int(adjustments.size());
    showEntries();
    ui.removeAdjustment->setEnabled(!list->selectedItems().isEmpty());
    ui.clearAdjustments->setEnabled(count > 0);
    ui.addPrepayment->setEnabled(valid);
    ui.addRateChange->setEnabled(valid);
    showPart();

    const bool anyApplied =
        valid && std::any_of(plan.adjustments.begin(), plan.adjustments.end(),
                             [](const core::AdjustmentOutcome &o) { return o.applied; });
    ui.savedInterest->setText(
        anyApplied ? yuanText(plan.interestWithoutAdjustments - plan.totals.interest) : QString());

    // Which strategy the other figures take: the one the applied prepayments
    // do not use (one that clears the balance has none).
    bool shorten = false, lower = false;
    for (int k = 0; valid && k < count; ++k) {
        const core::Adjustment &a = adjustments[std::size_t(k)];
        if (a.kind == core::AdjustmentKind::prepayment && !a.wholeBalance &&
            plan.adjustments[std::size_t(k)].applied)
            (a.strategy == core::PrepayStrategy::shortenTerm ? shorten : lower) = true;
    }
    const QString caption = shorten && !lower   ? QStringLiteral("若全部改为减少月供")
                            : lower && !shorten ? QStringLiteral("若全部改为缩短期限")
                                                : QStringLiteral("若每笔提前还款改用另一方式");
    ui.otherBox->setTitle(caption);
    const std::optional<core::StrategyOutcome> &other = plan.otherStrategy;
    ui.otherInterest->setText(valid && other ? yuanText(other->interest) : QString());
    ui.otherLastMonth->setText(valid && other ? planMonthText(other->lastYear, other->lastMonth)
                                              : QString());
    for (QLineEdit *edit : {ui.otherInterest, ui.otherLastMonth})
        edit->setAccessibleDescription(caption);
}

// The pair is for a combined loan; a single loan shows, disabled, the part it has.
void PlanWindow::showPart()
{
    const core::PlanResult &plan = *current;
    const bool combined = plan.error.empty() && plan.combined;
    ui.parts->setEnabled(combined);
    // Showing the part the loan has is not the user's choice of one.
    const QSignalBlocker quiet(ui.fundPart);
    (nextPart() == core::LoanPart::fund ? ui.fundPart : ui.commercialPart)->setChecked(true);
}

core::LoanPart PlanWindow::nextPart() const
{
    const core::PlanResult &plan = *current;
    if (!plan.error.empty() || plan.combined)
        return chosenPart;
    const core::PartRow &commercial = plan.totals.commercial;
    return commercial.principal + commercial.prepaid > 0 ? core::LoanPart::commercial
                                                         : core::LoanPart::fund;
}

void PlanWindow::addAdjustment(const core::AdjustmentRead &read, QLineEdit *period,
                               QLineEdit *value)
{
    if (!current->error.empty())
        return; // 提示 says what is wrong with the loan
    if (!read.adjustment) {
        refuse(read.error.text);
        return;
    }
    core::PlanInput next = input();
    const auto at = std::upper_bound(next.adjustments.begin(), next.adjustments.end(),
                                     *read.adjustment, byPeriod);
    const auto index = std::size_t(at - next.adjustments.begin());
    next.adjustments.insert(at, *read.adjustment);
    core::PlanResult plan = core::makePlan(next);
    if (const core::AdjustmentOutcome &outcome = plan.adjustments[index]; !outcome.applied) {
        refuse(outcome.reason);
        return;
    }
    adjustments = std::move(next.adjustments);
    // In its place, so that the entries after it need not be written again.
    ui.adjustmentList->insertItem(int(index), QString());
    period->clear();
    value->clear();
    refusal.clear();
    showPlan(std::move(plan));
    ui.adjustmentList->setCurrentRow(int(index));
}

// Nothing changes but 提示; the table stays as it was.
void PlanWindow::refuse(const std::string &why)
{
    refusal = QString::fromStdString(why);
    showMessage();
}

void PlanWindow::clearRefusal()
{
    if (refusal.isEmpty())
        return;
    refusal.clear();
    showMessage();
}

void PlanWindow::removeSelected()
{
    const QList<QListWidgetItem *> selected = ui.adjustmentList->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ui.adjustmentList->row(selected.front());
    adjustments.erase(adjustments.begin() + row);
    delete ui.adjustmentList->takeItem(row);
    recompute();
    // The next entry, so that pressing again removes it too.
    if (ui.adjustmentList->count() > 0)
        ui.adjustmentList->setCurrentRow(std::min(row, ui.adjustmentList->count() - 1));
}

void PlanWindow::clearAdjustments()
{
    adjustments.clear();
    recompute();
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
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    const bool listLooks = watched == ui.adjustmentList &&
                           (event->type() == QEvent::PaletteChange ||
                            event->type() == QEvent::StyleChange ||
                            event->type() == QEvent::FontChange);
    if ((watched == ui.adjustmentList->viewport() && event->type() == QEvent::Resize) ||
        listLooks) {
        entryWidth = -1;
        showEntries();
    }
    return QWidget::eventFilter(watched, event);
}

void PlanWindow::copyTable()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(core::planTable(*current)));
}

void PlanWindow::copySelectedRows()
{
    const QModelIndexList chosen = ui.table->selectionModel()->selectedRows();
    if (chosen.isEmpty() || !current->error.empty())
        return;
    // The table's lines are the header, one a row (合计 last), each ending in "\n".
    const QStringList lines = QString::fromStdString(core::planTable(*current)).split('\n');
    std::vector<int> rows;
    for (const QModelIndex &index : chosen)
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QString text = lines.value(0) + '\n';
    for (int row : rows)
        if (row + 1 < lines.size() - 1)
            text += lines[row + 1] + '\n';
    QGuiApplication::clipboard()->setText(text);
}

QString PlanWindow::suggestedFileName() const
{
    const core::Fen loan = current->totals.principal + current->totals.prepaid;
    // The term as the plan read it: whole months, so at most two decimals of
    // a year (a quarter), written without trailing zeros.
    const core::NumberRead term = core::readAmount(ui.years->text().toStdString(), "还款年数");
    QString years = QString::number(term.value / 100);
    if (const auto hundredths = term.value % 100; hundredths != 0) {
        years += QStringLiteral(".%1").arg(hundredths, 2, 10, QLatin1Char('0'));
        while (years.endsWith(QLatin1Char('0')))
            years.chop(1);
    }
    return QStringLiteral("还款计划表-%1元-%2年.csv").arg(withoutZeroFen(loan), years);
}

void PlanWindow::saveAs()
{
    const QString path = askSavePath(this, QDir(saveDirectory).filePath(suggestedFileName()));
    if (!path.isEmpty() && saveCsv(path))
        saveDirectory = QFileInfo(path).absolutePath();
}

bool PlanWindow::saveCsv(const QString &path)
{
    if (!current->error.empty())
        return false;
    // The BOM tells spreadsheet programs that the text is UTF-8.
    const std::string text = "\xEF\xBB\xBF" + core::planTable(*current, ',');
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly))
        failure = QStringLiteral("无法创建文件");
    else if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        failure = QStringLiteral("写入失败");
    else if (!file.commit())
        failure = QStringLiteral("无法完成保存");
    if (failure.isEmpty())
        return true;
    const QString reason = file.errorString();
    QMessageBox::warning(this, QStringLiteral("保存失败"),
                         QStringLiteral("还款计划表未能保存到“%1”：%2（%3）。")
                             .arg(QDir::toNativeSeparators(path), failure, reason));
    return false;
}

} // namespace ui
