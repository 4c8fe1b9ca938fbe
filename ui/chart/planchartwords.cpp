#include "ui/chart/planchartaxis.h"

#include "ui/view/plantext.h"

#include <algorithm>

namespace ui {

namespace {

// The row at which principal first exceeds interest, if any.
const core::PlanRow *principalOvertakes(const core::PlanResult &plan)
{
    for (const core::PlanRow &row : plan.rows)
        if (row.principal > row.interest)
            return &row;
    return nullptr;
}

QString partText(core::LoanPart part)
{
    return part == core::LoanPart::commercial ? QStringLiteral("商业贷款")
                                              : QStringLiteral("公积金贷款");
}

// An annual rate without trailing zeros: "4.2%", "3%".
QString percentText(core::MicroPercent rate) { return rateText(rate) + QLatin1Char('%'); }

} // namespace

std::vector<core::Adjustment> appliedRateChanges(const core::PlanResult &plan,
                                                const std::vector<core::Adjustment> &adjustments)
{
    std::vector<core::Adjustment> marks;
    if (adjustments.size() != plan.adjustments.size())
        return marks; // not this plan's input
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        const core::Adjustment &a = adjustments[k];
        if (a.kind == core::AdjustmentKind::rateChange && plan.adjustments[k].applied &&
            a.period >= 1 && a.period <= int(plan.rows.size()))
            marks.push_back(a);
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const core::Adjustment &a, const core::Adjustment &b) {
                         return a.period < b.period;
                     });
    return marks;
}

QString planChartDescription(const core::PlanResult &plan,
                             const std::vector<core::Adjustment> &adjustments)
{
    if (!planShows(plan))
        return QStringLiteral("还款构成图：没有可显示的还款计划。");
    const core::PlanRow &first = plan.rows.front();
    // Per mille, rounded half up; amounts are never negative.
    const core::Fen share = first.payment > 0
                                ? (first.interest * 2000 + first.payment) / (2 * first.payment)
                                : 0;
    QString text = QStringLiteral("还款构成图：共%1期，每期本金与利息堆叠，折线为剩余本金。"
                                  "首月月供%2，其中利息占%3.%4%；利息总额%5；")
                       .arg(plan.rows.size())
                       .arg(yuanText(first.payment))
                       .arg(share / 10)
                       .arg(share % 10)
                       .arg(yuanText(plan.totals.interest));
    if (plan.hasPrepayment) {
        QStringList periods;
        for (const core::PlanRow &row : plan.rows)
            if (row.prepaid > 0)
                periods << QString::number(row.period);
        text += QStringLiteral("提前还款%1次（第%2期，图上以▼标出），共%3；")
                    .arg(periods.size())
                    .arg(periods.join(QStringLiteral("、")), yuanText(plan.totals.prepaid));
    }
    if (const auto rates = appliedRateChanges(plan, adjustments); !rates.empty()) {
        QStringList changes;
        for (const core::Adjustment &change : rates)
            changes << QStringLiteral("第%1期起%2%3")
                           .arg(change.period)
                           .arg(plan.combined ? partText(change.part) : QString(),
                                percentText(change.rate));
        text += QStringLiteral("利率调整%1次（%2，图上以◆标出）；")
                    .arg(changes.size())
                    .arg(changes.join(QStringLiteral("、")));
    }
    if (const core::PlanRow *row = principalOvertakes(plan))
        text += QStringLiteral("本金在第%1期（%2）首次超过利息。")
                    .arg(row->period)
                    .arg(planMonthText(row->year, row->month));
    else
        text += QStringLiteral("本金始终未超过利息。");
    return text;
}

QString PlanChart::rowText(int index) const
{
    if (!plan || index < 0 || index >= int(plan->rows.size()))
        return {};
    const core::PlanRow &row = plan->rows[std::size_t(index)];
    QString text =
        QStringLiteral("第%1期 %2").arg(row.period).arg(planMonthText(row.year, row.month));
    for (const core::Adjustment &change : rateChanges)
        if (change.period == index + 1)
            text += QStringLiteral("\n利率调整为 %1").arg(percentText(change.rate)) +
                    (plan->combined ? QStringLiteral("（%1）").arg(partText(change.part)) : QString());
    text += QStringLiteral("\n月供 %1\n本金 %2\n利息 %3")
                .arg(yuanText(row.payment), yuanText(row.principal), yuanText(row.interest));
    if (row.prepaid > 0)
        text += QStringLiteral("\n提前还款 %1").arg(yuanText(row.prepaid));
    return text + QStringLiteral("\n剩余本金 %1").arg(yuanText(row.balance));
}

} // namespace ui
