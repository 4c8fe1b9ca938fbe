/*
 * Serves a PlanView to Qt's table views, with one extra row at the end for the totals. show swaps
 * the whole view inside a model reset, and the other methods only read from it. Cells are fetched
 * from the column on request, then answered as text or as a typed value depending on the role.
 * Before the first show there is no view, and the row and column counts of zero keep the other
 * methods from touching it.
 */
#include "ui/view/plantablemodel.h"

#include <QFont>

namespace ui {

void PlanTableModel::show(const PlanView &next)
{
    beginResetModel();
    // The model shares ownership, so the view lives as long as it is displayed. The argument must
    // already be owned by a shared_ptr, or shared_from_this throws.
    view = next.shared_from_this();
    endResetModel();
}

int PlanTableModel::rowCount(const QModelIndex &parent) const
{
    // A plan of 360 rows reports 361, the last being the totals. A valid parent has no children,
    // as a table requires.
    return parent.isValid() || !view || !view->shows ? 0 : int(view->rowCount) + 1;
}

int PlanTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !view ? 0 : int(view->columns.size());
}

QStringList PlanTableModel::widthSamples(int section) const
{
    if (rowCount() == 0)
        return {};
    const auto c = std::size_t(section);
    // The index equal to rowCount addresses the totals row.
    return {cellText(view->cell(0, c)), cellText(view->cell(view->rowCount, c))};
}

QVariant PlanTableModel::data(const QModelIndex &index, int role) const
{
    // The counts are zero without a view, so this check also guards the dereference below.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ViewColumn &column = view->columns[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(column.cell(std::size_t(index.row())));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (column.kind == ColumnKind::money ||
                                                               column.kind == ColumnKind::rate
                                                           ? Qt::AlignRight
                                                           : Qt::AlignHCenter));
    case Qt::FontRole:
        if (std::size_t(index.row()) == view->rowCount) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case FenRole:
        // The cell is returned by value and must be held in a variable, since get_if hands back a
        // pointer into it.
        if (const Cell cell = column.cell(std::size_t(index.row())); const auto *money = std::get_if<MoneyCell>(&cell))
            return qint64{money->fen};
        return {};
    case RateRole:
        if (const Cell cell = column.cell(std::size_t(index.row())); const auto *rate = std::get_if<RateCell>(&cell))
            return qint64{rate->rate};
        return {};
    case DateRole: {
        const Cell cell = column.cell(std::size_t(index.row()));
        if (const auto *date = std::get_if<QDate>(&cell))
            return *date;
        // A cell with only year and month becomes the first day of that month.
        if (const auto *month = std::get_if<YearMonthCell>(&cell))
            return QDate(month->year, month->month, 1);
        return {};
    }
    default:
        return {};
    }
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return view->columns[std::size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

} // namespace ui
