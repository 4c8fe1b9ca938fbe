#pragma once

// A bank's repayment schedule as the borrower brings it in: text or a
// spreadsheet's cells become a table of cells with their line numbers
// (readStatementText here, the file readers in ui/import), and the table
// becomes the schedule's rows (readStatementCells), each with its parsed
// date and amounts in fen. The columns are found by their headers or given
// by a ColumnMap the user filled in. A saved schedule keeps the rows' texts
// (StatementRowTexts) and reads back through the same column meanings.

#include "core/base/calendar.h"
#include "core/plan/plantypes.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Larger inputs are refused with the reason before they are read.
inline constexpr std::size_t statementMaxBytes = 5u * 1024u * 1024u;
inline constexpr std::size_t statementMaxRows = 2000;

// One line of the source with its cells; `line` is 1-based as the user sees
// it (the text's line, the sheet's row number).
struct StatementLine {
    int line = 0;
    std::vector<std::string> cells; // UTF-8, as read
};

struct StatementTable {
    std::vector<StatementLine> lines; // lines with no cell text are left out
    std::string error;                // Chinese; empty when the input was read
};

// Pasted or file text, UTF-8 (a leading BOM skipped), lines ended by LF,
// CRLF or CR. The separator is chosen once per input: tabs where any line has
// one; otherwise commas with quotes ("" inside quotes is one ", a quoted cell
// may span lines) or blanks, whichever finds more header words in the first
// ten lines. Blanks (and U+3000, U+00A0) separate in runs of two or more; a
// line that has no such run is split at single blanks.
StatementTable readStatementText(std::string_view utf8);

// The seven meanings a column can have, in the order of ColumnMap::columns.
enum class StatementField { period, date, payment, principal, interest, balance, kind };
inline constexpr std::size_t statementFieldCount = 7;
// 期数, 还款日期, 月供, 本金, 利息, 剩余本金, 摘要.
std::string_view statementFieldName(StatementField field);

// Which source column (0-based) holds each meaning, -1 for none; the header
// is on line `headerLine` (a StatementLine::line) and the rows follow it.
struct ColumnMap {
    int headerLine = 0;
    std::array<int, statementFieldCount> columns{-1, -1, -1, -1, -1, -1, -1};

    int column(StatementField f) const { return columns[static_cast<std::size_t>(f)]; }
    void set(StatementField f, int c) { columns[static_cast<std::size_t>(f)] = c; }
    bool operator==(const ColumnMap &) const = default;
};

enum class StatementRowKind { instalment, prepayment, payoff };

struct StatementRow {
    int line = 0;
    std::vector<std::string> cells; // the whole line as read
    std::optional<int> period;
    Date date;
    // Empty where the column is absent or the cell blank ("", "-", "--").
    std::optional<Fen> payment, principal, interest, balance;
    StatementRowKind kind = StatementRowKind::instalment;
};

struct StatementProblem {
    int line = 0;
    std::string reason; // Chinese, e.g. "还款日期不是有效的日期"
};

struct Statement {
    std::vector<StatementRow> rows; // in source order
    ColumnMap columns;              // the map the rows were read with
    std::vector<std::string> header; // the header line's cells
    std::vector<StatementProblem> unreadable;
    // Chinese, when the input is no schedule ("找不到表头", "找不到利息列", …);
    // rows is then empty.
    std::string error;
};

// Required: 还款日期, 本金, 利息 and at least one of 月供 and 剩余本金.
// Without `manual` the header is the line among the first ten that names the
// most meanings (at least two). A row's kind: 摘要 containing 结清 is a
// pay-off, containing 提前 a prepayment; otherwise a row that repays
// principal with zero interest on a day other than the due day (the day of
// month most rows share; the month's last day stands for a later due day)
// is a prepayment, a pay-off when its 剩余本金 is 0. Lines whose date,
// principal and interest cells are all blank (notes, 合计 lines) are skipped;
// other faulty lines are listed in `unreadable`.
Statement readStatementCells(const StatementTable &table, const ColumnMap *manual = nullptr);

// For the mapping step: the line taken as the header (the recognised one,
// else the line of the first ten with the most cells), its cells, and the
// columns recognised on it, -1 where none was.
struct StatementHeader {
    ColumnMap guess;
    std::vector<std::string> cells;
};
StatementHeader statementHeaderCandidate(const StatementTable &table);

// The texts a plan file keeps per row: the cells of the seven meanings as
// read ("" where there is no such column), and the line they came from.
struct StatementRowTexts {
    int line = 0;
    std::array<std::string, statementFieldCount> texts;
    bool operator==(const StatementRowTexts &) const = default;
};
std::vector<StatementRowTexts> statementRowTexts(const Statement &statement);
// The rows again, read with the same meanings (kinds by the same rules);
// `header` of the result is the seven names.
Statement readStatementRowTexts(const std::vector<StatementRowTexts> &rows);

// An amount cell in fen: blanks, "元", "¥"/"￥", thousands commas and
// full-width digits allowed, at most two decimals that are not zero. Blank,
// "-" and "--" are empty (nullopt with an empty error).
struct AmountRead {
    std::optional<Fen> fen;
    std::string error;
};
AmountRead readStatementAmount(std::string_view text);

} // namespace core
