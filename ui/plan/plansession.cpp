/*
 * Keeps one computed snapshot for each mode and replaces it whole on an edit. The fields live in
 * the form and the lists of adjustments in the snapshots' inputs, so a recomputation joins the
 * form's fields with a list copied from the old snapshot. The result goes through show(), which
 * stores it under its mode, emits the view and then the message. Because the fields are read back
 * from the form, the form must be set before anything is computed.
 */
#include "ui/plan/plansession.h"

#include "ui/loan/loanform.h"
#include "ui/store/lprquotes.h"

#include <QDate>
#include <algorithm>

namespace ui {

namespace {

// Both compare strictly and are used with stable_sort and upper_bound: entries of equal period or
// date keep their order, and a new one goes in after them.
bool byPeriod(const core::Adjustment &a, const core::Adjustment &b) { return a.period < b.period; }
bool byDate(const core::Adjustment &a, const core::Adjustment &b) { return a.date < b.date; }

// An index outside the list, -1 included, erases nothing.
template <typename T>
void eraseAt(std::vector<T> &list, int index)
{
    if (index >= 0 && index < int(list.size()))
        list.erase(list.begin() + index);
}

} // namespace

// Holds references, so the form and the quotes must outlive the session. No plan is computed here:
// the snapshots and the view stay null until the first computation, and add() and counts() read
// `current` without a check.
PlanSession::PlanSession(LoanForm &form, LprQuotes &quotes) : form(form), quotes(quotes) {}

bool PlanSession::dated() const { return form.dated(); }

core::PlanInput PlanSession::input(std::vector<core::Adjustment> adjustments) const
{
    core::PlanInput in = core::sharedFields(form.state().input);
    in.adjustments = std::move(adjustments);
    return in;
}

// The form's input is taken whole, then the assumed quotes and the list are written over whatever
// it held for them.
core::DatedInput PlanSession::datedInput(std::vector<core::Adjustment> adjustments) const
{
    core::DatedInput in = form.state().input;
    in.assumedQuotes = quotes.assumed();
    in.adjustments = std::move(adjustments);
    return in;
}

// The lists come from the snapshots, not from the form; a mode that has no snapshot yet gives an
// empty list. Unread entries are not part of the state.
PlanState PlanSession::state() const
{
    PlanState s = form.state();
    s.input.adjustments = datedCurrent ? datedCurrent->dated().adjustments : std::vector<core::Adjustment>{};
    s.periodicAdjustments = current ? current->periodic().adjustments : std::vector<core::Adjustment>{};
    return s;
}

void PlanSession::setState(const PlanState &state)
{
    // Comes first because input(), datedInput() and dated() all read the form; computed earlier,
    // the plans would get the old fields.
    form.set(state);
    emit modeSet(state.dated);
    std::vector<core::Adjustment> datedList = state.input.adjustments;
    std::stable_sort(datedList.begin(), datedList.end(), byDate);
    std::vector<core::Adjustment> periodicList = state.periodicAdjustments;
    std::stable_sort(periodicList.begin(), periodicList.end(), byPeriod);
    // The mode not shown keeps its list in its snapshot, computed but not shown.
    if (state.dated) {
        current = core::makeSnapshot(input(std::move(periodicList)));
        recomputeDated(std::move(datedList));
    } else {
        core::DatedInput next = datedInput(std::move(datedList));
        core::PlanResult result = core::makeDatedPlan(next);
        datedCurrent = std::make_shared<const PlanSnapshot>(PlanSnapshot{std::move(next), std::move(result)});
        recomputeWith(std::move(periodicList));
    }
}

// Replaces the loan and the periodic list. The fund fields are cleared, since a request describes
// a commercial loan only, while an empty first payment or an absent method keeps what the form
// has. The dated list is left alone.
void PlanSession::fill(const PlanRequest &request)
{
    PlanState next = form.state();
    core::DatedInput &in = next.input;
    in.commercialAmount = request.commercialAmount.toStdString();
    in.commercialRate = request.commercialRate.toStdString();
    in.fundAmount.clear();
    in.fundRate.clear();
    in.years = request.years.toStdString();
    if (!request.firstYear.isEmpty())
        in.firstYear = request.firstYear.toStdString();
    if (!request.firstMonth.isEmpty())
        in.firstMonth = request.firstMonth.toStdString();
    if (request.method)
        in.method = *request.method;
    std::vector<core::Adjustment> adjustments = request.adjustments;
    std::stable_sort(adjustments.begin(), adjustments.end(), byPeriod);
    // Periods are the periodic plan's: it shows them.
    if (next.dated && (!adjustments.empty() || !request.refusal.isEmpty()))
        next.dated = false;
    form.set(next);
    emit modeSet(next.dated);
    unreadAdjustments.clear();
    // The note and the edited mark are set before the recomputation, because showMessage() shows
    // the note only while the plan counts as unedited.
    note = request.note;
    setEdited(false);
    if (next.dated) {
        current = core::makeSnapshot(input(std::move(adjustments))); // shown on switching back
        recompute(); // the loan; the dated list stays
    } else {
        recomputeWith(std::move(adjustments));
    }
    // Must follow the recomputation, which overwrites the refusal with the quotes' notice.
    if (!request.refusal.isEmpty())
        refuse(request.refusal);
}

QString PlanSession::bringBack(const planfile::Document &document)
{
    PlanInputs in = planInputs(document, QDate::currentDate());
    // Checked before the form or a list is touched, so a document over the limit leaves the
    // present plan whole.
    if (QString why = overLimit(countsOf(in)); !why.isEmpty())
        return why;
    PlanState next;
    next.dated = in.dated;
    next.input = std::move(in.datedInput);
    // One 首次还款 pair serves both modes: the defaults of the mode shown.
    if (!next.dated) {
        next.input.firstYear = in.periodic.firstYear;
        next.input.firstMonth = in.periodic.firstMonth;
    }
    next.periodicAdjustments = std::move(in.periodic.adjustments);
    note.clear();
    setState(next);
    setEdited(false);
    // The text is made before the entries are moved out of `in`, and shown last, since setState()
    // has replaced the refusal by then.
    const QString unread = unreadText(in);
    unreadAdjustments = std::move(in.unreadEntries);
    if (!unread.isEmpty())
        refuse(unread);
    return {};
}

AdjustmentCounts PlanSession::counts() const
{
    return {current->periodic().adjustments.size(), datedCurrent ? datedCurrent->dated().adjustments.size() : 0,
            unreadAdjustments.size()};
}

void PlanSession::setEdited(bool edited)
{
    if (wasEdited == edited)
        return;
    wasEdited = edited;
    emit editedChanged(edited);
}

void PlanSession::userEdited()
{
    // Marked before recomputing, so that the message sent with the new plan no longer shows the
    // note.
    setEdited(true);
    recompute();
}

void PlanSession::recompute()
{
    // Only the mode shown is computed again; the other snapshot keeps its older fields until its
    // mode is shown and recomputed.
    if (dated())
        recomputeDated(datedCurrent ? datedCurrent->dated().adjustments : std::vector<core::Adjustment>{});
    else
        recomputeWith(current ? current->periodic().adjustments : std::vector<core::Adjustment>{});
}

void PlanSession::recomputeWith(std::vector<core::Adjustment> adjustments)
{
    refusal = quotes.takeNotice(); // once, then gone with the next edit
    show(core::makeSnapshot(input(std::move(adjustments))));
}

void PlanSession::recomputeDated(std::vector<core::Adjustment> adjustments)
{
    refusal = quotes.takeNotice();
    core::DatedInput next = datedInput(std::move(adjustments));
    core::PlanResult result = core::makeDatedPlan(next);
    show(std::make_shared<const PlanSnapshot>(PlanSnapshot{std::move(next), std::move(result)}));
}

void PlanSession::show(SharedPlan plan)
{
    // The plan itself decides its slot, not the form. The view is built from the stored snapshot
    // and emitted before the message, so the regions already show the plan that 提示 speaks of.
    if (plan->byDate()) {
        datedCurrent = std::move(plan);
        form.showRates(datedCurrent->result);
        const QDate day = QDate::currentDate();
        shown = datedView(datedCurrent, {day.year(), day.month(), day.day()});
    } else {
        current = std::move(plan);
        shown = periodicView(current);
    }
    emit viewShown(*shown);
    showMessage();
}

// The loan's error while there is one: no adjustment is added then.
void PlanSession::showMessage()
{
    const core::FieldError &error =
        dated() && datedCurrent ? datedCurrent->result.error : current->result.error;
    // The loan's error hides a refusal, and a refusal hides the note; after an edit the note is
    // gone even if nothing else is to be said.
    const QString text = !error.empty()      ? QString::fromStdString(error.text)
                         : !refusal.isEmpty() ? refusal
                         : wasEdited          ? QString()
                                              : note;
    form.markError(error);
    emit messageChanged(text, error);
}

std::optional<int> PlanSession::add(const core::Adjustment &adjustment)
{
    if (!current->result.error.empty())
        return std::nullopt; // 提示 says what is wrong with the loan
    if (const QString full = listFull(counts(), false); !full.isEmpty()) {
        refuse(full);
        return std::nullopt;
    }
    std::vector<core::Adjustment> adjustments = current->periodic().adjustments;
    // With periods 3, 6, 6 and 9, a new 6 goes to index 3, before the 9. The same index finds its
    // outcome in the trial plan and is returned to the caller.
    const auto at = std::upper_bound(adjustments.begin(), adjustments.end(), adjustment, byPeriod);
    const auto index = std::size_t(at - adjustments.begin());
    adjustments.insert(at, adjustment);
    SharedPlan next = core::makeSnapshot(input(std::move(adjustments)));
    // The trial plan is still local here, so a refusal drops it and the list, the snapshot and the
    // edited mark stay as they were.
    if (const core::AdjustmentOutcome &outcome = next->result.adjustments[index]; !outcome.applied) {
        refuse(QString::fromStdString(outcome.reason));
        return std::nullopt;
    }
    // show() is called directly, without the recompute step that resets the refusal, so an earlier
    // one would otherwise stay in 提示.
    refusal.clear();
    setEdited(true);
    show(std::move(next));
    return int(index);
}

std::optional<int> PlanSession::addDated(const core::Adjustment &adjustment)
{
    if (!datedCurrent || !datedCurrent->result.error.empty())
        return std::nullopt;
    if (const QString full = listFull(counts(), true); !full.isEmpty()) {
        refuse(full);
        return std::nullopt;
    }
    std::vector<core::Adjustment> adjustments = datedCurrent->dated().adjustments;
    const auto at = std::upper_bound(adjustments.begin(), adjustments.end(), adjustment, byDate);
    const auto index = std::size_t(at - adjustments.begin());
    adjustments.insert(at, adjustment);
    // The input is kept in a variable because the snapshot needs both it and its result; the plan
    // tried here is the one shown, not computed twice.
    core::DatedInput next = datedInput(std::move(adjustments));
    core::PlanResult plan = core::makeDatedPlan(next);
    if (const core::AdjustmentOutcome &outcome = plan.adjustments[index]; !outcome.applied) {
        refuse(QString::fromStdString(outcome.reason));
        return std::nullopt;
    }
    refusal.clear();
    setEdited(true);
    show(std::make_shared<const PlanSnapshot>(PlanSnapshot{std::move(next), std::move(plan)}));
    return int(index);
}

void PlanSession::remove(int index)
{
    setEdited(true);
    if (dated()) {
        std::vector<core::Adjustment> adjustments = datedCurrent->dated().adjustments;
        eraseAt(adjustments, index);
        recomputeDated(std::move(adjustments));
        return;
    }
    std::vector<core::Adjustment> adjustments = current->periodic().adjustments;
    eraseAt(adjustments, index);
    recomputeWith(std::move(adjustments));
}

void PlanSession::clear()
{
    setEdited(true);
    // Dropped as well, so the next save no longer writes them back. Of the two lists, only that of
    // the mode shown is emptied.
    unreadAdjustments.clear();
    if (dated())
        recomputeDated({});
    else
        recomputeWith({});
}

// Nothing changes but 提示; the table stays as it was.
void PlanSession::refuse(const QString &why)
{
    refusal = why;
    showMessage();
}

void PlanSession::clearRefusal()
{
    // With no refusal to remove, no message is emitted.
    if (refusal.isEmpty())
        return;
    refusal.clear();
    showMessage();
}

} // namespace ui
