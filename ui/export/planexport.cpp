/*
 * Sends the plan's table as text to the clipboard or to a CSV file, with tableText building the
 * text each time; a view that shows nothing, or an empty choice of rows, leaves the clipboard
 * untouched.
 */
#include "ui/export/planexport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <string>

namespace ui {

namespace {

void toClipboard(const std::string &text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

} // namespace

void copyTable(const PlanView &view)
{
    if (view.shows)
        toClipboard(tableText(view));
}

void copyRows(const PlanView &view, const std::vector<int> &rows)
{
    if (view.shows && !rows.empty())
        toClipboard(tableText(view, '\t', &rows));
}

QString writeCsv(const PlanView &view, const QString &path)
{
    // The BOM tells spreadsheet programs that the text is UTF-8.
    const std::string text = "\xEF\xBB\xBF" + tableText(view, ',');
    QSaveFile file(path);
    QString failure;
    // The chain stops at the first step that fails, so errorString() below belongs to that step,
    // and commit() is not reached after a short write.
    if (!file.open(QIODevice::WriteOnly))
        failure = QStringLiteral("无法创建文件");
    else if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        failure = QStringLiteral("写入失败");
    else if (!file.commit())
        failure = QStringLiteral("无法完成保存");
    if (failure.isEmpty())
        return {};
    return QStringLiteral("还款计划表未能保存到“%1”：%2（%3）。")
        .arg(QDir::toNativeSeparators(path), failure, file.errorString());
}

} // namespace ui
