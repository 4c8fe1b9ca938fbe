/*
 * Formats amounts, rates, adjustments and whole plans as display text, working from integers so
 * that no digit is rounded. The tabletext writers put characters into a caller's buffer and return
 * the new end without a terminator; the string functions wrap them or build on std::to_string.
 * planColumns decides which columns a plan shows, and planTable hands these with the rows and
 * totals to tabletext::table.
 */
#include "core/plan/plantext.h"

#include "core/plan/tabletext.h"

#include <algorithm>
#include <charconv>

namespace core {

char *tabletext::writeFen(char *at, Fen value, bool grouped)
{
    // Negated as unsigned because the most negative Fen has no positive counterpart in its own
    // type.
    const auto magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0)
        *at++ = '-';
    // Twenty digits hold the largest 64-bit unsigned value.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 100).ptr;
    const auto count = end - digits;
    for (auto k = 0; k < count; ++k) {
        // A comma goes where the digits still to come are a multiple of three: with 7 digits
        // before k = 1 and k = 4, giving 1,234,567.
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

char *tabletext::writePercent(char *at, MicroPercent rate)
{
    const auto magnitude = rate < 0 ? 0 - static_cast<std::uint64_t>(rate) : static_cast<std::uint64_t>(rate);
    if (rate < 0)
        *at++ = '-';
    at = std::to_chars(at, at + 20, magnitude / 1'000'000).ptr;
    *at++ = '.';
    char *const fraction = at;
    for (std::uint64_t rest = magnitude % 1'000'000, scale = 100'000; scale > 0; scale /= 10) {
        *at++ = static_cast<char>('0' + rest / scale);
        rest %= scale;
    }
    // Two decimals always stay, unlike in rateText: 3000000 is "3.00", 3850000 is "3.85" and
    // 3123456 keeps all six.
    while (at > fraction + 2 && at[-1] == '0')
        --at;
    return at;
}

namespace {

void appendFen(std::string &out, Fen value, bool grouped)
{
    char buf[tabletext::cellLimit + 1];
    out.append(buf, tabletext::writeFen(buf, value, grouped));
}

} // namespace

std::string partName(LoanPart part) { return part == LoanPart::commercial ? "商业贷款" : "公积金贷款"; }

std::string periodText(int period) { return "第" + std::to_string(period) + "期"; }

std::string fenText(Fen value, bool grouped)
{
    std::string out;
    appendFen(out, value, grouped);
    return out;
}

std::string rateText(MicroPercent rate, bool percentSign)
{
    const auto magnitude =
        rate < 0 ? 0 - static_cast<std::uint64_t>(rate) : static_cast<std::uint64_t>(rate);
    std::string out = rate < 0 ? "-" : "";
    out += std::to_string(magnitude / 1'000'000);
    // Adding 1000000 and cutting off its leading 1 keeps the fraction's zeros: 50000 becomes
    // "1050000", then "050000", and trimming leaves "05".
    std::string fraction = std::to_string(magnitude % 1'000'000 + 1'000'000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        out += "." + fraction;
    return percentSign ? out + "%" : out;
}

std::string spreadText(int basisPoints)
{
    // Widened first, since negating the lowest int would overflow. The minus is U+2212, which
    // readDigits accepts in signed fields.
    const long long bp = basisPoints;
    return (bp < 0 ? "−" + std::to_string(-bp) : std::to_string(bp)) + " 个基点";
}

std::string percentText(MicroPercent rate)
{
    char buf[tabletext::cellLimit + 1];
    return std::string(buf, tabletext::writePercent(buf, rate));
}

std::string describeAdjustment(const Adjustment &a)
{
    std::string out = periodText(a.period);
    // The order matters: a payoff is caught before amount is printed, and shortening counts only
    // when the strategy isn't lowerPayment.
    if (a.kind == AdjustmentKind::rateChange) {
        out += " 利率调整为 " + rateText(a.rate);
    } else if (a.wholeBalance) {
        out += " 提前还清全部剩余本金";
    } else {
        out += " 提前还款 ";
        appendFen(out, a.amount, true);
        if (a.strategy == PrepayStrategy::lowerPayment)
            out += "元 减少月供";
        else
            out += a.shortening == Shortening::wholeMonths ? "元 缩短期限 按整月重算" : "元 缩短期限";
    }
    return out + "（" + partName(a.part) + "）";
}

std::string describeOutcome(const AdjustmentOutcome &o)
{
    const Adjustment &a = o.adjustment;
    // Only an applied prepayment of a stated amount that cleared its part is worded differently,
    // with o.prepaid in place of the amount asked for.
    if (!o.applied || !o.cleared || a.kind != AdjustmentKind::prepayment || a.wholeBalance)
        return describeAdjustment(a);
    std::string out = periodText(a.period) + " 提前还款 ";
    appendFen(out, o.prepaid, true);
    return out + "元 已还清（" + partName(a.part) + "）";
}

std::string_view comparisonCaption(Comparison comparison)
{
    switch (comparison) {
    case Comparison::allLowerPayment:
        return "若全部改为减少月供";
    case Comparison::allShortenTerm:
        return "若全部改为缩短期限";
    default:
        return "若每笔提前还款改用另一方式";
    }
}

std::string planFileName(const PlanResult &plan)
{
    std::string amount = fenText(plan.amount);
    // Only whole yuan are shortened: "500.00" becomes "500", while "500.50" stays.
    if (amount.ends_with(".00"))
        amount.resize(amount.size() - 3);
    return "还款计划表-" + amount + "元-" + plan.years + "年.csv";
}

std::vector<PlanColumn> planColumns(const PlanResult &plan)
{
    using C = tabletext::Columns<PlanRow>;
    std::vector<PlanColumn> columns;
    // A failed plan has no columns at all, so callers must expect an empty list.
    if (!plan.error.empty())
        return columns;
    columns = {C::period, {"还款年月", ColumnKind::yearMonth}, C::payment, C::principal, C::interest};
    // Pushed in display order: prepaid belongs between interest and balance, the parts of a
    // combined loan at the end.
    if (plan.hasPrepayment)
        columns.push_back(C::prepaid);
    columns.push_back(C::balance);
    if (plan.combined)
        columns.insert(columns.end(), std::begin(C::parts), std::end(C::parts));
    return columns;
}

std::string cellText(const PlanColumn &column, const PlanRow &row, bool totals)
{
    return tabletext::cellText(column, row, totals);
}

std::string planTable(const PlanResult &plan, char separator)
{
    return tabletext::table(planColumns(plan), plan.rows, plan.totals, separator, plan.combined ? 110 : 60);
}

} // namespace core
