#pragma once

// The dated plan as a table: its rows in date order (instalments and
// prepayments) and a 合计 row last, in the core's columns (datedColumns), as
// the clipboard and the CSV have them but for the thousands commas. A new
// plan resets the model once.

#include "ui/view/datedfacts.h"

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

private:
    QString text(int row, const core::DatedColumn &column) const;

    SharedDated plan;
    std::vector<core::DatedColumn> columns;
};

} // namespace ui
