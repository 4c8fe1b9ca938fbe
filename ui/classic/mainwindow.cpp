/*
 * Builds the main loan window and runs its two calculations. The constructor creates the controls
 * group by group, which fills the pointers in ui, and only then links the tab order and offers the
 * plan entry, since both work on controls that already exist. Each column's start button sends the
 * three inputs as plain text to a core function and copies the strings that come back into that
 * column. A warning from core ends the run before results are written. The remaining buttons and
 * the plan action are passed on as signals.
 */
#include "ui/classic/mainwindow.h"

#include "ui/common/controls.h"
#include "ui/classic/planlink.h"
#include "ui/classic/ratetables.h"
#include "ui/common/wholetext.h"
#include "ui/classic/windowsetup.h"
#include "core/classic/loancalc.h"
#include "ui/classic/warningbox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ui {

namespace {

// Only the position is in layout units and goes through twips(). The size comes from the pixmap in
// device-independent pixels, so a pixmap of 200 by 100 pixels with a ratio of 2 gives a label of
// 100 by 50. The description becomes the accessible name, because a picture has no text for a
// screen reader to read.
QLabel *picture(QWidget *parent, const char *name, const char *resource, QPoint twipsAt,
                const char *description)
{
    const QPixmap pixmap = sharpPixmap(QString::fromUtf8(resource));
    auto *image = new QLabel(parent);
    image->setObjectName(QString::fromUtf8(name));
    image->setPixmap(pixmap);
    image->setGeometry(QRect(QPoint(twips(twipsAt.x()), twips(twipsAt.y())),
                             pixmap.deviceIndependentSize().toSize()));
    image->setAccessibleName(QString::fromUtf8(description));
    return image;
}

// One result row of a column: its label, the field it names, and 【元】.
struct ResultRow {
    const char *labelName, *text;
    // Label, field and unit each carry their own position because they don't always share a top:
    // allpay's field sits at 2520 while its label and unit sit at 2640.
    QRect labelGeometry;
    const char *fieldName;
    QPoint fieldAt;
    const char *unitName;
    QPoint unitAt;
};

// Field and unit sizes are fixed here, so a row supplies only their positions. For allpay01 the
// field runs from 1680 to 1680 + 1215 = 2895, which leaves 105 before the unit at 3000. The field
// is returned because the calculation writes to it later; the label and unit need no further
// access.
QLineEdit *resultRow(QWidget *parent, const ResultRow &row, const QColor &highlight)
{
    QLabel *rowLabel = label(parent, row.labelName, row.text, row.labelGeometry,
                             layoutFont(songTi, 9, true), highlight);
    auto *field = labelled(rowLabel, wholeResult(textField(parent, row.fieldName,
                                                           QRect(row.fieldAt, QSize(1215, 320)),
                                                           Qt::AlignRight)));
    label(parent, row.unitName, "【元】", QRect(row.unitAt, QSize(615, 255)),
          layoutFont(songTi, 9, true), highlight);
    return field;
}

} // namespace

MainWindow::MainWindow()
{
    setUpWindow(this, "eachmonthtext", "【月供宝盒】V1.0 【柯澜斋】", QRect(3525, 1095, 7440, 8070),
                Border::sizeable, Qt::WindowMinimizeButtonHint);
    setAutoFillBackground(true);
    setGround(this, Ground::window, colour::mainGround);
    // Must be set before the columns and the credits are created: they pass this colour to their
    // labels at creation, and a later change would not reach those labels.
    highlight = systemTextColour(SystemColour::highlight, colour::mainGround);

    createInputs();
    createColumnA();
    createColumnB();
    createCredits();
    // Reads the pointers in ui, which start out null, so every create function has to have run by
    // now.
    setTabOrder();
    // Comes after all controls are made: offerPlan installs its event filter on the children it
    // finds at that moment, and a control added later would open no menu with the plan entry.
    connect(offerPlan(this, "还款计划表…"), &QAction::triggered, this, &MainWindow::planRequested);
    ui.eachmonth->setFocus();
}

// Reads the fields afresh on each call and neither trims nor checks them. The rate comes without a
// percent sign, since that is a separate label beside the list.
MainWindow::Loan MainWindow::loan() const
{
    return {ui.loan->text(), ui.comb1->currentText(), ui.allyear->text()};
}

void MainWindow::createInputs()
{
    auto rowLabel = [this](const char *name, const char *text, QRect geometry) {
        QLabel *l = label(this, name, text, geometry, layoutFont(songTi, 9, true), colour::navy);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // The label is made first because labelled() needs it to tie the field to its caption; the
    // field is what gets stored in ui.
    QLabel *loanLabel = rowLabel("Label1", "【1】贷款金额", {120, 360, 1455, 255});
    ui.loan = labelled(loanLabel, wholeInput(textField(this, "loan", {1680, 360, 1095, 300},
                                                       Qt::AlignRight, colour::inputGround)));
    label(this, "Label5", "【元】", {2760, 360, 615, 255}, defaultLayoutFont());

    QLabel *comb1Label = rowLabel("Label2", "【2】年利率", {120, 720, 1335, 375});
    ui.comb1 = labelled(comb1Label,
                        dropDown(this, "comb1", {1680, 720, 957, 300}, presetRates(),
                                 colour::inputGround));
    QFont heavy = layoutFont(arialBlack, 12);
    heavy.setWeight(QFont::Black);
    label(this, "Label6", "%", {2760, 720, 375, 375}, heavy, colour::red);

    QLabel *allyearLabel = rowLabel("Label4", "【3】还款年数", {120, 1080, 1455, 255});
    ui.allyear = labelled(allyearLabel, wholeInput(textField(this, "allyear", {1680, 1080, 975, 300},
                                                             Qt::AlignHCenter, colour::inputGround)));
    label(this, "Label7", "【年】", {2760, 1200, 615, 255}, defaultLayoutFont());

    ui.Command2 = button(this, "Command2", "【商业利率查询】", {3360, 480, 1695, 375},
                         defaultLayoutFont());
    ui.Command4 = button(this, "Command4", "【积金利率查询】", {3360, 960, 1695, 375},
                         defaultLayoutFont());
    // Signal is connected to signal, so a click goes straight out to whoever listens and this
    // window keeps no state about it.
    connect(ui.Command2, &QPushButton::clicked, this, &MainWindow::commercialRatesRequested);
    connect(ui.Command4, &QPushButton::clicked, this, &MainWindow::fundRatesRequested);
    picture(this, "Image4", ":/yuegong/image4.argb", {5280, 240}, "图片：黄昏的树林");

    // The two horizontal rules at 1560 and 7440 bound the columns, and the vertical one joins them
    // at 3720, half the opening width of 7440. The horizontal ones run on to 7800 so that they
    // reach past the right edge.
    rule(this, "Line1(0)", QLine(0, 1560, 7800, 1560), colour::navy);
    rule(this, "Line2", QLine(3720, 1560, 3720, 7440), colour::darkGreen);
    rule(this, "Line1(1)", QLine(0, 7440, 7800, 7440), colour::navy);
}

// With equal instalments one monthly figure covers the whole term, so all three results fit in
// single-line fields.
void MainWindow::createColumnA()
{
    QFont heading = layoutFont(songTi, 10.5, true);
    heading.setUnderline(true);

    label(this, "Label3(1)", "【A】等额本息还款法", {240, 1680, 3015, 255}, heading, highlight)
        ->setAlignment(Qt::AlignCenter);
    // The button numbers don't follow the columns: Command3 starts column A and Command1 starts
    // column B.
    ui.Command3 = button(this, "Command3", "【开始计算】", {1080, 2040, 1335, 375});
    connect(ui.Command3, &QPushButton::clicked, this, &MainWindow::calculateEqualInstalment);

    ui.allpay01 = resultRow(this, {"Label8(5)", "【1】还款总额", {120, 2760, 1455, 255},
                                   "allpay01", {1680, 2760}, "Label9(3)", {3000, 2760}}, highlight);
    ui.allrates01 = resultRow(this, {"Label8(4)", "【2】支付利息款", {120, 3480, 1575, 255},
                                     "allrates01", {1680, 3480}, "Label9(2)", {3000, 3480}}, highlight);
    ui.eachmonth01 = resultRow(this, {"Label8(3)", "【3】月还金额", {120, 4200, 1455, 255},
                                      "eachmonth01", {1680, 4080}, "Label9(4)", {3000, 4200}}, highlight);

    ui.Command5 = button(this, "Command5", "【提前还款计算】", {960, 4800, 2055, 375});
    connect(ui.Command5, &QPushButton::clicked, this, &MainWindow::prepaymentRequested);
    picture(this, "Image2", ":/yuegong/image2.argb", {960, 5400}, "图片：蓝天白云");
}

// With equal principal the payment changes from month to month, so the third result is a scrolling
// list instead of a field.
void MainWindow::createColumnB()
{
    QFont heading = layoutFont(songTi, 10.5, true);
    heading.setUnderline(true);
    label(this, "Label3(0)", "【B】等额本金还款法", {3960, 1680, 3015, 255}, heading, highlight)
        ->setAlignment(Qt::AlignCenter);
    ui.Command1 = button(this, "Command1", "【开始计算】", {4680, 2040, 1335, 375});
    connect(ui.Command1, &QPushButton::clicked, this, &MainWindow::calculateEqualPrincipal);

    ui.allpay = resultRow(this, {"Label8(0)", "【1】还款总额", {3840, 2640, 1455, 255},
                                 "allpay", {5400, 2520}, "Label9(0)", {6720, 2640}}, highlight);
    ui.allrates = resultRow(this, {"Label8(1)", "【2】支付利息款", {3840, 3120, 1575, 255},
                                   "allrates", {5400, 3120}, "Label9(1)", {6720, 3120}}, highlight);

    // Put together by hand because resultRow() can only make a single-line field with a unit.
    QLabel *listLabel = label(this, "Label8(2)", "【3】月还金额", {3840, 3600, 1455, 255},
                              layoutFont(songTi, 9, true), highlight);
    ui.eachmonth =
        labelled(listLabel, place<QPlainTextEdit>(this, "eachmonth", {4320, 3840, 2655, 3375}));
    // The vertical bar is always there, so the width left for text doesn't change when the
    // schedule grows. Long lines wrap at that width, which is why no horizontal bar is needed.
    ui.eachmonth->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.eachmonth->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.eachmonth->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Without this, Tab would be taken by the text edit instead of moving on. The list has the
    // first focus and heads the tab order, so the keyboard user has to be able to leave it.
    ui.eachmonth->setTabChangesFocus(true);
    setGround(ui.eachmonth, Ground::field, colour::listGround);
}

void MainWindow::createCredits()
{
    const QFont font = layoutFont(newSongTi, 9, true);
    label(this, "Label10", "柯澜斋家庭理财工作室", {120, 7680, 3135, 255}, font, highlight);
    label(this, "Label11", "柯澜制作", {3360, 7680, 735, 255}, font, highlight);
    label(this, "Label12", "yuegong.example.org", {4200, 7680, 3015, 255}, font, highlight);
}

// The order starts at the month list and runs through column B before A on
// purpose: it is the calculator's own order, which its users know.
void MainWindow::setTabOrder()
{
    QWidget *const order[] = {ui.eachmonth, ui.Command1,   ui.allyear,    ui.comb1,
                              ui.Command2,  ui.allpay,     ui.allrates,   ui.loan,
                              ui.Command3,  ui.allpay01,   ui.allrates01, ui.eachmonth01,
                              ui.Command4,  ui.Command5};
    // Each call puts the second control right after the first, so the pairs must run from front to
    // back. Fourteen controls make thirteen links, hence the start at 1.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Returns before any write when core reports a warning, so the three fields are always updated
// together from one result.
void MainWindow::calculateEqualInstalment()
{
    const auto result = core::calcEqualInstalment(ui.loan->text().toStdString(),
                                                  ui.comb1->currentText().toStdString(),
                                                  ui.allyear->text().toStdString());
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
    // Cleared before the calculation, so a warning leaves an empty list and not a schedule that
    // belongs to earlier inputs.
    ui.eachmonth->clear();
    const auto result = core::calcEqualPrincipal(ui.loan->text().toStdString(),
                                                 ui.comb1->currentText().toStdString(),
                                                 ui.allyear->text().toStdString());
    if (result.warning) {
        showWarning(this, *result.warning);
        return;
    }
    // The lines are joined with nothing between them, so any line break has to be part of the
    // strings core returns.
    std::string schedule;
    for (const auto &line : result.lines)
        schedule += line;
    // Set in one go, which replaces the whole text and puts the cursor at the start, so the list
    // opens at the first month.
    ui.eachmonth->setPlainText(QString::fromStdString(schedule));
    fitLines(ui.eachmonth);
    ui.allrates->setText(QString::fromStdString(result.allrates));
    ui.allpay->setText(QString::fromStdString(result.allpay));
}

} // namespace ui
