/*
 * Builds the side-by-side comparison of loan scenarios and splits a house price into down payment
 * and loan parts. A scenario goes through the periodic or the dated engine, and both paths gather
 * their results in one Figures record that fill turns into cells, next to a line of balance
 * points. The interest difference needs the first column's total, so it is added after all columns
 * are built. An error stays in its own column as text, and the others are still computed. Turning
 * columns into text is a separate step, and the house price split stands apart from the rest.
 */
#include "core/compare/comparison.h"

#include "core/engine/planengine.h"
#include "core/plan/planfields.h"
#include "core/plan/plantext.h"

#include <algorithm>

namespace core {

namespace {

// A compiler extension, not standard C++; __extension__ keeps pedantic builds from warning about
// it. splitHousePrice needs the width for its exact product.
__extension__ typedef __int128 Wide;

// Indexed by the value of CompareRow, so the order must follow the enumerators. A title missing at
// the end would still compile and show as an empty one.
constexpr std::string_view rowTitles[compareRowCount] = {
    "贷款金额", "年利率",   "还款年数",     "还款方式",       "首月月供",   "最高月供",
    "末月月供", "还款总额", "利息总额", "提前还款合计", "最后还款年月", "利息总额差额（与第一个方案比）"};

CompareCell money(Fen value)
{
    CompareCell cell;
    cell.kind = CompareCell::Kind::money;
    cell.money = value;
    return cell;
}

CompareCell text(std::string value)
{
    CompareCell cell;
    cell.kind = CompareCell::Kind::text;
    cell.text = std::move(value);
    return cell;
}

// A combined loan shows both rates; otherwise the commercial part is asked for first and the fund
// rate is the fallback.
std::string rateCellText(const PlanResult &plan)
{
    if (plan.combined)
        return "商业 " + rateText(plan.commercial.rate) + " / 公积金 " + rateText(plan.fund.rate);
    return rateText(plan.commercial.present ? plan.commercial.rate : plan.fund.rate);
}

CompareCell monthCell(int year, int month)
{
    CompareCell cell;
    cell.kind = CompareCell::Kind::month;
    cell.year = year;
    cell.month = month;
    return cell;
}

// What both kinds of plan put in a column, with the payments of its instalments.
struct Figures {
    // periodicColumn fills this record by position, so reordering members of like type would swap
    // figures without a compile error.
    Fen amount = 0;
    std::string rate, years;
    PlanMethod method = PlanMethod::equalInstalment;
    Fen first = 0, highest = 0, last = 0;
    Fen paid = 0, interest = 0, prepaid = 0;
    int lastYear = 0, lastMonth = 0;
};

// Leaves the interestDifference cell empty, since it depends on another column; compareScenarios
// sets it afterwards.
void fill(ScenarioColumn &column, const Figures &f)
{
    const auto set = [&](CompareRow row, CompareCell cell) {
        column.cells[static_cast<int>(row)] = std::move(cell);
    };
    set(CompareRow::amount, money(f.amount));
    set(CompareRow::rate, text(f.rate));
    set(CompareRow::years, text(f.years));
    set(CompareRow::method, text(f.method == PlanMethod::equalInstalment ? "等额本息" : "等额本金"));
    set(CompareRow::firstPayment, money(f.first));
    set(CompareRow::highestPayment, money(f.highest));
    set(CompareRow::lastPayment, money(f.last));
    set(CompareRow::totalPaid, money(f.paid));
    set(CompareRow::totalInterest, money(f.interest));
    set(CompareRow::prepaid, money(f.prepaid));
    set(CompareRow::lastMonth, monthCell(f.lastYear, f.lastMonth));
}

ScenarioColumn periodicColumn(ScenarioColumn column, const PlanInput &input)
{
    const PlanResult plan = makePlan(input);
    if (!plan.error.empty() || plan.rows.empty()) {
        column.error = plan.error.empty() ? "没有可比较的还款计划" : plan.error.text;
        return column;
    }
    // Only instalments compete for the highest payment. Prepayments enter through the totals, so a
    // large one does not pass for a monthly payment.
    Fen highest = 0;
    for (const PlanRow &row : plan.rows)
        highest = std::max(highest, row.payment);
    const PlanRow &first = plan.rows.front(), &last = plan.rows.back();
    fill(column, {plan.amount, rateCellText(plan), plan.years, input.method, first.payment, highest,
                  last.payment, plan.totals.payment + plan.totals.prepaid, plan.totals.interest,
                  plan.totals.prepaid, plan.lastYear, plan.lastMonth});

    column.balances.reserve(plan.rows.size() + 1);
    // The opening point borrows the first row's month, so the line starts at the full amount and
    // its first two points share a month.
    column.balances.push_back({0, first.date.year, first.date.month, plan.amount});
    for (const PlanRow &row : plan.rows)
        column.balances.push_back({row.period, row.date.year, row.date.month, row.balance});
    return column;
}

// 加点 in force on `day`: the loan's, or the last spread change applied by then.
int spreadOn(const DatedInput &input, const PlanResult &plan, Date day)
{
    int spread = static_cast<int>(readField(input.spreadBp, PlanField::spread).value);
    Date since;
    // The input's adjustments and the plan's are matched by index; the plan's entry tells whether
    // the input's change took effect.
    for (std::size_t k = 0; k < input.adjustments.size() && k < plan.adjustments.size(); ++k) {
        const Adjustment &a = input.adjustments[k];
        // The list need not be in date order: since holds the date of the change taken so far, and
        // >= lets the later entry win between two of the same day.
        if (a.kind == AdjustmentKind::spreadChange && plan.adjustments[k].applied && a.date <= day &&
            a.date >= since) {
            spread = a.spreadBp;
            since = a.date;
        }
    }
    return spread;
}

// The rates in force on `today`, which a loan not yet paid out or already
// ended reads at its first or last day.
std::string datedRateText(const DatedInput &input, const PlanResult &plan, Date today)
{
    // Rates are asked for only within the life of the loan. The label below is chosen from the
    // unclamped day, so it still tells which case applied.
    const Date day = std::clamp(today, plan.disbursed, plan.lastDue);
    const char *when = today < plan.disbursed ? "放款时" : today > plan.lastDue ? "到期时" : "现";
    const RatesOn rates = ratesOn(plan, day);
    std::string commercial;
    if (plan.hasCommercial && plan.commercialLpr) {
        const int spread = spreadOn(input, plan, day);
        // The LPR is worked back from the rate in force. One basis point is 10,000 millionths of a
        // percent: 3.05% with a spread of -45 gives 3050000 + 450000 = 3500000, which is 3.5%.
        const MicroPercent base = *rates.commercial - MicroPercent{spread} * 10'000;
        commercial = "LPR " + rateText(base) + " 加点 " + spreadText(spread) + "（" + when + " " +
                     rateText(*rates.commercial) + "）";
    } else if (plan.hasCommercial) {
        commercial = rateText(*rates.commercial);
    }
    // A rate is dereferenced only when the loan has that part.
    const std::string fund = plan.hasFund ? rateText(*rates.fund) : std::string();
    if (plan.combined)
        return "商业 " + commercial + " / 公积金 " + fund;
    return plan.hasCommercial ? commercial : fund;
}

ScenarioColumn datedColumn(ScenarioColumn column, const DatedInput &input, Date today)
{
    const PlanResult plan = makeDatedPlan(input);
    if (!plan.error.empty() || plan.rows.empty()) {
        column.error = plan.error.empty() ? "没有可比较的还款计划" : plan.error.text;
        return column;
    }
    Figures f;
    // The loan is summed back from what was repaid, by instalments and by prepayments, which
    // equals the amount lent once the balance reaches zero.
    f.amount = plan.totals.principal + plan.totals.prepaid;
    f.rate = datedRateText(input, plan, today);
    // The term as read: the plan read it already, the rates are not asked again.
    f.years = readLoan(LoanTexts{input.commercialAmount, std::nullopt, std::nullopt, input.fundAmount,
                                 std::nullopt, input.years, input.firstYear, input.firstMonth})
                  .years;
    f.method = input.method;
    f.paid = plan.totals.payment + plan.totals.prepaid;
    f.interest = plan.totals.interest;
    f.prepaid = plan.totals.prepaid;
    f.lastYear = plan.lastDue.year;
    f.lastMonth = plan.lastDue.month;

    column.balances.reserve(plan.rows.size() + 1);
    column.balances.push_back({0, plan.disbursed.year, plan.disbursed.month, f.amount});
    bool first = true;
    for (const PlanRow &row : plan.rows) {
        // Rows of period 0 are not instalments. They count neither in the payment figures nor as
        // points here; their effect shows in the balance after the next instalment.
        if (row.period == 0)
            continue;
        f.first = first ? row.payment : f.first;
        f.highest = std::max(f.highest, row.payment);
        f.last = row.payment;
        first = false;
        column.balances.push_back({row.period, row.date.year, row.date.month, row.balance});
    }
    const PlanRow &end = plan.rows.back();
    // The closing row was skipped by the loop, so its balance is added here. After 24 instalments
    // the point gets period 25; with no instalment at all it gets 1, counted from the opening
    // point.
    if (end.period == 0) // paid off after the last instalment
        column.balances.push_back(
            {column.balances.back().period + 1, end.date.year, end.date.month, end.balance});
    fill(column, f);
    return column;
}

ScenarioColumn columnOf(const Scenario &scenario, Date today)
{
    ScenarioColumn column;
    column.name = scenario.name;
    // get_if yields null for the other alternative, which in this two-way variant is DatedInput,
    // so the get below finds what it asks for.
    if (const auto *periodic = std::get_if<PlanInput>(&scenario.input))
        return periodicColumn(std::move(column), *periodic);
    return datedColumn(std::move(column), std::get<DatedInput>(scenario.input), today);
}

// A name or an error as one cell of a tab-separated line.
std::string oneCell(std::string value)
{
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                    ' ');
    return value;
}

} // namespace

std::string_view compareRowTitle(CompareRow row) { return rowTitles[static_cast<int>(row)]; }

std::vector<ScenarioColumn> compareScenarios(const std::vector<Scenario> &scenarios, Date today)
{
    std::vector<ScenarioColumn> columns;
    columns.reserve(scenarios.size());
    for (const Scenario &scenario : scenarios)
        columns.push_back(columnOf(scenario, today));
    // The emptiness test must come first, because front on an empty vector is undefined.
    if (columns.empty() || !columns.front().error.empty())
        return columns;
    // The first column itself gets a difference of 0, and a scenario with less interest a negative
    // one.
    const Fen base = columns.front().cell(CompareRow::totalInterest).money;
    for (ScenarioColumn &column : columns)
        if (column.error.empty())
            column.cells[static_cast<int>(CompareRow::interestDifference)] =
                money(column.cell(CompareRow::totalInterest).money - base);
    return columns;
}

std::string compareCellText(const CompareCell &cell, bool grouped)
{
    switch (cell.kind) {
    case CompareCell::Kind::empty:
        return {};
    case CompareCell::Kind::money:
        return fenText(cell.money, grouped);
    case CompareCell::Kind::month: {
        std::string out = std::to_string(cell.year) + "-";
        // Single-digit months are padded to two places: 2056 and 3 give "2056-03".
        if (cell.month < 10)
            out += "0";
        return out + std::to_string(cell.month);
    }
    case CompareCell::Kind::text:
        return cell.text;
    }
    return {};
}

std::string comparisonTable(const std::vector<ScenarioColumn> &columns)
{
    std::string out = "方案";
    for (const ScenarioColumn &column : columns)
        out += "\t" + oneCell(column.name);
    out += "\n";
    for (int row = 0; row < compareRowCount; ++row) {
        out += rowTitles[row];
        // A column with an error still gets its tab in every row, so the columns after it stay
        // aligned.
        for (const ScenarioColumn &column : columns) {
            out += "\t";
            if (!column.error.empty())
                out += row == 0 ? oneCell(column.error) : std::string();
            else
                out += compareCellText(column.cells[row]);
        }
        out += "\n";
    }
    return out;
}

HousePriceResult splitHousePrice(const HousePriceInput &input)
{
    // The fields are checked in the order price, down payment, quota, and the first failure ends
    // the work. It returns a fresh result, so no amounts accompany an error.
    const auto fail = [&](HouseField field, FieldError error) {
        HousePriceResult failed;
        failed.field = field;
        failed.error = std::move(error);
        return failed;
    };
    const NumberRead price = readAmount(input.price, "房屋总价");
    if (!price.error.empty())
        return fail(HouseField::price, price.error);
    if (price.value == 0)
        return fail(HouseField::price, {PlanField::none, PlanFault::notPositive, "房屋总价须大于0"});
    const NumberRead down = readRate(input.downPercent, "首付比例");
    if (!down.error.empty())
        return fail(HouseField::downPercent, down.error);
    // A blank quota skips readAmount and keeps its initial value, so leaving the field untouched
    // is no error.
    NumberRead quota;
    if (input.fundQuota.find_first_not_of(" \t") != std::string::npos) {
        quota = readAmount(input.fundQuota, "公积金可贷额度");
        if (!quota.error.empty())
            return fail(HouseField::fundQuota, quota.error);
    }
    // Exact: price below 10^14 fen times 10^8 millionths fits in 128 bits.
    constexpr Wide whole = 100'000'000; // 100% in millionths of a percent
    const Wide product = static_cast<Wide>(price.value) * (whole - down.value);
    HousePriceResult result;
    result.price = price.value;
    // Adding half the divisor before dividing rounds a half upwards, which is away from zero as
    // the product is not negative. With a price of 100001 fen and 50% down, the exact loan of
    // 50000.5 fen becomes 50001 and the down payment 50000.
    result.loan = static_cast<Fen>((2 * product + whole) / (2 * whole));
    result.downPayment = result.price - result.loan;
    // The quota is capped at the loan so that the commercial part cannot go negative. Taking the
    // remainders by subtraction makes down payment, fund and commercial add up to the price to the
    // fen, whatever the rounding did.
    result.fund = std::min(quota.value, result.loan);
    result.commercial = result.loan - result.fund;
    return result;
}

} // namespace core
