/*
 * Turns the texts of a loan form into a month-by-month repayment table in whole fen, for a
 * commercial part, a fund part or both, and writes that table out as separated text. Texts pass
 * through one number reader into scaled integers, and makePlan stops at the first field that
 * fails. It then sorts the adjustments of each part and runs the month loop over both parts to
 * fill shared rows and record which adjustments applied. Further runs of the same loop, which keep
 * nothing but sums, give the interest without adjustments and the result of the opposite
 * prepayment strategy. The loop relies on sorted adjustments with periods from 1 and rates within
 * the limit, which makePlan ensures before the first run.
 */
#include "repaymentplan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace core {

namespace {

// __int128 is not ISO C++; __extension__ keeps pedantic builds from warning about it.
__extension__ typedef __int128 Wide;

// At this amount and maxRate, balance times rate reaches 10^22, past the 9.2 x 10^18 of 64 bits,
// which is why interestOf needs Wide.
constexpr Fen maxAmount = 100'000'000'000'000;      // 10^12 yuan
constexpr MicroPercent maxRate = 100'000'000;       // 100%
constexpr int maxMonths = 1200;                     // 100 years
constexpr std::int64_t rateDivisor = 1'200'000'000; // 12 months x 100% x 10^6

// Unlike std::isdigit, this ignores the locale and is defined for negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- the number rule ---------------------------------------------------------

enum class Fault { none, empty, notNumber, negative, decimals, large };

// A text read by the number rule: the integer digits without leading zeros
// and the fraction without trailing zeros, so that "007.50" is "7" and "5".
struct Digits {
    // Must be checked before the strings are used: a plain zero also leaves both of them empty,
    // but with Fault::none.
    Fault fault = Fault::none;
    std::string whole, fraction;
};

// Works in two steps: the text is first reduced to ASCII digits, '.', '-' and '%', then matched as
// an optional minus, digits with an optional point, and a final '%' if `percent`. Spaces and
// commas are dropped wherever they stand, so "1,2 3" reads as 123.
Digits readDigits(std::string_view text, bool percent)
{
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the c < 0x80 test
        // below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == ',')
            continue;
        if (c < 0x80) {
            if (!isDigit(static_cast<char>(c)) && c != '.' && c != '-' && c != '%')
                return {Fault::notNumber, {}, {}};
            s.push_back(static_cast<char>(c));
            continue;
        }
        // Yields 0 past the end, so a UTF-8 sequence cut short matches nothing below and ends as
        // notNumber instead of being read out of range.
        const auto at = [&](std::size_t k) -> unsigned {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) { // U+3000 ideographic space
            // Two bytes here and one from the loop's ++i pass the three-byte character.
            i += 2;
            continue;
        }
        if (c == 0xEF && at(1) == 0xBC) { // U+FF00 .. U+FF3F
            // The third byte picks the character: 0x90 to 0x99 are the full-width digits, so 0x95
            // becomes '5'. A full-width minus is not among the accepted ones.
            const unsigned d = at(2);
            if (d == 0x8C) { // the full-width comma, typed with full-width digits
                i += 2;
                continue;
            }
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
        return {Fault::notNumber, {}, {}};
    }
    // Tested after the stripping, so a field of blanks and commas counts as empty, not as a bad
    // number.
    if (s.empty())
        return {Fault::empty, {}, {}};

    std::size_t i = 0;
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
    if (percent && i < s.size() && s[i] == '%')
        ++i;
    // Leftover characters catch "1.2.3", an inner minus, or a '%' where none is allowed. The
    // second test refuses "." and "-", which have no digit, while ".5" and "5." pass.
    if (i != s.size() || (wholeEnd == wholeStart && fractionEnd == fractionStart))
        return {Fault::notNumber, {}, {}};
    // Comes after the form check, so "-1.2.3" is reported as not a number. "-0" still counts as
    // negative.
    if (negative)
        return {Fault::negative, {}, {}};

    // Zeros that carry no value must go, because the callers judge size and precision by string
    // length: "0007" is one digit, and "1.500" has one decimal.
    std::size_t first = wholeStart;
    while (first < wholeEnd && s[first] == '0')
        ++first;
    std::size_t end = fractionEnd;
    while (end > fractionStart && s[end - 1] == '0')
        --end;
    return {Fault::none, s.substr(first, wholeEnd - first), s.substr(fractionStart, end - fractionStart)};
}

struct Scaled {
    Fault fault = Fault::none;
    std::int64_t value = 0;
};

// The number times 10^decimals, at most `limit`.
Scaled scaled(const Digits &d, std::size_t decimals, std::int64_t limit)
{
    if (d.fault != Fault::none)
        return {d.fault};
    // Trailing zeros are already gone, so one digit too many means a real loss of value. This is
    // tested before the size, so it wins when both faults are present.
    if (d.fraction.size() > decimals)
        return {Fault::decimals};
    // At most 18 digits stay below 10^18, so the loops below cannot overflow 64 bits.
    if (d.whole.size() + decimals > 18)
        return {Fault::large};
    std::int64_t value = 0;
    for (char c : d.whole)
        value = value * 10 + (c - '0');
    // Missing decimals are filled with zeros: "7.5" with 2 decimals goes 7, 75, 750.
    for (std::size_t k = 0; k < decimals; ++k)
        value = value * 10 + (k < d.fraction.size() ? d.fraction[k] - '0' : 0);
    // The limit itself is still accepted.
    if (value > limit)
        return {Fault::large};
    return {Fault::none, value};
}

// Copies the views before the calling expression ends, so temporaries such as a std::to_string
// result may be passed.
std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (auto p : parts)
        out += p;
    return out;
}

// The faults every field shares; empty for the others.
std::string commonError(Fault fault, std::string_view field)
{
    switch (fault) {
    case Fault::empty:
        return concat({"请填写", field});
    case Fault::notNumber:
        return concat({field, "不是有效的数字"});
    case Fault::negative:
        return concat({field, "不能为负数"});
    default:
        return {};
    }
}

struct FieldRead {
    std::int64_t value = 0;
    std::string error;
    // Set together with `error`, so that makePlan can tell a blank field, which it may accept,
    // from a wrong one.
    bool empty = false;
};

// A decimal field: an amount (fen) or a rate (millionths of a percent).
struct DecimalKind {
    bool percent;
    // Both the most decimals accepted and the power of ten in the stored value.
    std::size_t decimals;
    std::int64_t limit;
    std::string_view decimalsError, largeError; // after the field's name
};
// "12.5" becomes 1250 fen.
constexpr DecimalKind amountKind{false, 2, maxAmount, "最多有2位小数", "不能超过1万亿元"};
// "3.5" and "3.5%" both become 3'500'000.
constexpr DecimalKind rateKind{true, 6, maxRate, "最多有6位小数", "不能超过100%"};

// Decimals and size get the messages of `kind`; the other faults get the common ones. The value is
// 0 whenever there is an error.
FieldRead decimalField(std::string_view text, std::string_view field, const DecimalKind &kind)
{
    const auto s = scaled(readDigits(text, kind.percent), kind.decimals, kind.limit);
    switch (s.fault) {
    case Fault::none:
        return {s.value, {}, false};
    case Fault::decimals:
        return {0, concat({field, kind.decimalsError}), false};
    case Fault::large:
        return {0, concat({field, kind.largeError}), false};
    default:
        return {0, commonError(s.fault, field), s.fault == Fault::empty};
    }
}

FieldRead amountField(std::string_view text, std::string_view field)
{
    return decimalField(text, field, amountKind);
}

FieldRead rateField(std::string_view text, std::string_view field)
{
    return decimalField(text, field, rateKind);
}

// A whole number in [low, high]; anything else of the number rule is `range`.
FieldRead integerField(std::string_view text, std::string_view field, std::int64_t low, std::int64_t high,
                       std::string_view range)
{
    // `high` serves as the limit, so a larger number comes back as Fault::large and only `low` is
    // left to test. "2025.0" is accepted, since its fraction is stripped to nothing.
    const auto s = scaled(readDigits(text, false), 0, high);
    if (s.fault == Fault::none && s.value >= low)
        return {s.value, {}, false};
    if (s.fault == Fault::none || s.fault == Fault::decimals || s.fault == Fault::large)
        return {0, std::string(range), false};
    return {0, commonError(s.fault, field), s.fault == Fault::empty};
}

// 12 x the decimal number whole.fraction, as a decimal text without trailing zeros.
std::string twelveTimes(const std::string &whole, const std::string &fraction)
{
    // Long multiplication on text, so the length of the number doesn't matter. Two more digits
    // always hold the factor 12. For 0.125, digits "125" give "01500", and cutting off three
    // decimals leaves "01" and "500", hence "1.5".
    std::string digits = whole + fraction, product(digits.size() + 2, '0');
    unsigned carry = 0;
    for (std::size_t k = digits.size(), o = product.size(); k-- > 0;) {
        const unsigned v = static_cast<unsigned>(digits[k] - '0') * 12 + carry;
        product[--o] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    // The carry can have two digits: 9 x 12 + 11 = 119 carries 11.
    product[1] = static_cast<char>('0' + carry % 10);
    product[0] = static_cast<char>('0' + carry / 10);
    std::string intPart = product.substr(0, product.size() - fraction.size());
    std::string fracPart = product.substr(product.size() - fraction.size());
    // When all digits are zero the search gives npos, and the minimum then keeps one zero, so "00"
    // becomes "0".
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    return fracPart.empty() ? intPart : intPart + "." + fracPart;
}

constexpr std::string_view yearsField = "还款年数";

// The term in months.
FieldRead monthsField(std::string_view text)
{
    const auto d = readDigits(text, false);
    if (d.fault != Fault::none)
        return {0, commonError(d.fault, yearsField), d.fault == Fault::empty};
    const std::string tooLong = concat({yearsField, "不能超过100年"});
    // Bounds the length before std::stoi, which throws on a number too large for int.
    if (d.whole.size() > 3)
        return {0, tooLong, false};
    const int whole = d.whole.empty() ? 0 : std::stoi(d.whole);
    // Exactly 100 years passes and gives 1200 months, the same as maxMonths.
    if (whole > 100 || (whole == 100 && !d.fraction.empty()))
        return {0, tooLong, false};
    if (whole == 0 && d.fraction.empty())
        return {0, concat({yearsField, "须大于0"}), false};
    // 12 x years is whole only with at most 2 decimals (0.25 years, 3 months).
    if (d.fraction.size() <= 2) {
        // The scale comes from the number of digits, not their value, so "05" means 5/100. "2.5"
        // gives 12 x 25 = 300 over 10, or 30 months; "0.1" gives 12 over 10, which leaves a
        // remainder and falls to the error below.
        const int scale = d.fraction.size() == 0 ? 1 : d.fraction.size() == 1 ? 10 : 100;
        const int fraction = d.fraction.empty() ? 0 : std::stoi(d.fraction);
        const int twelfths = 12 * (whole * scale + fraction);
        if (twelfths % scale == 0)
            return {twelfths / scale, {}, false};
    }
    std::string error = concat({yearsField, "须为整月数"});
    // The message shows the product, such as 0.1 years = 1.2 months, unless a very long fraction
    // would swell it.
    if (d.fraction.size() <= 12) {
        const std::string years = (d.whole.empty() ? "0" : d.whole) + "." + d.fraction;
        error += concat({"：", years, " 年 = ", twelveTimes(d.whole, d.fraction), " 个月"});
    }
    return {0, error, false};
}

// ---- arithmetic --------------------------------------------------------------

// round(n / d), half away from zero, for n >= 0 and d > 0.
std::int64_t roundedDivision(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }

// round(balance x rate / 1'200'000'000), in 64 bits while the product fits.
Fen interestOf(Fen balance, MicroPercent rate)
{
    if (rate == 0)
        return 0;
    // About 9.2 x 10^10 fen. Up to this balance the product plus half the divisor fits in 64 bits
    // for a rate up to maxRate, so callers must keep the rate within that limit.
    constexpr std::int64_t fits = (std::numeric_limits<std::int64_t>::max() - rateDivisor) / maxRate;
    // Half the divisor turns truncation into rounding. 10^8 fen at 3'500'000 is 3.5 x 10^14 over
    // 1.2 x 10^9, or 291'666.67, which gives 291'667 fen.
    if (balance <= fits)
        return (balance * rate + rateDivisor / 2) / rateDivisor;
    return static_cast<Fen>((Wide(balance) * rate + rateDivisor / 2) / rateDivisor);
}

// 等额本息 over `rows` months: M = B r g / (g - 1), g = (1 + r)^rows, with
// g - 1 from expm1 and log1p so that tiny rates keep their digits; at r = 0,
// round(B / rows). The exact M exceeds B r, so it never rounds below the
// first row's interest; in double it can, by a hair, when g is huge and B r
// ends in half a fen.
Fen annuity(Fen balance, MicroPercent rate, int rows)
{
    // The formula below would divide zero by zero at r = 0.
    if (rate == 0)
        return roundedDivision(balance, rows);
    // Balances up to maxAmount are below 2^53, so their conversion to double is exact.
    const double r = static_cast<double>(rate) / static_cast<double>(rateDivisor);
    // Even at 100% over 1200 rows the exponent is about 96, so the result stays finite.
    const double grown = std::expm1(rows * std::log1p(r)); // g - 1
    const Fen m = std::llround(static_cast<double>(balance) * r * (grown + 1) / grown);
    // Keeps payment minus interest from going negative in runPart, where it becomes the principal
    // of a row.
    return std::max(m, interestOf(balance, rate));
}

// M for 等额本息, a for 等额本金.
Fen instalmentOf(PlanMethod method, Fen balance, MicroPercent rate, int rows)
{
    return method == PlanMethod::equalInstalment ? annuity(balance, rate, rows)
                                                 : roundedDivision(balance, rows);
}

std::string partName(LoanPart part) { return part == LoanPart::commercial ? "商业贷款" : "公积金贷款"; }

std::string periodText(int period) { return concat({"第", std::to_string(period), "期"}); }

// ---- one part month by month -------------------------------------------------

struct Event {
    // Points into the input's adjustments, which must outlive the plan's passes.
    const Adjustment *adjustment;
    // Leads an outcome back to the adjustment's place in the input after the events were sorted.
    std::size_t index; // in the input
};

// What a pass needs of a part: its interest and how many rows it ran.
struct PartSums {
    Fen interest = 0;
    int rows = 0;
};

// A pass only reads this, so the same part can be run several times with the same start.
struct PartPlan {
    Fen amount = 0;
    MicroPercent rate = 0;
    int months = 0;
    PlanMethod method = PlanMethod::equalInstalment;
    std::vector<Event> events; // those that may apply, in timeline order
};

// Where one pass writes: rows and outcomes, or nothing but the sums.
struct PassOutput {
    std::vector<PlanRow> *rows = nullptr;
    // Picks the part's half of a row, so two parts can fill the same rows one after the other.
    PartRow PlanRow::*slot = nullptr;
    std::vector<AdjustmentOutcome> *outcomes = nullptr;
    // Turns each shortenTerm into lowerPayment and the reverse, to compute the alternative result.
    bool swapStrategies = false;
};

// The row at which 等额本息 with payment m clears `balance` after row `after`,
// the planned last row at the latest; none when a row would pay no principal.
std::optional<int> clearingRow(Fen balance, MicroPercent rate, Fen m, int after, int last)
{
    // Steps through the rows with the same rounded interest as runPart, so both agree on the end.
    // At rate 0, with balance 250, m 100 and `after` 5, rows 6 and 7 leave 50 and row 8 clears it.
    // `last` needs no test, as that row pays whatever is left.
    for (int row = after + 1; row < last; ++row) {
        const Fen principal = m - interestOf(balance, rate);
        // Without principal the balance would stand still and no row before the last could clear
        // it.
        if (principal <= 0)
            return std::nullopt;
        if (principal >= balance)
            return row;
        balance -= principal;
    }
    return last;
}

constexpr const char *noPrincipalPaid = "月供不足以支付利息";

// Each period applies rate changes, then the regular payment, then prepayments. Needs a positive
// amount, at least one month, and events sorted in that same order.
PartSums runPart(const PartPlan &plan, const PassOutput &out)
{
    const bool instalment = plan.method == PlanMethod::equalInstalment;
    Fen balance = plan.amount;
    MicroPercent rate = plan.rate;
    // Only a prepayment that shortens the term moves this, and to a row after the current one.
    int last = plan.months;
    // For equalInstalment this is the whole monthly payment, interest included; otherwise it is
    // the principal alone and interest comes on top.
    Fen payment = instalmentOf(plan.method, balance, rate, last); // M, or a
    PartSums sums;
    const auto &events = plan.events;
    // Shared by both event loops. It waits for the period of the event it stands on, so an event
    // out of order would hold up those after it.
    std::size_t next = 0;
    auto settle = [&](std::size_t e, bool applied, std::string reason, Fen prepaid = 0) {
        if (out.outcomes)
            (*out.outcomes)[events[e].index] = {applied, std::move(reason), prepaid};
    };

    // Ends by `last` at the latest, since that row takes the whole balance; it ends sooner if a
    // prepayment or rounded payments clear it.
    for (int period = 1; balance > 0; ++period) {
        // Runs before the interest is computed, so a new rate already counts for its own period.
        for (; next < events.size() && events[next].adjustment->period == period &&
               events[next].adjustment->kind == AdjustmentKind::rateChange;
             ++next) {
            const MicroPercent newRate = events[next].adjustment->rate;
            if (instalment) {
                // This row is not paid yet and is counted: a change in period 13 of 360 spreads
                // over 348 rows.
                const Fen m = annuity(balance, newRate, last - period + 1);
                // A refused change leaves both the old rate and the old payment in force. The last
                // row is exempt, because it pays the balance whatever the payment is.
                if (period < last && m <= interestOf(balance, newRate)) {
                    settle(next, false, noPrincipalPaid);
                    continue;
                }
                payment = m;
            }
            rate = newRate;
            settle(next, true, {});
        }

        const Fen interest = interestOf(balance, rate);
        // The last row absorbs what rounding left: 100 fen over 3 rows at rate 0 are paid as 33,
        // 33 and 34. The minimum stops a rounded-up payment from overshooting: 5 fen over 10 rows
        // of principal 1 are cleared in row 5.
        const Fen principal =
            period == last ? balance : std::min(instalment ? payment - interest : payment, balance);
        balance -= principal;
        Fen prepaid = 0;

        // The first loop has used up this period's rate changes, so what remains for it are
        // prepayments. Several in one period build on each other's balance, payment and term.
        for (; next < events.size() && events[next].adjustment->period == period; ++next) {
            const Adjustment &a = *events[next].adjustment;
            // Either the regular payment or an earlier prepayment of this period has cleared the
            // loan.
            if (balance == 0) {
                settle(next, false, periodText(period) + "还款后已无剩余本金");
                continue;
            }
            // An amount above the balance is cut down to it, and the outcome reports what was
            // really taken.
            const Fen taken = a.wholeBalance ? balance : std::min(a.amount, balance);
            const Fen left = balance - taken;
            if (left > 0) {
                // balance > 0 after this row, so it is not the planned last one.
                const bool shorten = (a.strategy == PrepayStrategy::shortenTerm) != out.swapStrategies;
                // The payment stays as it is and the end moves. Comparing with != works as an
                // exclusive or, so swapStrategies flips the choice.
                if (shorten) {
                    // Equal principal needs the quotient rounded up: 250 left at 100 a month after
                    // period 5 ends in period 5 + 3 = 8. The minimum is taken in 64 bits, before
                    // narrowing to int. A payment rounded to 0 leaves this empty, and the
                    // prepayment is refused.
                    std::optional<int> end;
                    if (instalment)
                        end = clearingRow(left, rate, payment, period, last);
                    else if (payment > 0)
                        end = static_cast<int>(
                            std::min<std::int64_t>(last, period + (left + payment - 1) / payment));
                    if (!end) {
                        settle(next, false, noPrincipalPaid);
                        continue;
                    }
                    last = *end;
                } else {
                    // This row is already paid and not counted, unlike for a rate change. It is at
                    // least 1, since a balance remains.
                    const int rows = last - period;
                    const Fen m = instalmentOf(plan.method, left, rate, rows);
                    // A single remaining row pays the balance whatever m is. With more, m may have
                    // rounded to nothing: 1 fen over 3 rows gives 0.
                    if (rows > 1 && (instalment ? m <= interestOf(left, rate) : m <= 0)) {
                        settle(next, false, noPrincipalPaid);
                        continue;
                    }
                    payment = m;
                }
            }
            // Reached only once no refusal is possible, so a refused prepayment changes neither
            // balance, payment nor term.
            balance = left;
            prepaid += taken;
            settle(next, true, {}, taken);
        }

        // The first part to reach a period creates its row; the other then fills its own slot. The
        // later rows of a longer part leave the shorter one's slot as it was created.
        if (out.rows) {
            if (out.rows->size() < static_cast<std::size_t>(period))
                out.rows->emplace_back();
            PlanRow &row = (*out.rows)[static_cast<std::size_t>(period) - 1];
            row.*out.slot = {principal, interest, prepaid, balance};
        }
        sums.interest += interest;
        sums.rows = period;
    }
    // Events still waiting lie beyond the final row, which an earlier prepayment may have brought
    // forward.
    const std::string lastRow = "已超过最后一期（" + periodText(sums.rows) + "）";
    for (; next < events.size(); ++next)
        settle(next, false, periodText(events[next].adjustment->period) + lastRow);
    return sums;
}

// Why an adjustment can never apply to this plan, or empty.
std::string refusal(const Adjustment &a, const PartPlan *part)
{
    if (!part)
        return partName(a.part) + "已不存在";
    // Sorted to the front, such a period would never match in runPart and would block the events
    // after it.
    if (a.period < 1)
        return periodText(a.period) + "不存在";
    if (a.kind == AdjustmentKind::prepayment && !a.wholeBalance && a.amount <= 0)
        return "提前还款金额须大于0";
    // interestOf counts on this bound for its 64-bit branch.
    if (a.kind == AdjustmentKind::rateChange && (a.rate < 0 || a.rate > maxRate))
        return "调整后年利率须在0至100%之间";
    return {};
}

// Fen as yuan at `at`, at most 21 characters; grouped with "," every three digits.
char *writeFen(char *at, Fen value, bool grouped = false)
{
    // Negating in unsigned arithmetic is defined even for the smallest 64-bit value.
    const auto magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0)
        *at++ = '-';
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 100).ptr;
    const auto count = end - digits;
    for (auto k = 0; k < count; ++k) {
        // A comma goes in when the digits still to write are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (grouped && k > 0 && (count - k) % 3 == 0)
            *at++ = ',';
        *at++ = digits[k];
    }
    const auto fen = static_cast<unsigned>(magnitude % 100);
    *at++ = '.';
    *at++ = static_cast<char>('0' + fen / 10);
    *at++ = static_cast<char>('0' + fen % 10);
    return at;
}

void appendFen(std::string &out, Fen value, bool grouped)
{
    // Room for the longest grouped value: a sign, 17 digits, 5 commas and 3 characters for the
    // fen, 26 in all.
    char buf[32];
    out.append(buf, writeFen(buf, value, grouped));
}

} // namespace

// Errors come back in result.error, with no rows; an adjustment that cannot apply is no error and
// only gets a reason in its outcome.
PlanResult makePlan(const PlanInput &input)
{
    PlanResult result;
    auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };
    const auto commercialAmount = amountField(input.commercialAmount, "商业贷款金额");
    // A blank amount means the loan has no such part, but a malformed one stops the plan.
    if (!commercialAmount.error.empty() && !commercialAmount.empty)
        return fail(commercialAmount.error);
    const auto commercialRate = rateField(input.commercialRate, "商业贷款年利率");
    // A blank rate matters only if the part has an amount, while a malformed rate is reported even
    // for an unused part.
    if (!commercialRate.error.empty() && (commercialAmount.value > 0 || !commercialRate.empty))
        return fail(commercialRate.error);
    const auto fundAmount = amountField(input.fundAmount, "公积金贷款金额");
    if (!fundAmount.error.empty() && !fundAmount.empty)
        return fail(fundAmount.error);
    // From here on at least one part exists, so the plan has at least one row and rows.back()
    // below is valid.
    if (commercialAmount.value == 0 && fundAmount.value == 0)
        return fail("请填写商业贷款金额或公积金贷款金额");
    const auto fundRate = rateField(input.fundRate, "公积金贷款年利率");
    if (!fundRate.error.empty() && (fundAmount.value > 0 || !fundRate.empty))
        return fail(fundRate.error);
    const auto months = monthsField(input.years);
    if (!months.error.empty())
        return fail(months.error);
    const auto firstYear =
        integerField(input.firstYear, "首次还款年份", 1900, 2200, "首次还款年份须为1900至2200之间的整数");
    if (!firstYear.error.empty())
        return fail(firstYear.error);
    const auto firstMonth =
        integerField(input.firstMonth, "首次还款月份", 1, 12, "首次还款月份须为1至12之间的整数");
    if (!firstMonth.error.empty())
        return fail(firstMonth.error);

    const int n = static_cast<int>(months.value);
    // Index 0 is commercial and 1 is fund, in the same order as the slots in `run`.
    std::optional<PartPlan> parts[2];
    if (commercialAmount.value > 0)
        parts[0] = PartPlan{commercialAmount.value, commercialRate.value, n, input.method, {}};
    if (fundAmount.value > 0)
        parts[1] = PartPlan{fundAmount.value, fundRate.value, n, input.method, {}};
    result.combined = parts[0] && parts[1];

    const auto &adjustments = input.adjustments;
    result.adjustments.resize(adjustments.size());
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        const Adjustment &a = adjustments[k];
        auto &part = parts[a.part == LoanPart::commercial ? 0 : 1];
        std::string reason = refusal(a, part ? &*part : nullptr);
        if (reason.empty())
            part->events.push_back({&a, k});
        else
            result.adjustments[k].reason = std::move(reason);
    }
    // The sort must be stable: adjustments of the same period and kind apply in the order they
    // were given.
    for (auto &part : parts)
        if (part)
            std::stable_sort(part->events.begin(), part->events.end(), [](const Event &x, const Event &y) {
                const auto rank = [](const Adjustment &a) {
                    // false sorts before true, which puts a period's rate changes ahead of its
                    // prepayments, as runPart requires.
                    return std::pair(a.period, a.kind == AdjustmentKind::prepayment);
                };
                return rank(*x.adjustment) < rank(*y.adjustment);
            });

    // One pass over both parts; the plan's rows when `rows`.
    auto run = [&parts](PassOutput out, bool withAdjustments) {
        PartSums pass;
        PartRow PlanRow::*slots[2] = {&PlanRow::commercial, &PlanRow::fund};
        for (int k = 0; k < 2; ++k) {
            if (!parts[k])
                continue;
            out.slot = slots[k];
            PartPlan plain;
            const PartPlan *plan = &*parts[k];
            if (!withAdjustments) {
                // The same part without events gives the schedule as first agreed.
                plain = {plan->amount, plan->rate, plan->months, plan->method, {}};
                plan = &plain;
            }
            const PartSums sums = runPart(*plan, out);
            pass.interest += sums.interest;
            // The part that runs longest sets the length of the plan.
            pass.rows = std::max(pass.rows, sums.rows);
        }
        return pass;
    };

    result.rows.reserve(static_cast<std::size_t>(n));
    // The one pass that writes rows and outcomes; the code below reads both.
    run({&result.rows, nullptr, &result.adjustments, false}, true);

    int year = static_cast<int>(firstYear.value), month = static_cast<int>(firstMonth.value);
    PlanRow &t = result.totals;
    for (std::size_t k = 0; k < result.rows.size(); ++k) {
        PlanRow &row = result.rows[k];
        row.period = static_cast<int>(k) + 1;
        row.year = year;
        row.month = month;
        if (++month > 12) {
            month = 1;
            ++year;
        }
        const PartRow &c = row.commercial, &f = row.fund;
        row.principal = c.principal + f.principal;
        row.interest = c.interest + f.interest;
        row.prepaid = c.prepaid + f.prepaid;
        row.balance = c.balance + f.balance;
        // Prepayments are kept out of the monthly payment and have their own column.
        row.payment = row.principal + row.interest;
        t.payment += row.payment;
        t.principal += row.principal;
        t.interest += row.interest;
        t.prepaid += row.prepaid;
        for (auto [sum, part] : {std::pair{&t.commercial, &c}, std::pair{&t.fund, &f}}) {
            sum->principal += part->principal;
            sum->interest += part->interest;
            sum->prepaid += part->prepaid;
        }
    }
    result.lastYear = result.rows.back().year;
    result.lastMonth = result.rows.back().month;
    result.hasPrepayment = t.prepaid > 0;

    const bool anyApplied = std::any_of(result.adjustments.begin(), result.adjustments.end(),
                                        [](const AdjustmentOutcome &o) { return o.applied; });
    // If nothing applied, the plan just computed is already the plain one and needs no second
    // pass.
    result.interestWithoutAdjustments = anyApplied ? run({}, false).interest : t.interest;
    if (result.hasPrepayment) {
        // Passes no outcomes, so the recorded results stay those of the chosen strategies.
        const PartSums other = run({nullptr, nullptr, nullptr, true}, true);
        // Months from January of the first year to the final row. A start in March with 12 rows
        // gives 2 + 11 = 13, so February of the next year.
        const int offset = static_cast<int>(firstMonth.value) - 1 + other.rows - 1;
        result.otherStrategy =
            StrategyOutcome{other.interest, static_cast<int>(firstYear.value) + offset / 12, offset % 12 + 1};
    }
    return result;
}

namespace {

// An adjustment's row: the window's fields can name no more than 100 years.
FieldRead periodField(std::string_view text, std::string_view field)
{
    // The plan's length is not known here; a period within 1200 but past the last row is turned
    // down by runPart.
    return integerField(text, field, 1, maxMonths, concat({field, "须为1至1200之间的整数"}));
}

} // namespace

NumberRead readAmount(std::string_view text, std::string_view field)
{
    auto r = amountField(text, field);
    // The `empty` flag is dropped, so a blank field is an ordinary error for this caller.
    return {r.value, std::move(r.error)};
}

NumberRead readRate(std::string_view text, std::string_view field)
{
    auto r = rateField(text, field);
    return {r.value, std::move(r.error)};
}

AdjustmentRead readPrepayment(std::string_view period, std::string_view amount, PrepayStrategy strategy,
                              LoanPart part)
{
    const auto p = periodField(period, "提前还款期数");
    if (!p.error.empty())
        return {std::nullopt, p.error};
    const auto a = amountField(amount, "提前还款金额");
    // Zero is a valid amount for amountField, so it needs its own message here.
    if (!a.error.empty() || a.value == 0)
        return {std::nullopt, a.error.empty() ? "提前还款金额须大于0" : a.error};
    return {Adjustment{.kind = AdjustmentKind::prepayment,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .amount = a.value,
                       .strategy = strategy},
            {}};
}

AdjustmentRead readPayoff(std::string_view period, LoanPart part)
{
    const auto p = periodField(period, "提前还款期数");
    if (!p.error.empty())
        return {std::nullopt, p.error};
    // Carries no amount, since runPart takes the balance as it stands after that period's payment.
    return {Adjustment{.kind = AdjustmentKind::prepayment,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .wholeBalance = true},
            {}};
}

AdjustmentRead readRateChange(std::string_view period, std::string_view rate, LoanPart part)
{
    const auto p = periodField(period, "利率调整期数");
    if (!p.error.empty())
        return {std::nullopt, p.error};
    // A rate of 0 is accepted, unlike a prepayment of 0.
    const auto r = rateField(rate, "调整后年利率");
    if (!r.error.empty())
        return {std::nullopt, r.error};
    return {Adjustment{.kind = AdjustmentKind::rateChange,
                       .period = static_cast<int>(p.value),
                       .part = part,
                       .rate = r.value},
            {}};
}

std::string describeAdjustment(const Adjustment &a)
{
    std::string out = periodText(a.period);
    if (a.kind == AdjustmentKind::rateChange) {
        out += " 利率调整为 ";
        const auto magnitude =
            a.rate < 0 ? 0 - static_cast<std::uint64_t>(a.rate) : static_cast<std::uint64_t>(a.rate);
        if (a.rate < 0)
            out.push_back('-');
        out += std::to_string(magnitude / 1'000'000);
        // Adding a million and dropping the first digit keeps leading zeros: 3'050'000 leaves
        // 050000, then "05", and the text reads 3.05%.
        std::string fraction = std::to_string(magnitude % 1'000'000 + 1'000'000).substr(1);
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        if (!fraction.empty())
            out += "." + fraction;
        out += "%";
    } else if (a.wholeBalance) {
        out += " 提前还清全部剩余本金";
    } else {
        out += " 提前还款 ";
        appendFen(out, a.amount, true);
        out += a.strategy == PrepayStrategy::shortenTerm ? "元 缩短期限" : "元 减少月供";
    }
    return concat({out, "（", partName(a.part), "）"});
}

std::string fenText(Fen value, bool grouped)
{
    std::string out;
    appendFen(out, value, grouped);
    return out;
}

std::string planTable(const PlanResult &plan, char separator)
{
    std::string out;
    // A failed plan gives an empty text, without even a heading.
    if (!plan.error.empty())
        return out;
    out.reserve(200 + plan.rows.size() * (plan.combined ? 110 : 60));
    // Writes the separator before each name, so the first heading has to be added on its own.
    auto header = [&out, separator](std::initializer_list<std::string_view> names) {
        for (auto name : names) {
            out.push_back(separator);
            out += name;
        }
    };
    out += "期数";
    header({"还款年月", "月供", "本金", "利息"});
    // The conditions for optional headings must match those in `money`, or cells shift under the
    // wrong heading.
    if (plan.hasPrepayment)
        header({"提前还款"});
    header({"剩余本金"});
    if (plan.combined)
        header({"商业贷款本金", "商业贷款利息", "公积金贷款本金", "公积金贷款利息"});
    out.push_back('\n');

    // A line is built in a buffer and appended at once: 11 cells of at most
    // 22 characters, and the period and month.
    char line[320];
    // `at` must point into `line`, behind what the caller has already written there, because
    // everything from the start of `line` is appended.
    auto money = [&](char *at, const PlanRow &row, bool totals) {
        const auto cell = [&at, separator](Fen value) {
            *at++ = separator;
            at = writeFen(at, value);
        };
        cell(row.payment);
        cell(row.principal);
        cell(row.interest);
        if (plan.hasPrepayment)
            cell(row.prepaid);
        // A sum of balances has no meaning, so the totals get an empty cell that keeps later
        // columns in place.
        if (totals)
            *at++ = separator;
        else
            cell(row.balance);
        if (plan.combined) {
            cell(row.commercial.principal);
            cell(row.commercial.interest);
            cell(row.fund.principal);
            cell(row.fund.interest);
        }
        *at++ = '\n';
        out.append(line, at);
    };
    for (const PlanRow &row : plan.rows) {
        char *at = std::to_chars(line, line + 12, row.period).ptr;
        *at++ = separator;
        at = std::to_chars(at, at + 12, row.year).ptr;
        *at++ = '-';
        *at++ = static_cast<char>('0' + row.month / 10);
        *at++ = static_cast<char>('0' + row.month % 10);
        money(at, row, false);
    }
    out += "合计";
    // Together with the separator that starts the first amount, this leaves the year and month
    // cell empty.
    out.push_back(separator);
    money(line, plan.totals, true);
    return out;
}

} // namespace core
