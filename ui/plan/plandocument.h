#pragma once

// The plan window's input and a plan file's document, both ways: the texts
// as typed, the adjustments as the add buttons read them. An adjustment that
// does not read (its period or amount no number, neither a period nor a
// date) cannot join a list; it is kept as it stands in the file, so that a
// save writes it back, and the first error is said in 提示 as it would be
// when typed.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif
#include "core/repaymentplan.h"
#include "ui/plan/planfile.h"

#include <string>
#include <vector>

namespace ui {

// The file's adjustments that do not read, and why the first does not.
struct Unread {
    std::string first;
    std::vector<planfile::Adjustment> entries;
};

// 方案名称 (left out when empty), the shared fields and the periodic list.
planfile::Document periodicDocument(const QString &name, const core::PlanInput &input);
// The dated mode's keys, the mode, and the dated list after the periodic one.
void addDatedLoan(planfile::Document &document, bool dated, const core::DatedInput &input);

// The shared fields and the periodic list; a missing key takes what a new
// window shows (首次还款 the next month).
core::PlanInput periodicOf(const planfile::Document &document, Unread &unread);
// The dated fields over the shared ones of `shared`, and the dated list.
core::DatedInput datedOf(const planfile::Document &document, const core::PlanInput &shared,
                         Unread &unread);
// What 提示 says of them: the first error as typed, and how many more there are.
QString unreadText(const Unread &unread);

} // namespace ui
