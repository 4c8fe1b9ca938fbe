/*
 * Shows the kept scenarios side by side in a table with a balance chart below, and lets one be
 * copied, deleted or handed to another window. showScenarios is the hub: it reads the store, turns
 * each document into engine input through scenarioOf, computes the columns together and gives the
 * one shared result to both table and chart. The constructor runs it once; after that the store's
 * change signal does, and the quotes' too once a dated plan has been seen. A selected column's
 * number is also the index into the window's list and into the store, so the three must keep the
 * same order.
 */
#include "ui/compare/comparewindow.h"

#include "ui/view/plantext.h"
#include "core/plan/plantext.h"
#include "ui/store/lprquotes.h"
#include "ui/common/planform.h"
#include "ui/document/planinputs.h"
#include "ui/store/scenarios.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

using core::CompareCell;
using core::CompareRow;

// Only a positive interest difference gets a sign put before it here; zero stays bare, and so does
// money in the other rows.
QString cellText(const CompareCell &cell, CompareRow row)
{
    switch (cell.kind) {
    case CompareCell::Kind::money: {
        const QString text = QString::fromStdString(core::fenText(cell.money, true));
        return row == CompareRow::interestDifference && cell.money > 0 ? QLatin1Char('+') + text : text;
    }
    case CompareCell::Kind::month:
        return planMonthText(cell.year, cell.month);
    default:
        return QString::fromStdString(core::compareCellText(cell));
    }
}


} // namespace

// The comparison as a table: a row per figure, a column per scenario. A new
// list resets it once.
class CompareTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(std::shared_ptr<const ScenarioColumns> next)
    {
        // The swap has to stand between the two reset calls, so that views drop all they know of
        // the old columns. The reset also clears the table's selection, which is why showScenarios
        // reads it beforehand.
        beginResetModel();
        columns = std::move(next);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : core::compareRowCount;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // Without a list there are no columns, and so no valid index: data() relies on this when
        // it dereferences columns unchecked.
        return parent.isValid() || !columns ? 0 : int(columns->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const core::ScenarioColumn &column = (*columns)[std::size_t(index.column())];
        const auto row = static_cast<CompareRow>(index.row());
        const CompareCell &cell = column.cell(row);
        switch (role) {
        case Qt::DisplayRole:
            // A scenario that could not be computed shows its error in the first row and blanks
            // below; the tooltip gives the error on every row of that column.
            if (!column.error.empty())
                return index.row() == 0 ? QString::fromStdString(column.error) : QString();
            // A floating or combined loan's rate is the longest text of a
            // column: on lines of its own parts, six columns fit a laptop.
            if (QString text = cellText(cell, row); row == CompareRow::rate && text.contains(QStringLiteral("（")))
                return text.replace(QStringLiteral(" / "), QStringLiteral("\n")).replace(QStringLiteral("（"), QStringLiteral("\n（"));
            return cellText(cell, row);
        case Qt::ToolTipRole:
            return column.error.empty() ? QVariant() : QString::fromStdString(column.error);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(cell.kind == CompareCell::Kind::money ? Qt::AlignRight | Qt::AlignVCenter
                                                                             : Qt::AlignCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Titles are all that is answered here. The centring of the column titles comes from the
        // header's default alignment, set in the window's constructor.
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return QString::fromUtf8(core::compareRowTitle(static_cast<CompareRow>(section)).data());
        return columns && section < int(columns->size()) ? QString::fromStdString((*columns)[std::size_t(section)].name) : QVariant();
    }

private:
    // Shared with the window and the chart, and const: a new list arrives as a new object instead
    // of changing this one.
    std::shared_ptr<const ScenarioColumns> columns;
};

// ---- the window -----------------------------------------------------------------

core::Scenario scenarioOf(const planfile::Document &document, QDate today,
                          const std::vector<core::LprQuote> &assumedQuotes)
{
    PlanInputs inputs = planInputs(document, today);
    // A missing name becomes an empty one. The periodic input goes in first and is replaced below
    // when the document is dated.
    core::Scenario scenario{document.name.value_or(QString()).toStdString(), std::move(inputs.periodic)};
    if (inputs.dated) {
        // The quotes must be in place before the input is moved into the scenario.
        inputs.datedInput.assumedQuotes = assumedQuotes;
        scenario.input = std::move(inputs.datedInput);
    }
    return scenario;
}

// The order matters: the table needs its model before its selection can be connected, all widgets
// must exist before showScenarios fills them, and the columns must be filled before widthForAll
// measures them.
CompareWindow::CompareWindow(ScenarioStore &store, LprQuotes &quotes) : store(store), quotes(quotes)
{
    setObjectName("CompareWindow");
    setWindowTitle(QStringLiteral("【方案对比】【柯澜斋】"));

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("在还款计划表中按“加入对比”加入方案（最多%1个）；"
                                           "每个方案的数字都按它的输入用现在的算法重新计算。")
                                .arg(ScenarioStore::limit));
    hint->setObjectName("compareHint");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    model = new CompareTableModel(this);
    // Made without a parent; adding it to the layout gives it to the window, as with the other
    // widgets here.
    ui.table = new QTableView;
    ui.table->setObjectName("compareTable");
    ui.table->setAccessibleName(QStringLiteral("方案对比表"));
    ui.table->setModel(model);
    ui.table->setSelectionBehavior(QAbstractItemView::SelectColumns);
    // Whole columns, one at a time: selectedScenario depends on both settings to find at most one
    // scenario.
    ui.table->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.table->setWordWrap(false);
    ui.table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui.table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Fixed stops the user from dragging row heights, while showScenarios can still set the rate
    // row's height in code.
    ui.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui.table->verticalHeader()->setDefaultSectionSize(ui.table->fontMetrics().height() + 8);
    ui.table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(ui.table);

    ui.chart = new BalanceChart;
    layout->addWidget(ui.chart, 1);

    ui.message = new QLabel;
    ui.message->setObjectName("compareMessage");
    ui.message->setWordWrap(true);
    ui.message->setAccessibleName(QStringLiteral("提示"));
    layout->addWidget(ui.message);
    layout->addWidget(createButtons());

    connect(&store, &ScenarioStore::changed, this, &CompareWindow::showScenarios);
    // The selection model is the one setModel created; giving the table another model later would
    // leave this connection on the old one.
    connect(ui.table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CompareWindow::updateButtons);
    showScenarios();
    say(store.takeNotice());

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    // At least 980 wide, wider if all columns need it, but kept 16 by 40 px smaller than the
    // available area. On the fallback area of 1366 by 728 that allows at most 1350 by 688.
    const QSize size = QSize(std::max(980, widthForAll()), 820).boundedTo(area.size() - QSize(16, 40));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

QWidget *CompareWindow::createButtons()
{
    auto *row = new QWidget;
    row->setObjectName("compareButtons");
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.copy = pushButton(QStringLiteral("复制对比表"), "copyComparison");
    ui.remove = pushButton(QStringLiteral("删除所选方案"), "removeScenario");
    ui.load = pushButton(QStringLiteral("载入此方案"), "loadScenario");
    layout->addWidget(ui.copy);
    // The stretch keeps copying at the left edge and the two buttons that need a selection at the
    // right.
    layout->addStretch(1);
    layout->addWidget(ui.remove);
    layout->addWidget(ui.load);
    connect(ui.copy, &QPushButton::clicked, this, &CompareWindow::copyTable);
    connect(ui.remove, &QPushButton::clicked, this, &CompareWindow::removeSelected);
    connect(ui.load, &QPushButton::clicked, this, &CompareWindow::loadSelected);
    return row;
}

void CompareWindow::showScenarios()
{
    // Read before the model is reset, as the reset clears the selection.
    const int selected = selectedScenario();
    scenarios = store.all();
    // One date for the whole pass, so that the defaults of every scenario and the comparison
    // itself agree on today.
    const QDate today = QDate::currentDate();
    std::vector<core::Scenario> computed;
    std::vector<core::LprQuote> assumed;
    const bool anyDated = std::any_of(scenarios.begin(), scenarios.end(), [](const planfile::Document &d) {
        return d.loan.dated.value_or(false);
    });
    if (anyDated) { // the quotes are not read for periodic plans alone
        // This runs on every refresh; without UniqueConnection each run would add a connection,
        // and one change of the quotes would then recompute the window several times. The
        // connection stays even after the last dated plan is gone.
        connect(&quotes, &LprQuotes::changed, this, &CompareWindow::showScenarios, Qt::UniqueConnection);
        assumed = quotes.assumed();
    }
    for (const planfile::Document &document : scenarios)
        computed.push_back(scenarioOf(document, today, assumed));
    columns = std::make_shared<const ScenarioColumns>(
        core::compareScenarios(computed, {today.year(), today.month(), today.day()}));
    model->setColumns(columns);
    ui.chart->setColumns(columns);
    // Every row shows: the table is as tall as its rows, the chart takes the rest.
    const QHeaderView *rows = ui.table->verticalHeader();
    // The rate row as tall as its most lines.
    int lines = 1;
    // The model breaks a combined rate into lines, so its display text is counted after
    // setColumns. A rate "A / B（C）" holds two breaks and gives lines = 3: the row becomes the
    // default height plus two line spacings.
    for (int c = 0; c < model->columnCount(); ++c)
        lines = std::max(lines, int(model->index(int(CompareRow::rate), c).data().toString().count('\n')) + 1);
    ui.table->verticalHeader()->resizeSection(int(CompareRow::rate),
                                              rows->defaultSectionSize() + (lines - 1) * ui.table->fontMetrics().lineSpacing());
    // Header, all rows but the rate row at the default height, the rate row at its own, the frame
    // above and below, and room for a horizontal scroll bar, which would otherwise cover the last
    // row.
    ui.table->setFixedHeight(ui.table->horizontalHeader()->sizeHint().height() +
                             (core::compareRowCount - 1) * rows->defaultSectionSize() +
                             rows->sectionSize(int(CompareRow::rate)) + 2 * ui.table->frameWidth() +
                             ui.table->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // After a deletion the old index may lie past the end: with the last of three columns removed,
    // min(2, 1) selects the new last one. Where nothing was selected, nothing becomes selected.
    if (!scenarios.empty() && selected >= 0)
        ui.table->selectColumn(std::min(selected, int(scenarios.size()) - 1));
    // Called outright, because a model reset clears the selection without emitting
    // selectionChanged, and copying depends on the list rather than the selection.
    updateButtons();
}

// As wide as the store's every scenario side by side, each column as wide
// as the widest shown (a typical one while there are none).
int CompareWindow::widthForAll() const
{
    int column = ui.table->fontMetrics().horizontalAdvance(QStringLiteral("8,888,888.88元")) + 16;
    // Brings the section widths up to date with the contents before they are read below.
    ui.table->resizeColumnsToContents();
    for (int c = 0; c < model->columnCount(); ++c)
        column = std::max(column, ui.table->horizontalHeader()->sectionSize(c));
    const QMargins margins = layout()->contentsMargins();
    return ui.table->verticalHeader()->sizeHint().width() + ScenarioStore::limit * column +
           2 * ui.table->frameWidth() + ui.table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
           margins.left() + margins.right();
}

int CompareWindow::selectedScenario() const
{
    // selectedColumns lists only columns selected in every row; with none, -1 tells the callers to
    // do nothing.
    const QModelIndexList picked = ui.table->selectionModel()->selectedColumns();
    return picked.isEmpty() ? -1 : picked.front().column();
}

void CompareWindow::updateButtons()
{
    const bool picked = selectedScenario() >= 0;
    ui.remove->setEnabled(picked);
    ui.load->setEnabled(picked);
    ui.copy->setEnabled(!scenarios.empty());
}

void CompareWindow::copyTable()
{
    // The columns are set by then, as the constructor has already run showScenarios; an empty list
    // has the button disabled.
    QGuiApplication::clipboard()->setText(QString::fromStdString(core::comparisonTable(*columns)));
    say(QStringLiteral("对比表已复制，可粘贴到电子表格中"));
}

void CompareWindow::removeSelected()
{
    const int index = selectedScenario();
    if (index < 0)
        return;
    // Copied before the removal: a change signal from the store runs showScenarios, which replaces
    // the list this name stands in.
    const QString name = scenarios[std::size_t(index)].name.value_or(QString());
    const ScenarioStore::Change change = store.remove(index);
    // A message from the store takes the place of the confirmation.
    say(change.message.isEmpty() ? QStringLiteral("已删除方案“%1”").arg(name) : change.message);
}

void CompareWindow::loadSelected()
{
    const int index = selectedScenario();
    // The receiver gets a reference into the window's own list, good only until showScenarios next
    // replaces it.
    if (index >= 0)
        emit scenarioChosen(scenarios[std::size_t(index)]);
}

void CompareWindow::say(const QString &message) { ui.message->setText(message); }

} // namespace ui
