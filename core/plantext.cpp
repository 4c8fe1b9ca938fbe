/*
 * Renders a computed plan and its adjustments as text: money, rates, descriptions, a file name and
 * a table with a chosen separator. planColumns decides which columns a plan has, and both cellText
 * and planTable pass those columns to writeCell, so a single cell reads the same as in the table.
 * The low-level writers put characters at a pointer into the caller's buffer and return the new
 * end, without a terminator or a bounds check, so their maximum lengths and the buffer sizes must
 * be changed together.
 */
#include "plantext.h"

#include <algorithm>
#include <charconv>

namespace core {

namespace {

// Fen as yuan at `at`, at most 27 characters; grouped with "," every three digits.
char *writeFen(char *at, Fen value, bool grouped = false)
{
    // Negates in unsigned arithmetic, because the most negative 64-bit value has no positive
    // counterpart and negating it signed would overflow.
    const auto magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0)
        *at++ = '-';
    // 20 digits hold any unsigned 64-bit value, so to_chars cannot run out of room.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 100).ptr;
    const auto count = end - digits;
    for (auto k = 0; k < count; ++k) {
        // A comma goes before a digit when the digits still to come, this one included, are a
        // multiple of three: for 1234567 at k = 1 (6 left) and k = 4 (3 left). k > 0 prevents a
        // leading comma on "123".
        if (grouped && k > 0 && (count - k) % 3 == 0)
            *at++ = ',';
        *at++ = digits[k];
    }
    // Two digits are written in every case, so 5 fen gives "0.05".
    const auto fen = static_cast<unsigned>(magnitude % 100);
    *at++ = '.';
    *at++ = static_cast<char>('0' + fen / 10);
    *at++ = static_cast<char>('0' + fen % 10);
    return at;
}

void appendFen(std::string &out, Fen value, bool grouped)
{
    char buf[32];
    out.append(buf, writeFen(buf, value, grouped));
}

// A cell at `at`, at most 27 characters: the period, "YYYY-MM" or money.
char *writeCell(char *at, const PlanColumn &column, const PlanRow &row, bool totals)
{
    switch (column.kind) {
    case ColumnKind::period:
        // The totals line has no period of its own, so this column carries its label instead.
        if (totals) {
            constexpr std::string_view sum = "合计";
            return std::copy(sum.begin(), sum.end(), at);
        }
        return std::to_chars(at, at + 12, row.period).ptr;
    case ColumnKind::yearMonth:
        // Returning the pointer unmoved makes an empty cell; planTable still writes the
        // separators, so later columns keep their place.
        if (totals)
            return at;
        at = std::to_chars(at, at + 12, row.year).ptr;
        *at++ = '-';
        *at++ = static_cast<char>('0' + row.month / 10);
        *at++ = static_cast<char>('0' + row.month % 10);
        return at;
    case ColumnKind::money:
        // Money is written ungrouped here, since a grouping comma would split the cell when the
        // separator is a comma.
        return totals && !column.summed ? at : writeFen(at, column.money(row));
    }
    return at;
}

constexpr PlanColumn periodColumn{"期数", ColumnKind::period};
constexpr PlanColumn monthColumn{"还款年月", ColumnKind::yearMonth};
constexpr PlanColumn paymentColumn{"月供", ColumnKind::money, [](const PlanRow &r) { return r.payment; }};
constexpr PlanColumn principalColumn{"本金", ColumnKind::money, [](const PlanRow &r) { return r.principal; }};
constexpr PlanColumn interestColumn{"利息", ColumnKind::money, [](const PlanRow &r) { return r.interest; }};
constexpr PlanColumn prepaidColumn{"提前还款", ColumnKind::money, [](const PlanRow &r) { return r.prepaid; }};
// The false keeps this column out of the totals line: balances of successive rows do not add up to
// anything meaningful.
constexpr PlanColumn balanceColumn{"剩余本金", ColumnKind::money, [](const PlanRow &r) { return r.balance; },
                                   false};
constexpr PlanColumn partColumns[] = {
    {"商业贷款本金", ColumnKind::money, [](const PlanRow &r) { return r.commercial.principal; }},
    {"商业贷款利息", ColumnKind::money, [](const PlanRow &r) { return r.commercial.interest; }},
    {"公积金贷款本金", ColumnKind::money, [](const PlanRow &r) { return r.fund.principal; }},
    {"公积金贷款利息", ColumnKind::money, [](const PlanRow &r) { return r.fund.interest; }},
};

} // namespace

std::string partName(LoanPart part) { return part == LoanPart::commercial ? "商业贷款" : "公积金贷款"; }

std::string periodText(int period) { return "第" + std::to_string(period) + "期"; }

std::string fenText(Fen value, bool grouped)
{
    std::string out;
    appendFen(out, value, grouped);
    return out;
}

std::string rateText(MicroPercent rate)
{
    const auto magnitude =
        rate < 0 ? 0 - static_cast<std::uint64_t>(rate) : static_cast<std::uint64_t>(rate);
    std::string out = rate < 0 ? "-" : "";
    out += std::to_string(magnitude / 1'000'000);
    // Adding 1'000'000 and cutting the first digit keeps leading zeros: 50'000 becomes "1050000",
    // then "050000", then "05", so the rate reads "0.05%".
    std::string fraction = std::to_string(magnitude % 1'000'000 + 1'000'000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        out += "." + fraction;
    return out + "%";
}

std::string describeAdjustment(const Adjustment &a)
{
    std::string out = periodText(a.period);
    if (a.kind == AdjustmentKind::rateChange) {
        out += " 利率调整为 " + rateText(a.rate);
    } else if (a.wholeBalance) {
        // wholeBalance is tested before the amount and strategy are looked at, so neither appears
        // in the text of a payoff.
        out += " 提前还清全部剩余本金";
    } else {
        out += " 提前还款 ";
        appendFen(out, a.amount, true);
        // Shortening matters only when the term is shortened, so it is not consulted for a lower
        // payment.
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
    // Only an applied prepayment of a given amount that cleared its part gets the other wording.
    // That one states o.prepaid, the sum recorded in the outcome, in place of the amount asked
    // for.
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
    // Drops the decimals only for whole yuan: "1000000.00" becomes "1000000", while "1000000.50"
    // stays.
    if (amount.ends_with(".00"))
        amount.resize(amount.size() - 3);
    return "还款计划表-" + amount + "元-" + plan.years + "年.csv";
}

std::vector<PlanColumn> planColumns(const PlanResult &plan)
{
    std::vector<PlanColumn> columns;
    // No columns for a failed plan; planTable relies on this to return an empty string without
    // even a header.
    if (!plan.error.empty())
        return columns;
    // Five fixed columns, up to two more and four for the parts make 11 at most. The line buffer
    // in planTable is sized for that, so a new column means enlarging it.
    columns = {periodColumn, monthColumn, paymentColumn, principalColumn, interestColumn};
    if (plan.hasPrepayment)
        columns.push_back(prepaidColumn);
    columns.push_back(balanceColumn);
    if (plan.combined)
        columns.insert(columns.end(), std::begin(partColumns), std::end(partColumns));
    return columns;
}

std::string cellText(const PlanColumn &column, const PlanRow &row, bool totals)
{
    char buf[32];
    return std::string(buf, writeCell(buf, column, row, totals));
}

std::string planTable(const PlanResult &plan, char separator)
{
    std::string out;
    const std::vector<PlanColumn> columns = planColumns(plan);
    if (columns.empty())
        return out;
    // An estimate that saves reallocations; the string still grows if the text is longer.
    out.reserve(200 + plan.rows.size() * (plan.combined ? 110 : 60));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k > 0)
            out.push_back(separator);
        out += columns[k].title;
    }
    out.push_back('\n');

    // A line is built in a buffer and appended at once: at most 11 cells of
    // at most 27 characters and their separators.
    char line[11 * 28 + 1];
    // Reuses the one line buffer for each row, starting again at its front; the append copies
    // exactly the characters written.
    const auto write = [&](const PlanRow &row, bool totals) {
        char *at = line;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0)
                *at++ = separator;
            at = writeCell(at, columns[k], row, totals);
        }
        *at++ = '\n';
        out.append(line, at);
    };
    for (const PlanRow &row : plan.rows)
        write(row, false);
    // The totals go through the same writer as the rows, so their cells line up under the same
    // titles.
    write(plan.totals, true);
    return out;
}

} // namespace core
