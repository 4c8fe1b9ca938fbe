#pragma once

// Bringing the bank's schedule in: pasted text or a file becomes a
// core::Statement, or the reason it did not, with the lines that could not
// be read. Where the headers name no known column, the table is kept for the
// mapping step (列对应), which reads it again with the user's choice.

#include "core/statement/statement.h"

#include <QByteArray>
#include <QString>

namespace ui {

struct Intake {
    core::Statement statement; // its rows, when it read
    core::StatementTable table; // the cells, for the mapping step
    QString source;            // the file, empty for a paste
    QString message;           // why there are no rows, or which lines did not read
    bool mappable = false;     // no header recognised, but cells the user could name
    bool read() const { return statement.error.empty() && !statement.rows.empty(); }
};

Intake pastedStatement(const QByteArray &text);
Intake statementFromFile(const QString &path);
// The same cells read by the user's column map.
Intake mappedStatement(const Intake &from, const core::ColumnMap &map);

// "第5行：还款日期不是有效的日期" for each line that did not read, joined by "；".
QString unreadableLines(const core::Statement &statement);

} // namespace ui
