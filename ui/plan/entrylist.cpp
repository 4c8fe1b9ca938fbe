#include "ui/plan/entrylist.h"

#include "ui/common/look.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

namespace ui {

namespace {

constexpr int linesRole = Qt::UserRole + 1;

// One word's lines no wider than `width`, broken between CJK characters:
// for a word wider than the list.
QStringList brokenWord(const QString &word, const QFont &font, int width)
{
    QTextLayout layout(word, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        lines << word.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Texts in lines no wider than a width, broken only at their blanks, so
// that "缩短期限（商业贷款）" stays whole; only a word wider than the list
// is broken inside. (A list view's own word wrap breaks between any two CJK
// characters, and makes some styles draw the text in their inactive colours,
// grey on dark themes.) Entries repeat their words ("提前还款", "第12期",
// "（商业贷款）", a reason), so each word is measured, and broken if need
// be, once for the font and width; a line's width is the sum of its words'
// and blanks' widths.
class Wrapper
{
public:
    // Whether either changed.
    bool setLook(const QFont &nextFont, int nextWidth)
    {
        if (nextFont == font && nextWidth == width && metrics)
            return false;
        font = nextFont;
        width = nextWidth;
        metrics.emplace(font);
        blank = metrics->horizontalAdvance(QLatin1Char(' '));
        words.clear();
        return true;
    }

    // `text` in lines, appended to `lines`.
    void wrap(const QString &text, QStringList &lines)
    {
        QString line;
        qreal lineWidth = 0;
        for (const QStringView view : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const Word &word = measured(view);
            const qreal longer = line.isEmpty() ? word.width : lineWidth + blank + word.width;
            if (std::ceil(longer) <= width) {
                if (!line.isEmpty())
                    line += QLatin1Char(' ');
                line += view;
                lineWidth = longer;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            if (word.pieces.isEmpty()) {
                line = view.toString();
                lineWidth = word.width;
            } else {
                lines << word.pieces;
                lines.removeLast();
                line = word.pieces.last();
                lineWidth = word.lastWidth;
            }
        }
        if (!line.isEmpty())
            lines << line;
    }

private:
    struct Word {
        qreal width = 0;
        QStringList pieces; // the lines of a word wider than the list
        qreal lastWidth = 0; // of the last piece
    };

    const Word &measured(QStringView view)
    {
        if (const auto known = words.find(view); known != words.end())
            return known->second;
        const QString text = view.toString();
        Word word;
        word.width = metrics->horizontalAdvance(text);
        if (std::ceil(word.width) > width) {
            word.pieces = brokenWord(text, font, width);
            word.lastWidth = metrics->horizontalAdvance(word.pieces.last());
        }
        return words.emplace(text, std::move(word)).first->second;
    }

    QFont font;
    int width = -1;
    std::optional<QFontMetricsF> metrics;
    qreal blank = 0;
    // Looked up by a view of the text, without a copy.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(QStringView text) const { return qHash(text); }
    };
    std::unordered_map<QString, Word, Hash, std::equal_to<>> words;
};

} // namespace

// The entries, each wrapped when first asked for at the current width.
class EntryListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Whether a row's count of lines may have changed, so that the rows
    // need laying out again (added and removed rows the view sees itself).
    bool show(const std::vector<ViewEntry> &entries)
    {
        const int old = int(rows.size()), next = int(entries.size());
        if (next < old) {
            beginRemoveRows({}, next, old - 1);
            rows.erase(rows.begin() + next, rows.end());
            endRemoveRows();
        }
        bool heights = false;
        int first = -1, last = -1;
        for (int k = 0; k < std::min(old, next); ++k) {
            Row &row = rows[std::size_t(k)];
            const ViewEntry &entry = entries[std::size_t(k)];
            if (row.entry.applied == entry.applied && row.entry.description == entry.description &&
                row.entry.reason == entry.reason)
                continue; // a keystroke mostly changes nothing here
            const int lines = row.wrappedAt == generation ? row.lines : -1;
            row = Row(entry);
            heights = heights || lines != wrapped(k).lines;
            if (first < 0)
                first = k;
            last = k;
        }
        if (first >= 0)
            emit dataChanged(index(first), index(last));
        if (next > old) {
            beginInsertRows({}, old, next - 1);
            for (int k = old; k < next; ++k)
                rows.emplace_back(entries[std::size_t(k)]);
            endInsertRows();
        }
        return heights;
    }

    // Whether the rows need laying out again.
    bool setLook(const QFont &font, int width, const QColor &muted)
    {
        const bool greyer = muted != grey;
        grey = muted;
        const bool wider = wrapper.setLook(font, width);
        if (wider)
            ++generation;
        if ((wider || greyer) && !rows.empty())
            emit dataChanged(index(0), index(rowCount() - 1));
        return wider;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Row &row = rows[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return wrapped(index.row()).shown;
        case Qt::AccessibleTextRole:
            return row.spoken;
        case Qt::ForegroundRole:
            return row.entry.applied ? QVariant() : QVariant(grey);
        case linesRole:
            return wrapped(index.row()).lines;
        default:
            return {};
        }
    }

private:
    struct Row {
        explicit Row(const ViewEntry &entry)
            : entry(entry), spoken(entry.applied ? entry.description : entry.description + why(entry))
        {
        }
        static QString why(const ViewEntry &entry)
        {
            return QStringLiteral("（未应用：%1）").arg(entry.reason);
        }
        ViewEntry entry;
        QString spoken; // on one line
        QString shown;  // in lines, once wrapped
        int lines = 0;
        unsigned wrappedAt = 0; // the generation it was wrapped in; 0: not yet
    };

    const Row &wrapped(int k) const
    {
        Row &row = rows[std::size_t(k)];
        if (row.wrappedAt == generation)
            return row;
        QStringList lines;
        wrapper.wrap(row.entry.description, lines);
        if (!row.entry.applied)
            wrapper.wrap(Row::why(row.entry), lines);
        row.shown = lines.join(QLatin1Char('\n'));
        row.lines = int(lines.size());
        row.wrappedAt = generation;
        return row;
    }

    // Wrapped lazily, by data(), hence mutable.
    mutable std::vector<Row> rows;
    mutable Wrapper wrapper;
    unsigned generation = 1; // a new width or font starts another
    QColor grey;
};

namespace {

// A row as high as the style makes an item of its number of lines: measured
// once for each number, on a sample line of the entries' kind of text.
class EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int lines = std::max(1, index.data(linesRole).toInt());
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        if (style != measuredStyle || option.font != measuredFont) {
            sizes.clear();
            measuredStyle = style;
            measuredFont = option.font;
        }
        const auto known = sizes.find(lines);
        if (known != sizes.end())
            return known->second;
        QStyleOptionViewItem sample = option;
        sample.features |= QStyleOptionViewItem::HasDisplay;
        // As the delegate hands the style a text of several lines.
        sample.text = QStringList(lines, QStringLiteral("第12期 提前还款 1,000.00元（商业贷款）"))
                          .join(QChar::LineSeparator);
        const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, {}, widget);
        sizes.emplace(lines, size);
        return size;
    }

private:
    mutable std::map<int, QSize> sizes;
    mutable const QStyle *measuredStyle = nullptr;
    mutable QFont measuredFont;
};

} // namespace

EntryList::EntryList() : entries(new EntryListModel(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are wrapped to the list's width; a reason starts a line of its own.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new EntryDelegate(this));
    setModel(entries);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EntryList::selectedChanged);
    measure();
}

void EntryList::show(const std::vector<ViewEntry> &list)
{
    if (entries->show(list))
        scheduleDelayedItemsLayout();
}

int EntryList::count() const { return entries->rowCount(); }

int EntryList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void EntryList::setCurrentRow(int row) { setCurrentIndex(entries->index(row)); }

bool EntryList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        measure();
    return QListView::viewportEvent(event);
}

void EntryList::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::PaletteChange)
        measure();
}

void EntryList::measure()
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    if (entries->setLook(font(), viewport()->width() - 2 * margin - 4, mutedText(palette())))
        scheduleDelayedItemsLayout();
}

} // namespace ui
