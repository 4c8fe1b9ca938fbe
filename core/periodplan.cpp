#include "planengine.h"

namespace core {

// Not computed yet: every case of the guard fails until the adapter is built.
PlanResult makePlanOnDates(const PlanInput &) { return {}; }

} // namespace core
