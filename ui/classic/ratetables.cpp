/*
 * Holds the commercial and housing fund rate tables and presents them in two forms: painted as a
 * picture, and as plain text with the same content. Painting takes two passes, one to measure the
 * rows so that the table can be centred, and one to draw them with the same row heights. The rates
 * are kept as display text throughout and never turned into numbers. The presets for the rate
 * lists are a separate set of literals, so a change to a table doesn't reach them.
 */
#include "ui/classic/ratetables.h"

#include "ui/common/look.h"

#include <QFontMetrics>
#include <QPainter>

namespace ui {

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Rows appear in the picture and in the text in the order given here.
const RateTable &commercialRates()
{
    static const RateTable table{
        "商业性",
        {
            {"2006.4.28后下限", "5.51%", "5.75%"},
            {"2006.4.28后上限", "6.12%", "6.39%"},
            {"2006.8.19后下限", "5.51%", "5.81%"},
            {"2006.8.19后上限", "6.48%", "6.84%"},
            {"2007.3.18后下限", "5.74%", "6.04%"},
            {"2007.3.18后上限", "6.75%", "7.11%"},
            {"2007.5.19后", "6.93%", "7.20%"},
            {"2007.7.21后", "7.20%", "7.38%"},
            {"2007.8.22后", "7.38%", "7.56%"},
            {"2007.9.15后", "7.56%", "7.83%"},
            {"2007.12.21后基准", "7.74%", "7.83%"},
            {"2007.12.21后上限", "8.51%", "8.61%"},
            {"2007.12.21后下限", "6.579%", "6.65%"},
            {"2008.09.16后基准", "7.56%", "7.74%"},
            {"2008.09.16后上限", "8.32%", "8.51%"},
            {"2008.09.16后下限", "6.426%", "6.579%"},
            {"2008.10.09后基准", "7.29%", "7.47%"},
            {"2008.10.09后上限", "8.02%", "8.22%"},
            {"2008.10.09后下限", "6.20%", "6.35%"},
            {"2008.10.27后基准", "7.29%", "7.47%"},
            {"2008.10.27后上限", "8.02%", "8.22%"},
            {"2008.10.27后下限", "5.10%", "5.23%"},
            {"2008.10.30后基准", "7.02%", "7.20%"},
            {"2008.10.30后上限", "7.72%", "7.92%"},
            {"2008.10.30后下限", "4.91%", "5.04%"},
            {"2008.11.27后基准", "5.94%", "6.12%"},
            {"2008.11.27后上限", "6.53%", "6.73%"},
            {"2008.11.27后下限", "4.16%", "4.28%"},
            {"2008.12.23后基准", "5.76%", "5.94%"},
            {"08.12.23后1.1倍", "6.34%", "6.53%"},
            {"2008.12.23后7折", "4.03%", "4.16%"},
            {"2008.12.23后85折", "4.90%", "5.05%"},
        }};
    return table;
}

// Some periods here are ranges with a hyphen, which is where periodLines() may break them.
const RateTable &fundRates()
{
    static const RateTable table{"公积金",
                                 {
                                     {"2005.1.1前", "3.60%", "4.05%"},
                                     {"2005.1.1-3.16", "3.78%", "4.23%"},
                                     {"2005.3.17-2006.5.7", "3.96%", "4.41%"},
                                     {"2006.5.8后", "4.14%", "4.59%"},
                                     {"2007.3.18后", "4.32%", "4.77%"},
                                     {"2007.5.19后", "4.41%", "4.86%"},
                                     {"2007.7.21后", "4.50%", "4.95%"},
                                     {"2007.8.22后", "4.59%", "5.04%"},
                                     {"2007.9.15后", "5.04%", "5.22%"},
                                     {"2007.9.16后", "4.59%", "5.13%"},
                                     {"2008.10.09后", "4.32%", "4.86%"},
                                     {"2008.11.27后", "3.51%", "4.05%"},
                                     {"2008.12.23后", "3.33%", "3.87%"},
                                 }};
    return table;
}

namespace {

// The sum, 101 + 52 + 54 = 207, is the distance between the outer lines, so the vertical lines
// stand at 0, 101, 153 and 207 from the table's left edge.
constexpr int columnWidths[3] = {101, 52, 54}; // between line centres
constexpr int titleHeight = 26;
constexpr int rowPitch = 18;
// Holds two lines of text; periodLines() never returns more than two.
constexpr int wrappedPitch = 32;
constexpr int textInset = 4;

constexpr QColor ground(0xF2, 0xF2, 0xF2);
constexpr QColor grid(0xCC, 0xCC, 0xCC);
constexpr QColor headFill(0xDD, 0xDD, 0xDD);
// The layout's orange (250, 155, 0) reads at 2.2:1 on the white title cell;
// darkened just enough to read, when a table is drawn, not at start-up.
QColor titleColour() { return readableOn(QColor(250, 155, 0), Qt::white); }

// A period too long for its column breaks after its hyphen.
QStringList periodLines(const QString &period, const QFontMetrics &metrics)
{
    // 101 - 4 - 1 = 96 pixels: the column less the inset on the left and one pixel before the next
    // line.
    const int room = columnWidths[0] - textInset - 1;
    const int hyphen = period.indexOf('-');
    // A period without a hyphen stays on one line even if it is too wide. Otherwise the first
    // hyphen ends the upper line and the rest goes below.
    if (metrics.horizontalAdvance(period) <= room || hyphen < 0)
        return {period};
    return {period.left(hyphen + 1), period.mid(hyphen + 1)};
}

} // namespace

// The picture size is in device-independent pixels, as are all coordinates below. The table keeps
// its own size and is centred; if the picture is smaller, the origin turns negative and the edges
// are cut off.
QImage renderRateTable(const RateTable &table, QSize pictureSize, qreal devicePixelRatio)
{
    QFont font = layoutFont(songTi, 9);
    font.setStyleStrategy(QFont::NoAntialias);
    QFont bold = font;
    bold.setBold(true);
    // Measured with the font that later draws the periods, so the decision to wrap matches what is
    // painted.
    const QFontMetrics metrics(font);

    std::vector<QStringList> periods;
    // Title and head take 26 + 18 = 44. The 32 commercial rows have no hyphen and add 18 each,
    // which makes 620.
    int height = titleHeight + rowPitch;
    for (const RateRow &row : table.rows) {
        periods.push_back(periodLines(row.period, metrics));
        height += periods.back().size() > 1 ? wrappedPitch : rowPitch;
    }
    const int width = columnWidths[0] + columnWidths[1] + columnWidths[2];

    QImage image(pictureSize * devicePixelRatio, QImage::Format_RGB32);
    // Set before the painter opens, so that it scales the drawing: a 300 by 700 picture at ratio 2
    // has 600 by 1400 pixels but is still drawn in 300 by 700.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // The extra 1 counts the closing line. In a width of 300 this gives (300 - 207 - 1) / 2 = 46,
    // with lines from 46 to 253 and 46 pixels left on either side.
    const int x0 = (pictureSize.width() - width - 1) / 2;
    const int y0 = (pictureSize.height() - height - 1) / 2;
    const int x1 = x0 + columnWidths[0];
    const int x2 = x1 + columnWidths[1];
    const int xs[3] = {x0, x1, x2};

    // Title
    const QRect titleCell(x0 + 3, y0 + 3, width - 5, titleHeight - 3);
    p.fillRect(titleCell, Qt::white);
    p.setFont(bold);
    p.setPen(titleColour());
    p.drawText(titleCell, Qt::AlignCenter, table.title);
    // Where the bold face is synthetic and an offset is called for, the title is struck again
    // slightly to the right to thicken it. QRectF keeps an offset of less than a pixel.
    if (const qreal restrike = boldRestrike(devicePixelRatio, false);
        restrike > 0 && hasSyntheticBold(bold))
        p.drawText(QRectF(titleCell).translated(restrike, 0), Qt::AlignCenter, table.title);

    // Head
    int y = y0 + titleHeight;
    p.setFont(font);
    p.setPen(Qt::black);
    const QString head[3] = {"年限", "1-5年", "5-30年"};
    for (int c = 0; c < 3; ++c) {
        const QRect cell(xs[c] + 3, y + 3, columnWidths[c] - 3, rowPitch - 3);
        p.fillRect(cell, headFill);
        // The text has its own rectangle, with the same inset as the rows below, so heads and
        // values line up whatever the size of the fill.
        p.drawText(QRect(xs[c] + textInset, y + 1, columnWidths[c] - textInset, rowPitch - 1),
                   Qt::AlignLeft | Qt::AlignVCenter, head[c]);
    }
    y += rowPitch;

    // Rows, and the lines under each of them
    std::vector<int> lines{y0, y0 + titleHeight, y};
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Must match the choice made while measuring, or the table would not end at the height it
        // was centred for.
        const int pitch = periods[r].size() > 1 ? wrappedPitch : rowPitch;
        const QString cells[3] = {periods[r].join('\n'), table.rows[r].shortTerm,
                                  table.rows[r].longTerm};
        for (int c = 0; c < 3; ++c)
            p.drawText(QRect(xs[c] + textInset, y + 1, columnWidths[c] - textInset, pitch - 1),
                       Qt::AlignLeft | Qt::AlignVCenter, cells[c]);
        y += pitch;
        lines.push_back(y);
    }

    // Drawn last, so no fill can cover the grid. By now y is the bottom line, where the verticals
    // end.
    p.setPen(grid);
    for (int ly : lines)
        p.drawLine(x0, ly, x0 + width, ly);
    p.drawLine(x0, y0, x0, y);
    p.drawLine(x0 + width, y0, x0 + width, y);
    // The inner lines start below the title, which spans all three columns.
    p.drawLine(x1, y0 + titleHeight, x1, y);
    p.drawLine(x2, y0 + titleHeight, x2, y);
    return image;
}

// Gives the title, the heads and then one line per row, such as a period followed by 6.93% and
// 7.20%. Periods stay unbroken here.
QString rateTableDescription(const RateTable &table)
{
    QStringList lines{table.title, "年限, 1-5年, 5-30年"};
    for (const RateRow &row : table.rows)
        lines << row.period + ", " + row.shortTerm + ", " + row.longTerm;
    return lines.join('\n');
}

QStringList presetRates()
{
    return {"5.75", "6.39", "5.81", "6.84", "6.04",  "7.11", "7.20", "7.38", "7.56", "7.83",
            "8.61", "6.65", "7.74", "8.51", "6.579", "7.47", "8.22", "6.35", "7.47", "8.22",
            "5.23", "7.92", "5.04", "6.12", "6.73",  "4.28", "5.94", "6.53", "4.16", "5.05"};
}

} // namespace ui
