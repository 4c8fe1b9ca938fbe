/*
 * Shows a shared dated plan in Qt's item views, with one row for the totals after the plan's own
 * rows. setPlan() changes the plan and its columns together within a model reset, and the other
 * methods only read them. Display and width samples both take their text from text(), which needs
 * a plan to be set; its callers check that first.
 */
#include "ui/view/datedtablemodel.h"

#include "ui/view/plantablemodel.h"
#include "ui/view/plantext.h"

namespace ui {

void DatedTableModel::setPlan(SharedDated next)
{
    beginResetModel();
    // A plan with an error is stored as null, so the other methods need to test only the pointer.
    plan = next && next->result.error.empty() ? std::move(next) : nullptr;
    // Made before the reset ends, so no view sees the new plan with the old columns.
    columns = plan ? core::datedColumns(plan->result) : std::vector<core::DatedColumn>{};
    endResetModel();
}

int DatedTableModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children, as the table is flat. A plan of 240 rows gives 241, the last being
    // the totals.
    return parent.isValid() || !plan ? 0 : int(plan->result.rows.size()) + 1;
}

int DatedTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QString DatedTableModel::text(int row, const core::DatedColumn &column) const
{
    const core::DatedResult &result = plan->result;
    // Plan rows are numbered from 0, so the first index past them is the totals row.
    const bool totals = row == int(result.rows.size());
    const core::DatedRow &r = totals ? result.totals : result.rows[std::size_t(row)];
    // In the totals row a money column that is not summed goes to cellText(), which is told that
    // the row is the totals.
    if (column.kind == core::ColumnKind::money && (!totals || column.summed))
        return groupedFen(column.money(r)); // the view groups its thousands
    return QString::fromStdString(core::cellText(column, r, totals));
}

QStringList DatedTableModel::widthSamples(int section) const
{
    if (!plan)
        return {};
    const core::DatedColumn &c = columns[std::size_t(section)];
    // With no plan rows both samples are the totals row, since rowCount() - 1 is then 0.
    return {text(0, c), text(rowCount() - 1, c)};
}

QVariant DatedTableModel::data(const QModelIndex &index, int role) const
{
    if (!plan || !index.isValid())
        return {};
    const core::DatedColumn &c = columns[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (c.kind == core::ColumnKind::period ||
                                                               c.kind == core::ColumnKind::date
                                                           ? Qt::AlignHCenter
                                                           : Qt::AlignRight));
    case Qt::FontRole:
        // Other rows fall through to an empty value, which leaves the view's own font in use.
        if (index.row() == int(plan->result.rows.size()))
            return totalRowFont();
        break;
    default:
        break;
    }
    return {};
}

QVariant DatedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check also covers a model without a plan, which has no columns to index.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    return columnHeader(columns[std::size_t(section)].title, role);
}

} // namespace ui
