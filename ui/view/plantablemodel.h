#pragma once

// The plan as a table: its rows and a 合计 row last, in the view's columns.
// Besides the text shown (money grouped) each cell answers its value by
// role, so that a reader computes with values, never with display text. A
// new view resets the model once.

#include "ui/view/planview.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace ui {

class PlanTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The values a cell answers besides Qt::DisplayRole; an empty QVariant
    // where the cell holds none of that kind.
    enum Role {
        FenRole = Qt::UserRole + 1, // money in fen (qint64)
        RateRole,                   // an annual rate in millionths of a percent (qint64)
        DateRole,                   // a date (QDate; a month's first day for 还款年月)
    };

    using QAbstractTableModel::QAbstractTableModel;

    // A view without rows shows its header only.
    void show(const PlanView &view);
    // The texts that decide a column's width: its first row and its 合计 row.
    QStringList widthSamples(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    SharedView view;
};

} // namespace ui
