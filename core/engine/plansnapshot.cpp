/*
 * Runs the engine that fits the input's type and keeps input and result together in one shared,
 * constant snapshot.
 */
#include "core/engine/plansnapshot.h"

#include <utility>

namespace core {

std::shared_ptr<const PlanSnapshot> makeSnapshot(PlanInput input)
{
    // Computed first, because the return moves the input away.
    PlanResult result = makePlan(input);
    return std::make_shared<const PlanSnapshot>(PlanSnapshot{std::move(input), std::move(result)});
}

std::shared_ptr<const PlanSnapshot> makeSnapshot(DatedInput input)
{
    PlanResult result = makeDatedPlan(input);
    return std::make_shared<const PlanSnapshot>(PlanSnapshot{std::move(input), std::move(result)});
}

} // namespace core
