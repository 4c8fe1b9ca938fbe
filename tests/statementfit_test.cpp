// The fit of a bank schedule and the reconciliation: schedules the engine
// makes from known terms must give those terms back and be reproduced row
// for row; a schedule changed by a fen is reported at that row, one no
// candidate reproduces as a partial fit. The expected terms are the ones the
// schedules were made from, written out by hand.

#include "core/base/lpr.h"
#include "core/plan/plantext.h"
#include "core/statement/statementfit.h"
#include "tests/bankrows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::Adjustment;
using core::DatedInput;
using core::AdjustmentKind;
using core::DayCount;
using core::PlanMethod;
using core::PrepayStrategy;
using core::RateKind;
using core::Repricing;
using core::Rounding;
using core::Shortening;
using core::StatementRow;
using planrows::bankRows;

// The plain loan the cases start from: a fixed 4.9, paid out on 2021-07-15, first due on
// 2021-08-27. The first period is thus 43 days long, not a month, and the fit has to cope with
// that. Rounding, day count and the rest keep their defaults until with() sets them.
DatedInput loan(std::string amount, std::string years, PlanMethod method = PlanMethod::equalInstalment)
{
    DatedInput in;
    in.commercialAmount = std::move(amount);
    in.commercialRate = "4.9";
    in.years = std::move(years);
    in.firstYear = "2021";
    in.firstMonth = "8";
    in.method = method;
    in.disbursed = "2021-07-15";
    in.dueDay = "27";
    return in;
}

// Turns a fixed loan into a floating one. The fixed rate is cleared because the rate now comes
// from the base plus the spread, in basis points (-30 is -0.30). The base is left empty, so
// terms() looks up the published quote unless a case types one.
DatedInput lpr(DatedInput in, int spread, Repricing repricing)
{
    in.commercialKind = RateKind::lpr;
    in.commercialRate.clear();
    in.spreadBp = std::to_string(spread);
    in.repricing = repricing;
    return in;
}

// The spread given is the new one, not the step: from -30, a change with -45 lowers the rate by
// 0.15. Members not named here keep their defaults.
Adjustment spreadChange(core::Date date, int bp, bool billed)
{
    return {.kind = AdjustmentKind::spreadChange, .date = date, .spreadBp = bp, .billed = billed};
}
// The rate is in millionths of a percent, so 4'650'000 stands for 4.65; like the spread, it is the
// new value and not a difference.
Adjustment rateChange(core::Date date, core::MicroPercent rate, bool billed)
{
    return {.kind = AdjustmentKind::rateChange, .date = date, .rate = rate, .billed = billed};
}
// The amount is in fen: 10'000'000 is 100,000 yuan. The shortening is compared by adjustmentText()
// even when the strategy is to lower the payment, so the fit must then return the default as well.
Adjustment prepayment(core::Date date, core::Fen amount, PrepayStrategy strategy,
                           Shortening shortening = Shortening::keepPayment)
{
    return {.kind = AdjustmentKind::prepayment, .date = date, .amount = amount, .strategy = strategy,
            .shortening = shortening};
}
// Pays whatever is still owed on that date, so no amount is set, and adjustmentText() prints none.
Adjustment payoff(core::Date date)
{
    return {.kind = AdjustmentKind::prepayment, .date = date, .wholeBalance = true};
}

// Replaces the adjustments instead of adding to them, so a case has to list them together. The
// input is taken by value, which lets one base loan serve several cases unchanged.
DatedInput with(DatedInput in, Rounding rounding, DayCount dc, bool settle, std::vector<Adjustment> adjustments)
{
    in.rounding = rounding;
    in.dayCount = dc;
    in.settleInterestOnPrepayment = settle;
    in.adjustments = std::move(adjustments);
    return in;
}

// The date leads and the enumerators follow as digits: "s" is followed by the strategy, then the
// shortening. Both are printed for a payoff too, so a fit that set them differently there would
// not compare equal.
std::string adjustmentText(const Adjustment &a)
{
    std::string t = core::dateText(a.date);
    switch (a.kind) {
    case AdjustmentKind::prepayment:
        return t + (a.wholeBalance ? " payoff" : " prepay " + std::to_string(a.amount)) + " s" +
               std::to_string(int(a.strategy)) + std::to_string(int(a.shortening));
    case AdjustmentKind::rateChange:
        return t + " rate " + std::to_string(a.rate) + (a.billed ? " billed" : "");
    case AdjustmentKind::spreadChange:
        return t + " spread " + std::to_string(a.spreadBp) + (a.billed ? " billed" : "");
    }
    // Reached for a kind the switch does not list, which then compares by its date alone; a new
    // kind whose terms matter needs its own case.
    return t;
}

// The terms that decide a plan, as one comparable text.
std::string terms(const DatedInput &in, bool withPrepayments)
{
    // Most fields go in as typed, so the comparison is of spelling, not value: "1000000" and
    // "1000000.00" differ. Callers therefore bring the expected amount into the form the fit
    // writes.
    std::string t = in.commercialAmount + " " + in.years + "y " + in.firstYear + "-" + in.firstMonth + " d" +
                    in.dueDay + " " + in.disbursed + " m" + std::to_string(int(in.method)) + " r" +
                    std::to_string(int(in.rounding)) + " dc" + std::to_string(int(in.dayCount));
    // Without a prepayment the choice between settling and keeping interest leaves no trace in the
    // rows, so the fit cannot be held to it.
    if (withPrepayments)
        t += in.settleInterestOnPrepayment ? " settle" : " keep";
    if (in.commercialKind == RateKind::lpr)
    {
        // 基准LPR: as typed, or else the published quote on 放款日期.
        const auto typed = core::readStatementAmount(in.baseLpr).fen;
        // An empty date would throw at value() below and fail the test, as long as no base is
        // typed; a floating case therefore needs a disbursement date or a base.
        const auto disbursed = core::readDate(in.disbursed, "放款日期").date;
        // A typed base and a looked-up one end up as the same text when their values agree, so the
        // fit may give the base either way. The term goes along in months, 30 years being 360,
        // because the quote depends on it.
        const auto base = typed ? std::optional(*typed * 10'000)
                                : core::lprOn(disbursed.value(), std::stoi(in.years) * 12);
        // A day without a quote shows as -1, a value that no real base can be mistaken for.
        t += " lpr " + in.spreadBp + " rp" + std::to_string(int(in.repricing)) + " base " +
             core::percentText(base.value_or(-1));
    }
    else
        t += " fixed " + core::percentText(core::readStatementAmount(in.commercialRate).fen.value_or(0) * 10'000);
    for (const auto &a : in.adjustments) {
        // A copy, so that blanking the amount for the comparison leaves the caller's input intact.
        Adjustment b = a;
        if (b.kind == AdjustmentKind::prepayment && in.settleInterestOnPrepayment)
            b.amount = 0; // the amount includes the interest settled; compared through the rows
        t += " | " + adjustmentText(b);
    }
    return t;
}

// The terms are both the source of the rows and the answer expected, so a case needs no separate
// result.
struct FitCase {
    const char *name;
    DatedInput input;
};

void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }

class FitRecovers : public testing::TestWithParam<FitCase> {};

// Each case made by the engine from its terms; the fit must find the same
// terms (amounts of settled prepayments through the rows) and every row.
TEST_P(FitRecovers, theTermsAndEveryRow)
{
    const DatedInput &in = GetParam().input;
    const core::PlanResult plan = core::makeDatedPlan(in);
    // Stops here if the case itself is invalid, so that a mistake in its terms is not reported as
    // a failure of the fit.
    ASSERT_TRUE(plan.error.empty()) << plan.error.text;
    // From here on the fit sees rows as a bank would list them and nothing of the input they came
    // from.
    const auto rows = bankRows(plan);
    const core::StatementFit fit = core::fitStatement(rows);
    ASSERT_TRUE(fit.error.empty()) << fit.error;
    EXPECT_TRUE(fit.exact()) << fit.summary;
    // The wording reserved for complete agreement, for example "360/360 行一致" for a loan of 30
    // years without prepayments.
    EXPECT_EQ(fit.summary, std::to_string(rows.size()) + "/" + std::to_string(rows.size()) + " 行一致");
    // Computed from the case, not from the fit, and used for both texts, so the two sides include
    // or omit the settling of interest together.
    const bool prepays = std::any_of(in.adjustments.begin(), in.adjustments.end(),
                                     [](const auto &a) { return a.kind == AdjustmentKind::prepayment; });
    DatedInput expected = in;
    // The fit writes the amount with its fen, so "1000000" has to become "1000000.00" before the
    // texts are compared.
    expected.commercialAmount = core::fenText(core::readStatementAmount(in.commercialAmount).fen.value());
    EXPECT_EQ(terms(fit.input, prepays), terms(expected, prepays));
    // The inferred input reproduces the rows when run again, as the window will.
    const core::Reconciliation rec = core::reconcile(rows, fit.input, core::makeDatedPlan(fit.input));
    // Checks the fit's claim independently: its terms are run through the engine again and must
    // agree in each row. This is also what covers the settled prepayment amounts that terms()
    // blanks out.
    EXPECT_EQ(rec.agreeing, static_cast<int>(rows.size())) << rec.summary;
}

// Both dates lie two days before the due day, the 27th, inside a running period, where it makes a
// difference to an annuity whether that month's bill is already out.
const core::Date sep2023{2023, 9, 25}, oct2024{2024, 10, 25};

// The cases cross fixed and floating rates, both repayment methods, the roundings, the day counts
// and the kinds of event. Each combination has to leave enough trace in the rows to be told from
// the others; where it does not, the case must avoid it or terms() must leave it out.
INSTANTIATE_TEST_SUITE_P(
    Statement, FitRecovers,
    testing::Values(
        FitCase{"fixedAnnuity30y", loan("1000000", "30")},
        FitCase{"fixedPrincipalHalfActual365",
                with(loan("600000", "10", PlanMethod::equalPrincipal), Rounding::half, DayCount::actual365, false, {})},
        FitCase{"fixedAnnuityActual360", with(loan("850000", "15"), Rounding::carry, DayCount::actual360, false, {})},
        FitCase{"lprJanuarySpreadChangeNotBilled",
                with(lpr(loan("1200000", "20"), -30, Repricing::january), Rounding::carry, DayCount::thirty360, false,
                     {spreadChange(sep2023, -45, false)})},
        FitCase{"lprAnniversarySpreadChangeBilled",
                with(lpr(loan("900000", "25"), 20, Repricing::anniversary), Rounding::carry, DayCount::actual360,
                     false, {spreadChange(oct2024, -30, true)})},
        // 等额本金 keeps its principal whether billed or not: nothing in the rows tells.
        FitCase{"lprJanuaryPrincipalHalfTwoChanges",
                with(lpr(loan("700000", "12", PlanMethod::equalPrincipal), 0, Repricing::january), Rounding::half,
                     DayCount::actual365, false, {spreadChange(sep2023, -20, false), spreadChange(oct2024, -30, false)})},
        FitCase{"prepayShortenKeepPayment",
                with(loan("800000", "20"), Rounding::carry, DayCount::thirty360, false,
                     {prepayment({2023, 3, 10}, 10'000'000, PrepayStrategy::shortenTerm)})},
        FitCase{"prepayLowerPaymentSettledActual365",
                with(loan("800000", "20"), Rounding::carry, DayCount::actual365, true,
                     {prepayment({2023, 3, 28}, 5'000'000, PrepayStrategy::lowerPayment)})},
        FitCase{"prepayWholeMonthsHalfSettled",
                with(loan("500000", "10"), Rounding::half, DayCount::thirty360, true,
                     {prepayment({2022, 6, 2}, 8'000'000, PrepayStrategy::shortenTerm, Shortening::wholeMonths)})},
        FitCase{"lprPrepaymentsBothStrategies",
                with(lpr(loan("1500000", "30"), -20, Repricing::january), Rounding::carry, DayCount::thirty360, false,
                     {prepayment({2022, 5, 5}, 20'000'000, PrepayStrategy::lowerPayment),
                      spreadChange(sep2023, -40, false),
                      prepayment({2024, 2, 27}, 30'000'000, PrepayStrategy::shortenTerm)})},
        FitCase{"fixedRateChangeThenPayoff",
                with(loan("400000", "10"), Rounding::carry, DayCount::thirty360, false,
                     {rateChange({2022, 1, 1}, 4'650'000, false), payoff({2024, 6, 12})})},
        // Converted from the old benchmark rate in 2020: 基准LPR 4.80 (the
        // 2019-12 quote), the spread keeping the old rate 5.39 = 4.9 x 1.1.
        FitCase{"lprConvertedBeforeQuotesJanuary", [] {
                    // A lambda called on the spot, because the case needs assignments that do not
                    // fit into the argument list.
                    DatedInput in = lpr(loan("1000000", "30"), 59, Repricing::january);
                    // Typed because the loan is older than its conversion; terms() prefers it to a
                    // lookup on the day of disbursement.
                    in.baseLpr = "4.8";
                    in.firstYear = "2018";
                    in.firstMonth = "4";
                    in.disbursed = "2018-03-12";
                    // 19 is the new spread, down from 59, so the rate falls by 0.40 apart from
                    // what repricing does.
                    return with(in, Rounding::carry, DayCount::thirty360, false, {spreadChange(sep2023, 19, false)});
                }()},
        // Disbursed under the old rate 4.9 in 2019-05, repriced from 2020-05-10.
        FitCase{"lprConvertedAnniversaryActual365", [] {
                    // 4.80 plus 10 basis points is 4.90, the old rate, so the conversion itself
                    // leaves no jump in the rows.
                    DatedInput in = lpr(loan("800000", "20"), 10, Repricing::anniversary);
                    in.baseLpr = "4.8";
                    in.firstYear = "2019";
                    in.firstMonth = "6";
                    in.disbursed = "2019-05-10";
                    // A due day other than the usual 27 makes the fit read it from the dates. The
                    // first period, from 2019-05-10 to 2019-06-20, has 41 days.
                    in.dueDay = "20";
                    return with(in, Rounding::half, DayCount::actual365, false, {});
                }()},
        FitCase{"dueDay31MonthEnds", [] {
                    DatedInput in = loan("300000", "5");
                    // Five months of the year have no 31st, so the fit must conclude 31 from dates
                    // that also end on 30, 28 or 29. Actual days are counted, so a wrong due day
                    // would show in the interest as well.
                    in.dueDay = "31";
                    in.disbursed = "2021-07-20";
                    return with(in, Rounding::carry, DayCount::actual365, false, {});
                }()}),
    [](const testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

// The bank's rows through the text reader, in two bank-like layouts.
TEST(StatementFit, throughTheTextReader)
{
    // One spread change and no prepayment, so that both layouts carry everything the fit needs and
    // terms() can leave settling out.
    const DatedInput in = with(lpr(loan("1000000", "10"), -30, Repricing::january), Rounding::carry,
                               DayCount::thirty360, false, {spreadChange(sep2023, -45, false)});
    const core::PlanResult plan = core::makeDatedPlan(in);
    std::string tabbed = "期数\t还款日期\t月供\t本金\t利息\t剩余本金\t备注\n";
    // Two lines stand above the header, interest comes before principal and there is no payment
    // column, so the fit has to manage without the payment that the tabbed text gives.
    std::string pdf = "个人住房贷款还款计划\n借款人：某某\n期次   应还日期      应还利息      应还本金      贷款余额\n";
    for (const auto &r : plan.rows) {
        tabbed += std::to_string(r.period) + "\t" + core::dateText(r.date) + "\t" + core::fenText(r.payment) + "\t" +
                  core::fenText(r.principal) + "\t" + core::fenText(r.interest) + "\t" + core::fenText(r.balance) +
                  "\t正常\n";
        pdf += std::to_string(r.period) + "   " + std::to_string(r.date.year) + "年" + std::to_string(r.date.month) +
               "月" + std::to_string(r.date.day) + "日   ¥" + core::fenText(r.interest, true) + "   " +
               core::fenText(r.principal, true) + "元   " + core::fenText(r.balance, true) + "\n";
    }
    for (const std::string &text : {tabbed, pdf}) {
        const core::Statement s = core::readStatementCells(core::readStatementText(text));
        ASSERT_TRUE(s.error.empty()) << s.error;
        // An equal count shows that the title lines made no rows and that no instalment was lost,
        // before the terms are judged.
        ASSERT_EQ(s.rows.size(), plan.rows.size());
        const core::StatementFit fit = core::fitStatement(s.rows);
        EXPECT_TRUE(fit.exact()) << fit.summary;
        DatedInput expected = in;
        expected.commercialAmount = "1000000.00";
        // Both layouts must lead to the same terms, so neither the missing payment nor the other
        // date form may change the result.
        EXPECT_EQ(terms(fit.input, false), terms(expected, false));
        // The spread is worded as everywhere else in the program, with a true minus.
        std::string said;
        // The terms are joined so that the search below does not depend on which entry holds the
        // wording or on their order.
        for (const auto &term : fit.terms)
            said += term.text + "\n";
        EXPECT_NE(said.find("加点 −30 个基点"), std::string::npos) << said;
        EXPECT_NE(said.find("2023-09-25 加点调整为 −45 个基点"), std::string::npos) << said;
    }
}

// One cell a fen off: the fit and the reconciliation both point at that row.
TEST(StatementFit, aFenOffIsReportedAtItsRow)
{
    const DatedInput in = loan("1000000", "10");
    const core::PlanResult plan = core::makeDatedPlan(in);
    // The rows are a separate copy: the change below touches the bank's side alone, and the plan
    // still has the true interest.
    auto rows = bankRows(plan);
    *rows[26].interest += 1;
    const core::Reconciliation rec = core::reconcile(rows, in, plan);
    // Ten years are 120 rows. Index 26 is period 27, and the later rows still agree, since one odd
    // cell does not carry over into them.
    EXPECT_EQ(rec.summary, "119/120 行一致，第27期起不一致：利息相差0.01元");
    ASSERT_TRUE(rec.firstDifference);
    // An index from 0, unlike the period in the summary, which counts from 1.
    EXPECT_EQ(*rec.firstDifference, 26u);
    // The altered interest no longer adds up with principal and payment, yet just the cell that
    // differs from the plan is reported.
    ASSERT_EQ(rec.rows[26].differences.size(), 1u);
    EXPECT_EQ(rec.rows[26].differences[0].field, core::StatementField::interest);
    // The sign is the bank's figure minus the plan's: the bank has one fen more, so +1.
    EXPECT_EQ(rec.rows[26].differences[0].difference(), 1);

    // Unlike the reconciliation, the fit is given no terms; one odd cell must not lead it to other
    // terms that reproduce fewer rows.
    const core::StatementFit fit = core::fitStatement(rows);
    EXPECT_FALSE(fit.exact());
    EXPECT_EQ(fit.reproduced, 119);
    // The phrase for agreement must be absent although 119 rows do match, so that a partial fit
    // cannot be read as a full one.
    EXPECT_EQ(fit.summary.find("行一致"), std::string::npos) << fit.summary;
    EXPECT_NE(fit.summary.find("最佳部分拟合：复现 119/120 行"), std::string::npos) << fit.summary;
    EXPECT_NE(fit.summary.find("第27期起不一致"), std::string::npos) << fit.summary;
}

// Interest that no rate, day count or event explains: the best partial fit,
// said so, never agreement.
TEST(StatementFit, noCandidateReproducesIt)
{
    const core::PlanResult plan = core::makeDatedPlan(loan("500000", "5"));
    auto rows = bankRows(plan);
    // Spoils every third row from index 10 on, 17 of the 60. The extra fen jump about (370, 481,
    // then 592 - 500 = 92), so they follow no pattern that a rate or a day count could produce.
    for (std::size_t k = 10; k < rows.size(); k += 3)
        *rows[k].interest += static_cast<core::Fen>(k * 37 % 500);
    const core::StatementFit fit = core::fitStatement(rows);
    // A partial fit is a result, not a failure: the error stays empty and the summary carries the
    // reservation.
    EXPECT_TRUE(fit.error.empty()) << fit.error;
    EXPECT_FALSE(fit.exact());
    EXPECT_LT(fit.reproduced, fit.rows);
    // rfind with position 0 tests whether the summary begins with these words.
    EXPECT_EQ(fit.summary.rfind("最佳部分拟合", 0), 0u) << fit.summary;
    EXPECT_EQ(fit.summary.find("行一致"), std::string::npos) << fit.summary;
}

TEST(StatementFit, rowsItCannotFit)
{
    // No rows at all gets its own message, distinct from rows without an instalment below.
    EXPECT_EQ(core::fitStatement({}).error, "银行还款计划没有行");
    StatementRow prepaid;
    prepaid.date = {2022, 1, 5};
    prepaid.principal = 100;
    prepaid.interest = 0;
    prepaid.balance = 0;
    // A payoff alone has an amount and a date but no regular payment from which a rate, a term or
    // a due day could be read.
    prepaid.kind = core::StatementRowKind::payoff;
    EXPECT_EQ(core::fitStatement(std::vector{prepaid}).error, "找不到分期还款的行");
}

// Rows from which no single loan's terms can honestly be read: the fit says
// why instead of fitting terms to them.
TEST(StatementFit, rowsItRefusesToGuess)
{
    // Rows that sum a commercial part of 700,000 and a fund part of 300,000. With equal
    // instalments the two parts repay at different paces, so their shares of the balance shift and
    // the rate implied by the sum creeps from period to period.
    auto combined = [](PlanMethod method) {
        DatedInput in = loan("700000", "30", method);
        in.fundAmount = "300000";
        return bankRows(core::makeDatedPlan(in));
    };
    auto fromPeriod25 = [] {
        auto rows = bankRows(core::makeDatedPlan(loan("1000000", "20")));
        // Drops 24 rows, so the first one left is period 25; the rows keep their own period
        // numbers, which is how the fit can name it.
        rows.erase(rows.begin(), rows.begin() + 24);
        return rows;
    };
    struct Case {
        const char *name;
        std::vector<StatementRow> rows;
        // Just the beginning is compared, so that a longer explanation may follow it.
        const char *error; // the fit's error begins so
    };
    const Case cases[] = {
        {"combinedAnnuitySummed", combined(PlanMethod::equalInstalment), "各期利率逐期微小变化"},
        {"fromPeriod25", fromPeriod25(), "银行还款计划须从第1期开始（此表从第25期开始）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const core::StatementFit fit = core::fitStatement(c.rows);
        EXPECT_EQ(fit.error.rfind(c.error, 0), 0u) << fit.error << fit.summary;
        // A refusal must leave no half-made terms behind that a window could show as findings.
        EXPECT_TRUE(fit.terms.empty());
        EXPECT_FALSE(fit.exact());
    }
    // 等额本金 parts sum to a steady rate: a partial fit that names the cause.
    const core::StatementFit fit = core::fitStatement(combined(PlanMethod::equalPrincipal));
    // With equal principal both parts shrink in proportion, 7 to 3 throughout, so the implied rate
    // does not creep and the refusal above does not apply.
    EXPECT_TRUE(fit.error.empty()) << fit.error;
    EXPECT_FALSE(fit.exact());
    EXPECT_EQ(fit.summary.rfind("最佳部分拟合", 0), 0u) << fit.summary;
    EXPECT_NE(fit.summary.find("或是组合贷款（商业+公积金）的合计行，则无法推断"), std::string::npos) << fit.summary;
}

// The explanation of a first difference: the single other convention or
// event date under which the plan agrees.
TEST(StatementFit, whatWouldMakeItAgree)
{
    struct Case {
        const char *name;
        // The bank's rows are made from the first input and held against the plan made from the
        // second. The two differ in one respect, so that a single change can explain the
        // difference.
        DatedInput bank, plan;
        const char *explanation;
    };
    // Serves as the plan where the bank follows another convention, and as the starting point for
    // both sides where an event differs.
    const DatedInput base = lpr(loan("1000000", "20"), -30, Repricing::january);
    // The explanation states what would have to change in the plan to match the bank. In
    // spreadDate the plan has 2023-09-20 and the bank 2023-09-25, and it is the bank's date that
    // must be named.
    const Case cases[] = {
        {"dayCount", with(base, Rounding::carry, DayCount::actual365, false, {}), base, "按实际天数/365计息则一致"},
        {"rounding", with(base, Rounding::half, DayCount::thirty360, false, {}), base, "按四舍五入计息则一致"},
        {"spreadDate", with(base, Rounding::carry, DayCount::thirty360, false, {spreadChange(sep2023, -45, false)}),
         with(base, Rounding::carry, DayCount::thirty360, false, {spreadChange({2023, 9, 20}, -45, false)}),
         "若加点于2023-09-25调整则一致"},
        {"billed", with(base, Rounding::carry, DayCount::thirty360, false, {spreadChange(sep2023, -45, true)}),
         with(base, Rounding::carry, DayCount::thirty360, false, {spreadChange(sep2023, -45, false)}),
         "若2023-09-25加点调整时本期已出账则一致"},
        {"repricing", lpr(loan("1000000", "20"), -30, Repricing::anniversary), base, "若于放款日对应日重定价则一致"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = bankRows(core::makeDatedPlan(c.bank));
        const core::Reconciliation rec = core::reconcile(rows, c.plan, core::makeDatedPlan(c.plan));
        // Without a difference there would be nothing to explain, so a case whose two sides
        // happened to give equal rows stops the test here.
        ASSERT_TRUE(rec.firstDifference);
        EXPECT_EQ(rec.explanation, c.explanation) << rec.summary;
    }
}

// A bank's schedule up to today: the plan's rows after it are the projection.
TEST(StatementFit, theProjectionFollowsTheBanksLastRow)
{
    const DatedInput in = loan("1000000", "30");
    const core::PlanResult plan = core::makeDatedPlan(in);
    auto rows = bankRows(plan);
    // Keeps the first 40 of 360 rows, like a file that ends at the present.
    rows.resize(40);
    const core::Reconciliation rec = core::reconcile(rows, in, plan);
    // The count is over the bank's rows, not the plan's 360; a schedule that ends early is not a
    // disagreement.
    EXPECT_EQ(rec.summary, "40/40 行一致");
    // An index into the plan's rows: 0 to 39 are covered by the bank, so the projection starts at
    // index 40, period 41.
    EXPECT_EQ(rec.projectionFrom, 40u);
    EXPECT_TRUE(rec.explanation.empty());
    // The fit finds the loan from its first 40 rows, its term from the 月供.
    const core::StatementFit fit = core::fitStatement(rows);
    EXPECT_TRUE(fit.exact()) << fit.summary;
    EXPECT_EQ(fit.input.years, "30");
}

TEST(StatementFit, progressAndCancel)
{
    // The cancelling below needs a search of at least five runs, so a simpler loan that the fit
    // settled sooner would not do here.
    const auto rows = bankRows(core::makeDatedPlan(
        with(lpr(loan("1000000", "30"), -30, Repricing::anniversary), Rounding::half, DayCount::actual365, false, {})));
    int calls = 0;
    bool ordered = true;
    int last = 0;
    // Returning true lets the search go on; the callback is both the progress report and the way
    // to stop.
    const core::StatementFit whole = core::fitStatement(rows, {}, [&](int done, int total) {
        // The count must rise by exactly one from 1 and stay within the total of the same call;
        // nothing here requires the total to stay fixed between calls.
        ordered = ordered && done == last + 1 && done <= total;
        last = done;
        ++calls;
        return true;
    });
    EXPECT_TRUE(whole.exact());
    EXPECT_TRUE(ordered);
    // One report per run, so none is skipped or repeated, not even the last.
    EXPECT_EQ(calls, whole.runs);
    // Answers true for 1 to 4 and false at 5. The run being reported is already done, so it counts
    // and runs is 5, not 4.
    const core::StatementFit stopped = core::fitStatement(rows, {}, [](int done, int) { return done < 5; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.runs, 5);
    // A stopped search must not claim agreement, whatever it had found so far.
    EXPECT_FALSE(stopped.exact());
}

} // namespace
