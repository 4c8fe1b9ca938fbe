#pragma once

// The plan window's state as a plan file's document: the texts as typed.
// The way back, a document to the window's input, is planInputs
// (ui/document/planinputs.h), which the comparison shares.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/engine/datedplan.h"
#endif
#include "core/engine/repaymentplan.h"
#include "ui/document/planfile.h"
#include "ui/document/planinputs.h"
#include "ui/document/planstate.h"

#include <string>
#include <vector>

namespace ui {

// 方案名称 (left out when empty), every field of the loan, the periodic
// list, then the dated one.
planfile::Document documentOf(const QString &name, const PlanState &state);

} // namespace ui
