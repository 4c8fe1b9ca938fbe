#pragma once

// The plan window's input as a plan file's document: the texts as typed.
// The way back, a document to the window's input, is planInputs
// (ui/document/planinputs.h), which the comparison shares.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif
#include "core/repaymentplan.h"
#include "ui/document/planfile.h"
#include "ui/document/planinputs.h"

#include <string>
#include <vector>

namespace ui {

// 方案名称 (left out when empty), the shared fields and the periodic list.
planfile::Document periodicDocument(const QString &name, const core::PlanInput &input);
// The dated mode's keys, the mode, and the dated list after the periodic one.
void addDatedLoan(planfile::Document &document, bool dated, const core::DatedInput &input);

} // namespace ui
