#pragma once

// The plan's table with what goes with it: the note on rounding under it,
// and 复制表格 and 另存为 CSV… (Ctrl+C copies the chosen rows). Its first two
// columns stay in view while it scrolls sideways; its columns share out the
// width it has.

#include "ui/view/datedfacts.h"
#include "ui/view/planfacts.h"

#include <QWidget>
#include <string>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace ui {

class DatedTableModel;
class FrozenColumnsTable;
class PlanTableModel;

class PlanTablePane : public QWidget
{
    Q_OBJECT
public:
    PlanTablePane();
    void showPlan(const SharedPlan &plan);
    // 按日期计算: 期数 and 还款日期 stay in view.
    void showDated(const SharedDated &plan);
    // Writes the table shown as CSV (planexport.h); false when nothing was written.
    bool saveCsv(QWidget *parent, const QString &path) const;
    // A button of the window's at the row's end, after 另存为 CSV….
    void addButton(QWidget *button);

signals:
    // 另存为 CSV… was pressed: where to save is the window's to ask.
    void saveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void copySelectedRows();
    void showModel(QAbstractItemModel *shown, bool shows);
    QStringList widthSamples(int section) const;
    std::string tableText(char separator) const;

    PlanTableModel *model;
    DatedTableModel *datedModel;
    SharedDated dated; // shown instead of `current` while set
    FrozenColumnsTable *table;
    QLabel *note;
    QPushButton *copy, *save;
    QHBoxLayout *buttonRow;
    SharedPlan current;
};

} // namespace ui
