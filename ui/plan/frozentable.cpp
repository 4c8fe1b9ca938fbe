/*
 * Keeps the first columns of a table in sight while the others scroll sideways. A second table
 * view lies over the left edge, showing the same model with the same selection but only those
 * columns. Widths, row heights and vertical scrolling are passed between the two by signals, and
 * place() fits the overlay to the main table's geometry. Cursor moves and scrolling are adjusted
 * so that the current cell does not end up beneath the overlay. The overlay gets its content in
 * setModel, which every model has to pass through.
 */
#include "ui/plan/frozentable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <algorithm>

namespace ui {

namespace {

// Some styles' size hint for a section pads its title well beyond the
// margins they draw it within; a table of many columns cannot spare that.
class FittedHeader : public QHeaderView
{
public:
    explicit FittedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As a table's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    // Narrows the style's hint to the title plus the margins the style really uses, and never
    // widens it. With a hint of 100 and a label area of 90 the margins are 10, so a title of 60
    // gives 70, while one of 95 would need 105 and stays at 100.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!model())
            return size;
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        // An icon or sort arrow needs room that the title's width does not cover, so the full hint
        // stands.
        if (!option.icon.isNull() || option.sortIndicator != QStyleOptionHeader::None)
            return size;
        // The style works out the label area inside this rectangle, so it must have the hinted
        // size for the difference below to be the margins.
        option.rect = QRect(QPoint(), size);
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        // In bold, as Qt measures it: some styles draw every title bold.
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int title = metrics.horizontalAdvance(option.text) + fallbackSlack(option.text, metrics);
        const int margins = size.width() - label.width();
        size.setWidth(std::min(size.width(), title + margins));
        return size;
    }
};

} // namespace

// Extra room of one average character for a text with any UTF-16 unit from U+2E80 on, where the
// CJK blocks begin, however many there are. Surrogates lie above that bound and count too.
int fallbackSlack(const QString &text, const QFontMetrics &metrics)
{
    const bool cjk = std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() >= 0x2e80; });
    return cjk ? metrics.averageCharWidth() : 0;
}

FrozenColumnsTable::FrozenColumnsTable(int frozenColumns)
    : count(frozenColumns), frozen(new QTableView(this))
{
    // Set before the connections below: they are made to the header in place at that moment, and a
    // later replacement would not be heard.
    setHorizontalHeader(new FittedHeader(this));
    frozen->setObjectName("frozenColumns");
    // A click there gives the table below the focus: it takes the keys.
    frozen->setFocusPolicy(Qt::ClickFocus);
    frozen->setFocusProxy(this);
    frozen->setAccessibleName(QStringLiteral("期数与还款年月"));
    frozen->verticalHeader()->hide();
    frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both tables must scroll by pixel, as their scroll values are copied to each other; a value
    // counting rows in one and pixels in the other would set them apart.
    frozen->setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    viewport()->stackUnder(frozen);
    // Connected both ways, so a wheel turned over the frozen columns moves the main table too.
    // This does not loop, because setValue emits nothing when the value is unchanged.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < count) {
                    frozen->setColumnWidth(section, size);
                    place();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { frozen->setRowHeight(section, size); });
}

void FrozenColumnsTable::setModel(QAbstractItemModel *model)
{
    // The base class goes first because it creates the selection model for the new model. The
    // overlay then needs that model before it can share the selection, since a selection model
    // must belong to the view's own model.
    QTableView::setModel(model);
    frozen->setModel(model);
    frozen->setSelectionModel(selectionModel());
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnsTable::updateFrozen,
            Qt::UniqueConnection); // a model shown again
    updateFrozen();
}

// Copies the main table's settings to the overlay. It runs at setModel and at each model reset, so
// a setting changed in between reaches the overlay only at the next of these.
void FrozenColumnsTable::updateFrozen()
{
    frozen->setEditTriggers(editTriggers());
    frozen->setSelectionBehavior(selectionBehavior());
    frozen->setAlternatingRowColors(alternatingRowColors());
    frozen->setWordWrap(wordWrap());
    frozen->horizontalHeader()->setHighlightSections(false);
    frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        frozen->setColumnHidden(c, c >= count);
        if (c < count)
            frozen->setColumnWidth(c, columnWidth(c));
    }
    // With no rows or columns there is nothing to hold in place, and the main table shows through.
    frozen->setVisible(columns > 0 && model()->rowCount() > 0);
    place();
}

// The sum of the frozen columns' widths in the main table, 130 for 50 and 80; a model with fewer
// columns than count adds only those it has.
int FrozenColumnsTable::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < count && model() && c < model()->columnCount(); ++c)
        width += columnWidth(c);
    return width;
}

// The overlay is a child of the table, not of its viewport, so its place is counted from the
// table's corner, past the frame and the row header. It starts at the top of the column header and
// covers that too.
void FrozenColumnsTable::place()
{
    frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                        viewport()->height() + horizontalHeader()->height());
    frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenColumnsTable::resizeEvent(QResizeEvent *event)
{
    // First, since place() reads sizes that the base class may change here.
    QTableView::resizeEvent(event);
    place();
}

// The cursor never hides under the frozen columns.
QModelIndex FrozenColumnsTable::moveCursor(CursorAction cursorAction,
                                           Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() >= count &&
        visualRect(current).topLeft().x() < frozenWidth()) {
        // The shift is negative: a cell at 90 beside frozen columns 130 wide gives -40, and a
        // scroll value of 200 becomes 160, which puts the cell's left edge at 130. This relies on
        // horizontal scrolling by pixel.
        const int shift = visualRect(current).topLeft().x() - frozenWidth();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

void FrozenColumnsTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A frozen cell needs only its row in view: the columns stay as they are.
    const int beside = columnAt(frozenWidth());
    // `beside` is the first column showing right of the overlay, or -1 for none. If that is column
    // 7, a request for row 12, column 0 becomes one for row 12, column 7; asking for column 0
    // itself would scroll the table back to its left end.
    if (index.column() >= count || beside < 0)
        QTableView::scrollTo(index, hint);
    else
        QTableView::scrollTo(model()->index(index.row(), beside), hint);
}

} // namespace ui
