/*
 * Reads the first sheet of an .xlsx package into a StatementTable, with libzip loaded at run time
 * and Qt's XML reader for the parts. readXlsxCells unpacks the parts it needs, closes the archive,
 * and only then parses: the workbook and its relationships name the sheet, the shared strings and
 * styles give meaning to its cells. Cells gather in maps ordered by row and column, so their order
 * in the XML does not matter, and become lines at the end. sheetSerialDate turns the serials of
 * date-styled cells into calendar dates.
 */
#include "ui/import/sheetshared.h"
#include "ui/import/statementsheets.h"

#include <zip.h>

#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <map>

namespace ui {

namespace {

using namespace sheets;

struct Zip {
    decltype(&::zip_source_buffer_create) sourceBuffer = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_open_from_source) openFromSource = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_stat) stat = nullptr;
    decltype(&::zip_fopen) fopen = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    std::string error;
};

const Zip &zipLibrary()
{
    // Built once and then kept, including a load error, which every later call therefore returns
    // again.
    static const Zip lib = load<Zip>("libzip.so.4", " Excel 文件", [](Zip &l, auto &&resolve) {
        resolve(l.sourceBuffer, "zip_source_buffer_create");
        resolve(l.sourceFree, "zip_source_free");
        resolve(l.openFromSource, "zip_open_from_source");
        resolve(l.discard, "zip_discard");
        resolve(l.stat, "zip_stat");
        resolve(l.fopen, "zip_fopen");
        resolve(l.fread, "zip_fread");
        resolve(l.fclose, "zip_fclose");
    });
    return lib;
}

// A part of the package unpacked; a sheet of the 5 MiB a file may have
// unpacks to far more, but not without bound.
constexpr zip_uint64_t maxPartBytes = 256u * 1024u * 1024u;

// A part that is absent has found false and no error, which lets the caller decide whether it is
// required; bytes may be incomplete when error is set.
struct Part {
    QByteArray bytes;
    bool found = false;
    std::string error;
};

Part readPart(const Zip &z, zip_t *archive, const QString &name)
{
    Part part;
    const QByteArray path = name.toUtf8();
    zip_stat_t st;
    if (z.stat(archive, path.constData(), 0, &st) != 0)
        return part;
    part.found = true;
    // The size in the archive's directory is optional and only a statement, so this is an early
    // exit; the loop below counts the bytes really unpacked.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > maxPartBytes) {
        part.error = "工作表太大，不能读入";
        return part;
    }
    zip_file_t *file = z.fopen(archive, path.constData(), 0);
    if (!file) {
        part.error = "Excel 文件已损坏";
        return part;
    }
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = z.fread(file, buffer, sizeof buffer);
        if (n < 0) {
            part.error = "Excel 文件已损坏";
            break;
        }
        if (n == 0)
            break;
        // Checked before appending, so the buffer never grows past the limit.
        if (static_cast<zip_uint64_t>(part.bytes.size()) + static_cast<zip_uint64_t>(n) > maxPartBytes) {
            part.error = "工作表太大，不能读入";
            break;
        }
        part.bytes.append(buffer, static_cast<qsizetype>(n));
    }
    // The read errors above break rather than return so that the entry is closed on those paths
    // too.
    z.fclose(file);
    return part;
}

// The text of the element the reader stands on, its phonetic runs left out.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    // Counts the element the reader already stands on; the loop stops at its end tag, having
    // joined the text of all nested runs, as in rich text split by formatting.
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
            break;
        case QXmlStreamReader::Characters:
            if (!phonetic)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// Cells refer to these strings by position, so an empty si must still add an entry. Empty bytes,
// from a package without this part, give an empty list.
QStringList sharedStrings(const QByteArray &bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(elementText(xml));
        else if (!xml.isStartElement())
            xml.readNext();
    }
    return strings;
}

// Which cell styles show a date: the built-in date formats and any format
// whose code has a year or day outside quotes and brackets.
std::vector<bool> dateStyles(const QByteArray &bytes)
{
    // Filled by the same pass that reads the styles, which relies on the numFmt elements standing
    // before cellXfs, as the format orders them.
    QHash<int, bool> customDate;
    std::vector<bool> styles;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // xf elements also occur in cellStyleXfs; only those inside cellXfs may be counted,
        // because a cell's s attribute is an index into that list.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"numFmt") {
            const QString code = xml.attributes().value(QLatin1String("formatCode")).toString();
            bool date = false, quoted = false;
            int bracket = 0;
            // For example yyyy-mm-dd is a date, while [Red]0.00 is not, its d being inside
            // brackets. A lone m does not count, since it can also mean minutes.
            for (QChar c : code) {
                if (c == u'"')
                    quoted = !quoted;
                else if (!quoted && c == u'[')
                    ++bracket;
                else if (!quoted && c == u']')
                    bracket = std::max(0, bracket - 1);
                else if (!quoted && bracket == 0 && (c.toLower() == u'y' || c.toLower() == u'd'))
                    date = true;
            }
            customDate.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(), date);
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            const bool builtIn = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
            // A format code given in the file wins over the built-in meaning of the same id.
            styles.push_back(customDate.contains(id) ? customDate.value(id) : builtIn);
        }
    }
    return styles;
}

// "B12" → column 1 (0-based) and row 12.
bool cellReference(QStringView ref, int &column, int &row)
{
    int c = 0, i = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        // Letters are base 26 digits from 1 to 26: AB gives 1, then 1 * 26 + 2 = 28, stored as
        // column 27.
        c = c * 26 + (ref[i].unicode() - 'A' + 1);
        // Excel's last column, XFD, is 16384; stopping inside the loop also keeps a long run of
        // letters from overflowing c.
        if (c > 16384)
            return false;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    // Written only on success, so a rejected reference leaves the caller's values alone.
    column = c - 1;
    row = r;
    return true;
}


// The first sheet's part: the first <sheet> of the workbook, through its
// relationship.
QString firstSheetPart(const QByteArray &workbook, const QByteArray &relations, bool &system1904)
{
    QString id;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const auto v = xml.attributes().value(QLatin1String("date1904"));
            system1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet" && id.isEmpty()) {
            // The attribute is normally r:id; name() drops the prefix, and sheetId does not match
            // because the whole local name is compared.
            for (const auto &a : xml.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
        }
    }
    QXmlStreamReader rels(relations);
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship"
            && rels.attributes().value(QLatin1String("Id")) == id) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    // Reached when no relationship has the sheet's id; the caller finds out whether this usual
    // name exists.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

QString sheetSerialDate(double serial, bool system1904)
{
    // Serials outside the range come back as plain numbers; 2958465 is 9999-12-31 in the 1900
    // system.
    if (!std::isfinite(serial) || serial < (system1904 ? 0 : 1) || serial > 2958465)
        return QString::number(serial, 'g', 15);
    long days = static_cast<long>(std::floor(serial));
    if (!system1904 && days == 60)
        return QStringLiteral("1900-02-29");
    // Days from 1970-01-01: the 1900 system counts from 1899-12-31 and,
    // after its false leap day, from 1899-12-30; the 1904 system from 1904-01-01.
    long z = system1904 ? days - 24107 : days < 60 ? days - 25568 : days - 25569;
    // Civil date from days (proleptic Gregorian).
    z += 719468;
    // Years are counted from March, which puts the leap day last, in eras of 400 years or 146097
    // days. Serial 45292 in the 1900 system gives z = 739191, era 5, doe 8706, yoe 23 and doy 306,
    // hence mp 10 and day 1.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, hence the 1: 23 + 5 * 400 + 1 =
    // 2024, making serial 45292 the date 2024-01-01.
    const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

core::StatementTable readXlsxCells(const QByteArray &bytes)
{
    const Zip &z = zipLibrary();
    if (!z.error.empty())
        return {{}, z.error};
    zip_error_t error{};
    // The 0 tells libzip not to free the buffer; it reads from bytes directly, so bytes must
    // outlive the archive.
    zip_source_t *source = z.sourceBuffer(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source)
        return {{}, "Excel 文件已损坏"};
    zip_t *archive = z.openFromSource(source, ZIP_RDONLY, &error);
    if (!archive) {
        // The source passes to the archive only when opening succeeds; here it still belongs to
        // this function.
        z.sourceFree(source);
        return {{}, "不是 Excel 文件，或文件已损坏"};
    }
    core::StatementTable table;
    const Part workbook = readPart(z, archive, QStringLiteral("xl/workbook.xml"));
    const Part relations = readPart(z, archive, QStringLiteral("xl/_rels/workbook.xml.rels"));
    bool system1904 = false;
    const QString sheetName = firstSheetPart(workbook.bytes, relations.bytes, system1904);
    const Part sheet = readPart(z, archive, sheetName);
    const Part strings = readPart(z, archive, QStringLiteral("xl/sharedStrings.xml"));
    const Part styles = readPart(z, archive, QStringLiteral("xl/styles.xml"));
    z.discard(archive); // frees the source too
    // The relationships are not checked, as firstSheetPart has a fallback name. Missing strings or
    // styles are no error either, only ones that cannot be unpacked.
    for (const Part *p : {&workbook, &sheet, &strings, &styles})
        if (!p->error.empty())
            return {{}, p->error};
    if (!workbook.found || !sheet.found)
        return {{}, "不是 Excel 工作簿，或文件已损坏"};
    const QStringList shared = sharedStrings(strings.bytes);
    const std::vector<bool> dates = dateStyles(styles.bytes);

    QXmlStreamReader xml(sheet.bytes);
    std::map<int, std::map<int, QString>> rows;
    int rowNumber = 0, nextColumn = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // The row number is optional in the format; a row without one follows the row before
            // it.
            rowNumber = ok && r > 0 ? r : rowNumber + 1;
            nextColumn = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const auto attributes = xml.attributes();
        // Defaults for a cell without a reference: the column after the previous cell, in the
        // current row.
        int column = nextColumn, row = rowNumber;
        if (attributes.hasAttribute(QLatin1String("r")) && !cellReference(attributes.value(QLatin1String("r")), column, row))
            return {{}, "Excel 文件的单元格位置有误"};
        if (row <= 0)
            row = rowNumber = 1;
        nextColumn = column + 1;
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.value(QLatin1String("s")).toInt();
        QString value, inlineText;
        bool hasInline = false;
        // Each branch must consume its child to the end tag, or the loop would step into it; a
        // formula, for instance, is skipped and only its stored value read.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                inlineText = elementText(xml);
                hasInline = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        QString text;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            // A shared string index that is no number or out of range yields an empty cell rather
            // than an error.
            text = ok && index >= 0 && index < shared.size() ? shared[index] : QString();
        } else if (type == u"inlineStr" || hasInline) {
            text = inlineText;
        } else if (type == u"str" || type == u"e" || type == u"b" || type == u"d") {
            text = value;
        } else if (!value.isEmpty()) {
            // A missing s attribute reads as 0, so such a cell takes the first style.
            const bool date = style >= 0 && static_cast<std::size_t>(style) < dates.size() && dates[static_cast<std::size_t>(style)];
            text = date ? sheetSerialDate(value.toDouble(), system1904) : numberCell(value);
        }
        // Empty cells are not stored, so a row without text has no entry and does not count
        // towards maxRows.
        if (!text.isEmpty())
            rows[row][column] = text;
        if (rows.size() > maxRows)
            break;
    }
    // A sheet that breaks off early keeps the cells read so far; other XML errors reject it.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return {{}, "Excel 文件的工作表已损坏"};
    for (const auto &[row, cells] : rows) {
        core::StatementLine line{row, {}};
        // A row enters the map only with its first cell, so rbegin() exists; the map's order makes
        // it the rightmost one.
        const int width = cells.rbegin()->first + 1;
        if (width > maxColumns)
            return {{}, "Excel 工作表的列太多"};
        // Gaps stay as empty strings: cells in A and D alone give four entries, with B and C
        // blank.
        line.cells.resize(static_cast<std::size_t>(width));
        for (const auto &[column, text] : cells)
            line.cells[static_cast<std::size_t>(column)] = text.trimmed().toStdString();
        table.lines.push_back(std::move(line));
    }
    return firstSheet(std::move(table));
}

} // namespace ui
