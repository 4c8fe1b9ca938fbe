#pragma once

// The rates the plan's rate lists offer, from the published tables
// (core/ratedata.h): today's, labelled.

#include "ui/plan/planform.h"

#include <vector>

namespace ui {

// The latest 5-year-and-over LPR, it less 30 and 45 basis points (the usual
// floors of first and second homes), and the latest 1-year LPR.
std::vector<RateChoice> commercialRateChoices();
// The latest first-home provident-fund rates, over 5 years and up to 5 years.
std::vector<RateChoice> fundRateChoices();

} // namespace ui
