#pragma once

// The spreadsheet readers behind readStatementFile: each returns the first
// sheet's cells as texts (numbers in their shortest 15-digit form, dates as
// YYYY-MM-DD), rows numbered as the sheet shows them, or an error without the
// file name.

#include "core/statement/statement.h"

#include <QByteArray>
#include <QString>

namespace ui {

core::StatementTable readXlsxCells(const QByteArray &bytes);
core::StatementTable readXlsCells(const QString &path);

// A spreadsheet date serial in the 1900 system (serial 60 is its 29 February
// 1900, which never was; it gives "1900-02-29", which no reader takes as a
// date) or the 1904 system; the fraction (the time of day) is dropped.
QString sheetSerialDate(double serial, bool system1904);

} // namespace ui
