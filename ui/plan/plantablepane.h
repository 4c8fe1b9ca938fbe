#pragma once

// The plan's table with what goes with it: the note on rounding under it,
// and 复制表格 and 另存为 CSV… (Ctrl+C copies the chosen rows). Its first two
// columns stay in view while it scrolls sideways; its columns share out the
// width it has.

#include "ui/view/planview.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace ui {

class FrozenColumnsTable;
class PlanTableModel;

class PlanTablePane : public QWidget
{
    Q_OBJECT
public:
    PlanTablePane();
    using QWidget::show;
    void show(const PlanView &view);
    // Writes the table shown as CSV (planexport.h): empty when written, else
    // why not; nullopt when there is no table to write.
    std::optional<QString> saveCsv(const QString &path) const;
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

    PlanTableModel *model;
    FrozenColumnsTable *table;
    QLabel *note;
    QPushButton *copy, *save;
    QHBoxLayout *buttonRow;
    SharedView current;
};

} // namespace ui
