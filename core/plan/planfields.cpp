/*
 * Reads the texts of a loan form into integers and words the errors. Each numeric text goes
 * through readDigits; amounts, rates and whole numbers then go through scaled, while the term is
 * worked out from its digits directly. readField picks the rule for a field, and the adjustment
 * readers and readLoan build on it, stopping at the first field that fails. Errors travel as
 * values beside the result, so a caller has to look at the error before using the value. Nothing
 * is kept between calls.
 */
#include "core/plan/planfields.h"

#include "core/plan/numberrule.h"

#include <algorithm>
#include <initializer_list>

namespace core {

namespace {

using numberrule::Digits;
using numberrule::readDigits;
using numberrule::scaled;
using numberrule::Sign;
using numberrule::Suffix;

constexpr Fen maxAmount = 100'000'000'000'000; // 10^12 yuan
constexpr MicroPercent maxRate = 100'000'000;  // 100%
constexpr int maxMonths = 1200;                // 100 years

std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (auto p : parts)
        out += p;
    return out;
}


FieldError fieldError(PlanField field, PlanFault fault, std::string text)
{
    return {field, fault, std::move(text)};
}

// The faults every field words alike; the others' words are the caller's.
FieldError commonError(PlanFault fault, std::string_view name, PlanField field)
{
    // A fault not listed here gives a default FieldError, so callers have to word decimals,
    // tooLarge and the like themselves before they fall back on this.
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

// A decimal field: an amount (fen) or a rate (millionths of a percent).
struct DecimalKind {
    Suffix suffix;
    std::size_t decimals;
    std::int64_t limit;
    std::string_view decimalsError, largeError; // after the field's name
};
constexpr DecimalKind amountKind{Suffix::yuan, 2, maxAmount, "最多有2位小数", "不能超过1万亿元"};
constexpr DecimalKind rateKind{Suffix::percent, 6, maxRate, "最多有6位小数", "不能超过100%"};

NumberRead decimalField(std::string_view text, std::string_view name, PlanField field, const DecimalKind &kind)
{
    const Digits digits = readDigits(text, kind.suffix);
    // 万 moves the point four places: fen are then 6 decimals.
    const std::size_t shift = digits.tenThousands ? 4 : 0;
    // The limit stays in fen whatever the suffix, since the shift is already in the scaled value:
    // "1.5万" is scaled by 6 decimals to 1500000 fen, which is 15000 yuan.
    const auto s = scaled(digits, kind.decimals + shift, kind.limit);
    switch (s.fault) {
    case PlanFault::none:
        return {s.value, {}};
    case PlanFault::decimals:
        return {0, fieldError(field, s.fault,
                              digits.tenThousands ? concat({name, "以万为单位时最多有6位小数"})
                                                  : concat({name, kind.decimalsError}))};
    case PlanFault::tooLarge:
        return {0, fieldError(field, s.fault, concat({name, kind.largeError}))};
    default:
        return {0, commonError(s.fault, name, field)};
    }
}

// The range of a whole-number field; unit follows the range in its error.
struct WholeRange {
    std::int64_t low = 0, high = 0;
    std::string_view unit;
};

// Fields without a whole-number range give nullopt, which readField turns into an error.
std::optional<WholeRange> wholeRange(PlanField field)
{
    switch (field) {
    case PlanField::firstYear:
        return WholeRange{1900, 2200, {}};
    case PlanField::firstMonth:
        return WholeRange{1, 12, {}};
    case PlanField::prepaymentPeriod: // the window's fields name no more than 100 years
    case PlanField::rateChangePeriod:
        return WholeRange{1, maxMonths, {}};
    case PlanField::dueDay:
        return WholeRange{1, 31, {}};
    case PlanField::spread:
    case PlanField::newSpread:
        return WholeRange{-500, 500, "（基点）"};
    default:
        return std::nullopt;
    }
}

// A whole number in its range; any other number is out of range.
NumberRead wholeField(std::string_view text, PlanField field, const WholeRange &range)
{
    // Only a range that reaches below zero takes a sign; elsewhere "-5" comes back as negative and
    // not as out of range.
    const Digits d = readDigits(text, Suffix::none, range.low < 0 ? Sign::allowed : Sign::refused);
    // scaled sees only the magnitude, so its limit is the larger end of the range: 500 for -500 to
    // 500, 31 for 1 to 31. The sign is put back next, and the comparison with both ends catches
    // what is left, such as 0 for a day.
    const auto s = scaled(d, 0, std::max(range.high, -range.low));
    const std::int64_t value = d.negative ? -s.value : s.value;
    if (s.fault == PlanFault::none && value >= range.low && value <= range.high)
        return {value, {}};
    // Three ways of missing the range share one message: for 1 to 31, "0" scales without a fault
    // but is too low, "3.5" has a decimal and "99" passes the limit.
    if (s.fault == PlanFault::none || s.fault == PlanFault::decimals || s.fault == PlanFault::tooLarge)
        return {0, fieldError(field, PlanFault::outOfRange,
                              concat({fieldName(field), "须为", std::to_string(range.low), "至",
                                      std::to_string(range.high), "之间的整数", range.unit}))};
    return {0, commonError(s.fault, fieldName(field), field)};
}

// 12 x the decimal number whole.fraction, as a decimal text without trailing zeros.
std::string twelveTimes(const std::string &whole, const std::string &fraction)
{
    // Long multiplication on the digits, with the point left out, so length can't overflow it. The
    // carry never exceeds 11 (9 x 12 + 11 = 119), hence two extra places in front. For 1.35, "135"
    // becomes "01620", and cutting off the two fraction digits gives "016" and "20", then "16.2".
    std::string digits = whole + fraction, product(digits.size() + 2, '0');
    unsigned carry = 0;
    for (std::size_t k = digits.size(), o = product.size(); k-- > 0;) {
        const unsigned v = static_cast<unsigned>(digits[k] - '0') * 12 + carry;
        product[--o] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    product[1] = static_cast<char>('0' + carry % 10);
    product[0] = static_cast<char>('0' + carry / 10);
    std::string intPart = product.substr(0, product.size() - fraction.size());
    std::string fracPart = product.substr(product.size() - fraction.size());
    // The bound of size - 1 keeps one zero when the whole part is all zeros: 0.05 gives "00" and
    // "60", then "0.6".
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    return fracPart.empty() ? intPart : intPart + "." + fracPart;
}

struct TermRead {
    int months = 0;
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
    // Besides the message, this keeps std::stoi within the range of int. Leading zeros are already
    // gone, so "0030" passes.
    if (d.whole.size() > 3)
        return fail(PlanFault::tooLarge, concat({name, "不能超过100年"}));
    const int whole = d.whole.empty() ? 0 : std::stoi(d.whole);
    // The fraction has no trailing zeros, so "100.00" is still exactly 100 and allowed, while
    // "100.5" is refused.
    if (whole > 100 || (whole == 100 && !d.fraction.empty()))
        return fail(PlanFault::tooLarge, concat({name, "不能超过100年"}));
    if (whole == 0 && d.fraction.empty())
        return fail(PlanFault::notPositive, concat({name, "须大于0"}));
    // Rebuilt from the digits and not copied from the text: ".50" becomes "0.5" and "030" becomes
    // "30".
    const std::string years = (d.whole.empty() ? "0" : d.whole) + (d.fraction.empty() ? "" : "." + d.fraction);
    // 12 x years is whole only with at most 2 decimals (0.25 years, 3 months).
    if (d.fraction.size() <= 2) {
        // Counts in units of the last decimal to stay in integers. For 2.25, scale is 100 and
        // twelfths is 12 x 225 = 2700, so 27 months; for 0.1, scale is 10 and twelfths is 12,
        // which doesn't divide evenly.
        const int scale = d.fraction.size() == 0 ? 1 : d.fraction.size() == 1 ? 10 : 100;
        const int fraction = d.fraction.empty() ? 0 : std::stoi(d.fraction);
        const int twelfths = 12 * (whole * scale + fraction);
        if (twelfths % scale == 0)
            return {twelfths / scale, years, {}};
    }
    std::string error = concat({name, "须为整月数"});
    // With a longer fraction the sum is left out, which bounds the length of the message.
    if (d.fraction.size() <= 12)
        error += concat({"：", years, " 年 = ", twelveTimes(d.whole, d.fraction), " 个月"});
    return fail(PlanFault::notWholeMonths, std::move(error));
}

} // namespace

// The views point at string literals, so they stay valid for the whole run and may be kept.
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
    case PlanField::disbursed:
        return "放款日期";
    case PlanField::dueDay:
        return "还款日";
    case PlanField::spread:
        return "加点";
    case PlanField::baseLpr:
        return "基准LPR";
    case PlanField::prepaymentDate:
        return "提前还款日期";
    case PlanField::rateChangeDate:
        return "利率调整日期";
    case PlanField::newSpread:
        return "调整后加点";
    }
    return {};
}

NumberRead readAmount(std::string_view text, std::string_view name, PlanField field)
{
    return decimalField(text, name, field, amountKind);
}

NumberRead readRate(std::string_view text, std::string_view name, PlanField field)
{
    return decimalField(text, name, field, rateKind);
}

NumberRead readField(std::string_view text, PlanField field)
{
    switch (field) {
    case PlanField::commercialAmount:
    case PlanField::fundAmount:
        return decimalField(text, fieldName(field), field, amountKind);
    case PlanField::prepaymentAmount: {
        auto read = decimalField(text, fieldName(field), field, amountKind);
        // The amount rule itself accepts 0, as a loan amount may be; here it is an error. The
        // first condition keeps an earlier error, whose value is 0 as well, from being
        // overwritten.
        if (read.error.empty() && read.value == 0)
            read.error = fieldError(field, PlanFault::notPositive, concat({fieldName(field), "须大于0"}));
        return read;
    }
    case PlanField::commercialRate:
    case PlanField::fundRate:
    case PlanField::newRate:
    case PlanField::baseLpr:
        return decimalField(text, fieldName(field), field, rateKind);
    case PlanField::years: {
        // Only the months fit in a NumberRead; the years text is dropped, which is why readLoan
        // calls termField itself.
        auto term = termField(text);
        return {term.months, std::move(term.error)};
    }
    default:
        // A date field or none has no range and ends as notNumber, whatever its text.
        if (const auto range = wholeRange(field))
            return wholeField(text, field, *range);
        return {0, commonError(PlanFault::notNumber, fieldName(field), field)};
    }
}

DateFieldRead readDateField(std::string_view text, PlanField field)
{
    DateRead read = readDate(text, fieldName(field));
    if (read.date)
        return {read.date, {}};
    // The message is readDate's own; only the fault is chosen here, so that a blank date can be
    // told from a malformed one.
    return {std::nullopt, fieldError(field, read.blank ? PlanFault::empty : PlanFault::notDate, std::move(read.error))};
}

AdjustmentRead readPrepayment(std::string_view period, std::string_view amount, PrepayStrategy strategy,
                              LoanPart part, Shortening shortening)
{
    // The period is read first, so when both texts are bad the error names the period. The cast to
    // int below can't lose anything, as readField has held the value to 1200.
    const auto p = readField(period, PlanField::prepaymentPeriod);
    if (!p.error.empty())
        return {std::nullopt, p.error};
    const auto a = readField(amount, PlanField::prepaymentAmount);
    if (!a.error.empty())
        return {std::nullopt, a.error};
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
    const auto p = readField(period, PlanField::prepaymentPeriod);
    if (!p.error.empty())
        return {std::nullopt, p.error};
    // The amount is left at its default; wholeBalance is what marks the adjustment as a payoff.
    return {Adjustment{.kind = AdjustmentKind::prepayment,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .wholeBalance = true},
            {}};
}

AdjustmentRead readRateChange(std::string_view period, std::string_view rate, LoanPart part)
{
    const auto p = readField(period, PlanField::rateChangePeriod);
    if (!p.error.empty())
        return {std::nullopt, p.error};
    // A blank rate is an error here, unlike in readLoan, but 0 is accepted.
    const auto r = readField(rate, PlanField::newRate);
    if (!r.error.empty())
        return {std::nullopt, r.error};
    return {Adjustment{.kind = AdjustmentKind::rateChange,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .rate = r.value},
            {}};
}

LoanRead readLoan(const LoanTexts &in)
{
    LoanRead loan;
    // Clears what was already stored, so a failed read returns the error alone and no half-filled
    // loan.
    auto fail = [&loan](FieldError error) {
        loan = {};
        loan.error = std::move(error);
        return loan;
    };
    // A rate may stay empty for an absent part.
    const auto badRate = [](const NumberRead &rate, Fen amount) {
        // A blank rate is forgiven only when the amount is 0, and then counts as 0. A malformed or
        // too large rate fails even for an absent part.
        return !rate.error.empty() && (amount > 0 || rate.error.fault != PlanFault::empty);
    };
    const auto commercial = readField(in.commercialAmount, PlanField::commercialAmount);
    // A blank amount is no error: its value is 0, which means that the part is absent.
    if (!commercial.error.empty() && commercial.error.fault != PlanFault::empty)
        return fail(commercial.error);
    // A given commercial rate takes precedence, and lpr is then ignored. Without one, spread and
    // base are read only for an amount above 0; otherwise a bad spread goes unreported and
    // spreadBp stays 0.
    if (in.commercialRate) {
        const auto rate = readField(*in.commercialRate, PlanField::commercialRate);
        if (badRate(rate, commercial.value))
            return fail(rate.error);
        loan.commercialRate = rate.value;
    } else if (in.lpr && commercial.value > 0) {
        const auto spread = readField(in.lpr->spread, PlanField::spread);
        if (!spread.error.empty())
            return fail(spread.error);
        const auto base = readField(in.lpr->base, PlanField::baseLpr);
        // The base may be blank, which leaves baseLpr unset; typed but wrong, it still fails the
        // loan. The spread has no such exemption.
        if (!base.error.empty() && base.error.fault != PlanFault::empty)
            return fail(base.error);
        loan.spreadBp = static_cast<int>(spread.value);
        if (base.error.empty())
            loan.baseLpr = base.value;
    }
    const auto fund = readField(in.fundAmount, PlanField::fundAmount);
    if (!fund.error.empty() && fund.error.fault != PlanFault::empty)
        return fail(fund.error);
    // A typed "0" counts like a blank here. Both amounts must have been read by now, and the error
    // is pinned to the commercial amount because it needs one field to name.
    if (commercial.value == 0 && fund.value == 0)
        return fail(fieldError(PlanField::commercialAmount, PlanFault::noLoan, "请填写商业贷款金额或公积金贷款金额"));
    if (in.fundRate) {
        const auto rate = readField(*in.fundRate, PlanField::fundRate);
        if (badRate(rate, fund.value))
            return fail(rate.error);
        loan.fundRate = rate.value;
    }
    auto term = termField(in.years);
    if (!term.error.empty())
        return fail(term.error);
    const auto firstYear = readField(in.firstYear, PlanField::firstYear);
    if (!firstYear.error.empty())
        return fail(firstYear.error);
    const auto firstMonth = readField(in.firstMonth, PlanField::firstMonth);
    if (!firstMonth.error.empty())
        return fail(firstMonth.error);
    loan.commercial = commercial.value;
    loan.fund = fund.value;
    loan.months = term.months;
    loan.years = std::move(term.years);
    loan.firstYear = static_cast<int>(firstYear.value);
    loan.firstMonth = static_cast<int>(firstMonth.value);
    return loan;
}

// PlanInput goes through the same reader with lpr unset, so spreadBp and baseLpr keep their
// defaults on this path.
LoanRead readLoan(const PlanInput &input)
{
    return readLoan(LoanTexts{.commercialAmount = input.commercialAmount,
                              .commercialRate = input.commercialRate,
                              .lpr = std::nullopt,
                              .fundAmount = input.fundAmount,
                              .fundRate = input.fundRate,
                              .years = input.years,
                              .firstYear = input.firstYear,
                              .firstMonth = input.firstMonth});
}

} // namespace core
