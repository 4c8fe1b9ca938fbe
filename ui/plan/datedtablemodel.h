#pragma once

// The dated plan as a table: its rows in date order (instalments and
// prepayments) and a 合计 row last, in the columns of core::datedTable. A new
// plan resets the model once.

#include "ui/plan/datedfacts.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace ui {

class DatedTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Null, or a plan with an error, shows nothing.
    void setPlan(SharedDated plan);
    // The texts that decide a column's width: its first row and its 合计 row.
    QStringList widthSamples(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    enum class Column {
        period, date, payment, principal, interest, prepaid, balance, commercialPrincipal,
        commercialInterest, fundPrincipal, fundInterest, rate, commercialRate, fundRate
    };

private:
    QString text(int row, Column column) const;

    SharedDated plan;
    std::vector<Column> columns;
};

} // namespace ui
