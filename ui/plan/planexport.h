#pragma once

// The plan leaves the window as text: on the clipboard (tab-separated cells,
// which paste into a spreadsheet) or in a CSV file (UTF-8 with a BOM).

#include "ui/plan/planfacts.h"

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace ui {

// The whole table, header and 合计 included.
void copyPlan(const core::PlanResult &plan);
// The header and the given rows of the table (合计 is the row after the
// last period), in table order.
void copyPlanRows(const core::PlanResult &plan, std::vector<int> rows);
// The same of any table in core::planTable's lines (datedTable's too).
void copyTable(const std::string &table);
void copyTableRows(const std::string &table, std::vector<int> rows);
// 还款计划表-<金额>元-<年数>年.csv
QString suggestedFileName(const PlanFacts &facts);
// Writes the table through QSaveFile; a failure shows a warning box over
// `parent` and leaves no file. False when nothing was written.
bool savePlanCsv(QWidget *parent, const core::PlanResult &plan, const QString &path);
// The same of a table written with ',' between cells.
bool saveCsvTable(QWidget *parent, const std::string &table, const QString &path);

} // namespace ui
