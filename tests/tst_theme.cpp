#include "programtest.h"

#include "ui/common/look.h"
#include "ui/common/srgb.h"
#include "ui/classic/warningbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>

#include <cmath>

using namespace uitest;

namespace {

// A palette from its 21 colours in QPalette::ColorRole order, as qt6ct's
// colour schemes list them.
QPalette paletteOf(const QStringList &colours)
{
    QPalette palette;
    for (int role = 0; role < colours.size(); ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(colours[role]));
    return palette;
}

// /usr/share/qt6ct/colors/darker.conf and dusk.conf of qt6ct 0.7, active colours.
const QStringList darker{"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
                         "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
                         "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};
const QStringList dusk{"#000000", "#7f7f7f", "#ffffff", "#cbc7c4", "#7f7f7f", "#b8b5b2", "#000000",
                       "#ffffff", "#000000", "#7f7f7f", "#7f7f7f", "#707070", "#308cc6", "#ffffff",
                       "#0000ff", "#ff00ff", "#7f7f7f", "#000000", "#7f7f7f", "#000000", "#80000000"};
// The standard palette of adwaita-qt6 1.4's Adwaita-Dark style, as it reports it.
const QStringList adwaitaDark{"#eeeeec", "#373737", "#515151", "#444444", "#1e1e1e", "#2a2a2a",
                              "#eeeeec", "#ffffff", "#eeeeec", "#2d2d2d", "#353535", "#19000000",
                              "#15539e", "#ffffff", "#3584e4", "#1b6acb", "#2d2d2d", "#000000",
                              "#b2262626", "#ffffff", "#eeeeec"};

// The colour a widget's ground is drawn in: its own, or that of the nearest
// ancestor that fills its background (a window always does).
QColor groundOf(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return {};
}

struct Pair {
    QString what;
    QColor text, ground;
};

// Every text a control draws, with the ground it is drawn on; for the
// controls that are symbols only, nothing.
QList<Pair> textsOf(const QWidget *w)
{
    const QPalette &p = w->palette();
    const QString name = w->objectName();
    auto selection = [&] {
        return Pair{name + " selected", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)};
    };
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        // the red per cent sign is a symbol, and keeps its colour
        if (label->text().isEmpty() ||
            (label->text() == "%" && p.color(QPalette::WindowText) == ui::colour::red))
            return {};
        return {{name, p.color(label->foregroundRole()), groundOf(w->parentWidget())}};
    }
    if (qobject_cast<const QPushButton *>(w))
        return {{name, p.color(QPalette::ButtonText), p.color(QPalette::Button)}};
    if (qobject_cast<const QRadioButton *>(w))
        return {{name, p.color(QPalette::WindowText), groundOf(w->parentWidget())},
                {name + " mark", p.color(QPalette::Text), p.color(QPalette::Base)}};
    if (qobject_cast<const QGroupBox *>(w))
        return {{name + " caption", p.color(QPalette::WindowText), groundOf(w->parentWidget())}};
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
        return {{name, p.color(QPalette::Text), p.color(QPalette::Base)}, selection()};
    return {};
}

QList<QWidget *> allWindows(app::WindowKeeper &windows)
{
    windows.showMain();
    windows.showPrepayment();
    windows.showCommercialRates();
    windows.showFundRates();
    return {windows.main(), windows.prepayment(), windows.commercialRates(), windows.fundRates()};
}


} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }
    void cleanup()
    {
        closeAllWindows();
        QApplication::setPalette(QApplication::style()->standardPalette());
        QApplication::setFont(QFont());
    }

    // The written-out channel table is the transfer function, to the bit.
    void linearChannels()
    {
        for (int c = 0; c < 256; ++c) {
            const double v = c / 255.0;
            const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            QVERIFY2(ui::linearChannel[c] == linear, qPrintable(QString::number(c)));
        }
    }

    // WCAG's own end points, and WebAIM's figures for grey on white: #777777
    // reads at 4.48:1, #767676 at 4.54:1, the lightest grey that reads.
    void contrastAndReadableColours()
    {
        QCOMPARE(qRound(ui::contrastRatio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(qRound(ui::contrastRatio(QColor("#777777"), Qt::white) * 100), 448);
        QCOMPARE(qRound(ui::contrastRatio(Qt::white, QColor("#767676")) * 100), 454);
        QCOMPARE(ui::readableOn(QColor("#777777"), Qt::white), QColor("#767676"));
        QCOMPARE(ui::readableOn(Qt::white, Qt::white), QColor("#767676"));
        QCOMPARE(ui::readableOn(QColor("#000080"), QColor("#E0E0E0")), QColor("#000080"));

        // a blue made darker on light grey and lighter on near black, its hue kept
        // (Fusion's highlight on the main window; qt6ct darker's on its window)
        const struct { QColor text, ground; bool darker; } cases[] = {
            {QColor("#308CC6"), QColor("#E0E0E0"), true},
            {QColor("#12608A"), QColor("#222020"), false},
        };
        for (const auto &c : cases) {
            const QColor made = ui::readableOn(c.text, c.ground);
            QVERIFY(ui::contrastRatio(made, c.ground) >= 4.5);
            QVERIFY(ui::contrastRatio(made, c.ground) < 4.6); // just enough
            QVERIFY(qAbs(made.hue() - c.text.hue()) <= 2);
            QCOMPARE(made.value() < c.text.value(), c.darker);
        }
    }

    void everyTextReads_data()
    {
        QTest::addColumn<QStringList>("colours"); // empty: Fusion's light palette
        QTest::newRow("light") << QStringList();
        QTest::newRow("qt6ct darker") << darker;
        QTest::newRow("qt6ct dusk") << dusk;
        QTest::newRow("Adwaita-Dark") << adwaitaDark;
    }
    void everyTextReads()
    {
        QFETCH(QStringList, colours);
        QApplication::setPalette(colours.isEmpty() ? QApplication::style()->standardPalette()
                                                   : paletteOf(colours));
        app::WindowKeeper windows;
        Pair worst{"", Qt::black, Qt::white};
        int checked = 0;
        for (QWidget *window : allWindows(windows)) {
            for (QWidget *w : window->findChildren<QWidget *>()) {
                for (const Pair &pair : textsOf(w)) {
                    ++checked;
                    const double ratio = ui::contrastRatio(pair.text, pair.ground);
                    if (ratio < ui::contrastRatio(worst.text, worst.ground))
                        worst = pair;
                    QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: %2 on %3, %4:1")
                                                          .arg(pair.what, pair.text.name(),
                                                               pair.ground.name())
                                                          .arg(ratio, 0, 'f', 2)));
                }
            }
        }
        QVERIFY(checked > 100);
        qInfo("worst: %s, %s on %s, %.2f:1", qPrintable(worst.what), qPrintable(worst.text.name()),
              qPrintable(worst.ground.name()), ui::contrastRatio(worst.text, worst.ground));
    }

    // A desktop style may draw dark faces whatever the palette says: on a
    // dark desktop the controls of a window that stays light are drawn by
    // Fusion. Qt's Windows style stands in for such a style.
    void lightWindowsDrawTheirControlsThemselves()
    {
        QStyle *desktopStyle = QStyleFactory::create("Windows");
        QApplication::setStyle(desktopStyle);
        QApplication::setPalette(paletteOf(adwaitaDark));
        {
            app::WindowKeeper windows;
            windows.showMain();
            for (const char *name : {"Command1", "loan", "comb1", "eachmonth"}) {
                auto *proxy = qobject_cast<QProxyStyle *>(child(windows.main(), name)->style());
                QVERIFY2(proxy && proxy->baseStyle()->name() == "fusion", name);
            }
            closeAllWindows();
        }
        QApplication::setStyle("Fusion");
    }

    // A theme's larger font changes no text of the fixed layout: each keeps
    // the size it is laid out for, and a month's line stays one line.
    void themeFontKeepsTheLayoutsSizes()
    {
        QApplication::setFont(QFont("DejaVu Sans", 16));
        app::WindowKeeper windows;
        for (QWidget *window : allWindows(windows))
            for (QWidget *w : window->findChildren<QWidget *>())
                QVERIFY2(QFontInfo(w->font()).pixelSize() <= 16, qPrintable(w->objectName()));
        for (const char *name : {"Command2", "Label5", "loan", "allpay", "eachmonth"})
            QCOMPARE(QFontInfo(child(windows.main(), name)->font()).pixelSize(), 12);
        QCOMPARE(child(windows.main(), "Command2")->font().family(), QString("DejaVu Sans"));

        type(child(windows.main(), "loan"), "1000000");
        type(child(windows.main(), "comb1"), "5.75");
        type(child(windows.main(), "allyear"), "30");
        QTest::mouseClick(child<QPushButton>(windows.main(), "Command1"), Qt::LeftButton);
        auto *list = child<QPlainTextEdit>(windows.main(), "eachmonth");
        QCOMPARE(list->document()->blockCount(), 361); // 360 lines and the empty one after
        QVERIFY2(!firstWrapped(list).isValid(), qPrintable(firstWrapped(list).text()));
    }

    // openbox drew the prepayment box's title as "【柯澜… 提示！" when the box
    // was as narrow as its text. The title in the application's font, bold,
    // with an icon and three buttons of a 25 px title bar beside it.
    void warningBoxIsAsWideAsItsTitle()
    {
        app::WindowKeeper windows;
        windows.showPrepayment();
        WarningCatcher warnings;
        warnings.onShown = [] { return QString::number(QApplication::activeModalWidget()->width()); };
        QTest::mouseClick(child<QPushButton>(windows.prepayment(), "Command1"), Qt::LeftButton);
        QCOMPARE(warnings.seen.size(), 1);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(warnings.seen[0].title);
        QVERIFY2(warnings.seen[0].snapshot.toInt() >= title + 4 * 25,
                 qPrintable(warnings.seen[0].snapshot + " px for a title of " + QString::number(title)));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
