#pragma once

// The repayment plan, all of it: its records (plantypes.h), the field
// readers (planfields.h), the schedule engine (planengine.h) and its text
// and columns (plantext.h).

#include "planengine.h"
#include "planfields.h"
#include "plantext.h"
#include "plantypes.h"
