#include "ui/export/planexport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <algorithm>
#include <string>

namespace ui {

void copyPlan(const core::PlanResult &plan) { copyTable(core::planTable(plan)); }

void copyTable(const std::string &table)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(table));
}

namespace {

// The header and the chosen rows of a table in its columns, as its text has them.
template <class Row>
void copyColumnRows(const std::vector<core::TableColumn<Row>> &columns, const std::vector<Row> &all,
                    const Row &totals, std::vector<int> rows)
{
    const int count = int(all.size());
    const auto line = [&](auto cell) {
        std::string out;
        for (std::size_t k = 0; k < columns.size(); ++k)
            out += (k > 0 ? "\t" : "") + cell(columns[k]);
        return out + '\n';
    };
    std::string text = line([](const core::TableColumn<Row> &c) { return std::string(c.title); });
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (row >= 0 && row <= count) // count: the 合计 row
            text += line([&](const core::TableColumn<Row> &c) {
                return row == count ? core::cellText(c, totals, true)
                                    : core::cellText(c, all[std::size_t(row)]);
            });
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

} // namespace

void copyPlanRows(const core::PlanResult &plan, std::vector<int> rows)
{
    if (!rows.empty() && plan.error.empty())
        copyColumnRows(core::planColumns(plan), plan.rows, plan.totals, std::move(rows));
}

void copyDatedRows(const core::DatedResult &plan, std::vector<int> rows)
{
    if (!rows.empty() && plan.error.empty())
        copyColumnRows(core::datedColumns(plan), plan.rows, plan.totals, std::move(rows));
}

QString suggestedFileName(const core::PlanResult &plan)
{
    return QString::fromStdString(core::planFileName(plan));
}

bool savePlanCsv(QWidget *parent, const core::PlanResult &plan, const QString &path)
{
    return plan.error.empty() && saveCsvTable(parent, core::planTable(plan, ','), path);
}

QString writeCsvTable(const std::string &table, const QString &path)
{
    // The BOM tells spreadsheet programs that the text is UTF-8.
    const std::string text = "\xEF\xBB\xBF" + table;
    QSaveFile file(path);
    QString failure;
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

bool saveCsvTable(QWidget *parent, const std::string &table, const QString &path)
{
    if (table.empty())
        return false;
    const QString error = writeCsvTable(table, path);
    if (error.isEmpty())
        return true;
    QMessageBox::warning(parent, QStringLiteral("保存失败"), error);
    return false;
}

} // namespace ui
