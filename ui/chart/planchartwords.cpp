/*
 * Puts the chart into words: a summary of the whole series, which PlanChart sets as its accessible
 * description, and the text of one row, shown on hovering. Both read the points that the bars are
 * drawn from. Prepayments are taken from a point's `prepaid` amount, rate changes from its marks
 * of other kinds.
 */
#include "ui/chart/planchartaxis.h"

#include "ui/view/plantext.h"

#include <QStringList>
#include <algorithm>

namespace ui {

QString planChartDescription(const ChartSeries &series)
{
    // The chart's constructor passes an empty series, so this is also a new chart's description.
    if (series.points.empty())
        return QStringLiteral("还款构成图：没有可显示的还款计划。");
    // Interest of 2 in a payment of 3 gives 4003 / 6 = 667 per mille, which the text splits into
    // 66 and 7 for 66.7%.
    const ChartPoint &first = series.points.front();
    // Per mille, rounded half up; amounts are never negative.
    const core::Fen share = first.payment > 0
                                ? (first.interest * 2000 + first.payment) / (2 * first.payment)
                                : 0;
    QString text = QStringLiteral("还款构成图：共%1期，每期本金与利息堆叠，折线为剩余本金。"
                                  "首月月供%2，其中利息占%3.%4%；利息总额%5；")
                       .arg(series.points.size())
                       .arg(yuanText(first.payment))
                       .arg(share / 10)
                       .arg(share % 10)
                       .arg(yuanText(series.totalInterest));
    QStringList periods, changes;
    for (const ChartPoint &point : series.points) {
        if (point.prepaid > 0)
            periods << QString::number(point.period);
        // Marks are counted, not months: two such marks on one point make two changes.
        for (const ChartMark &mark : point.marks)
            if (mark.kind != MarkKind::prepayment)
                changes << mark.period;
    }
    if (!periods.isEmpty())
        text += QStringLiteral("提前还款%1次（第%2期，图上以▼标出），共%3；")
                    .arg(periods.size())
                    .arg(periods.join(QStringLiteral("、")), yuanText(series.totalPrepaid));
    if (!changes.isEmpty())
        text += QStringLiteral("利率调整%1次（%2，图上以◆标出）；")
                    .arg(changes.size())
                    .arg(changes.join(QStringLiteral("、")));
    // Equal parts do not count; principal must be strictly greater.
    const auto overtakes = std::find_if(series.points.begin(), series.points.end(),
                                        [](const ChartPoint &p) { return p.principal > p.interest; });
    if (overtakes != series.points.end())
        text += QStringLiteral("本金在第%1期（%2）首次超过利息。")
                    .arg(overtakes->period)
                    .arg(planMonthText(overtakes->date.year(), overtakes->date.month()));
    else
        text += QStringLiteral("本金始终未超过利息。");
    return text;
}

QString PlanChart::rowText(int index) const
{
    // Covers the -1 of no item as well as an index past the last row.
    if (!series || index < 0 || index >= count())
        return {};
    const ChartPoint &row = point(index);
    QString text = QStringLiteral("第%1期 %2").arg(row.period).arg(
        series->byDate ? row.date.toString(Qt::ISODate) : planMonthText(row.date.year(), row.date.month()));
    // Prepayment marks are left out because the amount gets its own line below.
    for (const ChartMark &mark : row.marks)
        if (mark.kind != MarkKind::prepayment)
            text += QLatin1Char('\n') + mark.text;
    text += QStringLiteral("\n月供 %1\n本金 %2\n利息 %3")
                .arg(yuanText(row.payment), yuanText(row.principal), yuanText(row.interest));
    if (row.prepaid > 0)
        text += QStringLiteral("\n提前还款 %1").arg(yuanText(row.prepaid));
    return text + QStringLiteral("\n剩余本金 %1").arg(yuanText(row.balance));
}

} // namespace ui
