/*
 * Steps one loan part through its periods, from the opening balance to its last instalment or a
 * pay-off. runPart hands stretches without events to quietPeriods, which passes 30-day periods on
 * to narrowPeriods when the products are small enough; a period with events is cut into segments
 * in runPart itself. Interest stays an exact numerator until a due date or settlement turns it
 * into fen, and under carry rounding the remainder moves on with the balance. In dated plans,
 * changes to the instalment queue up as steps and are worked out at the due date. Events have to
 * come sorted by date.
 */
#include "core/engine/datedsetup.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <utility>

namespace core {

namespace {

using namespace dated;

// ---- one part ------------------------------------------------------------------

// How a period's M (or a) is found at its due date, by what happened in it.
enum class Recompute {
    restart,     // a rate change before any prepayment: over the periods left from the opening balance
    fromEnd,     // a rate change after one: M = (B + I) / (1 + a(r, periods after k))
    billed,      // the period keeps M; the next ones run from the balance its bill planned
    lower,       // 减少月供
    keep,        // 缩短期限, 月供不变
    wholeMonths, // 缩短期限, 按整月重算
};
// Queued when a rate change or prepayment happens and worked off at the period's due date, because
// the interest that the new instalment has to cover is known only then.
struct Step {
    Recompute how;
    MicroPercent oldRate = 0; // billed: the rate of the bill
};

// Books period k's instalment; true when it cleared the balance.
template <bool lines>
inline bool instalmentPeriod(PartRun &run, const Date &due, int k, int last, Fen &balance, Fen &interests,
                             Fen interest, MicroPercent rate, Fen payment, bool annuity)
{
    // `payment` is the whole instalment for an annuity, otherwise the principal share alone. The
    // last period takes all that is left, so rounding differences end there: with a share of
    // 1,000.00 and 1,000.03 left, it repays 1,000.03.
    const Fen principal = k == last ? balance : std::clamp<Fen>(annuity ? payment - interest : payment, 0, balance);
    balance -= principal;
    interests += interest;
    if constexpr (lines) {
        Entry &entry = run.entries.emplace_back();
        entry.period = k;
        entry.date = due;
        entry.principal = principal;
        entry.interest = interest;
        entry.balance = balance;
        entry.rate = rate;
    }
    return balance == 0;
}

// Whole 30/360 periods while B x rate x 30 fits 60 bits (below some 7 x 10^7
// yuan at 5%; balances only fall here): no 128-bit product on the path from
// one balance to the next. As settleOver decides, on the same integers.
template <bool lines, bool half>
int narrowPeriods(PartRun &run, const std::vector<Date> &due, int k, int stop, int last, Fen &balance,
                  std::int64_t &carry, Fen &interests, MicroPercent rate, Fen payment, bool annuity, bool &ended)
{
    // Unsigned, as every figure here is: a division by a constant is then a
    // multiplication and a shift, with no sign to correct on the way.
    constexpr std::uint64_t d = accrualDivisor;
    // Holds for periods after the first only; quietPeriods runs period 1 itself. Traced:
    // 1,000,000.00 yuan is 10^8 fen and 3.6% is 3,600,000, so perPeriod is 1.08 x 10^8 and the
    // accrual 1.08 x 10^16, which over 360 x 10^8 is 300,000 fen, or 3,000.00 yuan.
    const auto perPeriod = static_cast<std::uint64_t>(rate) * 30;
    auto left = static_cast<std::uint64_t>(carry);
    for (; k <= stop; ++k) {
        const std::uint64_t accrued = static_cast<std::uint64_t>(balance) * perPeriod;
        Fen interest;
        if constexpr (half) {
            // Rounds half up in integers: with d = 10, an accrual of 25 gives 60 / 20 = 3 and one
            // of 24 gives 58 / 20 = 2. The carry is left alone in this mode.
            interest = static_cast<Fen>((2 * accrued + d) / (2 * d));
        } else {
            // Fractions of a fen move on instead of getting lost: with d = 10, two accruals of 7
            // give 0 with 7 left, then 1 with 4 left.
            const std::uint64_t total = accrued + left;
            interest = static_cast<Fen>(total / d);
            left = total % d;
            carry = static_cast<std::int64_t>(left);
        }
        if (instalmentPeriod<lines>(run, due[static_cast<std::size_t>(k - 1)], k, last, balance, interests, interest,
                                    rate, payment, annuity)) {
            ended = true;
            return k + 1;
        }
    }
    return k;
}

// Periods k.. with no event before their due date: only the instalment, in
// a loop of its own that keeps its figures in registers. Returns the first
// period not run (one with an event in it, or last + 1); `ended` when the
// balance reached 0 in the last one run.
template <bool lines>
int quietPeriods(PartRun &run, const Shared &s, int k, int last, const Date *until, Fen &balanceOut, Wide &carryOut,
                 MicroPercent rate, Fen payment, bool annuity, bool &ended)
{
    const auto &due = *s.due;
    Fen balance = balanceOut, interests = 0;
    auto carry = static_cast<std::int64_t>(carryOut); // a remainder of the divisor
    const int from = k;
    int stop = last; // the last period due no later than `until`
    // Counts the due dates up to and including `until`, as an event on a due date belongs to the
    // next period. With period 5 due on 10 May and period 6 on 10 June, events on 10 May and on 20
    // May both give stop = 5.
    if (until)
        stop = std::min<int>(last, static_cast<int>(std::upper_bound(due.begin() + (k - 1), due.end(), *until) - due.begin()));
    // One test covers the whole stretch because the rate is fixed within it. The max keeps a rate
    // of 0 from dividing by zero.
    const bool narrowLoop = s.dayCount == DayCount::thirty360 &&
                            balance <= (std::int64_t(1) << 60) / std::max<std::int64_t>(std::int64_t(rate) * 30, 1);
    // Runs the whole stretch when the narrow loop is ruled out, otherwise period 1 alone, whose
    // length need not be 30 days.
    for (; k <= stop && !(narrowLoop && k > 1); ++k) {
        const int days = daysInto(s, k, k == 1 ? s.disbursed : due[static_cast<std::size_t>(k - 2)],
                                  due[static_cast<std::size_t>(k - 1)], true);
        Wide left = carry;
        const Fen interest = settleInterest(Wide(balance) * rate * days, left, s);
        carry = static_cast<std::int64_t>(left);
        if (instalmentPeriod<lines>(run, due[static_cast<std::size_t>(k - 1)], k, last, balance, interests, interest,
                                    rate, payment, annuity)) {
            ended = true;
            ++k;
            break;
        }
    }
    if (!ended && k <= stop)
        k = s.rounding == Rounding::half
                ? narrowPeriods<lines, true>(run, due, k, stop, last, balance, carry, interests, rate, payment, annuity, ended)
                : narrowPeriods<lines, false>(run, due, k, stop, last, balance, carry, interests, rate, payment, annuity, ended);
    // The local figures go back to the run and the caller in one go here, whether the part ended
    // or not.
    if (k > from)
        run.periods = k - 1;
    run.interest += interests;
    balanceOut = balance;
    carryOut = carry;
    return k;
}

} // namespace

// With `save`, stores the state at the start of the period where the first typed event falls; with
// `from`, goes on from such a state if one was reached. A resumed run gets back its totals but not
// the earlier entries, marks or rates, so it suits Keep::totals. `swapStrategies` turns each
// prepayment's choice round: shortening becomes a lower payment and the reverse. `outcomes` may be
// null, and then no reasons are recorded.
PartRun dated::runPart(const PartSetup &setup, const Shared &s, std::vector<AdjustmentOutcome> *outcomes, Keep keep,
                       bool swapStrategies, RunState *save, const RunState *from)
{
    PartRun run;
    const bool lines = keep == Keep::lines;
    const bool annuity = s.method == PlanMethod::equalInstalment;
    const auto &due = *s.due;
    Fen balance = setup.amount;
    MicroPercent rate = setup.rate, base = setup.base;
    int spreadBp = setup.spreadBp;
    int last = s.months;
    const bool resumed = from && from->reached;
    // For equal principal this is the principal share of a period. A resumed run needs the saved
    // figure, since automatic rate changes may have moved it since the start.
    Fen payment = resumed  ? from->payment
                  : annuity ? annuityOf(*s.factors, balance, rate, last, s.rounding)
                            : roundedDivision(balance, last);
    Wide carry = 0;
    // Stays set for the rest of the run, so a rate change years after a prepayment still takes
    // fromEnd. RunState can do without it: the state is saved ahead of the first typed event, and
    // prepayments are typed.
    bool prepaid = false;
    const auto &events = setup.events;
    if (lines) {
        run.rates.reserve(events.size() + 1);
        run.marks.reserve(events.size());
        // The opening rate; changeRate reads the back of this list and relies on it not being
        // empty.
        run.rates.push_back({s.disbursed, rate});
        run.entries.reserve(static_cast<std::size_t>(last) + events.size());
    }
    std::size_t next = 0;
    std::vector<Step> steps;
    // Automatic events carry no adjustment and leave no outcome. `taken` is principal only, with
    // the settled interest beside it.
    auto settle = [&](const Event &e, bool applied, std::string reason, Fen taken = 0, Fen interest = 0,
                      bool cleared = false) {
        if (outcomes && e.adjustment) {
            AdjustmentOutcome &o = (*outcomes)[e.index];
            o.applied = applied;
            o.reason = std::move(reason);
            o.prepaid = taken;
            o.interest = interest;
            o.cleared = cleared;
        }
    };
    const auto shortens = [&](const Adjustment &a) {
        return (a.strategy == PrepayStrategy::shortenTerm) != swapStrategies;
    };
    const auto instalment = [&](Fen from, int periods) {
        return annuity ? annuityOf(*s.factors, from, rate, periods, s.rounding) : roundedDivision(from, periods);
    };
    // On whole months a prepayment after period `after` takes effect at once.
    const auto prepaidAfter = [&](const Adjustment &a, int after) {
        // With equal principal, 100,000 left and a share of 30,000: whole months give q = 3 and a
        // new share of about 33,333.33, while a kept share gives (100,000 + 29,999) / 30,000 = 4
        // periods, the last one smaller.
        if (!shortens(a)) {
            payment = instalment(balance, last - after);
        } else if (a.shortening == Shortening::wholeMonths) {
            const int most = last - after;
            int q = most;
            if (annuity)
                q = coveredPeriodsFrom(*s.factors, payment, balance, rate, most);
            else if (payment > 0)
                q = static_cast<int>(std::clamp<Fen>(balance / payment, 1, most));
            last = after + q;
            payment = instalment(balance, q);
        } else if (annuity) {
            last = clearingPeriod(balance, rate, payment, 0, s, after, last);
        } else if (payment > 0) {
            last = static_cast<int>(std::min<Fen>(last, after + (balance + payment - 1) / payment));
        }
    };
    // A change that leaves the rate as it is changes nothing.
    auto changeRate = [&](const Event &e, MicroPercent to, RateMarkKind kind, MicroPercent before) {
        if (to == rate)
            return;
        rate = to;
        if (lines) {
            run.marks.push_back({e.date, setup.part, kind, to});
            // Two changes on one day leave two marks but a single rate step with the later rate,
            // so that a lookup by day finds one answer.
            if (run.rates.back().date == e.date)
                run.rates.back().rate = to;
            else
                run.rates.push_back({e.date, to});
        }
        steps.push_back({e.adjustment && e.adjustment->billed ? Recompute::billed
                         : prepaid                           ? Recompute::fromEnd
                                                             : Recompute::restart,
                         before});
    };

    int first = 1;
    // `next` is an index into the event list, so this list must match the saving run's up to that
    // point.
    if (resumed) {
        first = from->k;
        last = from->last;
        next = from->next;
        balance = from->balance;
        carry = from->carry;
        rate = from->rate;
        base = from->base;
        spreadBp = from->spreadBp;
        run.interest = from->interest;
        run.periods = from->periods;
    }
    // Without `save` this stays at events.size(), which also keeps the loop below from reading the
    // null pointer.
    std::size_t firstTyped = events.size();
    if (save)
        firstTyped = static_cast<std::size_t>(
            std::find_if(events.begin(), events.end(), [](const Event &e) { return e.adjustment != nullptr; }) -
            events.begin());

    Date endedOn = due[static_cast<std::size_t>(last - 1)];
    for (int k = first; k <= last; ++k) {
        // An event on the due date doesn't count as inside the period. quietPeriods moves k to the
        // first period it did not run, and the rest of the body handles that one.
        if (next == events.size() || !(events[next].date < due[static_cast<std::size_t>(k - 1)])) {
            bool ended = false;
            const Date *until = next < events.size() ? &events[next].date : nullptr;
            k = lines ? quietPeriods<true>(run, s, k, last, until, balance, carry, rate, payment, annuity, ended)
                      : quietPeriods<false>(run, s, k, last, until, balance, carry, rate, payment, annuity, ended);
            if (ended) {
                // k is already one past the period that cleared the balance, hence k - 2.
                endedOn = due[static_cast<std::size_t>(k - 2)];
                break;
            }
            if (k > last)
                break;
        }
        const Date start = k == 1 ? s.disbursed : due[static_cast<std::size_t>(k - 2)];
        const Date end = due[static_cast<std::size_t>(k - 1)];
        // Taken before any event of this period is applied, so that a resumed run replays the
        // period whole, automatic events included.
        if (firstTyped < events.size() && !save->reached && events[firstTyped].date < end)
            *save = {true, k, last, spreadBp, run.periods, next, balance, payment, run.interest, carry, rate, base};
        const Fen opening = balance;
        Wide accrued = 0;
        int at = 0; // days into the period
        bool paidOff = false;
        steps.clear();
        for (; next < events.size() && events[next].date < end && !paidOff; ++next) {
            const Event &e = events[next];
            // Never behind `at`, so a segment has 0 days at least. It must be accrued before the
            // switch touches balance or rate: a change 10 days into a 30-day period charges 10
            // days at the old rate and 20 at the new one.
            const int p = std::max(daysInto(s, k, start, e.date, false), at);
            accrued += Wide(balance) * rate * (p - at);
            at = p;
            const MicroPercent before = rate;
            switch (e.kind) {
            case EventKind::repricing: {
                // A negative rate brings no new base, and the old one is used again. The sum is
                // clamped here, whereas a typed spread that leads out of range is refused.
                if (e.rate >= 0)
                    base = e.rate;
                changeRate(e, std::clamp<MicroPercent>(base + spreadBp * basisPoint, 0, maxRate),
                           RateMarkKind::repricing, before);
                break;
            }
            case EventKind::fundTable:
                changeRate(e, e.rate, RateMarkKind::fundTable, before);
                break;
            case EventKind::spreadChange: {
                const MicroPercent to = base + e.adjustment->spreadBp * basisPoint;
                // Checked before spreadBp is stored, so that a refused spread does not leak into
                // later repricings.
                if (to < 0 || to > maxRate) {
                    settle(e, false, "调整后年利率须在0至100%之间");
                    break;
                }
                spreadBp = e.adjustment->spreadBp;
                changeRate(e, to, RateMarkKind::spreadChange, before);
                settle(e, true, {});
                break;
            }
            case EventKind::rateChange:
                // By period the change takes effect at once, over the periods left including this
                // one, with no step or mark. An equal principal share does not depend on the rate
                // and stays.
                if (s.byPeriod) {
                    rate = e.adjustment->rate;
                    if (annuity)
                        payment = instalment(balance, last - k + 1);
                } else {
                    changeRate(e, e.adjustment->rate, RateMarkKind::rateChange, before);
                }
                settle(e, true, {});
                break;
            case EventKind::prepayment: {
                const Adjustment &a = *e.adjustment;
                Fen interest = 0; // settled out of the amount
                if (s.settleOnPrepayment) {
                    // A trial copy: a refusal has to leave carry and accrual as they were. With
                    // 500.00 of interest due, a prepayment of 10,000.00 repays 9,500.00 of
                    // principal, and one of 500.00 is refused.
                    Wide left = carry;
                    interest = settleInterest(accrued, left, s);
                    if (!a.wholeBalance && a.amount <= interest) {
                        settle(e, false, "提前还款金额须大于应结利息" + fenText(interest) + "元");
                        break;
                    }
                    carry = left;
                    accrued = 0;
                }
                // An amount above what is owed is cut to the balance, and the outcome reports the
                // principal really taken.
                const Fen taken = a.wholeBalance ? balance : std::min(a.amount - interest, balance);
                balance -= taken;
                prepaid = true;
                settle(e, true, {}, taken, interest, balance == 0);
                Entry row{0, e.date, 0, interest, taken, balance, rate};
                run.interest += interest;
                if (balance == 0) {
                    // A pay-off: the interest accrued until today, and the part ends.
                    if (!s.settleOnPrepayment) {
                        row.interest = settleInterest(accrued, carry, s);
                        run.interest += row.interest;
                    }
                    // The switch's break does not end the event loop; this flag does, after `next`
                    // has moved past the pay-off, so it is not refused again below.
                    paidOff = true;
                    endedOn = e.date;
                } else if (s.byPeriod) {
                    prepaidAfter(a, k - 1);
                } else {
                    steps.push_back({!shortens(a) ? Recompute::lower
                                     : a.shortening == Shortening::wholeMonths  ? Recompute::wholeMonths
                                                                                : Recompute::keep});
                }
                if (lines)
                    run.entries.push_back(row);
                break;
            }
            }
        }
        // No instalment is booked for this period, and run.periods stays at the last one that was.
        if (paidOff)
            break;

        const int length = daysInto(s, k, start, end, true);
        accrued += Wide(balance) * rate * (length - at);
        // Takes in the carry from earlier periods and leaves the new remainder there, which
        // clearingPeriod starts from further down.
        const Fen interest = settleInterest(accrued, carry, s);

        // The steps in order: the last one decides the period's M (or a).
        std::optional<Fen> following; // billed: M from the next period on
        bool keep = false;
        // Built from the exact accrual rather than the fen in `interest`, so that M is rounded
        // only once.
        const Wide owed = Wide(balance) * s.divisor + accrued; // B + I, over s.divisor
        for (const Step &step : steps) {
            // Drops the pending choices of the step before but not its payment or `last`: a
            // restart followed by a keep holds the restarted M. `after` is read anew because
            // wholeMonths may have moved `last`.
            following.reset();
            keep = false;
            const int after = last - k;
            switch (step.how) {
            // Prices the period as if the new rate had held from its start, though the interest
            // charged is still split by days.
            case Recompute::restart:
                if (annuity)
                    payment = annuityOf(*s.factors, opening, rate, after + 1, s.rounding);
                break;
            case Recompute::fromEnd:
                if (annuity)
                    payment = instalmentOf(*s.factors, owed, s.divisor, rate, after, s.rounding);
                break;
            case Recompute::lower:
                payment = annuity ? instalmentOf(*s.factors, owed, s.divisor, rate, after, s.rounding)
                                  : roundedDivision(balance, after + 1);
                break;
            case Recompute::billed:
                if (annuity && after > 0) {
                    // The bill as it stood: the full period at the old rate on the opening
                    // balance, without the carry. With 1,000,000.00 at 3.6% over 30 days the
                    // interest is 3,000.00, so a payment of 5,000.00 plans a balance of
                    // 998,000.00, and the next M spreads that over the periods after k.
                    const Wide whole = Wide(opening) * step.oldRate * length;
                    const Fen billedInterest = s.rounding == Rounding::carry ? static_cast<Fen>(whole / s.divisor)
                                                                             : roundedInterest(whole, s.divisor);
                    const Fen planned = std::max<Fen>(0, opening + billedInterest - payment);
                    following = annuityOf(*s.factors, planned, rate, after, s.rounding);
                }
                break;
            // Only noted here: the new last period is counted from the balance that this
            // instalment leaves.
            case Recompute::keep:
                keep = true;
                break;
            case Recompute::wholeMonths:
                if (annuity) {
                    // `lo` counts this period too. At k = 10 with lo = 3 the last period is 12,
                    // and M covers this due date and the 2 after it.
                    const int lo = coveredPeriods(*s.factors, payment, owed, s.divisor, rate, after + 1);
                    last = k - 1 + lo;
                    payment = instalmentOf(*s.factors, owed, s.divisor, rate, lo - 1, s.rounding);
                } else {
                    const int q = static_cast<int>(std::clamp<Fen>(payment > 0 ? balance / payment : 1, 1, after + 1));
                    last = k - 1 + q;
                    payment = roundedDivision(balance, q);
                }
                break;
            }
        }

        // The instalment as instalmentPeriod books it, written out: a third
        // caller makes the compiler stop inlining that into the quiet loops.
        const Fen principal =
            k == last ? balance : std::clamp<Fen>(annuity ? payment - interest : payment, 0, balance);
        balance -= principal;
        run.interest += interest;
        // Filled in place: a temporary copied in costs a stalled load per period.
        if (lines) {
            Entry &entry = run.entries.emplace_back();
            entry.period = k;
            entry.date = end;
            entry.principal = principal;
            entry.interest = interest;
            entry.balance = balance;
            entry.rate = rate;
        }
        run.periods = k;
        // Takes over only now that this period has been booked at its billed M.
        if (following)
            payment = *following;
        if (balance == 0) {
            endedOn = end;
            break;
        }
        // For equal principal, 70,000 left after period 10 at 30,000 a period gives 10 + 3 = 13.
        // The min keeps the term from growing.
        if (keep) {
            if (annuity)
                last = clearingPeriod(balance, rate, payment, carry, s, k, last);
            else if (payment > 0)
                last = static_cast<int>(std::min<Fen>(last, k + (balance + payment - 1) / payment));
        }
    }
    // Worded only where someone reads it: thousands may never come.
    const std::string beyond = outcomes && s.byPeriod ? "已超过最后一期（" + periodText(run.periods) + "）" : "";
    // What is left here never took effect. By period each event must be typed, as its adjustment
    // is read unchecked; in dated plans automatic ones pass through settle unrecorded. A date
    // after the last due date gets another reason than one after an early end.
    for (; outcomes && next < events.size(); ++next) {
        const Event &e = events[next];
        if (s.byPeriod) {
            const int p = e.adjustment->period;
            std::string reason = periodText(p);
            reason += e.kind == EventKind::prepayment && p == run.periods ? std::string_view("还款后已无剩余本金")
                                                                          : std::string_view(beyond);
            settle(e, false, std::move(reason));
        } else if (e.date > due[static_cast<std::size_t>(last - 1)])
            settle(e, false, "晚于" + partName(setup.part) + "最后还款日期" + dateText(due[static_cast<std::size_t>(last - 1)]));
        else
            settle(e, false, partName(setup.part) + "于" + dateText(endedOn) + "已还清");
    }
    return run;
}

} // namespace core
