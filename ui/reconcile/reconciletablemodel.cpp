/*
 * Lays the bank's rows and the plan's projected rows out as one flat table. show() swaps in the
 * rows, the plan and the reconciliation together; after that every count and cell is worked out
 * from those three on demand. data() sends table rows below m_rows.size() to bankData() and the
 * rest to projectedData(). Reconciliation results are either empty or match the bank's rows one to
 * one, and the indexing in bankData() and difference() rests on that. Amount columns are reduced
 * to a StatementField and a side by fieldOf() and isBank(), so one path serves all four pairs.
 */
#include "ui/reconcile/reconciletablemodel.h"

#include "ui/view/plantext.h"

#include <QBrush>
#include <QStringList>

namespace ui {

namespace {

using core::StatementField;

// The amount column of a bank's or plan's cell pair.
StatementField fieldOf(int column)
{
    // The default takes in both balance columns, but also period, date and verdict, so the result
    // means something only once those three have been ruled out.
    switch (column) {
    case ReconcileTableModel::bankPayment:
    case ReconcileTableModel::planPayment: return StatementField::payment;
    case ReconcileTableModel::bankPrincipal:
    case ReconcileTableModel::planPrincipal: return StatementField::principal;
    case ReconcileTableModel::bankInterest:
    case ReconcileTableModel::planInterest: return StatementField::interest;
    default: return StatementField::balance;
    }
}

bool isBank(int column)
{
    return column == ReconcileTableModel::bankPayment || column == ReconcileTableModel::bankPrincipal ||
           column == ReconcileTableModel::bankInterest || column == ReconcileTableModel::bankBalance;
}

QString fieldWord(StatementField field)
{
    // The name is a string_view, which need not end in a null, so its length is passed along.
    const std::string_view name = core::statementFieldName(field);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// "+0.01" / "−0.01": the bank's amount less the plan's.
QString signedYuan(core::Fen fen)
{
    // The sign is written separately and the amount made positive first, so −1 fen becomes "−" and
    // the text of 1 fen. Zero takes "+".
    return (fen < 0 ? QStringLiteral("−") : QStringLiteral("+")) + groupedFen(fen < 0 ? -fen : fen);
}

// What the plan's row holds where a bank row compares it: a prepayment's
// 本金 and 月供 take what it repays too.
std::optional<core::Fen> planValue(const core::PlanRow &row, StatementField field)
{
    // A row with payment 500000, principal 300000 and prepaid 1000000 fen gives 1500000 and
    // 1300000; interest and balance are taken as they stand.
    switch (field) {
    case StatementField::payment: return row.payment + row.prepaid;
    case StatementField::principal: return row.principal + row.prepaid;
    case StatementField::interest: return row.interest;
    case StatementField::balance: return row.balance;
    default: return std::nullopt;
    }
}

std::optional<core::Fen> bankValue(const core::StatementRow &row, StatementField field)
{
    switch (field) {
    case StatementField::payment: return row.payment;
    case StatementField::principal: return row.principal;
    case StatementField::interest: return row.interest;
    case StatementField::balance: return row.balance;
    default: return std::nullopt;
    }
}

QString dateWords(core::Date d) { return QString::fromStdString(core::dateText(d)); }

} // namespace

void ReconcileTableModel::show(std::vector<core::StatementRow> rows, core::PlanResult plan,
                               core::Reconciliation reconciliation)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_plan = std::move(plan);
    m_reconciliation = std::move(reconciliation);
    // bankData() indexes the results by bank row, so five rows with four results would read past
    // the end. The test uses the members, as the parameters have been moved from.
    if (m_reconciliation.rows.size() != m_rows.size())
        m_reconciliation.rows.clear(); // nothing reconciled: the bank's rows alone
    endResetModel();
}

void ReconcileTableModel::setColours(QColor difference, QColor projection)
{
    m_difference = difference;
    m_projection = projection;
    // With no rows the last index would be row −1. Only the background role is announced, since
    // colours change no text.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1), {Qt::BackgroundRole});
}

int ReconcileTableModel::projectedRows() const
{
    // The sizes are unsigned, so a start at or past the plan's end must be caught before the
    // subtraction wraps. With 360 plan rows and a start of 24, 336 rows are projected.
    if (m_rows.empty() || m_reconciliation.rows.empty() || m_reconciliation.projectionFrom >= m_plan.rows.size())
        return 0;
    return int(m_plan.rows.size() - m_reconciliation.projectionFrom);
}

int ReconcileTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + projectedRows();
}

int ReconcileTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ReconcileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles stand in the order of the Column enum and must move with it; value() gives an
    // empty string for a section outside the list.
    static const QStringList titles{
        QStringLiteral("期数"),     QStringLiteral("还款日期"), QStringLiteral("银行月供"),
        QStringLiteral("方案月供"), QStringLiteral("银行本金"), QStringLiteral("方案本金"),
        QStringLiteral("银行利息"), QStringLiteral("方案利息"), QStringLiteral("银行剩余本金"),
        QStringLiteral("方案剩余本金"), QStringLiteral("对账")};
    return titles.value(section);
}

const core::CellDifference *ReconcileTableModel::difference(int row, StatementField field) const
{
    // The row is a bank row, not a table row. The pointer returned leads into m_reconciliation and
    // does not outlive the next show().
    if (m_reconciliation.rows.empty())
        return nullptr;
    for (const core::CellDifference &d : m_reconciliation.rows[std::size_t(row)].differences)
        if (d.field == field)
            return &d;
    return nullptr;
}

QVariant ReconcileTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (row < int(m_rows.size()))
        return bankData(row, index.column(), role);
    // With 5 bank rows and a projection from plan row 7, table row 6 shows plan row 7 + 6 − 5 = 8.
    // Adding before subtracting keeps the unsigned sum from dipping below zero.
    return projectedData(m_reconciliation.projectionFrom + std::size_t(row) - m_rows.size(), index.column(), role);
}

QVariant ReconcileTableModel::bankData(int row, int column, int role) const
{
    const core::StatementRow &bank = m_rows[std::size_t(row)];
    const core::ReconciledRow *reconciled =
        m_reconciliation.rows.empty() ? nullptr : &m_reconciliation.rows[std::size_t(row)];
    // Null stands both for a bank row without a counterpart and for an index beyond the plan, so
    // the code below has one case to test.
    const core::PlanRow *plan =
        reconciled && reconciled->planRow && *reconciled->planRow < m_plan.rows.size()
            ? &m_plan.rows[*reconciled->planRow]
            : nullptr;
    const bool differs = reconciled && !reconciled->agrees();
    const StatementField field = fieldOf(column);
    const core::CellDifference *diff =
        isBank(column) && plan ? difference(row, field) : nullptr;
    // The plan's cell of a differing pair stays unmarked, because diff is looked up for bank
    // columns only.
    const bool marked = diff || (column == verdict && differs);

    if (role == differenceRole)
        return marked;
    if (role == projectionRole)
        return false;
    // An invalid QVariant leaves the cell to the view's own background.
    if (role == Qt::BackgroundRole)
        return marked && m_difference.isValid() ? QVariant(QBrush(m_difference)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return column == verdict ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && diff)
        return QStringLiteral("银行%1 %2元，方案 %3元，相差%4元")
            .arg(fieldWord(field), groupedFen(diff->bank), groupedFen(diff->plan), signedYuan(diff->difference()));
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};

    switch (column) {
    case period:
        if (bank.period)
            return QString::number(*bank.period);
        return bank.kind == core::StatementRowKind::payoff ? QStringLiteral("结清") : QStringLiteral("提前还款");
    case date: return dateWords(bank.date);
    // The order matters: without a reconciliation the cell is blank, and a missing plan row must
    // be reported before an empty list of differences could pass for agreement.
    case verdict: {
        if (!reconciled)
            return QString();
        if (!plan)
            return QStringLiteral("方案中没有这一行");
        if (reconciled->differences.empty())
            return QStringLiteral("一致");
        QStringList words;
        for (const core::CellDifference &d : reconciled->differences)
            words << QStringLiteral("%1相差%2元").arg(fieldWord(d.field), signedYuan(d.difference()));
        return words.join(QStringLiteral("，"));
    }
    default: break;
    }
    if (isBank(column)) {
        // An amount the bank did not give stays blank rather than showing as zero. One that is 1
        // fen above the plan's is followed by （+0.01）.
        const std::optional<core::Fen> value = bankValue(bank, field);
        if (!value)
            return QString();
        return diff ? groupedFen(*value) + QStringLiteral("（") + signedYuan(diff->difference()) + QStringLiteral("）")
                    : groupedFen(*value);
    }
    if (!plan)
        return QString();
    const std::optional<core::Fen> value = planValue(*plan, field);
    return value ? groupedFen(*value) : QString();
}

QVariant ReconcileTableModel::projectedData(std::size_t planRow, int column, int role) const
{
    if (planRow >= m_plan.rows.size())
        return {};
    const core::PlanRow &plan = m_plan.rows[planRow];
    if (role == differenceRole)
        return false;
    if (role == projectionRole)
        return true;
    if (role == Qt::BackgroundRole)
        return m_projection.isValid() ? QVariant(QBrush(m_projection)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return column == verdict ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (column) {
    // A plan row numbered 0 or less is shown as a prepayment.
    case period: return plan.period > 0 ? QString::number(plan.period) : QStringLiteral("提前还款");
    case date: return dateWords(plan.date);
    case verdict: return QStringLiteral("预测");
    default: break;
    }
    if (isBank(column))
        return QString();
    const std::optional<core::Fen> value = planValue(plan, fieldOf(column));
    return value ? groupedFen(*value) : QString();
}

} // namespace ui
