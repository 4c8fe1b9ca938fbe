/*
 * Builds the loan calculator's window and runs its two calculations. The constructor makes the
 * inputs and both result columns first, then links them by tab order and accessible names, which
 * need the finished widgets. Each calculation hands the loan, rate and years to the core as the
 * text stands in the fields; the core answers with a warning, shown in a box, or with ready-made
 * texts for that column. Clicks on the other buttons are forwarded without any work here.
 */
#include "mainwindow.h"

#include "controls.h"
#include "core/loancalc.h"
#include "warningbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ui {

namespace {

const QColor background(0xE0, 0xE0, 0xE0);
const QColor inputBase(0xFF, 0xFF, 0xC0);
const QColor listBase(0xFF, 0xE0, 0xC0);
const QColor navy(0x00, 0x00, 0x80);
const QColor darkGreen(0x00, 0x40, 0x00);
const QColor red(0xFF, 0x00, 0x00);

// Labels are bold Song in the highlight colour unless told otherwise; a null
// colour keeps the default text colour.
QLabel *label(QWidget *parent, const char *name, const char *text, QRect geometry,
              const QFont &font = layoutFont(songTi, 9, true),
              const QColor &colour = systemColour(SystemColour::highlight))
{
    auto *l = place<QLabel>(parent, name, geometry, QString::fromUtf8(text));
    l->setFont(font);
    // An invalid colour, as QColor() gives, leaves the palette alone. A valid one is set once, so
    // a label does not follow a later change of the desktop's highlight colour.
    if (colour.isValid())
        setRoleColour(l, QPalette::WindowText, colour);
    return l;
}

QLabel *picture(QWidget *parent, const char *name, const char *resource, QPoint twipsAt)
{
    const QPixmap pixmap = sharpPixmap(QString::fromUtf8(resource));
    auto *image = new QLabel(parent);
    image->setObjectName(QString::fromUtf8(name));
    image->setPixmap(pixmap);
    // The position is converted from twips, but the size comes from the pixmap in layout pixels,
    // so a double-size drawing covers the same area as the plain one. A position of (5280, 240)
    // becomes (352, 16).
    image->setGeometry(QRect(QPoint(twips(twipsAt.x()), twips(twipsAt.y())),
                             pixmap.deviceIndependentSize().toSize()));
    return image;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, QRect geometry,
                    const QFont &font = layoutFont(songTi, 9, true))
{
    auto *b = place<QPushButton>(parent, name, geometry, QString::fromUtf8(text));
    b->setFont(font);
    // With auto-default on, a button that has the focus is pressed by Return as well as by Space.
    b->setAutoDefault(true);
    return b;
}

QLineEdit *resultField(QWidget *parent, const char *name, QPoint twipsAt)
{
    return textField(parent, name, QRect(twipsAt, QSize(1215, 320)), Qt::AlignRight);
}

} // namespace

MainWindow::MainWindow()
{
    setUpWindow(this, "eachmonthtext", "【月供宝盒】V1.0 【柯澜斋】", QRect(3525, 1095, 7440, 8070),
                Border::sizeable, Qt::WindowMinimizeButtonHint);
    setAutoFillBackground(true);
    setRoleColour(this, QPalette::Window, background);

    createInputs();
    createColumnA();
    createColumnB();
    createCredits();
    setTabOrder();
    nameFields();
    // The window opens with the focus in the payment list, which is also where setTabOrder()
    // starts its chain.
    ui.eachmonth->setFocus();
}

void MainWindow::createInputs()
{
    auto rowLabel = [this](const char *name, const char *text, QRect geometry) {
        label(this, name, text, geometry, layoutFont(songTi, 9, true), navy)
            ->setAlignment(Qt::AlignCenter);
    };
    rowLabel("Label1", "【1】贷款金额", {120, 360, 1455, 255});
    ui.loan = textField(this, "loan", {1680, 360, 1095, 300}, Qt::AlignRight, inputBase);
    // QFont() and the invalid QColor() replace label()'s defaults, so the unit keeps the ordinary
    // font and text colour.
    label(this, "Label5", "【元】", {2760, 360, 615, 255}, QFont(), QColor());

    rowLabel("Label2", "【2】年利率", {120, 720, 1335, 375});
    ui.comb1 = dropDown(this, "comb1", {1680, 720, 957, 300}, presetRates(), inputBase);
    QFont heavy = layoutFont(arialBlack, 12);
    // The face that stands in for Arial Black can be an ordinary family, such as DejaVu Sans, so
    // the heavy weight is asked for explicitly.
    heavy.setWeight(QFont::Black);
    label(this, "Label6", "%", {2760, 720, 375, 375}, heavy, red);

    rowLabel("Label4", "【3】还款年数", {120, 1080, 1455, 255});
    ui.allyear = textField(this, "allyear", {1680, 1080, 975, 300}, Qt::AlignHCenter, inputBase);
    label(this, "Label7", "【年】", {2760, 1200, 615, 255}, QFont(), QColor());

    ui.Command2 = button(this, "Command2", "【商业利率查询】", {3360, 480, 1695, 375}, QFont());
    ui.Command4 = button(this, "Command4", "【积金利率查询】", {3360, 960, 1695, 375}, QFont());
    connect(ui.Command2, &QPushButton::clicked, this, &MainWindow::commercialRatesRequested);
    connect(ui.Command4, &QPushButton::clicked, this, &MainWindow::fundRatesRequested);
    picture(this, "Image4", ":/yuegong/image4.argb", {5280, 240});

    rule(this, "Line1(0)", QLine(0, 1560, 7800, 1560), navy);
    rule(this, "Line2", QLine(3720, 1560, 3720, 7440), darkGreen);
    rule(this, "Line1(1)", QLine(0, 7440, 7800, 7440), navy);
}

// The three result fields made here are filled by calculateEqualInstalment(); the 01 at the end of
// their names tells them from column B's.
void MainWindow::createColumnA()
{
    QFont heading = layoutFont(songTi, 10.5, true);
    heading.setUnderline(true);

    label(this, "Label3(1)", "【A】等额本息还款法", {240, 1680, 3015, 255}, heading)
        ->setAlignment(Qt::AlignCenter);
    ui.Command3 = button(this, "Command3", "【开始计算】", {1080, 2040, 1335, 375});
    connect(ui.Command3, &QPushButton::clicked, this, &MainWindow::calculateEqualInstalment);

    label(this, "Label8(5)", "【1】还款总额", {120, 2760, 1455, 255});
    ui.allpay01 = resultField(this, "allpay01", {1680, 2760});
    label(this, "Label9(3)", "【元】", {3000, 2760, 615, 255});

    label(this, "Label8(4)", "【2】支付利息款", {120, 3480, 1575, 255});
    ui.allrates01 = resultField(this, "allrates01", {1680, 3480});
    label(this, "Label9(2)", "【元】", {3000, 3480, 615, 255});

    label(this, "Label8(3)", "【3】月还金额", {120, 4200, 1455, 255});
    ui.eachmonth01 = resultField(this, "eachmonth01", {1680, 4080});
    label(this, "Label9(4)", "【元】", {3000, 4200, 615, 255});

    ui.Command5 = button(this, "Command5", "【提前还款计算】", {960, 4800, 2055, 375});
    connect(ui.Command5, &QPushButton::clicked, this, &MainWindow::prepaymentRequested);
    picture(this, "Image2", ":/yuegong/image2.argb", {960, 5400});
}

void MainWindow::createColumnB()
{
    QFont heading = layoutFont(songTi, 10.5, true);
    heading.setUnderline(true);
    label(this, "Label3(0)", "【B】等额本金还款法", {3960, 1680, 3015, 255}, heading)
        ->setAlignment(Qt::AlignCenter);
    ui.Command1 = button(this, "Command1", "【开始计算】", {4680, 2040, 1335, 375});
    connect(ui.Command1, &QPushButton::clicked, this, &MainWindow::calculateEqualPrincipal);

    label(this, "Label8(0)", "【1】还款总额", {3840, 2640, 1455, 255});
    ui.allpay = resultField(this, "allpay", {5400, 2520});
    label(this, "Label9(0)", "【元】", {6720, 2640, 615, 255});

    label(this, "Label8(1)", "【2】支付利息款", {3840, 3120, 1575, 255});
    ui.allrates = resultField(this, "allrates", {5400, 3120});
    label(this, "Label9(1)", "【元】", {6720, 3120, 615, 255});

    label(this, "Label8(2)", "【3】月还金额", {3840, 3600, 1455, 255});
    // With equal principal the interest, and so the payment, falls from month to month; a list of
    // many lines takes the place of column A's single field.
    ui.eachmonth = place<QPlainTextEdit>(this, "eachmonth", {4320, 3840, 2655, 3375});
    ui.eachmonth->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.eachmonth->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.eachmonth->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on from the list instead of typing a tab character, so the keyboard can get past
    // the start of the chain.
    ui.eachmonth->setTabChangesFocus(true);
    setRoleColour(ui.eachmonth, QPalette::Base, listBase);
}

void MainWindow::createCredits()
{
    const QFont font = layoutFont(newSongTi, 9, true);
    label(this, "Label10", "柯澜斋家庭理财工作室", {120, 7680, 3135, 255}, font);
    label(this, "Label11", "柯澜制作", {3360, 7680, 735, 255}, font);
    label(this, "Label12", "yuegong.example.org", {4200, 7680, 3015, 255}, font);
}

// A screen reader reads a field by its row label.
void MainWindow::nameFields()
{
    // Each text is the object name given to label() when the row was made. If it is changed in one
    // place only, findChild() gives null for that row.
    const std::pair<const char *, QWidget *> buddies[] = {
        {"Label1", ui.loan},          {"Label2", ui.comb1},        {"Label4", ui.allyear},
        {"Label8(5)", ui.allpay01},   {"Label8(4)", ui.allrates01}, {"Label8(3)", ui.eachmonth01},
        {"Label8(0)", ui.allpay},     {"Label8(1)", ui.allrates},   {"Label8(2)", ui.eachmonth}};
    for (const auto &[label, field] : buddies)
        nameByLabel(findChild<QLabel *>(label), field);
    // The pictures have no row label, so they are described here. The found pointers are used at
    // once, so both pictures must already exist under exactly these names.
    findChild<QLabel *>("Image4")->setAccessibleName("图片：黄昏的树林");
    findChild<QLabel *>("Image2")->setAccessibleName("图片：蓝天白云");
}

void MainWindow::setTabOrder()
{
    // The chain does not follow the screen from top to bottom: it runs from column B's list to the
    // prepayment button.
    QWidget *const order[] = {ui.eachmonth, ui.Command1,   ui.allyear,    ui.comb1,
                              ui.Command2,  ui.allpay,     ui.allrates,   ui.loan,
                              ui.Command3,  ui.allpay01,   ui.allrates01, ui.eachmonth01,
                              ui.Command4,  ui.Command5};
    // Each call links two widgets, so the loop starts at 1 and joins every widget to the one
    // before it: fourteen widgets take thirteen links.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindow::calculateEqualInstalment()
{
    const auto result = core::calcEqualInstalment(ui.loan->text().toStdString(),
                                                  ui.comb1->currentText().toStdString(),
                                                  ui.allyear->text().toStdString());
    // Returning here leaves the three fields as the last successful calculation filled them.
    if (result.warning) {
        showWarning(this, *result.warning);
        return;
    }
    ui.eachmonth01->setText(QString::fromStdString(result.eachmonth01));
    ui.allpay01->setText(QString::fromStdString(result.allpay01));
    ui.allrates01->setText(QString::fromStdString(result.allrates01));
}

void MainWindow::calculateEqualPrincipal()
{
    // Emptied before the calculation, so a warning leaves the list blank; the two totals are
    // written only on success.
    ui.eachmonth->clear();
    const auto result = core::calcEqualPrincipal(ui.loan->text().toStdString(),
                                                 ui.comb1->currentText().toStdString(),
                                                 ui.allyear->text().toStdString());
    if (result.warning) {
        showWarning(this, *result.warning);
        return;
    }
    // The lines are joined with nothing between them, so the line breaks the list needs must
    // already be in them.
    std::string schedule;
    for (const auto &line : result.lines)
        schedule += line;
    ui.eachmonth->setPlainText(QString::fromStdString(schedule));
    ui.allrates->setText(QString::fromStdString(result.allrates));
    ui.allpay->setText(QString::fromStdString(result.allpay));
}

} // namespace ui
