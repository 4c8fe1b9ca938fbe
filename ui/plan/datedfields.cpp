/*
 * Runs the form fields of the calculation by dates, next to the periodic fields they partly
 * replace. The add methods build the rows into a grid of the caller's, and attach, which needs all
 * of them built, then connects them and takes the periodic fields. From there an edit first fills
 * in the values that follow from it, unless the user has typed them, and is then reported once.
 * The read and set methods carry the values to and from core's input, and showMode decides which
 * rows are visible.
 */
#include "ui/plan/datedfields.h"

#include "core/planfields.h"
#include "core/plantext.h"
#include "ui/store/lprquotes.h"
#include "ui/view/plantext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace ui {

namespace {

core::Date dateOf(const QDate &day) { return {day.year(), day.month(), day.day()}; }

// The first day of the next month, so the day never has to fit a shorter month: 2021-12-31 gives
// 2022-01-01 and 2021-01-31 gives 2021-02-01.
core::Date monthAfter(core::Date day)
{
    return day.month == 12 ? core::Date{day.year + 1, 1, 1} : core::Date{day.year, day.month + 1, 1};
}

// Sets a prefilled field without it counting as an edit of the plan: the
// edit that caused it recomputes once.
void prefill(QLineEdit *edit, const QString &text)
{
    if (edit->text() == text)
        return;
    // Blocks textChanged, so neither `edited` nor a further prefill follows from this change.
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

} // namespace

DatedFields::DatedFields(QObject *parent) : QObject(parent) {}

// Its row is not kept, since it shows in both modes and showMode never has to hide it.
void DatedFields::addModeRow(QGridLayout *grid)
{
    addFormRow(grid, QStringLiteral("计算方式"),
               optionPair("calculation", &ui.periodic, "periodicMode", QStringLiteral("按期计算"),
                          &ui.dated, "datedMode", QStringLiteral("按日期计算")),
               {});
}

// The choice of rate kind shows throughout the dated mode, the other rows only for an LPR loan;
// they are kept as members so that showMode can switch them.
void DatedFields::addCommercialRows(QGridLayout *grid)
{
    kindRow = addShownRow(grid, QStringLiteral("商业贷款利率"),
                          optionPair("commercialKind", &ui.fixedRate, "fixedRate",
                                     QStringLiteral("固定利率"), &ui.lprRate, "lprRate",
                                     QStringLiteral("LPR浮动")),
                          {});
    ui.spread = formField("spread", QStringLiteral("加点"));
    ui.spread->setToolTip(QStringLiteral("LPR加减的基点数，-500至500，如 -30"));
    ui.spread->setPlaceholderText(QStringLiteral("基点"));
    spreadRow = addShownRow(grid, QStringLiteral("加点"), ui.spread, {});
    ui.baseLpr = formField("baseLpr", QStringLiteral("基准LPR"));
    ui.baseLpr->setToolTip(QStringLiteral("默认为放款日期适用的LPR报价；转换为LPR的贷款可填写转换时的基准"));
    baseRow = addShownRow(grid, QStringLiteral("基准LPR"), ui.baseLpr, QStringLiteral("%"));
    repricingRow = addShownRow(grid, QStringLiteral("重定价日"),
                               optionPair("repricing", &ui.january, "januaryRepricing",
                                          QStringLiteral("每年1月1日"), &ui.anniversary,
                                          "anniversaryRepricing", QStringLiteral("放款日对应日")),
                               {});
    // An output: showRates fills it from the computed plan, and read() does not take it.
    ui.commercialRate = formField("commercialRateShown", QStringLiteral("商业贷款年利率"), true);
    ui.commercialRate->setAccessibleDescription(QStringLiteral("基准LPR加上加点"));
    commercialRateRow =
        addShownRow(grid, QStringLiteral("商业贷款年利率"), ui.commercialRate, QStringLiteral("%"));
}

void DatedFields::addFundRows(QGridLayout *grid)
{
    ui.fundFollows = new QCheckBox(QStringLiteral("随公积金利率表调整"));
    ui.fundFollows->setObjectName("fundFollowsTable");
    ui.fundFollows->setChecked(true);
    // The box carries its own text and spans the field and unit columns, so the row has no label
    // or unit; wrapping it as a row lets showMode hide it like the others.
    followsRow = {nullptr, ui.fundFollows, nullptr};
    grid->addWidget(ui.fundFollows, grid->rowCount(), 1, 1, 2, Qt::AlignLeft);
    // Filled by showRates as well, and not part of what read() takes.
    ui.fundRate = formField("fundRateShown", QStringLiteral("公积金贷款年利率"), true);
    ui.fundRate->setAccessibleDescription(QStringLiteral("公积金利率表在放款日期的利率"));
    fundRateRow =
        addShownRow(grid, QStringLiteral("公积金贷款年利率"), ui.fundRate, QStringLiteral("%"));
}

// Starts from today: the date, and its day as the due day, which is the same rule as
// prefillFromDisbursed uses. The texts are set before attach connects the fields, so they trigger
// no prefill and count as no edit.
void DatedFields::addDateRows(QGridLayout *grid)
{
    ui.disbursed = formField("disbursed", QStringLiteral("放款日期"));
    ui.disbursed->setToolTip(QStringLiteral("如 2021-07-27、2021/7/27 或 2021年7月27日"));
    ui.disbursed->setText(QString::fromStdString(core::dateText(dateOf(QDate::currentDate()))));
    disbursedRow = addShownRow(grid, QStringLiteral("放款日期"), ui.disbursed, {});
    ui.dueDay = formField("dueDay", QStringLiteral("还款日"));
    ui.dueDay->setText(QString::number(QDate::currentDate().day()));
    dueDayRow = addShownRow(grid, QStringLiteral("还款日"), ui.dueDay, QStringLiteral("日"));
}

void DatedFields::addClosingRows(QGridLayout *grid)
{
    QWidget *rounding = optionPair("rounding", &ui.carry, "carryRounding", QStringLiteral("截位结转"),
                                   &ui.half, "halfRounding", QStringLiteral("四舍五入"));
    rounding->setToolTip(QStringLiteral("截位结转：每期利息舍去分以下，余数结转下期；"
                                        "四舍五入：每期利息四舍五入到分"));
    roundingRow = addShownRow(grid, QStringLiteral("利息取整"), rounding, {});
    // In the order of core::DayCount.
    ui.dayCount = new QComboBox;
    ui.dayCount->setObjectName("dayCount");
    ui.dayCount->setAccessibleName(QStringLiteral("计息天数"));
    ui.dayCount->addItems({QStringLiteral("30/360"), QStringLiteral("实际天数/360"), QStringLiteral("实际天数/365")});
    ui.dayCount->setToolTip(QStringLiteral("30/360：整月按30天计息；实际天数：每期按日历天数计息，"
                                           "年息除以360或365"));
    dayCountRow = addShownRow(grid, QStringLiteral("计息天数"), ui.dayCount, {});
    ui.settleInterest = new QCheckBox(QStringLiteral("提前还款时结清利息"));
    ui.settleInterest->setObjectName("settleInterestOnPrepayment");
    ui.settleInterest->setAccessibleName(QStringLiteral("提前还款时结清利息"));
    ui.settleInterest->setToolTip(QStringLiteral("提前还款先结清上一还款日以来的利息，余额从还款当日起计息"));
    settleRow = {nullptr, ui.settleInterest, nullptr};
    grid->addWidget(ui.settleInterest, grid->rowCount(), 1, 1, 2, Qt::AlignLeft);
    ui.rateTables = pushButton(QStringLiteral("利率表…"), "rateTables");
    ui.rateTables->setToolTip(QStringLiteral("LPR与公积金利率，可添加假设的LPR报价"));
    addButtonRow(grid, ui.rateTables);
}

// To be called once, after all rows are built, as it connects their widgets; a second call would
// double the connections. Slots run in the order they are connected, which the order below relies
// on.
void DatedFields::attach(const Periodic &fields)
{
    periodic = fields;
    connect(ui.rateTables, &QPushButton::clicked, this, &DatedFields::rateTablesRequested);
    // One button of the pair is enough: choosing the other switches this one off, which toggles it
    // too. The rows are switched before modeChanged goes out.
    connect(ui.dated, &QRadioButton::toggled, this, [this] {
        showMode();
        emit modeChanged();
    });
    // Again one button of each pair, since connecting both would report a single choice twice.
    for (QRadioButton *option : {ui.lprRate, ui.anniversary, ui.half})
        connect(option, &QRadioButton::toggled, this, &DatedFields::edited);
    connect(ui.dayCount, &QComboBox::currentIndexChanged, this, &DatedFields::edited);
    connect(ui.settleInterest, &QCheckBox::toggled, this, &DatedFields::edited);
    connect(ui.lprRate, &QRadioButton::toggled, this, &DatedFields::showMode);
    connect(ui.fundFollows, &QCheckBox::toggled, this, [this] {
        showMode();
        emit edited();
    });
    // The prefills first, so that the one recomputation sees them.
    connect(ui.disbursed, &QLineEdit::textChanged, this, &DatedFields::prefillFromDisbursed);
    // The quote depends on the term, so a new term can change the base.
    connect(periodic.years, &QLineEdit::textChanged, this, &DatedFields::prefillBase);
    for (QLineEdit *edit : {ui.spread, ui.baseLpr, ui.disbursed, ui.dueDay})
        connect(edit, &QLineEdit::textChanged, this, &DatedFields::edited);
    // textEdited comes only from the user, not from setText, so prefilled values don't count as
    // typed. A field once typed in is left alone, even when emptied, until set() judges it anew.
    connect(ui.dueDay, &QLineEdit::textEdited, this, [this] { dueDayTyped = true; });
    connect(ui.baseLpr, &QLineEdit::textEdited, this, [this] { baseTyped = true; });
    connect(periodic.firstYear, &QLineEdit::textEdited, this, [this] { firstYearTyped = true; });
    connect(periodic.firstMonth, &QLineEdit::textEdited, this, [this] { firstMonthTyped = true; });
    prefillBase();
}

bool DatedFields::dated() const { return ui.dated->isChecked(); }

// Changes visibility only: hidden fields keep their values, so going back to a mode finds them as
// they were. The periodic rate fields give way only where a dated row takes their place; a dated
// loan at a fixed rate still uses the periodic commercial rate.
void DatedFields::showMode()
{
    const bool on = dated();
    const bool lpr = on && ui.lprRate->isChecked();
    const bool follows = on && ui.fundFollows->isChecked();
    kindRow.setVisible(on);
    for (const FormRow &row : {spreadRow, baseRow, repricingRow, commercialRateRow})
        row.setVisible(lpr);
    periodic.commercialRate.setVisible(!lpr);
    followsRow.setVisible(on);
    fundRateRow.setVisible(follows);
    periodic.fundRate.setVisible(!follows);
    for (const FormRow &row : {disbursedRow, dueDayRow, roundingRow, dayCountRow, settleRow})
        row.setVisible(on);
}

// Nothing while the date does not read, as when it is half typed; the reason is dropped here.
std::optional<core::Date> DatedFields::disbursedDate() const
{
    return core::readDate(ui.disbursed->text().toStdString(), "放款日期").date;
}

// The term in months, when it reads.
std::optional<int> DatedFields::months() const
{
    const core::NumberRead term = core::readAmount(periodic.years->text().toStdString(), "还款年数");
    // Above 10,000, which is 100 years, a term is refused; the limit also keeps the result within
    // an int.
    if (!term.error.empty() || term.value <= 0 || term.value > 10'000)
        return std::nullopt;
    // The term is read in hundredths of a year: 20 years is 2,000, and 2,000 * 12 / 100 gives 240
    // months. A part of a month is cut off.
    return int(term.value * 12 / 100);
}

// The quote that applies on the disbursement date, assumed quotes included; empty when the date
// does not read or no quote is found.
QString DatedFields::basePrefill() const
{
    const std::optional<core::Date> day = disbursedDate();
    if (!day)
        return {};
    const std::vector<core::LprQuote> assumed = LprQuotes::instance().assumed();
    // A term that does not read counts as 360 months, so the base can be filled in before the term
    // is.
    const std::optional<std::int64_t> quote = core::lprOn(*day, months().value_or(360), assumed);
    return quote ? quoteRateText(*quote) : QString();
}

// Leaves a typed base alone. Otherwise the field follows the quote, and is emptied when there is
// none.
void DatedFields::prefillBase()
{
    if (!baseTyped)
        prefill(ui.baseLpr, basePrefill());
}

// For 2021-07-27 the due day becomes 27 and the first payment 2021 and 8; for 2021-12-31 they are
// 31, 2022 and 1. Each field follows the date until the user types in that one.
void DatedFields::prefillFromDisbursed()
{
    const std::optional<core::Date> day = disbursedDate();
    // While the date is being typed it often does not read; the earlier values then stay.
    if (!day)
        return;
    const core::Date first = monthAfter(*day);
    if (!dueDayTyped)
        prefill(ui.dueDay, QString::number(day->day));
    if (!firstYearTyped)
        prefill(periodic.firstYear, QString::number(first.year));
    if (!firstMonthTyped)
        prefill(periodic.firstMonth, QString::number(first.month));
    prefillBase();
}

// Copies the texts as typed and checks nothing, so that errors come from core. Fields in hidden
// rows are read too. Other members of the input, such as the assumed quotes, are left as they
// were.
void DatedFields::read(core::DatedInput &input) const
{
    input.disbursed = ui.disbursed->text().toStdString();
    input.dueDay = ui.dueDay->text().toStdString();
    input.commercialKind = ui.lprRate->isChecked() ? core::RateKind::lpr : core::RateKind::fixed;
    input.spreadBp = ui.spread->text().toStdString();
    input.baseLpr = ui.baseLpr->text().toStdString();
    input.repricing = ui.anniversary->isChecked() ? core::Repricing::anniversary : core::Repricing::january;
    input.fundFollowsTable = ui.fundFollows->isChecked();
    input.rounding = ui.half->isChecked() ? core::Rounding::half : core::Rounding::carry;
    // The index is the enum value. It is -1 when nothing is selected, which counts as the first
    // entry.
    input.dayCount = static_cast<core::DayCount>(std::max(ui.dayCount->currentIndex(), 0));
    input.settleInterestOnPrepayment = ui.settleInterest->isChecked();
}

// Shows a given plan. The periodic fields must already hold that plan's term and first payment,
// because the comparisons at the end read them to tell typed values from prefilled ones.
void DatedFields::set(const core::DatedInput &input, bool on)
{
    // Keeps the signals quiet for the whole call: otherwise each field would report an edit, and
    // the new date would overwrite plan values that are set or compared later. Both buttons of a
    // pair are listed, as checking one also toggles the other.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(ui.disbursed), QSignalBlocker(ui.dueDay),     QSignalBlocker(ui.spread),
        QSignalBlocker(ui.baseLpr),   QSignalBlocker(ui.fixedRate),  QSignalBlocker(ui.lprRate),
        QSignalBlocker(ui.january),   QSignalBlocker(ui.anniversary), QSignalBlocker(ui.fundFollows),
        QSignalBlocker(ui.carry),     QSignalBlocker(ui.half),       QSignalBlocker(ui.periodic),
        QSignalBlocker(ui.dated),     QSignalBlocker(ui.dayCount),   QSignalBlocker(ui.settleInterest)};
    ui.disbursed->setText(QString::fromStdString(input.disbursed));
    ui.dueDay->setText(QString::fromStdString(input.dueDay));
    ui.spread->setText(QString::fromStdString(input.spreadBp));
    ui.baseLpr->setText(QString::fromStdString(input.baseLpr));
    (input.commercialKind == core::RateKind::lpr ? ui.lprRate : ui.fixedRate)->setChecked(true);
    (input.repricing == core::Repricing::anniversary ? ui.anniversary : ui.january)->setChecked(true);
    ui.fundFollows->setChecked(input.fundFollowsTable);
    (input.rounding == core::Rounding::half ? ui.half : ui.carry)->setChecked(true);
    ui.dayCount->setCurrentIndex(static_cast<int>(input.dayCount));
    ui.settleInterest->setChecked(input.settleInterestOnPrepayment);
    (on ? ui.dated : ui.periodic)->setChecked(true);

    const std::optional<core::Date> day = disbursedDate();
    const core::Date first = day ? monthAfter(*day) : core::Date{};
    // A value that differs from what the date would prefill counts as typed and is kept. With a
    // date of 2021-07-27, a due day of 20 stays when the date changes, while 27 goes on following
    // it. If the date does not read, all three count as typed.
    dueDayTyped = !day || ui.dueDay->text() != QString::number(day->day);
    firstYearTyped = !day || periodic.firstYear->text() != QString::number(first.year);
    firstMonthTyped = !day || periodic.firstMonth->text() != QString::number(first.month);
    // An empty base counts as not typed, so the next line fills it with the quote.
    baseTyped = !ui.baseLpr->text().isEmpty() && ui.baseLpr->text() != basePrefill();
    prefillBase();
    // Called by hand, since the blocked buttons did not report the mode.
    showMode();
}

void DatedFields::markError(const core::FieldError &error)
{
    using F = core::PlanField;
    // Only the fields with free text are listed; the other inputs offer fixed choices and cannot
    // hold a text that fails to read.
    markFieldErrors({{F::disbursed, ui.disbursed},
                     {F::dueDay, ui.dueDay},
                     {F::spread, ui.spread},
                     {F::baseLpr, ui.baseLpr}},
                    error);
}

// Shows the first rate of each part. A plan with an error, without an LPR part or without a fund
// part leaves the field empty, so that no rate of an earlier plan stays on show.
void DatedFields::showRates(const core::DatedResult &plan)
{
    const bool shows = plan.error.empty();
    ui.commercialRate->setText(shows && plan.commercialLpr && !plan.commercialRates.empty()
                                   ? QString::fromStdString(core::rateText(plan.commercialRates.front().rate, false))
                                   : QString());
    ui.fundRate->setText(shows && plan.hasFund && !plan.fundRates.empty()
                             ? QString::fromStdString(core::rateText(plan.fundRates.front().rate, false))
                             : QString());
}

} // namespace ui
