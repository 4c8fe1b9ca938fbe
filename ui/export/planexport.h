#pragma once

// The plan leaves the window as text: on the clipboard (tab-separated cells,
// which paste into a spreadsheet) or in a CSV file (UTF-8 with a BOM), both
// the view's table as tableText writes it.

#include "ui/view/planview.h"

#include <QString>
#include <vector>

namespace ui {

// The whole table, header and 合计 included.
void copyTable(const PlanView &view);
// The header and the given rows of the table (合计 is the row after the
// last), in table order; nothing for no rows.
void copyRows(const PlanView &view, const std::vector<int> &rows);
// Writes the table with ',' between cells through QSaveFile; a failure
// leaves no file. Empty when written, else why not, naming the file.
QString writeCsv(const PlanView &view, const QString &path);

} // namespace ui
