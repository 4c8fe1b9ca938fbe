#pragma once

// How the plan's windows write months and money.

#include "core/engine/repaymentplan.h"

#include <QString>

namespace ui {

// "2027年01月".
QString planMonthText(int year, int month);
// "1,234.56".
QString groupedFen(core::Fen value);
// "1,234.56元".
QString yuanText(core::Fen value);
// A decimal without a zero fraction: "12.00" is "12"; with `anyTrailingZero`
// the fraction loses its trailing zeros too: "2.50" is "2.5".
QString withoutZeroFraction(QString decimal, bool anyTrailingZero = false);

// Whether the plan has rows to show: no error, and at least one row.
inline bool planShows(const core::PlanResult &plan)
{
    return plan.error.empty() && !plan.rows.empty();
}

} // namespace ui
