/*
 * Checks the side-by-side comparison of loan plans and the split of a house price into down
 * payment, fund loan and commercial loan against exact figures. Small helpers build the scenarios,
 * which hold either a periodic or a dated plan; compareScenarios turns each into a column, and the
 * tests look at the columns as a whole table, as single cells and as balance points. Money held as
 * a number is in fen, so 100'000'000 here is 1000000.00 in the table.
 */
#include "core/compare/comparison.h"
#include "core/plan/planfields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;

namespace {

// A commercial loan at 4.9% from January 2027. The values are positional, so they must stay in the
// order of PlanInput's members; the two empty texts are the fund amount and rate, meaning no fund
// part.
PlanInput loan(std::string commercial, std::string years, PlanMethod method = PlanMethod::equalInstalment)
{
    return {std::move(commercial), "4.9", "", "", std::move(years), "2027", "1", method, {}};
}

// The figures of tests/comparison_reference.py: exact fractions, apart from this code.
std::vector<Scenario> threeScenarios()
{
    // 700000 and 300000 add up to the same 1000000 as the other two scenarios, so the interest
    // differences compare equal loans. The prepayment goes to the commercial part alone and
    // shortens only that part's term.
    PlanInput combined = loan("700000", "30");
    combined.fundAmount = "300000";
    combined.fundRate = "3.25";
    combined.adjustments.push_back(
        *readPrepayment("36", "100000", PrepayStrategy::shortenTerm, LoanPart::commercial).adjustment);
    return {{"30年等额本息", loan("1000000", "30")},
            {"20年等额本金", loan("100万", "20", PlanMethod::equalPrincipal)},
            {"组合贷款提前还款", combined}};
}

const std::string threeTable = "方案\t30年等额本息\t20年等额本金\t组合贷款提前还款\n"
                               "贷款金额\t1000000.00\t1000000.00\t1000000.00\n"
                               "年利率\t4.9%\t4.9%\t商业 4.9% / 公积金 3.25%\n"
                               "还款年数\t30\t20\t30\n"
                               "还款方式\t等额本息\t等额本金\t等额本息\n"
                               "首月月供\t5307.27\t8250.00\t5020.71\n"
                               "最高月供\t5307.27\t8250.00\t5020.71\n"
                               "末月月供\t5305.19\t4182.88\t1304.94\n"
                               "还款总额\t1910615.12\t1492041.29\t1593196.44\n"
                               "利息总额\t910615.12\t492041.29\t593196.44\n"
                               "提前还款合计\t0.00\t0.00\t100000.00\n"
                               "最后还款年月\t2056-12\t2046-12\t2056-12\n"
                               "利息总额差额（与第一个方案比）\t0.00\t-418573.83\t-317418.68\n";

} // namespace

TEST(Comparison, ThreeScenariosAgainstExactFigures)
{
    const std::vector<ScenarioColumn> columns = compareScenarios(threeScenarios());
    // Stops the test here if a column is missing, since the lines below index up to columns[2].
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(comparisonTable(columns), threeTable);

    // The balance line: the loan first, then after each row, down to 0.
    const std::vector<BalancePoint> &combined = columns[2].balances;
    // 360 instalments and the starting point, so an index equals its period. The starting point
    // carries the first instalment's month: periods 0 and 1 are both 2027-01, and period 36 is
    // 2029-12.
    ASSERT_EQ(combined.size(), 361u);
    EXPECT_EQ(combined.front().balance, 100'000'000);
    EXPECT_EQ(combined.front().year, 2027);
    EXPECT_EQ(combined.front().month, 1);
    EXPECT_EQ(combined[36].period, 36);
    EXPECT_EQ(combined[36].balance, 84'822'708); // after the prepayment
    EXPECT_EQ(combined[36].year, 2029);
    EXPECT_EQ(combined[36].month, 12);
    EXPECT_EQ(combined.back().balance, 0);
    EXPECT_EQ(columns[0].balances[36].balance, 95'263'897);
    EXPECT_EQ(columns[1].balances.size(), 241u);
    // 36 instalments of 4166.67 principal leave 1000000 - 150000.12 = 849999.88.
    EXPECT_EQ(columns[1].balances[36].balance, 84'999'988);
}

TEST(Comparison, GroupedCells)
{
    const std::vector<ScenarioColumn> columns = compareScenarios(threeScenarios());
    // The second argument turns on the thousands separators, which the table does without; the
    // sign stays in front of the first group.
    EXPECT_EQ(compareCellText(columns[0].cell(CompareRow::totalPaid), true), "1,910,615.12");
    EXPECT_EQ(compareCellText(columns[1].cell(CompareRow::interestDifference), true), "-418,573.83");
}

// An error stands in its column; figures of the others stay, the difference
// follows the first scenario only when that one has figures.
TEST(Comparison, ScenarioWithAnError)
{
    std::vector<Scenario> scenarios = threeScenarios();
    std::get<PlanInput>(scenarios[1].input).commercialRate = "四点九";
    // Tab and newline separate the table's cells and rows, so inside a name each has to become a
    // space or the columns would shift.
    scenarios[2].name = "名字\t带\n制表符";
    std::vector<ScenarioColumn> columns = compareScenarios(scenarios);
    EXPECT_EQ(columns[1].error, "商业贷款年利率不是有效的数字");
    EXPECT_TRUE(columns[1].balances.empty());
    EXPECT_EQ(columns[2].cell(CompareRow::interestDifference).money, -31'741'868);
    const std::string table = comparisonTable(columns);
    EXPECT_EQ(table.substr(0, table.find('\n')), "方案\t30年等额本息\t20年等额本金\t名字 带 制表符");
    // The message takes the column's cell in the first row of figures, and the cells below it stay
    // empty, as 首月月供 shows with two tabs in a row.
    EXPECT_NE(table.find("贷款金额\t1000000.00\t商业贷款年利率不是有效的数字\t1000000.00\n"), std::string::npos);
    EXPECT_NE(table.find("首月月供\t5307.27\t\t5020.71\n"), std::string::npos);

    // Now the first scenario fails, so there is nothing to subtract from: the difference is an
    // empty cell, not 0, while the third scenario's own interest is still there.
    std::get<PlanInput>(scenarios[0].input).years = "";
    columns = compareScenarios(scenarios);
    EXPECT_EQ(columns[0].error, "请填写还款年数");
    EXPECT_EQ(columns[2].cell(CompareRow::interestDifference).kind, CompareCell::Kind::empty);
    EXPECT_EQ(columns[2].cell(CompareRow::totalInterest).money, 59'319'644);

    // With no scenarios the row labels remain, each without a trailing tab.
    EXPECT_EQ(comparisonTable({}), "方案\n贷款金额\n年利率\n还款年数\n还款方式\n首月月供\n最高月供\n末月月供\n"
                                   "还款总额\n利息总额\n提前还款合计\n最后还款年月\n利息总额差额（与第一个方案比）\n");
}

namespace {

// A 30-year dated loan. The first month is given as "2020-07" and cut at fixed places into "2020"
// and "07", so the year needs four digits. The caller leaves the rate empty for an LPR loan and
// the spread empty for a fixed one; members not set here, the fund rate among them, keep their
// defaults.
DatedInput datedLoan(std::string commercial, std::string rate, std::string fund, std::string first,
                     std::string disbursed, std::string dueDay, RateKind kind, std::string spread,
                     Repricing repricing = Repricing::january)
{
    DatedInput in;
    in.commercialAmount = std::move(commercial);
    in.commercialRate = std::move(rate);
    in.fundAmount = std::move(fund);
    in.years = "30";
    in.firstYear = first.substr(0, 4);
    in.firstMonth = first.substr(5);
    in.disbursed = std::move(disbursed);
    in.dueDay = std::move(dueDay);
    in.commercialKind = kind;
    in.spreadBp = std::move(spread);
    in.repricing = repricing;
    return in;
}

// bp is the new spread itself, not a step from the old one: -50 on a loan at -30 gives -50, not
// -80.
Adjustment spreadChange(Date date, int bp)
{
    return {.kind = AdjustmentKind::spreadChange, .date = date, .spreadBp = bp};
}

} // namespace

// Dated plans beside a periodic one. The figures are those of the dated
// engine's cases (tests/plan_reference.py --dated, exact fractions); the
// rates in words follow the LPR and fund tables by hand: 4.65 - 0.30 at
// 放款日期 2020-06-10, the 2025-05-20 quote 3.50 from 1 January 2026; the
// spread of -50 from 2023-09-25 over the 2023-08-21 quote 4.20 from
// 1 January 2024.
TEST(Comparison, DatedScenarios)
{
    DatedInput spread = datedLoan("1000000", "", "", "2020-07", "2020-06-10", "10", RateKind::lpr, "-30");
    spread.adjustments.push_back(spreadChange({2023, 9, 25}, -50));
    DatedInput payoff = datedLoan("1000000", "4.9", "", "2024-02", "2024-01-15", "15", RateKind::fixed, "");
    // The whole balance is repaid, so no amount is given. The date is five days after the
    // instalment of 15 May 2027, and those days bear interest of their own.
    Adjustment whole{.kind = AdjustmentKind::prepayment, .date = {2027, 5, 20}, .wholeBalance = true};
    payoff.adjustments.push_back(whole);
    const std::vector<Scenario> scenarios = {
        {"按期", loan("1000000", "30")},
        {"按日期 固定", datedLoan("1000000", "4.9", "", "2024-02", "2024-01-15", "15", RateKind::fixed, "")},
        {"LPR", datedLoan("1000000", "", "", "2020-07", "2020-06-10", "10", RateKind::lpr, "-30")},
        {"加点调整", spread},
        {"提前还清", payoff},
        {"组合", datedLoan("1000000", "", "400000", "2023-12", "2023-11-30", "31", RateKind::lpr, "-45",
                           Repricing::anniversary)}};
    // The day is passed in because the rate row depends on it: 现 is the rate in force on 24
    // December 2026.
    const std::vector<ScenarioColumn> columns = compareScenarios(scenarios, {2026, 12, 24});
    // The fixed dated loan differs from the periodic one only in its last instalment, 5304.97
    // against 5305.19, hence -0.22. The pay-off column adds up as 40 x 5307.27 + 946934.82 +
    // 644.44 for five days' interest at 4.9% / 360, which is 1159870.06; its 末月月供 is the last
    // regular instalment, not the pay-off. Spreads in words use the minus sign −, money the plain
    // hyphen.
    EXPECT_EQ(comparisonTable(columns),
              "方案\t按期\t按日期 固定\tLPR\t加点调整\t提前还清\t组合\n"
              "贷款金额\t1000000.00\t1000000.00\t1000000.00\t1000000.00\t1000000.00\t1400000.00\n"
              "年利率\t4.9%\t4.9%\tLPR 3.5% 加点 −30 个基点（现 3.2%）\tLPR 3.5% 加点 −50 个基点（现 3%）\t4.9%\t"
              "商业 LPR 3.5% 加点 −45 个基点（现 3.05%） / 公积金 2.6%\n"
              "还款年数\t30\t30\t30\t30\t30\t30\n"
              "还款方式\t等额本息\t等额本息\t等额本息\t等额本息\t等额本息\t等额本息\n"
              "首月月供\t5307.27\t5307.27\t4978.12\t4978.12\t5307.27\t6339.23\n"
              "最高月供\t5307.27\t5307.27\t4978.12\t4978.12\t5307.27\t6339.23\n"
              "末月月供\t5305.19\t5304.97\t4503.05\t4397.33\t5307.27\t5860.65\n"
              "还款总额\t1910615.12\t1910614.90\t1608365.71\t1576279.59\t1159870.06\t2116886.83\n"
              "利息总额\t910615.12\t910614.90\t608365.71\t576279.59\t159870.06\t716886.83\n"
              "提前还款合计\t0.00\t0.00\t0.00\t0.00\t946934.82\t0.00\n"
              "最后还款年月\t2056-12\t2054-01\t2050-06\t2050-06\t2027-05\t2053-11\n"
              "利息总额差额（与第一个方案比）\t0.00\t-0.22\t-302249.41\t-334335.53\t-750745.06\t-193728.29\n");

    // One point a instalment from 放款日期's month; a pay-off after the last is one more.
    const std::vector<BalancePoint> &lpr = columns[2].balances;
    ASSERT_EQ(lpr.size(), 361u);
    EXPECT_EQ(lpr.front().balance, 100'000'000);
    EXPECT_EQ(lpr.front().year, 2020);
    EXPECT_EQ(lpr.front().month, 6);
    EXPECT_EQ(lpr[7].period, 7);
    EXPECT_EQ(lpr[7].year, 2021);
    EXPECT_EQ(lpr[7].month, 1);
    EXPECT_EQ(lpr[7].balance, 99'042'452);
    EXPECT_EQ(lpr.back().balance, 0);
    const std::vector<BalancePoint> &paidOff = columns[4].balances;
    // The starting point, 40 instalments from 2024-02 to 2027-05, and the pay-off as point 41. The
    // balance at point 40 is the amount shown as 提前还款合计.
    ASSERT_EQ(paidOff.size(), 42u);
    EXPECT_EQ(paidOff[40].balance, 94'693'482);
    EXPECT_EQ(paidOff[41].period, 41);
    EXPECT_EQ(paidOff[41].balance, 0);
    EXPECT_EQ(columns[5].balances[13].balance, 137'097'403);
}

// The rates in words on other days: before 放款日期 the first, after the last
// due date the last; a spread change counts from its own date.
TEST(Comparison, DatedRateOnTheDay)
{
    DatedInput spread = datedLoan("1000000", "", "", "2020-07", "2020-06-10", "10", RateKind::lpr, "-30");
    spread.adjustments.push_back(spreadChange({2023, 9, 25}, -50));
    const struct {
        Date day;
        const char *text;
    } cases[] = {
        {{}, "LPR 4.65% 加点 −30 个基点（放款时 4.35%）"},
        {{2023, 9, 24}, "LPR 4.3% 加点 −30 个基点（现 4%）"},
        {{2023, 9, 25}, "LPR 4.3% 加点 −50 个基点（现 3.8%）"},
        {{2024, 6, 1}, "LPR 4.2% 加点 −50 个基点（现 3.7%）"},
        {{2060, 1, 1}, "LPR 3.5% 加点 −50 个基点（到期时 3%）"},
    };
    // The empty date lies before 放款日期 and so gives the rate at the start. On 25 September 2023
    // only the spread moves, 4.3 - 0.5 = 3.8; the quote of 4.2 has to wait for 1 January.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ScenarioColumn> columns = compareScenarios({{"LPR", spread}}, c.day);
        EXPECT_EQ(compareCellText(columns[0].cell(CompareRow::rate)), c.text);
    }
    // Month 13 makes the date unreadable, so the column holds the error and no balance points.
    DatedInput broken = spread;
    broken.disbursed = "2020-13-01";
    const std::vector<ScenarioColumn> columns = compareScenarios({{"错", broken}});
    EXPECT_EQ(columns[0].error, "放款日期不是有效的日期");
    EXPECT_TRUE(columns[0].balances.empty());
}

// A dated LPR loan of 2025-03-01 at -30BP: an assumed quote of 4.50 lifts the
// instalment from 1 January 2027, above the first; without it the rates
// only fall (tests/comparison_reference.py and plan_reference.py --dated).
TEST(Comparison, DatedFiguresFollowTheAssumedQuotes)
{
    // Quoted rates are whole numbers in millionths of a percent, so 4500000 is 4.50%. In both
    // cases paid less interest is the loan, 100'000'000 fen. With falling rates the first
    // instalment is also the highest.
    const struct {
        const char *name;
        std::vector<LprQuote> assumed;
        Fen first, highest, last, paid, interest;
    } cases[] = {
        {"a quote assumed above the known ones", {{{2026, 11, 20}, 3800000, 4500000, true}}, 437956, 486237, 485953,
         173918474, 73918474},
        {"the known quotes alone", {}, 437956, 437956, 432446, 155786265, 55786265},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DatedInput in = datedLoan("1000000", "", "", "2025-04", "2025-03-01", "1", RateKind::lpr, "-30");
        in.assumedQuotes = c.assumed;
        // Copied, because the vector is a temporary and a reference to its front would dangle
        // after this line.
        const ScenarioColumn column = compareScenarios({{"LPR", in}}).front();
        ASSERT_EQ(column.error, "");
        EXPECT_EQ(column.cell(CompareRow::firstPayment).money, c.first);
        EXPECT_EQ(column.cell(CompareRow::highestPayment).money, c.highest);
        EXPECT_EQ(column.cell(CompareRow::lastPayment).money, c.last);
        EXPECT_EQ(column.cell(CompareRow::totalPaid).money, c.paid);
        EXPECT_EQ(column.cell(CompareRow::totalInterest).money, c.interest);
        EXPECT_EQ(compareCellText(column.cell(CompareRow::lastMonth)), "2055-03");
    }
}

// Worked by hand: loan = price x (100 - percent) / 100, half a fen away from zero.
TEST(HousePrice, Splits)
{
    // Inputs are price, down payment percent and fund quota. The fund takes the smaller of quota
    // and loan and the commercial loan takes the rest: with a loan of 210万 and a quota of 120万,
    // 90万 is commercial. An empty or blank quota counts as no fund loan. Only the loan is rounded:
    // 85% of 123456789 fen is 104938270.65, so 104938271, and the down payment is what remains.
    struct Case {
        const char *name;
        HousePriceInput input;
        Fen downPayment, loan, fund, commercial;
    } cases[] = {
        {"quota below the loan", {"3000000", "30", "1200000"}, 90'000'000, 210'000'000, 120'000'000, 90'000'000},
        {"万 and no quota", {"300万", "30%", ""}, 90'000'000, 210'000'000, 0, 210'000'000},
        {"quota above the loan", {"1,000,000", "20", "120万"}, 20'000'000, 80'000'000, 80'000'000, 0},
        {"0.65 fen rounds up", {"1234567.89", "15", "0"}, 18'518'518, 104'938'271, 0, 104'938'271},
        {"half a fen rounds up", {"0.03", "50", ""}, 1, 2, 0, 2},
        {"six decimals of a percent", {"100万", "33.333333", " "}, 33'333'333, 66'666'667, 0, 66'666'667},
        {"no down payment", {"１２３.４５６７８９万", "0", ""}, 0, 123'456'789, 0, 123'456'789},
        {"all down", {"500000", "100", "100000"}, 50'000'000, 0, 0, 0},
        {"largest price", {"1000000000000", "1", ""}, 1'000'000'000'000, 99'000'000'000'000, 0,
         99'000'000'000'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HousePriceResult r = splitHousePrice(c.input);
        ASSERT_TRUE(r.error.empty()) << r.error.text;
        EXPECT_EQ(r.downPayment, c.downPayment);
        EXPECT_EQ(r.loan, c.loan);
        EXPECT_EQ(r.fund, c.fund);
        EXPECT_EQ(r.commercial, c.commercial);
        // Holds because the down payment is a remainder. For 3 fen at 50% both halves are 1.5, and
        // rounding each would give 2 + 2 = 4.
        EXPECT_EQ(r.price, r.downPayment + r.loan);
    }
}

TEST(HousePrice, ErrorsNameTheirField)
{
    // Several cases sit just past a limit that the splits above accept: 100.5 against 100 percent,
    // and 1000001000000 against 1000000000000. A quota may be empty or 0, but the price may be
    // neither.
    struct Case {
        HousePriceInput input;
        HouseField field;
        PlanFault fault;
        const char *text;
    } cases[] = {
        {{"", "30", ""}, HouseField::price, PlanFault::empty, "请填写房屋总价"},
        {{"三百万", "30", ""}, HouseField::price, PlanFault::notNumber, "房屋总价不是有效的数字"},
        {{"0", "30", ""}, HouseField::price, PlanFault::notPositive, "房屋总价须大于0"},
        {{"1000001000000", "30", ""}, HouseField::price, PlanFault::tooLarge, "房屋总价不能超过1万亿元"},
        {{"300万", "", ""}, HouseField::downPercent, PlanFault::empty, "请填写首付比例"},
        {{"300万", "100.5", ""}, HouseField::downPercent, PlanFault::tooLarge, "首付比例不能超过100%"},
        {{"300万", "-5", ""}, HouseField::downPercent, PlanFault::negative, "首付比例不能为负数"},
        {{"300万", "30", "x"}, HouseField::fundQuota, PlanFault::notNumber, "公积金可贷额度不是有效的数字"},
        {{"300万", "30", "0.001"}, HouseField::fundQuota, PlanFault::decimals, "公积金可贷额度最多有2位小数"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const HousePriceResult r = splitHousePrice(c.input);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.error.fault, c.fault);
        EXPECT_EQ(r.error.text, c.text);
        // An error leaves no partial result: in the quota cases price and percent are readable and
        // would give 210万, yet the loan stays 0.
        EXPECT_EQ(r.loan, 0);
    }
}
