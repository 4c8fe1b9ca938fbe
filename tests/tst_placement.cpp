#include "uitest.h"

#include "app/windows.h"

#include <QScreen>
#include <memory>

using namespace uitest;

// Run on a 640 x 480 screen: a window that would stick out is moved inside
// the available area at its own size; one that fits stays where it is laid out.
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
        // laid out at (235,73) 496x538, (493,72) 325x578, (790,58) 214x633, (18,101) 217x308
        QCOMPARE(windows.main()->geometry(), QRect(144, 0, 496, 538));
        QCOMPARE(windows.prepayment()->geometry(), QRect(315, 0, 325, 578));
        QCOMPARE(windows.commercialRates()->geometry(), QRect(426, 0, 214, 633));
        QCOMPARE(windows.fundRates()->geometry(), QRect(18, 101, 217, 308)); // fits: stays
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QTest::qWait(0);
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
