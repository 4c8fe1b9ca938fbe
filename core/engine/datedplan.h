#pragma once

// The dated plan (按日期计算): a loan on real dates, as a bank's statement
// shows it. Due dates on a due day of each month; interest by the day
// (计息天数) on segments cut at every event; a fixed rate or LPR + 加点
// repriced once a year; the provident-fund rate following its table;
// prepayments and rate or spread changes on any day.
//
// Exact: money in fen (int64), rates in millionths of a percent, accrued
// interest as an integer numerator over 360 x 10^8 (fen x rate x days), and
// every instalment M rounded as the exact fraction would be (integer bounds
// of (1 + r)^-m, and GMP where they do not decide):
//   M = X / (1 + a(r, m)),  a(r, m) = (1 - (1 + r)^-m) / r  (= m at r = 0),
// r = annual / 1200, X the balance with the interest it bears until the due
// date. The plan from the start is X = B (1 + r) over m = n - 1, which is
// B r / (1 - (1 + r)^-n).
// 截位结转: interest floored to the fen at each due date, the remainder
// carried on and never reset; M rounded up. 四舍五入: each period's interest
// and M rounded half away from zero.
//
// 计息天数: a segment of d days at annual rate R on balance B accrues
// B R d / (100 Y). 30/360 (Y = 360): each whole period after the first
// counts 30 days, the first period and the segments cut by events their
// 30E/360 day differences. 实际天数/360 and 实际天数/365 (Y = 360, 365 in a
// leap year too): every period and segment counts calendar days, the first
// period included, and so does the 1-60 day bound on it. M keeps r = R / 1200:
// the day count changes what each period charges, not how M is found; 缩短期限
// 月供不变 finds its last period by the days of the periods ahead.
//
// 提前还款时结清利息 (off: the interest stays with the next instalment): a
// prepayment first settles the interest accrued since the period's start
// (the last due date, or 放款日期), floored with the carry under 截位结转 or
// rounded under 四舍五入, as at a due date; the rest of its amount repays
// principal, and the period's interest runs on from the prepayment day. An
// amount not above that interest is refused. A pay-off settles the same,
// whether whole-balance or an amount that covers the balance and interest.
//
// Where the rules leave a choice:
//  - A whole period after the first counts 30 days; a segment's end is
//    min(days from the period's start, 30), so no segment is negative.
//  - An instalment always pays its interest: when M is below it (a long
//    first period), the principal is 0 and the payment is the interest.
//  - An assumed LPR quote dated like a published one wins over it.
//  - A fund part following the table takes the table's rate each 1 January
//    even after a typed rate change.

#include "core/base/calendar.h"
#include "core/base/lpr.h"
#include "core/engine/repaymentplan.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class RateKind { fixed, lpr };             // 固定利率, LPR浮动
enum class Repricing { january, anniversary };  // 每年1月1日, 放款日对应日
enum class Rounding { carry, half };            // 截位结转, 四舍五入
enum class DayCount { thirty360, actual360, actual365 }; // 30/360, 实际天数/360, 实际天数/365

struct DatedInput {
    // As in PlanInput; commercialRate is read only for a fixed commercial
    // part, fundRate only when the fund part does not follow the table.
    std::string commercialAmount, commercialRate, fundAmount, fundRate;
    std::string years, firstYear, firstMonth;
    PlanMethod method = PlanMethod::equalInstalment;
    std::string disbursed; // 放款日期
    std::string dueDay;    // 还款日, 1-31
    RateKind commercialKind = RateKind::fixed;
    std::string spreadBp; // 加点, whole basis points -500..500
    std::string baseLpr;  // 基准LPR, a rate
    Repricing repricing = Repricing::january;
    bool fundFollowsTable = true;
    Rounding rounding = Rounding::carry;
    std::vector<LprQuote> assumedQuotes; // added to the published ones
    std::vector<Adjustment> adjustments;
    DayCount dayCount = DayCount::thirty360;
    bool settleInterestOnPrepayment = false; // 提前还款时结清利息
};

PlanResult makeDatedPlan(const DatedInput &input);

// 当前执行利率: each present part's rate in force on `day`.
struct RatesOn {
    std::optional<MicroPercent> commercial, fund;
};
RatesOn ratesOn(const PlanResult &plan, Date day);

// 下次重定价: the first repricing day after `day` and the first instalment
// due after it, the LPR staying as known.
struct NextRepricing {
    Date day;
    MicroPercent rate = 0; // the LPR part's rate from that day
    Date due;
    Fen payment = 0; // that row's 月供
};
std::optional<NextRepricing> nextRepricing(const PlanResult &plan, Date day);

// The adjustment in words: "2024-03-04 提前还款 100,000.00元 缩短期限（商业贷款）",
// "2024-01-01 加点调整为 −30 个基点 本期已出账（商业贷款）",
// "2025-06-01 利率调整为 3.1%（公积金贷款）", "2025-06-01 提前还清全部剩余本金（商业贷款）".
std::string describeDated(const Adjustment &adjustment);
// As applied: a prepayment that cleared its part says what it took,
// "2030-04-27 提前还款 812,345.67元 已还清（商业贷款）"; any other as described.
std::string describeDated(const Adjustment &adjustment, const AdjustmentOutcome &outcome);

// Adjustments from their fields' texts, or the error naming the field
// (提前还款日期, 提前还款金额, 利率调整日期, 调整后年利率, 调整后加点).
struct DatedAdjustmentRead {
    std::optional<Adjustment> adjustment;
    FieldError error;
};
DatedAdjustmentRead readDatedPrepayment(std::string_view date, std::string_view amount, PrepayStrategy strategy,
                                        Shortening shortening, LoanPart part);
DatedAdjustmentRead readDatedPayoff(std::string_view date, LoanPart part);
DatedAdjustmentRead readDatedRateChange(std::string_view date, std::string_view rate, LoanPart part, bool billed);
DatedAdjustmentRead readSpreadChange(std::string_view date, std::string_view spread, bool billed);

// ---- the table's columns -------------------------------------------------------

// The columns of `plan`, in order: 期数 还款日期 月供 本金 利息 提前还款 剩余本金
// 年利率, or for a combined loan 期数 还款日期 月供 本金 利息 提前还款 剩余本金
// 商业贷款本金 商业贷款利息 公积金贷款本金 公积金贷款利息 商业贷款年利率
// 公积金贷款年利率. 期数 is empty in a prepayment's row, a part's rate once the
// part has ended. Empty for a plan with an error.
std::vector<PlanColumn> datedColumns(const PlanResult &plan);

// The plan as lines of cells separated by `separator`, each ending "\n": the
// titles of datedColumns, a line a row, last the totals row. Empty for a plan
// with an error.
std::string datedTable(const PlanResult &plan, char separator = '\t');

// The loan fields both plans share, from one input to the other; the
// adjustments and the dated fields stay as they are.
inline void copySharedFields(const PlanInput &from, DatedInput &to)
{
    to.commercialAmount = from.commercialAmount;
    to.commercialRate = from.commercialRate;
    to.fundAmount = from.fundAmount;
    to.fundRate = from.fundRate;
    to.years = from.years;
    to.firstYear = from.firstYear;
    to.firstMonth = from.firstMonth;
    to.method = from.method;
}
inline PlanInput sharedFields(const DatedInput &from)
{
    return {from.commercialAmount, from.commercialRate, from.fundAmount, from.fundRate,
            from.years,            from.firstYear,      from.firstMonth, from.method,
            {}};
}

} // namespace core
