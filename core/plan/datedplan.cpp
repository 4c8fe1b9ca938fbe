#include "core/plan/datedplan.h"

#include "core/plan/datedsetup.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <cmath>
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
struct Step {
    Recompute how;
    MicroPercent oldRate = 0; // billed: the rate of the bill
};

// Interest that becomes fen at a due date (or a pay-off), over a divisor
// known when compiled: dividing by a constant is a multiplication.
template <std::int64_t divisor>
inline Fen settleOver(Wide accrued, Wide &carry, Rounding rounding)
{
    if (rounding == Rounding::half)
        return roundedInterest(accrued, divisor);
    const Wide total = accrued + carry;
    if (narrow(total)) {
        const auto t = static_cast<std::int64_t>(total);
        carry = t % divisor;
        return t / divisor;
    }
    carry = total % divisor;
    return static_cast<Fen>(total / divisor);
}

inline Fen settleInterest(Wide accrued, Wide &carry, const Shared &s)
{
    return s.divisor == accrualDivisor ? settleOver<accrualDivisor>(accrued, carry, s.rounding)
                                       : settleOver<actual365Divisor>(accrued, carry, s.rounding);
}

// The days of period k counted from its start to `day` (its due date, or an
// event in it): under 30/360 a whole period after the first is 30 days, and
// a segment's end no later than that, so that none is negative.
inline int daysInto(const Shared &s, int k, Date start, Date day, bool whole)
{
    if (s.dayCount != DayCount::thirty360 || k == 1)
        return countedDays(s.dayCount, start, day);
    return whole ? 30 : std::min(days30E360(start, day), 30);
}

// Books period k's instalment; true when it cleared the balance.
template <bool lines>
inline bool instalmentPeriod(PartRun &run, const Date &due, int k, int last, Fen &balance, Fen &interests,
                             Fen interest, MicroPercent rate, Fen payment, bool annuity)
{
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
    const auto perPeriod = static_cast<std::uint64_t>(rate) * 30;
    auto left = static_cast<std::uint64_t>(carry);
    for (; k <= stop; ++k) {
        const std::uint64_t accrued = static_cast<std::uint64_t>(balance) * perPeriod;
        Fen interest;
        if constexpr (half) {
            interest = static_cast<Fen>((2 * accrued + d) / (2 * d));
        } else {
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
    if (until)
        stop = std::min<int>(last, static_cast<int>(std::upper_bound(due.begin() + (k - 1), due.end(), *until) - due.begin()));
    const bool narrowLoop = s.dayCount == DayCount::thirty360 &&
                            balance <= (std::int64_t(1) << 60) / std::max<std::int64_t>(std::int64_t(rate) * 30, 1);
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
    if (k > from)
        run.periods = k - 1;
    run.interest += interests;
    balanceOut = balance;
    carryOut = carry;
    return k;
}

// The period at which 等额本息 with payment m clears `balance` left after
// period k, each later period its days at `rate`; `last` when it does not
// before.
//
// Most walks need not run. When every period ahead counts 30 days, a
// period's interest is B rho within a fen (rounded half, or floored with the
// carry), rho = rate x 30 / divisor, so the walk's balance before each
// period stays strictly between the paths of payments m + 1 and m - 1 that
// round nothing: B_j = (B - p / rho)(1 + rho)^j + p / rho, which clears in
// step j (from 0) for the first j + 1 >= t(p) = -log1p(-B rho / p) / log1p(rho).
// With m > B rho + 2 every principal on the way is positive; where both paths
// clear in the same period, so does the walk. Returns 0 where they do not decide.
int boundedClearing(Fen balance, MicroPercent rate, Fen m, const Shared &s, int k, int last)
{
    if (s.dayCount != DayCount::thirty360 || k < 1 || rate <= 0 || balance <= 0)
        return 0;
    const double rho = static_cast<double>(rate) * 30 / static_cast<double>(s.divisor);
    const double interest = static_cast<double>(balance) * rho, payment = static_cast<double>(m);
    // Near 1 the logarithm loses the digits that the margin below allows for.
    if (payment - interest <= 2 + 1e-9 * payment || interest / (payment - 1) > 1 - 1e-4)
        return 0;
    const double l = std::log1p(rho);
    const auto clears = [&](double p) { return -std::log1p(-interest / p) / l; };
    constexpr double e = 1e-9; // far above the few ulps that t(p) can be off
    const double first = std::ceil(clears(payment + 1) * (1 - e) - e) - 1; // no earlier
    const int most = last - k - 1; // a clearing in this step or later leaves the plan's last period
    if (first >= most)
        return last;
    if (std::ceil(clears(payment - 1) * (1 + e) + e) - 1 != first)
        return 0;
    return k + 1 + static_cast<int>(first);
}

int clearingPeriod(Fen balance, MicroPercent rate, Fen m, Wide carry, const Shared &s, int k, int last)
{
    if (const int period = boundedClearing(balance, rate, m, s, k, last))
        return period;
    const auto &due = *s.due;
    for (int period = k + 1; period < last; ++period) {
        const std::size_t at = static_cast<std::size_t>(period - 1);
        const int days = daysInto(s, period, due[at - 1], due[at], true);
        const Fen principal = m - settleInterest(Wide(balance) * rate * days, carry, s);
        if (principal <= 0)
            return last;
        if (principal >= balance)
            return period;
        balance -= principal;
    }
    return last;
}

} // namespace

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
    Fen payment = resumed  ? from->payment
                  : annuity ? annuityOf(*s.factors, balance, rate, last, s.rounding)
                            : roundedDivision(balance, last);
    Wide carry = 0;
    bool prepaid = false;
    const auto &events = setup.events;
    if (lines) {
        run.rates.reserve(events.size() + 1);
        run.marks.reserve(events.size());
        run.rates.push_back({s.disbursed, rate});
        run.entries.reserve(static_cast<std::size_t>(last) + events.size());
    }
    std::size_t next = 0;
    std::vector<Step> steps;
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
    std::size_t firstTyped = events.size();
    if (save)
        firstTyped = static_cast<std::size_t>(
            std::find_if(events.begin(), events.end(), [](const Event &e) { return e.adjustment != nullptr; }) -
            events.begin());

    Date endedOn = due[static_cast<std::size_t>(last - 1)];
    for (int k = first; k <= last; ++k) {
        if (next == events.size() || !(events[next].date < due[static_cast<std::size_t>(k - 1)])) {
            bool ended = false;
            const Date *until = next < events.size() ? &events[next].date : nullptr;
            k = lines ? quietPeriods<true>(run, s, k, last, until, balance, carry, rate, payment, annuity, ended)
                      : quietPeriods<false>(run, s, k, last, until, balance, carry, rate, payment, annuity, ended);
            if (ended) {
                endedOn = due[static_cast<std::size_t>(k - 2)];
                break;
            }
            if (k > last)
                break;
        }
        const Date start = k == 1 ? s.disbursed : due[static_cast<std::size_t>(k - 2)];
        const Date end = due[static_cast<std::size_t>(k - 1)];
        if (firstTyped < events.size() && !save->reached && events[firstTyped].date < end)
            *save = {true, k, last, spreadBp, run.periods, next, balance, payment, run.interest, carry, rate, base};
        const Fen opening = balance;
        Wide accrued = 0;
        int at = 0; // days into the period
        bool paidOff = false;
        steps.clear();
        for (; next < events.size() && events[next].date < end && !paidOff; ++next) {
            const Event &e = events[next];
            const int p = std::max(daysInto(s, k, start, e.date, false), at);
            accrued += Wide(balance) * rate * (p - at);
            at = p;
            const MicroPercent before = rate;
            switch (e.kind) {
            case EventKind::repricing: {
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
                    Wide left = carry;
                    interest = settleInterest(accrued, left, s);
                    if (!a.wholeBalance && a.amount <= interest) {
                        settle(e, false, "提前还款金额须大于应结利息" + fenText(interest) + "元");
                        break;
                    }
                    carry = left;
                    accrued = 0;
                }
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
        if (paidOff)
            break;

        const int length = daysInto(s, k, start, end, true);
        accrued += Wide(balance) * rate * (length - at);
        const Fen interest = settleInterest(accrued, carry, s);

        // The steps in order: the last one decides the period's M (or a).
        std::optional<Fen> following; // billed: M from the next period on
        bool keep = false;
        const Wide owed = Wide(balance) * s.divisor + accrued; // B + I, over s.divisor
        for (const Step &step : steps) {
            following.reset();
            keep = false;
            const int after = last - k;
            switch (step.how) {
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
                    const Wide whole = Wide(opening) * step.oldRate * length;
                    const Fen billedInterest = s.rounding == Rounding::carry ? static_cast<Fen>(whole / s.divisor)
                                                                             : roundedInterest(whole, s.divisor);
                    const Fen planned = std::max<Fen>(0, opening + billedInterest - payment);
                    following = annuityOf(*s.factors, planned, rate, after, s.rounding);
                }
                break;
            case Recompute::keep:
                keep = true;
                break;
            case Recompute::wholeMonths:
                if (annuity) {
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
        if (following)
            payment = *following;
        if (balance == 0) {
            endedOn = end;
            break;
        }
        if (keep) {
            if (annuity)
                last = clearingPeriod(balance, rate, payment, carry, s, k, last);
            else if (payment > 0)
                last = static_cast<int>(std::min<Fen>(last, k + (balance + payment - 1) / payment));
        }
    }
    // Worded only where someone reads it: thousands may never come.
    const std::string beyond = outcomes && s.byPeriod ? "已超过最后一期（" + periodText(run.periods) + "）" : "";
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

namespace {

// Automatic changes before typed ones on a day, rate changes before prepayments.
int rank(const Event &e)
{
    switch (e.kind) {
    case EventKind::repricing:
    case EventKind::fundTable:
        return 0;
    case EventKind::prepayment:
        return 2;
    default:
        return 1;
    }
}

// The parts' lines as rows by date: an instalment before a prepayment on its day.
// Each row is written where it stays: a row built aside and copied in stalls
// on its own stores.
std::vector<PlanRow> mergeRows(const PartRun *runs[2], const Fen amounts[2], const MicroPercent rates[2],
                               Fen (&sums)[2][3])
{
    std::vector<PlanRow> rows;
    if (!runs[0] != !runs[1]) {
        // One part: a row for each of its lines.
        const int p = runs[0] ? 0 : 1;
        const auto &entries = runs[p]->entries;
        rows.resize(entries.size());
        Fen lines[3] = {}; // in registers: sums kept in memory wait on their own stores
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const Entry &e = entries[k];
            lines[0] += e.principal;
            lines[1] += e.interest;
            lines[2] += e.prepaid;
            PlanRow &row = rows[k];
            PartRow &slot = p == 0 ? row.commercial : row.fund;
            slot.active = true;
            row.principal = slot.principal = e.principal;
            row.interest = slot.interest = e.interest;
            row.prepaid = slot.prepaid = e.prepaid;
            row.balance = slot.balance = e.balance;
            row.rate = slot.rate = e.rate;
            row.period = e.period;
            row.date = e.date;
            row.payment = e.principal + e.interest;
        }
        std::copy(lines, lines + 3, sums[p]);
        return rows;
    }
    std::size_t at[2] = {0, 0};
    Fen part[2][3] = {}; // each part's sums, as `lines` above
    Fen balance[2] = {amounts[0], amounts[1]}; // a part's figures carried into rows without it
    MicroPercent rate[2] = {rates[0], rates[1]};
    const auto key = [](const Entry &e) { return std::pair(e.date, e.period == 0); };
    std::size_t total = 0;
    for (int p = 0; p < 2; ++p)
        total += runs[p] ? runs[p]->entries.size() : 0;
    // Cleared in one pass (clearing each row on its own is a slow block store), cut to size at the end.
    rows.resize(total);
    std::size_t n = 0;
    for (;;) {
        const Entry *heads[2] = {nullptr, nullptr};
        for (int p = 0; p < 2; ++p)
            if (runs[p] && at[p] < runs[p]->entries.size())
                heads[p] = &runs[p]->entries[at[p]];
        if (!heads[0] && !heads[1])
            break;
        const auto first = !heads[0] ? key(*heads[1]) : !heads[1] ? key(*heads[0]) : std::min(key(*heads[0]), key(*heads[1]));
        PlanRow &row = rows[n++];
        PartRow *slots[2] = {&row.commercial, &row.fund};
        for (int p = 0; p < 2; ++p) {
            PartRow &slot = *slots[p];
            if (heads[p] && key(*heads[p]) == first) {
                const Entry &e = *heads[p];
                slot.active = true;
                slot.principal = e.principal;
                slot.interest = e.interest;
                slot.prepaid = e.prepaid;
                part[p][0] += e.principal;
                part[p][1] += e.interest;
                part[p][2] += e.prepaid;
                balance[p] = e.balance;
                rate[p] = e.rate;
                row.period = e.period;
                ++at[p];
            }
            slot.balance = balance[p];
            slot.rate = rate[p];
        }
        row.date = first.first;
        row.principal = row.commercial.principal + row.fund.principal;
        row.interest = row.commercial.interest + row.fund.interest;
        row.prepaid = row.commercial.prepaid + row.fund.prepaid;
        row.balance = row.commercial.balance + row.fund.balance;
        row.payment = row.principal + row.interest;
        row.rate = runs[0] ? row.commercial.rate : row.fund.rate;
    }
    rows.resize(n);
    std::copy(&part[0][0], &part[0][0] + 6, &sums[0][0]);
    return rows;
}

} // namespace

PlanResult makeDatedPlan(const DatedInput &input)
{
    Setup s;
    if (!readInput(input, s))
        return std::move(s.result);
    PlanResult &result = s.result;
    const auto &adjustments = input.adjustments;
    result.adjustments.resize(adjustments.size());
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        const Adjustment &a = adjustments[k];
        result.adjustments[k].adjustment = a;
        std::string reason = refusal(a, s);
        if (!reason.empty()) {
            result.adjustments[k].reason = std::move(reason);
            continue;
        }
        const EventKind kind = a.kind == AdjustmentKind::prepayment   ? EventKind::prepayment
                               : a.kind == AdjustmentKind::rateChange ? EventKind::rateChange
                                                                 : EventKind::spreadChange;
        s.parts[a.part == LoanPart::commercial ? 0 : 1]->events.push_back({a.date, kind, 0, &a, k});
    }
    for (auto &part : s.parts)
        if (part)
            sortEvents(part->events, false);

    std::optional<PartRun> runs[2];
    Fen interestWithout = 0;
    for (int p = 0; p < 2; ++p) {
        if (!s.parts[p])
            continue;
        RunState beforeTyped;
        runs[p] = runPart(*s.parts[p], s.shared, &result.adjustments, Keep::lines, false, &beforeTyped);
        const auto &events = s.parts[p]->events;
        if (std::any_of(events.begin(), events.end(), [](const Event &e) { return e.adjustment != nullptr; })) {
            PartSetup plain = *s.parts[p];
            std::erase_if(plain.events, [](const Event &e) { return e.adjustment != nullptr; });
            interestWithout += runPart(plain, s.shared, nullptr, Keep::totals, false, nullptr, &beforeTyped).interest;
        } else {
            interestWithout += runs[p]->interest;
        }
    }

    const PartRun *view[2] = {runs[0] ? &*runs[0] : nullptr, runs[1] ? &*runs[1] : nullptr};
    const Fen amounts[2] = {s.parts[0] ? s.parts[0]->amount : 0, s.parts[1] ? s.parts[1]->amount : 0};
    const MicroPercent rates[2] = {s.parts[0] ? s.parts[0]->rate : 0, s.parts[1] ? s.parts[1]->rate : 0};
    Fen sums[2][3] = {}; // principal, interest, prepaid of each part
    result.rows = mergeRows(view, amounts, rates, sums);
    const Fen principal = sums[0][0] + sums[1][0], interest = sums[0][1] + sums[1][1],
              prepaid = sums[0][2] + sums[1][2];
    PlanRow &t = result.totals;
    t.payment = principal + interest;
    t.principal = principal;
    t.interest = interest;
    t.prepaid = prepaid;
    for (auto [sum, p] : {std::pair{&t.commercial, 0}, std::pair{&t.fund, 1}}) {
        sum->principal = sums[p][0];
        sum->interest = sums[p][1];
        sum->prepaid = sums[p][2];
    }
    closeResult(result);
    result.interestWithoutAdjustments = interestWithout;
    for (int p = 0; p < 2; ++p) {
        if (!runs[p])
            continue;
        const Date last = runs[p]->entries.empty() ? result.disbursed : runs[p]->entries.back().date;
        (p == 0 ? result.commercial : result.fund) = {true, amounts[p], rates[p], runs[p]->periods, last.year,
                                                       last.month};
        result.marks.insert(result.marks.end(), runs[p]->marks.begin(), runs[p]->marks.end());
        (p == 0 ? result.commercialRates : result.fundRates) = std::move(runs[p]->rates);
    }
    std::stable_sort(result.marks.begin(), result.marks.end(),
                     [](const RateMark &a, const RateMark &b) { return a.date < b.date; });
    std::erase_if(result.repricingDays, [&](Date d) { return d >= result.lastDue; });
    return std::move(result);
}

namespace {

std::optional<MicroPercent> rateOn(const std::vector<RateStep> &steps, Date day)
{
    if (steps.empty())
        return std::nullopt;
    const auto after = std::upper_bound(steps.begin(), steps.end(), day,
                                        [](Date d, const RateStep &r) { return d < r.date; });
    return after == steps.begin() ? steps.front().rate : (after - 1)->rate;
}

} // namespace

void dated::closeResult(PlanResult &result)
{
    result.lastDue = result.rows.back().date;
    result.lastYear = result.lastDue.year;
    result.lastMonth = result.lastDue.month;
    result.anyApplied = std::any_of(result.adjustments.begin(), result.adjustments.end(),
                                    [](const AdjustmentOutcome &o) { return o.applied; });
    result.hasPrepayment = result.totals.prepaid > 0;
}

void dated::sortEvents(std::vector<Event> &events, bool byPeriod)
{
    const auto order = [byPeriod](const Event &e) {
        return byPeriod && e.kind == EventKind::prepayment ? -1 : rank(e);
    };
    std::stable_sort(events.begin(), events.end(), [&](const Event &x, const Event &y) {
        return std::pair(x.date, order(x)) < std::pair(y.date, order(y));
    });
}

RatesOn ratesOn(const PlanResult &plan, Date day)
{
    return {rateOn(plan.commercialRates, day), rateOn(plan.fundRates, day)};
}

std::optional<NextRepricing> nextRepricing(const PlanResult &plan, Date day)
{
    if (!plan.error.empty() || !plan.commercialLpr)
        return std::nullopt;
    const auto &days = plan.repricingDays;
    const auto d = std::upper_bound(days.begin(), days.end(), day);
    if (d == days.end())
        return std::nullopt;
    const auto row = std::find_if(plan.rows.begin(), plan.rows.end(),
                                  [&](const PlanRow &r) { return r.period > 0 && r.date > *d; });
    if (row == plan.rows.end())
        return std::nullopt;
    return NextRepricing{*d, *rateOn(plan.commercialRates, *d), row->date, row->payment};
}

} // namespace core
