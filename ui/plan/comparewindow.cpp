/*
 * Compares saved plans side by side, as a table of figures and as a chart of remaining principal.
 * The window turns each stored document into a scenario, has core compute them all, and hands one
 * shared, constant set of columns to both the table model and the chart. A change in the store, or
 * in the LPR quotes once a dated plan is listed, runs showScenarios again, which rebuilds
 * everything and restores the selection. A table column number also serves as the index into the
 * window's scenario list, so the two have to be replaced together. Copying, removing and loading
 * work from that selection and list.
 */
#include "ui/plan/comparewindow.h"

#include "ui/plan/plantext.h"
#include "core/plantext.h"
#include "ui/plan/lprquotes.h"
#include "ui/plan/planchart.h"
#include "ui/plan/planinputs.h"
#include "ui/plan/plantablemodel.h"
#include "ui/plan/scenarios.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

using core::CompareCell;
using core::CompareRow;

// Only a positive interest difference gets a plus sign, so that it reads as a change and not as an
// amount; zero and negative values stay as fenText writes them.
QString cellText(const CompareCell &cell, CompareRow row)
{
    switch (cell.kind) {
    case CompareCell::Kind::money: {
        const QString text = QString::fromStdString(core::fenText(cell.money, true));
        return row == CompareRow::interestDifference && cell.money > 0 ? QLatin1Char('+') + text : text;
    }
    case CompareCell::Kind::month:
        return planMonthText(cell.year, cell.month);
    default:
        return QString::fromStdString(core::compareCellText(cell));
    }
}

QString nameOf(const core::ScenarioColumn &column) { return QString::fromStdString(column.name); }

// The month a scenario is paid off, or where its line ends.
const core::BalancePoint &lastPoint(const core::ScenarioColumn &column) { return column.balances.back(); }

} // namespace

// The comparison as a table: a row per figure, a column per scenario. A new
// list resets it once.
class CompareTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset, because the number of columns can change along with their contents. The swap
    // has to sit between the two calls, or a view could ask with old indexes for columns that are
    // gone. The reset also drops the view's selection, which showScenarios therefore reads
    // beforehand.
    void setColumns(std::shared_ptr<const ScenarioColumns> next)
    {
        beginResetModel();
        columns = std::move(next);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A cell has no children: a table model answers 0 for a valid parent.
        return parent.isValid() ? 0 : core::compareRowCount;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // Before the first setColumns there is no list, and 0 columns means that no valid index
        // exists for data() to look up.
        return parent.isValid() || !columns ? 0 : int(columns->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const core::ScenarioColumn &column = (*columns)[std::size_t(index.column())];
        const auto row = static_cast<CompareRow>(index.row());
        // Fetched for a failed scenario too, since the alignment below depends on the kind of the
        // cell.
        const CompareCell &cell = column.cell(row);
        switch (role) {
        case Qt::DisplayRole:
            // A failed scenario has no figures to show: its error stands in the first row and the
            // others stay blank, while the tooltip gives the error on every row.
            if (!column.error.empty())
                return index.row() == 0 ? QString::fromStdString(column.error) : QString();
            return cellText(cell, row);
        case Qt::ToolTipRole:
            return column.error.empty() ? QVariant() : QString::fromStdString(column.error);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(cell.kind == CompareCell::Kind::money ? Qt::AlignRight | Qt::AlignVCenter
                                                                             : Qt::AlignCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // The title is read up to a terminating zero, which the text behind data() therefore
        // needs.
        if (orientation == Qt::Vertical)
            return QString::fromUtf8(core::compareRowTitle(static_cast<CompareRow>(section)).data());
        // A section outside the list gives an empty value instead of reading past the end.
        return columns && section < int(columns->size()) ? nameOf((*columns)[std::size_t(section)]) : QVariant();
    }

private:
    // Shared with the chart and the window, and constant, so one computation serves all three and
    // none can change it under the others.
    std::shared_ptr<const ScenarioColumns> columns;
};

// ---- the chart ------------------------------------------------------------------

namespace {

// Six hues far apart, dark on a light ground and light on a dark one; the
// last three dashed, so that the lines part without colour too.
constexpr int hues[] = {210, 25, 135, 330, 270, 50};

// Judges by the palette itself, the ground being darker than the text, so the lines follow
// whatever colour scheme is set.
bool darkGround(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightnessF() < palette.color(QPalette::Text).lightnessF();
}

QPen linePen(const QColor &colour, int index)
{
    return QPen(colour, 2, index < 3 ? Qt::SolidLine : Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
}

// A label of the axis: fen in 万元 or 元, without trailing zeros.
QString axisLabel(core::Fen value, bool tenThousands)
{
    // Dividing fen by 10,000 gives hundredths of 万元: 30,000,000 fen becomes 3,000, written 30.00
    // and then 30. Nothing is lost on the axis, as the steps used at that scale are multiples of
    // 10,000 fen.
    return withoutZeroFraction(
        QString::fromStdString(core::fenText(tenThousands ? value / 10'000 : value, true)), true);
}

// The chart in words, for assistive technology that cannot see the lines: for each scenario the
// opening balance, the number of periods and the month of the last point, or its error.
QString chartDescription(const ScenarioColumns &columns)
{
    QStringList parts;
    for (const core::ScenarioColumn &column : columns) {
        // Handled first because front() and lastPoint() below need at least one balance.
        if (!column.error.empty()) {
            parts << QStringLiteral("%1：%2").arg(nameOf(column), QString::fromStdString(column.error));
            continue;
        }
        const core::BalancePoint &end = lastPoint(column);
        parts << QStringLiteral("%1：%2，共%3期，%4还清")
                     .arg(nameOf(column), yuanText(column.balances.front().balance))
                     .arg(end.period)
                     .arg(planMonthText(end.year, end.month));
    }
    if (parts.isEmpty())
        return QStringLiteral("剩余本金对比图：还没有加入对比的方案。");
    return QStringLiteral("剩余本金对比图：%1个方案，每个方案一条剩余本金折线。").arg(columns.size()) +
           parts.join(QStringLiteral("；")) + QStringLiteral("。");
}

} // namespace

BalanceChart::BalanceChart(QWidget *parent) : QWidget(parent)
{
    setObjectName("balanceChart");
    setAccessibleName(QStringLiteral("剩余本金对比图"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Sets the scale, the hovered period and the accessible description for an empty chart, so
    // that it can be painted before any scenario arrives.
    setColumns(nullptr);
}

// Derives the scale from the data: the longest term sets the width, and the largest opening
// balance sets the height. Taking the opening balance relies on no later balance being higher.
void BalanceChart::setColumns(std::shared_ptr<const ScenarioColumns> next)
{
    columns = std::move(next);
    periods = 0;
    core::Fen highest = 0;
    if (columns)
        for (const core::ScenarioColumn &column : *columns)
            if (!column.balances.empty()) {
                periods = std::max(periods, lastPoint(column).period);
                highest = std::max(highest, column.balances.front().balance);
            }
    // About five labels at 1, 2, 2.5 or 5 times a power of ten.
    step = 1;
    // Takes the first candidate of which five reach the highest balance. For 123,456,789 fen,
    // 20,000,000 falls short at 100,000,000, but 25,000,000 reaches 125,000,000 and becomes the
    // step. The outer condition then fails and ends the search. Up to 5 fen the step stays 1.
    for (core::Fen magnitude = 1; highest > 0 && step * 5 < highest; magnitude *= 10)
        for (core::Fen m : {magnitude, 2 * magnitude, magnitude * 5 / 2, 5 * magnitude})
            if (m * 5 >= highest) {
                step = m;
                break;
            }
    // Rounded up to a whole step, so that the uppermost grid line is the top of the plot; 0 when
    // there is nothing to draw.
    top = highest > 0 ? (highest + step - 1) / step * step : 0;
    // The old period may lie beyond the new data.
    hovered = -1;
    setAccessibleDescription(chartDescription(columns ? *columns : ScenarioColumns{}));
    update();
}

// The index wraps round the hue table, so any index from 0 up gives a colour. Lightness depends on
// the ground, read from the palette at each call, so a change of palette needs no stored colours
// updated.
QColor BalanceChart::lineColour(int index) const
{
    const int hue = hues[index % int(std::size(hues))];
    return darkGround(palette()) ? QColor::fromHslF(hue / 360.0f, 0.75f, 0.68f)
                                 : QColor::fromHslF(hue / 360.0f, 0.85f, 0.36f);
}

// The tooltip of one period, a line per drawn scenario. A period outside 1 to `periods`, such as
// the -1 of periodAt, gives an empty text.
QString BalanceChart::periodText(int period) const
{
    if (!columns || period < 1 || period > periods)
        return {};
    QStringList lines{core::periodText(period).c_str()};
    for (const core::ScenarioColumn &column : *columns) {
        if (column.balances.empty())
            continue;
        const core::BalancePoint &end = lastPoint(column);
        // A shorter loan has no point this far along, so it is named as paid off, with the month
        // of its last point.
        if (period > end.period) {
            lines << QStringLiteral("%1：%2已还清").arg(nameOf(column), planMonthText(end.year, end.month));
            continue;
        }
        // The period is its own index: this relies on balances holding a point for every period
        // from 0, the opening balance, to the last. The test above keeps the index in range.
        const core::BalancePoint &point = column.balances[std::size_t(period)];
        lines << QStringLiteral("%1：%2 剩余本金 %3")
                     .arg(nameOf(column), planMonthText(point.year, point.month), yuanText(point.balance));
    }
    return lines.join(QLatin1Char('\n'));
}

QSize BalanceChart::sizeHint() const { return {720, 300}; }
// plotArea takes five text lines and 24 pixels off the height. At a line of 16 pixels the minimum
// is 160, which leaves 56 for the curves.
QSize BalanceChart::minimumSizeHint() const { return {320, 10 * fontMetrics().height()}; }

// The space left for the curves once labels, legend and axis titles have theirs. Painting and hit
// testing both start from it, so a point under the mouse matches what is drawn.
QRect BalanceChart::plotArea() const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    // The top is measured in 万元 even when the axis is in 元; the four extra digits make up for it.
    // A top of 80,000元 is measured as 8 followed by 0000.
    const int labels = fm.horizontalAdvance(axisLabel(top, true)) + fm.horizontalAdvance(QStringLiteral("0000"));
    // The legend may take two lines when the names are long.
    return rect().adjusted(labels + 12, 3 * line + 14, -16, -(2 * line + 10));
}

// Period 0 lies on the left edge and the last period at the full width. With left 60, width 600
// and 360 periods, period 180 is at 360. The lower bound of 1 avoids dividing by zero.
double BalanceChart::x(QRect plot, int period) const
{
    return plot.left() + double(period) * plot.width() / std::max(1, periods);
}

double BalanceChart::y(QRect plot, core::Fen balance) const
{
    // QRect::bottom() is the last row inside, hence the 1: a zero balance falls on the lower edge
    // and a balance equal to `top` exactly on plot.top().
    return plot.bottom() + 1 - double(balance) / double(std::max<core::Fen>(top, 1)) * plot.height();
}

// The reverse of x(), giving the nearest period, or -1 outside the plot; four pixels of slack on
// either side make the end periods easier to hit.
int BalanceChart::periodAt(QPoint pos) const
{
    const QRect plot = plotArea();
    if (periods == 0 || plot.width() <= 0 || pos.x() < plot.left() - 4 || pos.x() > plot.right() + 4 ||
        pos.y() < plot.top() || pos.y() > plot.bottom())
        return -1;
    const double at = double(pos.x() - plot.left()) * periods / plot.width();
    // With 360 periods over 600 pixels, 31 pixels in is 18.6 and so period 19. The opening balance
    // is not a period to hover, so 0 becomes 1. `periods` is at least 1 here, as the clamp
    // requires.
    return std::clamp(int(std::lround(at)), 1, periods);
}

void BalanceChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Comes before any use of the columns, which may be null; a positive `periods` means that they
    // are set, and the loops here, in the axes and in the legend rely on it.
    if (periods == 0) {
        p.setPen(mutedText(palette()));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有加入对比的方案"));
        return;
    }
    const QRect plot = plotArea();
    if (plot.width() < 10 || plot.height() < 10)
        return;
    paintAxes(p, plot);
    // Turned on after the axes, so that the straight grid lines stay crisp and only the curves are
    // smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < int(columns->size()); ++i) {
        const auto &points = (*columns)[std::size_t(i)].balances;
        if (points.empty())
            continue;
        // A point every pixel or so: the curves are smooth.
        const int every = std::max(1, periods / std::max(1, plot.width()));
        QPolygonF line;
        line.reserve(int(points.size()) / every + 2);
        for (std::size_t k = 0; k < points.size(); k += std::size_t(every))
            line << QPointF(x(plot, points[k].period), y(plot, points[k].balance));
        // The stride can step over the end: with a last period of 361 and a stride of 2, the loop
        // stops at 360. Adding the last point makes each line reach its payoff; where it was
        // already there, the repeat doesn't show.
        line << QPointF(x(plot, points.back().period), y(plot, points.back().balance));
        p.setPen(linePen(lineColour(i), i));
        p.drawPolyline(line);
    }
    if (hovered > 0) {
        const double xc = x(plot, hovered);
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        p.drawLine(QPointF(xc, plot.top()), QPointF(xc, plot.bottom() + 1));
        for (int i = 0; i < int(columns->size()); ++i) {
            const auto &points = (*columns)[std::size_t(i)].balances;
            // This scenario ended before the hovered period, so it gets no dot.
            if (std::size_t(hovered) >= points.size())
                continue;
            // An outline in the ground colour sets the dot off from lines that cross it.
            p.setPen(QPen(palette().color(QPalette::Base), 1));
            p.setBrush(lineColour(i));
            p.drawEllipse(QPointF(xc, y(plot, points[std::size_t(hovered)].balance)), 4, 4);
        }
    }
    paintLegend(p);
}

void BalanceChart::paintAxes(QPainter &p, QRect plot) const
{
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text), grid = mutedText(pal);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    // 10,000,000 fen is 100,000元; from there on the labels are in 万元.
    const bool tenThousands = top >= 10'000'000;
    // The step is at least 1, so this ends, and `top` is a multiple of it, so the last line lies
    // on the upper edge.
    for (core::Fen value = 0; value <= top; value += step) {
        const int yy = int(std::lround(y(plot, value)));
        p.setPen(value == 0 ? QPen(grid) : QPen(grid, 1, Qt::DotLine));
        p.drawLine(plot.left(), yy, plot.right(), yy);
        p.setPen(text);
        p.drawText(QRect(0, yy - line / 2, plot.left() - 6, line), Qt::AlignRight | Qt::AlignVCenter,
                   axisLabel(value, tenThousands));
    }
    // Starts at 2 * line + 6, where the second row of the legend ends.
    p.drawText(QRect(4, 2 * line + 6, width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               tenThousands ? QStringLiteral("剩余本金（万元）") : QStringLiteral("剩余本金（元）"));

    // Period labels every whole number of years that leaves them room.
    const int room = fm.horizontalAdvance(QString::number(periods)) + 16;
    // Used when none of the steps below leaves enough room: only the last period is then labelled.
    int every = periods;
    for (int s : {12, 24, 36, 60, 120, 240, 360, 600, 1200})
        if (double(s) * plot.width() / periods >= room) {
            every = s;
            break;
        }
    for (int period = every; period <= periods; period += every) {
        const int xx = int(std::lround(x(plot, period)));
        p.drawLine(xx, plot.bottom() + 1, xx, plot.bottom() + 3);
        p.drawText(QRect(xx - room / 2, plot.bottom() + 4, room, line), Qt::AlignCenter, QString::number(period));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + line, plot.width(), line), Qt::AlignCenter,
               QStringLiteral("期数"));
}

// Lays the entries from left to right, starting a new row when the next would cross the right
// edge. Failed scenarios are listed too, so that the index, and with it colour and dash, stays the
// same as in paintEvent.
void BalanceChart::paintLegend(QPainter &p) const
{
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    int xx = 4, yy = 4;
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < int(columns->size()); ++i) {
        const core::ScenarioColumn &column = (*columns)[std::size_t(i)];
        QString name = fm.elidedText(nameOf(column), Qt::ElideRight,
                                     fm.horizontalAdvance(QString(14, QChar(0x4E00)))); // 14 CJK characters
        // Added after the name is shortened, so that the shortening cannot cut the remark away.
        if (!column.error.empty())
            name += QStringLiteral("（有误，未画出）");
        const int wide = 2 * line + 6 + fm.horizontalAdvance(name) + 16;
        // An entry that is first in its row stays there even if it is too wide: moving it down
        // would only leave an empty row.
        if (xx > 4 && xx + wide > width()) {
            xx = 4;
            yy += line + 2;
        }
        p.setPen(linePen(lineColour(i), i));
        p.drawLine(xx, yy + line / 2, xx + 2 * line, yy + line / 2);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(xx + 2 * line + 6, yy, width(), line), Qt::AlignLeft | Qt::AlignVCenter, name);
        xx += wide;
    }
}

void BalanceChart::mouseMoveEvent(QMouseEvent *event)
{
    const int period = periodAt(event->position().toPoint());
    // Repaints only when the period changes, as many pixels can belong to one period; the tooltip
    // is still asked for at every move, with the pointer's new position.
    if (period != hovered) {
        hovered = period;
        update();
    }
    if (period < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), periodText(period), this);
}

// No more move events come once the pointer is outside, so the marker and tooltip have to be
// cleared here.
void BalanceChart::leaveEvent(QEvent *)
{
    hovered = -1;
    QToolTip::hideText();
    update();
}

// ---- the window -----------------------------------------------------------------

namespace {

QPushButton *pushButton(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(text);
    button->setAutoDefault(true);
    return button;
}

} // namespace

// Makes a document computable as of `today`. The scenario starts with the periodic input; a dated
// plan replaces it with its dated input, after the assumed quotes have been put in, since the
// input is moved away. An unnamed document gives an empty name.
core::Scenario scenarioOf(const planfile::Document &document, QDate today,
                          const std::vector<core::LprQuote> &assumedQuotes)
{
    PlanInputs inputs = planInputs(document, today);
    core::Scenario scenario{document.name.value_or(QString()).toStdString(), std::move(inputs.periodic)};
    if (inputs.dated) {
        inputs.datedInput.assumedQuotes = assumedQuotes;
        scenario.input = std::move(inputs.datedInput);
    }
    return scenario;
}

// Without a store given, the shared one is used. The quotes may stay null: showScenarios fetches
// the shared ones when a dated plan first needs them.
CompareWindow::CompareWindow(ScenarioStore *given, LprQuotes *givenQuotes)
    : store(given ? given : &ScenarioStore::instance()), quotes(givenQuotes)
{
    setObjectName("CompareWindow");
    setWindowTitle(QStringLiteral("【方案对比】【柯澜斋】"));

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("在还款计划表中按“加入对比”加入方案（最多%1个）；"
                                           "每个方案的数字都按它的输入用现在的算法重新计算。")
                                .arg(ScenarioStore::limit));
    hint->setObjectName("compareHint");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    model = new CompareTableModel(this);
    ui.table = new QTableView;
    ui.table->setObjectName("compareTable");
    ui.table->setAccessibleName(QStringLiteral("方案对比表"));
    ui.table->setModel(model);
    // Whole columns, one at a time: selectedScenario recognises a scenario only by a fully
    // selected column.
    ui.table->setSelectionBehavior(QAbstractItemView::SelectColumns);
    ui.table->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.table->setWordWrap(false);
    ui.table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui.table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // All rows have the same fixed height, which the table height computed in showScenarios counts
    // on.
    ui.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui.table->verticalHeader()->setDefaultSectionSize(ui.table->fontMetrics().height() + 8);
    ui.table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(ui.table);

    ui.chart = new BalanceChart;
    layout->addWidget(ui.chart, 1);

    ui.message = new QLabel;
    ui.message->setObjectName("compareMessage");
    ui.message->setWordWrap(true);
    ui.message->setAccessibleName(QStringLiteral("提示"));
    layout->addWidget(ui.message);
    layout->addWidget(createButtons());

    connect(store, &ScenarioStore::changed, this, &CompareWindow::showScenarios);
    // setModel gave the table its selection model, so this connection has to come after it.
    connect(ui.table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CompareWindow::updateButtons);
    // Needs the table, the chart and the buttons, so it comes after all of them are made.
    showScenarios();
    say(store->takeNotice());

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    // setGeometry leaves out the window frame, so 16 by 40 pixels are kept free for it: an area of
    // 1366 by 728 limits the size to 980 by 688.
    const QSize size = QSize(980, 820).boundedTo(area.size() - QSize(16, 40));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

QWidget *CompareWindow::createButtons()
{
    auto *row = new QWidget;
    row->setObjectName("compareButtons");
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.copy = pushButton(QStringLiteral("复制对比表"), "copyComparison");
    ui.remove = pushButton(QStringLiteral("删除所选方案"), "removeScenario");
    ui.load = pushButton(QStringLiteral("载入此方案"), "loadScenario");
    layout->addWidget(ui.copy);
    layout->addStretch(1);
    layout->addWidget(ui.remove);
    layout->addWidget(ui.load);
    connect(ui.copy, &QPushButton::clicked, this, &CompareWindow::copyTable);
    connect(ui.remove, &QPushButton::clicked, this, &CompareWindow::removeSelected);
    connect(ui.load, &QPushButton::clicked, this, &CompareWindow::loadSelected);
    return row;
}

// Rebuilds the whole comparison, whichever signal called for it. The steps have an order: read the
// selection, take the new list, compute, show, then select again.
void CompareWindow::showScenarios()
{
    // Read before the model is reset, which clears it.
    const int selected = selectedScenario();
    scenarios = store->all();
    const QDate today = QDate::currentDate();
    std::vector<core::Scenario> computed;
    std::vector<core::LprQuote> assumed;
    const bool anyDated = std::any_of(scenarios.begin(), scenarios.end(), [](const planfile::Document &d) {
        return d.loan.dated.value_or(false);
    });
    if (anyDated) { // the quotes' store is not opened for periodic plans alone
        if (!quotes)
            quotes = &LprQuotes::instance();
        // This runs at every refresh; without UniqueConnection each run would add a connection,
        // and one change of the quotes would recompute several times.
        connect(quotes, &LprQuotes::changed, this, &CompareWindow::showScenarios, Qt::UniqueConnection);
        assumed = quotes->assumed();
    }
    for (const planfile::Document &document : scenarios)
        computed.push_back(scenarioOf(document, today, assumed));
    columns = std::make_shared<const ScenarioColumns>(
        core::compareScenarios(computed, {today.year(), today.month(), today.day()}));
    model->setColumns(columns);
    ui.chart->setColumns(columns);
    // Every row shows: the table is as tall as its rows, the chart takes the rest.
    const QHeaderView *rows = ui.table->verticalHeader();
    ui.table->setFixedHeight(ui.table->horizontalHeader()->sizeHint().height() +
                             core::compareRowCount * rows->defaultSectionSize() + 2 * ui.table->frameWidth() +
                             ui.table->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Keeps the same position, or the last column if the list got shorter: with the third of three
    // removed, index 2 becomes 1.
    if (!scenarios.empty() && selected >= 0)
        ui.table->selectColumn(std::min(selected, int(scenarios.size()) - 1));
    // Called directly, because a model reset clears the selection without emitting
    // selectionChanged, and with no scenario left nothing is selected again.
    updateButtons();
}

// The selected column, which is also the index into `scenarios`, or -1 when none is selected.
int CompareWindow::selectedScenario() const
{
    const QModelIndexList picked = ui.table->selectionModel()->selectedColumns();
    return picked.isEmpty() ? -1 : picked.front().column();
}

void CompareWindow::updateButtons()
{
    const bool picked = selectedScenario() >= 0;
    ui.remove->setEnabled(picked);
    ui.load->setEnabled(picked);
    ui.copy->setEnabled(!scenarios.empty());
}

void CompareWindow::copyTable()
{
    // The columns are never null here: the constructor's showScenarios has set them before a
    // button can be clicked.
    QGuiApplication::clipboard()->setText(QString::fromStdString(core::comparisonTable(*columns)));
    say(QStringLiteral("对比表已复制，可粘贴到电子表格中"));
}

void CompareWindow::removeSelected()
{
    const int index = selectedScenario();
    if (index < 0)
        return;
    // Taken before the removal: if the store emits changed from within remove, showScenarios
    // replaces the list and the index then means another plan.
    const QString name = scenarios[std::size_t(index)].name.value_or(QString());
    const ScenarioStore::Change change = store->remove(index);
    // A message from the store takes the place of the usual confirmation.
    say(change.message.isEmpty() ? QStringLiteral("已删除方案“%1”").arg(name) : change.message);
}

void CompareWindow::loadSelected()
{
    const int index = selectedScenario();
    // Only passes the document on; the comparison and its selection stay as they are.
    if (index >= 0)
        emit scenarioChosen(scenarios[std::size_t(index)]);
}

void CompareWindow::say(const QString &message) { ui.message->setText(message); }

} // namespace ui
