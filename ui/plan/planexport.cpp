#include "ui/plan/planexport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <algorithm>
#include <string>

namespace ui {

void copyPlan(const core::PlanResult &plan)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(core::planTable(plan)));
}

void copyPlanRows(const core::PlanResult &plan, std::vector<int> rows)
{
    if (rows.empty() || !plan.error.empty())
        return;
    const std::vector<core::PlanColumn> columns = core::planColumns(plan);
    const int count = int(plan.rows.size());
    const auto line = [&](auto cell) {
        std::string out;
        for (std::size_t k = 0; k < columns.size(); ++k)
            out += (k > 0 ? "\t" : "") + cell(columns[k]);
        return out + '\n';
    };
    std::string text = line([](const core::PlanColumn &c) { return std::string(c.title); });
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (row >= 0 && row <= count) // count: the 合计 row
            text += line([&](const core::PlanColumn &c) {
                return row == count ? core::cellText(c, plan.totals, true)
                                    : core::cellText(c, plan.rows[std::size_t(row)]);
            });
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

QString suggestedFileName(const core::PlanResult &plan)
{
    return QString::fromStdString(core::planFileName(plan));
}

bool savePlanCsv(QWidget *parent, const core::PlanResult &plan, const QString &path)
{
    if (!plan.error.empty())
        return false;
    // The BOM tells spreadsheet programs that the text is UTF-8.
    const std::string text = "\xEF\xBB\xBF" + core::planTable(plan, ',');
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
