/*
 * Builds the window that lists the LPR quotes and the provident-fund rates, with a form for adding
 * and removing assumed quotes. The constructor creates the three boxes, then connects the store's
 * changed signal to showQuotes() and calls it once for the first fill. User edits take one path:
 * addQuote() and removeSelected() hand the change to the store and print its message, but do not
 * touch the tables themselves. The LPR table and the list of assumed quotes are refilled from the
 * store in showQuotes(), so the store stays the single source of what is shown. The fund table is
 * filled once, while it is built.
 */
#include "ui/rates/ratetablewindow.h"

#include "core/base/ratedata.h"
#include "ui/common/controls.h"
#include "ui/common/look.h"
#include "ui/common/planform.h"
#include "ui/store/lprquotes.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

namespace ui {

// The rows of one rate table as shown; an assumed row is marked in its text,
// a muted colour and its accessible text.
class RateRowsModel : public QAbstractTableModel
{
public:
    // Cells are in column order; a column without a cell shows as empty text, because data() reads
    // them with value().
    struct Row {
        QStringList cells;
        bool assumed = false;
    };
    RateRowsModel(QStringList titles, QObject *parent)
        : QAbstractTableModel(parent), titles(std::move(titles))
    {
    }
    void setRows(std::vector<Row> next)
    {
        // The swap must stay between the two reset calls: attached views then drop their old
        // indexes and selection and read the row count afresh.
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }
    void setMuted(const QColor &colour)
    {
        // Only the foreground is announced as changed, so views repaint without a reset and keep
        // their selection. With no rows the last index would have row -1, hence the check.
        muted = colour;
        if (!rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                             {Qt::ForegroundRole});
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent is a cell, and cells have no children in a flat table, so the count under
        // one is 0.
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(titles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The row is used unchecked: an index must come from this model and from after the last
        // reset.
        const Row &row = rows[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return row.cells.value(index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignCenter);
        case Qt::ForegroundRole:
            // An empty QVariant leaves the view to its own text colour, so only assumed rows
            // depend on `muted`.
            return row.assumed ? QVariant(muted) : QVariant();
        case Qt::AccessibleDescriptionRole:
            return row.assumed ? QVariant(QStringLiteral("假设报价，不是已公布的报价")) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return {};
    }

private:
    QStringList titles;
    std::vector<Row> rows;
    QColor muted;
};

namespace {

// Small form builders of the laid-out windows.
QLineEdit *field(const char *name, const QString &accessibleName, const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromUtf8(name));
    nameField(edit, accessibleName);
    edit->setPlaceholderText(placeholder);
    // A long date, measured in the field's own font, plus 16 pixels sets the least width, so it
    // follows the user's font size.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("2026年12月31日")) +
                          16);
    return edit;
}

// Call this before showRows() and fitWidth(): they rely on the row height and the model set here.
// The view does not own the model, which belongs to the window.
QTableView *tableView(const char *name, const QString &accessibleName, RateRowsModel *model)
{
    auto *table = new QTableView;
    table->setObjectName(QString::fromUtf8(name));
    table->setAccessibleName(accessibleName);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Rows of one fixed height let showRows() multiply instead of asking for each row's height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    // Stretched columns share the width of the view, so the horizontal scroll bar can be off;
    // fitWidth() then keeps that width from becoming too small for the text.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setHighlightSections(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

// Tall enough for `rows` rows under the header.
void showRows(QTableView *table, int rows)
{
    // For example, a header of 24, four rows of 22 and a frame of 1 give 24 + 88 + 2 = 114 pixels.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                            rows * table->verticalHeader()->defaultSectionSize() +
                            2 * table->frameWidth());
}

// Columns of one width, each wide enough for `widest`.
void fitWidth(QTableView *table, const QString &widest)
{
    const QFontMetrics fm = table->fontMetrics();
    // With a widest text of 120 pixels and an average character of 7, a column gets 120 + 14 + 8 =
    // 142, and three columns 426. The frame and a vertical scroll bar are added below, so that the
    // bar does not squeeze the columns when it appears.
    const int column = fm.horizontalAdvance(widest) + 2 * fm.averageCharWidth() + 8;
    table->setMinimumWidth(table->model()->columnCount() * column + 2 * table->frameWidth() +
                           table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table));
}

// Between the text and the ground, yet readable on it.
QColor mutedOn(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Text), ground = palette.color(QPalette::Base);
    // The midpoint of each channel, rounded down: black text on a white ground gives 127 for all
    // three.
    const QColor between((text.red() + ground.red()) / 2, (text.green() + ground.green()) / 2,
                         (text.blue() + ground.blue()) / 2);
    return readableOn(between, ground);
}

QString dateCell(core::Date date) { return QString::fromStdString(core::dateText(date)); }

} // namespace

RateTableWindow::RateTableWindow(LprQuotes &store)
    : quotes(store)
{
    setObjectName("RateTableWindow");
    setWindowTitle(QStringLiteral("【LPR与公积金利率】【柯澜斋】"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createLprTable(), 1);
    auto *column = new QVBoxLayout;
    layout->addLayout(column);
    column->addWidget(createFundTable());
    column->addWidget(createAssumedInputs(), 1);

    // Connected and filled only after all three boxes exist, since showQuotes() writes to the
    // table's model, the list and the remove button. say() likewise needs the message label.
    connect(&quotes, &LprQuotes::changed, this, &RateTableWindow::showQuotes);
    showQuotes();
    say(quotes.takeNotice());
    // Comes after the content is in place, because the size hint depends on it.
    placeOnScreen();
    ui.date->setFocus();
}

QWidget *RateTableWindow::createLprTable()
{
    auto *box = new QGroupBox(QStringLiteral("LPR报价（%）"));
    box->setObjectName("lprBox");
    auto *column = new QVBoxLayout(box);
    lprRows = new RateRowsModel({QStringLiteral("日期"), QStringLiteral("1年期"),
                                 QStringLiteral("5年期以上")},
                                this);
    ui.lprTable = tableView("lprTable", QStringLiteral("LPR报价表"), lprRows);
    // The model is still empty here, so the height comes from the published quotes, with room for
    // two assumed ones before the table has to scroll.
    showRows(ui.lprTable, int(core::publishedLprQuotes().size()) + 2);
    // Sized for a date with the mark that showQuotes() appends to assumed quotes, longer than a
    // plain date.
    fitWidth(ui.lprTable, QStringLiteral("2026-09-21（假设）"));
    column->addWidget(ui.lprTable, 1);
    auto *known = new QLabel(QStringLiteral("已知报价截至%1").arg(chineseDate(core::lprKnownUntil)));
    known->setObjectName("knownUntil");
    column->addWidget(known);
    return box;
}

QWidget *RateTableWindow::createFundTable()
{
    auto *box = new QGroupBox(QStringLiteral("公积金贷款利率，首套（%）"));
    box->setObjectName("fundBox");
    auto *column = new QVBoxLayout(box);
    const QStringList titles{QStringLiteral("生效日期"), QStringLiteral("5年以下（含5年）"),
                             QStringLiteral("5年以上")};
    fundRows = new RateRowsModel(titles, this);
    std::vector<RateRowsModel::Row> rows;
    for (const core::FundRate &rate : core::fundRates())
        rows.push_back({{dateCell(rate.date), quoteRateText(rate.upToFiveYears),
                         quoteRateText(rate.overFiveYears)}});
    // The rows go in before showRows() below, which takes its count from the model.
    fundRows->setRows(std::move(rows));
    ui.fundTable = tableView("fundTable", QStringLiteral("公积金利率表"), fundRows);
    showRows(ui.fundTable, fundRows->rowCount());
    // Equal minimum and maximum fix the height at exactly these rows; spare height in the column
    // goes to the box of assumed quotes.
    ui.fundTable->setMaximumHeight(ui.fundTable->minimumHeight());
    fitWidth(ui.fundTable, titles[1]);
    column->addWidget(ui.fundTable);
    return box;
}

// Later quotes, assumed: the fields of a new one, the list, and the line
// that says what was refused.
QWidget *RateTableWindow::createAssumedInputs()
{
    auto *box = new QGroupBox(QStringLiteral("假设以后的报价"));
    box->setObjectName("assumedBox");
    auto *grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    ui.date = field("quoteDate", QStringLiteral("报价日期"), QStringLiteral("如 2026-09-21"));
    ui.oneYear = field("oneYearLpr", QStringLiteral("1年期LPR"), QStringLiteral("如 3.00"));
    ui.fiveYear = field("fiveYearLpr", QStringLiteral("5年期以上LPR"), QStringLiteral("如 3.50"));
    addFormRow(grid, QStringLiteral("报价日期"), ui.date, {});
    addFormRow(grid, QStringLiteral("1年期LPR"), ui.oneYear, QStringLiteral("%"));
    addFormRow(grid, QStringLiteral("5年期以上LPR"), ui.fiveYear, QStringLiteral("%"));
    ui.add = pushButton(QStringLiteral("添加假设报价"), "addQuote");
    // rowCount() is read before the widget is added, so it names the next free row; the same idiom
    // places the widgets below.
    grid->addWidget(ui.add, grid->rowCount(), 1, Qt::AlignRight);

    ui.message = new QLabel;
    ui.message->setObjectName("message");
    ui.message->setAccessibleName(QStringLiteral("提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines are reserved so that a short message can appear without shifting the widgets under
    // it.
    ui.message->setMinimumHeight(2 * fontMetrics().height());
    ui.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(ui.message, grid->rowCount(), 0, 1, 3);

    ui.assumed = new QListWidget;
    ui.assumed->setObjectName("assumedQuotes");
    ui.assumed->setAccessibleName(QStringLiteral("假设报价"));
    ui.assumed->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->addWidget(ui.assumed, grid->rowCount(), 0, 1, 3);
    // The list is the last row at this moment, so it gets the spare height. This has to run before
    // the remove button adds another row.
    grid->setRowStretch(grid->rowCount() - 1, 1);
    auto *remove = new QAction(QStringLiteral("删除假设报价"), ui.assumed);
    remove->setShortcut(QKeySequence::Delete);
    // Delete acts only while the list has the focus; in the text fields the key still edits text.
    remove->setShortcutContext(Qt::WidgetShortcut);
    ui.assumed->addAction(remove);
    ui.remove = pushButton(QStringLiteral("删除假设报价"), "removeQuote");
    ui.remove->setEnabled(false);
    grid->addWidget(ui.remove, grid->rowCount(), 1, 1, 2, Qt::AlignRight);

    connect(ui.add, &QPushButton::clicked, this, &RateTableWindow::addQuote);
    // Enter in any of the three fields does the same as the add button.
    for (QLineEdit *edit : {ui.date, ui.oneYear, ui.fiveYear})
        connect(edit, &QLineEdit::returnPressed, this, &RateTableWindow::addQuote);
    connect(remove, &QAction::triggered, this, &RateTableWindow::removeSelected);
    connect(ui.remove, &QPushButton::clicked, this, &RateTableWindow::removeSelected);
    connect(ui.assumed, &QListWidget::itemSelectionChanged, this, [this] {
        ui.remove->setEnabled(!ui.assumed->selectedItems().isEmpty());
    });
    return box;
}

void RateTableWindow::showQuotes()
{
    // Everything is rebuilt from the store, so this can run after any change without knowing what
    // changed.
    std::vector<RateRowsModel::Row> rows;
    for (const core::LprQuote &quote : quotes.all()) {
        QString date = dateCell(quote.date);
        if (quote.assumed)
            date += QStringLiteral("（假设）");
        rows.push_back({{date, quoteRateText(quote.oneYear), quoteRateText(quote.fiveYear)}, quote.assumed});
    }
    lprRows->setRows(std::move(rows));
    // Also sets the colour for the first time, as the model starts with an invalid one.
    lprRows->setMuted(mutedOn(palette()));

    ui.assumed->clear();
    // List rows keep the order of assumed(), which removeSelected() relies on to turn a row number
    // back into a quote.
    for (const core::LprQuote &quote : quotes.assumed()) {
        ui.assumed->addItem(QStringLiteral("%1　1年期 %2%　5年期以上 %3%")
                                .arg(dateCell(quote.date), quoteRateText(quote.oneYear),
                                     quoteRateText(quote.fiveYear)));
    }
    // The refilled list has no selection, so there is nothing to remove until the user picks a
    // row.
    ui.remove->setEnabled(false);
}

void RateTableWindow::addQuote()
{
    // The texts go over as typed; the store reads them and decides. A refusal returns with made
    // false.
    const LprQuotes::Change change =
        quotes.add(ui.date->text(), ui.oneYear->text(), ui.fiveYear->text());
    say(change.message);
    // After a refusal the fields keep their text, so the user can correct it instead of typing it
    // again.
    if (!change.made)
        return;
    for (QLineEdit *edit : {ui.date, ui.oneYear, ui.fiveYear})
        edit->clear();
    ui.date->setFocus();
}

void RateTableWindow::removeSelected()
{
    // The list shows the assumed quotes in their order.
    const std::vector<core::LprQuote> assumed = quotes.assumed();
    // A list can have a current row with nothing selected, so the selection is checked first; -1
    // then ends the call below.
    const int row = ui.assumed->selectedItems().isEmpty() ? -1 : ui.assumed->currentRow();
    if (row < 0 || row >= int(assumed.size()))
        return;
    // The quote is named by its date, read from the local copy, which stays valid while the store
    // changes its own list.
    say(quotes.remove(assumed[std::size_t(row)].date).message);
}

void RateTableWindow::say(const QString &message) { ui.message->setText(message); }

void RateTableWindow::changeEvent(QEvent *event)
{
    // lprRows is null until createLprTable() has run, and a palette event may come earlier. The
    // fund table needs no new colour, since none of its rows is assumed.
    if (event->type() == QEvent::PaletteChange && lprRows)
        lprRows->setMuted(mutedOn(palette())); // the table's, which it inherits
    QWidget::changeEvent(event);
}

// At its own size, in the middle of the screen's free area.
void RateTableWindow::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen a fixed area stands in, so the arithmetic below still has a size to work
    // on.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    // setGeometry() excludes the window frame, so 16 by 40 pixels are held back for it: an area of
    // 1366 by 728 allows at most 1350 by 688.
    const QSize size = sizeHint().boundedTo(area.size() - QSize(16, 40));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

} // namespace ui
