/*
 * Turns the typed loan fields into the Setup a dated plan runs from, and reads or checks single
 * adjustments. readInput computes the due dates first, since the first-period check, the last
 * repricing day and the fund's yearly events depend on them. It then gives each part its opening
 * rate and its automatic events in date order. refusal judges an adjustment against those parts
 * and the disbursement date, so it needs a Setup that readInput has filled. The functions at the
 * end build an adjustment from its texts, date before number.
 */
#include "core/engine/datedsetup.h"
#include "core/plan/planfields.h"

#include <algorithm>
#include <utility>

namespace core {

namespace dated {

namespace {

// The due dates of periods 1..months: the due day, or a shorter month's last day.
std::vector<Date> dueDates(int firstYear, int firstMonth, int dueDay, int months)
{
    std::vector<Date> due(static_cast<std::size_t>(months));
    int y = firstYear, m = firstMonth;
    for (auto &d : due) {
        // Worked out from dueDay each time, not from the previous date, so a short month does not
        // pull later ones back: day 31 gives 31 January, 28 February, 31 March. Up to 28 every
        // month has the day.
        d = {y, m, dueDay <= 28 ? dueDay : std::min(dueDay, daysInMonth(y, m))};
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return due;
}

// The LPR part's repricing days after `from` up to `until`.
std::vector<Date> repricingDays(Date from, Date until, Repricing repricing)
{
    std::vector<Date> days;
    // Starts in the year after `from`, so nothing reprices in the year of disbursement; a day
    // equal to `until` is kept. Counting from 29 February 2024, the anniversary is 28 February in
    // 2025 and 29 February again in 2028.
    for (int y = from.year + 1; y <= until.year + 1; ++y) {
        const Date d = repricing == Repricing::january
                           ? Date{y, 1, 1}
                           : Date{y, from.month, std::min(from.day, daysInMonth(y, from.month))};
        if (d > until)
            break;
        days.push_back(d);
    }
    return days;
}

} // namespace

bool readInput(const DatedInput &in, Setup &s)
{
    PlanResult &r = s.result;
    auto fail = [&r](FieldError error) {
        r.error = std::move(error);
        return false;
    };
    const bool lpr = in.commercialKind == RateKind::lpr;
    // Only the rate texts that apply are handed over: with LPR the fixed commercial rate is left
    // out, and with the fund table the typed fund rate is.
    const LoanRead loan = readLoan(LoanTexts{
        .commercialAmount = in.commercialAmount,
        .commercialRate = lpr ? std::nullopt : std::optional<std::string_view>(in.commercialRate),
        .lpr = lpr ? std::optional(LprTexts{in.spreadBp, in.baseLpr}) : std::nullopt,
        .fundAmount = in.fundAmount,
        .fundRate = in.fundFollowsTable ? std::nullopt : std::optional<std::string_view>(in.fundRate),
        .years = in.years,
        .firstYear = in.firstYear,
        .firstMonth = in.firstMonth});
    if (!loan.error.empty())
        return fail(loan.error);
    const DateFieldRead disbursed = readDateField(in.disbursed, PlanField::disbursed);
    if (!disbursed.date)
        return fail(disbursed.error);
    const auto dueDay = readField(in.dueDay, PlanField::dueDay);
    if (!dueDay.error.empty())
        return fail(dueDay.error);

    const int n = loan.months;
    s.due = dueDates(loan.firstYear, loan.firstMonth, static_cast<int>(dueDay.value), n);
    // Counted with the plan's own day count, so the same two dates can pass under one convention
    // and fail under another near the limits of 1 and 60.
    const int first = countedDays(in.dayCount, *disbursed.date, s.due[0]);
    if (first < 1 || first > 60)
        return fail({PlanField::firstMonth, PlanFault::firstPeriod,
                     "首期须为1至60天（放款日期至首次还款日" + dateText(s.due[0]) + "为" + std::to_string(first) + "天）"});
    if (lpr) // only the LPR part reprices
        s.quotes = lprQuotes(in.assumedQuotes);
    // Holds pointers to members of this same Setup. Copying or moving the Setup afterwards would
    // leave them pointing at the old object.
    s.shared = {&s.due, *disbursed.date, n, in.method, in.rounding, &s.quotes, &s.factors, in.dayCount,
                in.dayCount == DayCount::actual365 ? actual365Divisor : accrualDivisor,
                in.settleInterestOnPrepayment};
    r.disbursed = *disbursed.date;

    // A part with no amount stays without a value in s.parts; the flags below and refusal rely on
    // that.
    if (loan.commercial > 0) {
        PartSetup p{LoanPart::commercial, loan.commercial, loan.commercialRate, lpr, 0, 0, {}};
        if (lpr) {
            // A typed base LPR wins; otherwise the quote for the disbursement date and this term
            // is used.
            const auto quote = loan.baseLpr ? loan.baseLpr : quoteOn(s.quotes, *disbursed.date, n);
            if (!quote)
                return fail({PlanField::baseLpr, PlanFault::empty, "请填写基准LPR（放款日期早于已知的LPR报价）"});
            p.base = *quote;
            p.spreadBp = loan.spreadBp;
            // Rates are in millionths of a percent and a basis point is 10000 of them: a base of
            // 3500000 (3.5%) with -30 points gives 3200000 (3.2%). The sum is checked because a
            // valid base and spread can still add up to a rate below 0.
            p.rate = p.base + p.spreadBp * basisPoint;
            if (p.rate < 0 || p.rate > maxRate)
                return fail({PlanField::spread, PlanFault::outOfRange, "基准LPR加点后的年利率须在0至100%之间"});
            r.repricingDays = repricingDays(*disbursed.date, s.due.back(), in.repricing);
            // Leaves room for the typed adjustments as well, though only automatic events are
            // added here.
            p.events.reserve(r.repricingDays.size() + in.adjustments.size());
            // The days come in order: the last quote dated no later than a
            // day walks forward with them, and is the one in force.
            std::size_t after = 0;
            for (Date d : r.repricingDays) {
                // `after` counts the quotes dated on or before d and never steps back, so both
                // lists must be in ascending order. A quote dated on the repricing day itself
                // already counts.
                while (after < s.quotes.size() && !(d < s.quotes[after].date))
                    ++after;
                const auto quote = after == 0 ? std::nullopt : quoteOn(std::span(&s.quotes[after - 1], 1), d, n);
                // A rate of -1 marks a repricing day for which no quote was found.
                p.events.push_back({d, EventKind::repricing, quote.value_or(-1)});
            }
        }
        s.parts[0] = std::move(p);
    }
    if (loan.fund > 0) {
        PartSetup p{LoanPart::fund, loan.fund, loan.fundRate, false, 0, 0, {}};
        if (in.fundFollowsTable) {
            const auto rate = fundRateOn(*disbursed.date, n);
            if (!rate)
                return fail({PlanField::disbursed, PlanFault::beforeTable,
                             "放款日期早于公积金利率表的第一行（" + dateText(fundRates().front().date) +
                                 "），请取消“随公积金利率表调整”并填写公积金贷款年利率"});
            p.rate = *rate;
            p.events.reserve(static_cast<std::size_t>(std::max(0, s.due.back().year - disbursed.date->year)) +
                             in.adjustments.size());
            // Each 1 January takes the rate in force on the 31 December before it, so a table
            // change in May 2025 reaches the loan on 1 January 2026. The result is used unchecked
            // because these days are not before the disbursement date, for which a rate was found
            // above.
            for (int y = disbursed.date->year + 1; y <= s.due.back().year; ++y)
                p.events.push_back({{y, 1, 1}, EventKind::fundTable, *fundRateOn({y - 1, 12, 31}, n)});
        }
        s.parts[1] = std::move(p);
    }
    r.hasCommercial = s.parts[0].has_value();
    r.hasFund = s.parts[1].has_value();
    r.combined = r.hasCommercial && r.hasFund;
    r.commercialLpr = r.hasCommercial && lpr;
    r.amount = loan.commercial + loan.fund;
    r.months = loan.months;
    r.years = loan.years;
    return true;
}

std::string refusal(const Adjustment &a, const Setup &s)
{
    // The same indexes as in readInput: 0 for commercial, 1 for fund.
    const auto &part = s.parts[a.part == LoanPart::commercial ? 0 : 1];
    if (!part)
        return partName(a.part) + "已不存在";
    if (!isValidDate(a.date))
        return "日期无效";
    // The disbursement day itself is refused too.
    if (a.date <= s.shared.disbursed)
        return "日期须晚于放款日期" + dateText(s.shared.disbursed);
    switch (a.kind) {
    case AdjustmentKind::prepayment:
        // The amount is ignored when the whole balance is paid off.
        if (!a.wholeBalance && a.amount <= 0)
            return "提前还款金额须大于0";
        break;
    case AdjustmentKind::rateChange:
        // An LPR part's rate is its base plus the spread, so it changes through the spread; a part
        // with a fixed rate gets the opposite refusal below.
        if (part->lpr)
            return "商业贷款为LPR浮动利率，请调整加点";
        if (a.rate < 0 || a.rate > maxRate)
            return "调整后年利率须在0至100%之间";
        break;
    case AdjustmentKind::spreadChange:
        if (!part->lpr)
            return partName(a.part) + "不是LPR浮动利率";
        // 500 basis points are 5 percentage points either way.
        if (a.spreadBp < -500 || a.spreadBp > 500)
            return "调整后加点须为-500至500之间的整数（基点）";
        break;
    }
    return {};
}

} // namespace dated

namespace {

// The adjustment `a` on the day `text` reads to (a.date comes from here), or
// the date's error.
DatedAdjustmentRead onDate(std::string_view text, PlanField field, Adjustment a)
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
    // Stops at a date error, so the number's own error shows only once the date is right.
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
    const Adjustment a{.kind = AdjustmentKind::prepayment,
                            .date = {},
                            .part = part,
                            .strategy = strategy,
                            .shortening = shortening};
    return withNumber(onDate(date, PlanField::prepaymentDate, a), amount, PlanField::prepaymentAmount,
                      [](Adjustment &read, std::int64_t v) { read.amount = v; });
}

DatedAdjustmentRead readDatedPayoff(std::string_view date, LoanPart part)
{
    // The amount stays at its default; refusal skips its amount test for wholeBalance.
    const Adjustment a{.kind = AdjustmentKind::prepayment, .date = {}, .part = part, .wholeBalance = true};
    return onDate(date, PlanField::prepaymentDate, a);
}

DatedAdjustmentRead readDatedRateChange(std::string_view date, std::string_view rate, LoanPart part, bool billed)
{
    const Adjustment a{.kind = AdjustmentKind::rateChange, .date = {}, .part = part, .billed = billed};
    return withNumber(onDate(date, PlanField::rateChangeDate, a), rate, PlanField::newRate,
                      [](Adjustment &read, std::int64_t v) { read.rate = v; });
}

DatedAdjustmentRead readSpreadChange(std::string_view date, std::string_view spread, bool billed)
{
    // Always the commercial part, the only one readInput can set up as LPR.
    const Adjustment a{
        .kind = AdjustmentKind::spreadChange, .date = {}, .part = LoanPart::commercial, .billed = billed};
    return withNumber(onDate(date, PlanField::rateChangeDate, a), spread, PlanField::newSpread,
                      [](Adjustment &read, std::int64_t v) { read.spreadBp = static_cast<int>(v); });
}

} // namespace core
