/*
 * Formats months and fen amounts as display text and trims zero fractions from decimals, each
 * function working on its arguments alone.
 */
#include "ui/view/plantext.h"

namespace ui {

QString planMonthText(int year, int month)
{
    return QStringLiteral("%1年%2月").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString groupedFen(core::Fen value) { return QString::fromStdString(core::fenText(value, true)); }

QString yuanText(core::Fen value) { return groupedFen(value) + QStringLiteral("元"); }

QString withoutZeroFraction(QString decimal, bool anyTrailingZero)
{
    const qsizetype point = decimal.indexOf(QLatin1Char('.'));
    if (point < 0)
        return decimal;
    qsizetype end = decimal.size();
    // The scan stops just after the point: "0.500" ends behind the 5, while "12.00" and "12."
    // reach the point, which is then cut too.
    while (end > point + 1 && decimal[end - 1] == QLatin1Char('0'))
        --end;
    if (end == point + 1)
        decimal.truncate(point);
    else if (anyTrailingZero)
        decimal.truncate(end);
    return decimal;
}

} // namespace ui
