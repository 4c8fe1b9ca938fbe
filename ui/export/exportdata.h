#pragma once

// What an export of a plan holds, apart from any file format: the lines of
// its first page and its table as typed cells, so that the PDF and the
// workbook read values, never display text. Built from the plan by the
// window; exportTable() is the table of today's plan columns.

#include "core/repaymentplan.h"
// Qt 6.4's moc cannot parse <compare>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/calendar.h"
#endif

#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QPainter;

namespace core {
struct DatedResult;
}

namespace ui {

struct DatedSnapshot;

struct MoneyCell {
    core::Fen fen = 0;
};
struct YearMonthCell {
    int year = 0, month = 0;
};
// Empty, text, a whole number, money, a full date or a year and month.
using ExportCell = std::variant<std::monostate, QString, qint64, MoneyCell, QDate, YearMonthCell>;

struct ExportTable {
    QStringList header;
    std::vector<std::vector<ExportCell>> rows; // each as long as the header
    std::vector<ExportCell> totals;            // the 合计 row; empty when there is none
    std::vector<bool> sums;                    // per column: its totals cell sums the column
    int keyColumns = 2;                        // leading columns that name a row (kept in view)
};

struct ExportLine {
    QString label, value;
};
struct ExportAdjustment {
    QString text;
    bool applied = false;
    QString reason; // when not applied
};

struct PlanExport {
    QString name; // the plan's own name; may be empty
    std::vector<ExportLine> loan;
    std::vector<ExportAdjustment> adjustments;
    std::vector<ExportLine> summaries;
    ExportTable table;
    // Draws the chart into the rectangle, in the painter's units; may be empty.
    std::function<void(QPainter &, const QRectF &)> drawChart;
};

// The columns of core::planTable: 期数, 还款年月, the money columns and 合计.
// Empty for a plan with an error.
ExportTable exportTable(const core::PlanResult &plan);
// The columns of core::datedTable: 期数 (empty in a prepayment's row), 还款日期
// as dates, the money columns, the rates as the table writes them, and 合计.
ExportTable exportTable(const core::DatedResult &plan);

// A whole description from the plan's inputs and result: the loan as typed,
// each adjustment in words with its outcome, the window's summaries, the
// table and the plan's chart.
PlanExport planExport(const QString &name, const core::PlanInput &input,
                      std::shared_ptr<const core::PlanResult> plan);
// The same of the dated plan (按日期计算), its summaries as the window shows
// them on `today`.
PlanExport planExport(const QString &name, const DatedSnapshot &plan, core::Date today);

// The chart of `plan` drawn on paper: ui::PlanChart in a light palette,
// scaled into the rectangle, the rate changes among `adjustments` marked.
std::function<void(QPainter &, const QRectF &)> chartDrawer(
    std::shared_ptr<const core::PlanResult> plan, std::vector<core::Adjustment> adjustments = {});

// Latin text and digits in DejaVu Sans, Chinese in AR PL UMing: fonts the
// package depends on, so that what is embedded is the same on every machine.
QFont paperFont(double points, bool bold = false);

// A cell as printed: money grouped with two decimals, dates as 2025-01-31 and
// 2025-01, whole numbers plainly.
QString cellText(const ExportCell &cell);

// The title of an exported plan: its name, or "还款计划表".
QString exportTitle(const PlanExport &plan);

} // namespace ui
