#include "ui/reconcile/statementintake.h"

#include "ui/import/statementfile.h"

#include <QStringList>

namespace ui {

namespace {

QString chinese(const std::string &text) { return QString::fromStdString(text); }

// The statement of `table`, with the message a user sees: the reader's error
// (with the file's name) or the lines that did not read.
Intake finish(Intake in, const core::ColumnMap *map)
{
    if (!in.table.error.empty()) {
        // The file readers name the file already; a paste has none.
        in.message = chinese(in.table.error);
        in.statement.error = in.table.error;
        return in;
    }
    in.statement = core::readStatementCells(in.table, map);
    if (!in.statement.error.empty()) {
        const QString reason = in.source.isEmpty() ? chinese(in.statement.error)
                                                   : statementFileError(in.source, in.statement.error);
        const QString lines = unreadableLines(in.statement);
        in.message = lines.isEmpty() ? reason : reason + QStringLiteral("（") + lines + QStringLiteral("）");
        // Four cells at least: a date, principal, interest and one of 月供
        // and 剩余本金 must each have a column to be named.
        in.mappable = !map && in.statement.unreadable.empty() &&
                      core::statementHeaderCandidate(in.table).cells.size() >= 4 && in.table.lines.size() >= 2;
        return in;
    }
    if (!in.statement.unreadable.empty())
        in.message = QStringLiteral("读入%1行，有%2行读不出：%3")
                         .arg(in.statement.rows.size())
                         .arg(in.statement.unreadable.size())
                         .arg(unreadableLines(in.statement));
    return in;
}

} // namespace

QString unreadableLines(const core::Statement &statement)
{
    QStringList lines;
    for (const core::StatementProblem &p : statement.unreadable)
        lines << QStringLiteral("第%1行：%2").arg(p.line).arg(chinese(p.reason));
    return lines.join(QStringLiteral("；"));
}

Intake pastedStatement(const QByteArray &text)
{
    Intake in;
    if (text.trimmed().isEmpty())
        in.table.error = "剪贴板中没有文字";
    else
        in.table = readStatementBytes(text);
    return finish(std::move(in), nullptr);
}

Intake statementFromFile(const QString &path)
{
    Intake in;
    in.source = path;
    in.table = readStatementFile(path);
    return finish(std::move(in), nullptr);
}

Intake mappedStatement(const Intake &from, const core::ColumnMap &map)
{
    Intake in;
    in.source = from.source;
    in.table = from.table;
    return finish(std::move(in), &map);
}

} // namespace ui
