#include "core/prepaymentplan.h"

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
        const PlanInput plan = planOfPrepayment(c.input);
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

TEST(PlanOfPrepayment, WhatIsNoRowOrNoAmountIsLeftOut)
{
    const PrepaymentInput cases[] = {
        worked("2004", "9", "100", PrepayMode::shortenTerm), // before the first payment
        worked("2005", "2", "100", PrepayMode::shortenTerm),
        worked("", "9", "100", PrepayMode::shortenTerm),
        worked("2005", "9.5", "100", PrepayMode::shortenTerm),
        worked("2005", "9", "", PrepayMode::lowerPayment),
        worked("2005", "9", "abc", PrepayMode::shortenTerm),
        worked("2005", "9", "0", PrepayMode::shortenTerm),
        worked("99999999999", "9", "100", PrepayMode::shortenTerm),
    };
    for (const auto &input : cases) {
        SCOPED_TRACE(input.planyear + "-" + input.planmonth + " " + input.huankuan);
        EXPECT_TRUE(planOfPrepayment(input).adjustments.empty());
    }
}

// What the plan then shows: the prepayment in row 7, the balance after it
// lower by exactly 100 yuan than the plan without it.
TEST(PlanOfPrepayment, ThePlanTakesItInItsRow)
{
    const PlanInput with = planOfPrepayment(worked("2005", "9", "100", PrepayMode::shortenTerm));
    PlanInput without = with;
    without.adjustments.clear();
    const PlanResult a = makePlan(with), b = makePlan(without);
    ASSERT_EQ(a.error, "");
    ASSERT_GE(a.rows.size(), 7u);
    EXPECT_EQ(a.rows[6].prepaid, 10000);
    EXPECT_EQ(a.rows[6].balance, b.rows[6].balance - 10000);
    EXPECT_EQ(a.rows[6].year, 2005);
    EXPECT_EQ(a.rows[6].month, 9);
}

} // namespace
