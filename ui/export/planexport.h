#pragma once

// The plan leaves the window as text: on the clipboard (tab-separated cells,
// which paste into a spreadsheet) or in a CSV file (UTF-8 with a BOM).

#include "core/repaymentplan.h"
// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif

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
// The same of the dated plan (按日期计算).
void copyDatedRows(const core::DatedResult &plan, std::vector<int> rows);
// A table's whole text (core::planTable's or datedTable's).
void copyTable(const std::string &table);
// 还款计划表-<金额>元-<年数>年.csv
QString suggestedFileName(const core::PlanResult &plan);
// Writes the table through QSaveFile; a failure shows a warning box over
// `parent` and leaves no file. False when nothing was written.
bool savePlanCsv(QWidget *parent, const core::PlanResult &plan, const QString &path);
// Writes a table written with ',' between cells through QSaveFile; empty
// when written, else why not, naming the file.
QString writeCsvTable(const std::string &table, const QString &path);
// The same of a table written with ',' between cells.
bool saveCsvTable(QWidget *parent, const std::string &table, const QString &path);

} // namespace ui
