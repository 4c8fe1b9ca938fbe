#pragma once

// The historic loan-rate tables, kept as rows and drawn as a picture.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

struct RateRow {
    QString period, shortTerm, longTerm; // 年限, 1-5年, 5-30年
};

struct RateTable {
    QString title;
    std::vector<RateRow> rows;
};

const RateTable &commercialRates(); // 商业性
const RateTable &fundRates();       // 公积金

// The table drawn centred on a picture of the given size: light-grey ground,
// 1 px grid, white title cell, grey head cells, 12 px Song text unsmoothed.
// Drawn at `devicePixelRatio` device pixels per pixel, to stay sharp when scaled.
QImage renderRateTable(const RateTable &table, QSize pictureSize, qreal devicePixelRatio = 1);

// The rates offered by the rate drop-down lists, in their order.
QStringList presetRates();

// The table as text for a screen reader: title, head, then one line a row.
QString rateTableDescription(const RateTable &table);

} // namespace ui
