/*
 * Reads any bytes as statement text, then takes rows from the table twice, once with the reader's
 * own choice of columns and once with the guessed header, and puts both results through the same
 * checks. Rows that come out are also written as texts and read again.
 */
#include "checks.h"
#include "core/statement/statement.h"

namespace {

// Line numbers count too, so a re-read that renumbers the rows is a change.
bool sameRow(const core::StatementRow &a, const core::StatementRow &b)
{
    return a.line == b.line && a.period == b.period && a.date == b.date && a.payment == b.payment
        && a.principal == b.principal && a.interest == b.interest && a.balance == b.balance && a.kind == b.kind;
}

void check(const core::Statement &s, std::string_view text)
{
    if (s.error.empty() == s.rows.empty())
        fuzz::broken("an error exactly when there are no rows", text);
    for (const core::StatementRow &row : s.rows) {
        if (!core::isValidDate(row.date))
            fuzz::broken("a row's date is a real date", text);
        if (row.line <= s.columns.headerLine)
            fuzz::broken("rows follow their header", text);
    }
    if (s.rows.size() > core::statementMaxRows)
        fuzz::broken("at most the row limit", text);
    // What a plan file keeps reads back as the same rows.
    const auto texts = core::statementRowTexts(s);
    // Nothing to read back; the texts above are still made, so that call also meets an empty
    // statement.
    if (s.rows.empty())
        return;
    const core::Statement again = core::readStatementRowTexts(texts);
    if (!again.error.empty() || !again.unreadable.empty() || again.rows.size() != s.rows.size())
        fuzz::broken("saved texts read back whole", text);
    for (std::size_t i = 0; i < s.rows.size(); ++i)
        if (!sameRow(s.rows[i], again.rows[i]))
            fuzz::broken("saved texts read back as the same rows", text);
    // Equal rows could still be worded differently, so the texts are compared as well.
    if (core::statementRowTexts(again) != texts)
        fuzz::broken("saved texts are kept as they were", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    fuzz::Deadline deadline;
    const core::StatementTable table = core::readStatementText(text);
    // Starting at 0 rejects a line numbered 0; gaps pass, repeats do not.
    int previous = 0;
    for (const core::StatementLine &line : table.lines) {
        if (line.line <= previous)
            fuzz::broken("lines numbered upwards from 1", text);
        previous = line.line;
    }
    check(core::readStatementCells(table), text);
    // The mapping step's first offer, as the user would accept it.
    const core::StatementHeader header = core::statementHeaderCandidate(table);
    // The guess is used as it comes, so even a useless one must end in an error or in rows that
    // pass.
    check(core::readStatementCells(table, &header.guess), text);
    return 0;
}
