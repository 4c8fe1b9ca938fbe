/*
 * Builds the early repayment form, collects its fields into one input record and shows what core
 * makes of it. The constructor settles the window's colours first, then creates inputs, choices
 * and results, and links the tab order once all of them exist. A click on the start button runs
 * input(), core::calcPrepayment and showResult() in that order. The window does no arithmetic and
 * no checking of its own: values travel as text in both directions, and warnings come from core.
 */
#include "ui/classic/prepaymentwindow.h"

#include "ui/common/controls.h"
#include "ui/classic/planlink.h"
#include "ui/classic/ratetables.h"
#include "ui/common/wholetext.h"
#include "ui/classic/windowsetup.h"
#include "ui/classic/warningbox.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {

// The first label of an input row is blue; the rest take the window's colour.
QLabel *rowLabel(QWidget *parent, const char *name, const char *text, QRect geometry)
{
    return label(parent, name, text, geometry, layoutFont(songTi, 9, true), colour::rowBlue);
}

// One result row: its label, the field it names, and its unit if it has one.
struct ResultRow {
    const char *labelName, *text;
    // Only the label's left edge and width differ from row to row; its height and the places of
    // field and unit are fixed in resultRow().
    int labelLeft, labelWidth;
    const char *fieldName;
    // Shared by label, field and unit, so a row moves as a whole.
    int top;
    // Null leaves the unit out, as the two date rows do. The members with defaults stand last so
    // that a braced row can stop before them.
    const char *unitName = nullptr;
    QColor ground = colour::resultGround; // null: the theme's field colour
};

// For yuekuan the label runs from 480 to 480 + 1815 = 2295, the field from 2640 to 3975, and the
// unit starts at 4080. A label has to end before 2640 to stay clear of its field.
QLineEdit *resultRow(QWidget *parent, const ResultRow &row)
{
    QLabel *rowLabel = label(parent, row.labelName, row.text,
                             QRect(row.labelLeft, row.top, row.labelWidth, 255));
    auto *field = labelled(rowLabel, wholeResult(textField(parent, row.fieldName,
                                                           QRect(2640, row.top, 1335, 270),
                                                           Qt::AlignRight, row.ground)));
    if (row.unitName)
        label(parent, row.unitName, "元", QRect(4080, row.top, 255, 255));
    return field;
}

// The two overloads let input() read line edits and drop-down lists alike. The result is UTF-8, as
// toStdString() gives it.
std::string text(const QLineEdit *field) { return field->text().toStdString(); }
std::string text(const QComboBox *list) { return list->currentText().toStdString(); }

} // namespace

PrepaymentWindow::PrepaymentWindow()
{
    setUpWindow(this, "Form3", "【提前还款计算】V1.2【柯澜斋】", QRect(7395, 1080, 4875, 8670),
                Border::fixed);
    // The blue row labels need a ground they read on; the window's own text
    // is the desktop's highlight, made to read on that ground.
    setAutoFillBackground(true);
    // The ground is worked out before any text colour, because the window's text colour is then
    // fitted to this very ground.
    const QColor ground =
        groundFor(colour::rowBlue, systemColour(SystemColour::inactiveCaptionText));
    setGround(this, Ground::window, ground, systemTextColour(SystemColour::highlight, ground));

    createInputs();
    createChoices();
    createResults();
    setTabOrder();
    // The search for children goes down through the frames, so the option buttons and the amount
    // get the plan menu too. It has to follow the create functions for that.
    connect(offerPlan(this, "在还款计划表中查看…"), &QAction::triggered, this,
            &PrepaymentWindow::planRequested);
    ui.loan->setFocus();
}

void PrepaymentWindow::createInputs()
{
    QLabel *loanLabel = rowLabel(this, "Label1(0)", "【1】贷款总额：", {240, 120, 1575, 255});
    ui.loan = labelled(loanLabel, wholeInput(textField(this, "loan", {1920, 120, 1095, 270},
                                                       Qt::AlignRight, colour::inputGround)));
    label(this, "Label5(1)", "元", {3120, 120, 255, 255});

    QLabel *rateLabel = rowLabel(this, "Label2(0)", "【2】贷款利率：", {240, 520, 1575, 255});
    // The chosen rate is read back as text, and the percent sign is a label of its own, so the
    // entries are bare numbers.
    ui.Comrate = labelled(rateLabel, dropDown(this, "Comrate", {1920, 480, 1095, 300},
                                              presetRates(), colour::inputGround));
    // Gulim stands in for the vertical-writing face, in which "%" is upright anyway.
    label(this, "Label5(3)", "%", {3120, 480, 375, 375}, layoutFont(gulim, 12, true));

    QLabel *termLabel = rowLabel(this, "Label1(1)", "【3】原贷款期限：", {240, 930, 1695, 255});
    ui.yeartime = labelled(termLabel, dropDown(this, "yeartime", {1920, 840, 1095, 300},
                                               numberItems(1, 52), colour::inputGround));
    label(this, "Label5(2)", "年", {3120, 960, 255, 255});

    // The date rows have two fields, each named by the row and its own unit.
    QLabel *firstLabel =
        rowLabel(this, "Label2(1)", "【4】第一次还款时间：", {240, 1320, 2055, 255});
    ui.ytime1 = labelled(firstLabel, dropDown(this, "ytime1", {2520, 1320, 975, 300},
                                              numberItems(1996, 2012), colour::inputGround));
    // Replaces the plain row caption with a name that ends in the unit, so a screen reader can
    // tell the year list from the month list.
    nameField(ui.ytime1, "【4】第一次还款时间：年");
    label(this, "Label3(0)", "年", {3480, 1320, 375, 255})->setAlignment(Qt::AlignCenter);
    // The row label is tied to the year list alone, so the month list gets its name only from
    // nameField().
    ui.monthtime1 = dropDown(this, "monthtime1", {3840, 1320, 615, 300}, numberItems(1, 12),
                             colour::inputGround);
    nameField(ui.monthtime1, "【4】第一次还款时间：月");
    label(this, "Label4(0)", "月", {4440, 1320, 255, 255});

    QLabel *planLabel =
        rowLabel(this, "Label2(2)", "【5】计划提前还款时间：", {240, 1680, 2295, 255});
    // The planned date isn't compared with the first payment date here. Both go to core as text,
    // and showResult() shows any warning that comes back.
    ui.planyear = labelled(planLabel, dropDown(this, "planyear", {2520, 1680, 975, 300},
                                               numberItems(2000, 2039), colour::inputGround));
    nameField(ui.planyear, "【5】计划提前还款时间：年");
    label(this, "Label3(1)", "年", {3480, 1680, 375, 255})->setAlignment(Qt::AlignCenter);
    ui.planmonth = dropDown(this, "planmonth", {3840, 1680, 615, 300}, numberItems(1, 12),
                            colour::inputGround);
    nameField(ui.planmonth, "【5】计划提前还款时间：月");
    label(this, "Label4(1)", "月", {4440, 1680, 255, 255});
}

void PrepaymentWindow::createChoices()
{
    const QFont bold = layoutFont(songTi, 9, true);
    // The option buttons, the amount and its unit take their frame's font.
    auto option = [](QGroupBox *box, const char *name, const char *text, QRect geometry) {
        // The frame is the parent, and that is what groups the buttons: Qt makes radio buttons
        // with the same parent exclude each other. Option1 and Option2 thus form one choice and
        // Option3 and Option4 another. Positions count from the frame's corner.
        return place<QRadioButton>(box, name, geometry, QString::fromUtf8(text));
    };

    QGroupBox *frame1 = frame(this, "Frame1", "【6】还款方式", {600, 2040, 3855, 1095}, bold);
    ui.Option1 = option(frame1, "Option1", "一次提前还清", {120, 360, 1455, 255});
    ui.Option2 = option(frame1, "Option2", "部分提前还款", {120, 720, 1695, 255});
    // Must be created after Option2. The button's area runs from 120 to 1815 and the field starts
    // at 1560, so they overlap; the later sibling lies on top, which keeps the field's left end
    // visible and clickable.
    ui.huankuan = wholeInput(textField(frame1, "huankuan", {1560, 720, 1215, 270}, Qt::AlignLeft,
                                       colour::inputGround));
    // No label is tied to this field, so its name repeats the option it belongs to and adds the
    // unit.
    nameField(ui.huankuan, "部分提前还款：金额（元）");
    label(frame1, "Label5(0)", "元", {2880, 720, 255, 255}, bold);
    // One option in each frame is checked from the start. input() depends on that, as it takes an
    // unchecked Option1 to mean a partial repayment.
    ui.Option2->setChecked(true);

    QGroupBox *frame2 = frame(this, "Frame2", "【7】处理方式", {600, 3240, 3855, 1095}, bold);
    ui.Option3 = option(frame2, "Option3", "缩短还款年限，月还款额基本不变。", {120, 360, 3615, 255});
    ui.Option4 = option(frame2, "Option4", "减少月还款额，还款期不变。", {120, 720, 3015, 255});
    ui.Option3->setChecked(true);
    tabToChosenOption(frame1);
    tabToChosenOption(frame2);

    ui.Command1 = button(this, "Command1", "【开始计算】", {1560, 4440, 1815, 375}, bold);
    connect(ui.Command1, &QPushButton::clicked, this, &PrepaymentWindow::calculate);

    // Divides the form: the button above ends at 4440 + 375 = 4815 and the first result row starts
    // at 5160.
    rule(this, "Line1", QLine(0, 4920, 5400, 4920), systemColour(SystemColour::highlight));
}

// Rows follow at a pitch of 360, from 5160 to 8040, so a new row means moving all those below it.
// The two rows indented to 1200 split the total paid above them into principal and interest.
void PrepaymentWindow::createResults()
{
    ui.yuekuan = resultRow(this, {"Label6(0)", "【1】原月还款额：",
                                  480, 1815, "yuekuan", 5160, "Label5(4)"});
    ui.lastdate = resultRow(this, {"Label6(1)", "【2】原最后还款期：", 480, 1935, "lastdate", 5520});
    ui.allpayed = resultRow(this, {"Label6(2)", "【3】已还款总额：",
                                   480, 1695, "allpayed", 5880, "Label5(5)"});
    ui.huanben = resultRow(this, {"Label6(3)", "已还本金：", 1200, 1095, "huanben", 6240, "Label5(6)"});
    // The unit has to be given here for the ground to be reached, because the members are filled
    // by position. The invalid colour overrides the usual result ground.
    ui.huanli = resultRow(this, {"Label6(8)", "已还利息：",
                                 1200, 975, "huanli", 6600, "Label5(10)", QColor()});
    ui.Text8 = resultRow(this, {"Label6(4)", "【5】该月一次还款额：", 480, 2055, "Text8", 6960, "Label5(7)"});
    ui.Text9 = resultRow(this, {"Label6(5)", "【6】下月起月还款额：", 480, 2175, "Text9", 7320, "Label5(8)"});
    ui.Text10 = resultRow(this, {"Label6(6)", "【7】节省利息支出：",
                                 480, 1935, "Text10", 7680, "Label5(9)"});
    ui.text11 = resultRow(this, {"Label6(7)", "【8】新的最后还款期：", 480, 2175, "text11", 8040});
}

// yeartime comes near the end and huanli last on purpose: the calculator's
// own order, which its users know.
void PrepaymentWindow::setTabOrder()
{
    QWidget *const order[] = {ui.loan,     ui.Comrate,  ui.ytime1,   ui.monthtime1, ui.planyear,
                              ui.planmonth, ui.Option1, ui.Option2,  ui.huankuan,   ui.Option3,
                              ui.Option4,  ui.Command1, ui.yuekuan,  ui.lastdate,   ui.allpayed,
                              ui.huanben,  ui.Text8,    ui.Text9,    ui.Text10,     ui.text11,
                              ui.yeartime, ui.huanli};
    // Links neighbours from front to back, 21 links for 22 controls. A new control needs an entry
    // in the list above, or its place depends on when it was created.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

core::PrepaymentInput PrepaymentWindow::input() const
{
    // Filled by position, in the order of the record and not of the screen: the term comes before
    // the rate. All eight values are strings, so the compiler would not notice two of them
    // swapped. The empty last value is the mode, set below.
    core::PrepaymentInput in{text(ui.loan),   text(ui.yeartime),  text(ui.Comrate),
                             text(ui.ytime1), text(ui.monthtime1), text(ui.planyear),
                             text(ui.planmonth), text(ui.huankuan), {}};
    // Paying off in full is tested first because the second frame has no bearing on it: Option1
    // with Option4 gives payoff, while Option2 with Option4 gives lowerPayment. The amount is
    // passed along in every mode.
    if (ui.Option1->isChecked())
        in.mode = core::PrepayMode::payoff;
    else if (ui.Option3->isChecked())
        in.mode = core::PrepayMode::shortenTerm;
    else
        in.mode = core::PrepayMode::lowerPayment;
    return in;
}

void PrepaymentWindow::calculate()
{
    showResult(core::calcPrepayment(input()));
}

void PrepaymentWindow::showResult(const core::PrepaymentResult &result)
{
    // Warning and stop are separate. A warning without stop is shown and the results are still
    // written; with stop the fields keep their contents.
    if (result.warning)
        showWarning(this, *result.warning);
    if (result.stop)
        return;
    // The pointers refer to strings inside result, so this table must not outlive the call. Every
    // field is written, and an empty string clears what an earlier run left there.
    const std::pair<QLineEdit *, const std::string *> writes[] = {
        {ui.yuekuan, &result.yuekuan}, {ui.lastdate, &result.lastdate},
        {ui.allpayed, &result.allpayed}, {ui.huanben, &result.huanben},
        {ui.huanli, &result.huanli},   {ui.Text8, &result.Text8},
        {ui.Text9, &result.Text9},     {ui.Text10, &result.Text10},
        {ui.text11, &result.text11}};
    for (const auto &[field, value] : writes)
        field->setText(QString::fromStdString(*value));
}

} // namespace ui
