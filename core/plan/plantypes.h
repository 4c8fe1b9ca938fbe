#pragma once

// The records of the repayment plan: what the plan window's fields hold,
// what a field error says, and what a plan is, in either mode: 按期计算
// (periods, planengine.h) and 按日期计算 (dates, datedplan.h) make the same
// adjustments, rows, outcomes and results. planfields.h reads the fields,
// plantext.h writes a plan out.

#include "core/base/calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

using Fen = std::int64_t;
// An annual rate in millionths of a percent: 4.9% is 4'900'000.
using MicroPercent = std::int64_t;

enum class PlanMethod { equalInstalment, equalPrincipal }; // 等额本息, 等额本金
enum class LoanPart { commercial, fund };                  // 商业贷款, 公积金贷款
enum class PrepayStrategy { shortenTerm, lowerPayment };   // 缩短期限, 减少月供
// 提前还款, 利率调整, 加点调整 (a commercial LPR part's, by date only)
enum class AdjustmentKind { prepayment, rateChange, spreadChange };
// How 缩短期限 shortens: the payment kept and a smaller last row (月供不变),
// or whole months with the payment computed afresh over them (按整月重算).
enum class Shortening { keepPayment, wholeMonths };

// One prepayment, rate change or spread change, by period (period > 0: the
// periodic plan's) or by date (period 0: the dated plan's, datedplan.h; the
// periodic plan places one by period on its row's due date).
// By period:
//  - A prepayment at row k is paid after row k's payment; the part's balance
//    falls by min(amount, balance) (the whole balance when wholeBalance).
//    lowerPayment keeps the planned last row and computes M (or a) afresh
//    over rows k+1 .. last. shortenTerm keepPayment keeps M (or a): the part
//    ends at the row where that payment, simulated at the current rate,
//    clears the balance B left. shortenTerm wholeMonths makes the rows left
//    q, the largest whole number (at least 1) with M a(r, q) <= B exactly,
//    a(r, q) = (1 - (1 + r)^-q) / r (q <= B / M at r = 0), and computes M
//    afresh over those q rows; for 等额本金 q = max(1, floor(B / a)) and a
//    afresh. 缩短期限 never lengthens the loan: its last row is the planned
//    last row at the latest.
//  - A rate change from row j: row j's interest uses the new rate; 等额本息
//    computes M afresh over rows j .. planned last from the balance before
//    row j; 等额本金 keeps a.
// A payment that pays no principal (M at most the interest, or a = 0) is
// kept as it is: rows then pay interest only and the planned last row takes
// the balance. They apply in period order; in one period rate changes come
// before the row and prepayments after it; equal kinds in one period keep
// their list order. One that cannot apply changes nothing and says why in
// its outcome: its part is absent, its period is past the part's last row as
// it stands then, or no balance is left after its row.
struct Adjustment {
    AdjustmentKind kind = AdjustmentKind::prepayment;
    Date date = {};  // by date: the day it happens
    int period = 0;  // by period: the row, from 1
    LoanPart part = LoanPart::commercial;
    Fen amount = 0;            // prepayment
    bool wholeBalance = false; // prepayment of whatever is left (一次提前还清): the part ends there
    PrepayStrategy strategy = PrepayStrategy::shortenTerm;
    Shortening shortening = Shortening::keepPayment;
    MicroPercent rate = 0; // rate change: the new annual rate
    int spreadBp = 0;      // spread change, basis points
    bool billed = false;   // by date, 本期已出账: the period's instalment was already billed
    bool operator==(const Adjustment &) const = default;
};

struct PlanInput {
    // As typed. The number rule: blanks (space, tab, U+3000) and commas
    // (ASCII or full-width) are ignored wherever they stand, full-width
    // digits and point read as ASCII, a trailing "%" or "％" is allowed on
    // rates, a trailing "万" (times 10 000), "元" or "万元" on amounts;
    // trailing zeros of a fraction do not count as decimals. Anything else, a
    // negative number, more than 2 decimals (6 with 万) or over 10^12 yuan in
    // an amount, more than 6 decimals or over 100 in a rate, a term that is
    // not whole months or over 100 years, a month outside 1-12 or a year
    // outside 1900-2200 is an error naming its field. The fields are checked
    // in this order and the first error is the result's.
    // An empty or zero fund amount means a single commercial loan; an empty
    // or zero commercial amount with a fund amount, a pure fund loan. A rate
    // is required only for a part that is present, but a rate typed for an
    // absent part must still be a number.
    std::string commercialAmount, commercialRate, fundAmount, fundRate;
    std::string years, firstYear, firstMonth;
    PlanMethod method = PlanMethod::equalInstalment;
    std::vector<Adjustment> adjustments;
};

// ---- errors that say where ---------------------------------------------------

// The field an error is about: the plan's fields, then an adjustment's.
// none: a field of the caller's own, named by its text only.
enum class PlanField {
    none,
    commercialAmount, // 商业贷款金额
    commercialRate,   // 商业贷款年利率
    fundAmount,       // 公积金贷款金额
    fundRate,         // 公积金贷款年利率
    years,            // 还款年数
    firstYear,        // 首次还款年份
    firstMonth,       // 首次还款月份
    prepaymentPeriod, // 提前还款期数
    prepaymentAmount, // 提前还款金额
    rateChangePeriod, // 利率调整期数
    newRate,          // 调整后年利率
    // The dated plan's own (按日期计算).
    disbursed,      // 放款日期
    dueDay,         // 还款日
    spread,         // 加点
    baseLpr,        // 基准LPR
    prepaymentDate, // 提前还款日期
    rateChangeDate, // 利率调整日期
    newSpread,      // 调整后加点
};

enum class PlanFault {
    none,
    empty,          // 请填写… (基准LPR too, when no quote is known on 放款日期)
    notNumber,      // …不是有效的数字
    negative,       // …不能为负数
    decimals,       // …最多有2位小数 (6 for a rate or with 万)
    tooLarge,       // …不能超过1万亿元, 100%, 100年
    notPositive,    // …须大于0
    notWholeMonths, // 还款年数须为整月数
    outOfRange,     // a whole number outside its range, or base + spread outside 0-100% (on 加点)
    noLoan,         // 请填写商业贷款金额或公积金贷款金额 (on the commercial amount)
    notDate,        // …不是有效的日期
    firstPeriod,    // 首期须为1至60天 (on 首次还款月份)
    beforeTable,    // 放款日期早于公积金利率表的第一行
};

// A field's error: which field, what is wrong with it, and the words the
// window shows. Empty (fault none, no text) when there is none.
struct FieldError {
    PlanField field = PlanField::none;
    PlanFault fault = PlanFault::none;
    std::string text;
    bool empty() const { return fault == PlanFault::none; }
    bool operator==(const FieldError &) const = default;
};

// ---- the plan ----------------------------------------------------------------

// A part's figures in a row.
struct PartRow {
    bool active = false; // by date: the part has a figure in this row
    Fen principal = 0, interest = 0, prepaid = 0, balance = 0; // balance after the row
    MicroPercent rate = 0; // by date: in force at the row's date
    bool operator==(const PartRow &) const = default;
};

// An instalment (period > 0) or, by date, a prepayment (period 0). A
// prepayment's payment, principal and interest are 0, except the interest it
// settles (a pay-off's, or any under 提前还款时结清利息), in payment and
// interest; what it repays is in prepaid. By period a prepayment goes into
// the row it follows, and the date is the row's due date (its year and month
// are the row's 还款年月). By date, rate is the single loan's part's.
struct PlanRow {
    int period = 0;  // 期数, from 1
    Date date;       // 还款日期
    Fen payment = 0; // 月供 = principal + interest
    Fen principal = 0, interest = 0, prepaid = 0, balance = 0;
    MicroPercent rate = 0;
    PartRow commercial, fund;
    bool operator==(const PlanRow &) const = default;
};

// One adjustment of the input, in the input's order, with what became of it.
struct AdjustmentOutcome {
    bool applied = false;
    std::string reason;   // when not applied: why, in words
    Fen prepaid = 0;      // the amount a prepayment actually took off
    Fen interest = 0;     // by date: the interest it settled out of its amount first
    bool cleared = false; // a prepayment that took the part's whole balance
    Adjustment adjustment = {}; // as in the input
    bool operator==(const AdjustmentOutcome &) const = default;
};

// A rate that changed, for the chart's marks.
enum class RateMarkKind { repricing, spreadChange, rateChange, fundTable };
struct RateMark {
    Date date;
    LoanPart part = LoanPart::commercial;
    RateMarkKind kind = RateMarkKind::repricing;
    MicroPercent rate = 0; // from that day
    bool operator==(const RateMark &) const = default;
};

// A part's rate from each date on (the first at 放款日期).
struct RateStep {
    Date date;
    MicroPercent rate = 0;
    bool operator==(const RateStep &) const = default;
};

// The plan's totals had every prepayment taken the other strategy.
struct StrategyOutcome {
    Fen interest = 0;
    int lastYear = 0, lastMonth = 0;
    bool operator==(const StrategyOutcome &) const = default;
};

// Which other strategy the comparison takes: the one the applied
// prepayments do not use (one that clears the part uses none).
enum class Comparison {
    none,           // no prepayment applied
    allLowerPayment, // all 缩短期限: 若全部改为减少月供
    allShortenTerm,  // all 减少月供: 若全部改为缩短期限
    eachSwapped,     // both, or only pay-offs: 若每笔提前还款改用另一方式
};

// One part of the loan as the plan read and ran it.
struct PartFacts {
    bool present = false;
    Fen amount = 0;
    MicroPercent rate = 0;
    int rows = 0; // its own last row
    int lastYear = 0, lastMonth = 0;
    bool operator==(const PartFacts &) const = default;
};

// A plan by period or by date. Both modes fill the rows, totals, outcomes,
// the part facts and the flags; by period only: the term as read, the
// comparison and the other strategy; by date only: the LPR and rate facts.
struct PlanResult {
    FieldError error; // empty when the plan is valid; otherwise all else is empty
    bool combined = false;      // both parts present: the part columns show
    bool hasPrepayment = false; // a prepayment applied: the 提前还款 column shows
    bool hasCommercial = false, hasFund = false; // the parts present
    std::vector<PlanRow> rows; // by date: in date order
    PlanRow totals; // sums of the rows; period, date, balances and rates 0
    int lastYear = 0, lastMonth = 0; // the last row's 还款年月
    Date lastDue;                    // and its date
    std::vector<AdjustmentOutcome> adjustments;
    Fen interestWithoutAdjustments = 0; // saved interest = this - totals.interest
    std::optional<StrategyOutcome> otherStrategy; // by period: set when a prepayment applied

    // What the window shows beside the table.
    PartFacts commercial, fund;
    Fen amount = 0;    // the loan: both parts
    int months = 0;    // the term as read
    std::string years; // by period: the term as read, in years without trailing zeros: "30", "0.25"
    bool anyApplied = false;
    Comparison comparison = Comparison::none; // by period

    // By date.
    bool commercialLpr = false;
    Date disbursed;
    std::vector<RateMark> marks; // in date order
    std::vector<RateStep> commercialRates, fundRates;
    std::vector<Date> repricingDays; // the LPR part's, applied or not, while it runs

    const PartFacts &part(LoanPart p) const { return p == LoanPart::commercial ? commercial : fund; }
    bool operator==(const PlanResult &) const = default;
};

} // namespace core
