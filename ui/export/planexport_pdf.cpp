/*
 * Draws a plan as an A4 PDF: title, loan, adjustments, results and chart first, then the table
 * from a fresh page. writePlanPdf() prepares the writer and painter and runs Pages over them,
 * first to measure and then to draw. Both runs take the same path and move the same cursor y and
 * page number; `ink` decides only whether marks are made. Whatever is added must therefore advance
 * y alike with and without ink, or the page breaks and the total in the foot no longer agree.
 */
#include "ui/export/planexport_pdf.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace ui {

namespace {

// Lays the document out page by page. It runs twice over the same painter:
// once without ink, to count the pages, and once drawing, so that every foot
// can say 共 M 页.
class Pages
{
public:
    // Keeps references to the writer, painter and plan, so it must not outlive them, and plan.view
    // must not be null.
    Pages(QPdfWriter &writer, QPainter &painter, const PlanExport &plan)
        : writer(writer), p(painter), plan(plan), view(*plan.view)
    {
        const QRectF area(0, 0, writer.width(), writer.height());
        const QFontMetricsF foot(paperFont(8), &writer);
        footHeight = foot.height() * 2;
        // The foot takes a strip of two lines below the body. fitTable() divides the body's width,
        // so the body has to be set first.
        body = area.adjusted(0, 0, 0, -footHeight);
        fitTable();
    }

    // Resets the page and the cursor so that both runs start alike, and returns the last page's
    // number, which is the count. `total` appears only in the foot, so the run without ink can
    // pass 0.
    int run(bool drawing, int total)
    {
        ink = drawing;
        pages = total;
        page = 1;
        y = body.top();
        firstPage();
        tablePages();
        foot();
        return page;
    }

private:
    void newPage()
    {
        // The foot goes in before the writer moves on, since a page that has been left cannot be
        // drawn on again.
        foot();
        if (ink)
            writer.newPage();
        ++page;
        y = body.top();
    }

    void foot()
    {
        if (!ink)
            return;
        p.setFont(paperFont(8));
        p.setPen(Qt::black);
        const QRectF rect(body.left(), body.bottom(), body.width(), footHeight);
        p.drawText(rect, Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
    }

    // Room for `height` on this page, or a new one.
    void room(double height)
    {
        // At the top of a page there is no break, however tall the item: a new page would offer no
        // more room and leave this one blank.
        if (y + height > body.bottom() && y > body.top())
            newPage();
    }

    // Text wrapped to the width from `x`, with its height reserved first.
    void paragraph(const QString &text, const QFont &font, double x, double after = 0)
    {
        p.setFont(font);
        const QRectF bounds(x, 0, body.right() - x, 1e6);
        // The height of 1e6 leaves only the width to limit the text, so this gives the wrapped
        // height. It is measured without ink too, because y depends on it.
        const QRectF need = p.boundingRect(bounds, Qt::TextWordWrap, text);
        room(need.height());
        if (ink) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x, y, bounds.width(), need.height()), Qt::TextWordWrap, text);
        }
        y += need.height() + after;
    }

    void heading(const QString &text)
    {
        const QFont font = paperFont(11, true);
        const double line = QFontMetricsF(font, &writer).height();
        room(line * 3); // a heading never ends a page alone
        // For a heading of one line, the space above, the text and the space below take 0.6 + 1 +
        // 0.25 = 1.85 of the three lines reserved, which leaves 1.15 for what follows.
        y += line * 0.6;
        paragraph(text, font, body.left(), line * 0.25);
    }

    // Sets labels in a left column as wide as the widest of them, and wraps the values in a second
    // column two full-width spaces further right.
    template <class Line> void lines(const std::vector<Line> &items)
    {
        const QFont font = paperFont(9.5);
        const QFontMetricsF fm(font, &writer);
        double labels = 0;
        for (const Line &item : items)
            labels = std::max(labels, fm.horizontalAdvance(item.label));
        const double valueX = body.left() + labels + fm.horizontalAdvance(QStringLiteral("　　"));
        for (const Line &item : items) {
            // The label is drawn before paragraph() reserves anything, so its line is reserved
            // here.
            room(fm.height());
            if (ink) {
                p.setFont(font);
                p.setPen(Qt::black);
                // Drawing at a point places the baseline, hence the ascent added to the top of the
                // line.
                p.drawText(QPointF(body.left(), y + fm.ascent()), item.label);
            }
            paragraph(item.text, font, valueX, fm.height() * 0.2);
        }
    }

    void firstPage()
    {
        paragraph(exportTitle(plan), paperFont(16, true), body.left(),
                  QFontMetricsF(paperFont(9), &writer).height() * 0.5);
        heading(QStringLiteral("贷款"));
        lines(view.loan);
        if (!view.entries.empty()) {
            heading(QStringLiteral("提前还款与利率调整"));
            const QFont font = paperFont(9.5);
            const double gap = QFontMetricsF(font, &writer).height() * 0.2;
            for (const ViewEntry &a : view.entries) {
                const QString outcome = a.applied ? QStringLiteral("（已生效）")
                                                  : QStringLiteral("（未生效：%1）").arg(a.reason);
                paragraph(a.description + outcome, font, body.left(), gap);
            }
        }
        if (!view.summaries.empty()) {
            heading(QStringLiteral("结果"));
            lines(view.summaries);
        }
        if (plan.drawChart && view.rowCount > 0) {
            // The chart shrinks before it moves. On a body 680 wide it wants 476 and accepts 238:
            // with 300 left it is drawn 300 high, with 200 left it goes to a new page.
            const double wanted = body.width() * 0.7, least = body.width() * 0.35;
            y += QFontMetricsF(paperFont(9), &writer).height();
            if (body.bottom() - y < least)
                newPage();
            const double height = std::min(wanted, body.bottom() - y);
            if (ink)
                plan.drawChart(p, QRectF(body.left(), y, body.width(), height));
            y += height;
        }
    }

    // The widest text of each column at a trial size, then the size at which
    // the table fills the page's width (at most 9 points, at least 5).
    void fitTable()
    {
        const int n = int(view.columns.size());
        if (n == 0)
            return;
        constexpr double trial = 9;
        const QFontMetricsF normal(paperFont(trial), &writer), bold(paperFont(trial, true), &writer);
        std::vector<double> widths(n, 0);
        // Titles are measured in bold because tableRow() draws them so; the same holds for the 合计
        // row below.
        for (int c = 0; c < n; ++c)
            widths[c] = bold.horizontalAdvance(view.columns[std::size_t(c)].title);
        auto measure = [&](std::size_t row, const QFontMetricsF &fm) {
            for (int c = 0; c < n; ++c)
                widths[c] = std::max(widths[c], fm.horizontalAdvance(text(view.cell(row, std::size_t(c)))));
        };
        for (std::size_t row = 0; row < view.rowCount; ++row)
            measure(row, normal);
        measure(view.rowCount, bold);
        // Twice the 0.4 of a line that tableRow() leaves on each side of a cell.
        const double padding = normal.height() * 0.8;
        double total = 0;
        for (double w : widths)
            total += w + padding;
        // The size follows the width in proportion: a table 1000 wide at 9 points on a body of 700
        // gets 6.3 points. One 500 wide would get 12.6 and is held at 9, leaving 200 to share
        // among the columns.
        tablePoints = std::clamp(trial * body.width() / total, 5.0, 9.0);
        const double grow = tablePoints / trial;
        // What the page's width leaves over goes to every column alike.
        const double spare = std::max(0.0, body.width() - total * grow) / n;
        columns.assign(n, 0);
        for (int c = 0; c < n; ++c)
            columns[c] = (widths[c] + padding) * grow + spare;
        // One height serves the whole table, as cells are drawn on a single line without wrapping.
        rowHeight = QFontMetricsF(paperFont(tablePoints), &writer).height() * 1.5;
    }

    // A row of the table (rowCount: 合计), or the header when `row` is none.
    void tableRow(std::optional<std::size_t> row)
    {
        const bool header = !row, bold = row && *row == view.rowCount;
        if (ink) {
            const QFont font = paperFont(tablePoints, bold || header);
            p.setFont(font);
            const double pad = QFontMetricsF(font, &writer).height() * 0.4;
            if (header || bold)
                p.fillRect(QRectF(body.left(), y, body.width(), rowHeight), QColor(0xe8, 0xe8, 0xe8));
            p.setPen(Qt::black);
            double x = body.left();
            for (int c = 0; c < int(columns.size()); ++c) {
                const QRectF cell(x + pad, y, columns[c] - 2 * pad, rowHeight);
                if (header) {
                    p.drawText(cell, Qt::AlignCenter, view.columns[std::size_t(c)].title);
                } else {
                    const Cell value = view.cell(*row, std::size_t(c));
                    // Amounts and whole numbers go to the right so that their digits line up;
                    // other cells are centred.
                    const bool number =
                        std::holds_alternative<MoneyCell>(value) || std::holds_alternative<qint64>(value);
                    p.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignHCenter),
                               text(value));
                }
                x += columns[c];
            }
            // A pen of width 0 is cosmetic: the rule stays a hairline at any scale.
            p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0));
            p.drawLine(QPointF(body.left(), y + rowHeight), QPointF(body.right(), y + rowHeight));
        }
        y += rowHeight;
    }

    void tablePages()
    {
        if (view.columns.empty())
            return;
        newPage();
        tableRow(std::nullopt);
        // Runs one past the last row, since index rowCount is 合计; a view without rows still gets
        // its header and that line.
        for (std::size_t row = 0; row <= view.rowCount; ++row) {
            if (y + rowHeight > body.bottom()) {
                newPage();
                tableRow(std::nullopt);
            }
            tableRow(row);
        }
    }

    // Used for measuring and for drawing alike, so that the column widths fit the text that is
    // printed.
    static QString text(const Cell &cell) { return cellText(cell, CellStyle::paper); }

    QPdfWriter &writer;
    QPainter &p;
    const PlanExport &plan;
    const PlanView &view;
    QRectF body;
    // y is the top of the next item, in the writer's units; each item drawn moves it down by its
    // height.
    double footHeight = 0, y = 0;
    double tablePoints = 9, rowHeight = 0;
    std::vector<double> columns;
    bool ink = false;
    int page = 1, pages = 1;
};

QString failure(const QString &path, const QString &why)
{
    return QStringLiteral("无法保存 PDF 文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

QString writePlanPdf(const PlanExport &plan, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, file.errorString());
    {
        // The writer and painter live in this inner block so that both are finished with the file
        // before its error state is read and it is committed.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        // Screen units: the chart, drawn as a widget, keeps its proportions.
        writer.setResolution(96);
        writer.setTitle(exportTitle(plan));
        writer.setCreator(QStringLiteral("月供宝盒"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return failure(path, QStringLiteral("无法开始绘制"));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // Fonts and widths are measured against the writer as it stands, so page size, margins and
        // resolution must be set before this.
        Pages pages(writer, painter, plan);
        const int total = pages.run(false, 0);
        pages.run(true, total);
        painter.end();
    }
    // The drawing calls report no failed write, so a full disk shows up only in the file's own
    // error state. The reason is copied before the writing is cancelled.
    if (file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failure(path, why);
    }
    if (!file.commit())
        return failure(path, file.errorString());
    return {};
}

} // namespace ui
