#pragma once

// The dated plan as read from its fields, before it runs: each part's
// opening and the events that change it. Internal to core.

#include "core/engine/datedexact.h"
#include "core/engine/datedplan.h"

#include <optional>
#include <string>
#include <vector>

namespace core::dated {

constexpr MicroPercent basisPoint = 10'000;
constexpr MicroPercent maxRate = 100'000'000;

enum class EventKind { repricing, fundTable, rateChange, spreadChange, prepayment };

struct Event {
    Date date;
    EventKind kind = EventKind::rateChange;
    MicroPercent rate = 0; // fund table: the new rate; repricing: the quote that day, -1 if none is known
    const Adjustment *adjustment = nullptr;
    std::size_t index = 0; // in the input
};

struct PartSetup {
    LoanPart part = LoanPart::commercial;
    Fen amount = 0;
    MicroPercent rate = 0;
    bool lpr = false;
    MicroPercent base = 0;
    int spreadBp = 0;
    std::vector<Event> events; // automatic and typed, in the order they apply
};

struct Shared {
    const std::vector<Date> *due = nullptr; // the due dates of periods 1..n
    Date disbursed;
    int months = 0;
    PlanMethod method = PlanMethod::equalInstalment;
    Rounding rounding = Rounding::carry;
    const std::vector<LprQuote> *quotes = nullptr;
    Factors *factors = nullptr;
    DayCount dayCount = DayCount::thirty360;
    std::int64_t divisor = accrualDivisor; // of accrued interest: 365 x 10^8 under 实际天数/365
    bool settleOnPrepayment = false;
    // Whole months of the periodic plan: on a day prepayments come before rate
    // changes, each applies at once (a rate change always recomputes M), and
    // what cannot apply is worded in periods.
    bool byPeriod = false;
};

// The days a plan counts from `from` to `to`: calendar days, or 30E/360.
inline int countedDays(DayCount count, Date from, Date to)
{
    return count == DayCount::thirty360 ? days30E360(from, to) : actualDays(from, to);
}

struct Setup {
    PlanResult result; // error, or the flags
    Shared shared;
    std::vector<Date> due;
    std::vector<LprQuote> quotes;
    std::optional<PartSetup> parts[2];
    Factors factors;
};

// A line of one part: an instalment (period > 0) or a prepayment.
struct Entry {
    int period = 0;
    Date date;
    Fen principal = 0, interest = 0, prepaid = 0, balance = 0;
    MicroPercent rate = 0;
};

struct PartRun {
    std::vector<Entry> entries;
    std::vector<RateMark> marks;
    std::vector<RateStep> rates;
    Fen interest = 0;
    int periods = 0; // the last instalment's period
};

// What a run keeps: the plan's lines, or only its interest and length (the
// plan without adjustments, the other strategies' plan), which need no
// memory per line.
enum class Keep { lines, totals };

// Where a run stood at the start of the period of its first typed event.
// Up to there the part's plan without typed events is the same run, so that
// plan goes on from here instead of from the opening.
struct RunState {
    bool reached = false;
    int k = 0, last = 0, spreadBp = 0, periods = 0;
    std::size_t next = 0; // events before it are automatic ones, the same in both lists
    Fen balance = 0, payment = 0, interest = 0;
    Wide carry = 0;
    MicroPercent rate = 0, base = 0;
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

// The period at which 等额本息 with payment m clears `balance` left after
// period k, each later period its days at `rate`; `last` when it does not
// before (datedclearing.cpp says how most walks are not run).
int clearingPeriod(Fen balance, MicroPercent rate, Fen m, Wide carry, const Shared &s, int k, int last);

// One part from its opening to its end. `outcomes` (by input index) is
// written when given; `swapStrategies` runs each prepayment with the other
// strategy (减少月供 for 缩短期限 and back). `save` receives the state before
// the first typed event; a run of totals given `from` (reached) starts there.
PartRun runPart(const PartSetup &setup, const Shared &s, std::vector<AdjustmentOutcome> *outcomes,
                Keep keep = Keep::lines, bool swapStrategies = false, RunState *save = nullptr,
                const RunState *from = nullptr);

// The order of a part's events: by date, then automatic changes, typed rate
// changes and prepayments (on whole months prepayments first).
void sortEvents(std::vector<Event> &events, bool byPeriod);

// Reads the fields in order; the first error is the plan's.
bool readInput(const DatedInput &in, Setup &s);

// Why an adjustment cannot enter its part at all, or empty.
std::string refusal(const Adjustment &a, const Setup &s);

// What a finished plan says of itself beside its rows and totals: its last
// due date and whether anything was applied or prepaid.
void closeResult(PlanResult &result);

} // namespace core::dated
