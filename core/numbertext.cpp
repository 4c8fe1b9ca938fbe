/*
 * Reads a double from typed text and writes one back as money with two decimals or as a plain
 * number of up to 15 significant digits. Both writers take the same path: the value becomes 15
 * decimal digits and an exponent, these are laid on a grid of whole and fraction digits, and the
 * grid is then rounded or trimmed as text. Rounding thus works on the decimal digits, not on the
 * binary value.
 */
#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace core {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The 15 significant digits of |value| and the power of ten of the first one.
struct Decimal15 {
    std::string digits; // exactly 15 digits, the first non-zero unless value is 0
    int exponent = 0;   // |value| = d.dddddddddddddd x 10^exponent
};

// Precision 14 in scientific form gives one digit before the point and 14 after: 1234.5 becomes
// 123450000000000 with exponent 3.
Decimal15 decimal15(double value)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = text.find('e');
    Decimal15 d;
    d.digits.reserve(15);
    for (char c : text.substr(0, e))
        if (isDigit(c))
            d.digits.push_back(c);
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    d.exponent);
    return d;
}

// Places the digits of a Decimal15 on a plain decimal grid: `whole` digits
// before the point (at least one), `fraction` after it, zero-filled.
std::string placeDigits(const Decimal15 &d, int fraction, int &whole)
{
    whole = d.exponent >= 0 ? d.exponent + 1 : 1;
    std::string grid(static_cast<std::size_t>(whole + fraction), '0');
    // The i-th digit stands for 10^(exponent - i).
    for (int i = 0; i < 15; ++i) {
        // Never negative: for 0.05 the exponent is -2 and whole is 1, so the first digit lands at
        // index 2, the hundredths. Digits past the grid's end are cut, not rounded.
        const int at = whole - 1 - d.exponent + i;
        if (at < static_cast<int>(grid.size()))
            grid[static_cast<std::size_t>(at)] = d.digits[static_cast<std::size_t>(i)];
    }
    return grid;
}

} // namespace

// Takes the longest number at the start and ignores the rest, so "12abc" gives 12; text that
// starts with no number gives 0.
double readNumber(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    // Blanks go wherever they stand, so "1 234" reads as 1234.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);

    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t mantissaStart = i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        while (j < s.size() && isDigit(s[j]))
            ++j, ++fracDigits;
        // A point counts with digits on either side, as in "5." or ".5", but not alone.
        if (intDigits + fracDigits > 0)
            i = j;
    }
    if (intDigits + fracDigits == 0)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        // An exponent without digits is left out, so "2e+" reads as 2.
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }

    const char *first = s.data() + mantissaStart;
    const char *last = s.data() + i;
    double value = 0.0;
    const auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here: tell overflow from underflow
        // by the power of ten of the first significant digit.
        value = 0.0;
        const char *p = first;
        // For 0.001e-400 this starts at 0 and falls by one for each of the three zeros to -3; with
        // the exponent that makes -403, so the result stays 0.
        long long firstDigitPower = static_cast<long long>(intDigits) - 1;
        while (p < last && (*p == '0' || *p == '.')) {
            if (*p == '0')
                --firstDigitPower;
            ++p;
        }
        const char *e = p;
        while (e < last && *e != 'e' && *e != 'E')
            ++e;
        // Any exponent beyond this decides alone; clamping keeps the sum below exact.
        constexpr long long clamp = 1'000'000'000'000;
        long long exponent = 0;
        if (e < last) {
            const char *q = e + 1 + (e[1] == '+');
            const auto er = std::from_chars(q, last, exponent);
            // The exponent itself can overflow; then its sign alone picks the bound.
            if (er.ec == std::errc::result_out_of_range)
                exponent = (*q == '-') ? -clamp : clamp;
            exponent = std::clamp(exponent, -clamp, clamp);
        }
        // An all-zero mantissa leaves p at e and stays 0 whatever the exponent.
        if (p < e && firstDigitPower + exponent > 0)
            value = std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// 1.005 gives 1.01, since its 15 digits end in an exact 5 at the third decimal. Infinity and NaN
// give empty text.
std::string moneyText(double value)
{
    if (!std::isfinite(value))
        return {};
    const Decimal15 d = decimal15(value);
    int whole = 0;
    std::string grid = placeDigits(d, 3, whole);
    // Round half away from zero at the third decimal, then drop it.
    const bool up = grid.back() >= '5';
    grid.pop_back();
    if (up) {
        // The carry runs left through nines: 9.995 becomes 999, then 000, then 1000 with one more
        // whole digit, so 10.00.
        std::size_t at = grid.size();
        while (at > 0 && grid[at - 1] == '9')
            grid[--at] = '0';
        if (at == 0)
            grid.insert(grid.begin(), '1'), ++whole;
        else
            ++grid[at - 1];
    }
    std::size_t firstNonZero = 0;
    // Even a lone whole zero is dropped, so 0.5 is written .50.
    while (firstNonZero < static_cast<std::size_t>(whole) && grid[firstNonZero] == '0')
        ++firstNonZero;
    std::string out;
    // Tested after rounding, so that -0.001 gives .00 without a minus.
    const bool zero = grid.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero)
        out.push_back('-');
    out.append(grid, firstNonZero, static_cast<std::size_t>(whole) - firstNonZero);
    out.push_back('.');
    out.append(grid, static_cast<std::size_t>(whole), 2);
    return out;
}

std::string numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    const Decimal15 d = decimal15(value);
    // Enough places for the last of the 15 digits; from exponent 14 up there is no fraction.
    const int fraction = d.exponent < 14 ? 14 - d.exponent : 0;
    int whole = 0;
    std::string grid = placeDigits(d, fraction, whole);
    std::size_t end = grid.size();
    // Stops at the point, so the zeros of 1500 stay.
    while (end > static_cast<std::size_t>(whole) && grid[end - 1] == '0')
        --end;
    std::size_t begin = 0;
    // Unlike moneyText, this keeps one whole zero: 0.5 stays 0.5.
    while (begin + 1 < static_cast<std::size_t>(whole) && grid[begin] == '0')
        ++begin;
    std::string out;
    if (value < 0 && grid.find_first_not_of('0') != std::string::npos)
        out.push_back('-');
    out.append(grid, begin, static_cast<std::size_t>(whole) - begin);
    if (end > static_cast<std::size_t>(whole)) {
        out.push_back('.');
        out.append(grid, static_cast<std::size_t>(whole), end - static_cast<std::size_t>(whole));
    }
    return out;
}

} // namespace core
