#pragma once

// The plan in words and cells: money as text, the adjustments described,
// the table's columns and the table itself (clipboard and CSV).

#include "core/plan/plantypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Fen as yuan with two decimals: "1234.56", "0.05", "-12.00"; grouped:
// "1,234.56".
std::string fenText(Fen value, bool grouped = false);

// A rate without trailing zeros: "4.9%", "3.25%", "0%"; without the sign
// "4.9", as a rate field takes it.
std::string rateText(MicroPercent rate, bool percentSign = true);
// A spread in basis points, as every text after "加点" writes it: "−30 个基点"
// (a true minus sign), "55 个基点", so that a loan reads "加点 −30 个基点".
std::string spreadText(int basisPoints);
// An annual rate in percent with at least two decimals and no trailing
// zeros beyond them: "5.63", "4.30", "4.165".
std::string percentText(MicroPercent rate);

// "商业贷款" or "公积金贷款".
std::string partName(LoanPart part);
// A row as the texts name it: "第36期".
std::string periodText(int period);

// The adjustment in words: "第36期 提前还款 100,000.00元 缩短期限（商业贷款）",
// "第36期 提前还款 100,000.00元 缩短期限 按整月重算（商业贷款）",
// "第37期 提前还清全部剩余本金（商业贷款）", "第60期 利率调整为 4.2%（公积金贷款）"
// (the rate without trailing zeros).
std::string describeAdjustment(const Adjustment &adjustment);
// As applied: a prepayment that cleared its part says what it took,
// "第40期 提前还款 1,190,649.39元 已还清（商业贷款）"; any other as described.
std::string describeOutcome(const AdjustmentOutcome &outcome);

// The caption of the other-strategy figures: "若全部改为减少月供",
// "若全部改为缩短期限", else "若每笔提前还款改用另一方式".
std::string_view comparisonCaption(Comparison comparison);

// "还款计划表-<the loan in yuan, without .00>元-<years as read>年.csv".
std::string planFileName(const PlanResult &plan);

// ---- the table's columns -------------------------------------------------------

// What a column holds, so that a view or an export reads values, not text.
enum class ColumnKind {
    period,    // 期数: the row's period; empty in a dated prepayment's row (period 0)
    yearMonth, // 还款年月: PlanRow::year and month, "YYYY-MM"
    date,      // 还款日期: PlanRow::date, "YYYY-MM-DD"
    money,     // fen, from the column's money getter
    rate,      // an annual rate (percentText), from the column's rate getter; none: empty
};

// One column of a plan's table over its rows: PlanColumn for the periodic
// plan, PlanColumn (datedplan.h) for the dated one.
template <class Row> struct TableColumn {
    std::string_view title;
    ColumnKind kind = ColumnKind::money;
    Fen (*money)(const Row &) = nullptr; // for money
    bool summed = true; // the 合计 row shows the column's sum (剩余本金 and the rates do not)
    std::optional<MicroPercent> (*rate)(const Row &) = nullptr; // for rate
};

using PlanColumn = TableColumn<PlanRow>;

// The columns of `plan`, in order: 期数 还款年月 月供 本金 利息 [提前还款] 剩余本金
// [商业贷款本金 商业贷款利息 公积金贷款本金 公积金贷款利息]: 提前还款 when a
// prepayment applied, the parts when combined. Empty for a plan with an error.
std::vector<PlanColumn> planColumns(const PlanResult &plan);

// A cell as the table writes it; for the totals row (plan.totals), 期数
// reads 合计 and 还款年月, 还款日期 and the columns not summed are empty.
std::string cellText(const PlanColumn &column, const PlanRow &row, bool totals = false);

// The plan as lines of cells separated by `separator`, each line ending in
// "\n": the titles of planColumns, a line a row, last the totals row. Empty
// for a plan with an error.
std::string planTable(const PlanResult &plan, char separator = '\t');

} // namespace core
