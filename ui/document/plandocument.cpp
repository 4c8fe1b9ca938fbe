/*
 * Turns a plan's state into the document its file is written from. writeLoan fills in the loan,
 * then the periodic adjustments and the dated ones are appended to one list, in that order. Both
 * loops share entryOf; spread changes, found only among the dated ones, are filled in directly.
 * The state is only read.
 */
#include "ui/document/plandocument.h"

#include "ui/document/loanfields.h"


namespace ui {

namespace {

QString text(const std::string &t) { return QString::fromStdString(t); }

// The keys a periodic and a dated adjustment share: part, amount or rate.
template <typename A>
planfile::Adjustment entryOf(const A &a, bool rateChange)
{
    // Leaves period and date to the caller. A rate change returns early, so its amount, strategy
    // and shortening stay unset.
    planfile::Adjustment out;
    out.part = a.part == core::LoanPart::fund ? planfile::Part::fund : planfile::Part::commercial;
    if (rateChange) {
        out.kind = planfile::Kind::rateChange;
        out.rate = text(core::rateText(a.rate));
        return out;
    }
    out.kind = planfile::Kind::prepayment;
    // With wholeBalance set, the payoffAmount() text stands in for the sum and a.amount is not
    // used.
    out.amount = a.wholeBalance ? payoffAmount() : text(core::fenText(a.amount));
    out.strategy = a.strategy == core::PrepayStrategy::lowerPayment ? planfile::Strategy::lowerPayment
                                                                     : planfile::Strategy::shortenTerm;
    out.shortening = a.shortening == core::Shortening::wholeMonths ? planfile::Shortening::wholeMonths
                                                                    : planfile::Shortening::keepPayment;
    return out;
}

} // namespace

planfile::Document documentOf(const QString &name, const PlanState &state)
{
    planfile::Document out;
    if (!name.isEmpty())
        out.name = name;
    writeLoan(state, out.loan);
    for (const core::Adjustment &a : state.periodicAdjustments) {
        planfile::Adjustment entry = entryOf(a, a.kind == core::AdjustmentKind::rateChange);
        entry.period = QString::number(a.period);
        out.adjustments.push_back(std::move(entry));
    }
    for (const core::Adjustment &a : state.input.adjustments) {
        planfile::Adjustment entry;
        // Caught before entryOf, which takes whatever is not a rate change for a prepayment.
        if (a.kind == core::AdjustmentKind::spreadChange) {
            entry.kind = planfile::Kind::spreadChange;
            entry.part = planfile::Part::commercial;
            entry.spreadBp = QString::number(a.spreadBp);
        } else {
            entry = entryOf(a, a.kind == core::AdjustmentKind::rateChange);
        }
        if (a.kind != core::AdjustmentKind::prepayment)
            entry.billed = a.billed;
        entry.date = text(core::dateText(a.date));
        out.adjustments.push_back(std::move(entry));
    }
    return out;
}

} // namespace ui
