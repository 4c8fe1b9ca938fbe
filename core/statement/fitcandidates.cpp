/*
 * Builds the short lists of values worth trying when a dated plan is fitted to a read statement,
 * and turns a chosen candidate into engine input. Rates measured per segment of instalments drive
 * the guesses: a first period's interest gives disbursement dates, the second instalment gives
 * terms, and differences between segments give rate or spread changes with possible dates. Most
 * lists are short and put the closest or preferred values first, so their order matters to whoever
 * takes from the front. Rates are in millionths of a percent, so 1e8 is 100%.
 */
#include "core/statement/fitcandidates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace core::fitting {

// ch.date is an index into ch.dates, not a date; changes that are dropped or have no dates add
// nothing.
std::vector<Adjustment> adjustmentsOf(const Candidate &c, const Reading &r)
{
    std::vector<Adjustment> out;
    for (const Change &ch : c.changes) {
        if (ch.dropped || ch.dates.empty())
            continue;
        Adjustment a;
        a.date = ch.dates[ch.date];
        a.billed = ch.billed;
        if (c.model == Model::fixed) {
            a.kind = AdjustmentKind::rateChange;
            a.rate = ch.rate;
        } else {
            a.kind = AdjustmentKind::spreadChange;
            a.spreadBp = ch.spreadBp;
        }
        out.push_back(a);
    }
    for (const Prepay &p : c.prepays) {
        const Prepaid &pre = r.pre[p.pre];
        Adjustment a;
        a.kind = AdjustmentKind::prepayment;
        a.date = pre.date;
        a.wholeBalance = pre.payoff;
        // A payoff carries amount 0 and relies on wholeBalance. Otherwise interest is added only
        // where the input settles it together with the prepayment.
        a.amount = pre.payoff ? 0 : pre.principal + (c.input.settleInterestOnPrepayment ? pre.interest : 0);
        a.strategy = p.strategy;
        a.shortening = p.shortening;
        out.push_back(a);
    }
    // The sort is stable, so on one date a rate or spread change stays ahead of a prepayment.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
    return out;
}

DatedInput inputOf(const Candidate &c, const Reading &r)
{
    DatedInput in = c.input;
    in.adjustments = adjustmentsOf(c, r);
    return in;
}

namespace {

// The dates a change between segments a and b can fall on.
std::vector<Date> changeDates(const Reading &r, const std::vector<Segment> &segs, std::size_t a, std::size_t b,
                              DayCount dc)
{
    const Segment &from = segs[a], &to = segs[b];
    // The window runs from the last instalment at the old rate to the one that opens the first
    // period at the new rate. It is empty when the segments adjoin, and then only the shared
    // instalment date is offered below.
    const Date w0 = r.inst[from.last].date, w1 = r.inst[to.first - 1].date;
    std::vector<Date> out;
    // Holds at most six distinct valid dates, so the order of the calls is the order of
    // preference.
    auto add = [&](Date d) {
        if (isValidDate(d) && std::find(out.begin(), out.end(), d) == out.end() && out.size() < 6)
            out.push_back(d);
    };
    for (Date d : nationalDays)
        if (d > w0 && d <= w1)
            add(d);
    if (b == a + 2 && segs[a + 1].blended) {
        const std::size_t k = segs[a + 1].first;
        const Date start = r.inst[k - 1].date, end = r.inst[k].date;
        const double whole = periodDays(dc, start, end);
        // Days at the old rate within a period whose rate mixes both. From 4.0% to 3.4% with 3.6%
        // measured over 30 days, 30 * (3.4 - 3.6) / (3.4 - 4.0) = 10, so days 9 to 11 qualify and
        // 10 comes first. Equal outer rates give no finite number, and no day passes the test.
        const double old = whole * (to.mid - segs[a + 1].mid) / (to.mid - from.mid);
        std::vector<std::pair<double, Date>> near;
        for (Date d = start;;) {
            d.day += 1;
            if (d.day > daysInMonth(d.year, d.month)) {
                d.day = 1;
                if (++d.month > 12) {
                    d.month = 1;
                    ++d.year;
                }
            }
            if (!(d < end))
                break;
            const int counted = dc == DayCount::thirty360 ? std::min(days30E360(start, d), 30) : actualDays(start, d);
            if (std::abs(counted - old) <= 1.5)
                near.push_back({std::abs(counted - old), d});
        }
        std::stable_sort(near.begin(), near.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (std::size_t i = 0; i < near.size() && i < 3; ++i)
            add(near[i].second);
    }
    for (std::size_t k = from.last; k < to.first && out.size() < 6; ++k)
        add(r.inst[k].date);
    return out;
}

} // namespace

std::vector<Date> disbursedCandidates(const Reading &r, DayCount dc, double rate)
{
    // Needs at least one instalment.
    const Instalment &first = r.inst.front();
    std::vector<std::pair<double, Date>> near;
    if (rate <= 0)
        return {};
    // Days of interest that one fen represents. For 1,000,000 yuan (1e8 fen) at 3.6% on a 360-day
    // year it is 0.0001, so first interest of 250,000 fen means 25 days. The tolerance is one day
    // plus the effect of one fen.
    const double scale = 1e8 * yearDays(dc) / (double(r.principal) * rate);
    const double days = first.interest * scale, tol = 1 + scale;
    Date d = first.date;
    // Goes back further than 60 calendar days because a 30/360 count can lag behind the calendar.
    for (int back = 1; back <= 70; ++back) {
        if (--d.day < 1) {
            if (--d.month < 1) {
                d.month = 12;
                --d.year;
            }
            d.day = daysInMonth(d.year, d.month);
        }
        const int counted = dc == DayCount::thirty360 ? days30E360(d, first.date) : actualDays(d, first.date);
        if (counted >= 1 && counted <= 60 && std::abs(counted - days) <= tol)
            near.push_back({std::abs(counted - days), d});
    }
    // At equal distance the later date stays first, as the walk runs backwards.
    std::stable_sort(near.begin(), near.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<Date> out;
    for (std::size_t i = 0; i < near.size() && out.size() < 4; ++i)
        out.push_back(near[i].second);
    return out;
}

std::vector<int> termCandidates(const Reading &r, PlanMethod method, double rate)
{
    std::vector<int> out;
    // Keeps up to four distinct terms that yearsText accepts; the earlier calls have priority.
    auto add = [&](int m) {
        if (yearsText(m) && std::find(out.begin(), out.end(), m) == out.end() && out.size() < 4)
            out.push_back(m);
    };
    const int periods = static_cast<int>(r.inst.size());
    // A plan that ends at zero shows its full length, so its own count is tried first.
    if (r.endsAtZero)
        add(periods);
    std::optional<double> estimate;
    if (r.inst.size() >= 2 && r.inst[1].clean) {
        const Instalment &second = r.inst[1];
        if (method == PlanMethod::equalPrincipal) {
            // With equal principal the term is the loan over one share: 1,200,000 / 5,000 = 240.
            if (second.principal > 0)
                estimate = double(r.principal) / double(second.principal);
        } else {
            // rate / 1.2e9 is the monthly rate as a fraction: 3.6% is 3,600,000 and gives 0.003.
            // The annuity formula is solved for the periods left before the second instalment, and
            // 1 is added for the first. If the payment does not exceed the interest the logarithm
            // has no value, so no estimate is made.
            const double i = rate / 1.2e9, b = double(second.before), m = double(second.payment);
            if (i <= 0 && m > 0)
                estimate = 1 + b / m;
            else if (b * i < m)
                estimate = 1 - std::log(1 - b * i / m) / std::log(1 + i);
        }
    }
    // The bound also turns away NaN and infinity before the conversion to int.
    if (estimate && *estimate < 1300) {
        const int n = static_cast<int>(std::lround(*estimate));
        for (int m : {n, n - 1, n + 1})
            add(m);
        if (out.empty() || (r.endsAtZero && out.size() == 1))
            add(3 * static_cast<int>(std::lround(*estimate / 3)));
    }
    // Last resort: the number of instalments rounded up to a multiple of 3, so 5 becomes 6.
    if (out.empty())
        add(3 * ((periods + 2) / 3));
    return out;
}

std::vector<Change> changesOf(const Reading &r, const std::vector<Segment> &segs, Model model, DayCount dc,
                              const std::vector<LprQuote> &quotes, Date disbursed, int months, MicroPercent base,
                              int spreadBp, Repricing repricing)
{
    std::vector<Change> out;
    std::vector<Date> repricings;
    // One repricing day per year, in ascending order. A disbursement day missing from a month
    // moves to its last day, so 29 February becomes the 28th in common years.
    if (model != Model::fixed)
        for (int y = disbursed.year + 1; y <= r.inst.back().date.year + 1; ++y)
            repricings.push_back(repricing == Repricing::january
                                     ? Date{y, 1, 1}
                                     : Date{y, disbursed.month, std::min(disbursed.day, daysInMonth(y, disbursed.month))});
    // The base in force on t: the latest known quote among the repricings up to then. A repricing
    // without a quote leaves the previous base standing.
    auto baseAt = [&](Date t) {
        MicroPercent b = base;
        for (Date d : repricings)
            if (d <= t)
                b = quoteOn(quotes, d, months).value_or(b);
        return b;
    };
    // a is the last unblended segment taken as a starting point. Blended and implausible segments
    // do not move it, so the next change is dated from before them.
    std::size_t a = 0;
    for (std::size_t b = 1; b < segs.size(); ++b) {
        if (segs[b].blended)
            continue;
        Change ch;
        ch.segment = b;
        ch.dates = changeDates(r, segs, a, b, dc);
        const Segment &to = segs[b];
        if (!plausible(to.mid))
            continue;
        if (model == Model::fixed) {
            ch.rate = rateCandidates(to).front();
        } else {
            const MicroPercent now = baseAt(r.inst[to.first - 1].date);
            const MicroPercent rate = std::clamp<MicroPercent>(now + spreadBp * basisPoint, 0, 100'000'000);
            // The new rate is explained by the quote and the present spread, within one unit of
            // the measured range, so no change is recorded.
            if (rate >= to.lo - 1 && rate <= to.hi + 1) {
                a = b;
                continue; // a repricing
            }
            // The spread that accounts for the new rate: 3.15% over a base of 3.45% is -30.
            // Results beyond 500 either way are discarded.
            ch.spreadBp = static_cast<int>(std::lround((to.mid - double(now)) / basisPoint));
            if (ch.spreadBp < -500 || ch.spreadBp > 500) {
                a = b;
                continue;
            }
            // Carried forward so that later segments are compared with the new spread rather than
            // reported again.
            spreadBp = ch.spreadBp;
        }
        if (!ch.dates.empty())
            out.push_back(ch);
        a = b;
    }
    return out;
}

// 基准LPR: the quote on 放款日期, and the base the rate path implies. A loan
// converted from the old benchmark rate kept its rate with a base quoted on
// the day of conversion; its first repricing with a known quote moves it to
// that quote plus the spread, so the spread is the rate after it less that
// quote, and the base the first rate less the spread.
std::vector<MicroPercent> baseCandidates(const Reading &r, const std::vector<Segment> &segs,
                                         const std::vector<LprQuote> &quotes, Date disbursed, Repricing repricing,
                                         int months)
{
    std::vector<MicroPercent> out;
    if (const auto q = quoteOn(quotes, disbursed, months))
        out.push_back(*q);
    for (int y = disbursed.year + 1; y <= r.inst.back().date.year; ++y) {
        const Date day = repricing == Repricing::january
                             ? Date{y, 1, 1}
                             : Date{y, disbursed.month, std::min(disbursed.day, daysInMonth(y, disbursed.month))};
        const auto q = quoteOn(quotes, day, months);
        if (!q)
            continue;
        // The segment of the first period that starts on or after it (or the next).
        std::size_t k = 1;
        // inst[k - 1] opens period k, so this finds the first period that starts on or after the
        // repricing day; partly repriced periods are passed over.
        while (k < r.inst.size() && r.inst[k - 1].date < day)
            ++k;
        const auto after = std::find_if(segs.begin(), segs.end(),
                                        [&](const Segment &s) { return !s.blended && s.last >= k; });
        if (after == segs.end())
            break;
        // Rates read off junk rows can be anything: no base beyond any real one.
        const double spreadSteps = (after->mid - double(*q)) / basisPoint;
        // Tested before std::lround, whose result is unspecified for values out of range.
        if (!std::isfinite(spreadSteps) || std::abs(spreadSteps) > 1e6)
            break;
        const long spread = std::lround(spreadSteps);
        // With a first rate of 4.41%, a quote of 4.65% and 4.26% after repricing, the spread is
        // -39 and the base 4.41% + 0.39% = 4.80%.
        const double baseSteps = (segs.front().mid - double(spread * basisPoint)) / basisPoint;
        if (!std::isfinite(baseSteps) || std::abs(baseSteps) > 1e9)
            break;
        const MicroPercent base = std::llround(baseSteps) * basisPoint;
        if (base > 0 && std::find(out.begin(), out.end(), base) == out.end())
            out.push_back(base);
        // Only the first repricing with a known quote is used, so the result holds at most two
        // bases.
        break;
    }
    return out;
}

} // namespace core::fitting
