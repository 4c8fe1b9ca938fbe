/*
 * Builds the side-by-side comparison of loan scenarios and splits a house price into down payment
 * and loans. compareScenarios sends each scenario through columnOf, which runs makePlan once and
 * files the figures in cells indexed by CompareRow. The interest difference is filled in a second
 * pass, because it needs the first column's result. comparisonTable turns finished columns into
 * tab-separated lines, with compareCellText formatting each cell by its kind. splitHousePrice
 * stands apart: it reads its fields in order and stops at the first error.
 */
#include "comparison.h"

#include "planengine.h"
#include "planfields.h"
#include "plantext.h"

#include <algorithm>

namespace core {

namespace {

__extension__ typedef __int128 Wide;

// Indexed by the numeric value of CompareRow, so the order here must follow that enum. A missing
// title would still compile and leave an empty one at the end.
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

std::string rateCellText(const PlanResult &plan)
{
    if (plan.combined)
        return "商业 " + rateText(plan.commercial.rate) + " / 公积金 " + rateText(plan.fund.rate);
    return rateText(plan.commercial.present ? plan.commercial.rate : plan.fund.rate);
}

ScenarioColumn columnOf(const Scenario &scenario)
{
    ScenarioColumn column;
    column.name = scenario.name;
    const PlanResult plan = makePlan(scenario.input);
    // A plan without rows counts as an error too, since front() and back() below need at least one
    // row.
    if (!plan.error.empty() || plan.rows.empty()) {
        column.error = plan.error.empty() ? "没有可比较的还款计划" : plan.error.text;
        return column;
    }
    const auto set = [&](CompareRow row, CompareCell cell) {
        column.cells[static_cast<int>(row)] = std::move(cell);
    };
    Fen highest = 0;
    for (const PlanRow &row : plan.rows)
        highest = std::max(highest, row.payment);
    const PlanRow &first = plan.rows.front(), &last = plan.rows.back();
    set(CompareRow::amount, money(plan.amount));
    set(CompareRow::rate, text(rateCellText(plan)));
    set(CompareRow::years, text(plan.years));
    set(CompareRow::method,
        text(scenario.input.method == PlanMethod::equalInstalment ? "等额本息" : "等额本金"));
    set(CompareRow::firstPayment, money(first.payment));
    set(CompareRow::highestPayment, money(highest));
    set(CompareRow::lastPayment, money(last.payment));
    set(CompareRow::totalPaid, money(plan.totals.payment + plan.totals.prepaid));
    set(CompareRow::totalInterest, money(plan.totals.interest));
    set(CompareRow::prepaid, money(plan.totals.prepaid));
    CompareCell month;
    month.kind = CompareCell::Kind::month;
    month.year = plan.lastYear;
    month.month = plan.lastMonth;
    set(CompareRow::lastMonth, month);

    column.balances.reserve(plan.rows.size() + 1);
    // Period 0 holds the full amount before any payment and borrows the first row's month, so the
    // series has one point more than the plan has rows.
    column.balances.push_back({0, first.year, first.month, plan.amount});
    for (const PlanRow &row : plan.rows)
        column.balances.push_back({row.period, row.year, row.month, row.balance});
    return column;
}

// A name or an error as one cell of a tab-separated line.
std::string oneCell(std::string value)
{
    // A tab inside a name would shift the cells after it and a line break would split the row, so
    // each becomes one space.
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                    ' ');
    return value;
}

} // namespace

std::string_view compareRowTitle(CompareRow row) { return rowTitles[static_cast<int>(row)]; }

std::vector<ScenarioColumn> compareScenarios(const std::vector<Scenario> &scenarios)
{
    std::vector<ScenarioColumn> columns;
    columns.reserve(scenarios.size());
    for (const Scenario &scenario : scenarios)
        columns.push_back(columnOf(scenario));
    // Without a valid first column there is no base to compare with, and the difference cells stay
    // as columnOf left them, unset.
    if (columns.empty() || !columns.front().error.empty())
        return columns;
    // Taken before the loop writes anything. With interest of 500000 and 420000 fen, the first
    // column shows 0 and the second -80000.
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
        for (const ScenarioColumn &column : columns) {
            out += "\t";
            // A failed column prints its error in the first row and blanks below, but still gets
            // its tab in every row, so later columns stay aligned.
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
    NumberRead quota;
    // A quota of only spaces and tabs is not read and raises no error; quota then keeps its
    // default value.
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
    // Adding half the divisor rounds half a fen up. For 100000001 fen at 30% down, the exact loan
    // is 70000000.7, which gives 70000001. The down payment is the remainder, 30000000, so the two
    // add up to the price again.
    result.loan = static_cast<Fen>((2 * product + whole) / (2 * whole));
    result.downPayment = result.price - result.loan;
    // Capped at the loan, so a quota larger than needed leaves a commercial part of 0, not a
    // negative one.
    result.fund = std::min(quota.value, result.loan);
    result.commercial = result.loan - result.fund;
    return result;
}

} // namespace core
