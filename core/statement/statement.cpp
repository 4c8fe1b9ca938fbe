/*
 * Turns a table of text cells into typed repayment rows. The column map comes from the caller or
 * from a search for a header near the top; once it is found complete and free of doubly used
 * columns, the lines below the header are parsed. A line ends as a row, as an entry in the
 * unreadable list with its reasons, or is skipped as a note, total or repeated header. A second
 * pass over the rows then marks untyped prepayments by comparing dates with the usual due day.
 * Rows can also be given out as texts per field and read back through the same parser.
 */
#include "core/statement/statement.h"

#include "core/statement/statementcells.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace core {

namespace {

using namespace statementcells;

constexpr std::size_t fieldIndex(StatementField f) { return static_cast<std::size_t>(f); }

// Indexed by the enum's value, so the order here must match that of headerWords and of
// ColumnMap::columns. The names appear in error texts and as the header of re-read rows.
constexpr std::array<std::string_view, statementFieldCount> fieldNames{
    "期数", "还款日期", "月供", "本金", "利息", "剩余本金", "摘要"};

// The header words of each meaning, in order of preference where two columns
// claim one meaning.
const std::array<std::vector<std::string_view>, statementFieldCount> &headerWords()
{
    // Compared for equality with what headerKey returns, so a word containing a space or '(' could
    // never match.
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

// A header cell as compared with the words: no blanks, no bracketed unit
// ("本金(元)", "本金【元】"), no trailing 元, ':' or '*'.
std::string headerKey(std::string_view cell)
{
    std::string s = narrowed(cell);
    std::erase_if(s, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '*'; });
    for (const auto &[open, close] : {std::pair<std::string_view, std::string_view>{"(", ")"},
                                      {"[", "]"}, {"【", "】"}, {"〔", "〕"}}) {
        for (auto at = s.find(open); at != std::string::npos; at = s.find(open, at)) {
            // An opening bracket without its partner cuts off the rest of the cell. After an erase
            // the search resumes at the same position, where the following text now begins.
            const auto end = s.find(close, at + open.size());
            s.erase(at, end == std::string::npos ? std::string::npos : end + close.size() - at);
        }
    }
    // The colon goes first so that a 元 before it becomes the end of the text. Below, "/元" is tried
    // before "元", or the slash would stay behind, and the size check keeps a cell that is nothing
    // but the unit.
    while (!s.empty() && s.back() == ':')
        s.pop_back();
    for (std::string_view tail : {"/元", "元"})
        if (s.size() > tail.size() && s.ends_with(tail))
            s.erase(s.size() - tail.size());
    return s;
}

struct Recognised {
    ColumnMap map;
    int meanings = 0;
};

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
            // A lower position in the word list wins: with columns "日期" (position 4) and "还款日期"
            // (position 0), the second takes the date wherever it stands. Between two columns with
            // the same word the left one stays.
            if (it != words.end() && at < rank[f]) {
                rank[f] = at;
                r.map.columns[f] = static_cast<int>(c);
            }
        }
    }
    // Counts fields that found a column, not matching cells, so two columns claiming the principal
    // count once.
    r.meanings = static_cast<int>(std::count_if(r.map.columns.begin(), r.map.columns.end(), [](int c) { return c >= 0; }));
    return r;
}

// The recognised header among the first ten lines, the earliest of those
// naming the most meanings; nullopt below two.
std::optional<Recognised> findHeader(const StatementTable &table)
{
    std::optional<Recognised> best;
    // The limit is on the stored line number, not on the index, and the loop stops at the first
    // line past it, which relies on lines being in ascending order.
    for (std::size_t i = 0; i < table.lines.size() && table.lines[i].line <= 10; ++i) {
        Recognised r = recognise(table.lines[i]);
        if (r.meanings >= 2 && (!best || r.meanings > best->meanings))
            best = r;
    }
    return best;
}

} // namespace

namespace statementcells {

int headerScore(const StatementTable &table)
{
    const auto h = findHeader(table);
    // Either 0 or at least 2, since findHeader turns down a line with a single meaning.
    return h ? h->meanings : 0;
}

} // namespace statementcells

namespace {

std::string cellAt(const StatementLine &line, int column)
{
    // An unmapped field, whose column is negative, and a line too short for the column both read
    // as an empty cell.
    return column >= 0 && static_cast<std::size_t>(column) < line.cells.size() ? line.cells[static_cast<std::size_t>(column)]
                                                                               : std::string();
}

bool onDueDay(Date d, int dueDay)
{
    // The last day of a shorter month stands in for a later due day: with the 31st due, 30 April
    // counts and 29 April does not.
    return d.day == dueDay || (d.day == daysInMonth(d.year, d.month) && dueDay > d.day);
}

// The rows of `data` read by `map` into `out`.
void readRows(const std::vector<const StatementLine *> &data, const ColumnMap &map, Statement &out)
{
    // Counts the lines before any are skipped, so notes and totals use up the limit too.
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
        // A line lacking all three is dropped without a report, even if it has a payment or a
        // balance.
        if (blank(dateText) && blank(principalText) && blank(interestText))
            continue; // a note below the table
        if (recognise(*line).meanings >= 2)
            continue; // the header again, as a copy from a PDF repeats it on every page
        DateCell date = readStatementDate(dateText);
        if (!date.date) {
            // Looked for only when the date cannot be read, so a dated row that mentions 合计 in a
            // remark is still kept.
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
        // Gathers every complaint about the line, so that one entry in the unreadable list names
        // them all and not just the first.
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
        const std::pair<StatementField, std::optional<Fen> StatementRow::*> amounts[] = {
            {StatementField::payment, &StatementRow::payment},
            {StatementField::principal, &StatementRow::principal},
            {StatementField::interest, &StatementRow::interest},
            {StatementField::balance, &StatementRow::balance}};
        // An unmapped amount column goes through the same reader as an empty cell.
        for (const auto &[field, member] : amounts) {
            const AmountRead a = readStatementAmount(cellAt(*line, col(field)));
            if (!a.error.empty())
                fault(std::string(statementFieldName(field)) + a.error);
            row.*member = a.fen;
        }
        // A faulty line costs only itself: the others are still read, and the whole statement
        // fails only if no row is left.
        if (!reasons.empty()) {
            out.unreadable.push_back({line->line, reasons});
            continue;
        }
        const std::string kind = cellAt(*line, col(StatementField::kind));
        bool isTyped = true;
        // 结清 is tested before 提前 because "提前结清" contains both and has to come out as a payoff. A
        // text with 正常 or 按期 keeps the row's kind but counts as typed, which shields it from the
        // guess in the second pass.
        if (kind.find("结清") != std::string::npos)
            row.kind = StatementRowKind::payoff;
        else if (kind.find("提前") != std::string::npos)
            row.kind = StatementRowKind::prepayment;
        else
            isTyped = kind.find("正常") != std::string::npos || kind.find("按期") != std::string::npos;
        // Grows in step with out.rows, so one index serves both below. A new way to skip a line
        // must skip both or neither.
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
    // Rows already known as prepayments are left out, so their arbitrary dates do not sway the due
    // day. If there are no instalments it stays 0 and nothing is guessed.
    for (std::size_t i = 0; i < out.rows.size(); ++i)
        if (out.rows[i].kind == StatementRowKind::instalment)
            ++days[out.rows[i].date.day];
    int dueDay = 0, most = 0;
    for (const auto &[day, count] : days)
        if (count > most)
            dueDay = day, most = count;
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        StatementRow &row = out.rows[i];
        if (typed[i] || dueDay == 0)
            continue;
        // Principal without interest on a day other than the due day is taken as a prepayment.
        // With the 20th as due day, such a row on the 5th becomes a payoff if its balance is 0 and
        // a prepayment otherwise; an absent balance does not equal 0. A row that carries interest
        // is left an instalment.
        if (row.principal.value_or(0) > 0 && row.interest.value_or(0) == 0 && !onDueDay(row.date, dueDay))
            row.kind = row.balance == Fen{0} ? StatementRowKind::payoff : StatementRowKind::prepayment;
    }
}

std::string missingColumns(const ColumnMap &map)
{
    std::vector<std::string> missing;
    for (StatementField f : {StatementField::date, StatementField::principal, StatementField::interest})
        if (map.column(f) < 0)
            missing.push_back(std::string(statementFieldName(f)) + "列");
    // Either of these two columns is enough, so they are reported together and only when both are
    // missing. An empty result means the map is complete.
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

Statement readStatementCells(const StatementTable &table, const ColumnMap *manual)
{
    Statement out;
    if (!table.error.empty()) {
        out.error = table.error;
        return out;
    }
    // A map from the caller replaces the search entirely, and its headerLine still decides where
    // the data begins.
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
    // Unmapped fields share a negative column, so the sign is tested first; otherwise two absent
    // columns would be reported as the same one.
    for (std::size_t a = 0; a < statementFieldCount; ++a)
        for (std::size_t b = a + 1; b < statementFieldCount; ++b)
            if (out.columns.columns[a] >= 0 && out.columns.columns[a] == out.columns.columns[b]) {
                out.error = std::string(fieldNames[a]) + "和" + std::string(fieldNames[b]) + "不能是同一列";
                return out;
            }
    std::vector<const StatementLine *> data;
    // Whatever stands at or above the header line, such as a title or account details, is not read
    // as data.
    for (const StatementLine &line : table.lines)
        if (line.line > out.columns.headerLine)
            data.push_back(&line);
    readRows(data, out.columns, out);
    if (!out.error.empty())
        out.rows.clear();
    return out;
}

StatementHeader statementHeaderCandidate(const StatementTable &table)
{
    StatementHeader h;
    if (const auto header = findHeader(table)) {
        h.guess = header->map;
    } else {
        // With no recognisable header the widest of the first ten lines is offered, the earliest
        // if several are equally wide. Its map may then name one field or none, which leaves the
        // choice of columns to the caller.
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

std::vector<StatementRowTexts> statementRowTexts(const Statement &statement)
{
    std::vector<StatementRowTexts> out;
    out.reserve(statement.rows.size());
    for (const StatementRow &row : statement.rows) {
        StatementRowTexts t;
        t.line = row.line;
        // Rebuilt from the cells kept with the row, so the texts are the source's own and not
        // reformatted amounts or dates. Lines that ended as unreadable are not among them.
        const StatementLine line{row.line, row.cells};
        for (std::size_t f = 0; f < statementFieldCount; ++f)
            t.texts[f] = cellAt(line, statement.columns.columns[f]);
        out.push_back(std::move(t));
    }
    return out;
}

Statement readStatementRowTexts(const std::vector<StatementRowTexts> &rows)
{
    Statement out;
    for (std::size_t f = 0; f < statementFieldCount; ++f) {
        // Field f sits in column f, matching the layout of StatementRowTexts::texts. Every field
        // therefore has a column of its own, and the checks for missing or shared columns are not
        // needed here.
        out.columns.columns[f] = static_cast<int>(f);
        out.header.emplace_back(fieldNames[f]);
    }
    std::vector<StatementLine> lines;
    lines.reserve(rows.size());
    for (const StatementRowTexts &r : rows)
        lines.push_back({r.line, std::vector<std::string>(r.texts.begin(), r.texts.end())});
    // The pointers are taken after the vector has been filled, since growth could move its
    // elements. Each line keeps its original number, which is what a report of an unreadable line
    // shows.
    std::vector<const StatementLine *> data;
    for (const StatementLine &line : lines)
        data.push_back(&line);
    readRows(data, out.columns, out);
    if (!out.error.empty())
        out.rows.clear();
    return out;
}

} // namespace core
