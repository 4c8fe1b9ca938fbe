/*
 * Turns a computed plan and the loan as typed into what an export writes: titled lines of text,
 * the adjustments with their outcomes, a table of typed cells, and a function that paints the
 * chart. planExport gathers it all, calling exportTable for the table and chartDrawer for the
 * picture. Cells keep numbers, months and amounts as values; cellText gives the text of one. The
 * plan is held by a shared pointer that ends up inside the chart function, so the chart can be
 * painted after the caller has let its own copy go.
 */
#include "ui/plan/exportdata.h"

#include "ui/plan/planchart.h"
#include "ui/plan/plantablemodel.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace ui {

namespace {

// A rate as typed, with its percent sign.
QString rateText(const std::string &typed)
{
    // "4.2" becomes "4.2%", while "4.2%" and "4.2％" with the full-width sign (U+FF05) stay as they
    // are.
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

// Whether a loan part counts as given. A readable amount must be above zero; an unreadable one
// counts as soon as something was typed, so that planExport lists it and amountText shows it as
// typed.
bool present(const std::string &amount)
{
    const core::NumberRead read = core::readAmount(amount, "");
    return read.error.empty() ? read.value > 0 : !amount.empty();
}

// Colours of print: dark ink on white paper whatever the desktop's theme.
QPalette paperPalette()
{
    // Built from a button colour, so Qt derives the remaining roles from that light grey and not
    // from the desktop; the roles set below then replace the derived ones.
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

} // namespace

ExportTable exportTable(const core::PlanResult &plan)
{
    ExportTable table;
    const std::vector<core::PlanColumn> columns = core::planColumns(plan);
    // Without columns the table stays empty, with no totals row either.
    if (columns.empty())
        return table;
    for (const core::PlanColumn &column : columns) {
        table.header << QString::fromUtf8(column.title.data(), qsizetype(column.title.size()));
        // One flag for each column, in the order of the header; the totals below look them up by
        // position.
        table.sums.push_back(column.kind == core::ColumnKind::money && column.summed);
    }
    // Gives a column's value in a row as a typed cell. It serves the totals too, because
    // plan.totals is a row like the others.
    const auto cell = [](const core::PlanColumn &column, const core::PlanRow &row) -> ExportCell {
        switch (column.kind) {
        case core::ColumnKind::period:
            return qint64{row.period};
        case core::ColumnKind::yearMonth:
            return YearMonthCell{row.year, row.month};
        case core::ColumnKind::date: // a periodic plan has neither
        case core::ColumnKind::rate:
            return QString::fromStdString(core::cellText(column, row));
        case core::ColumnKind::money:
            break;
        }
        return MoneyCell{column.money(row)};
    };
    table.rows.reserve(plan.rows.size());
    for (const core::PlanRow &row : plan.rows) {
        std::vector<ExportCell> cells;
        cells.reserve(columns.size());
        for (const core::PlanColumn &column : columns)
            cells.push_back(cell(column, row));
        table.rows.push_back(std::move(cells));
    }
    // Each pass appends exactly one cell, so totals.size() is the index of the column at hand: in
    // the third pass two cells are there and sums[2] is read. A branch that appended nothing would
    // shift all later totals. Columns that are not summed get an empty cell to keep the row as
    // long as the header.
    for (const core::PlanColumn &column : columns) {
        if (column.kind == core::ColumnKind::period)
            table.totals.emplace_back(QStringLiteral("合计"));
        else if (table.sums[table.totals.size()])
            table.totals.emplace_back(cell(column, plan.totals));
        else
            table.totals.emplace_back();
    }
    table.keyColumns = 2;
    return table;
}

// Without a plan only the loan's lines are filled in; the adjustments, summaries, table and chart
// keep their defaults.
PlanExport planExport(const QString &name, const core::PlanInput &input,
                      std::shared_ptr<const core::PlanResult> plan)
{
    PlanExport out;
    out.name = name;
    const bool commercial = present(input.commercialAmount);
    const bool fund = present(input.fundAmount);
    // The commercial lines also stand in when neither part is given, so the loan always has an
    // amount and a rate listed. With a commercial amount of 0 and a fund amount above 0, only the
    // fund's lines appear.
    if (commercial || !fund) {
        out.loan.push_back({QStringLiteral("商业贷款金额"), amountText(input.commercialAmount)});
        out.loan.push_back({QStringLiteral("商业贷款年利率"), rateText(input.commercialRate)});
    }
    if (fund) {
        out.loan.push_back({QStringLiteral("公积金贷款金额"), amountText(input.fundAmount)});
        out.loan.push_back({QStringLiteral("公积金贷款年利率"), rateText(input.fundRate)});
    }
    out.loan.push_back({QStringLiteral("还款年数"),
                        QString::fromStdString(input.years).trimmed() + QStringLiteral("年")});
    out.loan.push_back({QStringLiteral("首次还款年月"),
                        QString::fromStdString(input.firstYear).trimmed() + QStringLiteral("年") +
                            QString::fromStdString(input.firstMonth).trimmed() +
                            QStringLiteral("月")});
    out.loan.push_back({QStringLiteral("还款方式"),
                        input.method == core::PlanMethod::equalInstalment ? QStringLiteral("等额本息")
                                                                          : QStringLiteral("等额本金")});
    if (!plan)
        return out;

    // Outcomes belong to adjustments by position. An adjustment beyond the end of the plan's
    // outcomes is still listed, with the default outcome.
    for (std::size_t i = 0; i < input.adjustments.size(); ++i) {
        ExportAdjustment line;
        line.text = QString::fromStdString(core::describeAdjustment(input.adjustments[i]));
        if (i < plan->adjustments.size()) {
            line.applied = plan->adjustments[i].applied;
            line.reason = QString::fromStdString(plan->adjustments[i].reason);
        }
        out.adjustments.push_back(std::move(line));
    }
    // The first instalment comes from rows.front(), which needs at least one row, so the summaries
    // are built only behind this check.
    if (planShows(*plan)) {
        out.summaries = {
            {QStringLiteral("首月月供"), yuanText(plan->rows.front().payment)},
            {QStringLiteral("还款总额"), yuanText(plan->totals.payment + plan->totals.prepaid)},
            {QStringLiteral("利息总额"), yuanText(plan->totals.interest)},
            {QStringLiteral("最后还款年月"), planMonthText(plan->lastYear, plan->lastMonth)}};
        // Interest saved is listed only when some adjustment applied: with 500 of interest without
        // adjustments and 450 with them, it is 50.
        if (std::any_of(plan->adjustments.begin(), plan->adjustments.end(),
                        [](const core::AdjustmentOutcome &o) { return o.applied; }))
            out.summaries.push_back(
                {QStringLiteral("节省利息"),
                 yuanText(plan->interestWithoutAdjustments - plan->totals.interest)});
    }
    out.table = exportTable(*plan);
    // The pointer is moved away here, so this must remain the last use of plan.
    out.drawChart = chartDrawer(std::move(plan));
    return out;
}

// The returned function owns a share of the plan and builds a fresh chart widget at each call. As
// it creates a QWidget, it must be called on the GUI thread of a running QApplication.
std::function<void(QPainter &, const QRectF &)> chartDrawer(
    std::shared_ptr<const core::PlanResult> plan)
{
    return [plan = std::move(plan)](QPainter &painter, const QRectF &rect) {
        if (rect.width() <= 0 || rect.height() <= 0)
            return;
        // Laid out as on a screen 720 pixels wide, then scaled to the rectangle,
        // so that its text keeps the proportions it has in the window.
        constexpr double width = 720;
        // For a rectangle 360 wide and 200 high the scale is 0.5, so the chart is laid out 720 by
        // 400 and shrunk to fit. The height is at least 1, since a very flat rectangle would
        // otherwise round down to 0.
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
        chart.setPlan(plan);
        painter.save();
        // Moved before it is scaled: the corner is in the painter's own units, and scaling first
        // would shrink or stretch the offset as well. The save and restore around it leave the
        // caller's transform untouched.
        painter.translate(rect.topLeft());
        painter.scale(scale, scale);
        // An empty region means the whole widget. DrawChildren alone leaves out
        // DrawWindowBackground, which render would include by default.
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
    // Outline faces keep their shape when scaled, as chartDrawer does with its text.
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// std::visit picks the overload for the type the cell holds. A type added to ExportCell needs an
// overload here too, or it fails to compile unless it converts to one of these.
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
            // Zero-padded to four and two digits: year 2031 and month 3 give "2031-03", so the
            // texts also sort by time.
            return QStringLiteral("%1-%2").arg(m.year, 4, 10, QLatin1Char('0')).arg(m.month, 2, 10, QLatin1Char('0'));
        }
    };
    return std::visit(Text{}, cell);
}

// A name of nothing but blanks counts as none and gets the general title.
QString exportTitle(const PlanExport &plan)
{
    const QString name = plan.name.trimmed();
    return name.isEmpty() ? QStringLiteral("还款计划表") : name;
}

} // namespace ui
