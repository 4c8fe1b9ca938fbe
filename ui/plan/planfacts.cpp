/*
 * Derives from a plan's input and result what the window shows beside the table: the amount and
 * term of the loan, its adjustments with their outcomes, the end of each part and a note on
 * rounding. planFacts walks the adjustments once and searches the rows for the parts' ends;
 * roundingNote recomputes the interest by the main window's formulas and compares the two totals.
 * Both only read the snapshot.
 */
#include "ui/plan/planfacts.h"

#include "core/loancalc.h"
#include "ui/plan/plantext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

// The term as the plan read it: whole months, so at most two decimals of a
// year (a quarter).
QString yearsRead(const std::string &years)
{
    // The value counts hundredths of a year: "2.5" reads as 250 and is written "2.50" before the
    // zeros go. The padding to two digits keeps a remainder of 5 as "05", not "5".
    const core::NumberRead term = core::readAmount(years, "还款年数");
    return withoutZeroFraction(
        QStringLiteral("%1.%2").arg(term.value / 100).arg(term.value % 100, 2, 10, QLatin1Char('0')),
        true);
}

// A row that holds only interest for a part does not count, so it cannot move that part's end.
bool pays(const core::PartRow &row) { return row.principal != 0 || row.prepaid != 0; }

std::optional<PlanMonth> lastMonthOf(const std::vector<core::PlanRow> &rows,
                                     const core::PartRow core::PlanRow::*part)
{
    // Searched from the back, so the first hit is the part's last paying month: with 36 rows and a
    // part repaid in row 24, twelve rows are passed over and row 24's month is returned. A part
    // that never pays gives no month.
    const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                   [&](const core::PlanRow &row) { return pays(row.*part); });
    if (last == rows.rend())
        return std::nullopt;
    return PlanMonth{last->year, last->month};
}

// The main window's interest for the same loan, in fen, when it computes
// this plan at all: one commercial loan, no adjustments. It is given the
// figures as the plan read them, since its own number rule reads some texts
// the plan accepts differently.
std::optional<core::Fen> mainWindowInterest(const PlanSnapshot &plan, const QString &years)
{
    const core::PlanInput &input = plan.input;
    const core::PlanResult &result = plan.result;
    if (!input.adjustments.empty() || result.combined || result.totals.fund.principal != 0)
        return std::nullopt;
    const core::NumberRead rate = core::readRate(input.commercialRate, "商业贷款年利率");
    if (!rate.error.empty())
        return std::nullopt;
    // No adjustments means nothing was prepaid, so the scheduled principal alone is the whole loan
    // here.
    const std::string amount = core::fenText(result.totals.principal);
    const std::string annual = rateText(rate.value).toStdString();
    std::string interest;
    if (input.method == core::PlanMethod::equalInstalment) {
        const core::InstalmentResult r =
            core::calcEqualInstalment(amount, annual, years.toStdString());
        if (r.warning)
            return std::nullopt;
        interest = r.allrates01;
    } else {
        const core::PrincipalResult r =
            core::calcEqualPrincipal(amount, annual, years.toStdString());
        if (r.warning)
            return std::nullopt;
        interest = r.allrates;
    }
    if (interest.starts_with('.'))
        interest = "0" + interest; // moneyText writes ".50"
    const core::NumberRead read = core::readAmount(interest, "利息");
    if (!read.error.empty())
        return std::nullopt;
    return read.value;
}

} // namespace

PlanFacts planFacts(const PlanSnapshot &plan)
{
    const core::PlanResult &result = plan.result;
    PlanFacts facts;
    facts.shows = planShows(result);
    facts.combined = result.error.empty() && result.combined;
    const core::PartRow &commercial = result.totals.commercial;
    facts.singlePart = commercial.principal + commercial.prepaid > 0 ? core::LoanPart::commercial
                                                                     : core::LoanPart::fund;
    // Instalments and prepayments together repay the loan: 800,000 yuan of principal and 200,000
    // yuan prepaid mean that 1,000,000 yuan was borrowed.
    facts.loan = result.totals.principal + result.totals.prepaid;
    facts.years = yearsRead(plan.input.years);

    const std::vector<core::Adjustment> &adjustments = plan.input.adjustments;
    bool shorten = false, lower = false;
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        AdjustmentEntry entry{adjustments[k], {}};
        // Stands when the plan shows nothing or has no outcome at this index, so that an error in
        // the loan does not make its adjustments look refused.
        entry.outcome.applied = true;
        if (facts.shows && k < result.adjustments.size())
            entry.outcome = result.adjustments[k];
        const core::Adjustment &a = entry.adjustment;
        if (facts.shows && entry.outcome.applied) {
            facts.anyApplied = true;
            // One that clears the balance has no other strategy.
            if (a.kind == core::AdjustmentKind::prepayment && !a.wholeBalance)
                (a.strategy == core::PrepayStrategy::shortenTerm ? shorten : lower) = true;
        }
        facts.entries.push_back(std::move(entry));
    }
    // When both strategies occur, or neither does, no single opposite can be named and the general
    // caption is used.
    facts.otherCaption = shorten && !lower   ? QStringLiteral("若全部改为减少月供")
                         : lower && !shorten ? QStringLiteral("若全部改为缩短期限")
                                             : QStringLiteral("若每笔提前还款改用另一方式");
    if (facts.shows && facts.combined) {
        facts.commercialEnd = lastMonthOf(result.rows, &core::PlanRow::commercial);
        facts.fundEnd = lastMonthOf(result.rows, &core::PlanRow::fund);
    }
    return facts;
}

QString roundingNote(const PlanSnapshot &plan)
{
    const QString rule = QStringLiteral("本表与银行一样，每期金额都四舍五入到分；"
                                        "主窗口用浮点数按公式计算，只把结果取整到分，");
    const core::PlanResult &result = plan.result;
    if (planShows(result))
        if (const std::optional<core::Fen> other =
                mainWindowInterest(plan, yearsRead(plan.input.years))) {
            // Both totals are in fen: 1234567 against 1234570 gives 3. The sign is dropped, so the
            // note gives the size of the gap but not which total is larger.
            const core::Fen difference = std::abs(*other - result.totals.interest);
            if (difference == 0)
                return rule + QStringLiteral("本计划的利息总额与主窗口相同。");
            return rule + QStringLiteral("本计划的利息总额与主窗口相差 %1。").arg(yuanText(difference));
        }
    return rule + QStringLiteral("因此两者的利息总额可能相差几角甚至更多，贷款越大、期限越长相差越多。");
}

} // namespace ui
