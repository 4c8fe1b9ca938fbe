/*
 * Builds the loan form from the loanFields() table and moves its contents to and from a PlanState.
 * Each table entry becomes a Control, and state, set, showMode and markError all walk that one
 * list, so they follow the table. The due day, first payment month and base LPR are prefilled from
 * the disbursement date, the base also from the term, until the user types in them; the typed
 * flags remember that. User edits emit edited or modeChanged, while prefills and set write with
 * signals blocked, so the form must bring dependent rows and values up to date itself.
 */
#include "ui/loan/loanform.h"

#include "core/plan/planfields.h"
#include "core/plan/plantext.h"
#include "ui/document/loanfields.h"
#include "ui/loan/ratechoices.h"
#include "ui/store/lprquotes.h"
#include "ui/view/plantext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstring>

namespace ui {

namespace {

core::Date dateOf(const QDate &day) { return {day.year(), day.month(), day.day()}; }

core::Date monthAfter(core::Date day)
{
    // The callers use only the year and month, so the day is simply 1; 2024-12-15 gives January
    // 2025.
    return day.month == 12 ? core::Date{day.year + 1, 1, 1} : core::Date{day.year, day.month + 1, 1};
}

// Sets a prefilled field without it counting as an edit of the plan: the
// edit that caused it recomputes once.
void prefill(QLineEdit *edit, const QString &text)
{
    // setText would move the cursor and clear the undo history even for an equal text.
    if (edit->text() == text)
        return;
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

QString utf8(const char *text) { return QString::fromUtf8(text); }

const char *objectNameOf(const LoanField &f) { return f.objectName ? f.objectName : f.key; }

} // namespace

LoanForm::LoanForm(LprQuotes &quotes, QWidget *parent) : QGroupBox(QStringLiteral("贷款"), parent), quotes(quotes)
{
    setObjectName("loanBox");
    createRows();
    // These defaults go in before any signal is connected, so building the form reports no edit.
    // On 31 January addMonths gives the last day of February, but only its year and month are
    // used.
    const QDate today = QDate::currentDate(), next = today.addMonths(1);
    edit("firstYear")->setText(QString::number(next.year()));
    edit("firstMonth")->setText(QString::number(next.month()));
    edit("disbursed")->setText(QString::fromStdString(core::dateText(dateOf(today))));
    edit("dueDay")->setText(QString::number(today.day()));
    control("fundFollowsTable").check->setChecked(true);

    // The prefills first, so that the one recomputation of an edit sees them.
    connect(edit("disbursed"), &QLineEdit::textChanged, this, &LoanForm::prefillFromDisbursed);
    connect(edit("years"), &QLineEdit::textChanged, this, &LoanForm::prefillBase);
    // textEdited fires for typing only, not for setText, so prefills never mark a field as typed;
    // the same holds for the three connections below.
    connect(edit("dueDay"), &QLineEdit::textEdited, this, [this] { dueDayTyped = true; });
    connect(edit("baseLpr"), &QLineEdit::textEdited, this, [this] { baseTyped = true; });
    connect(edit("firstYear"), &QLineEdit::textEdited, this, [this] { firstYearTyped = true; });
    connect(edit("firstMonth"), &QLineEdit::textEdited, this, [this] { firstMonthTyped = true; });
    for (const Control &c : controls)
        connectControl(c);
    // The date was set before its connection existed, so the first base rate has to be asked for
    // here.
    prefillBase();
    // As wide as every row of both modes, so that switching moves nothing.
    setMinimumWidth(minimumSizeHint().width());
    showMode();
}

void LoanForm::createRows()
{
    QGridLayout *grid = captionedForm(this);

    const std::span<const LoanField> fields = loanFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const LoanField &f = fields[k];
        QGridLayout *into = grid;
        Control c = makeControl(f);
        // Fields sharing a row must be neighbours in the table, and both must be text fields, as
        // their edit pointers are used below.
        if (k + 1 < fields.size() && fields[k + 1].row == f.row) {
            // Two fields of one row (首次还款): narrower, each with its unit.
            Control second = makeControl(fields[k + 1]);
            auto *both = new QWidget;
            both->setObjectName("firstPayment");
            auto *row = new QHBoxLayout(both);
            row->setContentsMargins(0, 0, 0, 0);
            for (QLineEdit *e : {c.edit, second.edit}) {
                e->setMinimumWidth(0);
                e->setMinimumWidth(std::max(e->fontMetrics().horizontalAdvance(QStringLiteral("20000")) + 12,
                                            e->minimumSizeHint().width()));
            }
            row->addWidget(c.edit, 3);
            row->addWidget(formText(utf8(f.unit)));
            row->addWidget(second.edit, 2);
            row->addWidget(formText(utf8(fields[k + 1].unit)));
            // Must be set before the push_back calls, which store copies. Both controls hold the
            // same row, and showMode sets its visibility once for each, so their visibility rules
            // have to agree.
            c.row = second.row = addShownRow(into, utf8(f.label), both, {});
            controls.push_back(c);
            controls.push_back(second);
            // Skips the second field, which has just been placed with the first.
            ++k;
            continue;
        }
        if (f.control == FieldControl::check) {
            into->addWidget(c.check, into->rowCount(), 1, 1, 2, Qt::AlignLeft);
            c.row = {nullptr, c.check, nullptr};
        } else {
            c.row = addShownRow(into, utf8(f.label), c.widget, utf8(f.unit));
        }
        controls.push_back(c);
        // A typed rate gives way, in 按日期计算, to the one the plan starts at.
        if (f.shown == FieldShown::notLpr || f.shown == FieldShown::notFollows) {
            // This extra row is not in controls, so state and set ignore it; showMode decides when
            // it is visible and showRates fills its text.
            const bool commercial = f.shown == FieldShown::notLpr;
            QLineEdit *shown = formField(commercial ? "commercialRateShown" : "fundRateShown", utf8(f.accessibleName), true);
            shown->setAccessibleDescription(commercial ? QStringLiteral("基准LPR加上加点")
                                                       : QStringLiteral("公积金利率表在放款日期的利率"));
            (commercial ? commercialRateShown : fundRateShown) = shown;
            (commercial ? commercialShown : fundShown) = addShownRow(into, utf8(f.label), shown, utf8(f.unit));
        }
    }
    auto *rateTables = pushButton(QStringLiteral("利率表…"), "rateTables");
    rateTables->setToolTip(QStringLiteral("LPR与公积金利率，可添加假设的LPR报价"));
    addButtonRow(grid, rateTables);
    connect(rateTables, &QPushButton::clicked, this, &LoanForm::rateTablesRequested);
    tabInRowOrder(grid);
}

LoanForm::Control LoanForm::makeControl(const LoanField &f)
{
    Control c;
    // Points into the loanFields() table, which has to live as long as the form.
    c.field = &f;
    const char *name = objectNameOf(f);
    switch (f.control) {
    case FieldControl::text:
        c.widget = c.edit = formField(name, utf8(f.accessibleName));
        c.edit->setPlaceholderText(utf8(f.placeholder));
        break;
    case FieldControl::rateList:
        c.widget = c.list = rateList(name, utf8(f.accessibleName),
                                     f.error == core::PlanField::commercialRate ? commercialRateChoices(quotes.all())
                                                                                : fundRateChoices());
        break;
    case FieldControl::pair:
        // The first button stands for option 0 and the second for option 1; state, set and dated
        // rely on that order.
        c.widget = optionPair(name, &c.first, f.options[0].objectName, utf8(f.options[0].text), &c.second,
                              f.options[1].objectName, utf8(f.options[1].text));
        break;
    case FieldControl::check:
        c.widget = c.check = new QCheckBox(utf8(f.options[1].text[0] ? f.options[1].text : f.label));
        // So the text of option 1 is the caption only for a whenOn field that has one; the others
        // show their label.
        if (f.line != LineKind::whenOn)
            c.check->setText(utf8(f.label));
        c.check->setObjectName(QString::fromUtf8(name));
        c.check->setAccessibleName(c.check->text());
        break;
    case FieldControl::list:
        c.widget = c.list = new QComboBox;
        c.list->setObjectName(QString::fromUtf8(name));
        c.list->setAccessibleName(utf8(f.accessibleName));
        for (const FieldOption &o : f.options)
            c.list->addItem(utf8(o.text));
        break;
    }
    if (*f.toolTip)
        c.widget->setToolTip(utf8(f.toolTip));
    return c;
}

void LoanForm::connectControl(const Control &c)
{
    const bool mode = c.field->shown == FieldShown::modeChoice;
    // An editable list is watched through its text, which changes on typing as well as on picking;
    // its index would miss a typed rate.
    if (c.edit)
        connect(c.edit, &QLineEdit::textChanged, this, &LoanForm::edited);
    else if (c.list && c.list->isEditable())
        connect(c.list, &QComboBox::editTextChanged, this, &LoanForm::edited);
    else if (c.list)
        connect(c.list, &QComboBox::currentIndexChanged, this, &LoanForm::edited);
    else if (c.second || c.check) {
        // One of a pair changes whenever the choice does.
        QAbstractButton *button = c.second ? static_cast<QAbstractButton *>(c.second) : c.check;
        // Connected before the signal below, so the rows already match the new choice when a
        // receiver hears of it.
        connect(button, &QAbstractButton::toggled, this, &LoanForm::showMode);
        connect(button, &QAbstractButton::toggled, this, mode ? &LoanForm::modeChanged : &LoanForm::edited);
    }
}

// Keys come from the table. The reference points into controls, so it holds only while that vector
// does not grow, which is the case once createRows is done.
const LoanForm::Control &LoanForm::control(const char *key) const
{
    for (const Control &c : controls)
        if (std::strcmp(c.field->key, key) == 0)
            return c;
    // An unknown key is a programming error and ends the program, so callers need no check.
    qFatal("no loan field %s", key);
}

bool LoanForm::dated() const { return control("dated").second->isChecked(); }

PlanState LoanForm::state() const
{
    PlanState s;
    for (const Control &c : controls) {
        const LoanField &f = *c.field;
        // f.text is a pointer to a member of the plan's input; the text is copied unparsed, so a
        // bad entry reaches the state as typed.
        if (f.text)
            s.input.*f.text = (c.edit ? c.edit->text() : c.list->currentText()).toStdString();
        else if (c.second)
            f.setChoice(s, c.second->isChecked() ? 1 : 0);
        else if (c.check)
            f.setChoice(s, c.check->isChecked() ? 1 : 0);
        else
            f.setChoice(s, std::max(c.list->currentIndex(), 0));
    }
    return s;
}

// Signals stay blocked as long as the returned vector lives, so callers must keep it in a
// variable; a discarded result would unblock at once.
std::vector<QSignalBlocker> LoanForm::quiet()
{
    std::vector<QSignalBlocker> blockers;
    // Two per control is enough: a pair has two buttons, the other kinds a single widget.
    blockers.reserve(controls.size() * 2);
    for (const Control &c : controls) {
        for (QObject *o : {static_cast<QObject *>(c.edit), static_cast<QObject *>(c.list),
                           static_cast<QObject *>(c.first), static_cast<QObject *>(c.second),
                           static_cast<QObject *>(c.check)})
            if (o)
                blockers.emplace_back(o);
    }
    return blockers;
}

void LoanForm::set(const PlanState &s)
{
    {
        // Blocking also silences the prefills and showMode, which would otherwise run on a
        // half-loaded plan. The inner scope ends the block before both are done by hand below.
        const auto blockers = quiet();
        for (const Control &c : controls) {
            const LoanField &f = *c.field;
            if (f.text) {
                const QString text = QString::fromStdString(s.input.*f.text);
                if (c.edit)
                    c.edit->setText(text);
                else
                    c.list->setEditText(text);
                continue;
            }
            const int index = f.choice(s);
            if (c.second)
                (index ? c.second : c.first)->setChecked(true);
            else if (c.check)
                c.check->setChecked(index != 0);
            else
                c.list->setCurrentIndex(index);
        }
    }
    // The flags are not part of a plan, so they are inferred: a value equal to its prefill counts
    // as not typed. For a loan paid out on 2024-12-15, due day 15 and first payment 2025, 1 will
    // follow a later change of date, while due day 20 will stay. Without a readable date all three
    // are kept.
    const std::optional<core::Date> day = disbursedDate();
    const core::Date first = day ? monthAfter(*day) : core::Date{};
    dueDayTyped = !day || edit("dueDay")->text() != QString::number(day->day);
    firstYearTyped = !day || edit("firstYear")->text() != QString::number(first.year);
    firstMonthTyped = !day || edit("firstMonth")->text() != QString::number(first.month);
    QLineEdit *base = edit("baseLpr");
    // An empty base counts as not typed, so the next line fills it. The comparison needs the date
    // and term already loaded above.
    baseTyped = !base->text().isEmpty() && base->text() != basePrefill();
    prefillBase();
    showMode();
}

// Takes keys of text fields only. Nothing is emitted, no prefill runs and the typed flags stay as
// they are, so recomputing is up to the caller.
void LoanForm::setTexts(std::initializer_list<std::pair<const char *, QString>> texts)
{
    const auto blockers = quiet();
    for (const auto &[key, text] : texts) {
        const Control &c = control(key);
        if (c.edit)
            c.edit->setText(text);
        else
            c.list->setEditText(text);
    }
}

void LoanForm::showMode()
{
    const PlanState s = state();
    for (const Control &c : controls)
        c.row.setVisible(shownIn(*c.field, s));
    // These rows show the rate the plan starts at, in place of a typed one, so they appear only in
    // the dated mode with an LPR or table rate.
    commercialShown.setVisible(s.dated && s.input.commercialKind == core::RateKind::lpr);
    fundShown.setVisible(s.dated && s.input.fundFollowsTable);
}

void LoanForm::markError(const core::FieldError &error)
{
    const QString text = QString::fromStdString(error.text);
    // Every field that can carry an error is visited, so marks from an earlier error are cleared;
    // an error with field none clears them all.
    for (const Control &c : controls)
        if (c.field->error != core::PlanField::none)
            markFieldError(c.widget, c.field->error == error.field ? text : QString());
}

void LoanForm::showRates(const core::PlanResult &plan)
{
    const bool shows = plan.error.empty();
    // A failed plan, an absent loan part or an empty list of steps gives an empty text, so no rate
    // of an earlier plan stays on display.
    const auto startRate = [shows](bool has, const std::vector<core::RateStep> &steps) {
        return shows && has && !steps.empty() ? QString::fromStdString(core::rateText(steps.front().rate, false))
                                              : QString();
    };
    commercialRateShown->setText(startRate(plan.commercialLpr, plan.commercialRates));
    fundRateShown->setText(startRate(plan.hasFund, plan.fundRates));
}

void LoanForm::quotesChanged()
{
    // The assumed quotes enter both the offered rates and the base prefill, so both are refreshed;
    // a base the user typed is kept.
    offerChoices(control("commercialRate").list, commercialRateChoices(quotes.all()));
    prefillBase();
}

std::optional<core::Date> LoanForm::disbursedDate() const
{
    // The label only serves the reader's error text, which is dropped here; an unreadable date is
    // simply no date.
    return core::readDate(edit("disbursed")->text().toStdString(), "放款日期").date;
}

QString LoanForm::basePrefill() const
{
    const std::optional<core::Date> day = disbursedDate();
    if (!day)
        return {};
    // The term in months, when it reads.
    const core::NumberRead term = core::readAmount(edit("years")->text().toStdString(), "还款年数");
    // The term is read in hundredths: "30" is 3000, and 3000 * 12 / 100 = 360 months; "2.5" gives
    // 30. A term that is unreadable, not positive or above 100 years falls back to 360, so a
    // half-typed field still gets a quote.
    const int months = !term.error.empty() || term.value <= 0 || term.value > 10'000 ? 360
                                                                                      : int(term.value * 12 / 100);
    const std::optional<std::int64_t> quote = core::lprOn(*day, months, quotes.assumed());
    return quote ? quoteRateText(*quote) : QString();
}

void LoanForm::prefillBase()
{
    // With no readable date or no quote for it the prefill is empty, which clears a base that was
    // not typed.
    if (!baseTyped)
        prefill(edit("baseLpr"), basePrefill());
}

void LoanForm::prefillFromDisbursed()
{
    const std::optional<core::Date> day = disbursedDate();
    // While a date is half typed the earlier prefills stay, rather than blinking out at each key.
    if (!day)
        return;
    const core::Date first = monthAfter(*day);
    if (!dueDayTyped)
        prefill(edit("dueDay"), QString::number(day->day));
    if (!firstYearTyped)
        prefill(edit("firstYear"), QString::number(first.year));
    if (!firstMonthTyped)
        prefill(edit("firstMonth"), QString::number(first.month));
    // Each prefill above is quiet and starts nothing else, so the base, which depends on the date
    // too, is updated explicitly.
    prefillBase();
}

} // namespace ui
