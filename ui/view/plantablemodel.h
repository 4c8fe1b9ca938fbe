#pragma once

// The repayment plan as a table: one row per period and a 合计 row last, over
// the core's rows and columns (core::planColumns); money is shown grouped. A new plan resets the model once.

#include "core/repaymentplan.h"
#include "ui/view/plantext.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>
#include <vector>

namespace ui {

// What both plan tables' models answer alike: a column's header, centred, and
// the bold 合计 row.
QVariant columnHeader(std::string_view title, int role);
QVariant totalRowFont();

class PlanTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Null, or a plan with an error, shows nothing.
    void setPlan(std::shared_ptr<const core::PlanResult> plan);
    const core::PlanColumn &column(int section) const { return columns[std::size_t(section)]; }
    // The texts that decide a column's width: its first row and its 合计 row
    // (every amount is at most its sum; the balance is largest first).
    QStringList widthSamples(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(int row, const core::PlanColumn &column) const;

    std::shared_ptr<const core::PlanResult> plan;
    std::vector<core::PlanColumn> columns; // core::planColumns of the plan
};

} // namespace ui
