/*
 * Turns the text of one cell into a date, a period number or an amount in fen. Each reader first
 * passes the text through narrowed, so that full-width and ASCII input share one parser, then
 * strips blanks and parses the rest. A cell that can't be read is reported in the returned struct,
 * with a reason for dates and amounts and a flag for periods. A blank period or amount is no
 * error, but a blank date is.
 */
#include "core/statement/statementcells.h"

#include <algorithm>
#include <charconv>

namespace core {

namespace statementcells {

std::size_t blankAt(std::string_view s, std::size_t i)
{
    if (s[i] == ' ' || s[i] == '\t')
        return 1;
    if (s.substr(i).starts_with("\u3000"))
        return 3;
    if (s.substr(i).starts_with("\u00a0"))
        return 2;
    return 0;
}

// The front can ask blankAt, but at the back only a character's last byte is at hand, so whole
// suffixes are compared there. Line breaks are tested apart because blankAt does not count them.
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

std::string narrowed(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xEF && i + 2 < s.size()) {
            const auto b = static_cast<unsigned char>(s[i + 1]), d = static_cast<unsigned char>(s[i + 2]);
            const bool continued = (b & 0xC0u) == 0x80u && (d & 0xC0u) == 0x80u;
            // Rebuilds the code point from its three bytes: "１" is EF BC 91, which gives 0xFF11,
            // and less 0xFEE0 that is 0x31, "1".
            const unsigned cp = 0xF000u | ((b & 0x3Fu) << 6) | (d & 0x3Fu);
            if (continued && cp >= 0xFF01 && cp <= 0xFF5E) {
                out.push_back(static_cast<char>(cp - 0xFEE0));
                i += 2;
                continue;
            }
        }
        // One-byte blanks fall through unchanged; for the longer ones the loop's own ++i steps
        // over the last byte.
        if (std::size_t n = blankAt(s, i); n > 1) {
            out.push_back(' ');
            i += n - 1;
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

DateCell readStatementDate(std::string_view text)
{
    // Narrowing first turns U+3000 into a blank that the time cut can find. The cut needs eight
    // characters before it, the length of "2024-1-5".
    std::string s = trimmed(narrowed(text));
    // A time of day after the date, as spreadsheets write it, is not part of it.
    if (const auto blank = s.find_first_of(" T"); blank != std::string::npos && blank >= 8)
        s.erase(blank);
    if (s.empty())
        return {std::nullopt, "缺少还款日期"};
    // With eight digits checked, stoi cannot throw. "20240230" is refused here and does not go on
    // to readDate.
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const Date d{std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2))};
        if (isValidDate(d))
            return {d, {}};
        return {std::nullopt, "还款日期不是有效的日期"};
    }
    const DateRead r = readDate(s, "还款日期");
    return {r.date, r.error};
}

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
    // from_chars accepts a minus sign, hence the test below zero. "第3期" and "3/360" both give 3,
    // while "3.0" is bad.
    if (r.ec != std::errc() || value < 0 || value > 100000 || r.ptr == s.data()
        || !(rest.empty() || rest == "期" || rest.starts_with("/")))
        return {std::nullopt, true};
    return {value, false};
}

} // namespace statementcells

namespace {

void eraseAll(std::string &s, std::string_view what)
{
    // The search resumes at the same place because the text behind has moved up. An empty `what`
    // would never end.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

} // namespace

using namespace statementcells;

AmountRead readStatementAmount(std::string_view text)
{
    std::string s = narrowed(text);
    // Erased anywhere in the cell, before the empty test, so "¥ -" counts as blank. "￥" is U+FFE5,
    // beyond the range narrowed converts, and needs its own entry.
    for (std::string_view noise : {" ", "\t", "\n", "\r", ",", "，", "元", "¥", "￥", "RMB", "CNY"})
        eraseAll(s, noise);
    if (isEmptyMark(s))
        return {};
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    Fen whole = 0;
    std::size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        // Thirteen digits keep the amount in fen below 10^15; leading zeros count too.
        if (digits >= 13)
            return {std::nullopt, "位数太多"};
        whole = whole * 10 + (s[i] - '0');
    }
    Fen fraction = 0;
    std::size_t decimals = 0;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++decimals) {
            if (decimals < 2)
                fraction = fraction * 10 + (s[i] - '0');
            else if (s[i] != '0')
                return {std::nullopt, "超过两位小数"};
        }
    }
    // "12." and ".5" pass, but a lone sign or point has no digit and is refused.
    if (i != s.size() || digits + decimals == 0)
        return {std::nullopt, "不是有效的金额"};
    // "12.5" has read fraction 5, which means 50 fen, giving 1250.
    if (decimals == 1)
        fraction *= 10;
    const Fen fen = whole * 100 + fraction;
    return {negative ? -fen : fen, {}};
}

} // namespace core
