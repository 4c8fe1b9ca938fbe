#pragma once

// The plan window's input and a plan file's document, both ways: the texts
// as typed, the adjustments as the add buttons read them. What does not read
// (an adjustment whose period or amount is no number) is left out, and the
// first such error kept for 提示, as it would be said when typed.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif
#include "core/repaymentplan.h"
#include "ui/plan/planfile.h"

#include <string>

namespace ui {

// 方案名称 (left out when empty), the shared fields and the periodic list.
planfile::Document periodicDocument(const QString &name, const core::PlanInput &input);
// The dated mode's keys, the mode, and the dated list after the periodic one.
void addDatedLoan(planfile::Document &document, bool dated, const core::DatedInput &input);

// The shared fields and the periodic list; a missing key takes what a new
// window shows (首次还款 the next month).
core::PlanInput periodicOf(const planfile::Document &document, std::string &firstError);
// The dated fields over the shared ones of `shared`, and the dated list.
core::DatedInput datedOf(const planfile::Document &document, const core::PlanInput &shared,
                         std::string &firstError);

} // namespace ui
