/*
 * Lays a repayment plan out as table cells, a row for each of its periods and a last one for the
 * sums. setPlan fixes the plan and the list of columns together; counts, cells and headers are
 * worked out from these two on demand. text() words a cell for display and for the width samples
 * alike.
 */
#include "ui/plan/plantablemodel.h"

#include <QFont>

namespace ui {

namespace {

const char *title(PlanTableModel::Column column)
{
    using C = PlanTableModel::Column;
    switch (column) {
    case C::period: return "期数";
    case C::date: return "还款年月";
    case C::payment: return "月供";
    case C::principal: return "本金";
    case C::interest: return "利息";
    case C::prepaid: return "提前还款";
    case C::balance: return "剩余本金";
    case C::commercialPrincipal: return "商业贷款本金";
    case C::commercialInterest: return "商业贷款利息";
    case C::fundPrincipal: return "公积金贷款本金";
    case C::fundInterest: return "公积金贷款利息";
    }
    return "";
}

// 期数 and 还款年月 hold no amount and give 0, which does not reach the screen: text() answers both
// before it calls this.
core::Fen money(const core::PlanRow &row, PlanTableModel::Column column)
{
    using C = PlanTableModel::Column;
    switch (column) {
    case C::payment: return row.payment;
    case C::principal: return row.principal;
    case C::interest: return row.interest;
    case C::prepaid: return row.prepaid;
    case C::balance: return row.balance;
    case C::commercialPrincipal: return row.commercial.principal;
    case C::commercialInterest: return row.commercial.interest;
    case C::fundPrincipal: return row.fund.principal;
    case C::fundInterest: return row.fund.interest;
    case C::period:
    case C::date: break;
    }
    return 0;
}

} // namespace

void PlanTableModel::setPlan(std::shared_ptr<const core::PlanResult> next)
{
    // Rows and columns may both change, so the swap is a full reset, which also makes the views
    // drop their old indexes.
    beginResetModel();
    // A plan that planShows turns down is treated like a null one: no rows, but the six basic
    // columns stay.
    plan = next && planShows(*next) ? std::move(next) : nullptr;
    using C = Column;
    columns = {C::period, C::date, C::payment, C::principal, C::interest};
    if (plan && plan->hasPrepayment)
        columns.push_back(C::prepaid);
    columns.push_back(C::balance);
    if (plan && plan->combined)
        columns.insert(columns.end(), {C::commercialPrincipal, C::commercialInterest,
                                       C::fundPrincipal, C::fundInterest});
    endResetModel();
}

int PlanTableModel::rowCount(const QModelIndex &parent) const
{
    // The extra row is for the sums: 360 periods give 361 rows, with the sums at row 360. The
    // table is flat, so a valid parent has no rows.
    return parent.isValid() || !plan ? 0 : int(plan->rows.size()) + 1;
}

int PlanTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

// Needs a plan, and a row from 0 to rowCount() - 1; both callers check the plan first.
QString PlanTableModel::text(int row, Column column) const
{
    const bool totals = row == int(plan->rows.size());
    const core::PlanRow &r = totals ? plan->totals : plan->rows[std::size_t(row)];
    switch (column) {
    case Column::period:
        return totals ? QStringLiteral("合计") : QString::number(r.period);
    case Column::date:
        return totals ? QString() : planMonthText(r.year, r.month);
    // Adding up balances means nothing, so the sum row leaves this cell blank.
    case Column::balance:
        if (totals)
            return {};
        break;
    default:
        break;
    }
    return groupedFen(money(r, column));
}

QStringList PlanTableModel::widthSamples(int section) const
{
    if (!plan)
        return {};
    // The first row and the sums stand for the whole column; a plan without periods gives the sum
    // row twice.
    return {text(0, column(section)), text(rowCount() - 1, column(section))};
}

QVariant PlanTableModel::data(const QModelIndex &index, int role) const
{
    if (!plan || !index.isValid())
        return {};
    const Column c = column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (c == Column::period || c == Column::date ? Qt::AlignHCenter
                                                                             : Qt::AlignRight));
    case Qt::FontRole:
        if (index.row() == int(plan->rows.size())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    default:
        break;
    }
    return {};
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range is checked before column(section) looks the section up.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(title(column(section)));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

} // namespace ui
