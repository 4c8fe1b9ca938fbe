/*
 * Derives from a plan snapshot the facts its display needs and the wording of the rounding note.
 * planFacts reads the core's result, falling back to the raw input for the adjustments when there
 * is nothing to show. roundingNote compares the plan's total interest with the figure
 * mainWindowInterest recomputes, and uses a general sentence when that yields none. Neither
 * function changes the snapshot or keeps state between calls.
 */
#include "ui/view/planfacts.h"

#include "core/loancalc.h"
#include "ui/view/plantext.h"

#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

// The main window's interest for the same loan, in fen, when it computes
// this plan at all: one commercial loan, no adjustments. It is given the
// figures as the plan read them, since its own number rule reads some texts
// the plan accepts differently.
std::optional<core::Fen> mainWindowInterest(const PlanSnapshot &plan)
{
    const core::PlanResult &result = plan.result;
    if (!plan.input.adjustments.empty() || result.combined || !result.commercial.present)
        return std::nullopt;
    // The parsed figures are turned back into text because the calculators accept only text.
    const std::string amount = core::fenText(result.commercial.amount);
    const std::string annual = rateText(result.commercial.rate).toStdString();
    const std::string &years = result.years;
    std::string interest;
    if (plan.input.method == core::PlanMethod::equalInstalment) {
        const core::InstalmentResult r = core::calcEqualInstalment(amount, annual, years);
        if (r.warning)
            return std::nullopt;
        interest = r.allrates01;
    } else {
        const core::PrincipalResult r = core::calcEqualPrincipal(amount, annual, years);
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
    // An error overrules the parts found, so combined stays false for a failed plan even if the
    // result marks it as combined.
    facts.combined = result.error.empty() && result.combined;
    facts.singlePart = result.fund.present && !result.commercial.present ? core::LoanPart::fund
                                                                         : core::LoanPart::commercial;
    facts.anyApplied = facts.shows && result.anyApplied;
    facts.otherCaption = QString::fromUtf8(core::comparisonCaption(result.comparison));
    if (facts.shows) {
        facts.entries = result.adjustments;
    } else {
        // There are no outcomes to rely on here, so entries are made from the input in its own
        // order, with an empty reason.
        for (const core::Adjustment &a : plan.input.adjustments)
            facts.entries.push_back({a, true, {}, 0, false});
    }
    if (facts.shows && facts.combined) {
        const auto end = [](const core::PartFacts &part) {
            // A part without rows keeps its end month empty, so that no default year and month
            // passes for a real date.
            return part.rows > 0 ? std::optional(PlanMonth{part.lastYear, part.lastMonth})
                                 : std::nullopt;
        };
        facts.commercialEnd = end(result.commercial);
        facts.fundEnd = end(result.fund);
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
                mainWindowInterest(plan)) {
            // The sign is dropped because the note gives only the size of the gap, in fen until
            // yuanText writes it.
            const core::Fen difference = std::abs(*other - result.totals.interest);
            if (difference == 0)
                return rule + QStringLiteral("本计划的利息总额与主窗口相同。");
            return rule + QStringLiteral("本计划的利息总额与主窗口相差 %1。").arg(yuanText(difference));
        }
    return rule + QStringLiteral("因此两者的利息总额可能相差几角甚至更多，贷款越大、期限越长相差越多。");
}

} // namespace ui
