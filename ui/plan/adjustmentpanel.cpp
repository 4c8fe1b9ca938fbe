/*
 * Lets the user describe a prepayment or a change of rate or spread, and lists the adjustments
 * made so far. A request runs the fields through the core's readers; what reads well goes to the
 * session, which answers with the row to select or with nothing, and the fields are cleared or
 * kept accordingly. show() brings in the plan's state and setDated() switches between period
 * numbers and dates; from both follow the rows on view and the loan part of the next adjustment.
 * Editing the inputs emits edited(), which clears field marks and the session's refusal.
 */
#include "ui/plan/adjustmentpanel.h"

#include "ui/plan/plansession.h"

#include "ui/common/look.h"
#include "ui/common/planform.h"
#include "ui/plan/entrylist.h"
#include "ui/view/plantext.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

// The session is kept by reference, so it has to outlive the panel. Both boxes are built before
// the connections, which use the widgets made in them.
AdjustmentPanel::AdjustmentPanel(PlanSession &session) : session(session)
{
    setObjectName("adjustmentPanel");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createInputs());
    column->addWidget(createList());
    column->addStretch(1);

    connect(ui.addPrepayment, &QPushButton::clicked, this, &AdjustmentPanel::requestPrepayment);
    connect(ui.addRateChange, &QPushButton::clicked, this, &AdjustmentPanel::requestRateChange);
    connect(ui.addSpreadChange, &QPushButton::clicked, this, &AdjustmentPanel::requestSpreadChange);
    // Return in a field adds what its two fields say.
    for (QLineEdit *edit : {ui.prepayPeriod, ui.prepayAmount, ui.prepayDate})
        connect(edit, &QLineEdit::returnPressed, this, &AdjustmentPanel::requestPrepayment);
    for (QLineEdit *edit : {ui.ratePeriod, ui.newRate})
        connect(edit, &QLineEdit::returnPressed, this, &AdjustmentPanel::requestRateChange);
    connect(ui.newSpread, &QLineEdit::returnPressed, this, &AdjustmentPanel::requestSpreadChange);
    // In a date field the rate or the spread, whichever shows, is added.
    connect(ui.rateDate, &QLineEdit::returnPressed, this, [this] {
        // showKinds() shows either the rate or the spread row, and Return can come only from a
        // panel on screen, so the spread field's visibility tells which button is on view.
        ui.newSpread->isVisible() ? requestSpreadChange() : requestRateChange();
    });
    for (QLineEdit *edit : {ui.prepayPeriod, ui.prepayAmount, ui.ratePeriod, ui.newRate,
                            ui.prepayDate, ui.rateDate, ui.newSpread})
        connect(edit, &QLineEdit::textChanged, this, &AdjustmentPanel::edited);
    // One button of each pair is enough: switching the pair toggles it either way.
    for (QRadioButton *option : {ui.lowerPayment, ui.wholeMonths})
        connect(option, &QRadioButton::toggled, this, &AdjustmentPanel::edited);
    connect(ui.billed, &QCheckBox::toggled, this, &AdjustmentPanel::edited);
    // A field marked as wrong is unmarked once anything of an adjustment changes.
    connect(this, &AdjustmentPanel::edited, this, [this] { markError({}); });
    // How to shorten means something only when shortening.
    connect(ui.shortenTerm, &QRadioButton::toggled, ui.shortening, &QWidget::setEnabled);
    // The choice is stored apart from the button, which showPart() may set otherwise for a single
    // loan. The rows are then chosen again, since only the commercial part can take a spread.
    connect(ui.fundPart, &QRadioButton::toggled, this, [this](bool fund) {
        chosenPart = fund ? core::LoanPart::fund : core::LoanPart::commercial;
        showKinds();
        emit edited();
    });
    connect(ui.list, &EntryList::selectedChanged, this, [this] {
        ui.remove->setEnabled(ui.list->selectedRow() >= 0);
    });
    connect(ui.remove, &QPushButton::clicked, this, &AdjustmentPanel::removeSelected);
    connect(ui.clear, &QPushButton::clicked, &session, &PlanSession::clear);
    // A refusal stands until the adjustment is edited.
    connect(this, &AdjustmentPanel::edited, &session, &PlanSession::clearRefusal);
}

// What the next adjustment is: its loan part, then a prepayment or a rate change.
QWidget *AdjustmentPanel::createInputs()
{
    auto *box = new QGroupBox(QStringLiteral("提前还款与利率调整"));
    box->setObjectName("adjustmentBox");
    QGridLayout *grid = captionedForm(box);
    ui.parts = optionPair("adjustmentPart", &ui.commercialPart, "commercialPart",
                          QStringLiteral("商业贷款"), &ui.fundPart, "fundPart",
                          QStringLiteral("公积金贷款"));
    addFormRow(grid, QStringLiteral("适用贷款"), ui.parts, {});

    ui.prepayPeriod = formField("prepayPeriod", QStringLiteral("提前还款期数"));
    ui.prepayDate = formField("prepayDate", QStringLiteral("提前还款日期"));
    ui.prepayAmount = formField("prepayAmount", QStringLiteral("提前还款金额"));
    // Both the period and the date row are made at once; setDated() decides which of them shows.
    prepayPeriodRow =
        addShownRow(grid, QStringLiteral("提前还款期数"), ui.prepayPeriod, QStringLiteral("期"));
    prepayDateRow = addShownRow(grid, QStringLiteral("提前还款日期"), ui.prepayDate, {});
    addFormRow(grid, QStringLiteral("提前还款金额"), ui.prepayAmount, QStringLiteral("元"));
    addFormRow(grid, QStringLiteral("提前还款后"),
               optionPair("prepayStrategy", &ui.shortenTerm, "shortenTerm",
                          QStringLiteral("缩短期限"), &ui.lowerPayment, "lowerPayment",
                          QStringLiteral("减少月供")),
               {});
    ui.shortening = optionPair("shortening", &ui.keepPayment, "keepPayment",
                               QStringLiteral("月供不变"), &ui.wholeMonths, "wholeMonths",
                               QStringLiteral("按整月重算"));
    const QString shorteningHelp =
        QStringLiteral("月供不变：保持原月供，最后一期还清余额；"
                       "按整月重算：缩短到整月数，并按剩余期数重算月供");
    ui.shortening->setToolTip(shorteningHelp);
    for (QRadioButton *option : {ui.keepPayment, ui.wholeMonths})
        option->setAccessibleDescription(shorteningHelp);
    addFormRow(grid, QStringLiteral("缩短方式"), ui.shortening, {});
    ui.addPrepayment = pushButton(QStringLiteral("添加提前还款"), "addPrepayment");
    addButtonRow(grid, ui.addPrepayment);

    ui.ratePeriod = formField("ratePeriod", QStringLiteral("利率调整期数"));
    ui.rateDate = formField("rateDate", QStringLiteral("利率调整日期"));
    ui.newRate = formField("newRate", QStringLiteral("调整后年利率"));
    ui.newSpread = formField("newSpread", QStringLiteral("调整后加点"));
    ratePeriodRow =
        addShownRow(grid, QStringLiteral("利率调整期数"), ui.ratePeriod, QStringLiteral("期"));
    rateDateRow = addShownRow(grid, QStringLiteral("利率调整日期"), ui.rateDate, {});
    newRateRow = addShownRow(grid, QStringLiteral("调整后年利率"), ui.newRate, QStringLiteral("%"));
    ui.newSpread->setPlaceholderText(QStringLiteral("基点"));
    ui.newSpread->setToolTip(QStringLiteral("LPR加减的基点数，-500至500"));
    newSpreadRow = addShownRow(grid, QStringLiteral("调整后加点"), ui.newSpread, {});
    ui.billed = new QCheckBox(QStringLiteral("本期已出账"));
    ui.billed->setObjectName("billed");
    ui.billed->setToolTip(QStringLiteral("调整日所在期的月供已经出账：该期月供不变，从下一期起重算"));
    grid->addWidget(ui.billed, grid->rowCount(), 1, 1, 2, Qt::AlignLeft);
    ui.addRateChange = pushButton(QStringLiteral("添加利率调整"), "addRateChange");
    ui.addSpreadChange = pushButton(QStringLiteral("添加加点调整"), "addSpreadChange");
    // One place: only the one the part takes shows.
    const int buttons = grid->rowCount();
    // The row number is read once, before either button is added: asking rowCount() again after
    // the first would put the second one row lower.
    grid->addWidget(ui.addRateChange, buttons, 1, Qt::AlignRight);
    grid->addWidget(ui.addSpreadChange, buttons, 1, Qt::AlignRight);
    return box;
}

// The adjustments in period order, and the interest they save.
QWidget *AdjustmentPanel::createList()
{
    auto *box = new QGroupBox(QStringLiteral("已添加的调整"));
    box->setObjectName("adjustmentListBox");
    QGridLayout *grid = captionedForm(box);
    ui.list = new EntryList;
    ui.list->setObjectName("adjustmentList");
    ui.list->setAccessibleName(QStringLiteral("调整列表"));
    // The height is fixed at six lines of text plus the frame, so the buttons below stay in place
    // as entries come and go.
    ui.list->setFixedHeight(6 * fontMetrics().height() + 2 * ui.list->frameWidth());
    // A reason for not applying an entry keeps to one line or two.
    ui.list->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("（未应用：第36期已超过最后一期（第24期））")) +
                             2 * ui.list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    grid->addWidget(ui.list, 0, 0, 1, 3);
    auto *remove = new QAction(QStringLiteral("删除所选"), ui.list);
    remove->setShortcut(QKeySequence::Delete);
    // Delete works only while the list itself has the focus, so the key keeps its editing use in
    // the text fields. For that the action must belong to the list, which addAction() sees to.
    remove->setShortcutContext(Qt::WidgetShortcut);
    ui.list->addAction(remove);
    connect(remove, &QAction::triggered, this, &AdjustmentPanel::removeSelected);

    auto *buttons = new QHBoxLayout;
    ui.remove = pushButton(QStringLiteral("删除所选"), "removeAdjustment");
    ui.clear = pushButton(QStringLiteral("清空调整"), "clearAdjustments");
    buttons->addStretch(1);
    buttons->addWidget(ui.remove);
    buttons->addWidget(ui.clear);
    grid->addLayout(buttons, 1, 0, 1, 3);

    ui.savedInterest = formField("savedInterest", QStringLiteral("节省利息"), true);
    const QString saving = QStringLiteral("不做调整时的利息总额减去现在的利息总额；利率上调时为负数");
    ui.savedInterest->setToolTip(saving);
    ui.savedInterest->setAccessibleDescription(saving);
    addFormRow(grid, QStringLiteral("节省利息"), ui.savedInterest, {});
    QLabel *basis = formText(QStringLiteral("与不做任何调整的计划相比"), "savedInterestBasis");
    basis->setWordWrap(true);
    grid->addWidget(basis, grid->rowCount(), 1, 1, 2);
    return box;
}

// Both request paths pass through here. A good reading also goes through markError(), which takes
// off an earlier mark. The two fields are remembered only after the reading has succeeded, so
// accepted() clears those of the adjustment that was passed on.
bool AdjustmentPanel::mayAdd(const core::FieldError &error, bool read, QLineEdit *at,
                               QLineEdit *value)
{
    if (!valid)
        return false; // 提示 says what is wrong with the loan
    markError(error);
    if (!read) {
        session.refuse(QString::fromStdString(error.text));
        return false;
    }
    askedPeriod = at;
    askedValue = value;
    return true;
}

// If the session gives no index, the typed text stays in place to be corrected and sent again.
void AdjustmentPanel::request(const core::AdjustmentRead &read, QLineEdit *period,
                              QLineEdit *value)
{
    if (!mayAdd(read.error, read.adjustment.has_value(), period, value))
        return;
    if (const std::optional<int> index = session.add(*read.adjustment))
        accepted(*index);
}

void AdjustmentPanel::requestDated(const core::DatedAdjustmentRead &read, QLineEdit *date,
                                   QLineEdit *value)
{
    if (!mayAdd(read.error, read.adjustment.has_value(), date, value))
        return;
    if (const std::optional<int> index = session.addDated(*read.adjustment))
        accepted(*index);
}

// A spread change can only be made by date; in period mode this does nothing.
void AdjustmentPanel::requestSpreadChange()
{
    if (dated)
        requestDated(core::readSpreadChange(ui.rateDate->text().toStdString(),
                                            ui.newSpread->text().toStdString(), ui.billed->isChecked()),
                     ui.rateDate, ui.newSpread);
}

// The reader's field at fault carries its error; the others none.
void AdjustmentPanel::markError(const core::FieldError &error)
{
    using F = core::PlanField;
    markFieldErrors({{F::prepaymentPeriod, ui.prepayPeriod},
                     {F::prepaymentAmount, ui.prepayAmount},
                     {F::rateChangePeriod, ui.ratePeriod},
                     {F::newRate, ui.newRate},
                     {F::prepaymentDate, ui.prepayDate},
                     {F::rateChangeDate, ui.rateDate},
                     {F::newSpread, ui.newSpread}},
                    error);
}

void AdjustmentPanel::requestPrepayment()
{
    const auto strategy = ui.lowerPayment->isChecked() ? core::PrepayStrategy::lowerPayment
                                                       : core::PrepayStrategy::shortenTerm;
    // The shortening pair keeps its setting while it is disabled, so it counts only with
    // shortenTerm: with 减少月供 chosen and 按整月重算 still checked, this is false.
    const bool whole = strategy == core::PrepayStrategy::shortenTerm && ui.wholeMonths->isChecked();
    if (dated) {
        requestDated(core::readDatedPrepayment(
                         ui.prepayDate->text().toStdString(), ui.prepayAmount->text().toStdString(),
                         strategy, whole ? core::Shortening::wholeMonths : core::Shortening::keepPayment,
                         nextPart()),
                     ui.prepayDate, ui.prepayAmount);
        return;
    }
    core::AdjustmentRead read = core::readPrepayment(
        ui.prepayPeriod->text().toStdString(), ui.prepayAmount->text().toStdString(), strategy,
        nextPart());
    // The period reader is given no shortening, so it is filled in afterwards. A failed reading
    // has no adjustment to write to, hence the first test.
    if (read.adjustment && strategy == core::PrepayStrategy::shortenTerm &&
        ui.wholeMonths->isChecked())
        read.adjustment->shortening = core::Shortening::wholeMonths;
    request(read, ui.prepayPeriod, ui.prepayAmount);
}

void AdjustmentPanel::requestRateChange()
{
    // By date the reader also takes 本期已出账; in period mode that box is hidden and its state is not
    // read.
    if (dated) {
        requestDated(core::readDatedRateChange(ui.rateDate->text().toStdString(),
                                               ui.newRate->text().toStdString(), nextPart(),
                                               ui.billed->isChecked()),
                     ui.rateDate, ui.newRate);
        return;
    }
    request(core::readRateChange(ui.ratePeriod->text().toStdString(),
                                 ui.newRate->text().toStdString(), nextPart()),
            ui.ratePeriod, ui.newRate);
}

void AdjustmentPanel::accepted(int index)
{
    // Clearing a field that has text sends textChanged, so edited() goes out and drops marks and
    // refusal as if the user had typed. A null pointer is passed over.
    for (QLineEdit *edit : {askedPeriod, askedValue})
        if (edit)
            edit->clear();
    askedPeriod = askedValue = nullptr;
    if (index >= 0 && index < ui.list->count())
        ui.list->setCurrentRow(index);
}

void AdjustmentPanel::removeSelected()
{
    const int row = ui.list->selectedRow();
    if (row < 0)
        return;
    // The entry goes before the rows are counted. Of three entries, removing row 2 leaves two and
    // selects min(2, 1) = 1; removing row 0 selects the entry that moved up to row 0.
    session.remove(row);
    // The next entry, so that pressing again removes it too.
    if (ui.list->count() > 0)
        ui.list->setCurrentRow(std::min(row, ui.list->count() - 1));
}

// The plan's flags are stored first because showPart() and showKinds() work from them through
// nextPart(). Removing and clearing depend on the entries alone, so they stay possible while the
// loan is invalid; adding does not.
void AdjustmentPanel::show(const PlanView &view)
{
    // A view by period leaves the last value standing; showKinds() ignores it then, as it also
    // asks for dated.
    if (view.dated)
        lpr = view.lpr;
    valid = view.shows;
    combined = view.combined;
    singlePart = view.singlePart;
    ui.list->show(view.entries);
    ui.remove->setEnabled(ui.list->selectedRow() >= 0);
    ui.clear->setEnabled(ui.list->count() > 0);
    for (QPushButton *add : {ui.addPrepayment, ui.addRateChange, ui.addSpreadChange})
        add->setEnabled(valid);
    ui.savedInterest->setText(view.savedInterest ? yuanText(*view.savedInterest) : QString());
    showPart();
    showKinds();
}

// Nothing typed is cleared here, and the mode is stored before showKinds() is called, which reads
// it.
void AdjustmentPanel::setDated(bool on)
{
    dated = on;
    prepayPeriodRow.setVisible(!on);
    ratePeriodRow.setVisible(!on);
    prepayDateRow.setVisible(on);
    rateDateRow.setVisible(on);
    ui.billed->setVisible(on);
    showKinds();
}

// An LPR part's rate moves with its spread; any other part's is typed.
void AdjustmentPanel::showKinds()
{
    // In a dated LPR plan for a combined loan, choosing 公积金贷款 brings up the rate row and choosing
    // 商业贷款 the spread row. Without dates or LPR both parts get the rate row.
    const bool spread = dated && lpr && nextPart() == core::LoanPart::commercial;
    newRateRow.setVisible(!spread);
    ui.addRateChange->setVisible(!spread);
    newSpreadRow.setVisible(spread);
    ui.addSpreadChange->setVisible(spread);
}

// The pair is for a combined loan; a single loan shows, disabled, the part it has.
void AdjustmentPanel::showPart()
{
    // The button is then set to what nextPart() gives, with the signals of fundPart held back. Let
    // through, a mere refresh could overwrite chosenPart and emit edited(), which drops the
    // session's refusal.
    ui.parts->setEnabled(combined);
    // Showing the part the loan has is not the user's choice of one.
    const QSignalBlocker quiet(ui.fundPart);
    (nextPart() == core::LoanPart::fund ? ui.fundPart : ui.commercialPart)->setChecked(true);
}

core::LoanPart AdjustmentPanel::nextPart() const
{
    // The test groups as (!valid || combined). A choice made on a combined loan outlasts a single
    // one: with fund chosen, a valid single commercial loan gives commercial here, and a later
    // combined loan gives fund again.
    return !valid || combined ? chosenPart : singlePart;
}

} // namespace ui
