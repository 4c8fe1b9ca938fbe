#pragma once

// The bank's schedule from a file: .csv, .tsv and .txt (UTF-8 or GB18030),
// .xlsx (the first sheet) and .xls, told apart by their first bytes, so that
// a text saved as .xls still reads. The workbook libraries are opened on
// first use. Every error names the file.

#include "core/statement/statement.h"

#include <QByteArray>
#include <QString>

namespace ui {

// The file's cells; error "<file>：<reason>".
core::StatementTable readStatementFile(const QString &path);
// The file's rows by its headers, or by `manual` (the mapping step's
// choice); error "<file>：<reason>".
core::Statement readStatementFileRows(const QString &path, const core::ColumnMap *manual = nullptr);

// Text bytes as a file holds them or the clipboard gives them: UTF-8, else
// GB18030; error without a file name.
core::StatementTable readStatementBytes(const QByteArray &bytes);

// The reasons these readers give, for the window's messages.
QString statementFileError(const QString &path, const std::string &reason);

} // namespace ui
