/*
 * Reads a plan file into a Document, or gives one message saying why it can't. A path goes through
 * readFile and readNativeFile, which accept plain files only, to read, which parses the bytes and
 * lets a Reader walk the JSON from the header down. The first fault ends the walk, and the
 * half-filled document is dropped. Missing keys mostly pass and leave their member unset; unknown
 * keys are not looked at. The same limits on size and counts are applied by unsavable before a
 * plan is saved.
 */
#include "ui/document/planfile.h"
#include "ui/document/loanfields.h"
#include "ui/document/planfilenames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <utility>

namespace ui::planfile {

using namespace names;

namespace {

// Names what the file holds, for the messages about a value of the wrong type.
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("真假值");
    case QJsonValue::Double: return QStringLiteral("数字");
    case QJsonValue::String: return QStringLiteral("文本");
    case QJsonValue::Array: return QStringLiteral("数组");
    case QJsonValue::Object: return QStringLiteral("对象");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("未知值");
}

// Both texts go into one arg call, so a path that itself contains %2 is not filled in a second
// time.
QString fileError(const QString &path, const QString &what)
{
    return QStringLiteral("无法打开方案文件“%1”：%2").arg(path, what);
}

// Shared by reading and saving: the Reader wraps this text in fileError, while unsavable returns
// it bare.
QString tooManyAdjustments(std::size_t count)
{
    return QStringLiteral("方案中有 %1 项调整，超过上限 %2 项。").arg(count).arg(adjustmentLimit);
}

QString tooManyStatementRows(std::size_t count)
{
    return QStringLiteral("方案中的银行还款计划有 %1 行，超过上限 %2 行。").arg(count).arg(statementLimit);
}

// The integer division shows whole MiB, so a limit that is not a multiple of 1 MiB would be shown
// rounded down.
QString tooLarge()
{
    return QStringLiteral("文件大于 %1 MiB，不是方案文件。").arg(sizeLimit / (1024 * 1024));
}

// The fault of one file: thrown nowhere, carried out by the first failing read.
struct Reader {
    // A reference: the caller's string must outlive the Reader.
    const QString &file;
    QString error;

    // Keeps the first message and returns false, so a check can report and stop with a single
    // return.
    bool fail(const QString &what)
    {
        if (error.isEmpty())
            error = fileError(file, what);
        return false;
    }

    // The key comes with its full path in the file, as in loan.x or adjustments[2].rate, so the
    // message points at one place.
    bool wrongType(const QString &key, const QJsonValue &value, const char *wanted)
    {
        return fail(QStringLiteral("键 %1 的值应为%2，文件中是%3。")
                        .arg(key, QString::fromUtf8(wanted), typeName(value)));
    }

    // A missing key succeeds and leaves out untouched, which keeps it apart from a key with an
    // empty text. The other key readers below do the same.
    bool text(const QJsonObject &object, const QString &where, const char *key, Text &out)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        // No conversion is made: a bare number such as 300 is refused where "300" is expected, and
        // so is null.
        if (!value.isString())
            return wrongType(where + QLatin1String(key), value, "文本");
        out = value.toString();
        return true;
    }

    bool flag(const QJsonObject &object, const QString &where, const char *key,
              std::optional<bool> &out)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        // The wanted text starts with a space to set the Latin word off from the Chinese before
        // it.
        if (!value.isBool())
            return wrongType(where + QLatin1String(key), value, " true 或 false");
        out = value.toBool();
        return true;
    }

    template <typename E, std::size_t N>
    bool choice(const QJsonObject &object, const QString &where, const char *key,
                const Names<E, N> &names, std::optional<E> &out)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        // Collected before the type check because both messages below list the allowed words.
        QStringList allowed;
        for (const auto &[e, name] : names)
            allowed << QLatin1String(name);
        const QString one = allowed.join(QStringLiteral("、"));
        if (!value.isString())
            return fail(QStringLiteral("键 %1 的值应为文本（%2之一），文件中是%3。")
                            .arg(where + QLatin1String(key), one, typeName(value)));
        for (const auto &[e, name] : names) {
            // The match is exact, case included.
            if (value.toString() == QLatin1String(name)) {
                out = e;
                return true;
            }
        }
        return fail(QStringLiteral("键 %1 的值“%2”无法识别，应为%3之一。")
                        .arg(where + QLatin1String(key), value.toString(), one));
    }

    // An option's word, one of `words`, as its index.
    bool option(const QJsonObject &object, const QString &where, const char *key, const LoanField &field,
                std::optional<int> &out)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        QStringList allowed;
        for (const FieldOption &o : field.options)
            allowed << QLatin1String(o.word);
        const QString one = allowed.join(QStringLiteral("、"));
        if (!value.isString())
            return fail(QStringLiteral("键 %1 的值应为文本（%2之一），文件中是%3。")
                            .arg(where + QLatin1String(key), one, typeName(value)));
        // The position among the options is the result, so their order in the table must agree
        // with what setFileChoice expects: the second word gives 1.
        const qsizetype index = allowed.indexOf(value.toString());
        if (index < 0)
            return fail(QStringLiteral("键 %1 的值“%2”无法识别，应为%3之一。")
                            .arg(where + QLatin1String(key), value.toString(), one));
        out = int(index);
        return true;
    }

    // Walks the field table rather than the file, so with several faults the one reported is the
    // first in table order. A row without fileText needs a setFileChoice, which is called as soon
    // as its key is present.
    bool loan(const QJsonObject &o, Loan &l)
    {
        const QString at = QStringLiteral("loan.");
        for (const LoanField *f : loanFieldsInFileOrder()) {
            if (f->fileText) {
                if (!text(o, at, f->key, l.*f->fileText))
                    return false;
                continue;
            }
            std::optional<int> index;
            if (f->fileFlag) {
                std::optional<bool> on;
                if (!flag(o, at, f->key, on))
                    return false;
                // Flags share the index path of the worded choices: false is 0 and true is 1. A
                // missing key leaves index empty, and the loan's member is then not set at all.
                if (on)
                    index = *on ? 1 : 0;
            } else if (!option(o, at, f->key, *f, index)) {
                return false;
            }
            if (index)
                f->setFileChoice(l, *index);
        }
        return true;
    }

    bool adjustment(const QJsonValue &value, int index, Adjustment &a)
    {
        const QString at = QStringLiteral("adjustments[%1].").arg(index);
        if (!value.isObject())
            return wrongType(QStringLiteral("adjustments[%1]").arg(index), value, "对象");
        const QJsonObject o = value.toObject();
        // kind is the one key an adjustment must have. This check also guarantees that choice
        // below either fails or sets kind, so that *kind can be read without a test.
        if (!o.contains(QLatin1String("kind")))
            return fail(QStringLiteral("第 %1 项调整（adjustments[%2]）缺少键 kind。")
                            .arg(index + 1)
                            .arg(index));
        std::optional<Kind> kind;
        if (!choice(o, at, "kind", kindNames, kind))
            return false;
        a.kind = *kind;
        // Reads whatever keys are present regardless of kind; a rate on a prepayment is kept here,
        // not refused. The chain stops at the first failing key.
        return choice(o, at, "part", partNames, a.part) && text(o, at, "period", a.period) &&
               text(o, at, "date", a.date) && text(o, at, "amount", a.amount) &&
               choice(o, at, "strategy", strategyNames, a.strategy) &&
               choice(o, at, "shortening", shorteningNames, a.shortening) &&
               text(o, at, "rate", a.rate) && text(o, at, "spreadBp", a.spreadBp) &&
               flag(o, at, "billed", a.billed);
    }

    bool statementRow(const QJsonValue &value, int index, StatementRow &row)
    {
        const QString at = QStringLiteral("statement[%1]").arg(index);
        if (!value.isObject())
            return wrongType(at, value, "对象");
        const QJsonObject o = value.toObject();
        const QJsonValue line = o.value(QLatin1String("line"));
        if (!line.isUndefined()) {
            // Whole numbers from 1 to 1e9 pass, so 2.5 and 0 are refused. The upper bound has to
            // stay within int for the cast below.
            const double v = line.toDouble(-1);
            // The source's line numbers fit an int many times over.
            if (!line.isDouble() || v < 1 || v > 1e9 || std::floor(v) != v)
                return fail(QStringLiteral("键 %1.line 的值应为正整数，文件中是%2。")
                                .arg(at, line.isDouble() ? QString::number(v, 'g', 10) : typeName(line)));
            row.line = int(v);
        }
        for (std::size_t k = 0; k < statementKeys.size(); ++k) {
            Text text;
            if (!this->text(o, at + QLatin1Char('.'), statementKeys[k], text))
                return false;
            // Unlike the loan's texts, a row's missing key is stored as an empty text, so the two
            // can't be told apart afterwards.
            row.texts[k] = text.value_or(QString());
        }
        return true;
    }

    bool statement(const QJsonValue &list, std::vector<StatementRow> &rows)
    {
        if (!list.isArray())
            return wrongType(QStringLiteral("statement"), list, "数组");
        const QJsonArray items = list.toArray();
        // Counted before the resize, so an overlong list costs no rows.
        if (std::size_t(items.size()) > statementLimit)
            return fail(tooManyStatementRows(std::size_t(items.size())));
        rows.resize(std::size_t(items.size()));
        for (int k = 0; k < int(items.size()); ++k)
            if (!statementRow(items.at(k), k, rows[std::size_t(k)]))
                return false;
        return true;
    }

    // Checks format before version: in some other program's file a version number would mean
    // nothing.
    bool header(const QJsonObject &o)
    {
        const QJsonValue format = o.value(QLatin1String("format"));
        if (format.isUndefined())
            return fail(QStringLiteral("这不是月供宝盒的方案文件（没有键 format）。"));
        if (!format.isString())
            return wrongType(QStringLiteral("format"), format, "文本");
        if (format.toString() != formatName)
            return fail(QStringLiteral("这是格式为“%1”的文件，不是月供宝盒的方案文件（%2）。")
                            .arg(format.toString(), formatName));
        const QJsonValue version = o.value(QLatin1String("version"));
        if (version.isUndefined())
            return fail(QStringLiteral("文件没有写明格式版本（键 version）。"));
        if (!version.isDouble())
            return wrongType(QStringLiteral("version"), version, "整数");
        const double v = version.toDouble();
        // 'g' with 10 digits: a version of 1e300 stays short. Qt's parser
        // refuses numbers past a double; the check keeps "inf" out anyway.
        const QString shown = QString::number(v, 'g', 10);
        // 0, -1 and 1.5 are refused, while 1.0 counts as 1.
        if (!std::isfinite(v) || v < 1 || std::floor(v) != v)
            return fail(std::isfinite(v)
                            ? QStringLiteral("格式版本 %1 无效，应为不小于 1 的整数。").arg(shown)
                            : QStringLiteral("格式版本无效，应为不小于 1 的整数。"));
        // Versions from 1 up to formatVersion are read alike by the code that follows.
        if (v > formatVersion)
            return fail(QStringLiteral("它由较新版本的月供宝盒保存（格式版本 %1），"
                                       "本程序只能打开版本 %2 的方案。")
                            .arg(shown)
                            .arg(formatVersion));
        return true;
    }

    // The header comes first, so a file of a newer version is reported as such and not by some key
    // whose form has changed.
    bool document(const QJsonObject &o, Document &d)
    {
        if (!header(o) || !text(o, QString(), "name", d.name))
            return false;
        const QJsonValue loanValue = o.value(QLatin1String("loan"));
        if (!loanValue.isUndefined()) {
            if (!loanValue.isObject())
                return wrongType(QStringLiteral("loan"), loanValue, "对象");
            if (!loan(loanValue.toObject(), d.loan))
                return false;
        }
        const QJsonValue rows = o.value(QLatin1String("statement"));
        // emplace runs only when the key is present, so an empty array gives a statement with no
        // rows, while a missing key leaves d.statement unset.
        if (!rows.isUndefined() && !statement(rows, d.statement.emplace()))
            return false;
        const QJsonValue list = o.value(QLatin1String("adjustments"));
        if (list.isUndefined())
            return true;
        if (!list.isArray())
            return wrongType(QStringLiteral("adjustments"), list, "数组");
        const QJsonArray items = list.toArray();
        if (std::size_t(items.size()) > adjustmentLimit)
            return fail(tooManyAdjustments(std::size_t(items.size())));
        // Sized up front so that each item is read straight into its own place.
        d.adjustments.resize(std::size_t(items.size()));
        for (int k = 0; k < int(items.size()); ++k)
            if (!adjustment(items.at(k), k, d.adjustments[std::size_t(k)]))
                return false;
        return true;
    }
};

// Line and column (in characters, from 1) of the parse error; Qt's offset is
// the byte after the one it stopped at.
std::pair<int, int> position(const QByteArray &bytes, qsizetype offset)
{
    const QByteArray before = bytes.left(std::max<qsizetype>(offset - 1, 0));
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return {int(before.count('\n')) + 1,
            int(QString::fromUtf8(before.mid(lineStart)).size()) + 1};
}

} // namespace

// The result holds either a document and an empty error, or no document and a message. fileName is
// used only in that message.
Read read(const QByteArray &bytes, const QString &fileName)
{
    Reader reader{fileName, {}};
    // Checked before parsing, so the parser is not run on oversized input. readNativeFile relies
    // on this check too.
    if (bytes.size() > sizeLimit) {
        reader.fail(tooLarge());
        return {std::nullopt, reader.error};
    }
    // Some editors start a UTF-8 file with a byte order mark.
    const QByteArray json = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QJsonParseError parse{};
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        // Counted in json, after a byte order mark was cut off, since the offset refers to those
        // bytes.
        const auto [line, column] = position(json, parse.offset);
        reader.fail(json.trimmed().isEmpty()
                        ? QStringLiteral("文件是空的。")
                        : QStringLiteral("内容不是有效的 JSON（第 %1 行第 %2 个字符附近）。")
                              .arg(line)
                              .arg(column));
        return {std::nullopt, reader.error};
    }
    // An array at the top level is valid JSON and gets past the parser.
    if (!parsed.isObject()) {
        reader.fail(QStringLiteral("内容不是 JSON 对象（应以 { 开始）。"));
        return {std::nullopt, reader.error};
    }
    Document document;
    if (!reader.document(parsed.object(), document))
        return {std::nullopt, reader.error};
    return {std::move(document), {}};
}

namespace {

// What a path names when it is not a plain file.
QString notPlain(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("这是一个文件夹，不是文件。");
    if (S_ISFIFO(mode))
        return QStringLiteral("这是命名管道，不是普通文件。");
    if (S_ISSOCK(mode))
        return QStringLiteral("这是套接字，不是普通文件。");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("这是设备，不是普通文件。");
    return QStringLiteral("不是普通文件。");
}

// Takes errno from stat or open. ENOTDIR means a part of the path is not a folder, which comes to
// the same as a missing file.
QString openFault(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("文件不存在。");
    case EACCES:
    case EPERM: return QStringLiteral("没有读取它的权限。");
    case ENXIO: return QStringLiteral("不是普通文件。"); // a socket
    default: return QStringLiteral("文件无法读取。");
    }
}

} // namespace

Read readFile(const QString &path) { return readNativeFile(QFile::encodeName(path)); }

// Works on the path's own bytes and decodes them for messages only, so a name that does not decode
// cleanly can still be opened.
Read readNativeFile(const QByteArray &path)
{
    const QString shown = QFile::decodeName(path);
    const auto refused = [&shown](const QString &what) {
        return Read{std::nullopt, fileError(shown, what)};
    };
    // Only a plain file is read: opening a pipe would wait for its writer, and
    // a device may never end. The type is checked again on what was opened, in
    // case the name was given to something else meanwhile; O_NONBLOCK keeps
    // even that open from waiting.
    struct stat status {};
    // stat follows symbolic links, so a link to a plain file is accepted.
    if (::stat(path.constData(), &status) != 0)
        return refused(openFault(errno));
    if (!S_ISREG(status.st_mode))
        return refused(notPlain(status.st_mode));
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor from programs started meanwhile.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return refused(openFault(errno));
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on every return below; on
    // failure it is still ours to close.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return refused(QStringLiteral("文件无法读取。"));
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return refused(notPlain(status.st_mode));
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(sizeLimit + 1);
    // A failed read may return no bytes, which would otherwise be reported as an empty file.
    if (file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("读取时出错。"));
    return read(bytes, shown);
}

// Empty when the plan may be saved. bytes is the document already written out; the counts come
// first because their messages name the list to shorten.
QString unsavable(const Document &document, const QByteArray &bytes)
{
    if (document.adjustments.size() > adjustmentLimit)
        return tooManyAdjustments(document.adjustments.size());
    if (document.statement && document.statement->size() > statementLimit)
        return tooManyStatementRows(document.statement->size());
    if (bytes.size() > sizeLimit)
        return QStringLiteral("方案写成文件有 %1 MiB，大于方案文件的上限 %2 MiB；"
                              "请删去一些调整或过长的文字。")
            // Rounded up: a file just over the limit does not read as at it.
            .arg(QString::number(std::ceil(double(bytes.size()) * 10 / (1024 * 1024)) / 10, 'f', 1))
            .arg(sizeLimit / (1024 * 1024));
    return {};
}

// Gives the first local .ygplan file, whatever the case of its ending, and ignores the rest: of
// a.txt, B.YGPLAN and c.ygplan it takes B.YGPLAN. Empty when there is none; whether the file
// exists is not checked.
QString droppedPlan(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".ygplan"), Qt::CaseInsensitive))
            return url.toLocalFile();
    return {};
}

} // namespace ui::planfile
