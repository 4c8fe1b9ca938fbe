/*
 * Finds the rate in force on a day in tables ordered by date. quoteOn and fundRateOn search for
 * the first row dated after the day and step back one, so a row counts from its own date on. lprOn
 * puts assumed quotes in with the published ones through lprQuotes before it asks quoteOn.
 */
#include "core/base/lpr.h"

#include <algorithm>

namespace core {

std::vector<LprQuote> lprQuotes(std::span<const LprQuote> assumed)
{
    const auto published = publishedLprQuotes();
    const auto earlier = [](const LprQuote &a, const LprQuote &b) { return a.date < b.date; };
    std::vector<LprQuote> all(published.size() + assumed.size());
    // Both lists are mostly in order already: merged, a published quote stays
    // before an assumed one of its day, as the stable sort keeps them.
    if (std::is_sorted(published.begin(), published.end(), earlier) &&
        std::is_sorted(assumed.begin(), assumed.end(), earlier)) {
        // On equal dates std::merge takes from the first range, so published must be passed first.
        std::merge(published.begin(), published.end(), assumed.begin(), assumed.end(), all.begin(), earlier);
        return all;
    }
    std::copy(assumed.begin(), assumed.end(), std::copy(published.begin(), published.end(), all.begin()));
    std::stable_sort(all.begin(), all.end(), earlier);
    return all;
}

std::optional<std::int64_t> quoteOn(std::span<const LprQuote> quotes, Date day, int months)
{
    const auto after = std::upper_bound(quotes.begin(), quotes.end(), day,
                                        [](Date d, const LprQuote &q) { return d < q.date; });
    if (after == quotes.begin())
        return std::nullopt;
    // Of several quotes on one day this is the last, which lets an assumed quote override a
    // published one.
    const LprQuote &q = *(after - 1);
    // 60 months still takes the one-year quote; 61 takes the five-year one.
    return months > 60 ? q.fiveYear : q.oneYear;
}

std::optional<std::int64_t> lprOn(Date day, int months, std::span<const LprQuote> assumed)
{
    if (assumed.empty())
        return quoteOn(publishedLprQuotes(), day, months);
    // Kept in a local because quoteOn only views the quotes through a span.
    const auto all = lprQuotes(assumed);
    return quoteOn(all, day, months);
}

std::optional<std::int64_t> fundRateOn(Date day, int months)
{
    const auto table = fundRates();
    const auto after = std::upper_bound(table.begin(), table.end(), day,
                                        [](Date d, const FundRate &f) { return d < f.date; });
    if (after == table.begin())
        return std::nullopt;
    return months > 60 ? (after - 1)->overFiveYears : (after - 1)->upToFiveYears;
}

} // namespace core
