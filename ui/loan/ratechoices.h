#pragma once

// The rates the plan's rate lists offer, from the tables (core/ratedata.h,
// with the quotes the user assumes): the latest, labelled.

#include "core/base/ratedata.h"
#include "ui/common/planform.h"

#include <span>
#include <vector>

namespace ui {

// The latest 5-year-and-over LPR of `quotes` (in date order), it less 30 and
// 45 basis points (the usual floors of first and second homes), and the
// latest 1-year LPR; an assumed quote says so.
std::vector<RateChoice> commercialRateChoices(std::span<const core::LprQuote> quotes);
// The latest first-home provident-fund rates, over 5 years and up to 5 years.
std::vector<RateChoice> fundRateChoices();

} // namespace ui
