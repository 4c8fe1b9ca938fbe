/*
 * Shows one plan view as a table with its rounding note and its copy and save buttons. show()
 * keeps a share of the view, gives it to the model, fits the columns and sets the buttons; copying
 * and saving later work from that kept view, not from the table's cells. Columns are fitted again
 * whenever the table's viewport changes size.
 */
#include "ui/plan/plantablepane.h"

#include "ui/plan/frozentable.h"
#include "ui/export/planexport.h"
#include "ui/common/planform.h"
#include "ui/view/plantablemodel.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace ui {

PlanTablePane::PlanTablePane()
    : model(new PlanTableModel(this)), table(new FrozenColumnsTable(2)) // 期数, 还款年月 (还款日期)
{
    setObjectName("tablePane");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    table->setObjectName("planTable");
    table->setAccessibleName(QStringLiteral("还款计划表"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    // Tab leaves the table; the arrows move within it.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    // Rows of one fixed height: the view never measures 1200 rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // The user may drag a column, but the next fitColumns, on a new view or a resize, sets every
    // width afresh.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setHighlightSections(false);
    table->setModel(model);
    // The viewport is watched rather than the pane, because its width is what the columns share,
    // and it also changes when a vertical scroll bar comes or goes.
    table->viewport()->installEventFilter(this);
    // Ctrl+C copies the chosen rows under the header, in the clipboard's format.
    auto *copyRows = new QAction(QStringLiteral("复制所选行"), table);
    copyRows->setShortcut(QKeySequence::Copy);
    // Works while the table itself has the focus, so Ctrl+C in other fields keeps its own meaning.
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    table->addAction(copyRows);
    connect(copyRows, &QAction::triggered, this, &PlanTablePane::copySelectedRows);
    column->addWidget(table, 1);

    note = formText({}, "roundingNote");
    note->setWordWrap(true);
    column->addWidget(note);

    auto *buttons = new QHBoxLayout;
    copy = pushButton(QStringLiteral("复制表格"), "copyTable");
    save = pushButton(QStringLiteral("另存为 CSV…"), "saveCsv");
    // Ctrl+S is left for saving plans.
    giveKey(copy, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
            QStringLiteral("把整张表复制到剪贴板，可粘贴到电子表格"));
    giveKey(save, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
            QStringLiteral("把整张表保存为 CSV 文件"));
    connect(copy, &QPushButton::clicked, this, [this] {
        if (current)
            copyTable(*current);
    });
    connect(save, &QPushButton::clicked, this, &PlanTablePane::saveRequested);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttonRow = buttons;
    column->addLayout(buttons);
}

void PlanTablePane::show(const PlanView &view)
{
    // The view must already be owned by a shared_ptr, or shared_from_this throws. The share keeps
    // it alive for later copies and saves.
    current = view.shared_from_this();
    model->show(view);
    // Has to follow the model's change, as it measures the new cells and counts the new columns.
    fitColumns();
    copy->setEnabled(view.shows);
    save->setEnabled(view.shows);
    note->setText(view.roundingNote);
}

std::optional<QString> PlanTablePane::saveCsv(const QString &path) const
{
    if (!current || !current->shows)
        return std::nullopt;
    return writeCsv(*current, path);
}

// Each column as wide as its header, first row or sum needs, as the style
// measures them (two rows measured, not 1200); room left over is shared by
// the money columns.
void PlanTablePane::fitColumns()
{
    QHeaderView *header = table->horizontalHeader();
    const QAbstractItemModel *shown = table->model();
    const int columns = shown->columnCount(), rows = shown->rowCount();
    const QFontMetrics metrics = table->fontMetrics();
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        int width = header->sectionSizeHint(c);
        if (rows > 0)
            for (int r : {0, rows - 1})
                width = std::max(width, table->sizeHintForIndex(shown->index(r, c)).width());
        // The largest slack among the samples is added once, on top of the measured width.
        int slack = 0;
        for (const QString &sample : model->widthSamples(c))
            slack = std::max(slack, fallbackSlack(sample, metrics));
        widths.push_back(width + slack);
    }
    // Columns wider than the viewport together leave nothing to share, and the table scrolls
    // sideways.
    const int spare = std::max(
        0, table->viewport()->width() - std::accumulate(widths.begin(), widths.end(), 0));
    const int sharing = columns - 2; // all but 期数 and 还款年月
    for (int c = 0; c < columns; ++c) {
        // The last column also takes the remainder, so the widths fill the viewport exactly: 103
        // pixels over four money columns give 25, 25, 25 and 28. The division is reached from the
        // third column on, where sharing is at least 1.
        const int share = c < 2 ? 0 : spare / sharing + (c == columns - 1 ? spare % sharing : 0);
        header->resizeSection(c, widths[std::size_t(c)] + share);
    }
    table->updateFrozen();
}

bool PlanTablePane::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport already has its new width here. The event is passed on afterwards, so the table
    // still handles its own resize.
    if (watched == table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void PlanTablePane::copySelectedRows()
{
    std::vector<int> rows;
    // Row numbers go on in the selection's order, unsorted; with nothing chosen the list is empty.
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (current)
        copyRows(*current, rows);
}

// Lands after the stretch added in the constructor, hence at the right edge, apart from the copy
// and save buttons.
void PlanTablePane::addButton(QWidget *button) { buttonRow->addWidget(button); }

} // namespace ui
