/*
 * Checks the two rate windows as live widgets, and the rate tables both as drawn pixels and as
 * data. Each _data slot feeds its namesake one row at a time; the window rows pass through
 * makeWindow, while the grid rows skip the windows and render a table straight to an image. The
 * drawn grid is measured by scanning one pixel column for the exact grid colour, so the colour
 * constants must match the renderer's to the last bit. The remaining slots read the tables'
 * contents and compare the preset rates with them.
 */
#include "uitest.h"

#include "ui/common/controls.h"
#include "ui/common/look.h"
#include "ui/classic/ratetables.h"
#include "ui/classic/ratewindow.h"

#include <QLabel>
#include <memory>

using namespace uitest;

namespace {

const QRgb ground = qRgb(0xF2, 0xF2, 0xF2);
const QRgb grid = qRgb(0xCC, 0xCC, 0xCC);
const QRgb headFill = qRgb(0xDD, 0xDD, 0xDD);

// The rows of grid lines down the middle of the first column's text-free
// strip: every horizontal line of the table crosses it.
QList<int> horizontalLines(const QImage &image, int x)
{
    // Each matching pixel counts as a line: one drawn two pixels thick would give two entries a
    // pitch of 1 apart, and an x lying on a vertical line would match nearly everywhere.
    QList<int> ys;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == grid)
            ys << y;
    return ys;
}

std::unique_ptr<ui::RateWindow> makeWindow(const QString &which)
{
    // Any name but "form1" yields the fund window, so a mistyped name is caught only by the
    // objectName comparison in windows().
    if (which == "form1")
        return std::make_unique<ui::CommercialRateWindow>();
    return std::make_unique<ui::FundRateWindow>();
}

} // namespace

class TestRateWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::registerFontSubstitutes(); }

    void windows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QColor>("background");
        // Picture and client area differ on purpose: the 634 px picture loses its last row in a
        // client 633 high, while the fund picture, 219 by 307 in 217 by 308, loses two columns and
        // leaves one row of background.
        QTest::newRow("commercial") << "form1" << "【商业贷款利率】" << QRect(790, 58, 214, 633)
                                    << QSize(214, 634) << QColor(Qt::black);
        QTest::newRow("provident fund")
            << "Form2" << "【公积金利率查询】" << QRect(18, 101, 217, 308) << QSize(219, 307)
            << ui::systemColour(ui::SystemColour::buttonFace);
    }
    void windows()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, client);
        QFETCH(QSize, picture);
        QFETCH(QColor, background);
        auto window = makeWindow(name);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->objectName(), name);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->geometry(), client);
        // Equal limits are what make the window unresizable.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(window->palette().color(QPalette::Window), background);

        auto *image = child<QLabel>(window.get(), "Image1");
        QCOMPARE(image->geometry(), QRect(QPoint(0, 0), picture));
        QCOMPARE(image->pixmap().size(), picture);
        for (QWidget *w : window->findChildren<QWidget *>())
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }

    // Title, head and data rows at their pitch: 26 px, then 18 px a row, the
    // one wrapped label 32 px.
    void tableGrid_data()
    {
        QTest::addColumn<bool>("commercial");
        QTest::addColumn<QList<int>>("pitches");
        QList<int> commercial{26, 18};
        for (int i = 0; i < 32; ++i)
            commercial << 18;
        // Entries 0 and 1 are the title and head, so the 32 at index 4 belongs to the third data
        // row, rows[2], whose label is the long "2005.3.17-2006.5.7".
        QList<int> fund{26, 18, 18, 18, 32};
        for (int i = 0; i < 10; ++i)
            fund << 18;
        QTest::newRow("commercial") << true << commercial;
        QTest::newRow("provident fund") << false << fund;
    }
    void tableGrid()
    {
        QFETCH(bool, commercial);
        QFETCH(QList<int>, pitches);
        const ui::RateTable &table = commercial ? ui::commercialRates() : ui::fundRates();
        const QSize size = commercial ? QSize(214, 634) : QSize(219, 307);
        const QImage image = ui::renderRateTable(table, size);
        QCOMPARE(image.size(), size);

        // the outer frame's left line, then a strip inside the first column
        int left = 0;
        while (image.pixel(left, size.height() / 2) != grid)
            ++left;
        // Two pixels in from the frame is still inside the cells' inset, clear of both text and
        // the frame's own line.
        const QList<int> lines = horizontalLines(image, left + 2);
        // Fifteen pitches need sixteen lines; checking this first keeps lines[i + 1] in range
        // below.
        QCOMPARE(lines.size(), pitches.size() + 1);
        for (int i = 0; i < pitches.size(); ++i)
            QCOMPARE(lines[i + 1] - lines[i], pitches[i]);

        const int top = lines.first();
        QCOMPARE(image.pixel(0, 0), ground);
        QCOMPARE(image.pixel(left + 3, top + 3), qRgb(255, 255, 255)); // title cell
        QCOMPARE(image.pixel(left + 2, top + 2), ground);              // its 3 px inset
        // Two pixels short of both the column line at 153 and the row's lower line, away from the
        // head's text.
        QCOMPARE(image.pixel(left + 101 + 50, lines[1] + 16), headFill);
        // column lines at 101 and 101 + 52 from the frame, from the head row down
        QCOMPARE(image.pixel(left + 101, lines[2] + 5), grid);
        QCOMPARE(image.pixel(left + 153, lines[2] + 5), grid);
        QCOMPARE(image.pixel(left + 207, lines[2] + 5), grid);
        QCOMPARE(image.pixel(left + 101, top + 4), qRgb(255, 255, 255)); // no column line in the title
    }

    void tablesHoldTheirRows()
    {
        // The sizes come first because a failed QCOMPARE leaves the slot, so the fixed indexes
        // below are never read from a shorter table.
        QCOMPARE(ui::commercialRates().rows.size(), std::size_t(32));
        QCOMPARE(ui::fundRates().rows.size(), std::size_t(13));
        QCOMPARE(ui::commercialRates().rows[29].period, QString("08.12.23后1.1倍"));
        QCOMPARE(ui::commercialRates().rows[15].shortTerm, QString("6.426%"));
        QCOMPARE(ui::fundRates().rows[2].period, QString("2005.3.17-2006.5.7"));
        const QString description = ui::rateTableDescription(ui::fundRates());
        QVERIFY(description.startsWith("公积金\n年限, 1-5年, 5-30年\n2005.1.1前, 3.60%, 4.05%"));
    }

    // The lists of rates are the long-term column of the commercial table,
    // less one of the two 7.83 rows (index 10) and the 23rd row (index 22).
    void presetRatesComeFromTheCommercialTable()
    {
        QStringList column;
        const auto &rows = ui::commercialRates().rows;
        // Order counts as well as content: 32 rows less two leave 30 entries. The QString copy is
        // needed because remove() edits in place and the rows are const.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (i != 10 && i != 22)
                column << QString(rows[i].longTerm).remove('%');
        QCOMPARE(ui::presetRates(), column);
    }
};

QTEST_MAIN(TestRateWindows)
#include "tst_ratewindows.moc"
