/*
 * Builds two fixed-size look-up windows that differ in name, caption, place, ground, table and
 * window flags. The shared constructor sets up the window, then lays a label with the rendered
 * table at its origin.
 */
#include "ui/classic/ratewindow.h"

#include "ui/common/look.h"
#include "ui/classic/windowsetup.h"
#include "ui/classic/ratetables.h"

#include <QLabel>
#include <QPixmap>

namespace ui {

RateWindow::RateWindow(const Layout &layout, const RateTable &table, Qt::WindowFlags extraFlags)
{
    setUpWindow(this, layout.name, layout.caption, layout.twipsClient, Border::fixed, extraFlags);
    setAutoFillBackground(true);
    // The label can be created after this: where setGround restyles child controls, it waits for
    // the window's first polish event.
    setGround(this, Ground::window, layout.background);
    setFocusPolicy(Qt::NoFocus);

    auto *image1 = new QLabel(this);
    image1->setObjectName("Image1");
    image1->setGeometry(QRect(QPoint(0, 0), layout.pictureSize));
    image1->setPixmap(QPixmap::fromImage(renderRateTable(table, layout.pictureSize, devicePixelRatioF())));
    // A pixmap holds no text for a screen reader, so the table is given again in words.
    image1->setAccessibleName(table.title);
    image1->setAccessibleDescription(rateTableDescription(table));
}

CommercialRateWindow::CommercialRateWindow()
    // No task-bar button of its own: a look-up table beside the calculator.
    : RateWindow({"form1", "【商业贷款利率】", QRect(11850, 870, 3210, 9495), Qt::black,
                  QSize(214, 634)},
                 commercialRates(), Qt::Tool)
{
}

FundRateWindow::FundRateWindow()
    : RateWindow({"Form2", "【公积金利率查询】", QRect(270, 1515, 3255, 4620),
                  systemColour(SystemColour::buttonFace), QSize(219, 307)},
                 fundRates())
{
}

} // namespace ui
