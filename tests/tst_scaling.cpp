/*
 * Runs the real windows at the scale factor set for the process and checks three things: logical
 * geometry stays fixed, texts fit their widgets, and pictures carry enough device pixels. Sizes
 * are compared in logical pixels, and the factor enters only where device pixels count. Qt reads
 * the variable when the application starts, so one run covers one scale and each further scale
 * needs a process of its own.
 */
#include "programtest.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <memory>

using namespace uitest;

// Run with QT_SCALE_FACTOR set (1.5 and 2): every window scales as a whole,
// its pictures and icon drawn for the scale.
class TestScaling : public ProgramTest
{
    Q_OBJECT
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();

    QList<QWidget *> allWindows()
    {
        windows->showPrepayment();
        windows->showCommercialRates();
        windows->showFundRates();
        return {windows->main(), windows->prepayment(), windows->commercialRates(),
                windows->fundRates()};
    }

    // The style draws a frame's caption into its label rectangle, clipped:
    // what counts is that rectangle, not the frame's width.
    static int captionRoom(QGroupBox *box)
    {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = box->alignment();
        return box->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box)
            .width();
    }

private slots:

    void layoutIsTheSameInLogicalPixels()
    {
        // Proves the factor really is in effect; otherwise the fixed geometries below would also
        // pass at scale 1 and show nothing about scaling.
        QCOMPARE(windows->main()->devicePixelRatioF(), factor);
        QCOMPARE(windows->main()->geometry(), QRect(235, 73, 496, 538));
        QCOMPARE(child(windows->main(), "eachmonth")->geometry(), QRect(288, 256, 177, 225));
        windows->showPrepayment();
        QCOMPARE(windows->prepayment()->geometry(), QRect(493, 72, 325, 578));
    }

    // A caption cut at scale 1 would be a fault too; none is cut at any scale.
    void noTextIsCut()
    {
        for (QWidget *window : allWindows()) {
            for (QWidget *w : window->findChildren<QWidget *>()) {
                QString text;
                int room = w->width();
                // Push buttons give up 4 px of their width and other buttons 18, so at width 100
                // the text may take 96 or 82.
                if (auto *label = qobject_cast<QLabel *>(w))
                    text = label->text();
                else if (auto *button = qobject_cast<QAbstractButton *>(w))
                    text = button->text(), room -= qobject_cast<QPushButton *>(w) ? 4 : 18;
                else if (auto *box = qobject_cast<QGroupBox *>(w))
                    text = box->title(), room = captionRoom(box);
                // Widgets of other classes leave the text empty too and are passed over here.
                if (text.isEmpty())
                    continue;
                // Measured with the widget's own font and as its paint device, so the advance is
                // in the same logical pixels as the room.
                const int needed = QFontMetrics(w->font(), w).horizontalAdvance(text);
                QVERIFY2(needed <= room, qPrintable(QString("%1 needs %2 px, has %3")
                                                        .arg(w->objectName()).arg(needed).arg(room)));
            }
        }
    }

    void picturesAreDrawnForTheScale()
    {
        // These two pictures come at ratio 1 or 2 only: a factor of 1.5 expects 2, and the logical
        // size must still fill the label.
        const qreal expectedRatio = factor > 1 ? 2 : 1;
        for (const char *name : {"Image4", "Image2"}) {
            auto *image = child<QLabel>(windows->main(), name);
            QCOMPARE(image->pixmap().devicePixelRatio(), expectedRatio);
            QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), image->size());
        }
        windows->showCommercialRates();
        auto *table = child<QLabel>(windows->commercialRates(), "Image1");
        // Unlike the two above, this one follows the exact factor: at 1.5 it must be 321 x 951
        // device pixels.
        QCOMPARE(table->pixmap().devicePixelRatio(), factor);
        QCOMPARE(table->pixmap().size(), QSize(214, 634) * factor);

        // At 1.5 the pixmap asked for is 48 x 48 device pixels, while the icon must also hold a 64
        // x 64 image.
        const QPixmap icon = QApplication::windowIcon().pixmap(QSize(32, 32), factor);
        QCOMPARE(icon.size(), QSize(32, 32) * factor); // from an image of that size, not blown up
        QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32) * expectedRatio));
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
