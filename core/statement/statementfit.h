#pragma once

// The loan behind a bank's schedule (推断条款), and the schedule beside a plan
// (对账).
//
// fitStatement reads from the rows alone what it can read directly: the
// principal (the first instalment's principal plus its 剩余本金, or the sum of
// all principal repaid where there is no 剩余本金), the first due date, the
// 还款日 (the latest day of month an instalment falls on), the prepayments
// (their dates and amounts; a 结清 row pays the whole balance), and each
// period's rate: interest x 100 x Y / (balance x days) under each day count.
// Periods whose rates agree within a fen of interest form segments; a period
// between two segments whose rate lies between them is one in which the rate
// changed. Everything else is a candidate, and every candidate is checked by
// running makeDatedPlan and counting the bank's rows it reproduces to the fen.
//
// The search, in two stages.
//  1. The loan: for each of
//       提前还款时结清利息 off, on (on only when there is a prepayment)   <= 2
//       rounding 截位结转, 四舍五入                                        2
//       day count 30/360, 实际天数/360, 实际天数/365                       3
//       method: the one whose 月供 (等额本息) or 本金 (等额本金) repeats more
//         often between neighbouring instalments; both on a tie           <= 2
//       rate model 固定利率, LPR 每年1月1日, LPR 放款日对应日               3
//       放款日期: the days of the first period from its interest at the
//         first segment's rate, each date whose counted days lie within
//         one day of that, nearest first                                  <= 4
//       the first rate: the coarsest of 0.01%, 0.001%, 0.0001%, 0.00001%,
//         0.000001% steps inside the segment's interval, and the nearest
//         0.0001% step if different (固定利率); 基准LPR the quote on
//         放款日期, and the base the rate path implies for a loan converted
//         from the old benchmark rate (the spread being the rate after the
//         first repricing day with a known quote less that quote, the base
//         the first rate less the spread, to the basis point), with the
//         spread in whole basis points that makes the first rate (LPR)     <= 2
//       the term: the last period where the schedule ends at a zero
//         balance, and the term that the second instalment's 月供 (or
//         本金) implies, and one month either side (whole quarters only)   <= 4
//     with the events the segments imply: each change of segment not
//     explained by an LPR repricing is a rate change (固定利率) or a spread
//     change (LPR) to the later segment's rate, on its first date candidate,
//     not billed; each prepayment 缩短期限 月供不变.
//     At most 2 x 2 x 3 x 2 x 3 x 4 x 2 x 4 = 2 304 runs.
//  2. The events, in date order, each with the others as chosen (twice
//     when the first pass leaves rows unreproduced): a rate or spread
//     change dropped, or on each of its date candidates (2023-09-25 and
//     2024-10-25 where they fall in its window, the day its blended period's
//     rate implies and one day either side, the due dates that end the
//     earlier segment; at most 6), billed or not: <= 13 runs, for the first
//     40 changes; a prepayment 缩短期限 月供不变, 缩短期限 按整月重算 or 减少月供:
//     3 runs.
// The candidate that reproduces the most rows wins; between equals the one
// with fewer rate or spread changes, then the first in the order above,
// which puts the defaults and 固定利率 first. Stage 1 stops at a candidate
// that reproduces every row with no change, and skips any with as many
// changes as a perfect one found; stage 2 stops once every row is
// reproduced. Worst case 2 304 + 2 x (13 x min(changes, 40) + 3 x
// prepayments) runs; a 360-row schedule takes about 8 ms to fit when a
// candidate reproduces it (4 ms for a converted loan), 30 ms when none does
// (bench/core_bench.cpp).
//
// Not fitted, and said so instead: a schedule that does not start at the
// first period (its principal, 放款日期 and earlier rates are not in it, and a
// remaining loan started afresh would recompute the 月供); a combined loan's
// summed rows (商业+公积金), whose rate drifts in steps below a basis point as
// the parts amortise (four such steps in a row, one way, when no candidate
// reproduces the rows; 等额本金 parts keep a steady summed rate, and their
// partial fit, like any, names these two as possible causes). Out of scope: a rate
// change inside the first period. A converted loan is reproduced where the
// engine's repricings before its conversion leave the rate as it was (no
// quote known yet, or the base's own quote).

#include "core/engine/datedplan.h"
#include "core/statement/statement.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace core {

// Called with the runs done and the runs planned (which may grow); returning
// false cancels the fit.
using FitProgress = std::function<bool(int done, int total)>;

struct FitOptions {
    std::vector<LprQuote> assumedQuotes; // besides the published ones
};

// One inferred term or event, in words, with the bank's rows that support it.
struct FitTerm {
    std::string text;  // "加点 -30 个基点", "2023-09-25 加点调整为 -45 个基点（本期已出账）"
    std::string rows;  // "第1–26期", "" where the term is the whole schedule's
    std::size_t firstRow = 0, lastRow = 0; // indices into the rows given, inclusive
};

struct StatementFit {
    // Chinese, when the rows cannot be fitted at all (no instalment, no
    // principal, not from the first period, a combined loan's sums); the
    // rest is then empty.
    std::string error;
    bool cancelled = false;
    DatedInput input;           // the terms as the window's fields take them
    std::vector<FitTerm> terms; // the loan's terms, then the events in date order
    int reproduced = 0, rows = 0; // rows reproduced to the fen, of the rows given
    int runs = 0;                 // engine runs made
    // "64/64 行一致", or for a partial fit "最佳部分拟合：复现 62/64 行，…"
    // without claiming agreement.
    std::string summary;
    bool exact() const { return error.empty() && !cancelled && rows > 0 && reproduced == rows; }
};

StatementFit fitStatement(std::span<const StatementRow> rows, const FitOptions &options = {},
                          const FitProgress &progress = {});

// ---- 对账 ----------------------------------------------------------------------

// A cell of a bank row that the plan's row does not have: bank - plan, in fen.
// A prepayment's 本金 is compared with what the plan's row repays (principal +
// prepaid), its 月供 with what it takes (payment + prepaid).
struct CellDifference {
    StatementField field = StatementField::payment; // payment, principal, interest or balance
    Fen bank = 0, plan = 0;
    Fen difference() const { return bank - plan; }
};

struct ReconciledRow {
    std::size_t bankRow = 0;             // index into the rows given
    std::optional<std::size_t> planRow;  // index into plan.rows: same date, same kind
    std::vector<CellDifference> differences;
    bool agrees() const { return planRow && differences.empty(); }
};

struct Reconciliation {
    std::vector<ReconciledRow> rows; // one per bank row, in the order given
    int agreeing = 0, total = 0;
    std::optional<std::size_t> firstDifference; // index into rows
    // "64/64 行一致", "62/64 行一致，第27期起不一致：利息相差0.01元"
    std::string summary;
    // For the first differing row, the single other convention or event date
    // under which it agrees ("按实际天数/365计息则一致", "若加点于2023-09-25调整则一致");
    // empty when none does or every row agrees.
    std::string explanation;
    // plan.rows from this index on come after the bank's last row: 预测.
    std::size_t projectionFrom = 0;
};

// The rows against `plan`, which is makeDatedPlan(input). The explanation
// tries, in order: the other rounding, the other day counts, 提前还款时结清利息
// flipped, the other repricing day, and for each adjustment the other billed
// state, the other strategies and dates within three days of its own and the
// national adjustment days; the first under which every row up to the first
// differing one agrees and that reproduces the most rows.
Reconciliation reconcile(std::span<const StatementRow> rows, const DatedInput &input, const PlanResult &plan);

} // namespace core
