#pragma once

// One computation in either mode: the input, which says the mode, and the
// plan it produced, never changed after, shared by every view of it.

#include "core/engine/datedplan.h"
#include "core/engine/planengine.h"

#include <memory>
#include <variant>

namespace core {

struct PlanSnapshot {
    std::variant<PlanInput, DatedInput> input; // 按期计算 or 按日期计算
    PlanResult result;

    bool byDate() const { return std::holds_alternative<DatedInput>(input); }
    // The input of its mode; asking the other mode's is a fault.
    const PlanInput &periodic() const { return std::get<PlanInput>(input); }
    const DatedInput &dated() const { return std::get<DatedInput>(input); }
};

// The plan of `input`, kept with it.
std::shared_ptr<const PlanSnapshot> makeSnapshot(PlanInput input);
std::shared_ptr<const PlanSnapshot> makeSnapshot(DatedInput input);

} // namespace core
