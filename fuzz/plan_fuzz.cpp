/*
 * Checks the periodic plan from its input to its printed table. fuzz::planBytes supplies the
 * fields, the adjustment reads and the PlanInput; the readers and descriptions are checked first,
 * then core::makePlan runs and planchecks::fault tests its figures. After that come the outcomes,
 * the file name and the table. Last, the plan is made again with just the applied adjustments,
 * which overwrites the input, so that step has to stay at the end.
 */
#include "checks.h"
#include "core/engine/repaymentplan.h"
#include "planinput.h"
#include "tests/planchecks.h"

#include <algorithm>

namespace {

// -?[0-9]+\.[0-9]{2}
FUZZ_UNTRACED void checkPlanMoney(std::string_view t)
{
    // checkMoney goes first because the next test counts from the end and relies on two decimals:
    // 0.50 has its digit at size - 4, while .50 is too short and -.50 has the sign there.
    fuzz::checkMoney(t);
    if (t.size() < 4 || !fuzz::isDigit(t[t.size() - 4]))
        fuzz::broken("no digit before the point", t);
}

// The table text: a header, a line a row, the totals; the cells of each as the plan has them.
FUZZ_UNTRACED void checkTable(const core::PlanResult &r, const std::string &table)
{
    const std::vector<core::PlanColumn> definition = core::planColumns(r);
    // Both loan parts together with a prepayment make 11 columns. The prepayment column stands
    // before the balance and moves it from index 5 to 6.
    const std::size_t columns = 6 + (r.hasPrepayment ? 1 : 0) + (r.combined ? 4 : 0);
    if (definition.size() != columns || definition[r.hasPrepayment ? 6 : 5].title != "剩余本金")
        fuzz::broken("the columns", table.substr(0, table.find('\n')));
    std::size_t line = 0, start = 0;
    std::vector<std::string_view> cells;
    cells.reserve(columns + 1);
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        if (end == std::string::npos)
            fuzz::broken("a line without its line feed", table.substr(start));
        cells.clear();
        // Ends at the cell that reaches the line feed; a tab found beyond it is cut back to `end`.
        for (std::size_t from = start;;) {
            const std::size_t tab = std::min(table.find('\t', from), end);
            cells.emplace_back(table.data() + from, tab - from);
            if (tab == end)
                break;
            from = tab + 1;
        }
        const std::string_view text(table.data() + start, end - start);
        if (cells.size() != columns)
            fuzz::broken("cell count", text);
        if (line == 0)
            for (std::size_t c = 0; c < columns; ++c)
                if (cells[c] != definition[c].title)
                    fuzz::broken("a title", text);
        if (line > 0) {
            const bool totals = line == r.rows.size() + 1;
            const std::size_t balance = r.hasPrepayment ? 6 : 5;
            // Month and balance have no sum, so the totals line leaves them empty.
            if (totals && (cells[0] != "合计" || !cells[1].empty() || !cells[balance].empty()))
                fuzz::broken("totals line", text);
            // Periods count from 1 without gaps, so the line number is the period. The month is 7
            // characters with a dash after the year, and its length is tested before that dash is
            // looked at.
            if (!totals && (cells[0] != std::to_string(line) || cells[1].size() != 7 || cells[1][4] != '-'))
                fuzz::broken("period and month", text);
            for (std::size_t c = 2; c < cells.size(); ++c)
                if (!(totals && c == balance))
                    checkPlanMoney(cells[c]);
        }
        ++line;
        start = end + 1;
    }
    // Lines too many are caught here and not in the loop, which does not index the rows.
    if (line != r.rows.size() + 2)
        fuzz::broken("line count", table);
}

core::Fen loanOf(const std::string &text)
{
    // An amount that cannot be read counts as no loan for that part.
    const auto read = core::readAmount(text, "");
    return read.error.empty() ? read.value : 0;
}

// An amount of plain digits in 万 is 10 000 times the amount, or too large.
void checkTenThousands(const std::string &text)
{
    const core::NumberRead plain = core::readAmount(text, "金额");
    // Text with a byte from 0x80 up is skipped, as it may already hold a unit or other characters
    // that are not plain digits.
    if (!plain.error.empty() ||
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return;
    const core::NumberRead wan = core::readAmount(text + "万", "金额");
    constexpr core::Fen limit = 100'000'000'000'000;
    // Divides the limit and so avoids a large product. A plain value of 10'000'000'000 still fits,
    // as it reaches the limit exactly; one more must be refused as too large.
    const bool fits = plain.value <= limit / 10'000;
    if (fits ? wan.value != plain.value * 10'000 || !wan.error.empty()
             : wan.error.fault != core::PlanFault::tooLarge)
        fuzz::broken("万 times 10 000", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Not const, and `input` below refers into it: the last step replaces its adjustments.
    fuzz::PlanBytes bytes = fuzz::planBytes(data, size);
    const auto &f = bytes.fields;
    core::PlanInput &input = bytes.input;
    fuzz::Deadline deadline;

    using enum core::PlanField;
    for (const auto &read : bytes.reads) {
        // A read holds an adjustment or an error, and exactly one of them.
        if (read.adjustment.has_value() == !read.error.empty())
            fuzz::broken("an adjustment read with an error, or neither", read.error.text);
        fuzz::checkError(read.error, {prepaymentPeriod, prepaymentAmount, rateChangePeriod, newRate});
    }
    checkTenThousands(f[0]);
    for (const auto &a : input.adjustments) {
        const std::string text = core::describeAdjustment(a);
        fuzz::checkUtf8(text);
        if (!text.starts_with("第") || !text.ends_with("）"))
            fuzz::broken("adjustment text", text);
    }

    const core::PlanResult r = core::makePlan(input);
    // Made before the error is looked at, because a plan with an error must give an empty table.
    const std::string table = core::planTable(r);
    fuzz::checkError(r.error, {commercialAmount, commercialRate, fundAmount, fundRate, years, firstYear, firstMonth});
    if (!r.error.empty()) {
        if (!r.rows.empty() || !r.adjustments.empty() || !table.empty())
            fuzz::broken("rows beside an error", r.error.text);
        return 0;
    }
    if (r.adjustments.size() != input.adjustments.size())
        fuzz::broken("an outcome per adjustment", "");
    // The loans are read again from the input texts, so the plan is not measured by its own
    // figures.
    const std::string fault =
        planchecks::fault(r, loanOf(input.commercialAmount), loanOf(input.fundAmount), 1200);
    if (!fault.empty())
        fuzz::broken(fault.c_str(), "");
    for (const auto &o : r.adjustments) {
        fuzz::checkUtf8(o.reason);
        const std::string text = core::describeOutcome(o);
        fuzz::checkUtf8(text);
        // When a typed amount cleared the part, the sum really taken may differ from it, so the
        // text has to name that sum.
        if (o.cleared && !o.adjustment.wholeBalance && text.find(core::fenText(o.prepaid, true)) == std::string::npos)
            fuzz::broken("a cleared part says what it took", text);
    }
    const std::string name = core::planFileName(r);
    fuzz::checkUtf8(name);
    if (!name.starts_with("还款计划表-") || !name.ends_with("年.csv") || name.find(r.years) == std::string::npos)
        fuzz::broken("file name", name);
    // Prepayments can end a plan early, so fewer rows than months are allowed, but not more.
    if (r.months > 1200 || r.rows.size() > static_cast<std::size_t>(r.months))
        fuzz::broken("longer than its term", name);
    checkTable(r, table);

    // Those not applied change nothing.
    const std::vector<core::Adjustment> applied = planchecks::appliedOnly(input, r);
    // Skipped when every adjustment was applied, since the plan would be the same. The outcomes
    // are not compared, as the second plan has fewer of them.
    if (applied.size() < input.adjustments.size()) {
        input.adjustments = applied;
        const core::PlanResult again = core::makePlan(input);
        if (again.rows != r.rows || again.interestWithoutAdjustments != r.interestWithoutAdjustments)
            fuzz::broken("an adjustment not applied changed the plan", "");
    }
    return 0;
}
