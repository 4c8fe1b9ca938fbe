#include "uitest.h"

#include "app/windows.h"
#include "ui/classic/windowsetup.h"

#include <QScreen>
#include <memory>

using namespace uitest;

// Run on a 640 x 480 screen: a window whose frame would stick out is moved
// inside the available area at its own size, title bar included; one that fits
// stays where it is laid out.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }

    void windowsStayOnASmallScreen()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 640, 480));
        app::WindowKeeper windows;
        windows.showMain();
        windows.showPrepayment();
        windows.showCommercialRates();
        windows.showFundRates();
        // laid out at (235,73) 496x538, (493,72) 325x578, (790,58) 214x633, (18,101) 217x308;
        // offscreen reports a 2 px frame once shown, so each frame keeps 2 px
        // inside the screen's edges (the client area alone went to x = 640 - width, y = 0)
        QCOMPARE(windows.main()->geometry(), QRect(142, 2, 496, 538));
        QCOMPARE(windows.prepayment()->geometry(), QRect(313, 2, 325, 578));
        QCOMPARE(windows.commercialRates()->geometry(), QRect(424, 2, 214, 633));
        QCOMPARE(windows.fundRates()->geometry(), QRect(18, 101, 217, 308)); // fits: stays
        closeAllWindows();
    }

    // Before a window manager says how large its frame is, a 30 px title bar
    // and 4 px borders are assumed: the main window's frame, (231,43) 504x572,
    // is taller than the screen and so goes to its top, with its right edge
    // at 640 (x 136): the client area at (140,30).
    void typicalFrameBeforeAnyIsReported()
    {
        const ui::MainWindow unshown;
        QCOMPARE(unshown.geometry(), QRect(140, 30, 496, 538));
        QCOMPARE(ui::keepOnScreen(QRect(18, 101, 217, 308)), QRect(18, 101, 217, 308));
        QCOMPARE(ui::keepOnScreen(QRect(18, 10, 217, 308)), QRect(18, 30, 217, 308));
        QCOMPARE(ui::keepOnScreen(QRect(-50, 100, 200, 100), QMargins(8, 20, 8, 8)),
                 QRect(8, 100, 200, 100));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
