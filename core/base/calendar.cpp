/*
 * Turns typed dates into checked Date values, writes them back as text and counts the days between
 * them. readDate has normalised() reduce the text to ASCII, splits it at one kind of separator,
 * and lets isValidDate decide whether the three numbers form a date. The writing and counting
 * functions do no such check and take the Date as given.
 */
#include "core/base/calendar.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace core {

namespace {

// The text with full-width digits and separators as ASCII, 年/月 as '-' and
// 日 dropped, blanks at either end removed; empty when a character is not
// part of a date.
std::string normalised(std::string_view text, bool &foreign)
{
    std::string s;
    foreign = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Reads 0 past the end, so a character cut short matches no case below and counts as
        // foreign.
        const auto at = [&](std::size_t k) -> unsigned {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if (c < 0x80) {
            s.push_back(static_cast<char>(c));
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\u3000")) {
            s.push_back(' ');
        } else if (c == 0xEF && at(1) == 0xBC && at(2) >= 0x90 && at(2) <= 0x99) {
            // Full-width 0 to 9 are EF BC 90 to EF BC 99 in UTF-8: EF BC 97 gives '0' + 7, '7'.
            s.push_back(static_cast<char>('0' + (at(2) - 0x90)));
        } else if (c == 0xEF && at(1) == 0xBC && (at(2) == 0x8D || at(2) == 0x8E || at(2) == 0x8F)) {
            s.push_back(at(2) == 0x8D ? '-' : at(2) == 0x8E ? '.' : '/');
        } else if (rest.starts_with("年") || rest.starts_with("月")) {
            s.push_back('-');
        } else if (rest.starts_with("日")) {
            s.push_back('#'); // only at the end
        } else {
            foreign = true;
            return {};
        }
        // The loop's own ++i steps over the third byte.
        i += 2; // every accepted character above is three bytes
    }
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 29;
    return month >= 1 && month <= 12 ? days[month - 1] : 0;
}

bool isValidDate(Date d)
{
    return d.year >= 1900 && d.year <= 2200 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

DateRead readDate(std::string_view text, std::string_view field)
{
    bool foreign = false;
    std::string s = normalised(text, foreign);
    const std::string invalid = std::string(field) + "不是有效的日期";
    // Both cases arrive as an empty string; `foreign` tells an unreadable text from a blank one.
    if (s.empty())
        return {std::nullopt, foreign ? invalid : "请填写" + std::string(field), !foreign};
    const bool chinese = s.back() == '#';
    if (chinese)
        s.pop_back();
    // One separator throughout: '-', '/' or '.' (年月日 read as '-').
    const auto sep = s.find_first_of("-/.");
    if (sep == std::string::npos)
        return {std::nullopt, invalid};
    const char separator = s[sep];
    std::vector<int> parts;
    std::size_t start = 0;
    // Up to four parts are read, so that "2021-7-27-1" fails the count of three below instead of
    // losing its tail.
    while (parts.size() < 4) {
        const auto end = s.find(separator, start);
        const std::string_view piece = std::string_view(s).substr(start, end == std::string::npos ? end : end - start);
        int value = 0;
        const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars stops at the first character that is no digit, so the end check rejects
        // "27a", inner blanks and a second kind of separator: "2021-7/27" leaves the piece "7/27",
        // read only up to '/'.
        if (piece.empty() || piece.size() > 4 || r.ec != std::errc() || r.ptr != piece.data() + piece.size())
            return {std::nullopt, invalid};
        parts.push_back(value);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A closing 日 goes only with '-', which 年 and 月 have become: "2021/7/27日" is refused.
    if (parts.size() != 3 || (chinese && separator != '-'))
        return {std::nullopt, invalid};
    const Date date{parts[0], parts[1], parts[2]};
    if (!isValidDate(date))
        return {std::nullopt, invalid};
    return {date, {}};
}

char *writeDate(char *at, Date d)
{
    auto two = [&at](int v) {
        *at++ = static_cast<char>('0' + v / 10 % 10);
        *at++ = static_cast<char>('0' + v % 10);
    };
    // An int takes at most 11 characters, so the whole text needs at most 11 + 6 = 17.
    at = std::to_chars(at, at + 11, d.year).ptr;
    *at++ = '-';
    two(d.month);
    *at++ = '-';
    two(d.day);
    return at;
}

std::string dateText(Date d)
{
    char buf[20];
    return std::string(buf, writeDate(buf, d));
}

int days30E360(Date a, Date b)
{
    // Only day 31 is pulled back to 30; the end of February is not stretched. From 2021-01-31 to
    // 2021-02-28 gives 30 + 28 - 30 = 28.
    return 360 * (b.year - a.year) + 30 * (b.month - a.month) + std::min(b.day, 30) - std::min(a.day, 30);
}

namespace {

// Days since 1 March of year 0 of the proleptic Gregorian calendar: years
// counted from March put the leap day last, so each month's offset is fixed.
int dayNumber(Date d)
{
    const int y = d.month <= 2 ? d.year - 1 : d.year;
    const int m = d.month <= 2 ? d.month + 9 : d.month - 3;
    // (153 * m + 2) / 5 is the number of days before month m, counted from March as 0: April gives
    // 155 / 5 = 31, May 308 / 5 = 61.
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + d.day - 1;
}

} // namespace

int actualDays(Date a, Date b) { return dayNumber(b) - dayNumber(a); }

} // namespace core
