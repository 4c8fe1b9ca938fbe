#pragma once

// Scenarios side by side (方案对比), and the loan a house price leaves
// (购房测算). Every figure of a comparison is computed afresh from the
// scenario's input, by makePlan or makeDatedPlan: a scenario keeps its
// texts, never its results.

#include "core/base/calendar.h"
#include "core/engine/datedplan.h"
#include "core/plan/plantypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace core {

// A periodic plan (按期计算) or a dated one (按日期计算).
struct Scenario {
    std::string name;
    std::variant<PlanInput, DatedInput> input;
};

// The rows of the comparison table, in order.
enum class CompareRow {
    amount,             // 贷款金额
    rate,               // 年利率: "4.9%", "LPR 3.5% 加点 −45 个基点（现 3.05%）", or both parts
                        // of a combined loan
    years,              // 还款年数
    method,             // 还款方式
    firstPayment,       // 首月月供
    highestPayment,     // 最高月供
    lastPayment,        // 末月月供
    totalPaid,          // 还款总额: instalments and prepayments
    totalInterest,      // 利息总额
    prepaid,            // 提前还款合计
    lastMonth,          // 最后还款年月
    interestDifference, // 利息总额 less the first scenario's
};
inline constexpr int compareRowCount = 12;
std::string_view compareRowTitle(CompareRow row);

// A cell: money in fen, a month, or a text.
struct CompareCell {
    enum class Kind { empty, money, month, text } kind = Kind::empty;
    Fen money = 0;
    int year = 0, month = 0;
    std::string text;
};

// One point of a scenario's balance line: the balance after row `period`;
// period 0 is the loan before its first row (in the first row's month). A
// dated plan's points are its instalments (period 0 in the month of 放款日期),
// the balance after each including the prepayments before it; a pay-off
// after the last instalment is one point more.
struct BalancePoint {
    int period = 0;
    int year = 0, month = 0;
    Fen balance = 0;
};

struct ScenarioColumn {
    std::string name;
    // The input's first error, in words; when set, the column has no figures
    // and no balance points.
    std::string error;
    CompareCell cells[compareRowCount];
    std::vector<BalancePoint> balances;
    const CompareCell &cell(CompareRow row) const { return cells[static_cast<int>(row)]; }
};

// The columns of `scenarios`, in their order. The difference is empty in
// every column when the first scenario has an error, and in a column that
// has one. `today` is the day whose rates a dated plan's 年利率 shows (现);
// a day before 放款日期, the default among them, shows the first rates
// (放款时), one after the last due date the last (到期时).
std::vector<ScenarioColumn> compareScenarios(const std::vector<Scenario> &scenarios, Date today = {});

// A cell as text: money "1234.56" (grouped "1,234.56"), a month "2056-12",
// an empty cell "".
std::string compareCellText(const CompareCell &cell, bool grouped = false);

// The table as lines of tab-separated cells, each ending in "\n": first
// "方案" and the scenario names, then a line a row, its title first. A
// column with an error has it in the 贷款金额 row and nothing below. Tabs and
// line breaks in names and errors become blanks.
std::string comparisonTable(const std::vector<ScenarioColumn> &columns);

// ---- the house price ------------------------------------------------------------

// The texts of 房屋总价, 首付比例 (percent, 0 to 100) and 公积金可贷额度
// (empty for none), by the plan's number rule.
struct HousePriceInput {
    std::string price, downPercent, fundQuota;
};

enum class HouseField { none, price, downPercent, fundQuota };

// loan = price * (100 - downPercent) / 100, rounded half away from zero to
// the fen on the exact value; downPayment = price - loan; fund = min(quota,
// loan); commercial = loan - fund. The price must be more than 0.
struct HousePriceResult {
    HouseField field = HouseField::none; // the field of the error
    FieldError error;                    // its field is PlanField::none; the text names it
    Fen price = 0, downPayment = 0, loan = 0, fund = 0, commercial = 0;
};
HousePriceResult splitHousePrice(const HousePriceInput &input);

} // namespace core
