#pragma once

// A plan as an A4 PDF: its loan, adjustments, summaries and chart on the
// first page, then the table with its header on every page and the page
// number at the foot. The fonts are embedded, so the Chinese shows on
// machines without them.

#include "ui/export/exportdata.h"

#include <QString>

namespace ui {

// Writes the PDF through a temporary file beside `path`, renamed when
// complete. Empty when written; otherwise what went wrong, for a message
// box, and no file is left.
[[nodiscard]] QString writePlanPdf(const PlanExport &plan, const QString &path);

} // namespace ui
