#pragma once

// The repayment plan, all of it: its records (plantypes.h), the field
// readers (planfields.h), the schedule engine (planengine.h) and its text
// and columns (plantext.h).

#include "core/engine/planengine.h"
#include "core/plan/planfields.h"
#include "core/plan/plantext.h"
#include "core/plan/plantypes.h"
