#include "programtest.h"

#include "ui/common/look.h"
#include "ui/classic/ratetables.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>

using namespace uitest;

namespace {

// Qt's own layout of a field, read back. A field scrolls its text to keep
// the cursor in view only when the text is wider than the field: the start
// of the text then moves when the cursor goes from the end to the start.
bool showsWhole(QLineEdit *field)
{
    const auto startAt = [field] {
        field->setCursorPosition(0);
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    field->setCursorPosition(int(field->text().size()));
    field->repaint(); // the scroll is worked out when painting
    const int startWithCursorAtEnd = startAt();
    field->repaint();
    return startAt() == startWithCursorAtEnd;
}

// A text shrunk to fit says so in its tooltip; one at its own size has none.
void checkWholeAndTold(QLineEdit *field, int fullSize)
{
    QVERIFY2(showsWhole(field), qPrintable(field->objectName() + " cuts " + field->text()));
    const bool shrunk = field->font().pixelSize() < fullSize;
    QCOMPARE(field->toolTip(), shrunk ? field->text() : QString());
}

// Pixels nearer the text's colour than the ground's, in an image of dark
// text on a light ground.
int darkPixels(const QImage &image, QRect within = {})
{
    if (within.isNull())
        within = image.rect();
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// The darkness of an image of dark text on a light ground, in fully dark
// pixels.
double ink(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum / 255;
}

// Replaces the text a label, a button or a frame shows; returns the old one.
QString swapText(QWidget *w, const QString &text)
{
    QString old;
    if (auto *label = qobject_cast<QLabel *>(w))
        old = label->text(), label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        old = button->text(), button->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(w))
        old = box->title(), box->setTitle(text);
    return old;
}

// The ink a widget's text adds to it, drawn at a device pixel ratio.
double textInk(QWidget *w, qreal ratio)
{
    const auto inkAt = [&] {
        QImage image(w->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        w->render(&image, {}, {}, {});
        return ink(image);
    };
    const double withText = inkAt();
    const QString text = swapText(w, QString());
    const double without = inkAt();
    swapText(w, text);
    return withText - without;
}

// How much darker bold is than regular: the ink of a widget's text in its bold
// font over that in the same font, regular.
double boldness(QWidget *w, qreal ratio)
{
    const QFont bold = w->font();
    const double boldInk = textInk(w, ratio);
    QFont regular = bold;
    regular.setBold(false);
    w->setFont(regular);
    const double regularInk = textInk(w, ratio);
    w->setFont(bold);
    return boldInk / regularInk;
}

} // namespace

// Run at QT_SCALE_FACTOR 1, 1.5 and 2, as tst_scaling is.
class TestScaledText : public ProgramTest
{
    Q_OBJECT
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();

    QWidget *main() const { return windows->main(); }
    void calculate(const QString &amount, const QString &rate, const QString &years)
    {
        type(child(main(), "loan"), amount);
        type(child(main(), "comb1"), rate);
        type(child(main(), "allyear"), years);
        QTest::mouseClick(child<QPushButton>(main(), "Command3"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(main(), "Command1"), Qt::LeftButton);
    }

private slots:
    void figuresAreWhole_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("years");
        QTest::addColumn<bool>("fitsAtFullSize"); // 11 digits and a point do not
        // as reported, a sum of seven digits fits at full size (1910616.19) and one of
        // eight lost its leading digit (19106161.94)
        QTest::newRow("a million at 5.75 over 30 years") << "1000000" << "5.75" << "30" << true;
        QTest::newRow("ten million at 5.75 over 30 years") << "10000000" << "5.75" << "30" << false;
        QTest::newRow("ten billion at 18 over 50 years") << "10000000000" << "18" << "50" << false;
    }
    void figuresAreWhole()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, years);
        QFETCH(bool, fitsAtFullSize);
        calculate(amount, rate, years);
        QVERIFY(warnings->seen.isEmpty());
        bool anyShrunk = false;
        for (const char *name : {"allpay01", "allrates01", "eachmonth01", "allpay", "allrates"}) {
            auto *field = child<QLineEdit>(main(), name);
            QVERIFY(!field->text().isEmpty());
            checkWholeAndTold(field, 12);
            QCOMPARE(field->size(), child<QLineEdit>(main(), "allpay01")->size()); // keeps its place
            anyShrunk |= field->font().pixelSize() < 12;
        }
        QCOMPARE(anyShrunk, !fitsAtFullSize);

        auto *list = child<QPlainTextEdit>(main(), "eachmonth");
        QVERIFY2(!firstWrapped(list).isValid(), qPrintable(firstWrapped(list).text()));
        QCOMPARE(list->geometry(), QRect(288, 256, 177, 225));
    }

    // While typed in, an input keeps its size and scrolls; once left, it shows
    // its whole text, and full size again when it is typed in once more.
    void inputsAreWholeOnceLeft()
    {
        auto *loan = child<QLineEdit>(main(), "loan");
        type(loan, "10000000000.25");
        QCOMPARE(loan->font().pixelSize(), 12);
        child(main(), "allyear")->setFocus();
        QTRY_VERIFY(!loan->hasFocus());
        checkWholeAndTold(loan, 12);
        QVERIFY(loan->font().pixelSize() < 12);
        loan->setFocus();
        QTRY_COMPARE(loan->font().pixelSize(), 12);

        auto *rate = child<QComboBox>(main(), "comb1");
        type(rate, "5.7500000000001");
        loan->setFocus();
        QTRY_VERIFY(!rate->hasFocus());
        checkWholeAndTold(rate->lineEdit(), 12);
    }

    // "2027" typed as a month was drawn at 5 px: a text too long for its
    // field even at the smallest size is cut short by "…" instead, whole in
    // the tooltip and as typed in the field.
    void tooLongAnInputIsElidedNotShrunkAway()
    {
        windows->showPrepayment();
        QWidget *w = windows->prepayment();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *month = child<QComboBox>(w, "planmonth");
        type(month, "2027");
        child(w, "loan")->setFocus();
        QTRY_VERIFY(!month->hasFocus());
        QLineEdit *edit = month->lineEdit();
        QCOMPARE(edit->font().pixelSize(), 9);
        QCOMPARE(edit->toolTip(), QString("2027"));
        QCOMPARE(edit->text(), QString("2027"));
        // Drawn as Qt draws a field of the same look with the text cut short.
        const auto painted = [](QLineEdit *field) {
            QImage image(field->size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            field->render(&image);
            return image;
        };
        QLineEdit twin(month);
        twin.setGeometry(edit->geometry());
        twin.setFrame(edit->hasFrame());
        twin.setFont(edit->font());
        twin.setPalette(edit->palette());
        twin.setAlignment(edit->alignment());
        QStringList shown;
        for (const char *cut : {"…", "2…", "20…", "2027"}) {
            twin.setText(QString::fromUtf8(cut));
            if (painted(&twin) == painted(edit))
                shown << QString::fromUtf8(cut);
        }
        QCOMPARE(shown, QStringList{"…"}); // the box has room for two digits at most
    }

    void prepaymentFiguresAreWhole()
    {
        windows->showPrepayment();
        QWidget *w = windows->prepayment();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // ten billion over 30 years at 7.83, first paid 2000-1, half repaid in 2010-1
        const std::pair<const char *, const char *> inputs[] = {
            {"loan", "10000000000"}, {"Comrate", "7.83"},   {"yeartime", "30"},
            {"ytime1", "2000"},      {"monthtime1", "1"},   {"planyear", "2010"},
            {"planmonth", "1"},      {"huankuan", "5000000000"}};
        for (const auto &[name, text] : inputs)
            type(child(w, name), text);
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QVERIFY(warnings->seen.isEmpty());
        for (const char *name : {"yuekuan", "lastdate", "allpayed", "huanben", "huanli", "Text8",
                                 "Text9", "Text10", "text11", "loan", "huankuan"}) {
            auto *field = child<QLineEdit>(w, name);
            QVERIFY2(!field->text().isEmpty(), name);
            checkWholeAndTold(field, 12);
        }
    }

    // The Song faces have no bold: the rasterizer thickens their strokes by a
    // 24th of the size, which hinting turns into a whole pixel at 12 px but
    // not when scaled, where bold looked regular (0.66 to 0.88 of its weight at
    // scale 1, measured so). Bold stays at least nine tenths as much darker
    // than regular as at scale 1.
    void boldStaysBold()
    {
        windows->showPrepayment();
        for (QWidget *w : {child(main(), "Command3"), child(main(), "Label8(5)"),
                           child(main(), "Label1"), child(windows->prepayment(), "Frame1")}) {
            const double atOne = boldness(w, 1), scaled = boldness(w, factor);
            QVERIFY2(atOne > 1.5, qPrintable(w->objectName()));
            QVERIFY2(scaled >= 0.9 * atOne, qPrintable(QString("%1: %2 against %3 at scale 1")
                                                           .arg(w->objectName())
                                                           .arg(scaled).arg(atOne)));
        }

        // The rate table's title, unsmoothed, against the same text drawn regular.
        auto titleBoldness = [](qreal ratio) {
            const QImage table = ui::renderRateTable(ui::commercialRates(), {214, 634}, ratio);
            QRect cell; // the white title cell
            for (int y = 0; y < table.height(); ++y)
                for (int x = 0; x < table.width(); ++x)
                    if (table.pixel(x, y) == qRgb(255, 255, 255))
                        cell |= QRect(x, y, 1, 1);
            QImage regular(cell.size(), QImage::Format_RGB32);
            regular.setDevicePixelRatio(ratio);
            regular.fill(Qt::white);
            QPainter p(&regular);
            QFont font = ui::layoutFont(ui::songTi, 9);
            font.setStyleStrategy(QFont::NoAntialias);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRectF(QPointF(), QSizeF(cell.size()) / ratio), Qt::AlignCenter, "商业性");
            p.end();
            return double(darkPixels(table, cell)) / darkPixels(regular);
        };
        const double atOne = titleBoldness(1), scaled = titleBoldness(factor);
        QVERIFY(atOne > 1.3);
        QVERIFY2(scaled >= 0.9 * atOne, qPrintable(QString("title: %1 against %2").arg(scaled).arg(atOne)));
    }
};

QTEST_MAIN(TestScaledText)
#include "tst_scaledtext.moc"
