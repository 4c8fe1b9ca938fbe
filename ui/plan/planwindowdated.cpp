/*
 * Computes and shows the plan on real dates, edits its adjustments, and takes or restores the
 * input of both modes. The fields are read by datedInput, computed by makeDatedPlan, and stored
 * and shown by showDated. The adjustments live in the snapshots, dated and current, not in the
 * fields, so each recompute must be handed the list it is to use.
 */
#include "ui/plan/planwindow.h"

// The plan window in 按日期计算, and the whole input of both modes
// (planstate.h); the layout and wiring are planwindow.cpp's.

#include "ui/plan/adjustmentpanel.h"
#include "ui/plan/datedfields.h"
#include "ui/store/lprquotes.h"
#include "ui/plan/planactions.h"
#include "ui/chart/planchart.h"
#include "ui/document/planinputs.h"
#include "ui/plan/plansummary.h"
#include "ui/plan/plantablepane.h"
#include "ui/view/plantext.h"
#include "ui/plan/ratechoices.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace ui {

namespace {

// Both orders compare the key alone; entries of the same period or date count as equal and keep
// the order they came in.
bool byPeriod(const core::Adjustment &a, const core::Adjustment &b) { return a.period < b.period; }
bool byDate(const core::DatedAdjustment &a, const core::DatedAdjustment &b) { return a.date < b.date; }

core::Date today()
{
    const QDate day = QDate::currentDate();
    return {day.year(), day.month(), day.day()};
}

} // namespace

// The loan's fields as the periodic input has them, the dated ones, and the
// assumed quotes.
core::DatedInput PlanWindow::datedInput(std::vector<core::DatedAdjustment> adjustments) const
{
    core::DatedInput in;
    // The periodic input is asked for with an empty list, since just the loan's shared fields are
    // wanted; the dated list is set below.
    core::copySharedFields(input({}), in);
    ui.dated->read(in);
    in.assumedQuotes = LprQuotes::instance().assumed();
    in.adjustments = std::move(adjustments);
    return in;
}

std::vector<core::DatedAdjustment> PlanWindow::datedAdjustments() const
{
    // Before the first dated plan there is no snapshot, and the list is empty.
    return dated ? dated->input.adjustments : std::vector<core::DatedAdjustment>{};
}

void PlanWindow::recomputeDated(std::vector<core::DatedAdjustment> adjustments)
{
    // Replaces whatever refusal was there before, ahead of the new plan being shown.
    refusal = LprQuotes::instance().takeNotice();
    core::DatedInput next = datedInput(std::move(adjustments));
    core::DatedResult result = core::makeDatedPlan(next);
    showDated(std::move(next), std::move(result));
}

void PlanWindow::showDated(core::DatedInput input, core::DatedResult result)
{
    // A snapshot is const and replaced as a whole, so whoever still holds the old one keeps an
    // input and a result that belong together.
    dated = std::make_shared<const DatedSnapshot>(DatedSnapshot{std::move(input), std::move(result)});
    ui.dated->showRates(dated->result);
    showView(*datedView(dated, today()));
}

void PlanWindow::addDated(const core::DatedAdjustment &adjustment)
{
    if (!dated || !dated->result.error.empty())
        return; // 提示 says what is wrong with the loan
    if (const QString full = listFull(adjustmentCounts(), true); !full.isEmpty()) {
        refuse(full);
        return;
    }
    std::vector<core::DatedAdjustment> adjustments = dated->input.adjustments;
    // The new entry goes behind those of its own date: with one in March and two on the same day
    // in May, another for that May day gets index 3. The list must already be sorted by date,
    // which setState sees to.
    const auto at = std::upper_bound(adjustments.begin(), adjustments.end(), adjustment, byDate);
    const auto index = std::size_t(at - adjustments.begin());
    adjustments.insert(at, adjustment);
    // A trial run on a copy: until the outcome is known, dated and edited stay untouched, so a
    // refusal leaves the shown plan as it was.
    core::DatedInput next = datedInput(std::move(adjustments));
    core::DatedResult plan = core::makeDatedPlan(next);
    // Outcomes are read by the position in the list handed in, so makeDatedPlan has to keep that
    // order.
    if (const core::DatedOutcome &outcome = plan.adjustments[index]; !outcome.applied) {
        refuse(QString::fromStdString(outcome.reason));
        return;
    }
    edited = true;
    refusal.clear();
    showDated(std::move(next), std::move(plan));
    // Comes after showDated, so that the index refers to the list now stored.
    ui.adjustments->accept(int(index));
}

void PlanWindow::removeAdjustment(int index)
{
    edited = true;
    if (ui.dated->dated()) {
        std::vector<core::DatedAdjustment> adjustments = datedAdjustments();
        // An index outside the list removes nothing; the plan is recomputed all the same.
        if (index >= 0 && index < int(adjustments.size()))
            adjustments.erase(adjustments.begin() + index);
        recomputeDated(std::move(adjustments));
        return;
    }
    // The snapshot's list is const, so a copy is changed and handed to the recompute. current must
    // be set by now.
    std::vector<core::Adjustment> adjustments = current->input.adjustments;
    if (index >= 0 && index < int(adjustments.size()))
        adjustments.erase(adjustments.begin() + index);
    recomputeWith(std::move(adjustments));
}

void PlanWindow::offerRates()
{
    offerChoices(ui.commercialRate, commercialRateChoices(LprQuotes::instance().all()));
}

PlanState PlanWindow::state() const
{
    PlanState state;
    state.dated = ui.dated->dated();
    state.input = datedInput(datedAdjustments());
    // The assumed quotes are left out of the state; after setState, datedInput takes them from
    // LprQuotes again.
    state.input.assumedQuotes.clear();
    state.periodicAdjustments = current->input.adjustments;
    return state;
}

void PlanWindow::setState(const PlanState &state)
{
    const core::DatedInput &in = state.input;
    {
        // Held to the end of this block, so the fields are filled as one step and the recompute
        // below finds them complete.
        const auto quiet = quietLoanFields();
        ui.commercialAmount->setText(QString::fromStdString(in.commercialAmount));
        ui.commercialRate->setEditText(QString::fromStdString(in.commercialRate));
        ui.fundAmount->setText(QString::fromStdString(in.fundAmount));
        ui.fundRate->setEditText(QString::fromStdString(in.fundRate));
        ui.years->setText(QString::fromStdString(in.years));
        ui.firstYear->setText(QString::fromStdString(in.firstYear));
        ui.firstMonth->setText(QString::fromStdString(in.firstMonth));
        (in.method == core::PlanMethod::equalPrincipal ? ui.equalPrincipal : ui.equalInstalment)
            ->setChecked(true);
        ui.dated->set(in, state.dated);
    }
    ui.adjustments->setDated(state.dated);
    std::vector<core::DatedAdjustment> datedList = in.adjustments;
    // Restores the order addDated's search relies on, whatever order the state came in; equal
    // dates stay as given.
    std::stable_sort(datedList.begin(), datedList.end(), byDate);
    std::vector<core::Adjustment> periodicList = state.periodicAdjustments;
    std::stable_sort(periodicList.begin(), periodicList.end(), byPeriod);
    // The mode not shown keeps its list in its snapshot, computed but not shown.
    if (state.dated) {
        // Both branches read the loan from the fields just filled, so they must come after the
        // block above. The hidden mode's snapshot is stored first, then the shown mode is
        // recomputed.
        current = core::makeSnapshot(input(periodicList));
        recomputeDated(std::move(datedList));
    } else {
        core::DatedInput next = datedInput(std::move(datedList));
        core::DatedResult result = core::makeDatedPlan(next);
        dated = std::make_shared<const DatedSnapshot>(DatedSnapshot{std::move(next), std::move(result)});
        recomputeWith(std::move(periodicList));
    }
}

core::PlanInput periodicInput(const PlanState &state)
{
    // Works from the state alone, without a window. The list comes from periodicAdjustments, as
    // the one inside state.input is the dated mode's.
    core::PlanInput input = core::sharedFields(state.input);
    input.adjustments = state.periodicAdjustments;
    return input;
}

} // namespace ui
