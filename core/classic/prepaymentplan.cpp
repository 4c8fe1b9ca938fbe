/*
 * Turns the texts of the prepayment window into the input of a repayment plan, so that both
 * describe the same loan. The loan fields are copied as typed; the years and months are read
 * strictly and become a row number, to which the early repayment is attached as the single
 * adjustment. Once it is attached, both calculations are run to word the difference between their
 * saved interest.
 */
#include "core/classic/prepaymentplan.h"

#include <charconv>
#include <string>

namespace core {

namespace {

// A year or month as the prepayment window's lists offer it: whole, unsigned.
std::optional<int> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no plus sign and stops at the first character that does not fit, so
    // "2025.5" ends early and is refused, as is an empty text. The cap of 9999 keeps the month
    // arithmetic in planOfPrepayment well inside an int.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 9999)
        return std::nullopt;
    return value;
}

// What the note says of the two windows' saved interest: the difference when
// both figures are at hand, else that they may differ.
std::string savingNote(const PrepaymentInput &input, const PlanInput &plan)
{
    const PlanResult made = makePlan(plan);
    if (!made.error.empty() || !made.anyApplied)
        return {};
    const Fen ours = made.interestWithoutAdjustments - made.totals.interest;
    const PrepaymentResult window = calcPrepayment(input);
    // moneyText writes amounts below one yuan without a digit before the point, so ".50" is given
    // its zero before readAmount sees it.
    const NumberRead theirs = readAmount(window.Text10.starts_with('.') ? "0" + window.Text10 : window.Text10, "");
    if (window.warning || !theirs.error.empty())
        return "提前还款窗口用浮点数计算，它的节省利息支出可能与本表的节省利息相差几分钱或更多。";
    if (theirs.value == ours)
        return {};
    const Fen difference = ours > theirs.value ? ours - theirs.value : theirs.value - ours;
    return "提前还款窗口用浮点数计算：它的节省利息支出为 " + fenText(theirs.value, true) + "元，本表为 " +
           fenText(ours, true) + "元，相差 " + fenText(difference, true) + "元。";
}

} // namespace

PrepaymentPlan planOfPrepayment(const PrepaymentInput &input)
{
    PrepaymentPlan result;
    PlanInput &plan = result.input;
    plan.commercialAmount = input.loan;
    plan.commercialRate = input.Comrate;
    plan.years = input.yeartime;
    plan.firstYear = input.ytime1;
    plan.firstMonth = input.monthtime1;
    plan.method = PlanMethod::equalInstalment;

    const auto firstYear = wholeNumber(input.ytime1), firstMonth = wholeNumber(input.monthtime1);
    const auto planYear = wholeNumber(input.planyear), planMonth = wholeNumber(input.planmonth);
    if (!firstYear || !firstMonth || !planYear || !planMonth) {
        result.refusal = "提前还款未计入：第一次还款时间和计划提前还款时间须为整数年月";
        return result;
    }
    // The months are not held to 1 to 12 here. First paid 2024/11 and planned 2025/2 gives 12 * 1
    // + (2 - 11) = 3 months paid before, hence row 4.
    const int paidBefore = 12 * (*planYear - *firstYear) + (*planMonth - *firstMonth);
    if (paidBefore < 0) {
        result.refusal = "提前还款未计入：计划提前还款时间早于第一次还款时间";
        return result;
    }
    const std::string row = std::to_string(paidBefore + 1);
    const auto strategy = input.mode == PrepayMode::lowerPayment ? PrepayStrategy::lowerPayment
                                                                 : PrepayStrategy::shortenTerm;
    const AdjustmentRead read =
        input.mode == PrepayMode::payoff
            ? readPayoff(row, LoanPart::commercial)
            : readPrepayment(row, input.huankuan, strategy, LoanPart::commercial, Shortening::wholeMonths);
    if (!read.adjustment) {
        result.refusal = "提前还款未计入：" + read.error.text;
        return result;
    }
    plan.adjustments.push_back(*read.adjustment);
    result.note = savingNote(input, plan);
    return result;
}

} // namespace core
