#include "ui/export/exportdata.h"

#include "core/datedplan.h"
#include "ui/view/datedfacts.h"
#include "ui/chart/planchart.h"
#include "ui/view/plantablemodel.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace ui {

namespace {

// A rate as typed, with its percent sign.
QString rateText(const std::string &typed)
{
    QString text = QString::fromStdString(typed).trimmed();
    if (!text.endsWith(QLatin1Char('%')) && !text.endsWith(QChar(0xFF05)))
        text += QLatin1Char('%');
    return text;
}

// An amount as the plan read it, or as typed when it cannot be read.
QString amountText(const std::string &typed)
{
    const core::NumberRead read = core::readAmount(typed, "");
    return read.error.empty() ? yuanText(read.value) : QString::fromStdString(typed);
}

bool present(const std::string &amount)
{
    const core::NumberRead read = core::readAmount(amount, "");
    return read.error.empty() ? read.value > 0 : !amount.empty();
}

// Colours of print: dark ink on white paper whatever the desktop's theme.
QPalette paperPalette()
{
    QPalette palette(QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x6f, 0xb8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// Either plan's table in its columns: cells typed by the column's kind; a
// rate as the table writes it, so that it reads as on the clipboard.
template <class Row>
ExportTable columnTable(const std::vector<core::TableColumn<Row>> &columns, const std::vector<Row> &rows,
                        const Row &totals)
{
    ExportTable table;
    if (columns.empty())
        return table;
    for (const core::TableColumn<Row> &column : columns) {
        table.header << QString::fromUtf8(column.title.data(), qsizetype(column.title.size()));
        table.sums.push_back(column.kind == core::ColumnKind::money && column.summed);
    }
    const auto cell = [](const core::TableColumn<Row> &column, const Row &row) -> ExportCell {
        switch (column.kind) {
        case core::ColumnKind::period:
            if (row.period > 0)
                return qint64{row.period};
            return {}; // a dated prepayment
        case core::ColumnKind::yearMonth:
            if constexpr (requires { row.month; })
                return YearMonthCell{row.year, row.month};
            return {};
        case core::ColumnKind::date:
            if constexpr (requires { row.date; })
                return QDate(row.date.year, row.date.month, row.date.day);
            return {};
        case core::ColumnKind::rate:
            if (const std::string text = core::cellText(column, row); !text.empty())
                return QString::fromStdString(text);
            return {}; // a part that has ended
        case core::ColumnKind::money:
            break;
        }
        return MoneyCell{column.money(row)};
    };
    table.rows.reserve(rows.size());
    for (const Row &row : rows) {
        std::vector<ExportCell> cells;
        cells.reserve(columns.size());
        for (const core::TableColumn<Row> &column : columns)
            cells.push_back(cell(column, row));
        table.rows.push_back(std::move(cells));
    }
    for (const core::TableColumn<Row> &column : columns) {
        if (column.kind == core::ColumnKind::period)
            table.totals.emplace_back(QStringLiteral("合计"));
        else if (table.sums[table.totals.size()])
            table.totals.emplace_back(cell(column, totals));
        else
            table.totals.emplace_back();
    }
    table.keyColumns = 2;
    return table;
}

// 商业贷款金额 (or the fund's) as typed: a part counts when its amount is above 0.
struct Parts {
    bool commercial, fund;
};
Parts partsOf(const std::string &commercialAmount, const std::string &fundAmount)
{
    const bool fund = present(fundAmount);
    return {present(commercialAmount) || !fund, fund};
}

// 还款年数, 首次还款年月 and 还款方式, as both modes have them.
void addTerm(std::vector<ExportLine> &loan, const std::string &years, const std::string &firstYear,
             const std::string &firstMonth, core::PlanMethod method)
{
    loan.push_back({QStringLiteral("还款年数"), QString::fromStdString(years).trimmed() + QStringLiteral("年")});
    loan.push_back({QStringLiteral("首次还款年月"), QString::fromStdString(firstYear).trimmed() +
                                                        QStringLiteral("年") +
                                                        QString::fromStdString(firstMonth).trimmed() +
                                                        QStringLiteral("月")});
    loan.push_back({QStringLiteral("还款方式"), method == core::PlanMethod::equalInstalment
                                                    ? QStringLiteral("等额本息")
                                                    : QStringLiteral("等额本金")});
}

QString percentOf(core::MicroPercent rate)
{
    return QString::fromStdString(core::percentText(rate)) + QLatin1Char('%');
}

} // namespace

ExportTable exportTable(const core::PlanResult &plan)
{
    return columnTable(core::planColumns(plan), plan.rows, plan.totals);
}

ExportTable exportTable(const core::DatedResult &plan)
{
    return columnTable(core::datedColumns(plan), plan.rows, plan.totals);
}

PlanExport planExport(const QString &name, const core::PlanInput &input,
                      std::shared_ptr<const core::PlanResult> plan)
{
    PlanExport out;
    out.name = name;
    const Parts parts = partsOf(input.commercialAmount, input.fundAmount);
    if (parts.commercial) {
        out.loan.push_back({QStringLiteral("商业贷款金额"), amountText(input.commercialAmount)});
        out.loan.push_back({QStringLiteral("商业贷款年利率"), rateText(input.commercialRate)});
    }
    if (parts.fund) {
        out.loan.push_back({QStringLiteral("公积金贷款金额"), amountText(input.fundAmount)});
        out.loan.push_back({QStringLiteral("公积金贷款年利率"), rateText(input.fundRate)});
    }
    addTerm(out.loan, input.years, input.firstYear, input.firstMonth, input.method);
    if (!plan)
        return out;

    for (std::size_t i = 0; i < input.adjustments.size(); ++i) {
        ExportAdjustment line;
        // What was applied, as the window lists it: an over-large prepayment by what it took.
        line.text = QString::fromStdString(i < plan->adjustments.size()
                                               ? core::describeOutcome(plan->adjustments[i])
                                               : core::describeAdjustment(input.adjustments[i]));
        if (i < plan->adjustments.size()) {
            line.applied = plan->adjustments[i].applied;
            line.reason = QString::fromStdString(plan->adjustments[i].reason);
        }
        out.adjustments.push_back(std::move(line));
    }
    if (planShows(*plan)) {
        out.summaries = {
            {QStringLiteral("首月月供"), yuanText(plan->rows.front().payment)},
            {QStringLiteral("还款总额"), yuanText(plan->totals.payment + plan->totals.prepaid)},
            {QStringLiteral("利息总额"), yuanText(plan->totals.interest)},
            {QStringLiteral("最后还款年月"), planMonthText(plan->lastYear, plan->lastMonth)}};
        if (plan->commercial.present && plan->fund.present) {
            out.summaries.push_back({QStringLiteral("商业贷款最后还款年月"),
                                     planMonthText(plan->commercial.lastYear, plan->commercial.lastMonth)});
            out.summaries.push_back({QStringLiteral("公积金贷款最后还款年月"),
                                     planMonthText(plan->fund.lastYear, plan->fund.lastMonth)});
        }
        if (std::any_of(plan->adjustments.begin(), plan->adjustments.end(),
                        [](const core::AdjustmentOutcome &o) { return o.applied; }))
            out.summaries.push_back(
                {QStringLiteral("节省利息"),
                 yuanText(plan->interestWithoutAdjustments - plan->totals.interest)});
    }
    out.table = exportTable(*plan);
    out.drawChart = chartDrawer(std::move(plan), input.adjustments);
    return out;
}

PlanExport planExport(const QString &name, const DatedSnapshot &snapshot, core::Date today)
{
    const core::DatedInput &input = snapshot.input;
    const core::DatedResult &plan = snapshot.result;
    const PlanFacts facts = datedFacts(snapshot);
    PlanExport out;
    out.name = name;
    std::vector<ExportLine> &loan = out.loan;
    loan.push_back({QStringLiteral("计算方式"), QStringLiteral("按日期计算")});
    const Parts parts = partsOf(input.commercialAmount, input.fundAmount);
    // The rate a part started at, once the plan has one.
    const auto startRate = [&](const std::vector<core::RateStep> &steps) {
        return facts.shows && !steps.empty() ? percentOf(steps.front().rate) : QString();
    };
    if (parts.commercial) {
        loan.push_back({QStringLiteral("商业贷款金额"), amountText(input.commercialAmount)});
        if (input.commercialKind == core::RateKind::lpr) {
            loan.push_back({QStringLiteral("商业贷款利率"), QStringLiteral("LPR浮动")});
            loan.push_back({QStringLiteral("加点"),
                            QString::fromStdString(input.spreadBp).trimmed() + QStringLiteral("个基点")});
            loan.push_back({QStringLiteral("基准LPR"), rateText(input.baseLpr)});
            loan.push_back({QStringLiteral("重定价日"), input.repricing == core::Repricing::january
                                                            ? QStringLiteral("每年1月1日")
                                                            : QStringLiteral("放款日对应日")});
            loan.push_back({QStringLiteral("商业贷款年利率"), startRate(plan.commercialRates)});
        } else {
            loan.push_back({QStringLiteral("商业贷款利率"), QStringLiteral("固定利率")});
            loan.push_back({QStringLiteral("商业贷款年利率"), rateText(input.commercialRate)});
        }
    }
    if (parts.fund) {
        loan.push_back({QStringLiteral("公积金贷款金额"), amountText(input.fundAmount)});
        if (input.fundFollowsTable) {
            loan.push_back({QStringLiteral("公积金贷款利率"), QStringLiteral("随公积金利率表调整")});
            loan.push_back({QStringLiteral("公积金贷款年利率"), startRate(plan.fundRates)});
        } else {
            loan.push_back({QStringLiteral("公积金贷款年利率"), rateText(input.fundRate)});
        }
    }
    addTerm(loan, input.years, input.firstYear, input.firstMonth, input.method);
    loan.push_back({QStringLiteral("放款日期"), facts.shows ? QString::fromStdString(core::dateText(plan.disbursed))
                                                            : QString::fromStdString(input.disbursed).trimmed()});
    loan.push_back({QStringLiteral("还款日"), QString::fromStdString(input.dueDay).trimmed() + QStringLiteral("日")});
    loan.push_back({QStringLiteral("利息取整"), input.rounding == core::Rounding::carry ? QStringLiteral("截位结转")
                                                                                      : QStringLiteral("四舍五入")});
    loan.push_back({QStringLiteral("计息天数"), input.dayCount == core::DayCount::actual360   ? QStringLiteral("实际天数/360")
                                                : input.dayCount == core::DayCount::actual365 ? QStringLiteral("实际天数/365")
                                                                                               : QStringLiteral("30/360")});
    loan.push_back({QStringLiteral("提前还款时结清利息"),
                    input.settleInterestOnPrepayment ? QStringLiteral("是") : QStringLiteral("否")});

    for (EntryText &entry : datedEntries(snapshot))
        out.adjustments.push_back({std::move(entry.description), entry.applied, std::move(entry.reason)});
    if (!facts.shows)
        return out;

    const auto first = std::find_if(plan.rows.begin(), plan.rows.end(),
                                    [](const core::DatedRow &row) { return row.period > 0; });
    std::vector<ExportLine> &summaries = out.summaries;
    if (first != plan.rows.end())
        summaries.push_back({QStringLiteral("首月月供"), yuanText(first->payment)});
    summaries.push_back({QStringLiteral("还款总额"), yuanText(plan.totals.payment + plan.totals.prepaid)});
    summaries.push_back({QStringLiteral("利息总额"), yuanText(plan.totals.interest)});
    summaries.push_back({QStringLiteral("最后还款日期"), QString::fromStdString(core::dateText(plan.lastDue))});
    if (facts.commercialEnd)
        summaries.push_back({QStringLiteral("商业贷款还至"),
                             planMonthText(facts.commercialEnd->year, facts.commercialEnd->month)});
    if (facts.fundEnd)
        summaries.push_back(
            {QStringLiteral("公积金贷款还至"), planMonthText(facts.fundEnd->year, facts.fundEnd->month)});
    if (facts.anyApplied)
        summaries.push_back(
            {QStringLiteral("节省利息"), yuanText(plan.interestWithoutAdjustments - plan.totals.interest)});
    const DatedOutlook outlook = datedOutlook(plan, today);
    const QString on = QString::fromStdString(core::dateText(today));
    if (!outlook.currentRate.isEmpty())
        summaries.push_back({QStringLiteral("当前执行利率（%1）").arg(on), outlook.currentRate});
    if (!outlook.nextRepricing.isEmpty()) {
        summaries.push_back({QStringLiteral("下次重定价"), outlook.nextRepricing});
        summaries.push_back({QStringLiteral("重定价后首期"), outlook.repricedPayment});
    }

    out.table = exportTable(plan);
    ChartPlan chart = chartPlanOf(plan);
    out.drawChart = chartDrawer(std::move(chart.plan), std::move(chart.rateChanges));
    return out;
}

std::function<void(QPainter &, const QRectF &)> chartDrawer(
    std::shared_ptr<const core::PlanResult> plan, std::vector<core::Adjustment> adjustments)
{
    return [plan = std::move(plan), adjustments = std::move(adjustments)](QPainter &painter, const QRectF &rect) {
        if (rect.width() <= 0 || rect.height() <= 0)
            return;
        // Laid out as on a screen 720 pixels wide, then scaled to the rectangle,
        // so that its text keeps the proportions it has in the window.
        constexpr double width = 720;
        const double scale = rect.width() / width;
        PlanChart chart;
        chart.setPalette(paperPalette());
        // A widget's text passes its first family by the desktop's fallback,
        // not by the list; one face with every glyph keeps the embedded fonts
        // to those the package depends on.
        QFont font = paperFont(9);
        font.setFamilies({QStringLiteral("AR PL UMing CN")});
        chart.setFont(font);
        chart.resize(int(width), std::max(1, int(rect.height() / scale)));
        chart.setPlan(plan, adjustments);
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(scale, scale);
        chart.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
    };
}

QFont paperFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QString cellText(const ExportCell &cell)
{
    struct Text {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString &text) const { return text; }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(MoneyCell money) const
        {
            return QString::fromStdString(core::fenText(money.fen, true));
        }
        QString operator()(const QDate &date) const { return date.toString(Qt::ISODate); }
        QString operator()(YearMonthCell m) const
        {
            return QStringLiteral("%1-%2").arg(m.year, 4, 10, QLatin1Char('0')).arg(m.month, 2, 10, QLatin1Char('0'));
        }
    };
    return std::visit(Text{}, cell);
}

QString exportTitle(const PlanExport &plan)
{
    const QString name = plan.name.trimmed();
    return name.isEmpty() ? QStringLiteral("还款计划表") : name;
}

} // namespace ui
