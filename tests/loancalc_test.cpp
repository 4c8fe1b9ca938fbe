/*
 * Feeds loan figures to the three calculators as typed text and compares the texts and warnings
 * that come back, character for character. Each group of tests is a table of cases: scheduleLines
 * and nineTexts bring a schedule or a prepayment result into a form that one comparison can cover,
 * and expectWarning checks a warning's title and message together. Refused input must leave the
 * result texts empty, while an out-of-order year in a prepayment can come with a full result. The
 * tests share only constants, so they can run in any order.
 */
#include "core/classic/loancalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;

namespace {

// Titles and messages are compared in full, so these must match the calculators to the last
// character. The two loan calculators share the first two texts; prepayment has its own title and
// its own wording for the same two conditions.
const Warning incompleteLoan{"【柯澜斋】请确认！", "【提示】你的数据不完整！"};
const Warning loanOutOfRange{"【柯澜斋】请确认！", "【提示】你的数据超出计算范围！"};
const Warning incompletePrepayment{"【柯澜斋】提示！", "您的数据不完整！"};
const Warning prepaymentOutOfRange{"【柯澜斋】提示！", "您的数据超出计算范围！"};
// In a prepayment this one comes in two forms: with results when the planned month lies before the
// first payment, and without them when it lies after the last.
const Warning yearOrder{"【柯澜斋】提示！", "您的年份填写有错误！"};

void expectWarning(const std::optional<Warning> &actual, const Warning &expected)
{
    // ASSERT leaves only this helper, which is enough to keep the lines below from reading an
    // empty optional; the calling test goes on.
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(actual->title, expected.title);
    EXPECT_EQ(actual->message, expected.message);
}

// ---- equal instalments -------------------------------------------------------

struct InstalmentCase {
    const char *name, *amount, *rate, *years;
    const char *eachmonth01, *allpay01, *allrates01;
};

TEST(EqualInstalment, WorkedExamples)
{
    // The documented worked example (600 at 6 over 1 year); the rest by hand
    // from the formula above calcEqualInstalment.
    const InstalmentCase cases[] = {
        {"600 at 6 over 1 year", "600", "6", "1", "51.64", "619.68", "19.68"},
        {"100 at 5.94 over 1 year", "100", "5.94", "1", "8.60", "103.25", "3.25"},
        {"rate with percent sign", "100", "5.94%", "1", "8.60", "103.25", "3.25"},
        // six payments; the total is 6 x 101.7565..., not 6 x 101.76
        {"half a year", "600", "6", "0.5", "101.76", "610.54", "10.54"},
        {"a million over 20 years", "1000000", "5.94", "20", "7129.74", "1711137.45", "711137.45"},
        {"negative amount computed as typed", "-600", "6", "1", "-51.64", "-619.68", "-19.68"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcEqualInstalment(c.amount, c.rate, c.years);
        EXPECT_FALSE(r.warning.has_value());
        EXPECT_EQ(r.eachmonth01, c.eachmonth01);
        EXPECT_EQ(r.allpay01, c.allpay01);
        EXPECT_EQ(r.allrates01, c.allrates01);
    }
}

// Three cases fail on the arithmetic rather than on the typing. A rate of 1e-20 leaves 1 + rate at
// exactly 1 in a double, 1e400 reads as infinity, and -1200 percent a year is -1 a month, so the
// growth factor is 0 and its power of -12 is infinite.
TEST(EqualInstalment, Warnings)
{
    struct Case {
        const char *name, *amount, *rate, *years;
        const Warning &warning;
    } const cases[] = {
        {"all empty", "", "", "", incompleteLoan},
        {"empty rate", "600", "", "1", incompleteLoan},
        {"empty amount", "", "6", "1", incompleteLoan},
        {"zero years", "600", "6", "0", incompleteLoan},
        {"text that is no number", "abc", "6", "1", incompleteLoan},
        {"rate too small to change the balance", "600", "1e-20", "1", loanOutOfRange},
        {"amount beyond a double", "1e400", "6", "1", loanOutOfRange},
        {"rate of -1200 percent", "600", "-1200", "-1", loanOutOfRange},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcEqualInstalment(c.amount, c.rate, c.years);
        expectWarning(r.warning, c.warning);
        EXPECT_EQ(r.eachmonth01 + r.allpay01 + r.allrates01, "");
    }
}

// ---- equal principal ---------------------------------------------------------

struct PrincipalCase {
    const char *name, *amount, *rate, *years;
    std::vector<std::string> payments; // the amounts of the lines, in order
    // allpay is the amount plus allrates, as in 100 + .55 = 100.55.
    const char *allrates, *allpay;
};

// Numbers the amounts from 1 and adds the frame of a schedule line: "203.00" in first place
// becomes "【第1月】203.00元" with a carriage return and a line feed, which count in the comparison.
std::vector<std::string> scheduleLines(const std::vector<std::string> &payments)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < payments.size(); ++i)
        lines.push_back("【第" + std::to_string(i + 1) + "月】" + payments[i] + "元\r\n");
    return lines;
}

// 600 over 3 months repays 200 a month, with 0.5% interest on 600, 400 and 200: 203, 202 and 201.
// The totals are worked out apart from the lines and use the whole term, even a fractional one:
// 0.1 years is 1.2 months, so 100 x 0.005 x (1.2 + 1) / 2 = .55, though just one line is written.
TEST(EqualPrincipal, WorkedExamples)
{
    // The two documented worked examples; the others by hand from the formula
    // above calcEqualPrincipal.
    const PrincipalCase cases[] = {
        {"600 at 6 over a quarter", "600", "6", "0.25", {"203.00", "202.00", "201.00"}, "6.00",
         "606.00"},
        // in doubles the interest would lie exactly on the half cent
        {"float rate decides the totals", "100", "6.39", "0.25", {"33.87", "33.69", "33.51"},
         "1.06", "101.06"},
        {"fractional term ends at its whole part", "100", "6", "0.1", {"83.83"}, ".55", "100.55"},
        {"negative term gives totals without lines", "100", "6", "-1", {}, "-2.75", "97.25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcEqualPrincipal(c.amount, c.rate, c.years);
        EXPECT_FALSE(r.warning.has_value());
        EXPECT_EQ(r.lines, scheduleLines(c.payments));
        EXPECT_EQ(r.allrates, c.allrates);
        EXPECT_EQ(r.allpay, c.allpay);
    }
}

TEST(EqualPrincipal, SeventhMonthUsesTheFloatMonthlyRate)
{
    // Half the loan is left in month 7: 100 / 12 + 50 x 6.04 / 1200 is 8.585 exactly. The float
    // rate falls just short of that, so the line reads 8.58 and not 8.59.
    const auto r = calcEqualPrincipal("100", "6.04", "1");
    ASSERT_EQ(r.lines.size(), 12u);
    EXPECT_EQ(r.lines[6], "【第7月】8.58元\r\n");
}

TEST(EqualPrincipal, HundredYearsIsTheLongestSchedule)
{
    // 100 x 12 = 1200 lines is the limit and still allowed; the 100.1 years among the warnings
    // below are over it.
    const auto r = calcEqualPrincipal("1000000", "5.94", "100");
    EXPECT_FALSE(r.warning.has_value());
    ASSERT_EQ(r.lines.size(), 1200u);
    EXPECT_TRUE(r.lines.back().starts_with("【第1200月】"));
}

// The rate passes through a float here, so its limits are narrower than the amount's: 1e-50
// becomes 0 and counts as not filled in, 1e39 becomes infinite. At 1e300 years a month counter in
// a double would stop growing long before the end, so the term has to be refused before any line
// is made.
TEST(EqualPrincipal, Warnings)
{
    struct Case {
        const char *name, *amount, *rate, *years;
        const Warning &warning;
    } const cases[] = {
        {"all empty", "", "", "", incompleteLoan},
        {"empty years", "100", "6", "", incompleteLoan},
        {"rate below the smallest float", "100", "1e-50", "1", incompleteLoan},
        {"more than 1200 payments", "100", "6", "100.1", loanOutOfRange},
        {"a term that would never end", "100", "6", "1e300", loanOutOfRange},
        {"rate beyond a float", "100", "1e39", "1", loanOutOfRange},
        {"amount beyond a double", "1e400", "6", "1", loanOutOfRange},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcEqualPrincipal(c.amount, c.rate, c.years);
        expectWarning(r.warning, c.warning);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_EQ(r.allrates + r.allpay, "");
    }
}

// ---- prepayment ----------------------------------------------------------------

// The loan of the worked example: 600 over 1 year at 6, first paid 2005-3.
PrepaymentInput loan600(const char *planyear, const char *planmonth, const char *extra,
                        PrepayMode mode)
{
    // The order is positional and puts the term before the rate, unlike the calls above. These
    // fields are text, so swapping the two would still compile.
    return {"600", "1", "6", "2005", "3", planyear, planmonth, extra, mode};
}

struct PrepaymentCase {
    const char *name;
    PrepaymentInput input;
    bool yearWarning;
    std::vector<std::string> texts; // the nine, in writing order
};

// The order must match the expected lists: payment, original end, total paid, principal and
// interest so far, due in the planned month, payment afterwards, interest saved, new end.
std::vector<std::string> nineTexts(const PrepaymentResult &r)
{
    return {r.yuekuan, r.lastdate, r.allpayed, r.huanben, r.huanli,
            r.Text8,   r.Text9,    r.Text10,   r.text11};
}

// The pay-off in numbers: 2005-9 is 6 months after 2005-3, so six payments of 51.6399 make 309.84,
// of which 295.51 is principal and 14.33 interest. The remaining 304.49 plus a month's interest of
// 1.52 is the 306.01 due. Of the 19.68 interest over the full term, 19.68 - 14.33 - 1.52 = 3.83 is
// saved.
TEST(Prepayment, Results)
{
    const std::string M = "51.64", end = "2006年2月";
    // The documented worked example in its three modes; the rest by hand from
    // the steps above calcPrepayment.
    const PrepaymentCase cases[] = {
        {"worked example, pay off", loan600("2005", "9", "100", PrepayMode::payoff), false,
         {M, end, "309.84", "295.51", "14.33", "306.01", ".00", "3.83", "2005年9月"}},
        // q = 3 months after the planned one: the loan ends in 2005-12
        {"worked example, shorten the term", loan600("2005", "9", "100", PrepayMode::shortenTerm),
         false, {M, end, "309.84", "295.51", "14.33", "151.64", "51.97", "2.28", "2005年12月"}},
        {"worked example, lower the payment",
         loan600("2005", "9", "100", PrepayMode::lowerPayment), false,
         {M, end, "309.84", "295.51", "14.33", "151.64", "31.34", "1.50", end}},
        {"pay off ignores the extra amount", loan600("2005", "9", "", PrepayMode::payoff), false,
         {M, end, "309.84", "295.51", "14.33", "306.01", ".00", "3.83", "2005年9月"}},
        {"planned year before the first", loan600("2004", "9", "100", PrepayMode::payoff), true,
         {M, end, ".00", ".00", ".00", "603.00", ".00", "16.68", "2004年9月"}},
        // k would be -6: warned like a year before the first, computed with k = 0
        {"planned month before the first in the same year",
         {"600", "1", "6", "2005", "9", "2005", "3", "", PrepayMode::payoff}, true,
         {M, "2006年8月", ".00", ".00", ".00", "603.00", ".00", "16.68", "2005年3月"}},
        {"shortened end carries into the next year",
         loan600("2005", "11", "50", PrepayMode::shortenTerm), false,
         {M, end, "413.12", "396.00", "17.12", "101.64", "52.08", ".76", "2006年1月"}},
        {"first payment in January: original end carries back",
         {"600", "1", "6", "2005", "1", "2005", "9", "", PrepayMode::payoff}, false,
         {M, "2005年12月", "413.12", "396.00", "17.12", "205.02", ".00", "1.54", "2005年9月"}},
        {"twenty-year loan, shorten the term",
         {"100000", "20", "5.94", "2005", "3", "2010", "3", "30000", PrepayMode::shortenTerm},
         false,
         {"712.97", "2025年2月", "42778.44", "15184.62", "27593.82", "30712.97", "714.91",
          "28991.13", "2018年3月"}},
        {"twenty-year loan, lower the payment",
         {"100000", "20", "5.94", "2005", "3", "2010", "3", "30000", PrepayMode::lowerPayment},
         false,
         {"712.97", "2025年2月", "42778.44", "15184.62", "27593.82", "30712.97", "459.91",
          "15297.78", "2025年2月"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcPrepayment(c.input);
        EXPECT_FALSE(r.stop);
        if (c.yearWarning)
            expectWarning(r.warning, yearOrder);
        else
            EXPECT_FALSE(r.warning.has_value());
        EXPECT_EQ(nineTexts(r), c.texts);
    }
}

// After the September payment 254.37 is owed: 304.49 less the 51.64 - 1.52 of principal. An extra
// 400 covers that, so the loan ends there; 224 leaves 30.37, which with 0.5% interest makes one
// more payment of 30.52.
TEST(Prepayment, DegenerateDivisors)
{
    const std::string M = "51.64", end = "2006年2月", paid = "309.84", B = "295.51", I = "14.33";
    // By hand from the steps above calcPrepayment, one case per degenerate branch.
    const PrepaymentCase cases[] = {
        // the extra amount clears the loan: the pay-off results, in either partial mode
        {"extra clears the loan, shorten", loan600("2005", "9", "400", PrepayMode::shortenTerm),
         false, {M, end, paid, B, I, "306.01", ".00", "3.83", "2005年9月"}},
        {"extra clears the loan, lower", loan600("2005", "9", "400", PrepayMode::lowerPayment),
         false, {M, end, paid, B, I, "306.01", ".00", "3.83", "2005年9月"}},
        // q = 0: what is left (30.37) is paid with its interest the month after
        {"less than a month left", loan600("2005", "9", "224", PrepayMode::shortenTerm), false,
         {M, end, paid, B, I, "275.64", "30.52", "3.68", "2005年10月"}},
        // m = 0: the planned month is the last one
        {"planned month is the last", loan600("2006", "2", "-10", PrepayMode::lowerPayment), false,
         {M, end, "568.04", "548.62", "19.42", "41.64", ".00", "10.00", end}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcPrepayment(c.input);
        EXPECT_FALSE(r.stop);
        EXPECT_FALSE(r.warning.has_value());
        EXPECT_EQ(nineTexts(r), c.texts);
    }
}

// ln(M / (M - r rest)) / ln(1 + r) is 4.999999999999853 for exactly five
// months left; the plain floor made it four, raised the payment and ended the
// loan a month early.
TEST(Prepayment, ShortenTermWholeMonthCountIsNotCutShort)
{
    const auto r = calcPrepayment(loan600("2005", "9", "", PrepayMode::shortenTerm));
    EXPECT_FALSE(r.warning.has_value());
    EXPECT_EQ(r.Text8, "51.64");
    EXPECT_EQ(r.Text9, "51.64");
    EXPECT_EQ(r.Text10, ".00");
    EXPECT_EQ(r.text11, "2006年2月");
}

// How three cases fail: 2006-3 is 12 months after the first payment, one past the last of 12. An
// extra of -100000 raises the balance to about 100254, whose monthly interest of about 501 exceeds
// the 51.64 payment, so the logarithm has a negative argument. Years of 1e400 are both infinite,
// and their difference is not a number.
TEST(Prepayment, StoppingWarnings)
{
    struct Case {
        const char *name;
        PrepaymentInput input;
        const Warning &warning;
    } const cases[] = {
        {"fresh window", {}, incompletePrepayment},
        {"no loan", {"", "1", "6", "2005", "3", "2005", "9", "", PrepayMode::payoff},
         incompletePrepayment},
        {"no term", {"600", "", "6", "2005", "3", "2005", "9", "", PrepayMode::payoff},
         incompletePrepayment},
        {"no rate", {"600", "1", "", "2005", "3", "2005", "9", "", PrepayMode::payoff},
         incompletePrepayment},
        {"no first year", {"600", "1", "6", "", "3", "2005", "9", "", PrepayMode::payoff},
         incompletePrepayment},
        {"no first month", {"600", "1", "6", "2005", "", "2005", "9", "", PrepayMode::payoff},
         incompletePrepayment},
        {"no planned year", {"600", "1", "6", "2005", "3", "", "9", "", PrepayMode::payoff},
         incompletePrepayment},
        {"no planned month", {"600", "1", "6", "2005", "3", "2005", "", "", PrepayMode::payoff},
         incompletePrepayment},
        {"planned after the last payment", loan600("2006", "3", "", PrepayMode::payoff),
         yearOrder},
        {"planned far after the last payment", loan600("2039", "1", "", PrepayMode::lowerPayment),
         yearOrder},
        {"more than 1200 payments",
         {"600", "101", "6", "2005", "3", "2005", "9", "", PrepayMode::payoff},
         prepaymentOutOfRange},
        {"rate too small to change the balance",
         {"600", "1", "1e-20", "2005", "3", "2005", "9", "", PrepayMode::payoff},
         prepaymentOutOfRange},
        {"extra amount beyond a double", loan600("2005", "9", "-1e400", PrepayMode::shortenTerm),
         prepaymentOutOfRange},
        {"negative extra leaves no real logarithm",
         loan600("2005", "9", "-100000", PrepayMode::shortenTerm), prepaymentOutOfRange},
        {"years beyond a double",
         {"600", "1", "6", "1e400", "3", "1e400", "9", "", PrepayMode::payoff},
         prepaymentOutOfRange},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = calcPrepayment(c.input);
        EXPECT_TRUE(r.stop);
        expectWarning(r.warning, c.warning);
        for (const auto &text : nineTexts(r))
            EXPECT_EQ(text, "");
    }
}

// A calculation that kept anything from the call before would answer the
// first input differently once another one, of another mode, came between.
TEST(Prepayment, NothingLeaksBetweenCalls)
{
    const auto first = loan600("2005", "9", "100", PrepayMode::lowerPayment);
    const auto other = loan600("2005", "4", "300", PrepayMode::shortenTerm);
    const auto before = nineTexts(calcPrepayment(first));
    const auto between = nineTexts(calcPrepayment(other));
    // Equal results here would make the comparisons below prove nothing.
    EXPECT_NE(before, between);
    EXPECT_EQ(nineTexts(calcPrepayment(first)), before);
    // Only a possible side effect matters, so the result is dropped; this brings in the third
    // mode.
    calcPrepayment(loan600("2005", "9", "", PrepayMode::payoff));
    EXPECT_EQ(nineTexts(calcPrepayment(first)), before);
}

} // namespace
