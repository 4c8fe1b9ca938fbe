#pragma once

// The repayment plan: every month of a loan, in whole fen, from the texts of
// the plan window's fields. A single commercial or provident-fund loan, or a
// combined one (组合贷款) whose two parts run on their own and are added by
// period; prepayments and rate changes on one timeline. Pure functions; a
// user-level failure is an error text in the result, never an exception.
//
// Interest is exact: money in fen (int64), rates in millionths of a percent,
// products in 128 bits, rounding half away from zero on the exact value.
// r = rate / 1200; a row's interest is round(balance before the row * r).
//   等额本息: M = round(B r g / (g - 1)), g = (1 + r)^n, in double, then
//            rounded to the fen, and never below round(B r), as the exact
//            M never is; at r = 0, round(B / n). Only M can be a fen off the
//            exact value, where it lies within a rounding error of a half fen
//            (seen for loans near 10^12 yuan). Principal
//            min(M - interest, balance).
//   等额本金: a = round(P / n); principal min(a, balance).
// The planned last row takes the whole balance. A part whose balance reaches
// 0 ends there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

using Fen = std::int64_t;
// An annual rate in millionths of a percent: 4.9% is 4'900'000.
using MicroPercent = std::int64_t;

enum class PlanMethod { equalInstalment, equalPrincipal }; // 等额本息, 等额本金
enum class LoanPart { commercial, fund };                  // 商业贷款, 公积金贷款
enum class PrepayStrategy { shortenTerm, lowerPayment };   // 缩短期限, 减少月供
enum class AdjustmentKind { prepayment, rateChange };      // 提前还款, 利率调整
// How 缩短期限 shortens: the payment kept and a smaller last row (月供不变),
// or whole months with the payment computed afresh over them (按整月重算).
enum class Shortening { keepPayment, wholeMonths };

// One prepayment or rate change, as accepted from the window.
//  - A prepayment at row k is paid after row k's payment; the part's balance
//    falls by min(amount, balance) (the whole balance when wholeBalance).
//    shortenTerm keeps M (or a): the plan ends at the row where that payment,
//    simulated at the current rate, clears the balance. lowerPayment keeps the
//    planned last row and computes M (or a) afresh over rows k+1 .. last.
//  - A rate change from row j: row j's interest uses the new rate; 等额本息
//    computes M afresh over rows j .. planned last from the balance before
//    row j; 等额本金 keeps a.
// They apply in period order; in one period rate changes come before the row
// and prepayments after it; equal kinds in one period keep their list order.
// One that cannot apply changes nothing and says why in its outcome: its part
// is absent, its period is past the part's last row as it stands then, no
// balance is left after its row, or the payment it leads to would pay no
// principal in the next row (M <= interest, or a = 0) with rows still to go.
struct Adjustment {
    AdjustmentKind kind = AdjustmentKind::prepayment;
    int period = 1; // the row, from 1
    LoanPart part = LoanPart::commercial;
    Fen amount = 0;            // prepayment
    bool wholeBalance = false; // prepayment of whatever is left (一次提前还清)
    PrepayStrategy strategy = PrepayStrategy::shortenTerm;
    Shortening shortening = Shortening::keepPayment;
    MicroPercent rate = 0; // rate change: the new annual rate
};

struct PlanInput {
    // As typed. The number rule: blanks (space, tab, U+3000) and commas
    // (ASCII or full-width) are ignored wherever they stand, full-width
    // digits and point read as ASCII, a trailing "%" or "％" is allowed on rates; trailing
    // zeros of a fraction do not count as decimals. Anything else, a negative
    // number, more than 2 decimals or over 10^12 yuan in an amount, more than
    // 6 decimals or over 100 in a rate, a term that is not whole months or
    // over 100 years, a month outside 1-12 or a year outside 1900-2200 is an
    // error naming its field. The fields are checked in this order and the
    // first error is the result's.
    // An empty or zero fund amount means a single commercial loan; an empty
    // or zero commercial amount with a fund amount, a pure fund loan. A rate
    // is required only for a part that is present, but a rate typed for an
    // absent part must still be a number.
    std::string commercialAmount, commercialRate, fundAmount, fundRate;
    std::string years, firstYear, firstMonth;
    PlanMethod method = PlanMethod::equalInstalment;
    std::vector<Adjustment> adjustments;
};

struct PartRow {
    Fen principal = 0, interest = 0, prepaid = 0, balance = 0; // balance after the row
    bool operator==(const PartRow &) const = default;
};

struct PlanRow {
    int period = 0;          // 期数, from 1
    int year = 0, month = 0; // 还款年月
    Fen payment = 0;         // 月供 = principal + interest
    Fen principal = 0, interest = 0, prepaid = 0, balance = 0;
    PartRow commercial, fund;
    bool operator==(const PlanRow &) const = default;
};

// What became of one adjustment of the input, in the input's order.
struct AdjustmentOutcome {
    bool applied = false;
    std::string reason; // when not applied: why, in words
    Fen prepaid = 0;    // the amount a prepayment actually took off
};

// The plan's totals had every prepayment taken the other strategy.
struct StrategyOutcome {
    Fen interest = 0;
    int lastYear = 0, lastMonth = 0;
};

struct PlanResult {
    std::string error; // empty when the plan is valid; otherwise all else is empty
    bool combined = false;      // both parts present: the part columns show
    bool hasPrepayment = false; // a prepayment applied: the 提前还款 column shows
    std::vector<PlanRow> rows;
    PlanRow totals; // sums of the rows; period, year, month and balances 0
    int lastYear = 0, lastMonth = 0;
    std::vector<AdjustmentOutcome> adjustments;
    Fen interestWithoutAdjustments = 0; // saved interest = this - totals.interest
    std::optional<StrategyOutcome> otherStrategy; // set when a prepayment applied
};

PlanResult makePlan(const PlanInput &input);

// An adjustment from the texts of its fields, or the error naming the field
// (提前还款期数, 提前还款金额, 利率调整期数, 调整后年利率). The period is a
// whole number from 1 to 1200; a prepayment must be more than 0. Whether it
// fits the plan (its period within the part's planned rows, the payment still
// covering the interest) is makePlan's to say, in its outcome.
struct AdjustmentRead {
    std::optional<Adjustment> adjustment;
    std::string error;
};
AdjustmentRead readPrepayment(std::string_view period, std::string_view amount,
                              PrepayStrategy strategy, LoanPart part);
AdjustmentRead readRateChange(std::string_view period, std::string_view rate, LoanPart part);
// A prepayment of the whole balance in the row `period` (一次提前还清).
AdjustmentRead readPayoff(std::string_view period, LoanPart part);

// The number rule on one field's text, the error naming `field` ("请填写"
// and the field when the text is empty): an amount in fen, or a rate in
// millionths of a percent.
struct NumberRead {
    std::int64_t value = 0;
    std::string error;
};
NumberRead readAmount(std::string_view text, std::string_view field);
NumberRead readRate(std::string_view text, std::string_view field);

// The adjustment in words: "第36期 提前还款 100,000.00元 缩短期限（商业贷款）",
// "第37期 提前还清全部剩余本金（商业贷款）", "第60期 利率调整为 4.2%（公积金贷款）"
// (the rate without trailing zeros).
std::string describeAdjustment(const Adjustment &adjustment);

// Fen as yuan with two decimals: "1234.56", "0.05", "-12.00"; grouped:
// "1,234.56".
std::string fenText(Fen value, bool grouped = false);

// The plan as lines of cells separated by `separator`, each line ending in
// "\n": the header 期数 还款年月 月供 本金 利息 [提前还款] 剩余本金 [商业贷款本金
// 商业贷款利息 公积金贷款本金 公积金贷款利息]; a line a row (期数 as an integer,
// 还款年月 as YYYY-MM, money as fenText); last 合计 with the sums and an empty
// 还款年月 and 剩余本金. Empty for a plan with an error.
std::string planTable(const PlanResult &plan, char separator = '\t');

} // namespace core
