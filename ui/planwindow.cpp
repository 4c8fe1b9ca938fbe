/*
 * Builds the plan window and keeps its table, chart and summaries in step with what is typed. A
 * change in an input field runs recompute(), which passes the texts unparsed to core::makePlan()
 * and publishes the one result to the table model and the chart, then fits the columns and fills
 * the summaries. That result, `current`, is also what copying, saving and the suggested file name
 * read, so it must be set before they run; the constructor ends with a first computation for this.
 * Filling several fields from code suspends recomputing until the last one is in.
 */
#include "planwindow.h"

#include "controls.h"
#include "planchart.h"
#include "plantablemodel.h"
#include "ratetables.h"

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
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <numeric>

namespace ui {

namespace {

// Room for a large amount: the fields need no more.
int fieldWidth(const QWidget *field)
{
    // Measured in the field's own font, so the width follows the user's font size and scaling.
    return field->fontMetrics().horizontalAdvance(QStringLiteral("1,000,000,000.00元")) + 12;
}

// No figure the plan reads needs more, blanks and commas included; a longer
// paste would only make each keystroke slow (Qt edits its undo steps a
// character at a time).
constexpr int longestInput = 100;

QLineEdit *field(const char *name, const QString &accessibleName, bool readOnly = false)
{
    auto *edit = new QLineEdit;
    // QLineEdit cuts a longer paste to this length instead of refusing it.
    edit->setMaxLength(longestInput);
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
    list->setEditable(true);
    // Pressing Enter must not add the typed rate to the presets, and without a completer Qt does
    // not finish a typed "3" into a preset that begins with it.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->addItems(presetRates());
    // Adding items to an empty combo box selects the first one; undoing that makes the field start
    // blank instead of with a rate nobody chose.
    list->setCurrentIndex(-1);
    list->clearEditText();
    list->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list->lineEdit()->setMaxLength(longestInput);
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
    // An empty QGridLayout already counts one row, so the first call fills row 1, the next row 2,
    // and row 0 stays empty.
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
    // The longest label of the two forms sets this column in both, so the shorter labels of the
    // results do not pull their fields to the left.
    grid->setColumnMinimumWidth(0, fm.horizontalAdvance(QStringLiteral("公积金贷款年利率")));
    int unit = 0;
    for (const char *name : {"元", "%", "年"})
        unit = std::max(unit, fm.horizontalAdvance(QString::fromUtf8(name)));
    grid->setColumnMinimumWidth(2, unit);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Drops the fen only when they are zero: a text ending in ".00" loses those three characters, one
// ending in ".50" stays whole.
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
          // Held as a function object, which saveAs() calls with a suggested path; an empty answer
          // means that the user cancelled.
          return QFileDialog::getSaveFileName(parent, QStringLiteral("另存为 CSV"), suggested,
                                              QStringLiteral("CSV 文件 (*.csv)"));
      }),
      model(new PlanTableModel(this)),
      saveDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    setObjectName("PlanWindow");
    setWindowTitle(QStringLiteral("【还款计划表】【柯澜斋】"));
    // The documents location can come back empty or name a folder that does not exist, and the
    // file dialog needs a real one to start in.
    if (saveDirectory.isEmpty() || !QDir(saveDirectory).exists())
        saveDirectory = QDir::homePath();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createInputPane());
    layout->addWidget(createOutputPane(), 1);

    // The default first payment is next month. addMonths() carries the year and shortens the day
    // where needed: 31 January gives a day in February, and December gives January of the next
    // year. Both texts are set before the signals are connected, so they start no computation.
    const QDate next = QDate::currentDate().addMonths(1);
    ui.firstYear->setText(QString::number(next.year()));
    ui.firstMonth->setText(QString::number(next.month()));
    for (QLineEdit *edit :
         {ui.commercialAmount, ui.fundAmount, ui.years, ui.firstYear, ui.firstMonth})
        connect(edit, &QLineEdit::textChanged, this, &PlanWindow::recompute);
    // editTextChanged covers both typing and picking a preset, so one connection per list is
    // enough.
    for (QComboBox *list : {ui.commercialRate, ui.fundRate})
        connect(list, &QComboBox::editTextChanged, this, &PlanWindow::recompute);
    // One of the pair changes whenever the method does.
    connect(ui.equalPrincipal, &QRadioButton::toggled, this, &PlanWindow::recompute);
    connect(ui.copy, &QPushButton::clicked, this, &PlanWindow::copyTable);
    connect(ui.save, &QPushButton::clicked, this, &PlanWindow::saveAs);

    placeOnScreen();
    // Runs even though the amounts are still blank: from here on `current` is not null, and the
    // summaries, copying and saving dereference it without a check.
    recompute();
    ui.commercialAmount->setFocus();
}

// The inputs, the message and the summaries, in a column that scrolls on a
// short screen.
QWidget *PlanWindow::createInputPane()
{
    auto *pane = new QWidget;
    pane->setObjectName("inputPane");
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createInputs());
    ui.message = text({}, "message");
    ui.message->setAccessibleName(QStringLiteral("提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines are reserved, so that a short message appearing or going does not push the results
    // up and down while the user types.
    ui.message->setMinimumHeight(2 * fontMetrics().height());
    ui.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(ui.message);
    column->addWidget(createSummary());
    ui.adjustmentSlot = new QVBoxLayout;
    column->addLayout(ui.adjustmentSlot);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName("inputScroll");
    scroll->setWidget(pane);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // its fields take the focus
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Taken after the pane is filled, since its minimum width depends on its contents. The
    // horizontal bar is off, so a narrower column would cut the fields; the extra extent leaves
    // room for the vertical bar on a short screen.
    scroll->setFixedWidth(pane->minimumSizeHint().width() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    return scroll;
}

// The table above the chart; the user moves the line between them.
QWidget *PlanWindow::createOutputPane()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName("planSplitter");
    // Dragging the line stops at each part's minimum size, so neither the table nor the chart can
    // be made to vanish.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(createTablePane());
    ui.chart = new PlanChart;
    splitter->addWidget(ui.chart);
    // The table takes three fifths of the height to share and the chart two fifths.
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
    // field() made both wide enough for a large amount. The pair shares one column of the form, so
    // the minimum is lowered here to five digits each.
    for (QLineEdit *edit : {ui.firstYear, ui.firstMonth})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("20000")) + 12);
    firstRow->addWidget(ui.firstYear, 3);
    firstRow->addWidget(text(QStringLiteral("年")));
    firstRow->addWidget(ui.firstMonth, 2);
    firstRow->addWidget(text(QStringLiteral("月")));
    addRow(grid, QStringLiteral("首次还款"), first, {});

    auto *methods = new QWidget;
    methods->setObjectName("method");
    auto *methodRow = new QHBoxLayout(methods);
    methodRow->setContentsMargins(0, 0, 0, 0);
    // Once in the same parent the two buttons exclude each other, which is why recompute() asks
    // only whether equalPrincipal is checked.
    ui.equalInstalment = new QRadioButton(QStringLiteral("等额本息"));
    ui.equalInstalment->setObjectName("equalInstalment");
    ui.equalInstalment->setChecked(true);
    ui.equalPrincipal = new QRadioButton(QStringLiteral("等额本金"));
    ui.equalPrincipal->setObjectName("equalPrincipal");
    methodRow->addWidget(ui.equalInstalment);
    methodRow->addWidget(ui.equalPrincipal);
    methodRow->addStretch(1);
    tabToChosenOption(methods);
    addRow(grid, QStringLiteral("还款方式"), methods, {});
    return box;
}

QWidget *PlanWindow::createSummary()
{
    auto *box = new QGroupBox(QStringLiteral("结果"));
    box->setObjectName("summaryBox");
    QGridLayout *grid = form(box);
    // Each entry points at the member itself, so the loop can both create the field and store it.
    // `names` runs parallel by index: entry 1 pairs totalPayment with "还款总额", and a new result
    // needs a line in both arrays at the same place.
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
    // The viewport is watched, not the window: its width also changes when the vertical scroll bar
    // comes or goes, with the window's size unchanged.
    ui.table->viewport()->installEventFilter(this);
    column->addWidget(ui.table, 1);

    QLabel *note = text(QStringLiteral("本表与银行一样，每期金额都四舍五入到分，"
                                       "因此合计可能与主窗口的结果相差几分钱。"),
                        "roundingNote");
    note->setWordWrap(true);
    column->addWidget(note);

    auto *buttons = new QHBoxLayout;
    ui.copy = new QPushButton(QStringLiteral("复制表格"));
    ui.copy->setObjectName("copyTable");
    ui.save = new QPushButton(QStringLiteral("另存为 CSV…"));
    ui.save->setObjectName("saveCsv");
    for (QPushButton *button : {ui.copy, ui.save}) {
        // Outside a dialog a push button answers only to Space by default; with this, Enter
        // presses the focused one too.
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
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
    // A free area of 1366x728 leaves 1350x688 inside the frame, so the full 1300x680 is used; one
    // of 1280x680 leaves 1264x640, and that becomes the size.
    const QSize size = QSize(1300, 680).boundedTo(area.size() - frame);
    // The minimum is bounded by the chosen size as well; on a very small screen Qt would otherwise
    // enlarge the window to 720x440 and past the edges.
    setMinimumSize(QSize(720, 440).boundedTo(size));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

// Takes over a request as one change. The fund loan is emptied, an empty first year or month
// leaves the one in the window, and the adjustments are replaced even when the new list is empty.
void PlanWindow::fill(const PlanRequest &request)
{
    // Each setText() below emits textChanged; without the flag the plan would be computed several
    // times from a mixture of old and new fields.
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
    adjustments = request.adjustments;
    filling = false;
    // Called outright and only after the flag is cleared: the adjustments have no field to signal
    // their change, and the texts may be the same as before.
    recompute();
}

void PlanWindow::setLoan(const QString &commercialAmount, const QString &commercialRate,
                         const QString &years)
{
    // The empty year and month keep those shown, while the empty list drops the adjustments of an
    // earlier request.
    fill({commercialAmount, commercialRate, years, {}, {}, {}});
}

// Runs on each keystroke, so half-typed input is normal here: it is handed on as it stands, and a
// problem comes back as the result's error text instead of stopping the update.
void PlanWindow::recompute()
{
    if (filling)
        return;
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
    // A new constant object each time, never an edit of the last one, so the table and the chart
    // can share the result without it changing under them.
    current = std::make_shared<const core::PlanResult>(core::makePlan(input));

    // The model gets the plan before fitColumns() runs, because the widths are measured from the
    // model's own texts.
    model->setPlan(current);
    ui.chart->setPlan(current);
    fitColumns();
    showSummary();
}

void PlanWindow::showSummary()
{
    const core::PlanResult &plan = *current;
    const QString error = QString::fromStdString(plan.error);
    ui.message->setText(error);
    ui.message->setAccessibleDescription(error);
    // An empty error is not enough: the first payment is read from rows.front(), which needs at
    // least one row.
    const bool valid = error.isEmpty() && !plan.rows.empty();
    ui.copy->setEnabled(valid);
    ui.save->setEnabled(valid);
    if (!valid) {
        // The old figures go, so that they do not stand beside an error as if they belonged to the
        // new input.
        for (QLineEdit *edit : {ui.firstPayment, ui.totalPayment, ui.totalInterest, ui.lastMonth})
            edit->clear();
        return;
    }
    ui.firstPayment->setText(yuanText(plan.rows.front().payment));
    // The regular payments leave out what was prepaid, so both are added: payments of 900 and a
    // prepayment of 100 show 1000. The interest needs no such addition.
    ui.totalPayment->setText(yuanText(plan.totals.payment + plan.totals.prepaid));
    ui.totalInterest->setText(yuanText(plan.totals.interest));
    ui.lastMonth->setText(planMonthText(plan.lastYear, plan.lastMonth));
}

// Each column as wide as its header, first row or sum needs (three texts
// measured, not 1200 rows); room left over is shared by the money columns.
void PlanWindow::fitColumns()
{
    QHeaderView *header = ui.table->horizontalHeader();
    const QFontMetrics cell(ui.table->font()), heading(header->font());
    // The sum is measured in bold, which is wider than the same digits in the table's font.
    QFont bold = ui.table->font();
    bold.setBold(true);
    const QFontMetrics sum(bold);
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    const int columns = model->columnCount();
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        int width = heading.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
        const QStringList samples = model->widthSamples(c);
        // Without both samples the header alone decides the width.
        if (samples.size() == 2)
            width = std::max({width, cell.horizontalAdvance(samples[0]),
                              sum.horizontalAdvance(samples[1])});
        widths.push_back(width + padding);
    }
    // Columns wider than the viewport leave nothing to share; zero keeps them at their measured
    // widths, and the table scrolls sideways.
    const int spare = std::max(
        0, ui.table->viewport()->width() - std::accumulate(widths.begin(), widths.end(), 0));
    const int sharing = columns - 2; // all but 期数 and 还款年月
    for (int c = 0; c < columns; ++c) {
        // The last column also takes the remainder, so the columns fill the viewport exactly: with
        // eight columns and 103 pixels to spare, six share, five gain 17 each and the last 18.
        const int share = c < 2 ? 0 : spare / sharing + (c == columns - 1 ? spare % sharing : 0);
        header->resizeSection(c, widths[std::size_t(c)] + share);
    }
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // The event is only observed: passing it on lets the table carry out its own resize.
    return QWidget::eventFilter(watched, event);
}

void PlanWindow::copyTable()
{
    // The whole table is copied, whatever rows are selected. An invalid plan does not get here
    // through the button, which showSummary() disables.
    QGuiApplication::clipboard()->setText(QString::fromStdString(core::planTable(*current)));
}

QString PlanWindow::suggestedFileName() const
{
    // The repaid principal leaves out prepayments, so the two together give the sum borrowed.
    const core::Fen loan = current->totals.principal + current->totals.prepaid;
    // Full-width digits read as ASCII ones; blanks and commas say nothing.
    QString years = ui.years->text().normalized(QString::NormalizationForm_KC);
    // Comes after the normalisation, which also turns full-width blanks and commas into the plain
    // ones removed here: "３０ " ends as "30".
    years.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    return QStringLiteral("还款计划表-%1元-%2年.csv").arg(withoutZeroFen(loan), years);
}

void PlanWindow::saveAs()
{
    const QString path = askSavePath(this, QDir(saveDirectory).filePath(suggestedFileName()));
    // The folder is remembered only after a successful save, so one that could not be written to
    // is not suggested next time.
    if (!path.isEmpty() && saveCsv(path))
        saveDirectory = QFileInfo(path).absolutePath();
}

bool PlanWindow::saveCsv(const QString &path)
{
    // Checked here as well as by the button's state, since the function can be called directly
    // with a path; it then returns false without a message.
    if (!current->error.empty())
        return false;
    // The BOM tells spreadsheet programs that the text is UTF-8.
    const std::string text = "\xEF\xBB\xBF" + core::planTable(*current, ',');
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failure on
    // the way leaves an existing file of that name as it was. The steps below stop at the first
    // that fails.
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
    // `failure` names the step that went wrong and this the system's reason for it; the message
    // gives both.
    const QString reason = file.errorString();
    QMessageBox::warning(this, QStringLiteral("保存失败"),
                         QStringLiteral("还款计划表未能保存到“%1”：%2（%3）。")
                             .arg(QDir::toNativeSeparators(path), failure, reason));
    return false;
}

} // namespace ui
