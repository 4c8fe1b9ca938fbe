#include "core/base/numbertext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace core {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The 15 significant digits of |value| and the power of ten of the first one.
struct Decimal15 {
    std::array<char, 15> digits; // the first non-zero unless the value is 0
    int exponent = 0;            // |value| = d.dddddddddddddd x 10^exponent
};

__extension__ typedef unsigned __int128 Wide;

constexpr auto powersOfTen = [] {
    std::array<Wide, 23> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// The 15 digits in integers, far faster than std::to_chars with a precision:
// the value's 53-bit mantissa times a power of ten, shifted back with
// rounding half to even, as std::to_chars rounds. Exact for magnitudes in
// [1e-7, 1e15), where that product fits 128 bits even when the first guess
// of the exponent is one too low; others return false.
bool decimal15Exact(double magnitude, Decimal15 &d)
{
    if (!(magnitude >= 1e-7 && magnitude < 1e15))
        return false;
    // magnitude = mantissa x 2^-shift, all normal numbers here
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1022; // as frexp gives it
    const int shift = 53 - binaryExponent;
    // floor(log10(magnitude)) is this or one more.
    int exponent = ((binaryExponent - 1) * 78913) >> 18;
    constexpr std::uint64_t limit = 1'000'000'000'000'000; // 10^15
    for (;;) {
        if (exponent > 14)
            return false; // rounded up to 10^15: beyond the range above
        const Wide scaled = mantissa * powersOfTen[static_cast<std::size_t>(14 - exponent)];
        Wide rounded = scaled >> shift;
        const Wide rest = scaled - (rounded << shift);
        const Wide half = Wide(1) << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1)))
            ++rounded;
        if (rounded >= limit) {
            ++exponent;
            continue;
        }
        char buf[20];
        std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(rounded));
        std::copy_n(buf, 15, d.digits.begin());
        d.exponent = exponent;
        return true;
    }
}

Decimal15 decimal15(double value)
{
    const double magnitude = std::fabs(value);
    Decimal15 d;
    d.digits.fill('0');
    if (decimal15Exact(magnitude, d))
        return d;
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = text.find('e');
    std::size_t n = 0;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits[n++] = text[i];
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
        const int at = whole - 1 - d.exponent + i;
        if (at < static_cast<int>(grid.size()))
            grid[static_cast<std::size_t>(at)] = d.digits[static_cast<std::size_t>(i)];
    }
    return grid;
}

} // namespace

double readNumber(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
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
        if (intDigits + fracDigits > 0)
            i = j;
    }
    if (intDigits + fracDigits == 0)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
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
            if (er.ec == std::errc::result_out_of_range)
                exponent = (*q == '-') ? -clamp : clamp;
            exponent = std::clamp(exponent, -clamp, clamp);
        }
        if (p < e && firstDigitPower + exponent > 0)
            value = std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

void appendMoneyText(std::string &out, double value)
{
    if (!std::isfinite(value))
        return;
    const Decimal15 d = decimal15(value);
    // The amount in fen, as digits: every digit from 10^exponent down to
    // 10^-2, zero-filled past the 15th, rounded half away from zero by the
    // next one. Three leading zeros take a carry and keep two decimals.
    const int kept = d.exponent + 3;
    if (kept < 0) {
        out.append(".00"); // below a tenth of a fen
        return;
    }
    char fen[3 + 320];
    const std::size_t size = 3 + static_cast<std::size_t>(kept);
    std::fill(fen, fen + size, '0');
    std::copy_n(d.digits.begin(), std::min(kept, 15), fen + 3);
    if (kept < 15 && d.digits[static_cast<std::size_t>(kept)] >= '5') {
        std::size_t at = size;
        while (fen[--at] == '9')
            fen[at] = '0';
        ++fen[at];
    }
    const std::size_t integerEnd = size - 2;
    std::size_t first = 0;
    while (first < integerEnd && fen[first] == '0')
        ++first;
    const bool zero = first == integerEnd && fen[integerEnd] == '0' && fen[integerEnd + 1] == '0';
    if (value < 0 && !zero)
        out.push_back('-');
    out.append(fen + first, fen + integerEnd);
    out.push_back('.');
    out.append(fen + integerEnd, 2);
}

void appendNumberText(std::string &out, double value)
{
    if (!std::isfinite(value))
        return;
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // Whole numbers of up to 15 digits are their own 15-digit form.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        out.append(buf, res.ptr);
        return;
    }
    const Decimal15 d = decimal15(value);
    const int fraction = d.exponent < 14 ? 14 - d.exponent : 0;
    int whole = 0;
    std::string grid = placeDigits(d, fraction, whole);
    std::size_t end = grid.size();
    while (end > static_cast<std::size_t>(whole) && grid[end - 1] == '0')
        --end;
    std::size_t begin = 0;
    while (begin + 1 < static_cast<std::size_t>(whole) && grid[begin] == '0')
        ++begin;
    if (value < 0 && grid.find_first_not_of('0') != std::string::npos)
        out.push_back('-');
    out.append(grid, begin, static_cast<std::size_t>(whole) - begin);
    if (end > static_cast<std::size_t>(whole)) {
        out.push_back('.');
        out.append(grid, static_cast<std::size_t>(whole), end - static_cast<std::size_t>(whole));
    }
}

std::string moneyText(double value)
{
    std::string out;
    appendMoneyText(out, value);
    return out;
}

std::string numberText(double value)
{
    std::string out;
    appendNumberText(out, value);
    return out;
}

} // namespace core
