#include "core/classic/prepaymentplan.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// The prepayment window's worked example: 600 over 1 year at 6, first paid
// 2005-3, 100 extra in 2005-9: six months were paid before it, so row 7.
PrepaymentInput worked(const char *planyear, const char *planmonth, const char *extra,
                       PrepayMode mode)
{
    return {"600", "1", "6", "2005", "3", planyear, planmonth, extra, mode};
}

TEST(PlanOfPrepayment, TheLoanAndItsRepayment)
{
    struct Case {
        const char *name;
        PrepaymentInput input;
        int period;
        Fen amount;
        bool wholeBalance;
        PrepayStrategy strategy;
    } const cases[] = {
        {"partial, shorten", worked("2005", "9", "100", PrepayMode::shortenTerm), 7, 10000, false,
         PrepayStrategy::shortenTerm},
        {"partial, lower", worked("2005", "9", "100", PrepayMode::lowerPayment), 7, 10000, false,
         PrepayStrategy::lowerPayment},
        {"pay off ignores the amount", worked("2005", "9", "", PrepayMode::payoff), 7, 0, true,
         PrepayStrategy::shortenTerm},
        {"across a year", worked("2006", "2", "50.5", PrepayMode::shortenTerm), 12, 5050, false,
         PrepayStrategy::shortenTerm},
        {"the first month itself", worked("2005", "3", "1", PrepayMode::shortenTerm), 1, 100,
         false, PrepayStrategy::shortenTerm},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PrepaymentPlan made = planOfPrepayment(c.input);
        const PlanInput &plan = made.input;
        EXPECT_EQ(made.refusal, "");
        EXPECT_EQ(plan.method, PlanMethod::equalInstalment);
        EXPECT_EQ(plan.commercialAmount, "600");
        EXPECT_EQ(plan.commercialRate, "6");
        EXPECT_EQ(plan.years, "1");
        EXPECT_EQ(plan.firstYear, "2005");
        EXPECT_EQ(plan.firstMonth, "3");
        EXPECT_EQ(plan.fundAmount, "");
        ASSERT_EQ(plan.adjustments.size(), 1u);
        const Adjustment &a = plan.adjustments[0];
        EXPECT_EQ(a.kind, AdjustmentKind::prepayment);
        EXPECT_EQ(a.period, c.period);
        EXPECT_EQ(a.part, LoanPart::commercial);
        EXPECT_EQ(a.wholeBalance, c.wholeBalance);
        if (!c.wholeBalance) {
            EXPECT_EQ(a.amount, c.amount);
        }
        EXPECT_EQ(a.strategy, c.strategy);
    }
}

// Left out, each with its reason, so that the plan window can say so.
TEST(PlanOfPrepayment, WhatIsNoRowOrNoAmountIsLeftOutWithItsReason)
{
    const struct {
        PrepaymentInput input;
        const char *refusal;
    } cases[] = {
        {worked("2004", "9", "100", PrepayMode::shortenTerm),
         "提前还款未计入：计划提前还款时间早于第一次还款时间"},
        {worked("2005", "2", "100", PrepayMode::shortenTerm),
         "提前还款未计入：计划提前还款时间早于第一次还款时间"},
        {worked("", "9", "100", PrepayMode::shortenTerm),
         "提前还款未计入：第一次还款时间和计划提前还款时间须为整数年月"},
        {worked("2005", "9.5", "100", PrepayMode::shortenTerm),
         "提前还款未计入：第一次还款时间和计划提前还款时间须为整数年月"},
        {worked("99999999999", "9", "100", PrepayMode::shortenTerm),
         "提前还款未计入：第一次还款时间和计划提前还款时间须为整数年月"},
        {worked("2005", "9", "", PrepayMode::lowerPayment), "提前还款未计入：请填写提前还款金额"},
        {worked("2005", "9", "abc", PrepayMode::shortenTerm),
         "提前还款未计入：提前还款金额不是有效的数字"},
        {worked("2005", "9", "0", PrepayMode::shortenTerm), "提前还款未计入：提前还款金额须大于0"},
        {worked("2105", "9", "100", PrepayMode::shortenTerm),
         "提前还款未计入：提前还款期数须为1至1200之间的整数"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.planyear + "-" + c.input.planmonth + " " + c.input.huankuan);
        const PrepaymentPlan made = planOfPrepayment(c.input);
        EXPECT_TRUE(made.input.adjustments.empty());
        EXPECT_EQ(made.refusal, c.refusal);
        EXPECT_EQ(made.input.commercialAmount, "600"); // the loan itself is still shown
    }
}

// What the plan then shows: the prepayment in row 7, the balance after it
// lower by exactly 100 yuan than the plan without it.
TEST(PlanOfPrepayment, ThePlanTakesItInItsRow)
{
    const PlanInput with =
        planOfPrepayment(worked("2005", "9", "100", PrepayMode::shortenTerm)).input;
    PlanInput without = with;
    without.adjustments.clear();
    const PlanResult a = makePlan(with), b = makePlan(without);
    ASSERT_TRUE(a.error.empty()) << a.error.text;
    ASSERT_GE(a.rows.size(), 7u);
    EXPECT_EQ(a.rows[6].prepaid, 10000);
    EXPECT_EQ(a.rows[6].balance, b.rows[6].balance - 10000);
    EXPECT_EQ(a.rows[6].date.year, 2005);
    EXPECT_EQ(a.rows[6].date.month, 9);
}

// 缩短期限 as the window computes it, in whole months: the payment from the
// next month and the new last month are the window's own (Text9, text11).
TEST(PlanOfPrepayment, ShortenedAsTheWindowShortens)
{
    const PrepaymentInput input{"1500000", "30", "3.05", "2027", "2", "2030", "1", "200000",
                                PrepayMode::shortenTerm};
    const PrepaymentResult window = calcPrepayment(input);
    const PrepaymentPlan link = planOfPrepayment(input);
    ASSERT_EQ(link.input.adjustments.size(), 1u);
    EXPECT_EQ(link.input.adjustments[0].shortening, Shortening::wholeMonths);
    const PlanResult plan = makePlan(link.input);
    ASSERT_TRUE(plan.error.empty()) << plan.error.text;
    ASSERT_EQ(window.Text9, "6368.08");
    ASSERT_EQ(window.text11, "2051年7月");
    EXPECT_EQ(fenText(plan.rows[36].payment), window.Text9);
    EXPECT_EQ(std::to_string(plan.lastYear) + "年" + std::to_string(plan.lastMonth) + "月", window.text11);
    // The saved interest differs by the window's floating point; the note says by how much.
    ASSERT_EQ(window.Text10, "219160.49");
    EXPECT_EQ(fenText(plan.interestWithoutAdjustments - plan.totals.interest), "219161.19");
    EXPECT_EQ(link.note, "提前还款窗口用浮点数计算：它的节省利息支出为 219,160.49元，本表为 "
                         "219,161.19元，相差 0.70元。");
}

} // namespace
