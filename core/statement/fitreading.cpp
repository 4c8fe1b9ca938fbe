/*
 * Reads a bank schedule's rows into instalments, prepayments and stretches of constant rate, and
 * measures how far a computed plan reproduces the rows. dateOrder gives the order of row indices
 * that score and readRows walk, so that order must come first. readRows fills a Reading, segments
 * turns its clean instalments into rate intervals, and rateCandidates and looksCombined work on
 * those. Money is counted in whole fen, rates in millionths of a percent held as doubles until
 * rateCandidates rounds them.
 */
#include "core/statement/fitreading.h"

#include "core/plan/plantext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace core::fitting {

// ---- matching a plan ------------------------------------------------------------

// The plan's row for a bank row: same date, same kind (an instalment before a
// prepayment on one day, as the plan orders them).
std::optional<std::size_t> matchRow(const StatementRow &bank, const PlanResult &plan)
{
    const auto &rows = plan.rows;
    // The binary search needs the plan's rows sorted by date. It lands on the first row of the
    // day, and the loop looks through that day for one of the right kind; period 0 marks the plan
    // rows that stand for prepayments.
    auto it = std::lower_bound(rows.begin(), rows.end(), bank.date,
                               [](const PlanRow &r, Date d) { return r.date < d; });
    for (; it != rows.end() && it->date == bank.date; ++it)
        if ((it->period == 0) == isPrepayment(bank))
            return static_cast<std::size_t>(it - rows.begin());
    return std::nullopt;
}

bool agrees(const StatementRow &bank, const PlanResult &plan)
{
    const auto at = matchRow(bank, plan);
    if (!at)
        return false;
    // Cells the bank left empty are not visited, so a bank row without amounts agrees as soon as a
    // plan row matches its date and kind.
    bool same = true;
    eachCell(bank, plan.rows[*at], [&](StatementField, Fen b, Fen p) { same = same && b == p; });
    return same;
}

Score score(std::span<const StatementRow> rows, const std::vector<std::size_t> &order, const PlanResult &plan)
{
    Score s;
    if (!plan.error.empty())
        return s;
    // Results of yes, yes, no, yes give rows 3 but prefix 2: once a row fails, later agreement
    // counts in rows alone. A plan with an error scores 0 for both.
    bool unbroken = true;
    for (std::size_t i : order) {
        const bool ok = agrees(rows[i], plan);
        s.rows += ok;
        unbroken = unbroken && ok;
        s.prefix += unbroken;
    }
    return s;
}

std::vector<std::size_t> dateOrder(std::span<const StatementRow> rows)
{
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // In the pair, false sorts before true, which puts an instalment ahead of a prepayment on the
    // same day, as matchRow expects of the plan. The stable sort keeps the file's order among rows
    // that tie.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(rows[a].date, isPrepayment(rows[a])) < std::pair(rows[b].date, isPrepayment(rows[b]));
    });
    return order;
}

// ---- texts ----------------------------------------------------------------------

std::optional<std::string> yearsText(int months)
{
    // Only multiples of three months have one of the four fractions: 30 months gives 2 whole years
    // and 6 / 3 = 2, hence "2.5", while 31 gives nothing.
    if (months <= 0 || months % 3 != 0 || months > 1200)
        return std::nullopt;
    std::string t = std::to_string(months / 12);
    static constexpr const char *fractions[] = {"", ".25", ".5", ".75"};
    return t + fractions[(months % 12) / 3];
}

std::string_view dayCountName(DayCount c)
{
    switch (c) {
    case DayCount::thirty360:
        return "30/360";
    case DayCount::actual360:
        return "实际天数/360";
    case DayCount::actual365:
        return "实际天数/365";
    }
    return {};
}

std::string_view strategyName(PrepayStrategy strategy, Shortening shortening)
{
    if (strategy == PrepayStrategy::lowerPayment)
        return "减少月供";
    return shortening == Shortening::keepPayment ? "缩短期限（月供不变）" : "缩短期限（按整月重算）";
}

std::string readRows(std::span<const StatementRow> rows, const std::vector<std::size_t> &order, Reading &r)
{
    Fen repaid = 0;
    std::optional<Fen> principal;
    for (std::size_t i : order) {
        const StatementRow &row = rows[i];
        repaid += row.principal.value_or(0);
        // The first balance stated, plus what was repaid up to and including its row, is the
        // opening principal. If two rows repay 1000 each and only the second shows a balance,
        // 98000, the loan was 100000. With no balance at all, the sum of the repaid principal
        // stands in.
        if (!principal && row.balance)
            principal = *row.balance + repaid;
    }
    r.principal = principal.value_or(repaid);
    if (r.principal <= 0)
        return "找不到贷款本金（本金与剩余本金均为空）";
    Fen balance = r.principal;
    bool prepaidSince = false;
    for (std::size_t i : order) {
        const StatementRow &row = rows[i];
        const Fen p = row.principal.value_or(0), in = row.interest.value_or(0);
        if (isPrepayment(row)) {
            r.pre.push_back({i, row.date, p, in, row.kind == StatementRowKind::payoff || balance - p <= 0});
            prepaidSince = true;
        } else {
            // The first instalment has no earlier row to count its days from, and one after a
            // prepayment accrued on two balances, so neither is clean and neither is used for
            // rates or for telling the method.
            r.inst.push_back({i, row.date, row.payment.value_or(p + in), p, in, balance,
                              !r.inst.empty() && !prepaidSince});
            prepaidSince = false;
            // The largest day is kept because short months pull the date forward: a loan due on
            // the 31st also shows the 30th and the 28th.
            r.dueDay = std::max(r.dueDay, row.date.day);
        }
        balance -= p;
    }
    if (r.inst.empty())
        return "找不到分期还款的行";
    // The balance before a later first row is known, but not what made it:
    // the loan's principal, 放款日期 and the rates before the rows are not in
    // them, and a remaining loan started afresh recomputes the 月供.
    if (const int p = rows[r.inst.front().row].period.value_or(1); p != 1)
        return "银行还款计划须从第1期开始（此表从" + periodText(p) +
               "开始）：之前的本金、放款日期和利率不在表中，无法推断贷款条款，请导出从第1期开始的完整还款计划";
    r.endsAtZero = balance == 0;
    int samePayment = 0, samePrincipal = 0;
    for (std::size_t k = 1; k < r.inst.size(); ++k) {
        if (!r.inst[k].clean)
            continue;
        samePayment += r.inst[k].payment == r.inst[k - 1].payment;
        samePrincipal += r.inst[k].principal == r.inst[k - 1].principal;
    }
    // A tie, including a schedule with no clean period, keeps both methods, equal instalment
    // first.
    if (samePayment >= samePrincipal)
        r.methods.push_back(PlanMethod::equalInstalment);
    if (samePrincipal >= samePayment)
        r.methods.push_back(PlanMethod::equalPrincipal);
    return {};
}

// ---- the rate path ----------------------------------------------------------------

std::vector<Segment> segments(const Reading &r, DayCount c, Rounding rounding)
{
    std::vector<Segment> out;
    double sumI = 0, sumBd = 0;
    int count = 0;
    // Makes interest * scale / (balance * days) a rate in millionths of a percent. For 100,000,000
    // fen over 30 days of a 360-day year, 300,000 fen of interest gives 3,600,000, or 3.6%, and
    // one fen is worth 12.
    const double scale = 1e8 * yearDays(c);
    auto close = [&] {
        if (out.empty() || count == 0)
            return;
        Segment &s = out.back();
        // Summing narrows the estimate: the total may be off by one fen under carry, or by half a
        // fen per period otherwise, so 12 periods allow 6 fen. If this leaves no overlap with the
        // periods' own intervals, the estimate alone is kept.
        const double tol = (rounding == Rounding::carry ? 1.0 : 0.5 * count) * scale / sumBd;
        const double est = sumI * scale / sumBd;
        s.lo = std::max(s.lo, est - tol);
        s.hi = std::min(s.hi, est + tol);
        if (s.lo > s.hi)
            s.lo = s.hi = est;
        s.mid = std::clamp(est, s.lo, s.hi);
    };
    for (std::size_t k = 1; k < r.inst.size(); ++k) {
        const Instalment &in = r.inst[k];
        if (!in.clean || in.before <= 0)
            continue;
        const double bd = double(in.before) * periodDays(c, r.inst[k - 1].date, in.date);
        const double rate = in.interest * scale / bd, tol = scale / bd;
        // A period joins while its interval overlaps the segment's, which then shrinks to the
        // overlap. Skipped periods do not end a segment, so first to last can span some that were
        // not read.
        if (!out.empty() && rate + tol >= out.back().lo && rate - tol <= out.back().hi) {
            Segment &s = out.back();
            s.last = k;
            s.lo = std::max(s.lo, rate - tol);
            s.hi = std::min(s.hi, rate + tol);
        } else {
            // Must run before the push and the reset, since it works on the last segment with the
            // sums gathered for it.
            close();
            out.push_back({k, k, rate - tol, rate + tol, rate, false});
            sumI = sumBd = 0;
            count = 0;
        }
        sumI += double(in.interest);
        sumBd += bd;
        ++count;
    }
    close();
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        Segment &s = out[i];
        const double a = out[i - 1].mid, b = out[i + 1].mid;
        // A rate change inside a period leaves such a mixed rate, for example 3.9% between 4.2%
        // and 3.6%. The index checks demand direct neighbours, with no skipped period in between.
        s.blended = s.first == s.last && s.mid > std::min(a, b) && s.mid < std::max(a, b) &&
                    out[i - 1].last + 1 == s.first && s.last + 1 == out[i + 1].first;
    }
    return out;
}

// The rate candidates in an interval: the coarsest step inside it, and the
// nearest 0.0001% if that differs.
bool plausible(double rate) { return std::isfinite(rate) && rate > 0 && rate <= 100'000'000; }

std::vector<MicroPercent> rateCandidates(const Segment &s)
{
    std::vector<MicroPercent> out;
    if (!plausible(s.mid))
        return out;
    // Tries 0.01% first and then ever finer steps. With a mid of 3,600,004 and an interval of 12
    // either way, 3,600,000 is inside at once and the search stops.
    for (MicroPercent step : {10'000, 1'000, 100, 10, 1}) {
        const MicroPercent v = std::llround(s.mid / double(step)) * step;
        if (v >= s.lo - 1e-9 && v <= s.hi + 1e-9) {
            out.push_back(v);
            break;
        }
    }
    const MicroPercent near = std::llround(s.mid / 100.0) * 100;
    if (std::find(out.begin(), out.end(), near) == out.end())
        out.push_back(near);
    return out;
}

// Summed rows of a combined loan (商业+公积金): the rate of the sum is the
// parts' rates weighted by their balances, which drifts as they amortise
// at different speeds, in steps below any rate a bank sets (a basis point).
// A single loan's rate, read under its own day count, stays put between its
// changes. Three such steps in one direction tell the two apart.
bool looksCombined(const Reading &r, const DatedInput &in)
{
    const std::vector<Segment> segs = segments(r, in.dayCount, in.rounding);
    int run = 0, longest = 0;
    double last = 0;
    for (std::size_t b = 1; b < segs.size(); ++b) {
        const double step = segs[b].mid - segs[b - 1].mid;
        // A step of 8,000 or more counts as a real rate change and ends the run, as does no step.
        // A small step in the opposite direction starts a new run at 1.
        if (std::abs(step) >= 0.8 * basisPoint || step == 0)
            run = 0;
        else
            run = run > 0 && (step > 0) == (last > 0) ? run + 1 : 1;
        last = step;
        longest = std::max(longest, run);
    }
    return longest >= 4;
}

} // namespace core::fitting
