/*
 * Turns a typed number into exact decimal digits and then into a scaled integer, with no floating
 * point on the way. readDigits first rewrites the UTF-8 text as plain ASCII, then matches that
 * against one fixed shape, so full-width and half-width typing share a grammar. scaled takes its
 * result, hands an earlier fault on unchanged and shifts the point by the caller's decimals. A
 * number with too many decimals is refused, not rounded.
 */
#include "core/plan/numberrule.h"

namespace core::numberrule {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Markers the scan leaves for 万 and 元; no typed byte below 0x80 maps to them.
constexpr char wan = 'w', yuan = 'y';

Digits faulty(PlanFault fault)
{
    Digits d;
    d.fault = fault;
    return d;
}

} // namespace

Digits readDigits(std::string_view text, Suffix suffix, Sign sign)
{
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == ',')
            continue;
        if (c < 0x80) {
            if (!isDigit(static_cast<char>(c)) && c != '.' && c != '-' && c != '%')
                return faulty(PlanFault::notNumber);
            s.push_back(static_cast<char>(c));
            continue;
        }
        // Reads past the end give 0, which matches none of the bytes tested below, so a character
        // cut short ends as notNumber.
        const auto at = [&](std::size_t k) -> unsigned {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) { // U+3000 ideographic space
            i += 2;
            continue;
        }
        if (sign == Sign::allowed && c == 0xE2 && at(1) == 0x88 && at(2) == 0x92) { // − U+2212
            s.push_back('-');
            i += 2;
            continue;
        }
        if (suffix == Suffix::yuan && ((c == 0xE4 && at(1) == 0xB8 && at(2) == 0x87) || // 万 U+4E07
                                       (c == 0xE5 && at(1) == 0x85 && at(2) == 0x83))) { // 元 U+5143
            s.push_back(c == 0xE4 ? wan : yuan);
            i += 2;
            continue;
        }
        if (c == 0xEF && at(1) == 0xBC) { // U+FF00 .. U+FF3F
            const unsigned d = at(2);
            if (d == 0x8C) { // the full-width comma, typed with full-width digits
                i += 2;
                continue;
            }
            const char ascii = d >= 0x90 && d <= 0x99             ? static_cast<char>('0' + (d - 0x90))
                               : d == 0x8E                        ? '.'
                               : d == 0x85                        ? '%'
                               : d == 0x8D && sign == Sign::allowed ? '-'
                                                                  : '\0';
            if (ascii != '\0') {
                s.push_back(ascii);
                i += 2;
                continue;
            }
        }
        return faulty(PlanFault::notNumber);
    }
    if (s.empty())
        return faulty(PlanFault::empty);

    std::size_t i = 0;
    // A "-" anywhere but in front matches nothing below and stops the scan short, so "5-3" is
    // notNumber.
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    const std::size_t wholeStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    const std::size_t wholeEnd = i;
    std::size_t fractionStart = i, fractionEnd = i;
    if (i < s.size() && s[i] == '.') {
        fractionStart = ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        fractionEnd = i;
    }
    bool tenThousands = false;
    if (suffix == Suffix::percent && i < s.size() && s[i] == '%')
        ++i;
    if (suffix == Suffix::yuan) {
        // 万 has to come before 元: "3万元" is read to its end, "3元万" leaves a marker over and fails.
        tenThousands = i < s.size() && s[i] == wan;
        if (tenThousands)
            ++i;
        if (i < s.size() && s[i] == yuan)
            ++i;
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." and "-" don't.
    if (i != s.size() || (wholeEnd == wholeStart && fractionEnd == fractionStart))
        return faulty(PlanFault::notNumber);
    // Tested after the shape, so "-." is notNumber and "-5" negative; "-0" counts as negative too.
    if (negative && sign == Sign::refused)
        return faulty(PlanFault::negative);

    // Zero, however typed, ends with whole and fraction both empty.
    std::size_t first = wholeStart;
    while (first < wholeEnd && s[first] == '0')
        ++first;
    std::size_t end = fractionEnd;
    while (end > fractionStart && s[end - 1] == '0')
        --end;
    return {PlanFault::none, s.substr(first, wholeEnd - first), s.substr(fractionStart, end - fractionStart),
            tenThousands, negative};
}

// The number times 10^decimals, at most `limit`.
Scaled scaled(const Digits &d, std::size_t decimals, std::int64_t limit)
{
    if (d.fault != PlanFault::none)
        return {d.fault};
    if (d.fraction.size() > decimals)
        return {PlanFault::decimals};
    // Eighteen digits stay below 10^18 and fit std::int64_t, so the loops below can't overflow
    // before the limit is checked.
    if (d.whole.size() + decimals > 18)
        return {PlanFault::tooLarge};
    std::int64_t value = 0;
    for (char c : d.whole)
        value = value * 10 + (c - '0');
    // Missing decimals are filled with zeros: "12.5" at 2 decimals goes 12, 125, 1250.
    for (std::size_t k = 0; k < decimals; ++k)
        value = value * 10 + (k < d.fraction.size() ? d.fraction[k] - '0' : 0);
    if (value > limit)
        return {PlanFault::tooLarge};
    return {PlanFault::none, value};
}

} // namespace core::numberrule
