#pragma once

// One computation of the plan window, and what its regions show of it. The
// snapshot is made once per edit and shared, never changed, by the table, the
// chart, the summaries, the adjustment list and the export; planFacts is the
// one place that reads from it what the core does not say outright.

#include "core/repaymentplan.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

struct PlanSnapshot {
    core::PlanInput input;
    core::PlanResult result;
};
using SharedPlan = std::shared_ptr<const PlanSnapshot>;

// An adjustment of the input and what the plan made of it.
struct AdjustmentEntry {
    core::Adjustment adjustment;
    core::AdjustmentOutcome outcome; // applied, when the loan has an error
};

struct PlanMonth {
    int year = 0, month = 0;
};

struct PlanFacts {
    bool shows = false;    // no error, and rows to show
    bool combined = false; // both parts present
    core::LoanPart singlePart = core::LoanPart::commercial; // the part of a single loan
    core::Fen loan = 0;    // the amount borrowed, both parts
    QString years;         // the term as read, without trailing zeros: "2.5"
    bool anyApplied = false;
    // The caption of the other strategy's figures.
    QString otherCaption;
    std::vector<AdjustmentEntry> entries; // in the input's order
    // Each part's last row of a combined loan.
    std::optional<PlanMonth> commercialEnd, fundEnd;
};

// The loan's parts, its amount and term, whether anything applied, the other
// strategy's caption and each part's end are read here from the rows, the
// totals and the input, as long as the core's result does not carry them.
PlanFacts planFacts(const PlanSnapshot &plan);

// What the note under the table says: how the plan's interest differs from
// the main window's, which rounds only its results.
QString roundingNote(const PlanSnapshot &plan);

} // namespace ui
