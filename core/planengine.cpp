/*
 * Turns the loan fields and the list of adjustments into a month-by-month repayment plan. Each
 * part of the loan runs alone, row by row, with its own time-ordered queue of adjustments, and
 * writes its figures into its slot of rows that both parts share. Only after both have run are the
 * rows dated, added up and totalled. The flags and totals found there decide whether further
 * passes run over the same parts, this time for their sums only: one without adjustments and one
 * with the strategies swapped.
 */
#include "planengine.h"

#include "planmath.h"
#include "planfields.h"
#include "plantext.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace core {

namespace {

using namespace planmath;

constexpr MicroPercent maxRate = 100'000'000; // 100%

// ---- one part month by month -------------------------------------------------

struct Event {
    // Points into the caller's list of adjustments, which must stay alive and unresized until the
    // last pass is done.
    const Adjustment *adjustment;
    std::size_t index; // in the input
};

// What a pass needs of a part: its interest and how many rows it ran.
struct PartSums {
    Fen interest = 0;
    int rows = 0;
};

struct PartPlan {
    Fen amount = 0;
    MicroPercent rate = 0;
    int months = 0;
    PlanMethod method = PlanMethod::equalInstalment;
    // One cursor walks this list and never goes back, so a pass relies on the order that
    // placeAdjustments sorts it into.
    std::vector<Event> events; // those that may apply, in timeline order
};

// Where one pass writes: rows and outcomes, or nothing but the sums.
struct PassOutput {
    // Null in the comparison passes, as is outcomes, so that they leave the plan's own rows and
    // outcomes untouched.
    std::vector<PlanRow> *rows = nullptr;
    PartRow PlanRow::*slot = nullptr;
    std::vector<AdjustmentOutcome> *outcomes = nullptr;
    bool swapStrategies = false;
};

// The row at which 等额本息 with payment m clears `balance` after row `after`;
// the planned last row when it does not before, or a row pays no principal.
int clearingRow(Fen balance, MicroPercent rate, Fen m, int after, int last)
{
    // With rate 0, balance 2500, m 1000 and after 10, rows 11 and 12 leave 1500 and 500 and row 13
    // clears it, so 13 is returned. The planned last row is not simulated, because it takes
    // whatever balance is left.
    for (int row = after + 1; row < last; ++row) {
        const Fen principal = m - interestOf(balance, rate);
        if (principal <= 0)
            return last;
        if (principal >= balance)
            return row;
        balance -= principal;
    }
    return last;
}

// A part month by month while its balance lasts. `payment` is M (or a);
// `last` the planned last row, moved by 缩短期限.
class PartRun {
public:
    PartRun(const PartPlan &plan, const PassOutput &out)
        : plan(plan), out(out), instalment(plan.method == PlanMethod::equalInstalment), balance(plan.amount),
          rate(plan.rate), last(plan.months), payment(instalmentOf(plan.method, balance, rate, last))
    {
    }

    PartSums run()
    {
        // Ends at row `last` at the latest, where the principal is the whole balance. A balance
        // above 0 therefore also means that the row just run lies before `last`.
        for (int period = 1; balance > 0; ++period) {
            // Rate changes come first because this row's interest already uses the new rate.
            // Several in one period apply in turn, and the last one stands.
            for (; atEvent(period) && event().kind == AdjustmentKind::rateChange; ++next)
                changeRate(period);
            const Fen interest = interestOf(balance, rate);
            // The clamp covers both ends: a payment below the interest repays no principal rather
            // than adding to the debt, and one above the remaining balance repays just that
            // balance.
            const Fen principal =
                period == last ? balance
                               : std::clamp<Fen>(instalment ? payment - interest : payment, 0, balance);
            balance -= principal;
            Fen prepaid = 0;
            // The rate changes of this period are already consumed, so only prepayments are left
            // here. `next` moves after the call because prepay and settle both read the event it
            // points at.
            for (; atEvent(period); ++next)
                prepaid += prepay(period);
            if (out.rows) {
                // Whichever part gets to a period first adds its row; the other part fills its own
                // slot in the same row. Where one part ends earlier, its slot keeps zeros in the
                // later rows.
                if (out.rows->size() < static_cast<std::size_t>(period))
                    out.rows->emplace_back();
                (*out.rows)[static_cast<std::size_t>(period) - 1].*out.slot = {principal, interest, prepaid,
                                                                               balance};
            }
            sums.interest += interest;
            sums.rows = period;
        }
        // What is still queued lies past the row where this part really ended, which earlier
        // prepayments may have moved forward, so the reason quotes that row and not the original
        // term.
        const std::string lastRow = "已超过最后一期（" + periodText(sums.rows) + "）";
        for (; next < plan.events.size(); ++next)
            settle(false, periodText(event().period) + lastRow);
        return sums;
    }

private:
    bool atEvent(int period) const { return next < plan.events.size() && event().period == period; }
    const Adjustment &event() const { return *plan.events[next].adjustment; }

    void settle(bool applied, std::string reason, Fen prepaid = 0, bool cleared = false)
    {
        if (!out.outcomes)
            return;
        // The index is the place in the input, so outcomes keep the input's order although events
        // run sorted by period.
        AdjustmentOutcome &o = (*out.outcomes)[plan.events[next].index];
        o.applied = applied;
        o.reason = std::move(reason);
        o.prepaid = prepaid;
        o.cleared = cleared;
    }

    void changeRate(int period)
    {
        // 等额本息 spreads the balance over the rows left, this one included: a change at row 37 of
        // 360 gives 360 - 37 + 1 = 324 rows. 等额本金 keeps its payment, and only the interest
        // changes.
        rate = event().rate;
        if (instalment)
            payment = annuity(balance, rate, last - period + 1);
        settle(true, {});
    }

    // The prepayment at `next` after row `period`; what it took.
    Fen prepay(int period)
    {
        const Adjustment &a = event();
        // Reached when this row's instalment, or an earlier prepayment in the same period, has
        // already cleared the part.
        if (balance == 0) {
            settle(false, periodText(period) + "还款后已无剩余本金");
            return 0;
        }
        const Fen taken = a.wholeBalance ? balance : std::min(a.amount, balance);
        const Fen left = balance - taken;
        // balance > 0 after this row, so it is not the planned last one.
        if (left > 0) {
            // The inequality works as an exclusive or: with swapStrategies set, a shortening
            // prepayment lowers the payment and the reverse.
            const bool shorten = (a.strategy == PrepayStrategy::shortenTerm) != out.swapStrategies;
            // Lowering keeps `last` and computes the payment anew over the last - period rows that
            // remain. When 等额本金 shortens with its payment kept, the division rounds up so that a
            // smaller last row takes the remainder: 2500 left at 1000 a row after row 10 gives 10
            // + 3 = 13. A payment of 0 leaves `last` alone, which also avoids dividing by zero.
            if (!shorten)
                payment = instalmentOf(plan.method, left, rate, last - period);
            else if (a.shortening == Shortening::wholeMonths)
                shortenToWholeMonths(left, period);
            else if (instalment)
                last = clearingRow(left, rate, payment, period, last);
            else if (payment > 0)
                last = static_cast<int>(std::min<std::int64_t>(last, period + (left + payment - 1) / payment));
        }
        balance = left;
        settle(true, {}, taken, left == 0);
        return taken;
    }

    void shortenToWholeMonths(Fen left, int period)
    {
        const int most = last - period;
        // Stands when 等额本金 has a payment of 0: the term is then not shortened.
        int q = most;
        // Here the count rounds down, so the payment rises or stays: for 等额本金, 2500 left at 1000 a
        // row gives q = 2 and a new payment over two rows. The clamp keeps at least one row and
        // never goes past the old last row.
        if (instalment)
            q = wholeMonthsOf(payment, left, rate, most);
        else if (payment > 0)
            q = static_cast<int>(std::clamp<std::int64_t>(left / payment, 1, most));
        last = period + q;
        payment = instalmentOf(plan.method, left, rate, q);
    }

    const PartPlan &plan;
    const PassOutput &out;
    // Members are initialised in the order declared here, and payment is computed from balance,
    // rate and last, so it has to stay below them.
    const bool instalment;
    Fen balance;
    MicroPercent rate;
    int last;
    Fen payment;
    PartSums sums;
    std::size_t next = 0;
};

// Why an adjustment can never apply to this plan, or empty.
std::string refusal(const Adjustment &a, const PartPlan *part)
{
    // Checks only what is known before the run. A period past the part's last row passes here and
    // is turned down by PartRun, since prepayments can move that row. Rates of exactly 0 and 100%
    // are accepted.
    if (!part)
        return partName(a.part) + "已不存在";
    if (a.period < 1)
        return periodText(a.period) + "不存在";
    if (a.kind == AdjustmentKind::prepayment && !a.wholeBalance && a.amount <= 0)
        return "提前还款金额须大于0";
    if (a.kind == AdjustmentKind::rateChange && (a.rate < 0 || a.rate > maxRate))
        return "调整后年利率须在0至100%之间";
    return {};
}

// ---- the plan, step by step ----------------------------------------------------

using Parts = std::optional<PartPlan>[2];

void setParts(const LoanRead &loan, PlanMethod method, Parts &parts, PlanResult &result)
{
    const std::pair<Fen, MicroPercent> read[2] = {{loan.commercial, loan.commercialRate},
                                                  {loan.fund, loan.fundRate}};
    PartFacts *facts[2] = {&result.commercial, &result.fund};
    for (int k = 0; k < 2; ++k) {
        // A part with no amount stays an empty optional, which is how the later steps know to pass
        // over it.
        if (read[k].first == 0)
            continue;
        parts[k] = PartPlan{read[k].first, read[k].second, loan.months, method, {}};
        facts[k]->present = true;
        facts[k]->amount = read[k].first;
        facts[k]->rate = read[k].second;
    }
    result.combined = parts[0] && parts[1];
    result.amount = loan.commercial + loan.fund;
    result.months = loan.months;
    result.years = loan.years;
}

// Each adjustment to its part's timeline, or its outcome says why it never applies.
void placeAdjustments(const std::vector<Adjustment> &adjustments, Parts &parts, PlanResult &result)
{
    result.adjustments.resize(adjustments.size());
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        const Adjustment &a = adjustments[k];
        result.adjustments[k].adjustment = a;
        // Index 0 is the commercial part and 1 the fund, the same order as in setParts, runParts
        // and makePlan.
        auto &part = parts[a.part == LoanPart::commercial ? 0 : 1];
        std::string reason = refusal(a, part ? &*part : nullptr);
        if (reason.empty())
            part->events.push_back({&a, k});
        else
            result.adjustments[k].reason = std::move(reason);
    }
    for (auto &part : parts)
        if (part)
            std::stable_sort(part->events.begin(), part->events.end(), [](const Event &x, const Event &y) {
                // false sorts before true, so in one period rate changes precede prepayments: (12,
                // change), (12, prepayment), (13, change). The stable sort keeps the input's order
                // among equals.
                const auto rank = [](const Adjustment &a) {
                    return std::pair(a.period, a.kind == AdjustmentKind::prepayment);
                };
                return rank(*x.adjustment) < rank(*y.adjustment);
            });
}

// One pass over both parts: its interest and the rows of its longer part.
PartSums runParts(const Parts &parts, PassOutput out, bool withAdjustments, PartSums *each = nullptr)
{
    PartSums pass;
    PartRow PlanRow::*slots[2] = {&PlanRow::commercial, &PlanRow::fund};
    for (int k = 0; k < 2; ++k) {
        if (!parts[k])
            continue;
        out.slot = slots[k];
        PartPlan plain;
        const PartPlan *plan = &*parts[k];
        // The copy has the same loan terms but an empty event list, so the part runs to its
        // original term.
        if (!withAdjustments) {
            plain = {plan->amount, plan->rate, plan->months, plan->method, {}};
            plan = &plain;
        }
        const PartSums sums = PartRun(*plan, out).run();
        // Entries of absent parts are left as the caller set them.
        if (each)
            each[k] = sums;
        pass.interest += sums.interest;
        pass.rows = std::max(pass.rows, sums.rows);
    }
    return pass;
}

// The calendar month of row `row`, counted from the first payment.
std::pair<int, int> monthOf(const LoanRead &loan, int row)
{
    // Months are counted from January of the first year: a first payment in November 2024 puts row
    // 3 at offset 10 + 2 = 12, which is January 2025.
    const int offset = loan.firstMonth - 1 + row - 1;
    return {loan.firstYear + offset / 12, offset % 12 + 1};
}

// Dates, the rows' own sums and the totals.
void sumRows(const LoanRead &loan, PlanResult &result)
{
    int year = loan.firstYear, month = loan.firstMonth;
    // Only flows are added up; the period and balances of the totals stay 0, as a sum of balances
    // would mean nothing.
    PlanRow &t = result.totals;
    for (std::size_t k = 0; k < result.rows.size(); ++k) {
        PlanRow &row = result.rows[k];
        row.period = static_cast<int>(k) + 1;
        row.year = year;
        row.month = month;
        if (++month > 12) {
            month = 1;
            ++year;
        }
        const PartRow &c = row.commercial, &f = row.fund;
        row.principal = c.principal + f.principal;
        row.interest = c.interest + f.interest;
        row.prepaid = c.prepaid + f.prepaid;
        row.balance = c.balance + f.balance;
        row.payment = row.principal + row.interest;
        t.payment += row.payment;
        t.principal += row.principal;
        t.interest += row.interest;
        t.prepaid += row.prepaid;
        for (auto [sum, part] : {std::pair{&t.commercial, &c}, std::pair{&t.fund, &f}}) {
            sum->principal += part->principal;
            sum->interest += part->interest;
            sum->prepaid += part->prepaid;
        }
    }
    // Needs at least one row, which a part with a positive amount provides.
    result.lastYear = result.rows.back().year;
    result.lastMonth = result.rows.back().month;
    // Equivalent to a prepayment having applied, since an applied one takes more than 0.
    result.hasPrepayment = t.prepaid > 0;
    result.anyApplied = std::any_of(result.adjustments.begin(), result.adjustments.end(),
                                    [](const AdjustmentOutcome &o) { return o.applied; });
}

// The strategy the applied prepayments do not use; a pay-off uses none.
Comparison comparisonOf(const PlanResult &result)
{
    bool shorten = false, lower = false;
    for (const AdjustmentOutcome &o : result.adjustments) {
        const Adjustment &a = o.adjustment;
        if (a.kind == AdjustmentKind::prepayment && !a.wholeBalance && o.applied)
            (a.strategy == PrepayStrategy::shortenTerm ? shorten : lower) = true;
    }
    if (!result.hasPrepayment)
        return Comparison::none;
    // Both flags false means that whole-balance pay-offs were the only prepayments applied; that
    // case shares eachSwapped with a mix of both strategies.
    return shorten && !lower ? Comparison::allLowerPayment
           : lower && !shorten ? Comparison::allShortenTerm
                               : Comparison::eachSwapped;
}

// The plan without adjustments, and with every prepayment's other strategy.
void compare(const LoanRead &loan, const Parts &parts, PlanResult &result)
{
    // When nothing applied, the plan itself is the one without adjustments, so its total serves
    // and the pass is saved.
    result.interestWithoutAdjustments =
        result.anyApplied ? runParts(parts, {}, false).interest : result.totals.interest;
    result.comparison = comparisonOf(result);
    if (result.hasPrepayment) {
        // Null rows and outcomes with swapStrategies set; rate changes still apply as in the plan.
        const PartSums other = runParts(parts, {nullptr, nullptr, nullptr, true}, true);
        const auto [year, month] = monthOf(loan, other.rows);
        result.otherStrategy = StrategyOutcome{other.interest, year, month};
    }
}

} // namespace

PlanResult makePlan(const PlanInput &input)
{
    PlanResult result;
    const LoanRead loan = readLoan(input);
    if (!loan.error.empty()) {
        result.error = loan.error;
        return result;
    }
    Parts parts;
    setParts(loan, input.method, parts, result);
    placeAdjustments(input.adjustments, parts, result);

    // No row goes past the planned term, so this is the most the pass can add.
    result.rows.reserve(static_cast<std::size_t>(loan.months));
    PartSums each[2];
    runParts(parts, {&result.rows, nullptr, &result.adjustments, false}, true, each);
    PartFacts *facts[2] = {&result.commercial, &result.fund};
    for (int k = 0; k < 2; ++k)
        if (parts[k]) {
            facts[k]->rows = each[k].rows;
            std::tie(facts[k]->lastYear, facts[k]->lastMonth) = monthOf(loan, each[k].rows);
        }

    // Has to come before compare, which reads the total interest, hasPrepayment and anyApplied set
    // here.
    sumRows(loan, result);
    compare(loan, parts, result);
    return result;
}

std::shared_ptr<const PlanSnapshot> makeSnapshot(PlanInput input)
{
    auto snapshot = std::make_shared<PlanSnapshot>();
    // The plan is made before the input is moved away. The result holds copies of the adjustments,
    // so it does not depend on where the input ends up.
    snapshot->result = makePlan(input);
    snapshot->input = std::move(input);
    return snapshot;
}

} // namespace core
