/*
 * Turns the texts typed for a loan plan into integers (fen, millionths of a percent, months,
 * calendar numbers) or into an error that names the field. readDigits strips separators and checks
 * the grammar, scaled turns its digit strings into a bounded integer without floating point, and
 * decimalField, integerField and termField word the faults of these steps. The public readers call
 * them field by field and return at the first error, so the order of their calls decides which
 * error is reported. No state is kept between calls; a fault travels in the returned struct, not
 * as an exception.
 */
#include "planfields.h"

#include <algorithm>
#include <initializer_list>

namespace core {

namespace {

// The limits are inclusive: scaled rejects only values above them, so exactly 10^12 yuan and
// exactly 100% pass.
constexpr Fen maxAmount = 100'000'000'000'000; // 10^12 yuan
constexpr MicroPercent maxRate = 100'000'000;  // 100%
constexpr int maxMonths = 1200;                // 100 years

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes views, so literals, field names and strings can be mixed; they need to live only until the
// call returns.
std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (auto p : parts)
        out += p;
    return out;
}

// ---- the number rule ---------------------------------------------------------

// What a field's text may end in besides digits.
enum class Suffix { none, percent, yuan }; // rates: %; amounts: 万, 元, 万元

// A text read by the number rule: the integer digits without leading zeros
// and the fraction without trailing zeros, so that "007.50" is "7" and "5";
// tenThousands when it ends in 万.
struct Digits {
    // Checked before the other members: a faulty result has both strings empty, which otherwise
    // reads as zero.
    PlanFault fault = PlanFault::none;
    std::string whole, fraction;
    bool tenThousands = false;
};

// Markers the scan leaves for 万 and 元; no typed byte below 0x80 maps to them.
constexpr char wan = 'w', yuan = 'y';

Digits faulty(PlanFault fault)
{
    Digits d;
    d.fault = fault;
    return d;
}

// Works in two passes: the first reduces the UTF-8 text to a short ASCII string s, dropping blanks
// and commas and mapping full-width forms; the second matches s against an optional minus, digits,
// an optional point with digits, and the suffix. "１，２００.５０ 元" becomes "1200.50y" and yields "1200"
// and "5".
Digits readDigits(std::string_view text, Suffix suffix)
{
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Commas and blanks are dropped wherever they stand, so grouping is not checked: "1,00 0"
        // reads as 1000.
        if (c == ' ' || c == '\t' || c == ',')
            continue;
        if (c < 0x80) {
            // '-' and '%' pass here in any position and for any suffix; the second pass rejects
            // those out of place, such as "5%" read with Suffix::none.
            if (!isDigit(static_cast<char>(c)) && c != '.' && c != '-' && c != '%')
                return faulty(PlanFault::notNumber);
            s.push_back(static_cast<char>(c));
            continue;
        }
        // Yields 0 past the end, which equals none of the bytes compared below, so a character cut
        // off at the end of the text matches nothing and is refused.
        const auto at = [&](std::size_t k) -> unsigned {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) { // U+3000 ideographic space
            // Skips the two continuation bytes; the loop's own ++i takes the first. The same holds
            // for each three-byte match below.
            i += 2;
            continue;
        }
        if (suffix == Suffix::yuan && ((c == 0xE4 && at(1) == 0xB8 && at(2) == 0x87) || // 万 U+4E07
                                       (c == 0xE5 && at(1) == 0x85 && at(2) == 0x83))) { // 元 U+5143
            // The lead byte alone tells the two characters apart, as the condition has already
            // matched all three bytes.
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
            // The last byte of full-width 0 to 9 runs from 0x90 to 0x99, so 0x93 gives '3'. A '\0'
            // means no counterpart is accepted, and the text falls through to notNumber; this
            // includes the full-width minus.
            const char ascii = d >= 0x90 && d <= 0x99 ? static_cast<char>('0' + (d - 0x90))
                               : d == 0x8E            ? '.'
                               : d == 0x85            ? '%'
                                                      : '\0';
            if (ascii != '\0') {
                s.push_back(ascii);
                i += 2;
                continue;
            }
        }
        return faulty(PlanFault::notNumber);
    }
    // Tested after stripping, so a text of blanks and commas alone counts as empty, not as a bad
    // number. It also makes s[0] below valid.
    if (s.empty())
        return faulty(PlanFault::empty);

    std::size_t i = 0;
    // The sign is only noted here and reported once the rest has parsed, so "-5" is negative while
    // "-abc" and a lone "-" are notNumber.
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    const std::size_t wholeStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    const std::size_t wholeEnd = i;
    // Without a point both ends stay equal, giving an empty fraction to the substr at the end.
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
    // The order is fixed, 万 before 元, and each may be missing: "3万", "3元" and "3万元" pass, "3元万"
    // leaves a character over and fails.
    if (suffix == Suffix::yuan) {
        tenThousands = i < s.size() && s[i] == wan;
        if (tenThousands)
            ++i;
        if (i < s.size() && s[i] == yuan)
            ++i;
    }
    // Anything left over fails, such as a second point. At least one digit is needed on either
    // side of the point: "5." and ".5" pass, "." does not.
    if (i != s.size() || (wholeEnd == wholeStart && fractionEnd == fractionStart))
        return faulty(PlanFault::notNumber);
    if (negative)
        return faulty(PlanFault::negative);

    // Zero loses all its digits: "0.00" ends as two empty strings, and the callers must read an
    // empty whole as 0.
    std::size_t first = wholeStart;
    while (first < wholeEnd && s[first] == '0')
        ++first;
    std::size_t end = fractionEnd;
    while (end > fractionStart && s[end - 1] == '0')
        --end;
    return {PlanFault::none, s.substr(first, wholeEnd - first), s.substr(fractionStart, end - fractionStart),
            tenThousands};
}

struct Scaled {
    PlanFault fault = PlanFault::none;
    std::int64_t value = 0;
};

// The number times 10^decimals, at most `limit`.
Scaled scaled(const Digits &d, std::size_t decimals, std::int64_t limit)
{
    // Passes a reading fault through unchanged, so callers can chain readDigits and scaled and
    // test one fault.
    if (d.fault != PlanFault::none)
        return {d.fault};
    // Trailing zeros are already gone, so "1.500" fits two decimals while "1.505" does not. As
    // this comes first, a number both too long and too fine is reported as decimals.
    if (d.fraction.size() > decimals)
        return {PlanFault::decimals};
    // At most 18 digits in total stay below 10^18, which fits in 64 bits, so the loops below
    // cannot overflow before the limit is compared.
    if (d.whole.size() + decimals > 18)
        return {PlanFault::tooLarge};
    std::int64_t value = 0;
    for (char c : d.whole)
        value = value * 10 + (c - '0');
    // Missing decimals are filled with zeros: "12.5" with two decimals goes 12, 125, 1250.
    for (std::size_t k = 0; k < decimals; ++k)
        value = value * 10 + (k < d.fraction.size() ? d.fraction[k] - '0' : 0);
    if (value > limit)
        return {PlanFault::tooLarge};
    return {PlanFault::none, value};
}

FieldError fieldError(PlanField field, PlanFault fault, std::string text)
{
    return {field, fault, std::move(text)};
}

// The faults every field words alike; the others' words are the caller's.
FieldError commonError(PlanFault fault, std::string_view name, PlanField field)
{
    // Callers deal with decimals, tooLarge and none themselves before coming here, so the default
    // is not reached from them. A new PlanFault returned by readDigits needs a case here, or it
    // would come back as a default FieldError.
    switch (fault) {
    case PlanFault::empty:
        return fieldError(field, fault, concat({"请填写", name}));
    case PlanFault::notNumber:
        return fieldError(field, fault, concat({name, "不是有效的数字"}));
    case PlanFault::negative:
        return fieldError(field, fault, concat({name, "不能为负数"}));
    default:
        return {};
    }
}

struct FieldRead {
    std::int64_t value = 0;
    FieldError error;
};

// A decimal field: an amount (fen) or a rate (millionths of a percent).
struct DecimalKind {
    // Tells readDigits which ending to accept; the ending stays optional, so "4.9" and "4.9%" read
    // alike.
    Suffix suffix;
    // Sets the unit of the result: 2 turns yuan into fen, 6 turns "4.9" percent into 4'900'000.
    std::size_t decimals;
    std::int64_t limit;
    std::string_view decimalsError, largeError; // after the field's name
};
constexpr DecimalKind amountKind{Suffix::yuan, 2, maxAmount, "最多有2位小数", "不能超过1万亿元"};
constexpr DecimalKind rateKind{Suffix::percent, 6, maxRate, "最多有6位小数", "不能超过100%"};

FieldRead decimalField(std::string_view text, std::string_view name, PlanField field, const DecimalKind &kind)
{
    const Digits digits = readDigits(text, kind.suffix);
    // 万 moves the point four places: fen are then 6 decimals.
    const std::size_t shift = digits.tenThousands ? 4 : 0;
    // "1.5万" is scaled by 6 decimals to 1'500'000 fen, that is 15,000 yuan. The limit stays in
    // fen, so it holds equally with and without 万.
    const auto s = scaled(digits, kind.decimals + shift, kind.limit);
    switch (s.fault) {
    case PlanFault::none:
        return {s.value, {}};
    case PlanFault::decimals:
        // The 万 wording has its own count because 2 + 4 decimals are allowed there, so the kind's
        // "2位小数" would mislead.
        return {0, fieldError(field, s.fault,
                              digits.tenThousands ? concat({name, "以万为单位时最多有6位小数"})
                                                  : concat({name, kind.decimalsError}))};
    case PlanFault::tooLarge:
        return {0, fieldError(field, s.fault, concat({name, kind.largeError}))};
    default:
        return {0, commonError(s.fault, name, field)};
    }
}

FieldRead amountField(std::string_view text, PlanField field)
{
    return decimalField(text, fieldName(field), field, amountKind);
}

FieldRead rateField(std::string_view text, PlanField field)
{
    return decimalField(text, fieldName(field), field, rateKind);
}

// A whole number in [low, high]; anything else of the number rule is `range`.
FieldRead integerField(std::string_view text, PlanField field, std::int64_t low, std::int64_t high,
                       std::string_view range)
{
    // The upper bound is checked inside scaled, which reports tooLarge; only the lower one is left
    // to test here. "12.0" passes as 12, since its fraction is stripped to nothing.
    const auto s = scaled(readDigits(text, Suffix::none), 0, high);
    if (s.fault == PlanFault::none && s.value >= low)
        return {s.value, {}};
    // A fault of none here means the value is below low. Together with decimals and tooLarge it
    // becomes outOfRange, so the user sees the range; empty, malformed and negative texts keep the
    // common wording.
    if (s.fault == PlanFault::none || s.fault == PlanFault::decimals || s.fault == PlanFault::tooLarge)
        return {0, fieldError(field, PlanFault::outOfRange, std::string(range))};
    return {0, commonError(s.fault, fieldName(field), field)};
}

// An adjustment's row: the window's fields can name no more than 100 years.
FieldRead periodField(std::string_view text, PlanField field)
{
    return integerField(text, field, 1, maxMonths, concat({fieldName(field), "须为1至1200之间的整数"}));
}

// 12 x the decimal number whole.fraction, as a decimal text without trailing zeros.
std::string twelveTimes(const std::string &whole, const std::string &fraction)
{
    // Long multiplication on the digit string, so the length of the number is not bound by an
    // integer type. Two extra places suffice, as 12 times an n-digit number is below 10^(n+2). For
    // 1.255, "1255" becomes "015060", split before the last three digits into "015" and "060",
    // giving "15.06".
    std::string digits = whole + fraction, product(digits.size() + 2, '0');
    unsigned carry = 0;
    for (std::size_t k = digits.size(), o = product.size(); k-- > 0;) {
        const unsigned v = static_cast<unsigned>(digits[k] - '0') * 12 + carry;
        product[--o] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    // The carry is at most 11 (9 x 12 + 11 = 119), so it fills exactly the two places the loop
    // leaves.
    product[1] = static_cast<char>('0' + carry % 10);
    product[0] = static_cast<char>('0' + carry / 10);
    std::string intPart = product.substr(0, product.size() - fraction.size());
    std::string fracPart = product.substr(product.size() - fraction.size());
    // Keeps one digit when the integer part is all zeros: find_first_not_of then returns npos and
    // the minimum falls to size - 1, so "00" becomes "0".
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    return fracPart.empty() ? intPart : intPart + "." + fracPart;
}

struct TermRead {
    int months = 0;
    // The number in normal form, without a leading or trailing zero to spare: "030.50" becomes
    // "30.5" and ".5" becomes "0.5".
    std::string years;
    FieldError error;
};

TermRead termField(std::string_view text)
{
    constexpr PlanField field = PlanField::years;
    const std::string_view name = fieldName(field);
    const auto d = readDigits(text, Suffix::none);
    if (d.fault != PlanFault::none)
        return {0, {}, commonError(d.fault, name, field)};
    const auto fail = [&](PlanFault fault, std::string text) {
        return TermRead{0, {}, fieldError(field, fault, std::move(text))};
    };
    // Leading zeros are gone, so four digits mean at least 1000. Testing the length first also
    // keeps std::stoi within int, which would throw on a very long number.
    if (d.whole.size() > 3)
        return fail(PlanFault::tooLarge, concat({name, "不能超过100年"}));
    const int whole = d.whole.empty() ? 0 : std::stoi(d.whole);
    // Exactly 100 years is allowed. A non-empty fraction is never zero, so "100.0" passes and
    // "100.01" does not.
    if (whole > 100 || (whole == 100 && !d.fraction.empty()))
        return fail(PlanFault::tooLarge, concat({name, "不能超过100年"}));
    if (whole == 0 && d.fraction.empty())
        return fail(PlanFault::notPositive, concat({name, "须大于0"}));
    const std::string years = (d.whole.empty() ? "0" : d.whole) + (d.fraction.empty() ? "" : "." + d.fraction);
    // 12 x years is whole only with at most 2 decimals (0.25 years, 3 months).
    if (d.fraction.size() <= 2) {
        // Works in tenths or hundredths of a year to stay in integers: "2.75" gives 12 x (2 x 100
        // + 75) = 3300, divisible by 100, so 33 months. "0.3" gives 36, not divisible by 10, and
        // falls through to the error.
        const int scale = d.fraction.size() == 0 ? 1 : d.fraction.size() == 1 ? 10 : 100;
        const int fraction = d.fraction.empty() ? 0 : std::stoi(d.fraction);
        const int twelfths = 12 * (whole * scale + fraction);
        if (twelfths % scale == 0)
            return {twelfths / scale, years, {}};
    }
    std::string error = concat({name, "须为整月数"});
    // The product is spelled out only up to 12 decimals, which bounds the message's length: "1.3"
    // adds "1.3 年 = 15.6 个月".
    if (d.fraction.size() <= 12)
        error += concat({"：", years, " 年 = ", twelveTimes(d.whole, d.fraction), " 个月"});
    return fail(PlanFault::notWholeMonths, std::move(error));
}

} // namespace

// Returns views of string literals, which live as long as the program, so callers may keep them.
std::string_view fieldName(PlanField field)
{
    switch (field) {
    case PlanField::none:
        return {};
    case PlanField::commercialAmount:
        return "商业贷款金额";
    case PlanField::commercialRate:
        return "商业贷款年利率";
    case PlanField::fundAmount:
        return "公积金贷款金额";
    case PlanField::fundRate:
        return "公积金贷款年利率";
    case PlanField::years:
        return "还款年数";
    case PlanField::firstYear:
        return "首次还款年份";
    case PlanField::firstMonth:
        return "首次还款月份";
    case PlanField::prepaymentPeriod:
        return "提前还款期数";
    case PlanField::prepaymentAmount:
        return "提前还款金额";
    case PlanField::rateChangePeriod:
        return "利率调整期数";
    case PlanField::newRate:
        return "调整后年利率";
    }
    return {};
}

NumberRead readAmount(std::string_view text, std::string_view name, PlanField field)
{
    // Zero is a valid amount here; callers that need more than 0 must test it, as readPrepayment
    // does.
    auto r = decimalField(text, name, field, amountKind);
    return {r.value, std::move(r.error)};
}

NumberRead readRate(std::string_view text, std::string_view name, PlanField field)
{
    auto r = decimalField(text, name, field, rateKind);
    return {r.value, std::move(r.error)};
}

AdjustmentRead readPrepayment(std::string_view period, std::string_view amount, PrepayStrategy strategy,
                              LoanPart part, Shortening shortening)
{
    // The period is judged before the amount, so with both wrong the period's error is the one
    // returned.
    const auto p = periodField(period, PlanField::prepaymentPeriod);
    if (!p.error.empty())
        return {std::nullopt, p.error};
    const auto a = amountField(amount, PlanField::prepaymentAmount);
    if (!a.error.empty())
        return {std::nullopt, a.error};
    // The number rule accepts 0, so it is refused here with a fault of its own.
    if (a.value == 0)
        return {std::nullopt, fieldError(PlanField::prepaymentAmount, PlanFault::notPositive, "提前还款金额须大于0")};
    return {Adjustment{.kind = AdjustmentKind::prepayment,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .amount = a.value,
                       .strategy = strategy,
                       .shortening = shortening},
            {}};
}

AdjustmentRead readPayoff(std::string_view period, LoanPart part)
{
    const auto p = periodField(period, PlanField::prepaymentPeriod);
    if (!p.error.empty())
        return {std::nullopt, p.error};
    // The amount is left at its default; wholeBalance tells that the sum is not given by the user.
    return {Adjustment{.kind = AdjustmentKind::prepayment,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .wholeBalance = true},
            {}};
}

AdjustmentRead readRateChange(std::string_view period, std::string_view rate, LoanPart part)
{
    const auto p = periodField(period, PlanField::rateChangePeriod);
    if (!p.error.empty())
        return {std::nullopt, p.error};
    // A new rate of 0 is accepted; an empty one is an error here, unlike the rate of an absent
    // part in readLoan.
    const auto r = rateField(rate, PlanField::newRate);
    if (!r.error.empty())
        return {std::nullopt, r.error};
    return {Adjustment{.kind = AdjustmentKind::rateChange,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .rate = r.value},
            {}};
}

LoanRead readLoan(const PlanInput &input)
{
    LoanRead loan;
    // Resets the loan before setting the error, so a failed result carries no partly filled
    // fields.
    auto fail = [&loan](FieldError error) {
        loan = {};
        loan.error = std::move(error);
        return loan;
    };
    // A rate may stay empty for an absent part.
    const auto rateOf = [](const FieldRead &rate, Fen amount) {
        // True when the rate's error must be reported: an empty rate is excused while the amount
        // is 0, but a malformed one such as "abc" fails even then.
        return !rate.error.empty() && (amount > 0 || rate.error.fault != PlanFault::empty);
    };
    const auto commercial = amountField(input.commercialAmount, PlanField::commercialAmount);
    // An empty amount is not a failure: its value is 0, which marks the part as absent.
    if (!commercial.error.empty() && commercial.error.fault != PlanFault::empty)
        return fail(commercial.error);
    const auto commercialRate = rateField(input.commercialRate, PlanField::commercialRate);
    if (rateOf(commercialRate, commercial.value))
        return fail(commercialRate.error);
    const auto fund = amountField(input.fundAmount, PlanField::fundAmount);
    if (!fund.error.empty() && fund.error.fault != PlanFault::empty)
        return fail(fund.error);
    // Can be decided only once both amounts are read. It stands before the fund's rate, so a plan
    // without any amount gets this message rather than one about that rate.
    if (commercial.value == 0 && fund.value == 0)
        return fail(fieldError(PlanField::commercialAmount, PlanFault::noLoan, "请填写商业贷款金额或公积金贷款金额"));
    const auto fundRate = rateField(input.fundRate, PlanField::fundRate);
    if (rateOf(fundRate, fund.value))
        return fail(fundRate.error);
    auto term = termField(input.years);
    if (!term.error.empty())
        return fail(term.error);
    const auto firstYear =
        integerField(input.firstYear, PlanField::firstYear, 1900, 2200, "首次还款年份须为1900至2200之间的整数");
    if (!firstYear.error.empty())
        return fail(firstYear.error);
    const auto firstMonth =
        integerField(input.firstMonth, PlanField::firstMonth, 1, 12, "首次还款月份须为1至12之间的整数");
    if (!firstMonth.error.empty())
        return fail(firstMonth.error);
    // The loan is filled only after every check has passed. An absent part's rate is 0 if left
    // empty, otherwise the rate that was typed.
    loan.commercial = commercial.value;
    loan.fund = fund.value;
    loan.commercialRate = commercialRate.value;
    loan.fundRate = fundRate.value;
    loan.months = term.months;
    loan.years = std::move(term.years);
    loan.firstYear = static_cast<int>(firstYear.value);
    loan.firstMonth = static_cast<int>(firstMonth.value);
    return loan;
}

} // namespace core
