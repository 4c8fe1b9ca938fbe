#pragma once

// The plan file (.ygplan): UTF-8 JSON holding what the plan window's fields
// hold, each text as typed, so that a file brings the window back exactly,
// an unreadable text included. A key the file leaves out is absent here
// (std::nullopt) and takes the window's default; unknown keys are ignored.
//
//   {"format": "yuegong-plan", "version": 1, "name": "…",
//    "loan": {"commercialAmount": "…", …, "method": "equalInstalment", …},
//    "adjustments": [{"kind": "prepayment", "part": "commercial", "period": "…", …}],
//    "statement": [{"line": 5, "period": "1", "date": "2021-08-27", …}]}
//
// Whatever the window saves, it opens again. A plan holds at most
// listLimit (20 000) adjustments in each mode's list, which the window
// enforces when one more is added (in 提示) and when a plan is opened (in a
// box), and adjustmentLimit (40 000) in its file, which the reader enforces.
// The largest plan the window holds (both lists full, every text at its
// field's length in characters written as six-byte escapes) is 11.6 MiB;
// sizeLimit (24 MiB) leaves 12.4 MiB beside it for imported bank statement
// rows (2 000 rows of eight 100-character texts take 9.7 MiB even so).
// save() refuses, before it touches the disk, what the reader would refuse:
// entries kept unread from a file can grow a plan past the limit.
//
// Only Qt Core, so that the fuzz build links it without the windows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <optional>
#include <vector>

namespace ui::planfile {

enum class Method { equalInstalment, equalPrincipal };
enum class RateKind { fixed, lpr };
enum class Repricing { january, anniversary };
enum class Rounding { carry, half };
enum class DayCount { thirty360, actual360, actual365 };
enum class Kind { prepayment, rateChange, spreadChange };
enum class Part { commercial, fund };
enum class Strategy { shortenTerm, lowerPayment };
enum class Shortening { keepPayment, wholeMonths };

using Text = std::optional<QString>;

struct Loan {
    Text commercialAmount, commercialRate, fundAmount, fundRate;
    Text years, firstYear, firstMonth;
    std::optional<Method> method;
    std::optional<bool> dated;
    Text disbursed, dueDay;
    std::optional<RateKind> commercialRateKind;
    Text spreadBp, baseLpr;
    std::optional<Repricing> repricing;
    std::optional<bool> fundFollowsTable;
    std::optional<Rounding> rounding;
    std::optional<bool> settleInterestOnPrepayment;
    std::optional<DayCount> dayCount;
    bool operator==(const Loan &) const = default;
};

// A periodic adjustment has a period, a dated one a date; the file may hold
// keys its kind does not use, and they are kept.
struct Adjustment {
    Kind kind = Kind::prepayment; // the one key an adjustment must have
    std::optional<Part> part = {};
    Text period = {}, date = {}, amount = {};
    std::optional<Strategy> strategy = {};
    std::optional<Shortening> shortening = {};
    Text rate = {}, spreadBp = {};
    std::optional<bool> billed = {};
    bool operator==(const Adjustment &) const = default;
};

// A row of the bank's schedule brought in for 对账, as it was read: its line
// in the source and the cells of its seven columns (期数, 还款日期, 月供, 本金,
// 利息, 剩余本金, 摘要; empty where the source had none), so that reading the
// texts again gives the same rows.
struct StatementRow {
    int line = 0;
    std::array<QString, 7> texts;
    bool operator==(const StatementRow &) const = default;
};

struct Document {
    Text name; // 方案名称
    Loan loan;
    std::vector<Adjustment> adjustments; // in the file's order; none when the key is missing
    std::optional<std::vector<StatementRow>> statement = {}; // none: no schedule brought in
    bool operator==(const Document &) const = default;
};

constexpr std::size_t listLimit = 20'000;
constexpr std::size_t adjustmentLimit = 2 * listLimit;
// As many rows as a schedule may have when it is brought in.
constexpr std::size_t statementLimit = 2000;
constexpr qsizetype sizeLimit = 24 * 1024 * 1024;
// The longest text a field holds: a QLineEdit's own maximum, and 方案名称's.
constexpr int fieldLength = 32767;
constexpr int nameLength = 80;

// A document, or why there is none: a Chinese sentence naming the file.
struct Read {
    std::optional<Document> document;
    QString error;
};

// `fileName` only names the file in the error.
Read read(const QByteArray &bytes, const QString &fileName);
// Reads at most sizeLimit + 1 bytes of the file at `path`; only a plain file
// is opened, and never in a way that waits (a pipe, a device).
Read readFile(const QString &path);
// The same for a path in the file system's own bytes, which need not be
// UTF-8; an error shows it as QFile::decodeName does.
Read readNativeFile(const QByteArray &path);

// Indented UTF-8 JSON, keys in the order above; absent keys are left out.
QByteArray write(const Document &document);
// Why `document`, written as `bytes`, would not read again (too many
// adjustments, too large), in a Chinese sentence; empty when it would.
QString unsavable(const Document &document, const QByteArray &bytes);
// Through QSaveFile: all or nothing. Empty when written, else why not, in a
// Chinese sentence naming the file.
QString save(const QString &path, const Document &document);

// The first local file of a drop that names a plan file (by its extension),
// or empty.
QString droppedPlan(const QList<QUrl> &urls);

} // namespace ui::planfile
