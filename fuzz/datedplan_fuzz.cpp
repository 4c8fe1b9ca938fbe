/*
 * Checks the dated plan engine and the text readers in front of it. The input is cut into 13
 * fields and a raw tail; the date, adjustment and number readers are tried alone first, then the
 * fields and the adjustments built from the tail become one DatedInput for core::makeDatedPlan. A
 * plan with an error must be empty and keep that error when its adjustments are removed. A good
 * plan goes through datedchecks::fault, then its table is read back cell by cell and its
 * adjustments are checked in words.
 */
#include "checks.h"
#include "core/engine/datedplan.h"
#include "tests/datedchecks.h"

#include <algorithm>
#include <cstring>
#include <tuple>

// Two flag bytes (method, rounding, rate kind, repricing, fund table,
// assumed quotes, 提前还款时结清利息, 实际天数; the second byte's top bit
// picks /365 over /360 and the rest set the assumed quote), then the fields
// separated by '|':
// commercialAmount|commercialRate|fundAmount|fundRate|years|firstYear|firstMonth|
// disbursed|dueDay|spreadBp|baseLpr|date|text
// and after them up to 10 adjustments of 16 bytes each, dated from the
// disbursement on by a day count, as no field could build them. `date` goes
// through readDate too, `text` through the adjustment readers; dueDay and
// spreadBp through readField alone as well.
namespace {

// The 16 bytes are a flags byte, 4 for the day count, 8 for the amount and rate, 1 for the shift
// and 2 for the spread. rawAdjustment reads at these offsets, so its layout and rawSize have to
// change together.
constexpr std::size_t rawSize = 16, rawLimit = 10;

// Copies the bytes because the offsets used, such as p + 1 and p + 5, need not be aligned for T.
// The value follows the machine's byte order, and the caller must make sure that sizeof(T) bytes
// are there.
template <typename T> T take(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Walks from month to month. Going to the first of the next month uses up the days left in this
// one plus one: 2024-01-30 plus 5 has 1 day left in January, so 2 are spent to reach 1 February
// and the other 3 lead to 4 February.
core::Date plusDays(core::Date d, unsigned days)
{
    // Keeps the date within 14'640 days, some 40 years, of the start, and with it the number of
    // months to walk.
    days %= 40 * 366;
    while (days > 0) {
        const int left = core::daysInMonth(d.year, d.month) - d.day;
        if (static_cast<int>(days) <= left) {
            d.day += static_cast<int>(days);
            break;
        }
        days -= static_cast<unsigned>(left) + 1;
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

core::Adjustment rawAdjustment(const char *p, core::Date from)
{
    const auto flags = static_cast<unsigned char>(p[0]);
    core::Adjustment a;
    // The kind comes from the whole byte modulo 3, so it also depends on the bits that pick the
    // other settings below.
    a.kind = flags % 3 == 0 ? core::AdjustmentKind::prepayment : flags % 3 == 1 ? core::AdjustmentKind::rateChange
                                                                          : core::AdjustmentKind::spreadChange;
    a.part = flags & 4 ? core::LoanPart::fund : core::LoanPart::commercial;
    a.strategy = flags & 8 ? core::PrepayStrategy::lowerPayment : core::PrepayStrategy::shortenTerm;
    a.shortening = flags & 16 ? core::Shortening::wholeMonths : core::Shortening::keepPayment;
    a.billed = flags & 32;
    // Both top bits are needed, so a quarter of the flag values ask for the whole balance.
    a.wholeBalance = (flags & 0xC0) == 0xC0;
    a.date = plusDays(from, take<std::uint32_t>(p + 1));
    const auto value = take<std::int64_t>(p + 5);
    // Shifting by 0 to 63 bits spreads the amounts over all sizes, from a few fen to the full
    // range. The shift is done unsigned; with a shift of 0 a negative amount can come through,
    // with any other the result is zero or more.
    a.amount = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) >> (static_cast<unsigned char>(p[13]) % 64));
    // Taken unsigned so that the remainder is 0 to 109'999'999 and not negative.
    a.rate = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) % 110'000'000);
    // The remainder keeps the sign, which gives -519 to 519: a little past the 500 either way that
    // the spread field accepts.
    a.spreadBp = static_cast<int>(take<std::int16_t>(p + 14) % 520);
    return a;
}

// The rate a rate text reads: -?[0-9]+\.[0-9]{2,6} as percentText writes it,
// without a leading zero or a trailing one past the second decimal.
FUZZ_UNTRACED core::MicroPercent percentOf(std::string_view t)
{
    const auto point = t.find('.');
    // The sign stays in `whole`; wholeDigits below leaves it out, and the difference of their
    // sizes later tells whether there was one.
    const std::string_view whole = t.substr(0, point), fraction = point == t.npos ? "" : t.substr(point + 1);
    const auto digits = [](std::string_view d) { return std::all_of(d.begin(), d.end(), fuzz::isDigit); };
    const std::string_view wholeDigits = whole.substr(!whole.empty() && whole[0] == '-');
    // At most 12 digits before the point and 6 after it make 18, which fits a 64-bit integer, so
    // the sums below cannot overflow.
    if (point == t.npos || wholeDigits.empty() || wholeDigits.size() > 12 || !digits(wholeDigits) ||
        (wholeDigits.size() > 1 && wholeDigits[0] == '0') || fraction.size() < 2 || fraction.size() > 6 ||
        !digits(fraction) || (fraction.size() > 2 && fraction.back() == '0'))
        fuzz::broken("rate text", t);
    core::MicroPercent value = 0;
    for (char c : wholeDigits)
        value = value * 10 + (c - '0');
    // Missing decimals count as zeros up to the sixth: 3.85 becomes 3, then 8, 5 and four zeros,
    // so 3850000.
    for (std::size_t k = 0; k < 6; ++k)
        value = value * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    if (whole.size() != wholeDigits.size() && value == 0)
        fuzz::broken("negative zero", t);
    return whole.size() != wholeDigits.size() ? -value : value;
}

// The date a date text reads, as YYYY-MM-DD.
FUZZ_UNTRACED bool isDateText(std::string_view t, core::Date d)
{
    // The length is tested first in the chain below, so these reads stay inside the text. A year
    // is put together from two pairs: 2024 is 20 * 100 + 24.
    const auto two = [&](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
    return t.size() == 10 && t[4] == '-' && t[7] == '-' && t[0] != '0' &&
           std::all_of(t.begin(), t.end(), [](char c) { return fuzz::isDigit(c) || c == '-'; }) &&
           two(0) * 100 + two(2) == d.year && two(5) == d.month && two(8) == d.day;
}

// The table text: the titles of datedColumns, a line a row, the totals; each
// cell as its column's kind writes it. A cell is read back and compared by
// value, its form checked on the way: no string a cell.
FUZZ_UNTRACED void checkTable(const core::PlanResult &r, const std::string &table)
{
    const std::vector<core::PlanColumn> columns = core::datedColumns(r);
    // A plan that combines both loan parts has five more columns than a plan of one part.
    if (columns.size() != (r.combined ? 13u : 8u))
        fuzz::broken("the columns", table.substr(0, table.find('\n')));
    std::size_t line = 0, start = 0;
    // Reused for each line to save allocations. The views point into `table` and hold as long as
    // it does.
    std::vector<std::string_view> cells;
    cells.reserve(columns.size() + 1);
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        if (end == std::string::npos)
            fuzz::broken("a line without its line feed", table.substr(start));
        const std::string_view text(table.data() + start, end - start);
        // Tested before a row is looked up, because line - 1 indexes r.rows below and the last
        // line allowed is the totals.
        if (line > r.rows.size() + 1)
            fuzz::broken("line count", text);
        cells.clear();
        // The next tab may lie in a later line or not exist, so it is cut to the end of this one;
        // reaching that end marks the last cell. A line that ends in a tab therefore gives one
        // more, empty cell.
        for (std::size_t from = start;;) {
            const std::size_t tab = std::min(table.find('\t', from), end);
            cells.emplace_back(table.data() + from, tab - from);
            if (tab == end)
                break;
            from = tab + 1;
        }
        if (cells.size() != columns.size())
            fuzz::broken("cell count", text);
        const bool totals = line == r.rows.size() + 1;
        for (std::size_t c = 0; line > 0 && c < cells.size(); ++c) {
            const core::PlanColumn &column = columns[c];
            const std::string_view cell = cells[c];
            const core::PlanRow &row = totals ? r.totals : r.rows[line - 1];
            switch (column.kind) {
            case core::ColumnKind::period:
                // A row whose period is 0 has an empty cell here.
                if (cell != (totals ? "合计" : row.period > 0 ? std::to_string(row.period) : ""))
                    fuzz::broken("period", text);
                break;
            case core::ColumnKind::date:
                if (totals ? !cell.empty() : !isDateText(cell, row.date))
                    fuzz::broken("date", text);
                break;
            case core::ColumnKind::money:
                // A column that is not summed is empty in the totals line. Elsewhere an empty cell
                // is an error and is caught before fenOf is asked to read it.
                if (totals && !column.summed ? !cell.empty() : cell.empty() || fuzz::fenOf(cell) != column.money(row))
                    fuzz::broken("money", text);
                break;
            case core::ColumnKind::rate:
                // A cell has text exactly when the row has a rate. This also means that the
                // optional read below holds a value.
                if (totals ? !cell.empty() : column.rate(row).has_value() == cell.empty())
                    fuzz::broken("rate", text);
                if (!cell.empty() && percentOf(cell) != *column.rate(row))
                    fuzz::broken("rate", text);
                break;
            default:
                fuzz::broken("a kind the dated table has not", text);
            }
        }
        if (line == 0)
            for (std::size_t c = 0; c < cells.size(); ++c)
                if (cells[c] != columns[c].title)
                    fuzz::broken("a title", text);
        ++line;
        start = end + 1;
    }
    // Two lines more than the rows, for the titles and the totals; this catches a table that stops
    // early, where the check inside the loop catches one that runs on.
    if (line != r.rows.size() + 2)
        fuzz::broken("line count", table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto flags = data[0], parts = data[1];
    const std::string_view all(reinterpret_cast<const char *>(data) + 2, size - 2);
    std::vector<std::string> fields;
    std::size_t at = 0;
    // Each of the 13 fields ends at its own bar, so the raw bytes start after the thirteenth. If a
    // bar is missing, the rest of the input belongs to the last field and no raw bytes remain.
    while (fields.size() < 13) {
        const auto bar = all.find('|', at);
        fields.emplace_back(all.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
        if (bar == std::string_view::npos) {
            at = all.size();
            break;
        }
        at = bar + 1;
    }
    // A short input gets empty fields, so the fixed indexes below are valid.
    fields.resize(13);
    const std::string_view raw = all.substr(at);

    const auto date = core::readDate(fields[11], "放款日期");
    // A reader gives a date or an error, not both and not neither, and a date it gives exists in
    // the calendar.
    if (date.date.has_value() == !date.error.empty() || (date.date && !core::isValidDate(*date.date)))
        fuzz::broken("readDate", fields[11]);
    // Writing the date and reading it again must lead back to the same date.
    if (date.date && core::readDate(core::dateText(*date.date), "放款日期").date != date.date)
        fuzz::broken("readDate(dateText)", fields[11]);
    using enum core::PlanField;
    const auto day = core::readDateField(fields[11], disbursed);
    fuzz::checkError(day.error, {disbursed});
    // The field form may add which field is at fault, but the date and the words have to match
    // those of readDate.
    if (day.date != date.date || day.error.text != date.error)
        fuzz::broken("readDateField", fields[11]);
    // All three readers get the same date and text, whatever the text was meant for, so each one
    // also sees input of the other kinds.
    for (const auto &read : {core::readDatedPrepayment(fields[11], fields[12], {}, {}, {}),
                             core::readDatedRateChange(fields[11], fields[12], {}, false),
                             core::readSpreadChange(fields[11], fields[12], true)}) {
        if (read.adjustment.has_value() == !read.error.empty())
            fuzz::broken("an adjustment reader", fields[12]);
        fuzz::checkError(read.error, {prepaymentDate, prepaymentAmount, rateChangeDate, newRate, newSpread});
    }
    // A number read without an error must lie in the field's range, 1 to 31 for the due day and
    // -500 to 500 for the spread, and read the same once written out again.
    for (const auto &[text, field, low, high] : {std::tuple{&fields[8], dueDay, 1, 31}, {&fields[9], spread, -500, 500}}) {
        const core::NumberRead read = core::readField(*text, field);
        fuzz::checkError(read.error, {field});
        if (read.error.empty() && (read.value < low || read.value > high ||
                                   core::readField(std::to_string(read.value), field).value != read.value))
            fuzz::broken("a whole number read back", *text);
    }

    // The values follow the order in which DatedInput declares its members. Fields 11 and 12 are
    // left out: they feed the readers above and not the plan.
    core::DatedInput in{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6],
                        flags & 1 ? core::PlanMethod::equalPrincipal : core::PlanMethod::equalInstalment,
                        fields[7], fields[8],
                        flags & 2 ? core::RateKind::lpr : core::RateKind::fixed, fields[9], fields[10],
                        flags & 4 ? core::Repricing::anniversary : core::Repricing::january,
                        (flags & 8) == 0,
                        flags & 16 ? core::Rounding::half : core::Rounding::carry,
                        {},
                        {},
                        flags & 128 ? parts & 128 ? core::DayCount::actual365 : core::DayCount::actual360
                                    : core::DayCount::thirty360,
                        (flags & 64) != 0};
    if (flags & 32)
        in.assumedQuotes = {{{2026, 9, 21}, static_cast<std::int64_t>(parts) * 30000, 3000000, true}};
    // Adjustments are dated from the disbursement, as the field reads it; a
    // plan with an error reads the same without them, so only then is the
    // plan made again without them.
    const core::Date from = core::readDateField(fields[7], disbursed).date.value_or(core::Date{2020, 1, 1});
    // Takes whole blocks of 16 bytes, 160 bytes at most; a shorter rest at the end is ignored.
    for (std::size_t k = 0; k + rawSize <= raw.size() && k < rawSize * rawLimit; k += rawSize)
        in.adjustments.push_back(rawAdjustment(raw.data() + k, from));

    const core::PlanResult r = core::makeDatedPlan(in);
    fuzz::checkError(r.error, {commercialAmount, commercialRate, spread, baseLpr, fundAmount, fundRate, years,
                               firstYear, firstMonth, disbursed, dueDay});
    // Rows and table must both be empty. The adjustments are then cleared in `in` itself, which is
    // fine as nothing reads it after this branch.
    if (!r.error.empty()) {
        if (!r.rows.empty() || !core::datedTable(r).empty())
            fuzz::broken("an error and a plan", r.error.text);
        if (!in.adjustments.empty()) {
            in.adjustments.clear();
            if (core::makeDatedPlan(in).error != r.error)
                fuzz::broken("an error that depends on the adjustments", r.error.text);
        }
        return 0;
    }
    if (r.disbursed != from)
        fuzz::broken("the disbursement is not the field's", fields[7]);
    const auto fen = [](const std::string &t) { return core::readAmount(t, "x").value; };
    // The amounts are read again from the fields, so the plan is held against the input and not
    // against its own figures. A part the plan does not have counts as 0.
    const std::string fault = datedchecks::fault(r, r.hasCommercial ? fen(in.commercialAmount) : 0,
                                                 r.hasFund ? fen(in.fundAmount) : 0);
    if (!fault.empty())
        fuzz::broken(fault.c_str(), fields[0]);
    // Has to come before the loop below, which uses one index for both lists.
    if (r.adjustments.size() != in.adjustments.size())
        fuzz::broken("an outcome per adjustment", fields[0]);
    checkTable(r, core::datedTable(r));
    // Each entry in words: its date first, its part last.
    for (std::size_t k = 0; k < in.adjustments.size(); ++k) {
        const core::Adjustment &a = in.adjustments[k];
        const std::string words = core::describeDated(a, r.adjustments[k]);
        if (!words.starts_with(core::dateText(a.date) + " ") || !words.ends_with("（" + core::partName(a.part) + "）"))
            fuzz::broken("an entry's date and part", words);
        // The new spread must appear in the words in the form that spreadText gives it.
        if (a.kind == core::AdjustmentKind::spreadChange &&
            words.find(core::spreadText(a.spreadBp)) == std::string::npos)
            fuzz::broken("a spread change's words", words);
    }
    (void)core::ratesOn(r, r.lastDue);
    (void)core::nextRepricing(r, r.disbursed);
    return 0;
}
