/*
 * Turns raw statement text into a table of lines, each a list of cells with the number of the
 * source line it began on. readStatementText first turns away text that is too large, holds a NUL
 * or is not valid UTF-8, so the splitters work on well-formed bytes. A tab selects the quoted
 * splitter; otherwise the text is split both by commas and by blanks, and headerScore picks
 * between the results. The functions share no state, and a failure comes back as text in the
 * table's error.
 */
#include "core/statement/statement.h"

#include "core/statement/statementcells.h"

#include <algorithm>

namespace core {

namespace {

using namespace statementcells;

// The lead byte gives the length of the sequence, the bytes after it must have the form 10xxxxxx,
// and the code point is put together six bits at a time. Empty text is valid; a sequence cut off
// at the end is not.
bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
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
        // The smallest code point that needs n bytes, so an overlong form is refused: C0 80
        // decodes to 0, below the 0x80 a two-byte sequence must reach. Surrogates and values above
        // 10FFFF are refused too.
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
    bool quoted = false, cellStarted = false;
    auto endCell = [&] {
        current.cells.push_back(trimmed(cell));
        cell.clear();
        cellStarted = false;
    };
    auto endLine = [&] {
        endCell();
        // A line of empty cells is left out, but the line counter still moves on, so the numbers
        // of later lines match the source.
        if (std::any_of(current.cells.begin(), current.cells.end(), [](const std::string &c) { return !c.empty(); }))
            table.lines.push_back(std::move(current));
        current = {};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        if (lineEnd && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside a quoted cell stands for one: "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.push_back(lineEnd ? '\n' : c);
            }
            if (lineEnd)
                ++line;
            continue;
        }
        if (lineEnd) {
            endLine();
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
    // Ends a last line that has no line break; after a final break this is an empty line, which
    // endLine drops.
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
        const bool wide = std::any_of(runs.begin(), runs.end(), [](const Run &r) { return r.count >= 2; });
        StatementLine out{number, {}};
        std::size_t from = 0;
        for (const Run &r : runs) {
            // Where wide runs separate the cells, a single blank belongs to the cell: "第 1 期
            // 100.00" gives two cells, not four.
            if (wide && r.count < 2)
                continue;
            out.cells.push_back(std::string(line.substr(from, r.at - from)));
            from = r.at + r.bytes;
        }
        out.cells.push_back(std::string(line.substr(from)));
        std::erase_if(out.cells, [](const std::string &c) { return c.empty(); });
        if (!out.cells.empty())
            table.lines.push_back(std::move(out));
        if (end == text.size())
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return table;
}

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

} // namespace

StatementTable readStatementText(std::string_view utf8)
{
    if (utf8.size() > statementMaxBytes)
        return {{}, "超过5 MiB，不能读入"};
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    // NUL is valid UTF-8, so validUtf8 would let it pass.
    if (utf8.find('\0') != std::string_view::npos)
        return {{}, "不是文本"};
    if (!validUtf8(utf8))
        return {{}, "不是UTF-8编码的文本"};
    StatementTable table;
    if (utf8.find('\t') != std::string_view::npos) {
        table = splitQuoted(utf8, '\t');
    } else {
        StatementTable commas = splitQuoted(utf8, ',');
        StatementTable blanks = splitBlanks(utf8);
        const int c = headerScore(commas), b = headerScore(blanks);
        // The higher header score wins. At a tie a comma alone proves little, since amounts such
        // as 1,234.56 have them too, so commas are preferred only if no two blanks stand together
        // in the first ten lines.
        const bool preferCommas = c != b ? c > b : utf8.find(',') != std::string_view::npos && !hasBlankRun(utf8, 10);
        table = std::move(preferCommas ? commas : blanks);
    }
    if (table.lines.empty())
        table.error = "没有内容";
    return table;
}

} // namespace core
