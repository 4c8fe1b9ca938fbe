#pragma once

// The list of adjustments as the panel shows it: each entry wrapped to the
// list's width, broken only between words, a reason it did not apply on a
// line of its own and greyed; screen readers get each entry on one line.
//
// A plan may hold tens of thousands of entries and a keystroke shows them
// all again, mostly unchanged. So the list is a model over the entries with
// a delegate: a new list is compared with the one shown and only the rows
// that differ are told to the view; an entry is wrapped when the view first
// asks for it, with word widths measured once, not by shaping the text; a
// row's height comes from its number of lines; rows are laid out again only
// when a count of lines changed.

#include "ui/view/planview.h"

#include <QListView>

namespace ui {

class EntryListModel;

class EntryList : public QListView
{
    Q_OBJECT
public:
    EntryList();

    using QListView::show;
    void show(const std::vector<ViewEntry> &entries);
    int count() const;
    // The selected entry, or -1.
    int selectedRow() const;
    void setCurrentRow(int row);

signals:
    void selectedChanged();

protected:
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Gives the model the font, width and grey the entries are shown in.
    void measure();

    EntryListModel *entries;
};

} // namespace ui
