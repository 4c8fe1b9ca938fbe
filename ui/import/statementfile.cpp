/*
 * Reads a statement file into a table of cells or on into rows. readStatementFile bounds the size,
 * then chooses the reader by the leading bytes, not the file extension; what matches neither
 * spreadsheet form goes to readStatementBytes, which settles the text encoding. Failures travel in
 * the result's error string, and the file name is put in front once on the way out.
 */
#include "ui/import/statementfile.h"

#include "ui/import/statementsheets.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ui {

QString statementFileError(const QString &path, const std::string &reason)
{
    return QStringLiteral("%1：%2").arg(QFileInfo(path).fileName(), QString::fromStdString(reason));
}

core::StatementTable readStatementBytes(const QByteArray &bytes)
{
    // Oversized input goes to the core reader as it is, which spares decoding it.
    if (bytes.size() > static_cast<qsizetype>(core::statementMaxBytes))
        return core::readStatementText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Binary bytes are left to the reader, which says so; GB18030 decodes
    // almost anything.
    if (bytes.contains('\0'))
        return core::readStatementText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // UTF-8 is tried first because its strict rules reject most text in other encodings.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Chinese banks export in GB18030; Qt decodes it through ICU.
        QStringDecoder gb("GB18030");
        if (!gb.isValid())
            return {{}, "不是UTF-8编码的文本，此系统的Qt不能读GB18030编码"};
        text = gb.decode(bytes);
        if (gb.hasError())
            return {{}, "不是UTF-8或GB18030编码的文本"};
    }
    // Needs a name of its own: the view passed on points into it.
    const QByteArray encoded = text.toUtf8();
    return core::readStatementText(std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

core::StatementTable readStatementFile(const QString &path)
{
    const auto failed = [&path](const std::string &reason) {
        return core::StatementTable{{}, statementFileError(path, reason).toStdString()};
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed("打不开文件（" + file.errorString().toStdString() + "）");
    if (file.size() > static_cast<qint64>(core::statementMaxBytes))
        return failed("超过5 MiB，不能读入");
    // Asks for one byte over the limit, so a file that grew after the size check, or reports no
    // true size, is still caught below.
    const QByteArray bytes = file.read(static_cast<qint64>(core::statementMaxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return failed("读不出文件（" + file.errorString().toStdString() + "）");
    if (bytes.size() > static_cast<qsizetype>(core::statementMaxBytes))
        return failed("超过5 MiB，不能读入");
    core::StatementTable table;
    if (bytes.startsWith("PK\x03\x04"))
        table = readXlsxCells(bytes);
    else if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        table = readXlsCells(path);
    else
        table = readStatementBytes(bytes);
    // The readers' messages lack the file name; those from failed() have it and returned earlier.
    if (!table.error.empty())
        table.error = statementFileError(path, table.error).toStdString();
    return table;
}

core::Statement readStatementFileRows(const QString &path, const core::ColumnMap *manual)
{
    const core::StatementTable table = readStatementFile(path);
    if (!table.error.empty()) {
        core::Statement s;
        // Copied unchanged because readStatementFile has already added the file name; only errors
        // from reading the cells get it below.
        s.error = table.error;
        return s;
    }
    core::Statement s = core::readStatementCells(table, manual);
    if (!s.error.empty())
        s.error = statementFileError(path, s.error).toStdString();
    return s;
}

} // namespace ui
