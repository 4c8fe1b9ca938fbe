#pragma once

// A table whose first columns stay in view while it scrolls sideways: a
// second view over them, sharing the model and the selection, follows the
// table's rows and widths.

#include <QTableView>

namespace ui {

class FrozenColumnsTable : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenColumnsTable(int frozenColumns);
    void setModel(QAbstractItemModel *model) override;
    // After the columns' widths or the model change.
    void updateFrozen();
    QTableView *frozenView() const { return frozen; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void place();
    int frozenWidth() const;

    int count;
    QTableView *frozen;
};

} // namespace ui
