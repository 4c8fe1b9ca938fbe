/*
 * Turns repayment-plan text copied from a bank document into typed rows. Text is checked and split
 * into lines of cells, a header line is recognised by its words (or a column map is supplied), and
 * the lines below it are read into rows or into a list of unreadable lines with reasons. A second
 * pass over the accepted rows then infers the kind of those whose text did not state it. Failures
 * travel as message strings in the results, and a table's error is passed on by the row reader.
 * Accepted rows can also be exported as one text per field and read back through the same row
 * reader.
 */
#include "statement.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace core {

namespace {

constexpr std::size_t fieldIndex(StatementField f) { return static_cast<std::size_t>(f); }

// Indexed by the numeric value of StatementField, so the order here must follow that enum. The
// names appear in error messages and as the header of rows read back from texts.
constexpr std::array<std::string_view, statementFieldCount> fieldNames{
    "期数", "还款日期", "月供", "本金", "利息", "剩余本金", "摘要"};

// The header words of each meaning, in order of preference where two columns
// claim one meaning.
const std::array<std::vector<std::string_view>, statementFieldCount> &headerWords()
{
    // Words are compared with the output of headerKey, so an entry must hold no blanks, brackets
    // or trailing 元, or it can never match. No word stands in two lists, which is what keeps one
    // cell from claiming two meanings.
    static const std::array<std::vector<std::string_view>, statementFieldCount> words{{
        {"期数", "期次", "期号", "序号", "还款期数", "还款期次", "当前期数"},
        {"还款日期", "应还日期", "扣款日期", "交易日期", "日期", "应还款日期", "还款日"},
        {"月供", "应还金额", "本期应还", "还款金额", "应还本息", "本息合计", "月供金额", "本期应还金额",
         "应还款金额"},
        {"本金", "应还本金", "归还本金", "偿还本金", "实还本金", "本期本金", "还款本金"},
        {"利息", "应还利息", "归还利息", "偿还利息", "实还利息", "本期利息", "还款利息"},
        {"剩余本金", "贷款余额", "本金余额", "剩余应还本金", "剩余贷款本金", "剩余未还本金", "未还本金"},
        {"摘要", "交易类型", "备注", "类型", "还款类型", "说明"},
    }};
    return words;
}

// Length of the blank at s[i] (ASCII blank, tab, U+3000, U+00A0), 0 if none.
std::size_t blankAt(std::string_view s, std::size_t i)
{
    // Callers keep i below s.size(). In valid UTF-8 an offset inside a character matches nothing,
    // because the lead bytes of the wide blanks never occur as continuation bytes.
    if (s[i] == ' ' || s[i] == '\t')
        return 1;
    if (s.substr(i).starts_with("\u3000"))
        return 3;
    if (s.substr(i).starts_with("\u00a0"))
        return 2;
    return 0;
}

// Strips blanks and line breaks from both ends. The backward scan cannot use blankAt, which looks
// forward from a lead byte, so it compares the last three or two bytes with the wide blanks
// instead.
std::string trimmed(std::string_view s)
{
    std::size_t begin = 0;
    while (begin < s.size()) {
        const std::size_t n = blankAt(s, begin);
        if (n == 0 && s[begin] != '\n' && s[begin] != '\r')
            break;
        begin += n ? n : 1;
    }
    std::size_t end = s.size();
    while (end > begin) {
        if (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\n' || s[end - 1] == '\r')
            --end;
        else if (end - begin >= 3 && s.substr(end - 3, 3) == "\u3000")
            end -= 3;
        else if (end - begin >= 2 && s.substr(end - 2, 2) == "\u00a0")
            end -= 2;
        else
            break;
    }
    return std::string(s.substr(begin, end - begin));
}

// Full-width forms U+FF01..U+FF5E as their ASCII characters, U+3000 and
// U+00A0 as a space; everything else unchanged.
std::string narrowed(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xEF && i + 2 < s.size()) {
            const auto b = static_cast<unsigned char>(s[i + 1]), d = static_cast<unsigned char>(s[i + 2]);
            const bool continued = (b & 0xC0u) == 0x80u && (d & 0xC0u) == 0x80u;
            // Rebuilds the code point from its three bytes, the lead 0xEF giving 0xF000. A
            // full-width "１" is U+FF11, and less 0xFEE0 that is 0x31, the ASCII "1".
            const unsigned cp = 0xF000u | ((b & 0x3Fu) << 6) | (d & 0x3Fu);
            if (continued && cp >= 0xFF01 && cp <= 0xFF5E) {
                out.push_back(static_cast<char>(cp - 0xFEE0));
                i += 2;
                continue;
            }
        }
        // Only the multi-byte blanks are replaced here; a plain blank or tab has length 1 and is
        // copied below.
        if (std::size_t n = blankAt(s, i); n > 1) {
            out.push_back(' ');
            i += n - 1;
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

void eraseAll(std::string &s, std::string_view what)
{
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

// A header cell as compared with the words: no blanks, no bracketed unit
// ("本金(元)", "本金【元】"), no trailing 元, ':' or '*'.
std::string headerKey(std::string_view cell)
{
    // Narrowing comes first so that full-width brackets and colons are met by the ASCII
    // comparisons below: "本金（元）：" becomes "本金(元):" and ends as "本金".
    std::string s = narrowed(cell);
    std::erase_if(s, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '*'; });
    for (const auto &[open, close] : {std::pair<std::string_view, std::string_view>{"(", ")"},
                                      {"[", "]"}, {"【", "】"}, {"〔", "〕"}}) {
        // A bracket that is never closed takes the rest of the cell with it.
        for (auto at = s.find(open); at != std::string::npos; at = s.find(open, at)) {
            const auto end = s.find(close, at + open.size());
            s.erase(at, end == std::string::npos ? std::string::npos : end + close.size() - at);
        }
    }
    while (!s.empty() && s.back() == ':')
        s.pop_back();
    // "/元" is tried before "元" so that the slash goes too. A cell that is nothing but the unit is
    // kept.
    for (std::string_view tail : {"/元", "元"})
        if (s.size() > tail.size() && s.ends_with(tail))
            s.erase(s.size() - tail.size());
    return s;
}

struct Recognised {
    ColumnMap map;
    int meanings = 0;
};

// Matches each cell against the word lists and keeps one column per meaning. The lower position in
// a list wins: with both "日期" and "还款日期" present the latter gets the date, whichever comes first.
// Of two columns with the same word the left one stays, since the comparison is strict.
Recognised recognise(const StatementLine &line)
{
    Recognised r;
    r.map.headerLine = line.line;
    std::array<std::size_t, statementFieldCount> rank;
    rank.fill(SIZE_MAX);
    for (std::size_t c = 0; c < line.cells.size(); ++c) {
        const std::string key = headerKey(line.cells[c]);
        for (std::size_t f = 0; f < statementFieldCount; ++f) {
            const auto &words = headerWords()[f];
            const auto it = std::find(words.begin(), words.end(), key);
            const auto at = static_cast<std::size_t>(it - words.begin());
            if (it != words.end() && at < rank[f]) {
                rank[f] = at;
                r.map.columns[f] = static_cast<int>(c);
            }
        }
    }
    r.meanings = static_cast<int>(std::count_if(r.map.columns.begin(), r.map.columns.end(), [](int c) { return c >= 0; }));
    return r;
}

// The recognised header among the first ten lines, the earliest of those
// naming the most meanings; nullopt below two.
std::optional<Recognised> findHeader(const StatementTable &table)
{
    std::optional<Recognised> best;
    // The limit is on the line number in the text, so skipped empty lines count towards the ten.
    // Stopping at the first later line relies on the lines being in ascending order.
    for (std::size_t i = 0; i < table.lines.size() && table.lines[i].line <= 10; ++i) {
        Recognised r = recognise(table.lines[i]);
        if (r.meanings >= 2 && (!best || r.meanings > best->meanings))
            best = r;
    }
    return best;
}

// Lets readStatementText compare two ways of splitting the same text: the split that yields the
// better header wins.
int headerScore(const StatementTable &table)
{
    const auto h = findHeader(table);
    return h ? h->meanings : 0;
}

bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The sequence length follows from the lead byte; a stray continuation byte or an
        // impossible lead gives 0 and is refused.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // The smallest code point each length may encode, indexed by length. The bytes C0 80
        // decode to 0, below 0x80, and are refused as an overlong form; surrogates and values
        // above 0x10FFFF are refused as well.
        static constexpr unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// Cells separated by `sep`, a cell that starts with '"' quoted to its
// closing quote (which may be lines later).
StatementTable splitQuoted(std::string_view text, char sep)
{
    StatementTable table;
    StatementLine current;
    std::string cell;
    int line = 1;
    current.line = 1;
    // cellStarted is set once a cell has content, so a '"' in the middle of a cell is an ordinary
    // character and only a leading one opens a quotation.
    bool quoted = false, cellStarted = false;
    auto endCell = [&] {
        current.cells.push_back(trimmed(cell));
        cell.clear();
        cellStarted = false;
    };
    // Lines whose cells are all empty are dropped, but within a kept line the empty cells stay,
    // because columns are found by position.
    auto endLine = [&] {
        endCell();
        if (std::any_of(current.cells.begin(), current.cells.end(), [](const std::string &c) { return !c.empty(); }))
            table.lines.push_back(std::move(current));
        current = {};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        // Steps over the '\n' of a "\r\n" pair so that it counts as one line end.
        if (lineEnd && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside a quotation stands for one quote character; a single one
                // closes it. Separators inside are plain text, so "1,234.50" in quotes stays one
                // cell.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.push_back(lineEnd ? '\n' : c);
            }
            // Line breaks inside quotes still advance the count, so later line numbers match the
            // text. The row itself keeps the number of the line it began on.
            if (lineEnd)
                ++line;
            continue;
        }
        if (lineEnd) {
            endLine();
            // Must follow endLine, which resets current and with it the line number.
            current.line = ++line;
        } else if (c == sep) {
            endCell();
        } else if (c == '"' && !cellStarted && trimmed(cell).empty()) {
            cell.clear();
            quoted = cellStarted = true;
        } else {
            cell.push_back(c);
            if (blankAt(text, i) == 0)
                cellStarted = true;
        }
    }
    // Closes the last line when the text has no final line break; after a final break this is an
    // empty line and is dropped.
    endLine();
    return table;
}

// Cells separated by runs of two or more blanks; a line without such a run
// by single blanks.
StatementTable splitBlanks(std::string_view text)
{
    StatementTable table;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++number;
        // The runs of blanks: where they start, their byte length, their blank count.
        struct Run { std::size_t at, bytes; int count; };
        std::vector<Run> runs;
        for (std::size_t i = 0; i < line.size();) {
            std::size_t n = blankAt(line, i);
            if (n == 0) {
                ++i;
                continue;
            }
            Run run{i, 0, 0};
            while (i < line.size() && (n = blankAt(line, i)) > 0) {
                run.bytes += n;
                ++run.count;
                i += n;
            }
            runs.push_back(run);
        }
        // In "1  2024-01-15  100 元" the runs count 2, 2 and 1, so the line is wide and the single
        // blank stays inside the cell "100 元".
        const bool wide = std::any_of(runs.begin(), runs.end(), [](const Run &r) { return r.count >= 2; });
        StatementLine out{number, {}};
        std::size_t from = 0;
        for (const Run &r : runs) {
            if (wide && r.count < 2)
                continue;
            out.cells.push_back(std::string(line.substr(from, r.at - from)));
            from = r.at + r.bytes;
        }
        out.cells.push_back(std::string(line.substr(from)));
        // Indentation and trailing blanks leave empty cells at the ends, which would shift the
        // columns against the header.
        std::erase_if(out.cells, [](const std::string &c) { return c.empty(); });
        if (!out.cells.empty())
            table.lines.push_back(std::move(out));
        // Leaving here keeps text[end] below within the text.
        if (end == text.size())
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return table;
}

// Tells whether two blanks stand side by side within the first `lines` lines, a sign of columns
// laid out with blanks. It only breaks ties in readStatementText.
bool hasBlankRun(std::string_view text, std::size_t lines)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size() && seen < lines; ++i) {
        if (text[i] == '\n')
            ++seen;
        const std::size_t n = blankAt(text, i);
        if (n > 0 && i + n < text.size() && blankAt(text, i + n) > 0)
            return true;
    }
    return false;
}

std::string cellAt(const StatementLine &line, int column)
{
    return column >= 0 && static_cast<std::size_t>(column) < line.cells.size() ? line.cells[static_cast<std::size_t>(column)]
                                                                               : std::string();
}

// Dashes are how a table writes "no value"; callers pass text already stripped of blanks.
bool isEmptyMark(std::string_view s) { return s.empty() || s == "-" || s == "--" || s == "—" || s == "——"; }

struct DateCell {
    std::optional<Date> date;
    std::string error;
};

DateCell readStatementDate(std::string_view text)
{
    std::string s = trimmed(narrowed(text));
    // A time of day after the date, as spreadsheets write it, is not part of it.
    if (const auto blank = s.find_first_of(" T"); blank != std::string::npos && blank >= 8)
        s.erase(blank);
    if (s.empty())
        return {std::nullopt, "缺少还款日期"};
    // Eight bare digits are read as year, month and day; having checked them all, std::stoi cannot
    // throw. Other forms go to readDate.
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const Date d{std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2))};
        if (isValidDate(d))
            return {d, {}};
        return {std::nullopt, "还款日期不是有效的日期"};
    }
    const DateRead r = readDate(s, "还款日期");
    return {r.date, r.error};
}

struct PeriodCell {
    std::optional<int> period;
    bool bad = false;
};

// Accepts "3", "第3期" and "3/360", the last giving 3. An empty cell or a dash is no period and no
// fault, while a negative, overflowing or over 100000 value is bad.
PeriodCell readPeriod(std::string_view text)
{
    std::string s = trimmed(narrowed(text));
    if (isEmptyMark(s))
        return {};
    if (s.starts_with("第"))
        s.erase(0, std::string_view("第").size());
    int value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    const std::string_view rest(r.ptr, static_cast<std::size_t>(s.data() + s.size() - r.ptr));
    if (r.ec != std::errc() || value < 0 || value > 100000 || r.ptr == s.data()
        || !(rest.empty() || rest == "期" || rest.starts_with("/")))
        return {std::nullopt, true};
    return {value, false};
}

// A short month pulls the due day back to its last day: with due day 31, 28 February 2023 counts
// as on time.
bool onDueDay(Date d, int dueDay)
{
    return d.day == dueDay || (d.day == daysInMonth(d.year, d.month) && dueDay > d.day);
}

// The rows of `data` read by `map` into `out`.
void readRows(const std::vector<const StatementLine *> &data, const ColumnMap &map, Statement &out)
{
    // Checked before any row is read, so an oversized plan leaves only the error.
    if (data.size() > statementMaxRows) {
        out.error = "还款计划超过" + std::to_string(statementMaxRows) + "行，不能读入";
        return;
    }
    const auto col = [&map](StatementField f) { return map.column(f); };
    std::vector<bool> typed; // the kind came from the 摘要 column
    for (const StatementLine *line : data) {
        const std::string dateText = cellAt(*line, col(StatementField::date));
        const std::string principalText = cellAt(*line, col(StatementField::principal));
        const std::string interestText = cellAt(*line, col(StatementField::interest));
        const auto blank = [](const std::string &t) { return isEmptyMark(trimmed(t)); };
        if (blank(dateText) && blank(principalText) && blank(interestText))
            continue; // a note below the table
        if (recognise(*line).meanings >= 2)
            continue; // the header again, as a copy from a PDF repeats it on every page
        DateCell date = readStatementDate(dateText);
        if (!date.date) {
            // A totals line has amounts but no readable date; without this test it would be
            // reported as unreadable. The words are looked for only when the date has failed.
            const bool total = std::any_of(line->cells.begin(), line->cells.end(), [](const std::string &c) {
                return c.find("合计") != std::string::npos || c.find("总计") != std::string::npos
                    || c.find("小计") != std::string::npos;
            });
            if (total)
                continue;
        }
        StatementRow row;
        row.line = line->line;
        row.cells = line->cells;
        std::string reasons;
        // Gathers every reason found in the row, joined by "；", so that one pass reports all its
        // bad cells.
        const auto fault = [&reasons](std::string_view reason) {
            if (!reasons.empty())
                reasons += "；";
            reasons += reason;
        };
        if (date.date)
            row.date = *date.date;
        else
            fault(date.error);
        const PeriodCell period = readPeriod(cellAt(*line, col(StatementField::period)));
        if (period.bad)
            fault("期数不是整数");
        row.period = period.period;
        // Pairs each amount field with its member so that one loop reads all four. A column that
        // is not mapped gives an empty cell, which leaves the amount unset without a fault.
        const std::pair<StatementField, std::optional<Fen> StatementRow::*> amounts[] = {
            {StatementField::payment, &StatementRow::payment},
            {StatementField::principal, &StatementRow::principal},
            {StatementField::interest, &StatementRow::interest},
            {StatementField::balance, &StatementRow::balance}};
        for (const auto &[field, member] : amounts) {
            const AmountRead a = readStatementAmount(cellAt(*line, col(field)));
            if (!a.error.empty())
                fault(std::string(statementFieldName(field)) + a.error);
            row.*member = a.fen;
        }
        // One bad cell keeps the whole row out of out.rows, so it has no say in the due day
        // either.
        if (!reasons.empty()) {
            out.unreadable.push_back({line->line, reasons});
            continue;
        }
        const std::string kind = cellAt(*line, col(StatementField::kind));
        bool isTyped = true;
        // "结清" is tested before "提前" because "提前结清" contains both and means the loan is closed.
        if (kind.find("结清") != std::string::npos)
            row.kind = StatementRowKind::payoff;
        else if (kind.find("提前") != std::string::npos)
            row.kind = StatementRowKind::prepayment;
        else
            isTyped = kind.find("正常") != std::string::npos || kind.find("按期") != std::string::npos;
        // Pushed together with the row so that typed[i] describes out.rows[i]; the inference below
        // depends on that pairing.
        typed.push_back(isTyped);
        out.rows.push_back(std::move(row));
    }
    if (out.rows.empty()) {
        out.error = out.unreadable.empty() ? "没有还款行" : "没有可读的还款行";
        return;
    }
    // The due day: the day of month the instalments share most (the earliest
    // such day where two are as common).
    std::map<int, int> days;
    for (std::size_t i = 0; i < out.rows.size(); ++i)
        if (out.rows[i].kind == StatementRowKind::instalment)
            ++days[out.rows[i].date.day];
    // The map runs through the days in ascending order and the comparison is strict, which gives
    // the earliest day on a tie. dueDay stays 0 when no row is an instalment, and nothing is
    // inferred then.
    int dueDay = 0, most = 0;
    for (const auto &[day, count] : days)
        if (count > most)
            dueDay = day, most = count;
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        StatementRow &row = out.rows[i];
        if (typed[i] || dueDay == 0)
            continue;
        // With due day 20, an untyped row on the 7th with principal 50000 and no interest is a
        // prepayment if 300000 remains, and a payoff if the balance is 0. An unknown balance is
        // not equal to 0 and so gives a prepayment.
        if (row.principal.value_or(0) > 0 && row.interest.value_or(0) == 0 && !onDueDay(row.date, dueDay))
            row.kind = row.balance == Fen{0} ? StatementRowKind::payoff : StatementRowKind::prepayment;
    }
}

// Names the columns a plan cannot be read without, or returns an empty string. Date, principal and
// interest are each required, while payment and balance can stand in for one another.
std::string missingColumns(const ColumnMap &map)
{
    std::vector<std::string> missing;
    for (StatementField f : {StatementField::date, StatementField::principal, StatementField::interest})
        if (map.column(f) < 0)
            missing.push_back(std::string(statementFieldName(f)) + "列");
    if (map.column(StatementField::payment) < 0 && map.column(StatementField::balance) < 0)
        missing.push_back("月供列或剩余本金列");
    if (missing.empty())
        return {};
    std::string out = "找不到";
    for (std::size_t i = 0; i < missing.size(); ++i)
        out += (i ? "、" : "") + missing[i];
    return out;
}

} // namespace

std::string_view statementFieldName(StatementField field) { return fieldNames[fieldIndex(field)]; }

// Reads an amount in yuan into fen using integers only, so no rounding occurs. "￥1,234.5元" becomes
// "1234.5" and then 123450. An empty cell or a dash returns neither a value nor an error.
AmountRead readStatementAmount(std::string_view text)
{
    std::string s = narrowed(text);
    // "￥" lies outside the range that narrowed converts, so it needs its own entry.
    for (std::string_view noise : {" ", "\t", "\n", "\r", ",", "，", "元", "¥", "￥", "RMB", "CNY"})
        eraseAll(s, noise);
    if (isEmptyMark(s))
        return {};
    bool negative = false;
    std::size_t i = 0;
    // s[0] exists, since the empty string has returned above; so has a lone "-".
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    Fen whole = 0;
    std::size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        // At most 13 digits, leading zeros included, which keeps whole * 100 below 10^15.
        if (digits >= 13)
            return {std::nullopt, "位数太多"};
        whole = whole * 10 + (s[i] - '0');
    }
    Fen fraction = 0;
    std::size_t decimals = 0;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++decimals) {
            // Further decimals are accepted only as zeros: "12.500" is 1250 fen and "12.505" is
            // refused.
            if (decimals < 2)
                fraction = fraction * 10 + (s[i] - '0');
            else if (s[i] != '0')
                return {std::nullopt, "超过两位小数"};
        }
    }
    // Refuses leftover characters and a sign or point without any digit; ".5" and "5." both pass.
    if (i != s.size() || digits + decimals == 0)
        return {std::nullopt, "不是有效的金额"};
    // One decimal means tenths: in "1234.5" the 5 stands for 50 fen.
    if (decimals == 1)
        fraction *= 10;
    const Fen fen = whole * 100 + fraction;
    return {negative ? -fen : fen, {}};
}

StatementTable readStatementText(std::string_view utf8)
{
    if (utf8.size() > statementMaxBytes)
        return {{}, "超过5 MiB，不能读入"};
    // Left in place, the byte order mark would stick to the first cell and keep it from matching a
    // header word.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    if (utf8.find('\0') != std::string_view::npos)
        return {{}, "不是文本"};
    if (!validUtf8(utf8))
        return {{}, "不是UTF-8编码的文本"};
    StatementTable table;
    // One tab anywhere settles the separator, as in cells copied from a spreadsheet. Otherwise the
    // text is split both ways and the better header decides.
    if (utf8.find('\t') != std::string_view::npos) {
        table = splitQuoted(utf8, '\t');
    } else {
        StatementTable commas = splitQuoted(utf8, ',');
        StatementTable blanks = splitBlanks(utf8);
        const int c = headerScore(commas), b = headerScore(blanks);
        // On equal scores commas win only if there is a comma and no run of blanks near the top,
        // since a comma in a blank-aligned table may just group thousands.
        const bool preferCommas = c != b ? c > b : utf8.find(',') != std::string_view::npos && !hasBlankRun(utf8, 10);
        table = std::move(preferCommas ? commas : blanks);
    }
    if (table.lines.empty())
        table.error = "没有内容";
    return table;
}

Statement readStatementCells(const StatementTable &table, const ColumnMap *manual)
{
    Statement out;
    if (!table.error.empty()) {
        out.error = table.error;
        return out;
    }
    // A supplied map replaces recognition entirely, its headerLine included.
    if (manual) {
        out.columns = *manual;
    } else if (const auto header = findHeader(table)) {
        out.columns = header->map;
    } else {
        out.error = table.lines.empty() ? "没有内容" : "找不到表头";
        return out;
    }
    for (const StatementLine &line : table.lines)
        if (line.line == out.columns.headerLine)
            out.header = line.cells;
    if (std::string missing = missingColumns(out.columns); !missing.empty()) {
        out.error = std::move(missing);
        return out;
    }
    // Matters for a supplied map; a recognised one cannot give a column two meanings, as no header
    // word is in two lists.
    for (std::size_t a = 0; a < statementFieldCount; ++a)
        for (std::size_t b = a + 1; b < statementFieldCount; ++b)
            if (out.columns.columns[a] >= 0 && out.columns.columns[a] == out.columns.columns[b]) {
                out.error = std::string(fieldNames[a]) + "和" + std::string(fieldNames[b]) + "不能是同一列";
                return out;
            }
    // Lines up to and including the header are left out. Numbering starts at 1, so a headerLine of
    // 0 makes every line data.
    std::vector<const StatementLine *> data;
    for (const StatementLine &line : table.lines)
        if (line.line > out.columns.headerLine)
            data.push_back(&line);
    // The map passed is a reference into out, so readRows must not alter out.columns while it
    // reads.
    readRows(data, out.columns, out);
    if (!out.error.empty())
        out.rows.clear();
    return out;
}

// Offers a line to map by hand along with the columns already guessed. Without a recognised header
// it takes the widest of the first ten lines, the earliest of equals, whose guess may cover one
// meaning or none.
StatementHeader statementHeaderCandidate(const StatementTable &table)
{
    StatementHeader h;
    if (const auto header = findHeader(table)) {
        h.guess = header->map;
    } else {
        std::size_t most = 0;
        for (std::size_t i = 0; i < table.lines.size() && table.lines[i].line <= 10; ++i)
            if (table.lines[i].cells.size() > most) {
                most = table.lines[i].cells.size();
                h.guess = recognise(table.lines[i]).map;
            }
    }
    for (const StatementLine &line : table.lines)
        if (line.line == h.guess.headerLine)
            h.cells = line.cells;
    return h;
}

// Writes each accepted row as one text per field, in field order, from the original cells.
// Unmapped fields become empty texts, and kinds are not stored because reading back works them out
// again.
std::vector<StatementRowTexts> statementRowTexts(const Statement &statement)
{
    std::vector<StatementRowTexts> out;
    out.reserve(statement.rows.size());
    for (const StatementRow &row : statement.rows) {
        StatementRowTexts t;
        t.line = row.line;
        const StatementLine line{row.line, row.cells};
        for (std::size_t f = 0; f < statementFieldCount; ++f)
            t.texts[f] = cellAt(line, statement.columns.columns[f]);
        out.push_back(std::move(t));
    }
    return out;
}

// The reverse of statementRowTexts: column f holds field f and there is no header line, so all
// lines go to readRows under the same checks and the same inference of kinds.
Statement readStatementRowTexts(const std::vector<StatementRowTexts> &rows)
{
    Statement out;
    for (std::size_t f = 0; f < statementFieldCount; ++f) {
        out.columns.columns[f] = static_cast<int>(f);
        out.header.emplace_back(fieldNames[f]);
    }
    std::vector<StatementLine> lines;
    lines.reserve(rows.size());
    for (const StatementRowTexts &r : rows)
        lines.push_back({r.line, std::vector<std::string>(r.texts.begin(), r.texts.end())});
    // Pointers are taken only once `lines` is complete, since growing the vector could move its
    // elements.
    std::vector<const StatementLine *> data;
    for (const StatementLine &line : lines)
        data.push_back(&line);
    readRows(data, out.columns, out);
    if (!out.error.empty())
        out.rows.clear();
    return out;
}

} // namespace core
