#pragma once

// 对账表: each of the bank's rows beside the plan's row of the same date and
// kind, then the plan's rows after the bank's last as its projection (预测).
// A bank cell that differs from the plan's is marked twice: its ground
// (differenceRole), and the difference written after the amount, so that it
// does not rest on colour alone. The 对账 column says the same in words.

// moc cannot parse the standard library's <compare>, which the core's dates
// include; it needs no more than the names.
#ifndef Q_MOC_RUN
#include "core/statement/statementfit.h"
#endif

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace ui {

class ReconcileTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        period, date, bankPayment, planPayment, bankPrincipal, planPrincipal, bankInterest, planInterest,
        bankBalance, planBalance, verdict, columnCount_
    };
    // True on a bank cell that differs from the plan's and on the verdict of its row.
    static constexpr int differenceRole = Qt::UserRole + 1;
    // True on every cell of a projected row.
    static constexpr int projectionRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    // The rows as read, the plan they were reconciled with and what came of
    // it; empty rows clear the table.
    void show(std::vector<core::StatementRow> rows, core::PlanResult plan, core::Reconciliation reconciliation);
    // The grounds of marked cells, from the view's palette.
    void setColours(QColor difference, QColor projection);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many of the rows are the projection's.
    int projectedRows() const;

private:
    QVariant bankData(int row, int column, int role) const;
    QVariant projectedData(std::size_t planRow, int column, int role) const;
    const core::CellDifference *difference(int row, core::StatementField field) const;

    std::vector<core::StatementRow> m_rows;
    core::PlanResult m_plan;
    core::Reconciliation m_reconciliation;
    QColor m_difference, m_projection;
};

} // namespace ui
