#include "ui/view/plantablemodel.h"

#include <QFont>

namespace ui {

void PlanTableModel::setPlan(std::shared_ptr<const core::PlanResult> next)
{
    beginResetModel();
    plan = next && planShows(*next) ? std::move(next) : nullptr;
    // Without a plan the header stays, with the columns every plan has.
    columns = core::planColumns(plan ? *plan : core::PlanResult{});
    endResetModel();
}

int PlanTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !plan ? 0 : int(plan->rows.size()) + 1;
}

int PlanTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QString PlanTableModel::text(int row, const core::PlanColumn &column) const
{
    const bool totals = row == int(plan->rows.size());
    const core::PlanRow &r = totals ? plan->totals : plan->rows[std::size_t(row)];
    switch (column.kind) {
    case core::ColumnKind::period:
    case core::ColumnKind::date:
    case core::ColumnKind::rate:
        return QString::fromStdString(core::cellText(column, r, totals));
    case core::ColumnKind::yearMonth:
        return totals ? QString() : planMonthText(r.year, r.month);
    case core::ColumnKind::money:
        break;
    }
    return totals && !column.summed ? QString() : groupedFen(column.money(r));
}

QStringList PlanTableModel::widthSamples(int section) const
{
    if (!plan)
        return {};
    return {text(0, column(section)), text(rowCount() - 1, column(section))};
}

QVariant PlanTableModel::data(const QModelIndex &index, int role) const
{
    if (!plan || !index.isValid())
        return {};
    const core::PlanColumn &c = column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (c.kind != core::ColumnKind::money ? Qt::AlignHCenter
                                                                             : Qt::AlignRight));
    case Qt::FontRole:
        if (index.row() == int(plan->rows.size()))
            return totalRowFont();
        break;
    default:
        break;
    }
    return {};
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    return columnHeader(column(section).title, role);
}

QVariant columnHeader(std::string_view title, int role)
{
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(title.data(), qsizetype(title.size()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QVariant totalRowFont()
{
    QFont bold;
    bold.setBold(true);
    return bold;
}

} // namespace ui
