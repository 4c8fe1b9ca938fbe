#pragma once

// A table whose first columns stay in view while it scrolls sideways: a
// second view over them, sharing the model and the selection, follows the
// table's rows and widths. Its header asks for no more width than a title
// needs within the margins the style draws it in.

#include <QTableView>

class QFontMetrics;

namespace ui {

// A little more than `metrics` measures where `text` has CJK glyphs: a face
// that falls back for them may draw them wider.
int fallbackSlack(const QString &text, const QFontMetrics &metrics);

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
