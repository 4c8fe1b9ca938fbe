#pragma once

#include <QWidget>

namespace ui {

struct RateTable;

// A window that shows one rate table as a picture, `Image1`, at its origin.
// It takes no input and no focus.
class RateWindow : public QWidget
{
    Q_OBJECT
protected:
    struct Layout {
        const char *name, *caption;
        QRect twipsClient;
        QColor background;
        QSize pictureSize;
    };
    RateWindow(const Layout &layout, const RateTable &table, Qt::WindowFlags extraFlags = {});
};

// form1: commercial bank rates.
class CommercialRateWindow : public RateWindow
{
    Q_OBJECT
public:
    CommercialRateWindow();
};

// Form2: housing provident fund rates.
class FundRateWindow : public RateWindow
{
    Q_OBJECT
public:
    FundRateWindow();
};

} // namespace ui
