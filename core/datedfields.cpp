/*
 * Reads the typed texts of one dated adjustment into a DatedAdjustment, or returns the first
 * error. Each public function first fills in what its arguments already settle, such as kind and
 * part; onDate then adds the day and withNumber the figure. The date is read before the number, so
 * its error is the one reported when both are bad.
 */
#include "datedplan.h"

namespace core {

namespace {

// The adjustment `a` on the day `text` reads to (a.date comes from here), or
// the date's error.
DatedAdjustmentRead onDate(std::string_view text, PlanField field, DatedAdjustment a)
{
    const DateFieldRead d = readDateField(text, field);
    if (!d.date)
        return {std::nullopt, d.error};
    a.date = *d.date;
    return {a, {}};
}

// The read adjustment with its number `text` put in by `set`, or the first error.
template <class Set>
DatedAdjustmentRead withNumber(DatedAdjustmentRead read, std::string_view text, PlanField field, Set set)
{
    // A date error passes through unchanged and the number is not read, so `set` below runs only
    // on an adjustment that exists.
    if (!read.adjustment)
        return read;
    const NumberRead n = readField(text, field);
    if (!n.error.empty())
        return {std::nullopt, n.error};
    set(*read.adjustment, n.value);
    return read;
}

} // namespace

DatedAdjustmentRead readDatedPrepayment(std::string_view date, std::string_view amount, PrepayStrategy strategy,
                                        Shortening shortening, LoanPart part)
{
    // The empty date is a placeholder that onDate overwrites before the adjustment is returned.
    const DatedAdjustment a{.kind = DatedKind::prepayment,
                            .date = {},
                            .part = part,
                            .strategy = strategy,
                            .shortening = shortening};
    return withNumber(onDate(date, PlanField::prepaymentDate, a), amount, PlanField::prepaymentAmount,
                      [](DatedAdjustment &read, std::int64_t v) { read.amount = v; });
}

DatedAdjustmentRead readDatedPayoff(std::string_view date, LoanPart part)
{
    // wholeBalance takes the place of an amount, so there is no number to read and onDate finishes
    // the job.
    const DatedAdjustment a{.kind = DatedKind::prepayment, .date = {}, .part = part, .wholeBalance = true};
    return onDate(date, PlanField::prepaymentDate, a);
}

DatedAdjustmentRead readDatedRateChange(std::string_view date, std::string_view rate, LoanPart part, bool billed)
{
    const DatedAdjustment a{.kind = DatedKind::rateChange, .date = {}, .part = part, .billed = billed};
    return withNumber(onDate(date, PlanField::rateChangeDate, a), rate, PlanField::newRate,
                      [](DatedAdjustment &read, std::int64_t v) { read.rate = v; });
}

DatedAdjustmentRead readSpreadChange(std::string_view date, std::string_view spread, bool billed)
{
    // The part is fixed to commercial, so there is no argument for it; a bad date is reported
    // under the same field as for a rate change.
    const DatedAdjustment a{
        .kind = DatedKind::spreadChange, .date = {}, .part = LoanPart::commercial, .billed = billed};
    return withNumber(onDate(date, PlanField::rateChangeDate, a), spread, PlanField::newSpread,
                      [](DatedAdjustment &read, std::int64_t v) { read.spreadBp = static_cast<int>(v); });
}

} // namespace core
