#pragma once

// A plan as an Excel workbook: sheet 还款计划表 with the table as numbers and
// dates (the 合计 row as SUM formulas with their results), sheet 贷款信息 with
// the loan, the adjustments and the summaries. The library that writes it is
// loaded on the first export, so that start-up does not pay for it.

#include "ui/export/exportdata.h"

#include <QString>

namespace ui {

// Writes the workbook to a temporary file beside `path`, renamed when
// complete. Empty when written; otherwise what went wrong, for a message
// box, and no file is left.
[[nodiscard]] QString writePlanXlsx(const PlanExport &plan, const QString &path);

} // namespace ui
