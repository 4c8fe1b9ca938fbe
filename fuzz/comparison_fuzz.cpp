/*
 * Turns raw input into loan scenarios, has core::compareScenarios set them side by side and checks
 * that the figures that come back agree with one another. scenarios() builds the input, adjusted()
 * tells whether a scenario carries an adjustment, and checkColumn() tests one column against
 * itself and against the first column. checkTable() then counts the lines and tabs of the text
 * form. A failed check goes to fuzz::broken, and the code after such a check counts on that call
 * not returning.
 */
#include "checks.h"
#include "core/compare/comparison.h"
#include "core/plan/plantext.h"

#include <algorithm>

// Up to 7 scenarios, one a line: a flags byte, then
// name|commercialAmount|commercialRate|fundAmount|fundRate|years|firstYear|firstMonth
// and for a dated one (flag 2) |disbursed|dueDay|spreadBp|baseLpr|date|text|conventions,
// date and text read as a spread change (flag 4) or a prepayment; the first byte
// of conventions picks the day count by its value modulo 3 (30/360, 实际天数/360,
// 实际天数/365) and 提前还款时结清利息 by its bit 4. The other flags:
// 1 等额本金, 8 LPR, 16 放款日对应日, 32 the fund rate typed, 64 四舍五入. The
// input's length picks the day the rates are told on.
namespace {

std::vector<core::Scenario> scenarios(std::string_view data)
{
    std::vector<core::Scenario> out;
    // Empty lines are dropped without counting towards the 7, so the limit is on scenarios and not
    // on lines.
    while (!data.empty() && out.size() < 7) {
        // A last line without a line feed gives npos here, which min() cuts to the end of the
        // data; the same clamp below keeps remove_prefix within the view.
        const std::size_t end = std::min(data.find('\n'), data.size());
        const std::string_view line = data.substr(0, end);
        data.remove_prefix(std::min(end + 1, data.size()));
        if (line.empty())
            continue;
        const unsigned flags = static_cast<unsigned char>(line[0]);
        const auto method = flags & 1 ? core::PlanMethod::equalPrincipal : core::PlanMethod::equalInstalment;
        if (!(flags & 2)) {
            // A periodic scenario looks at flag 1 alone and gets an empty adjustment list. A line
            // of just the flags byte still works, since substr(1) is then an empty view.
            const auto f = fuzz::fields(line.substr(1), 8);
            out.push_back({f[0], core::PlanInput{f[1], f[2], f[3], f[4], f[5], f[6], f[7], method, {}}});
            continue;
        }
        const auto f = fuzz::fields(line.substr(1), 15);
        core::DatedInput in;
        in.commercialAmount = f[1];
        in.commercialRate = f[2];
        in.fundAmount = f[3];
        in.fundRate = f[4];
        in.years = f[5];
        in.firstYear = f[6];
        in.firstMonth = f[7];
        in.method = method;
        in.disbursed = f[8];
        in.dueDay = f[9];
        in.commercialKind = flags & 8 ? core::RateKind::lpr : core::RateKind::fixed;
        in.spreadBp = f[10];
        in.baseLpr = f[11];
        in.repricing = flags & 16 ? core::Repricing::anniversary : core::Repricing::january;
        in.fundFollowsTable = !(flags & 32);
        in.rounding = flags & 64 ? core::Rounding::half : core::Rounding::carry;
        // An empty conventions field leaves the defaults of DatedInput. The character '4' is 52:
        // 52 % 3 is 1, so actual360, and 52 & 4 is set, so interest is settled on prepayment; '0'
        // is 48, which gives thirty360 without settling.
        if (!f[14].empty()) {
            const unsigned conventions = static_cast<unsigned char>(f[14][0]);
            in.dayCount = conventions % 3 == 0   ? core::DayCount::thirty360
                          : conventions % 3 == 1 ? core::DayCount::actual360
                                                 : core::DayCount::actual365;
            in.settleInterestOnPrepayment = conventions & 4;
        }
        // Flag 128 is passed on to the spread reader and has no effect on a prepayment. A date or
        // text the reader refuses leaves the scenario in the list without an adjustment.
        const core::DatedAdjustmentRead read =
            flags & 4 ? core::readSpreadChange(f[12], f[13], flags & 128)
                      : core::readDatedPrepayment(f[12], f[13], core::PrepayStrategy::lowerPayment,
                                                  core::Shortening::keepPayment, core::LoanPart::commercial);
        if (read.adjustment)
            in.adjustments.push_back(*read.adjustment);
        out.push_back({f[0], std::move(in)});
    }
    return out;
}

// A periodic scenario answers false because scenarios() builds those without adjustments.
bool adjusted(const core::Scenario &scenario)
{
    if (const auto *dated = std::get_if<core::DatedInput>(&scenario.input))
        return !dated->adjustments.empty();
    return false;
}

// `first` is the column the interest difference is measured from and may be the same object as
// `column`. `prepaid` is true for a spread change too, so it allows a prepaid sum but does not
// demand one.
void checkColumn(const core::ScenarioColumn &column, const core::ScenarioColumn &first, bool prepaid)
{
    using core::CompareRow;
    using Kind = core::CompareCell::Kind;
    // A scenario with an error must leave its cells and its balance line empty; none of the checks
    // below would hold for it.
    if (!column.error.empty()) {
        for (const core::CompareCell &cell : column.cells)
            if (cell.kind != Kind::empty)
                fuzz::broken("figures beside an error", column.error);
        if (!column.balances.empty())
            fuzz::broken("a balance line beside an error", column.error);
        return;
    }
    // Reads a row as money and checks the cell's kind first, so that a cell of another kind is
    // reported and not taken for a number.
    const auto fen = [&](CompareRow row) {
        const core::CompareCell &cell = column.cell(row);
        if (cell.kind != Kind::money)
            fuzz::broken("a figure that is not money", cell.text);
        return cell.money;
    };
    const core::Fen amount = fen(CompareRow::amount), interest = fen(CompareRow::totalInterest);
    // This holds with prepayments as well, so the total paid has to include them: a loan of
    // 10'000'000 fen with 5'000'000 of interest shows 15'000'000 paid.
    if (fen(CompareRow::totalPaid) - interest != amount)
        fuzz::broken("paid less interest is not the loan", core::fenText(amount));
    if (fen(CompareRow::highestPayment) < std::max(fen(CompareRow::firstPayment), fen(CompareRow::lastPayment)))
        fuzz::broken("a payment above the highest", core::fenText(fen(CompareRow::highestPayment)));
    if (!prepaid && fen(CompareRow::prepaid) != 0)
        fuzz::broken("a prepayment without adjustments", core::fenText(fen(CompareRow::prepaid)));
    if (fen(CompareRow::prepaid) < 0 || fen(CompareRow::prepaid) > amount)
        fuzz::broken("prepaid more than the loan", core::fenText(fen(CompareRow::prepaid)));
    const std::string &rate = column.cell(CompareRow::rate).text;
    fuzz::checkUtf8(rate);
    if (rate.empty() || rate.find("nan") != std::string::npos || rate.find("inf") != std::string::npos)
        fuzz::broken("the rate in words", rate);
    // The first column's error is tested first, because without its interest there is no figure to
    // compare with. For the first column itself the difference must come out as 0.
    if (first.error.empty() && fen(CompareRow::interestDifference) != interest - first.cell(CompareRow::totalInterest).money)
        fuzz::broken("the difference", core::fenText(fen(CompareRow::interestDifference)));
    const auto &line = column.balances;
    // The size is tested before front() and back() are touched. The line starts at the whole loan
    // and ends at zero.
    if (line.size() < 2 || line.front().balance != amount || line.back().balance != 0)
        fuzz::broken("the balance line's ends", column.name);
    // Point k stands for period k, so there are no gaps or repeats. The balance may stay level
    // from one point to the next but may not rise.
    for (std::size_t k = 1; k < line.size(); ++k)
        if (line[k].period != int(k) || line[k].balance > line[k - 1].balance || line[k].month < 1 ||
            line[k].month > 12)
            fuzz::broken("the balance line", column.name);
    const core::CompareCell &last = column.cell(CompareRow::lastMonth);
    if (last.year != line.back().year || last.month != line.back().month)
        fuzz::broken("the last month", core::compareCellText(last));
}

// A header and 12 rows, each with a cell a column; money cells as 1234.56.
FUZZ_UNTRACED void checkTable(const std::vector<core::ScenarioColumn> &columns, const std::string &table)
{
    // Nothing is split into cells here: a line has one leading cell and then one for each column,
    // so 3 columns mean 3 tabs.
    std::size_t lines = 0, start = 0;
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        // Without a line feed `end` is npos, and end + 1 would wrap round to 0 and start the walk
        // again.
        if (end == std::string::npos)
            fuzz::broken("a line without its line feed", table.substr(start));
        const std::string_view line(table.data() + start, end - start);
        if (std::size_t(std::count(line.begin(), line.end(), '\t')) != columns.size())
            fuzz::broken("cells in a line", line);
        ++lines;
        start = end + 1;
    }
    if (lines != 1 + core::compareRowCount)
        fuzz::broken("lines in the table", table);
    // The money texts are made anew from the cells and not cut out of the table.
    for (const core::ScenarioColumn &column : columns)
        for (const core::CompareCell &cell : column.cells)
            if (cell.kind == core::CompareCell::Kind::money)
                fuzz::checkMoney(core::compareCellText(cell));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const std::vector<core::Scenario> input = scenarios({reinterpret_cast<const char *>(data), size});
    // The index is the length modulo 4: an input of 10 bytes takes 2026-12-24, one of 8 bytes the
    // empty date.
    constexpr core::Date days[] = {{}, {2024, 6, 1}, {2026, 12, 24}, {2100, 1, 1}};
    fuzz::Deadline deadline;
    const std::vector<core::ScenarioColumn> columns = core::compareScenarios(input, days[size % 4]);
    if (columns.size() != input.size())
        fuzz::broken("a column a scenario", "");
    // With no scenarios the loop does not run, so front() is not called on an empty vector.
    // checkTable still runs then and expects the full number of lines.
    for (std::size_t k = 0; k < columns.size(); ++k)
        checkColumn(columns[k], columns.front(), adjusted(input[k]));
    checkTable(columns, core::comparisonTable(columns));
    return 0;
}
