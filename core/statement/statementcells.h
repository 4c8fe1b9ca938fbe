#pragma once

// The pieces the schedule readers share: reading one cell's text, and the
// header finding that picks a pasted text's separator. Internal to core.

#include "core/statement/statement.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core::statementcells {

// ---- one cell (statementcells.cpp) -----------------------------------------------

// Length of the blank at s[i] (ASCII blank, tab, U+3000, U+00A0), 0 if none.
std::size_t blankAt(std::string_view s, std::size_t i);
std::string trimmed(std::string_view s);
// Full-width forms U+FF01..U+FF5E as their ASCII characters, U+3000 and
// U+00A0 as a space; everything else unchanged.
std::string narrowed(std::string_view s);
// No value: blank, "-", "--", "—", "——".
inline bool isEmptyMark(std::string_view s) { return s.empty() || s == "-" || s == "--" || s == "—" || s == "——"; }

struct DateCell {
    std::optional<Date> date;
    std::string error;
};

DateCell readStatementDate(std::string_view text);

struct PeriodCell {
    std::optional<int> period;
    bool bad = false;
};

PeriodCell readPeriod(std::string_view text);

// ---- the header (statement.cpp) ----------------------------------------------------

// The meanings the recognised header names, 0 where there is none.
int headerScore(const StatementTable &table);

} // namespace core::statementcells
