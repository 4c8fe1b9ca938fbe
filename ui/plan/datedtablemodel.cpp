/*
 * Serves a loan plan to Qt's item views as text, alignment and font. setPlan alone changes the
 * state: it takes the shared plan, picks the columns and resets the model, so that row counts,
 * column counts and cells agree afterwards. data maps a section to a Column through that list and
 * asks text, which reads either a result row or the totals and formats the field. Without a plan
 * there are no rows.
 */
#include "ui/plan/datedtablemodel.h"

#include "ui/plan/plantext.h"

#include <QFont>

namespace ui {

namespace {

using Column = DatedTableModel::Column;

const char *title(Column column)
{
    switch (column) {
    case Column::period: return "期数";
    case Column::date: return "还款日期";
    case Column::payment: return "月供";
    case Column::principal: return "本金";
    case Column::interest: return "利息";
    case Column::prepaid: return "提前还款";
    case Column::balance: return "剩余本金";
    case Column::commercialPrincipal: return "商业贷款本金";
    case Column::commercialInterest: return "商业贷款利息";
    case Column::fundPrincipal: return "公积金贷款本金";
    case Column::fundInterest: return "公积金贷款利息";
    case Column::rate: return "年利率";
    case Column::commercialRate: return "商业贷款年利率";
    case Column::fundRate: return "公积金贷款年利率";
    }
    return "";
}

// The default 0 is not a figure to show: text answers the period, date and rate columns itself, so
// just the columns cased here get this far.
core::Fen money(const core::DatedRow &row, Column column)
{
    switch (column) {
    case Column::payment: return row.payment;
    case Column::principal: return row.principal;
    case Column::interest: return row.interest;
    case Column::prepaid: return row.prepaid;
    case Column::balance: return row.balance;
    case Column::commercialPrincipal: return row.commercial.principal;
    case Column::commercialInterest: return row.commercial.interest;
    case Column::fundPrincipal: return row.fund.principal;
    case Column::fundInterest: return row.fund.interest;
    default: return 0;
    }
}

// A part's rate where it has a figure or a balance, as the table writes it.
QString partRate(const core::DatedPartRow &part)
{
    return part.active || part.balance > 0 ? QString::fromStdString(core::percentText(part.rate))
                                           : QString();
}

} // namespace

void DatedTableModel::setPlan(SharedDated next)
{
    beginResetModel();
    // A plan with an error is dropped here, so the other methods need only test the pointer.
    plan = next && next->result.error.empty() ? std::move(next) : nullptr;
    // Chosen even without a plan, so the headings stay when the rows go. The seven shared columns
    // become 13 for a combined loan and 8 otherwise, with the single rate last.
    columns = {Column::period, Column::date,   Column::payment, Column::principal,
               Column::interest, Column::prepaid, Column::balance};
    if (plan && plan->result.combined)
        columns.insert(columns.end(), {Column::commercialPrincipal, Column::commercialInterest,
                                       Column::fundPrincipal, Column::fundInterest,
                                       Column::commercialRate, Column::fundRate});
    else
        columns.push_back(Column::rate);
    endResetModel();
}

int DatedTableModel::rowCount(const QModelIndex &parent) const
{
    // One more than the result's rows, for the totals: 360 rows give 361, and index 360 is the
    // totals row. A valid parent has no children, since this is a flat table.
    return parent.isValid() || !plan ? 0 : int(plan->result.rows.size()) + 1;
}

int DatedTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QString DatedTableModel::text(int row, Column column) const
{
    // Reads the plan unchecked, so a caller must have tested it first, as data and widthSamples
    // do.
    const core::DatedResult &result = plan->result;
    const bool totals = row == int(result.rows.size());
    const core::DatedRow &r = totals ? result.totals : result.rows[std::size_t(row)];
    switch (column) {
    case Column::period:
        // A row whose period is not above zero leaves its number blank.
        return totals ? QStringLiteral("合计") : r.period > 0 ? QString::number(r.period) : QString();
    case Column::date:
        return totals ? QString() : QString::fromStdString(core::dateText(r.date));
    case Column::rate:
        return totals ? QString() : QString::fromStdString(core::percentText(r.rate));
    case Column::commercialRate:
        return totals ? QString() : partRate(r.commercial);
    case Column::fundRate:
        return totals ? QString() : partRate(r.fund);
    case Column::balance:
        // A remaining balance has no sum, so the totals cell stays empty instead of showing a
        // figure.
        if (totals)
            return {};
        break;
    default:
        break;
    }
    return groupedFen(money(r, column));
}

QStringList DatedTableModel::widthSamples(int section) const
{
    if (!plan)
        return {};
    const Column c = columns[std::size_t(section)];
    // With no result rows, row 0 is already the totals row and both samples are the same text.
    return {text(0, c), text(rowCount() - 1, c)};
}

QVariant DatedTableModel::data(const QModelIndex &index, int role) const
{
    if (!plan || !index.isValid())
        return {};
    const Column c = columns[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (c == Column::period || c == Column::date ? Qt::AlignHCenter
                                                                             : Qt::AlignRight));
    case Qt::FontRole:
        if (index.row() == int(plan->result.rows.size())) {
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

QVariant DatedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The plan is not tested here, only the section's range: before the first setPlan the column
    // list is empty and indexing it would be out of bounds.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(title(columns[std::size_t(section)]));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

} // namespace ui
