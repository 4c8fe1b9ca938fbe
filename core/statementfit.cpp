/*
 * Infers the terms of a loan from a bank's rows, and compares such rows with a plan. readRows
 * turns the rows into instalments and prepayments, segments turns their interest into a rate path,
 * and Search builds candidate inputs from both, runs makeDatedPlan on them and keeps the one that
 * matches the most rows. The loans stage picks the terms and must come first, because events then
 * varies the rate changes and prepayments of the best candidate it left. reconcile scores rows
 * with the same matching code, and also words the first difference when a fit is partial.
 */
#include "statementfit.h"

#include "lpr.h"
#include "plantext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace core {

namespace {

// Rates are in millionths of a percent, so 0.01% is 10,000 of them and 4.2% is 4,200,000.
constexpr MicroPercent basisPoint = 10'000;
// Changes of rate tried on their own dates; later ones keep their first date.
constexpr std::size_t maxChanges = 40;
constexpr Date nationalDays[] = {{2023, 9, 25}, {2024, 10, 25}};

bool isPrepayment(const StatementRow &r) { return r.kind != StatementRowKind::instalment; }

// ---- matching a plan ------------------------------------------------------------

// The plan's row for a bank row: same date, same kind (an instalment before a
// prepayment on one day, as the plan orders them).
std::optional<std::size_t> matchRow(const StatementRow &bank, const PlanResult &plan)
{
    // Needs plan.rows in date order for the binary search. A period of 0 marks a plan row as a
    // prepayment; the loop looks through the rows of that day until the kind fits too.
    const auto &rows = plan.rows;
    auto it = std::lower_bound(rows.begin(), rows.end(), bank.date,
                               [](const PlanRow &r, Date d) { return r.date < d; });
    for (; it != rows.end() && it->date == bank.date; ++it)
        if ((it->period == 0) == isPrepayment(bank))
            return static_cast<std::size_t>(it - rows.begin());
    return std::nullopt;
}

// Calls each(field, bank, plan) for the cells the bank row has. An empty cell is passed over, so
// it can't count as a difference, and a row with no figures agrees on date and kind alone. agrees
// and reconcileRow both go through here, which keeps the score and the reported differences in
// step.
template <class Each> void eachCell(const StatementRow &bank, const PlanRow &row, Each each)
{
    const bool pre = isPrepayment(bank);
    if (bank.payment)
        each(StatementField::payment, *bank.payment, row.payment + (pre ? row.prepaid : 0));
    if (bank.principal)
        each(StatementField::principal, *bank.principal, row.principal + (pre ? row.prepaid : 0));
    if (bank.interest)
        each(StatementField::interest, *bank.interest, row.interest);
    if (bank.balance)
        each(StatementField::balance, *bank.balance, row.balance);
}

bool agrees(const StatementRow &bank, const PlanResult &plan)
{
    const auto at = matchRow(bank, plan);
    if (!at)
        return false;
    bool same = true;
    eachCell(bank, plan.rows[*at], [&](StatementField, Fen b, Fen p) { same = same && b == p; });
    return same;
}

// Rows reproduced, and how many of the first rows (in date order) all are.
struct Score {
    int rows = 0;
    int prefix = 0;
};

// A plan with an error scores zero. prefix stops growing at the first row that fails while rows
// goes on: yes, yes, no, yes gives rows 3 and prefix 2. The search compares rows; reconcile needs
// prefix as well.
Score score(std::span<const StatementRow> rows, const std::vector<std::size_t> &order, const PlanResult &plan)
{
    Score s;
    if (!plan.error.empty())
        return s;
    bool unbroken = true;
    for (std::size_t i : order) {
        const bool ok = agrees(rows[i], plan);
        s.rows += ok;
        unbroken = unbroken && ok;
        s.prefix += unbroken;
    }
    return s;
}

// Indices, not a sorted copy, so results can still point into the rows as given. On one day false
// sorts before true, which puts the instalment ahead of the prepayment as in the plan.
std::vector<std::size_t> dateOrder(std::span<const StatementRow> rows)
{
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(rows[a].date, isPrepayment(rows[a])) < std::pair(rows[b].date, isPrepayment(rows[b]));
    });
    return order;
}

// ---- texts ----------------------------------------------------------------------

std::optional<std::string> yearsText(int months)
{
    // Whole quarters only, up to 100 years: 63 months give 5 and remainder 3, so "5.25"; 64 give
    // nothing. termCandidates uses this as its test of a term, so a candidate's months have a
    // text.
    if (months <= 0 || months % 3 != 0 || months > 1200)
        return std::nullopt;
    std::string t = std::to_string(months / 12);
    static constexpr const char *fractions[] = {"", ".25", ".5", ".75"};
    return t + fractions[(months % 12) / 3];
}

std::string yuan(Fen f) { return fenText(f) + "元"; }

std::string spreadText(int bp) { return (bp < 0 ? "-" : "") + std::to_string(std::abs(bp)) + " 个基点"; }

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

// ---- what the rows say directly -------------------------------------------------

struct Instalment {
    std::size_t row = 0;
    Date date;
    Fen payment = 0, principal = 0, interest = 0;
    Fen before = 0; // the balance it accrued on, as the rows imply
    bool clean = false; // no prepayment in the period, not the first
};

struct Prepaid {
    std::size_t row = 0;
    Date date;
    Fen principal = 0, interest = 0;
    // Also set when the principal repaid uses up the balance, whatever kind the bank gave the row.
    bool payoff = false;
};

struct Reading {
    std::vector<Instalment> inst;
    std::vector<Prepaid> pre;
    Fen principal = 0;
    // The latest day seen, since a short month pulls the date forward: a loan due on the 31st
    // shows 28 or 29 in February.
    int dueDay = 0;
    bool endsAtZero = false;
    std::vector<PlanMethod> methods;
};

// Fills r and returns an empty string, or the Chinese text of why the rows can't be fitted. It
// goes over the rows twice, because the balance each period accrued on can be worked out only once
// the principal is known.
std::string readRows(std::span<const StatementRow> rows, const std::vector<std::size_t> &order, Reading &r)
{
    Fen repaid = 0;
    std::optional<Fen> principal;
    for (std::size_t i : order) {
        const StatementRow &row = rows[i];
        repaid += row.principal.value_or(0);
        // The first balance found, plus the principal repaid up to and including that row, is the
        // amount lent: 1,000.00 repaid and 99,000.00 left give 100,000.00. Earlier rows without a
        // balance do no harm, as their principal is already in the sum.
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
            // The first instalment is not clean because the start of its period is not in the
            // rows. One after a prepayment is not clean because its interest can span two
            // balances. A missing payment is taken as principal plus interest.
            r.inst.push_back({i, row.date, row.payment.value_or(p + in), p, in, balance,
                              !r.inst.empty() && !prepaidSince});
            prepaidSince = false;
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
    // termCandidates takes the row count as a term only when nothing is left, to the fen.
    r.endsAtZero = balance == 0;
    // Level payments repeat the payment, level principal repeats the principal. A tie, such as 0
    // and 0 for a single instalment, passes both comparisons below and keeps both methods.
    int samePayment = 0, samePrincipal = 0;
    for (std::size_t k = 1; k < r.inst.size(); ++k) {
        if (!r.inst[k].clean)
            continue;
        samePayment += r.inst[k].payment == r.inst[k - 1].payment;
        samePrincipal += r.inst[k].principal == r.inst[k - 1].principal;
    }
    if (samePayment >= samePrincipal)
        r.methods.push_back(PlanMethod::equalInstalment);
    if (samePrincipal >= samePayment)
        r.methods.push_back(PlanMethod::equalPrincipal);
    return {};
}

// ---- the rate path ----------------------------------------------------------------

int yearDays(DayCount c) { return c == DayCount::actual365 ? 365 : 360; }

// A 30/360 period counts 30 days whatever the dates say. The first period can be shorter or
// longer, so disbursedCandidates counts its days with days30E360 instead.
int periodDays(DayCount c, Date from, Date to) { return c == DayCount::thirty360 ? 30 : actualDays(from, to); }

// Periods whose rates agree within a fen of interest: [lo, hi] in millionths
// of a percent, mid the rate of their summed interest.
struct Segment {
    std::size_t first = 0, last = 0; // indices into Reading::inst
    double lo = 0, hi = 0, mid = 0;
    bool blended = false; // one period between two others, with a rate between theirs
};

// Each period's rate is known to within a fen of interest, as an interval. Periods join a segment
// while their intervals still share a common part, and that part can only narrow, so a rate that
// creeps can't be absorbed without end.
std::vector<Segment> segments(const Reading &r, DayCount c, Rounding rounding)
{
    std::vector<Segment> out;
    double sumI = 0, sumBd = 0;
    int count = 0;
    // Interest x scale / (balance x days) is the rate in millionths of a percent. With 100,000,000
    // fen, 30 days and a 360-day year, interest of 350,000 fen gives 4,200,000, or 4.2%, and one
    // fen more or less moves it by 12.
    const double scale = 1e8 * yearDays(c);
    auto close = [&] {
        if (out.empty() || count == 0)
            return;
        Segment &s = out.back();
        // Over a whole segment the error does not add up when fractions are carried to the next
        // period, so one fen covers the sum; rounded periods can each be half a fen off. 60
        // carried periods therefore fix the rate about 60 times as closely as one.
        const double tol = (rounding == Rounding::carry ? 1.0 : 0.5 * count) * scale / sumBd;
        const double est = sumI * scale / sumBd;
        s.lo = std::max(s.lo, est - tol);
        s.hi = std::min(s.hi, est + tol);
        // An empty interval collapses to the rate of the sums, because std::clamp needs lo not
        // above hi.
        if (s.lo > s.hi)
            s.lo = s.hi = est;
        s.mid = std::clamp(est, s.lo, s.hi);
    };
    for (std::size_t k = 1; k < r.inst.size(); ++k) {
        const Instalment &in = r.inst[k];
        // Skipped periods don't end a segment, so a prepayment does not split a steady rate in
        // two.
        if (!in.clean || in.before <= 0)
            continue;
        const double bd = double(in.before) * periodDays(c, r.inst[k - 1].date, in.date);
        const double rate = in.interest * scale / bd, tol = scale / bd;
        if (!out.empty() && rate + tol >= out.back().lo && rate - tol <= out.back().hi) {
            Segment &s = out.back();
            s.last = k;
            s.lo = std::max(s.lo, rate - tol);
            s.hi = std::min(s.hi, rate + tol);
        } else {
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
        // Strictly between the two neighbours and with no skipped period on either side: one month
        // at 4.05% between 4.2% and 3.9% is blended. The first and last segments are not tested,
        // having one neighbour at most.
        s.blended = s.first == s.last && s.mid > std::min(a, b) && s.mid < std::max(a, b) &&
                    out[i - 1].last + 1 == s.first && s.last + 1 == out[i + 1].first;
    }
    return out;
}

// The rate candidates in an interval: the coarsest step inside it, and the
// nearest 0.0001% if that differs.
bool plausible(double rate) { return std::isfinite(rate) && rate > 0 && rate <= 100'000'000; }

// Empty for an implausible rate, otherwise at least one value, so callers that have tested
// plausible can take front().
std::vector<MicroPercent> rateCandidates(const Segment &s)
{
    std::vector<MicroPercent> out;
    if (!plausible(s.mid))
        return out;
    // Round rates come first: with mid 4,199,996 and 12 either way, the 10,000 step gives
    // 4,200,000, which is inside, and no finer step is tried.
    for (MicroPercent step : {10'000, 1'000, 100, 10, 1}) {
        const MicroPercent v = std::llround(s.mid / double(step)) * step;
        // The slack keeps floating-point error from shutting out a value right on the edge.
        if (v >= s.lo - 1e-9 && v <= s.hi + 1e-9) {
            out.push_back(v);
            break;
        }
    }
    // Added even when it lies outside the interval, so a very narrow interval still leaves a plain
    // rate to run.
    const MicroPercent near = std::llround(s.mid / 100.0) * 100;
    if (std::find(out.begin(), out.end(), near) == out.end())
        out.push_back(near);
    return out;
}

// ---- one candidate loan ------------------------------------------------------------

enum class Model { fixed, lprJanuary, lprAnniversary };

// A change of rate the segments call for. changesOf sets the target and the dates, events moves
// the choice. Dropping is a flag rather than an erase, so indices into changes hold from one trial
// to the next.
struct Change {
    std::size_t segment = 0;         // the segment it leads to
    std::vector<Date> dates;         // candidates, first the likeliest
    MicroPercent rate = 0;           // fixed
    int spreadBp = 0;                // LPR
    // The choice: a date index and billed, or dropped.
    std::size_t date = 0;
    bool billed = false, dropped = false;
};

struct Prepay {
    std::size_t pre = 0; // index into Reading::pre
    PrepayStrategy strategy = PrepayStrategy::shortenTerm;
    Shortening shortening = Shortening::keepPayment;
};

// One complete guess. input lacks the adjustments, which inputOf adds from changes and prepays for
// each run, so a choice can be altered without undoing old adjustments. The fields after them
// repeat the terms as numbers for result to word.
struct Candidate {
    DatedInput input; // without adjustments
    std::vector<Change> changes;
    std::vector<Prepay> prepays;
    // For the words.
    Model model = Model::fixed;
    Date disbursed;
    MicroPercent rate = 0, base = 0;
    bool baseQuoted = true; // 基准LPR is the quote on 放款日期
    int spreadBp = 0, months = 0;
    std::vector<Segment> segs;
};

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
        // The amount is what the borrower handed over: with interest settled, 50,000.00 of
        // principal and 120.00 of interest make 50,120.00. A payoff leaves it 0 and sets
        // wholeBalance.
        a.amount = pre.payoff ? 0 : pre.principal + (c.input.settleInterestOnPrepayment ? pre.interest : 0);
        a.strategy = p.strategy;
        a.shortening = p.shortening;
        out.push_back(a);
    }
    // Rate changes were added before prepayments and the sort is stable, so on one day the change
    // comes first.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
    return out;
}

DatedInput inputOf(const Candidate &c, const Reading &r)
{
    DatedInput in = c.input;
    in.adjustments = adjustmentsOf(c, r);
    return in;
}

// The dates a change between segments a and b can fall on.
std::vector<Date> changeDates(const Reading &r, const std::vector<Segment> &segs, std::size_t a, std::size_t b,
                              DayCount dc)
{
    const Segment &from = segs[a], &to = segs[b];
    // w0 is the due date that ends the last period at the old rate, w1 the one that starts the
    // first period at the new rate; the change is sought from one to the other. They are the same
    // day when the segments touch.
    const Date w0 = r.inst[from.last].date, w1 = r.inst[to.first - 1].date;
    std::vector<Date> out;
    auto add = [&](Date d) {
        // The cap of six makes the order of the calls below matter: what is added first is kept.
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
        // Days of the blended period still at the old rate. Going from 4.2% to 3.9% with a blended
        // 4.0% over 30 days gives 30 x 0.1 / 0.3 = 10, so the change falls near 10 days in. from
        // and to differ, since the blended rate lies strictly between them.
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
            // Within a day and a half takes in the nearest day and its neighbours on both sides;
            // the sort then keeps the nearest three.
            if (std::abs(counted - old) <= 1.5)
                near.push_back({std::abs(counted - old), d});
        }
        std::stable_sort(near.begin(), near.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (std::size_t i = 0; i < near.size() && i < 3; ++i)
            add(near[i].second);
    }
    // The due dates from w0 to w1 come last, for a change that took effect on a due date.
    for (std::size_t k = from.last; k < to.first && out.size() < 6; ++k)
        add(r.inst[k].date);
    return out;
}

// The loan's first rate: 放款日期's candidates from the first period.
std::vector<Date> disbursedCandidates(const Reading &r, DayCount dc, double rate)
{
    const Instalment &first = r.inst.front();
    std::vector<std::pair<double, Date>> near;
    if (rate <= 0)
        return {};
    // Days per fen of interest. 1,000,000.00 yuan at 4.2% on a 360-day year earns about 11,667 fen
    // a day, so interest of 350,000 fen means 30 days. The tolerance is one day plus what one fen
    // is worth.
    const double scale = 1e8 * yearDays(dc) / (double(r.principal) * rate);
    const double days = first.interest * scale, tol = 1 + scale;
    Date d = first.date;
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
    std::stable_sort(near.begin(), near.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<Date> out;
    for (std::size_t i = 0; i < near.size() && out.size() < 4; ++i)
        out.push_back(near[i].second);
    return out;
}

std::vector<int> termCandidates(const Reading &r, PlanMethod method, double rate)
{
    std::vector<int> out;
    auto add = [&](int m) {
        if (yearsText(m) && std::find(out.begin(), out.end(), m) == out.end() && out.size() < 4)
            out.push_back(m);
    };
    const int periods = static_cast<int>(r.inst.size());
    if (r.endsAtZero)
        add(periods);
    std::optional<double> estimate;
    if (r.inst.size() >= 2 && r.inst[1].clean) {
        const Instalment &second = r.inst[1];
        if (method == PlanMethod::equalPrincipal) {
            if (second.principal > 0)
                estimate = double(r.principal) / double(second.principal);
        } else {
            // i is the monthly rate, 0.0035 for 4.2%. Solving payment = b x i / (1 - (1 + i)^-k)
            // for k gives the periods left from the second on, and the 1 adds the first. There is
            // no estimate when b x i reaches the payment, as such a loan would never be repaid.
            const double i = rate / 1.2e9, b = double(second.before), m = double(second.payment);
            if (i <= 0 && m > 0)
                estimate = 1 + b / m;
            else if (b * i < m)
                estimate = 1 - std::log(1 - b * i / m) / std::log(1 + i);
        }
    }
    if (estimate && *estimate < 1300) {
        const int n = static_cast<int>(std::lround(*estimate));
        // Of three neighbouring numbers one is a multiple of 3, so this adds one term at most: 361
        // gives 360.
        for (int m : {n, n - 1, n + 1})
            add(m);
        if (out.empty() || (r.endsAtZero && out.size() == 1))
            add(3 * static_cast<int>(std::lround(*estimate / 3)));
    }
    // Nothing implied a term: the number of instalments is rounded up to whole quarters, 64
    // becoming 66.
    if (out.empty())
        add(3 * ((periods + 2) / 3));
    return out;
}

// The changes a rate path implies under a model; spread of the first
// segment, the base on 放款日期.
std::vector<Change> changesOf(const Reading &r, const std::vector<Segment> &segs, Model model, DayCount dc,
                              const std::vector<LprQuote> &quotes, Date disbursed, int months, MicroPercent base,
                              int spreadBp, Repricing repricing)
{
    // Walks the segments, keeping in base and spread what the loan's rate should be, and records a
    // change where a segment's rate is not what that predicts. Fixed rates have no repricing, so a
    // new segment that is not blended counts as a change.
    std::vector<Change> out;
    // Repricing days from the year after 放款日期. The day is held to the month's length, so a loan of
    // 29 February reprices on the 28th in common years.
    std::vector<Date> repricings;
    if (model != Model::fixed)
        for (int y = disbursed.year + 1; y <= r.inst.back().date.year + 1; ++y)
            repricings.push_back(repricing == Repricing::january
                                     ? Date{y, 1, 1}
                                     : Date{y, disbursed.month, std::min(disbursed.day, daysInMonth(y, disbursed.month))});
    // The quote of the latest repricing day up to t that has one. A repricing without a known
    // quote leaves the base as it was.
    auto baseAt = [&](Date t) {
        MicroPercent b = base;
        for (Date d : repricings)
            if (d <= t)
                b = quoteOn(quotes, d, months).value_or(b);
        return b;
    };
    std::size_t a = 0;
    for (std::size_t b = 1; b < segs.size(); ++b) {
        // Not a level of its own. a stays on the segment before, so that b is a + 2 and
        // changeDates sees the blended one between.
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
            // Taken at the start of the segment's first period, when a repricing in between has
            // already taken effect.
            const MicroPercent now = baseAt(r.inst[to.first - 1].date);
            const MicroPercent rate = std::clamp<MicroPercent>(now + spreadBp * basisPoint, 0, 100'000'000);
            // The base in force plus the current spread explains the segment, give or take a
            // millionth of a percent, so no change is recorded.
            if (rate >= to.lo - 1 && rate <= to.hi + 1) {
                a = b;
                continue; // a repricing
            }
            // What remains is put down to the spread: 3.55% over a base of 3.95% makes -40. If
            // within 500 either way, it becomes the spread later segments are judged by.
            ch.spreadBp = static_cast<int>(std::lround((to.mid - double(now)) / basisPoint));
            if (ch.spreadBp < -500 || ch.spreadBp > 500) {
                a = b;
                continue;
            }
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
    // First, so that at equal rows and changes the plain quote is kept ahead of an implied base.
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
        // inst[k - 1].date is the day period k starts, so k stops at the first period that lies
        // wholly on or after the repricing.
        while (k < r.inst.size() && r.inst[k - 1].date < day)
            ++k;
        const auto after = std::find_if(segs.begin(), segs.end(),
                                        [&](const Segment &s) { return !s.blended && s.last >= k; });
        if (after == segs.end())
            break;
        // Rates read off junk rows can be anything: no base beyond any real one.
        const double spreadSteps = (after->mid - double(*q)) / basisPoint;
        if (!std::isfinite(spreadSteps) || std::abs(spreadSteps) > 1e6)
            break;
        // With a first rate of 4.90%, a quote of 4.20% and 4.00% after the repricing, the spread
        // is -20 and the base 4.90% + 0.20% = 5.10%.
        const long spread = std::lround(spreadSteps);
        const double baseSteps = (segs.front().mid - double(spread * basisPoint)) / basisPoint;
        if (!std::isfinite(baseSteps) || std::abs(baseSteps) > 1e9)
            break;
        const MicroPercent base = std::llround(baseSteps) * basisPoint;
        if (base > 0 && std::find(out.begin(), out.end(), base) == out.end())
            out.push_back(base);
        break;
    }
    return out;
}

// Summed rows of a combined loan (商业+公积金): the rate of the sum is the
// parts' rates weighted by their balances, which drifts as they amortise
// at different speeds, in steps below any rate a bank sets (a basis point).
// A single loan's rate, read under its own day count, stays put between its
// changes. Three such steps in one direction tell the two apart.
bool looksCombined(const Reading &r, const DatedInput &in)
{
    // Read under the best candidate's day count and rounding, since a wrong day count makes a
    // steady rate look as if it moved.
    const std::vector<Segment> segs = segments(r, in.dayCount, in.rounding);
    int run = 0, longest = 0;
    double last = 0;
    for (std::size_t b = 1; b < segs.size(); ++b) {
        const double step = segs[b].mid - segs[b - 1].mid;
        // 8,000 millionths or more counts as a real change and starts the run afresh; so does no
        // step at all.
        if (std::abs(step) >= 0.8 * basisPoint || step == 0)
            run = 0;
        else
            run = run > 0 && (step > 0) == (last > 0) ? run + 1 : 1;
        last = step;
        longest = std::max(longest, run);
    }
    // Four steps, so five segments at least.
    return longest >= 4;
}

// ---- the search ------------------------------------------------------------------

class Search {
public:
    // options and progress are kept by reference, so the caller's objects must outlive the search;
    // fitStatement runs it within one expression.
    Search(std::span<const StatementRow> rows, const FitOptions &options, const FitProgress &progress)
        : rows(rows), options(options), progress(progress), order(dateOrder(rows)),
          quotes(lprQuotes(options.assumedQuotes))
    {
    }

    StatementFit run();

private:
    // Runs the candidate; false when cancelled.
    bool trial(const Candidate &c)
    {
        if (cancelled)
            return false;
        const PlanResult plan = makeDatedPlan(inputOf(c, reading));
        const Score s = score(rows, order, plan);
        ++runs;
        // Strict comparisons: a tie in rows and changes keeps the earlier candidate, so the order
        // of the loops is an order of preference.
        if (!best || s.rows > bestScore.rows || (s.rows == bestScore.rows && changes(c) < changes(*best))) {
            best = c;
            bestScore = s;
        }
        // Called after best is updated, so a cancelled search still has the run just made. The
        // larger of the two numbers keeps done from passing total.
        if (progress && !progress(runs, std::max(total, runs)))
            cancelled = true;
        return !cancelled;
    }
    bool perfect() const { return best && bestScore.rows == static_cast<int>(rows.size()); }
    static std::size_t changes(const Candidate &c)
    {
        return static_cast<std::size_t>(
            std::count_if(c.changes.begin(), c.changes.end(), [](const Change &ch) { return !ch.dropped; }));
    }

    bool loans();
    bool events();
    StatementFit result();

    std::span<const StatementRow> rows;
    const FitOptions &options;
    const FitProgress &progress;
    std::vector<std::size_t> order;
    std::vector<LprQuote> quotes;
    Reading reading;
    std::optional<Candidate> best;
    Score bestScore;
    int runs = 0, total = 0;
    bool cancelled = false;
};

bool Search::loans()
{
    const Reading &r = reading;
    const Instalment &first = r.inst.front();
    std::vector<bool> settles{false};
    if (!r.pre.empty())
        settles.push_back(true);
    // An upper bound: one method and no prepayment give 1 x 2 x 3 x 1 x 3 x 4 x 2 x 4 = 576, and
    // lists shorter than their cap make fewer runs.
    total = static_cast<int>(settles.size()) * 2 * 3 * static_cast<int>(r.methods.size()) * 3 * 4 * 2 * 4;
    for (bool settle : settles)
        for (Rounding rounding : {Rounding::carry, Rounding::half})
            for (DayCount dc : {DayCount::thirty360, DayCount::actual360, DayCount::actual365}) {
                const std::vector<Segment> segs = segments(r, dc, rounding);
                // A single period: its rate over the days its interest implies is unknown;
                // take the first period at 30 days as its only reading.
                std::vector<Segment> path = segs;
                if (path.empty()) {
                    const double rate = first.interest * 1e8 * yearDays(dc) / (double(r.principal) * 30);
                    path.push_back({0, 0, rate * 0.999, rate * 1.001, rate, false});
                }
                const Segment &s0 = path.front();
                if (!plausible(s0.mid))
                    continue;
                for (PlanMethod method : r.methods)
                    for (Model model : {Model::fixed, Model::lprJanuary, Model::lprAnniversary})
                        for (Date disbursed : disbursedCandidates(r, dc, s0.mid)) {
                            const std::vector<int> terms = termCandidates(r, method, s0.mid);
                            std::vector<std::pair<MicroPercent, int>> rates; // rate or base, spread
                            if (model == Model::fixed) {
                                for (MicroPercent v : rateCandidates(s0))
                                    rates.push_back({v, 0});
                            } else {
                                const Repricing repricing =
                                    model == Model::lprAnniversary ? Repricing::anniversary : Repricing::january;
                                for (MicroPercent b : baseCandidates(r, path, quotes, disbursed, repricing,
                                                                     terms.empty() ? 360 : terms.front())) {
                                    const int bp = static_cast<int>(std::lround((s0.mid - double(b)) / basisPoint));
                                    if (bp >= -500 && bp <= 500)
                                        rates.push_back({b, bp});
                                }
                            }
                            for (auto [value, spread] : rates)
                                for (int months : terms) {
                                    // For an LPR loan the rate is rebuilt from base and spread, so
                                    // it is in step with the text fields even where the rows gave
                                    // a rate slightly off.
                                    const MicroPercent rate = model == Model::fixed ? value : value + spread * basisPoint;
                                    const MicroPercent base = model == Model::fixed ? 0 : value;
                                    Candidate c;
                                    c.model = model;
                                    c.disbursed = disbursed;
                                    c.rate = rate;
                                    c.base = base;
                                    // An empty quote compares unequal to base, so a base without a
                                    // quote is worded as implied.
                                    c.baseQuoted = model != Model::fixed && quoteOn(quotes, disbursed, months) == base;
                                    c.spreadBp = spread;
                                    c.months = months;
                                    c.segs = path;
                                    DatedInput &in = c.input;
                                    in.commercialAmount = fenText(r.principal);
                                    // Has a value, as termCandidates lets through only months that
                                    // yearsText can write.
                                    in.years = *yearsText(months);
                                    in.firstYear = std::to_string(first.date.year);
                                    in.firstMonth = std::to_string(first.date.month);
                                    in.method = method;
                                    in.disbursed = dateText(disbursed);
                                    in.dueDay = std::to_string(r.dueDay);
                                    in.rounding = rounding;
                                    in.assumedQuotes = options.assumedQuotes;
                                    in.dayCount = dc;
                                    in.settleInterestOnPrepayment = settle;
                                    const Repricing repricing =
                                        model == Model::lprAnniversary ? Repricing::anniversary : Repricing::january;
                                    if (model == Model::fixed) {
                                        in.commercialKind = RateKind::fixed;
                                        in.commercialRate = percentText(rate);
                                    } else {
                                        in.commercialKind = RateKind::lpr;
                                        in.spreadBp = std::to_string(spread);
                                        in.baseLpr = percentText(base);
                                        in.repricing = repricing;
                                    }
                                    c.changes = changesOf(r, path, model, dc, quotes, disbursed, months, base, spread,
                                                          repricing);
                                    for (std::size_t p = 0; p < r.pre.size(); ++p)
                                        c.prepays.push_back({p});
                                    // Not simpler than a perfect fit found: not run.
                                    if (perfect() && changes(c) >= changes(*best))
                                        continue;
                                    if (!trial(c))
                                        return false;
                                    if (perfect() && changes(*best) == 0)
                                        return true;
                                }
                        }
            }
    return true;
}

// Varies one event at a time around the best candidate and relies on loans having left one. The
// number of runs grows with the sum of the choices, not with their product, so a combination that
// pays off only when two events move at once can be passed by.
bool Search::events()
{
    // In date order: changes and prepayments interleaved.
    struct Item {
        Date date;
        bool change;
        std::size_t index;
    };
    // The second pass lets an early event be chosen again once the later ones have moved.
    for (int pass = 0; pass < 2 && !perfect(); ++pass) {
        std::vector<Item> items;
        for (std::size_t i = 0; i < std::min(best->changes.size(), maxChanges); ++i)
            items.push_back({best->changes[i].dates.front(), true, i});
        for (std::size_t i = 0; i < best->prepays.size(); ++i)
            items.push_back({reading.pre[best->prepays[i].pre].date, false, i});
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.date < b.date; });
        for (const Item &it : items) {
            // Two runs per date, billed or not, and one with the change dropped: six dates make
            // 13.
            total += it.change ? static_cast<int>(2 * best->changes[it.index].dates.size() + 1) : 3;
        }
        for (const Item &it : items) {
            // A copy, because trial may replace *best while this event's choices are still being
            // tried, and they should differ in this event alone.
            const Candidate base = *best;
            if (it.change) {
                Candidate c = base;
                Change &ch = c.changes[it.index];
                // At equal rows the run without the change has fewer changes and wins, so a change
                // that explains nothing goes.
                ch.dropped = true;
                if (!trial(c))
                    return false;
                for (std::size_t d = 0; d < ch.dates.size(); ++d)
                    for (bool billed : {false, true}) {
                        ch.dropped = false;
                        ch.date = d;
                        ch.billed = billed;
                        if (!trial(c))
                            return false;
                    }
            } else {
                Candidate c = base;
                Prepay &p = c.prepays[it.index];
                for (auto [strategy, shortening] :
                     {std::pair(PrepayStrategy::shortenTerm, Shortening::keepPayment),
                      std::pair(PrepayStrategy::shortenTerm, Shortening::wholeMonths),
                      std::pair(PrepayStrategy::lowerPayment, Shortening::keepPayment)}) {
                    p.strategy = strategy;
                    p.shortening = shortening;
                    if (!trial(c))
                        return false;
                }
            }
            if (perfect())
                return true;
        }
    }
    return true;
}

// "第a–b期" over instalment indices.
std::string periodsText(std::size_t a, std::size_t b)
{
    // Indices start at 0 and periods at 1, so index 0 is 第1期; readRows refuses rows that say they
    // start at another period.
    if (a == b)
        return periodText(static_cast<int>(a + 1));
    return "第" + std::to_string(a + 1) + "–" + std::to_string(b + 1) + "期";
}

StatementFit Search::result()
{
    StatementFit fit;
    fit.rows = static_cast<int>(rows.size());
    fit.runs = runs;
    fit.cancelled = cancelled;
    if (!best) {
        fit.error = "找不到能复现任何一行的条款";
        return fit;
    }
    const Candidate &c = *best;
    const Reading &r = reading;
    fit.input = inputOf(c, r);
    fit.reproduced = bestScore.rows;
    const std::size_t n = r.inst.size();
    const std::size_t lastRow = rows.size() - 1;
    auto instRows = [&](std::size_t a, std::size_t b) {
        return FitTerm{{}, periodsText(a, b), r.inst[a].row, r.inst[b].row};
    };
    auto add = [&](std::string text, FitTerm where) {
        where.text = std::move(text);
        fit.terms.push_back(std::move(where));
    };
    const DatedInput &in = fit.input;
    add("贷款本金 " + yuan(r.principal), instRows(0, 0));
    add("首次还款日 " + dateText(r.inst.front().date) + "，每月" + in.dueDay + "日还款", instRows(0, n - 1));
    add(std::string("还款方式 ") + (in.method == PlanMethod::equalInstalment ? "等额本息" : "等额本金"),
        instRows(0, n - 1));
    add("期限 " + in.years + " 年（" + std::to_string(c.months) + "期）", instRows(0, n - 1));
    add("放款日期 " + in.disbursed + "（由第1期利息推得）", instRows(0, 0));
    const Segment &s0 = c.segs.front();
    const FitTerm firstSegment = instRows(0, s0.last);
    if (c.model == Model::fixed) {
        add("固定利率 " + rateText(c.rate), firstSegment);
    } else {
        add("LPR浮动利率：基准LPR " + rateText(c.base) +
                (c.baseQuoted ? "（" + in.disbursed + "的报价）" : "（由首次重定价后的利率推得）") + "，加点 " +
                spreadText(c.spreadBp) +
                "，" + (c.model == Model::lprJanuary ? "每年1月1日重定价" : "放款日对应日重定价"),
            firstSegment);
    }
    add(std::string("计息天数 ") + std::string(dayCountName(in.dayCount)) + "，" +
            (in.rounding == Rounding::carry ? "截位结转" : "四舍五入"),
        FitTerm{{}, {}, 0, lastRow});
    if (!r.pre.empty())
        add(in.settleInterestOnPrepayment ? "提前还款时结清利息" : "提前还款时不结清利息（利息随下期月供）",
            FitTerm{{}, {}, 0, lastRow});
    // The events, in date order, each with the rows from it to the next.
    struct Event {
        Date date;
        std::string text;
        FitTerm where;
    };
    std::vector<Event> events;
    for (const Change &ch : c.changes) {
        if (ch.dropped)
            continue;
        const Date d = ch.dates[ch.date];
        const Segment &to = c.segs[ch.segment];
        std::string text = dateText(d) + (c.model == Model::fixed ? " 利率调整为 " + rateText(ch.rate)
                                                                  : " 加点调整为 " + spreadText(ch.spreadBp));
        if (ch.billed)
            text += "（本期已出账）";
        events.push_back({d, std::move(text), instRows(to.first, to.last)});
    }
    for (const Prepay &p : c.prepays) {
        const Prepaid &pre = r.pre[p.pre];
        std::string text = dateText(pre.date);
        if (pre.payoff)
            text += " 提前还清";
        else if (in.settleInterestOnPrepayment)
            text += " 提前还款 " + yuan(pre.principal + pre.interest) + "（其中结清利息 " + yuan(pre.interest) + "）";
        else
            text += " 提前还款 " + yuan(pre.principal);
        if (!pre.payoff)
            text += "，" + std::string(strategyName(p.strategy, p.shortening));
        events.push_back({pre.date, std::move(text), FitTerm{{}, dateText(pre.date) + "提前还款", pre.row, pre.row}});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.date < b.date; });
    for (Event &e : events)
        add(std::move(e.text), std::move(e.where));

    const std::string count = std::to_string(fit.reproduced) + "/" + std::to_string(fit.rows);
    if (fit.exact())
        fit.summary = count + " 行一致";
    else {
        fit.summary = (cancelled ? "已取消，" : "") + std::string("最佳部分拟合：复现 ") + count + " 行";
        // The plan is built once more to say where the fit breaks off. The runs made here and in
        // reconcile are not in fit.runs.
        const Reconciliation rec = reconcile(rows, fit.input, makeDatedPlan(fit.input));
        if (rec.firstDifference) {
            const std::string &s = rec.summary;
            // Keeps the text from the first comma on, such as "，第27期起不一致：利息相差0.01元", as the count
            // before it is already given.
            const auto at = s.find("，");
            if (at != std::string::npos)
                fit.summary += s.substr(at);
        }
        fit.summary += "，未找到复现全部行的条款（表若不从第1期开始，或是组合贷款（商业+公积金）的合计行，则无法推断）";
    }
    return fit;
}

// readRows has to succeed first, because loans takes the first instalment without a test. events
// is for a search that was not cancelled and has a candidate that falls short.
StatementFit Search::run()
{
    StatementFit fit;
    fit.rows = static_cast<int>(rows.size());
    if (rows.empty()) {
        fit.error = "银行还款计划没有行";
        return fit;
    }
    if (std::string e = readRows(rows, order, reading); !e.empty()) {
        fit.error = std::move(e);
        return fit;
    }
    if (loans() && !perfect() && best)
        events();
    // Tried only when no candidate reproduces the rows in full, as small steps alone don't prove a
    // sum. A cancelled search is passed over: its best day count so far may not be the right one.
    if (!perfect() && !cancelled && best && looksCombined(reading, best->input)) {
        fit.error = "各期利率逐期微小变化，不是单一贷款的利率：像是组合贷款（商业+公积金）两部分的合计行。"
                    "合计行无法推断两部分各自的条款，请导入商业与公积金分列的还款计划";
        fit.runs = runs;
        return fit;
    }
    return result();
}

// ---- 对账 ----------------------------------------------------------------------

std::string rowName(const StatementRow &bank, const PlanResult &plan, std::optional<std::size_t> at)
{
    if (isPrepayment(bank))
        return dateText(bank.date) + "提前还款";
    if (bank.period)
        return periodText(*bank.period);
    if (at)
        return periodText(plan.rows[*at].period);
    return dateText(bank.date);
}

// With no plan row, differences stays empty and agrees() is false for want of planRow.
ReconciledRow reconcileRow(const StatementRow &bank, std::size_t index, const PlanResult &plan)
{
    ReconciledRow row;
    row.bankRow = index;
    row.planRow = matchRow(bank, plan);
    if (row.planRow)
        eachCell(bank, plan.rows[*row.planRow], [&](StatementField f, Fen b, Fen p) {
            if (b != p)
                row.differences.push_back({f, b, p});
        });
    return row;
}

struct Alternative {
    DatedInput input;
    std::string text;
};

// Inputs that differ from in by one thing each, listed in order of preference, because reconcile
// keeps the first of equals. until is the date of the first differing row.
std::vector<Alternative> alternatives(const DatedInput &in, Date until)
{
    std::vector<Alternative> out;
    // Copies the input before the change, so the alternatives don't build on one another.
    auto with = [&](auto change, std::string text) {
        Alternative a{in, std::move(text)};
        change(a.input);
        out.push_back(std::move(a));
    };
    with([](DatedInput &i) { i.rounding = i.rounding == Rounding::carry ? Rounding::half : Rounding::carry; },
         in.rounding == Rounding::carry ? "按四舍五入计息则一致" : "按截位结转计息则一致");
    for (DayCount dc : {DayCount::thirty360, DayCount::actual360, DayCount::actual365})
        if (dc != in.dayCount)
            with([dc](DatedInput &i) { i.dayCount = dc; }, "按" + std::string(dayCountName(dc)) + "计息则一致");
    const bool anyPrepayment = std::any_of(in.adjustments.begin(), in.adjustments.end(),
                                           [](const auto &a) { return a.kind == AdjustmentKind::prepayment; });
    if (anyPrepayment)
        with([](DatedInput &i) { i.settleInterestOnPrepayment = !i.settleInterestOnPrepayment; },
             in.settleInterestOnPrepayment ? "若提前还款时不结清利息则一致" : "若提前还款时结清利息则一致");
    if (in.commercialKind == RateKind::lpr)
        with([](DatedInput &i) {
            i.repricing = i.repricing == Repricing::january ? Repricing::anniversary : Repricing::january;
        },
             in.repricing == Repricing::january ? "若于放款日对应日重定价则一致" : "若于每年1月1日重定价则一致");
    if (const DateRead d = readDate(in.disbursed, "放款日期"); d.date)
        for (int shift : {-1, 1, -2, 2, -3, 3}) {
            Date t = *d.date;
            // The month stays put: from the 2nd, -1 gives the 1st while -2 and -3 give no valid
            // day and are skipped.
            t.day += shift;
            if (!isValidDate(t))
                continue;
            with([t](DatedInput &i) { i.disbursed = dateText(t); }, "若放款日期为" + dateText(t) + "则一致");
        }
    // The adjustments up to the first differing row, the latest five.
    std::vector<std::size_t> near;
    // An adjustment after the first differing row is left out, as it is later than the row to be
    // explained. Keeping five bounds the number of plans reconcile has to run.
    for (std::size_t k = 0; k < in.adjustments.size(); ++k)
        if (in.adjustments[k].date <= until)
            near.push_back(k);
    if (near.size() > 5)
        near.erase(near.begin(), near.end() - 5);
    for (std::size_t k : near) {
        const Adjustment &a = in.adjustments[k];
        const std::string what = a.kind == AdjustmentKind::prepayment ? "提前还款"
                                 : a.kind == AdjustmentKind::spreadChange ? "加点"
                                                                     : "利率";
        if (a.kind == AdjustmentKind::prepayment) {
            for (auto [strategy, shortening] :
                 {std::pair(PrepayStrategy::shortenTerm, Shortening::keepPayment),
                  std::pair(PrepayStrategy::shortenTerm, Shortening::wholeMonths),
                  std::pair(PrepayStrategy::lowerPayment, Shortening::keepPayment)}) {
                if (strategy == a.strategy && (strategy == PrepayStrategy::lowerPayment || shortening == a.shortening))
                    continue;
                with([k, st = strategy, sh = shortening](DatedInput &i) {
                    i.adjustments[k].strategy = st;
                    i.adjustments[k].shortening = sh;
                },
                     "若" + dateText(a.date) + "提前还款改为" + std::string(strategyName(strategy, shortening)) + "则一致");
            }
        } else {
            with([k](DatedInput &i) { i.adjustments[k].billed = !i.adjustments[k].billed; },
                 "若" + dateText(a.date) + what + "调整时本期" + (a.billed ? "未出账" : "已出账") + "则一致");
        }
        std::vector<Date> dates(std::begin(nationalDays), std::end(nationalDays));
        for (int shift : {-1, 1, -2, 2, -3, 3}) {
            Date t = a.date;
            t.day += shift;
            dates.push_back(t);
        }
        for (Date t : dates) {
            // The validity test comes first, as the shifted dates may not exist. A rate or spread
            // change can move to a national day up to 40 days away, a prepayment three days at
            // most.
            if (!isValidDate(t) || t == a.date || (a.kind != AdjustmentKind::prepayment && std::abs(actualDays(a.date, t)) > 40))
                continue;
            if (a.kind == AdjustmentKind::prepayment && std::abs(actualDays(a.date, t)) > 3)
                continue;
            with([k, t](DatedInput &i) { i.adjustments[k].date = t; },
                 "若" + what + "于" + dateText(t) + (a.kind == AdjustmentKind::prepayment ? "" : "调整") + "则一致");
        }
    }
    return out;
}

} // namespace

StatementFit fitStatement(std::span<const StatementRow> rows, const FitOptions &options, const FitProgress &progress)
{
    return Search(rows, options, progress).run();
}

// Rows are reported in the order given, but the first difference is sought in date order, since an
// early error can carry into later balances.
Reconciliation reconcile(std::span<const StatementRow> rows, const DatedInput &input, const PlanResult &plan)
{
    Reconciliation r;
    r.total = static_cast<int>(rows.size());
    const std::vector<std::size_t> order = dateOrder(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.rows.push_back(reconcileRow(rows[i], i, plan));
        r.agreeing += r.rows.back().agrees();
    }
    Date last;
    for (const StatementRow &row : rows)
        last = std::max(last, row.date);
    // Plan rows on the bank's last date itself still belong to the comparison; the projection
    // starts with the first later one.
    r.projectionFrom = static_cast<std::size_t>(
        std::upper_bound(plan.rows.begin(), plan.rows.end(), last,
                         [](Date d, const PlanRow &row) { return d < row.date; }) -
        plan.rows.begin());
    const std::string count = std::to_string(r.agreeing) + "/" + std::to_string(r.total) + " 行一致";
    std::size_t prefix = 0; // rows in date order that agree before the first that does not
    for (std::size_t i : order) {
        if (!r.rows[i].agrees()) {
            r.firstDifference = i;
            break;
        }
        ++prefix;
    }
    if (!r.firstDifference) {
        r.summary = count;
        return r;
    }
    const ReconciledRow &first = r.rows[*r.firstDifference];
    const StatementRow &bank = rows[first.bankRow];
    std::string what;
    if (!plan.error.empty())
        what = "计划有误：" + plan.error.text;
    else if (!first.planRow)
        what = "计划中无对应的行";
    for (const CellDifference &d : first.differences) {
        if (!what.empty())
            what += "、";
        what += std::string(statementFieldName(d.field)) + "相差" + fenText(std::abs(d.difference())) + "元";
    }
    r.summary = count + "，" + rowName(bank, plan, first.planRow) + "起不一致：" + what;

    // A single other convention or event date under which the rows up to
    // the first differing one agree; of those, the one that reproduces most.
    int bestRows = -1;
    for (const Alternative &alt : alternatives(input, bank.date)) {
        const PlanResult other = makeDatedPlan(alt.input);
        const Score s = score(rows, order, other);
        // An alternative has to mend the first differing row and keep the ones before it: with 26
        // rows in agreement it needs a prefix of 27. The strict test on rows keeps the earlier
        // alternative at a tie.
        if (s.prefix > static_cast<int>(prefix) && s.rows > bestRows) {
            bestRows = s.rows;
            r.explanation = alt.text;
        }
    }
    return r;
}

} // namespace core
