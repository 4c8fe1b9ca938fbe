#pragma once

// The plan window's whole input, as a plan file keeps it: both modes'
// fields as typed and chosen, and both lists of adjustments.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/engine/datedplan.h"
#endif
#include "core/engine/repaymentplan.h"

#include <vector>

namespace ui {

struct PlanState {
    bool dated = false; // 计算方式: 按日期计算, else 按期计算
    // Every field: the shared ones (amounts, rates, 还款年数, 首次还款, 还款方式)
    // and those of 按日期计算; `adjustments` is the dated list.
    // assumedQuotes is not the window's: it takes the program's own.
    core::DatedInput input;
    std::vector<core::Adjustment> periodicAdjustments; // 按期计算's list
};

// The periodic plan's input of a state.
core::PlanInput periodicInput(const PlanState &state);

} // namespace ui
