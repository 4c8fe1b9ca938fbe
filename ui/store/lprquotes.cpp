/*
 * Turns typed or saved text into assumed LPR quotes and puts them after the published ones. The
 * public methods call load() first, so edits start from the saved list; add() and remove() then
 * alter assumedQuotes and end in changeMade(), which saves and announces. Typed and saved rates
 * pass the same checks in withRates(), and entryText() writes the form that readEntries() parses.
 * The list stays sorted with one quote a day, which the binary search in add() and the plain
 * append in all() rely on.
 */
#include "ui/store/lprquotes.h"

#include "ui/store/keptsetting.h"

#include "core/engine/repaymentplan.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace ui {

namespace {

// A rate of 3.50% is held as 3500000, and 3500000 / 10000 gives 350 basis points.
constexpr std::int64_t basisPoint = 10000; // in millionths of a percent

// The one place the core's rate reader is called.
struct RateRead {
    std::int64_t value = 0;
    QString error;
};
RateRead readRateText(const QString &text, const char *field)
{
    const core::NumberRead read = core::readRate(text.toStdString(), field);
    return {read.value, QString::fromStdString(read.error.text)};
}

// An assumed quote's rate: above 0 and whole basis points, as quotes are published.
RateRead quoteRate(const QString &text, const char *field)
{
    RateRead read = readRateText(text, field);
    if (!read.error.isEmpty())
        return read;
    if (read.value == 0)
        return {0, QStringLiteral("%1须大于0").arg(QString::fromUtf8(field))};
    // 3505000 (3.505%) leaves 5000 and is refused; 3500000 leaves 0 and passes.
    if (read.value % basisPoint != 0)
        return {0, QStringLiteral("%1须为整基点，最多两位小数").arg(QString::fromUtf8(field))};
    return read;
}

struct QuoteRead {
    core::LprQuote quote;
    QString error;
};
// The rates of a quote whose date was read.
QuoteRead withRates(core::Date date, const QString &oneYear, const QString &fiveYear)
{
    const RateRead one = quoteRate(oneYear, "1年期LPR");
    if (!one.error.isEmpty())
        return {{}, one.error};
    const RateRead five = quoteRate(fiveYear, "5年期以上LPR");
    if (!five.error.isEmpty())
        return {{}, five.error};
    // The last value marks the quote as assumed, which tells it from the published ones once all()
    // has joined them.
    return {{date, one.value, five.value, true}, {}};
}

QString entryText(const core::LprQuote &quote)
{
    // Two decimals lose nothing, because withRates() lets in only whole basis points: what is
    // saved reads back equal.
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdString(core::dateText(quote.date)), quoteRateText(quote.oneYear),
             quoteRateText(quote.fiveYear));
}

// The saved list, or nothing when any of it does not read. A quote the
// published table has come to cover since it was saved is left out.
std::optional<std::vector<core::LprQuote>> readEntries(const QVariant &value)
{
    QStringList entries;
    if (value.typeId() == QMetaType::QString)
        entries << value.toString(); // a list of one is saved as its text
    else if (value.typeId() == QMetaType::QStringList)
        entries = value.toStringList();
    else
        return std::nullopt;
    std::vector<core::LprQuote> quotes;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3)
            return std::nullopt;
        const core::DateRead day = core::readDate(parts[0].toStdString(), "报价日期");
        if (!day.date)
            return std::nullopt;
        const QuoteRead read = withRates(*day.date, parts[1], parts[2]);
        if (!read.error.isEmpty())
            return std::nullopt;
        // The filter comes after the checks, so a malformed rate in an outdated quote still
        // rejects the whole list.
        if (read.quote.date > core::lprKnownUntil)
            quotes.push_back(read.quote);
    }
    // The saved order is not relied on. Sorting also brings equal dates side by side, which
    // adjacent_find needs to see them.
    std::sort(quotes.begin(), quotes.end(),
              [](const core::LprQuote &a, const core::LprQuote &b) { return a.date < b.date; });
    const auto sameDay = [](const core::LprQuote &a, const core::LprQuote &b) {
        return a.date == b.date;
    };
    if (std::adjacent_find(quotes.begin(), quotes.end(), sameDay) != quotes.end())
        return std::nullopt;
    return quotes;
}

} // namespace

const char *const LprQuotes::settingsKey = "lpr/assumedQuotes";

namespace {

KeptSetting::Texts keptTexts()
{
    // The texts are matched by position: file unreadable on loading, list unreadable, file
    // unreadable on saving, saving failed, unreadable list replaced.
    return {QStringLiteral("设置文件无法读取，已保存的假设报价未能使用，现仅使用已公布的报价"),
            QStringLiteral("已保存的假设报价无法读取，现仅使用已公布的报价"),
            QStringLiteral("设置文件无法读取，假设报价只用于本次运行，没有保存，以免其中的其他设置丢失"),
            QStringLiteral("假设报价未能保存到设置文件，只用于本次运行"),
            QStringLiteral("已保存但无法读取的假设报价已由现在的假设报价替换")};
}

} // namespace

LprQuotes::LprQuotes(QObject *parent) : LprQuotes(QString(), parent) {}

LprQuotes::LprQuotes(const QString &file, QObject *parent)
    : KeptStore(settingsKey, file, keptTexts(), parent)
{
}

void LprQuotes::load()
{
    // The list is taken over only when every entry has read; on failure assumedQuotes stays as it
    // was and false tells kept so.
    kept.load([this](const QVariant &value) {
        std::optional<std::vector<core::LprQuote>> quotes = readEntries(value);
        if (quotes)
            assumedQuotes = std::move(*quotes);
        return quotes.has_value();
    });
}

QString LprQuotes::save()
{
    if (assumedQuotes.empty())
        return kept.save({});
    QStringList entries;
    for (const core::LprQuote &quote : assumedQuotes)
        entries << entryText(quote);
    return kept.save(entries);
}

std::vector<core::LprQuote> LprQuotes::assumed()
{
    load();
    return assumedQuotes;
}

std::vector<core::LprQuote> LprQuotes::all()
{
    load();
    // readEntries() and add() admit only dates after core::lprKnownUntil, so appending keeps the
    // date order without a merge.
    const std::span<const core::LprQuote> published = core::publishedLprQuotes();
    std::vector<core::LprQuote> quotes(published.begin(), published.end());
    quotes.insert(quotes.end(), assumedQuotes.begin(), assumedQuotes.end()); // all after them
    return quotes;
}

LprQuotes::Change LprQuotes::add(const QString &date, const QString &oneYear,
                                 const QString &fiveYear)
{
    load();
    const core::DateRead dateRead = core::readDate(date.toStdString(), "报价日期");
    if (!dateRead.date)
        return {false, QString::fromStdString(dateRead.error)};
    const core::Date day = *dateRead.date;
    // The day core::lprKnownUntil itself is refused too; the first date accepted is the one after
    // it.
    if (day <= core::lprKnownUntil)
        return {false, QStringLiteral("报价日期须晚于%1：此前的报价已知")
                           .arg(chineseDate(core::lprKnownUntil))};
    // Finds the first quote not before the day, which serves both the duplicate test and the
    // insertion. With quotes for 20 August and 20 October, 20 September finds the October one and
    // goes in before it.
    const auto at = std::lower_bound(
        assumedQuotes.begin(), assumedQuotes.end(), day,
        [](const core::LprQuote &quote, core::Date d) { return quote.date < d; });
    if (at != assumedQuotes.end() && at->date == day)
        return {false, QStringLiteral("%1已有假设报价，请先删除它").arg(chineseDate(day))};
    const QuoteRead read = withRates(day, oneYear, fiveYear);
    if (!read.error.isEmpty())
        return {false, read.error};
    // The position is still valid here, as nothing has touched the list since the search.
    assumedQuotes.insert(at, read.quote);
    return changeMade();
}

LprQuotes::Change LprQuotes::remove(core::Date date)
{
    load();
    const auto at = std::find_if(assumedQuotes.begin(), assumedQuotes.end(),
                                 [date](const core::LprQuote &quote) { return quote.date == date; });
    // Nothing was removed, so nothing is saved or announced, and the message stays empty.
    if (at == assumedQuotes.end())
        return {false, {}};
    assumedQuotes.erase(at);
    return changeMade();
}

QString quoteRateText(std::int64_t microPercent)
{
    // Adding half a basis point rounds to the nearest: 3504999 gives 350 and 3505000 gives 351.
    // The remainder is padded to two digits, so 305 points read "3.05" and not "3.5".
    const std::int64_t points = (microPercent + basisPoint / 2) / basisPoint; // never negative
    return QStringLiteral("%1.%2").arg(points / 100).arg(points % 100, 2, 10, QLatin1Char('0'));
}

QString chineseDate(core::Date date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year).arg(date.month).arg(date.day);
}

} // namespace ui
