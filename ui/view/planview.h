#pragma once

// One computation of the plan window as every region sees it. A PlanView is
// made once from a snapshot (the input and the plan it produced) and shared,
// never changed, by the table, the chart, the summaries, the adjustment list,
// the document actions and the exports; none of them reads the snapshot.
//
// The two modes differ only in the builders (periodicView, datedView): the
// table's columns are typed (a value per cell, read by the exports and the
// model's typed roles), the entries, summaries and loan lines are words with
// their values, the chart's series is one point per instalment.

// Qt 6.4's moc cannot parse <compare>'s and <span>'s concepts; it needs none
// of the types.
#ifndef Q_MOC_RUN
#include "core/engine/repaymentplan.h"
#include "core/engine/datedplan.h"
#include "core/engine/plansnapshot.h"
#endif

#include <QDate>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace core {
struct PlanSnapshot;
}

namespace ui {

using PlanSnapshot = core::PlanSnapshot; // either mode
using SharedPlan = std::shared_ptr<const PlanSnapshot>;

struct MoneyCell {
    core::Fen fen = 0;
};
struct RateCell {
    core::MicroPercent rate = 0; // millionths of a percent
};
struct YearMonthCell {
    int year = 0, month = 0;
};
// Empty, text, a whole number (期数), money, an annual rate, a date or a
// year and month.
using Cell = std::variant<std::monostate, QString, qint64, MoneyCell, RateCell, QDate, YearMonthCell>;

enum class ColumnKind { period, yearMonth, date, money, rate, text };

struct ViewColumn {
    QString title;
    ColumnKind kind = ColumnKind::money;
    bool summed = false; // the 合计 row holds the column's sum
    // Row `row`'s cell; row == PlanView::rowCount is the 合计 row (期数 reads
    // 合计, the columns not summed are empty).
    std::function<Cell(std::size_t row)> cell;
};

// An adjustment in words and what the plan made of it.
struct ViewEntry {
    QString description;
    bool applied = true;
    QString reason; // why not, when not applied
};

// A line of 贷款 or 结果: its words, and the value when it is one (money or a
// rate) for a reader that computes with it.
struct ViewLine {
    QString label, text;
    Cell value = {};
};

// What a summary line is, so that a region finds its field.
enum class SummaryKey {
    firstPayment, totalPayment, totalInterest, lastRepayment, commercialEnd, fundEnd,
    savedInterest, currentRate, nextChange, fundNextChange, repricedPayment,
    reconciliation // 对账结果: the window adds it to an export of a reconciled plan
};
struct SummaryLine : ViewLine {
    SummaryKey key = SummaryKey::firstPayment;
};

enum class MarkKind { prepayment, rateChange, repricing, spreadChange, fundTable };
struct ChartMark {
    MarkKind kind = MarkKind::prepayment;
    QString text;   // the tooltip's line: "利率调整为 4.2%"; none for a prepayment
    QString period; // the description's words: "第40期起4.2%"
};
// An instalment as the chart draws it: a prepayment with the instalment
// before it (or the first).
struct ChartPoint {
    int period = 0;
    QDate date;  // 按日期计算: the due date; else the month's first day
    double x = 0; // in bars from the left edge: the bar's centre
    core::Fen payment = 0, principal = 0, interest = 0, prepaid = 0, balance = 0;
    std::vector<ChartMark> marks; // a rate change after its prepayment
    bool rateMarked() const;
};
struct ChartSeries {
    bool byDate = false;   // the x axis by year, not by 期数
    bool combined = false; // the marks name their part
    std::vector<ChartPoint> points; // empty: nothing to draw
    core::Fen highestPayment = 0, startBalance = 0;
    core::Fen totalInterest = 0, totalPrepaid = 0;
    bool hasPrepayment() const;
    // Where 1 January of a year falls, in bars (for the axis by year).
    double position(QDate day) const;
};

struct PlanView : std::enable_shared_from_this<PlanView> {
    bool dated = false;       // 按日期计算
    bool shows = false;       // no error, and rows to show
    bool combined = false;    // both parts present
    bool lpr = false;         // the commercial part floats on the LPR
    core::LoanPart singlePart = core::LoanPart::commercial; // the part of a single loan
    core::FieldError error;   // the loan's, for 提示

    std::vector<ViewColumn> columns; // empty while the plan has an error
    std::size_t rowCount = 0;        // rows without 合计
    int keyColumns = 2;              // leading columns that name a row

    std::vector<ViewEntry> entries; // every adjustment of the input, in its order
    std::optional<core::Fen> savedInterest; // 节省利息, once an adjustment applied
    std::vector<ViewLine> loan;      // 贷款: the loan as typed
    std::vector<SummaryLine> summaries;
    // The other prepayment strategy's figures: caption, interest, last month.
    QString otherCaption, otherInterest, otherLastMonth;

    ChartSeries chart;

    QString asOf;         // 按日期计算: the day its summaries speak of, "2024-05-01"
    QString fileName;     // 还款计划表-<金额>元-<年数>年.csv
    QString roundingNote; // under the table

    Cell cell(std::size_t row, std::size_t column) const { return columns[column].cell(row); }
    const SummaryLine *summary(SummaryKey key) const;
};
using SharedView = std::shared_ptr<const PlanView>;

// The view of a plan in its mode: a dated plan's summaries as of `today`.
SharedView planView(const SharedPlan &plan, core::Date today);
// The view of a periodic plan (按期计算).
SharedView periodicView(const SharedPlan &plan);
// The view of a dated plan, its summaries as of `today`.
SharedView datedView(const SharedPlan &plan, core::Date today);

// How a cell is written: on screen money grouped ("1,234.56") and a month
// "2025年01月"; on paper money grouped and a month "2025-01"; plain as the
// clipboard and the CSV have it ("1234.56", "2025-01"). A rate reads "4.30",
// a date "2025-01-31" in each.
enum class CellStyle { screen, paper, plain };
QString cellText(const Cell &cell, CellStyle style = CellStyle::screen);

// The table as lines of cells separated by `separator`, each line ending in
// "\n": the titles, then the given rows (rowCount is 合计) in order, or every
// row and 合计 when `rows` is null. Empty without columns.
std::string tableText(const PlanView &view, char separator = '\t', const std::vector<int> *rows = nullptr);

} // namespace ui
