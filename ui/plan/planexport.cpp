/*
 * Turns a computed plan's text table into clipboard text or a CSV file. The plan functions build
 * the table through core::planTable and hand it to the table functions, which work on any text
 * with the same line layout. A plan with an error is neither saved nor copied by rows, and an
 * empty table is refused in both places.
 */
#include "ui/plan/planexport.h"

#include "ui/plan/plantext.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace ui {

void copyPlan(const core::PlanResult &plan) { copyTable(core::planTable(plan)); }

void copyTable(const std::string &table)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(table));
}

void copyPlanRows(const core::PlanResult &plan, std::vector<int> rows)
{
    if (plan.error.empty())
        copyTableRows(core::planTable(plan), std::move(rows));
}

void copyTableRows(const std::string &table, std::vector<int> rows)
{
    if (rows.empty() || table.empty())
        return;
    // The table's lines are the header, one a row (合计 last), each ending in "\n".
    const QStringList lines = QString::fromStdString(table).split('\n');
    std::sort(rows.begin(), rows.end());
    QString text = lines.value(0) + '\n';
    // With three periods and 合计, the split gives six pieces: the header, four rows and the empty
    // piece after the last "\n". Row 3 reads lines[4] and is kept; row 4 would be that empty piece
    // and is skipped.
    for (int row : rows)
        if (row >= 0 && row + 1 < lines.size() - 1)
            text += lines[row + 1] + '\n';
    QGuiApplication::clipboard()->setText(text);
}

QString suggestedFileName(const PlanFacts &facts)
{
    return QStringLiteral("还款计划表-%1元-%2年.csv")
        .arg(withoutZeroFraction(QString::fromStdString(core::fenText(facts.loan))), facts.years);
}

bool savePlanCsv(QWidget *parent, const core::PlanResult &plan, const QString &path)
{
    return plan.error.empty() && saveCsvTable(parent, core::planTable(plan, ','), path);
}

bool saveCsvTable(QWidget *parent, const std::string &table, const QString &path)
{
    if (table.empty())
        return false;
    // The BOM tells spreadsheet programs that the text is UTF-8.
    const std::string text = "\xEF\xBB\xBF" + table;
    // Without a successful commit() QSaveFile discards what was written, so each failure below
    // leaves a file already at `path` as it was.
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly))
        failure = QStringLiteral("无法创建文件");
    else if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        failure = QStringLiteral("写入失败");
    else if (!file.commit())
        failure = QStringLiteral("无法完成保存");
    if (failure.isEmpty())
        return true;
    const QString reason = file.errorString();
    QMessageBox::warning(parent, QStringLiteral("保存失败"),
                         QStringLiteral("还款计划表未能保存到“%1”：%2（%3）。")
                             .arg(QDir::toNativeSeparators(path), failure, reason));
    return false;
}

} // namespace ui
