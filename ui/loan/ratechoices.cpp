/*
 * Turns the latest loan rates into labelled choices, each a rate as a field would take it and a
 * text naming it; with no rates to draw on, either list comes out empty.
 */
#include "ui/loan/ratechoices.h"

#include "core/base/ratedata.h"
#include "core/plan/plantext.h"

namespace ui {

namespace {

// As a rate field takes it: "3.05".
QString typed(core::MicroPercent rate) { return QString::fromStdString(core::rateText(rate, false)); }

QString since(core::Date date)
{
    return QStringLiteral("（%1年%2月起）").arg(date.year).arg(date.month);
}

} // namespace

std::vector<RateChoice> commercialRateChoices(std::span<const core::LprQuote> quotes)
{
    // back() of an empty span is undefined, so this check must come first.
    if (quotes.empty())
        return {};
    const core::LprQuote &latest = quotes.back();
    const QString from = since(latest.date) + (latest.assumed ? QStringLiteral("（假设）") : QString());
    // Rates count millionths of a percent, so a basis point, 0.01%, is 10'000 of them: from 3.50%,
    // held as 3'500'000, thirty take 300'000 and leave 3.20%.
    constexpr core::MicroPercent basisPoint = 10'000;
    return {{typed(latest.fiveYear), QStringLiteral("5年期以上LPR") + from},
            {typed(latest.fiveYear - 30 * basisPoint), QStringLiteral("5年期以上LPR减30个基点")},
            {typed(latest.fiveYear - 45 * basisPoint), QStringLiteral("5年期以上LPR减45个基点")},
            {typed(latest.oneYear), QStringLiteral("1年期LPR") + from}};
}

std::vector<RateChoice> fundRateChoices()
{
    const auto rates = core::fundRates();
    if (rates.empty())
        return {};
    const core::FundRate &latest = rates.back();
    const QString from = since(latest.date);
    return {{typed(latest.overFiveYears), QStringLiteral("首套，5年以上") + from},
            {typed(latest.upToFiveYears), QStringLiteral("首套，5年以下（含5年）") + from}};
}

} // namespace ui
