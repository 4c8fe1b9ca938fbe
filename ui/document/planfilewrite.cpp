/*
 * Turns a plan document into indented UTF-8 JSON by appending to one byte array, and puts the
 * result on disk all or nothing. write() keeps a top-level ObjectWriter open while the loan,
 * adjustment and statement writers append to the same array between its keys, so the order of the
 * calls is the order in the file. Free text passes through appendString; keys and choice words go
 * in unescaped. save() builds the whole text in memory and has it checked before the destination
 * is opened.
 */
#include "ui/document/planfile.h"
#include "ui/document/loanfields.h"
#include "ui/document/planfilenames.h"

#include <QDir>
#include <QSaveFile>

namespace ui::planfile {

using namespace names;

namespace {

// JSON's string escapes; a lone surrogate is escaped too, so that it reads
// back as it was. UTF-8 is encoded here, into room made once (no character
// takes more than six bytes), so that writing costs the same per character
// however long the text.
void appendString(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    // Two quotes plus six bytes for each UTF-16 unit: a two-unit text reserves 14 bytes. The
    // writes through p below are unchecked, so an escape longer than six bytes per unit would need
    // a larger reservation here.
    out.resize(start + 2 + 6 * n);
    char *p = out.data() + start;
    *p++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A proper pair becomes one four-byte sequence and uses up both units: D83D DE00 is
        // U+1F600 and gives F0 9F 98 80. A half without its partner falls through to the hex
        // escape.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(++i));
            *p++ = char(0xF0 | (code >> 18));
            *p++ = char(0x80 | ((code >> 12) & 0x3F));
            *p++ = char(0x80 | ((code >> 6) & 0x3F));
            *p++ = char(0x80 | (code & 0x3F));
            continue;
        }
        char escaped = 0;
        switch (u) {
        case '"': escaped = '"'; break;
        case '\\': escaped = '\\'; break;
        case '\n': escaped = 'n'; break;
        case '\t': escaped = 't'; break;
        case '\r': escaped = 'r'; break;
        case '\b': escaped = 'b'; break;
        case '\f': escaped = 'f'; break;
        default: break;
        }
        if (escaped) {
            *p++ = '\\';
            *p++ = escaped;
        } else if (c.isSurrogate() || u < 0x20) {
            *p++ = '\\';
            *p++ = 'u';
            *p++ = hex[u >> 12];
            *p++ = hex[(u >> 8) & 15];
            *p++ = hex[(u >> 4) & 15];
            *p++ = hex[u & 15];
        } else if (u < 0x80) {
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    *p++ = '"';
    // Drops what is left of the reservation; p stands one past the closing quote.
    out.truncate(p - out.constData());
}

// One object's members, one a line, in the order they are added.
class ObjectWriter
{
public:
    // Opens the object at once. The array is held by reference, so other writers can append to it
    // between calls. Members are indented by (depth + 1) * 4 spaces, the closing brace by depth *
    // 4.
    ObjectWriter(QByteArray &out, int depth) : out(out), depth(depth) { out += '{'; }

    // Writes the name but no value: the caller must append exactly one value before the next key()
    // or end(). The comma goes in front of each member but the first, so members left out leave no
    // stray comma.
    void key(const char *name)
    {
        out += first ? "\n" : ",\n";
        first = false;
        out.append((depth + 1) * 4, ' ');
        out += '"';
        out += name;
        out += "\": ";
    }
    // An absent value writes nothing, while an empty text is written as "", which keeps the two
    // apart in the file.
    void text(const char *name, const Text &value)
    {
        if (!value)
            return;
        key(name);
        appendString(out, *value);
    }
    void flag(const char *name, const std::optional<bool> &value)
    {
        if (!value)
            return;
        key(name);
        out += *value ? "true" : "false";
    }
    template <typename E, std::size_t N>
    void choice(const char *name, const Names<E, N> &names, const std::optional<E> &value)
    {
        if (!value)
            return;
        // An enumerator without a word in its table would leave the key out silently, so a new one
        // needs its entry there too.
        for (const auto &[e, word] : names) {
            if (e == *value) { // a plain ASCII word: nothing to escape
                key(name);
                out += '"';
                out += word;
                out += '"';
            }
        }
    }
    void end()
    {
        // An object without members closes as {} on one line.
        if (!first)
            out.append(1, '\n').append(depth * 4, ' ');
        out += '}';
    }

private:
    QByteArray &out;
    int depth;
    bool first = true;
};

void writeLoan(QByteArray &out, const Loan &l)
{
    ObjectWriter w(out, 1);
    for (const LoanField *f : loanFieldsInFileOrder()) {
        // A field with fileText is copied as typed; any other gives an index through fileChoice,
        // written as true or false for a flag (0 is false) and otherwise as the option's word.
        if (f->fileText) {
            w.text(f->key, l.*f->fileText);
            continue;
        }
        const std::optional<int> index = f->fileChoice(l);
        if (!index)
            continue;
        if (f->fileFlag)
            w.flag(f->key, *index != 0);
        else
            w.text(f->key, QString::fromLatin1(f->options[std::size_t(*index)].word));
    }
    w.end();
}

void writeAdjustment(QByteArray &out, const Adjustment &a)
{
    ObjectWriter w(out, 2);
    // kind is not optional in the struct, so it is wrapped to fit choice().
    w.choice("kind", kindNames, std::optional<Kind>(a.kind));
    w.choice("part", partNames, a.part);
    w.text("period", a.period);
    w.text("date", a.date);
    w.text("amount", a.amount);
    w.choice("strategy", strategyNames, a.strategy);
    w.choice("shortening", shorteningNames, a.shortening);
    w.text("rate", a.rate);
    w.text("spreadBp", a.spreadBp);
    w.flag("billed", a.billed);
    w.end();
}

// One row a line: a schedule of 2 000 rows stays readable.
void writeStatementRow(QByteArray &out, const StatementRow &row)
{
    out += '{';
    bool first = true;
    if (row.line > 0) { // a row read without its line is written without it
        out += "\"line\": ";
        out += QByteArray::number(row.line);
        first = false;
    }
    for (std::size_t k = 0; k < statementKeys.size(); ++k) {
        if (row.texts[k].isEmpty())
            continue;
        out += first ? "\"" : ", \"";
        first = false;
        out += statementKeys[k];
        out += "\": ";
        appendString(out, row.texts[k]);
    }
    out += '}';
}

} // namespace

QByteArray write(const Document &d)
{
    QByteArray out;
    ObjectWriter top(out, 0);
    top.text("format", formatName);
    top.key("version");
    out += QByteArray::number(formatVersion);
    top.text("name", d.name);
    top.key("loan");
    writeLoan(out, d.loan);
    top.key("adjustments");
    out += '[';
    for (std::size_t k = 0; k < d.adjustments.size(); ++k) {
        // Eight spaces match the depth of 2 in writeAdjustment, whose closing brace lands in the
        // same column.
        out += k == 0 ? "\n        " : ",\n        ";
        writeAdjustment(out, d.adjustments[k]);
    }
    out += d.adjustments.empty() ? "]" : "\n    ]";
    // Unlike the adjustments, whose key is written even for an empty list, this key appears only
    // when a schedule is present; a present but empty one gives [].
    if (d.statement) {
        top.key("statement");
        out += '[';
        for (std::size_t k = 0; k < d.statement->size(); ++k) {
            out += k == 0 ? "\n        " : ",\n        ";
            writeStatementRow(out, (*d.statement)[k]);
        }
        out += d.statement->empty() ? "]" : "\n    ]";
    }
    top.end();
    out += '\n';
    return out;
}

QString save(const QString &path, const Document &document)
{
    const QString name = QDir::toNativeSeparators(path);
    // Checked before anything is opened: a plan the reader would refuse is never written.
    const QByteArray bytes = write(document);
    if (const QString why = unsavable(document, bytes); !why.isEmpty())
        return QStringLiteral("无法保存方案文件“%1”：%2").arg(name, why);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法保存方案文件“%1”：无法写入这个位置。").arg(name);
    // Comparing the count catches a short write as well as an error. Until commit() succeeds the
    // destination keeps its former content.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("无法保存方案文件“%1”：写入失败（磁盘已满或没有权限）。").arg(name);
    return {};
}

} // namespace ui::planfile
