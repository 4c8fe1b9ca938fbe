#pragma once

// Inside the core: how both plans write their tables. A cell goes straight
// into a line buffer and a line into the text at once, so that a table of
// 1200 rows costs no string per cell.

#include "core/base/calendar.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace core::tabletext {

// The most any cell writes.
inline constexpr std::size_t cellLimit = 27;

// fenText at `at`.
char *writeFen(char *at, Fen value, bool grouped = false);
// percentText at `at`.
char *writePercent(char *at, MicroPercent rate);

// The columns both plans have.
template <class Row> struct Columns {
    static constexpr TableColumn<Row> period{"期数", ColumnKind::period};
    static constexpr TableColumn<Row> payment{"月供", ColumnKind::money, [](const Row &r) { return r.payment; }};
    static constexpr TableColumn<Row> principal{"本金", ColumnKind::money, [](const Row &r) { return r.principal; }};
    static constexpr TableColumn<Row> interest{"利息", ColumnKind::money, [](const Row &r) { return r.interest; }};
    static constexpr TableColumn<Row> prepaid{"提前还款", ColumnKind::money, [](const Row &r) { return r.prepaid; }};
    static constexpr TableColumn<Row> balance{"剩余本金", ColumnKind::money, [](const Row &r) { return r.balance; },
                                              false};
    static constexpr TableColumn<Row> parts[] = {
        {"商业贷款本金", ColumnKind::money, [](const Row &r) { return r.commercial.principal; }},
        {"商业贷款利息", ColumnKind::money, [](const Row &r) { return r.commercial.interest; }},
        {"公积金贷款本金", ColumnKind::money, [](const Row &r) { return r.fund.principal; }},
        {"公积金贷款利息", ColumnKind::money, [](const Row &r) { return r.fund.interest; }},
    };
};

template <class Row> char *writeCell(char *at, const TableColumn<Row> &column, const Row &row, bool totals)
{
    switch (column.kind) {
    case ColumnKind::period:
        if (totals) {
            constexpr std::string_view sum = "合计";
            return std::copy(sum.begin(), sum.end(), at);
        }
        return row.period > 0 ? std::to_chars(at, at + 11, row.period).ptr : at;
    case ColumnKind::yearMonth:
        if (totals)
            return at;
        at = std::to_chars(at, at + 11, row.date.year).ptr;
        *at++ = '-';
        *at++ = static_cast<char>('0' + row.date.month / 10);
        *at++ = static_cast<char>('0' + row.date.month % 10);
        return at;
    case ColumnKind::date:
        return totals ? at : writeDate(at, row.date);
    case ColumnKind::money:
        return totals && !column.summed ? at : writeFen(at, column.money(row));
    case ColumnKind::rate:
        if (totals && !column.summed)
            return at;
        if (const auto rate = column.rate(row))
            return writePercent(at, *rate);
        return at;
    }
    return at;
}

template <class Row> std::string cellText(const TableColumn<Row> &column, const Row &row, bool totals)
{
    char buf[cellLimit + 1];
    return std::string(buf, writeCell(buf, column, row, totals));
}

// The titles, a line a row and the totals row, each line ending in "\n";
// empty without columns. lineGuess: about how long a row's line is.
template <class Row>
std::string table(const std::vector<TableColumn<Row>> &columns, const std::vector<Row> &rows, const Row &totals,
                  char separator, std::size_t lineGuess)
{
    std::string out;
    if (columns.empty())
        return out;
    out.reserve(200 + rows.size() * lineGuess);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k > 0)
            out.push_back(separator);
        out += columns[k].title;
    }
    out.push_back('\n');

    std::string line(columns.size() * (cellLimit + 1), '\0');
    const auto write = [&](const Row &row, bool isTotals) {
        char *const begin = line.data();
        char *at = begin;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0)
                *at++ = separator;
            at = writeCell(at, columns[k], row, isTotals);
        }
        *at++ = '\n';
        out.append(begin, at);
    };
    for (const Row &row : rows)
        write(row, false);
    write(totals, true);
    return out;
}

} // namespace core::tabletext
