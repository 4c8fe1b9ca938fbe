#pragma once

// One computation of the plan window, and what its regions show of it. The
// snapshot is made once per edit and shared, never changed, by the table, the
// chart, the summaries, the adjustment list and the export; planFacts is the
// one place that turns the core's facts into what each region shows.

#include "core/repaymentplan.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

using PlanSnapshot = core::PlanSnapshot;
using SharedPlan = std::shared_ptr<const PlanSnapshot>;

struct PlanMonth {
    int year = 0, month = 0;
};

struct PlanFacts {
    bool shows = false;    // no error, and rows to show
    bool combined = false; // both parts present
    core::LoanPart singlePart = core::LoanPart::commercial; // the part of a single loan
    bool anyApplied = false;
    // The caption of the other strategy's figures.
    QString otherCaption;
    // Every adjustment of the input, in its order, with what the plan made of
    // it: all taken as applied while the loan has an error.
    std::vector<core::AdjustmentOutcome> entries;
    // Each part's last row of a combined loan.
    std::optional<PlanMonth> commercialEnd, fundEnd;
};

// What each region shows of the snapshot, as the core's result says it.
PlanFacts planFacts(const PlanSnapshot &plan);

// What the note under the table says: how the plan's interest differs from
// the main window's, which rounds only its results.
QString roundingNote(const PlanSnapshot &plan);

} // namespace ui
