#pragma once

// The LPR quotes every dated plan follows: the published ones of the core's
// table, then the later ones the user assumes. The assumed ones are kept in
// the program's settings (one list of "YYYY-MM-DD 1年期 5年期以上" texts,
// rates in percent) and read when the quotes are first asked for, never
// before. What cannot be read leaves the published quotes alone in use, is
// said once, and is not written over until the user changes the assumptions;
// a settings file that does not read is never written at all, so that none
// of its other settings is lost.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/base/ratedata.h"
#endif

#include "ui/store/keptstore.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace ui {

class LprQuotes : public KeptStore
{
    Q_OBJECT
public:
    // Over the program's own settings (its organisation and application names).
    explicit LprQuotes(QObject *parent = nullptr);
    // Over an INI file of its own.
    explicit LprQuotes(const QString &iniFile, QObject *parent = nullptr);


    // Published, then assumed (marked), in date order.
    std::vector<core::LprQuote> all();
    std::vector<core::LprQuote> assumed();

    // A quote dated after core::lprKnownUntil and not assumed yet, each rate
    // above 0 in whole basis points; the fields' texts as typed.
    Change add(const QString &date, const QString &oneYear, const QString &fiveYear);
    Change remove(core::Date date);

    // The settings key of the assumed quotes.
    static const char *const settingsKey;

private:
    void load() override;
    QString save() override;

    std::vector<core::LprQuote> assumedQuotes; // in date order
};

// A rate in millionths of a percent with two decimals: "3.50" (quotes and
// fund rates are whole basis points).
QString quoteRateText(std::int64_t microPercent);
// "2026年8月20日"
QString chineseDate(core::Date date);

} // namespace ui
