/*
 * Translates between a plan file's document, whose entries are mostly optional text, and the
 * inputs that the calculation core takes. For writing, periodicDocument() starts the document and
 * addDatedLoan() completes it with the dated loan and its adjustments. For reading, periodicOf()
 * runs first and its result is handed to datedOf(), which copies the shared fields. Adjustments
 * that the core's readers reject are gathered in an Unread with the first reason, and unreadText()
 * turns that into a message.
 */
#include "ui/plan/plandocument.h"

#include <QDate>
#include <algorithm>

namespace ui {

namespace {

// What 一次提前还清 writes for its amount, as the comparison's store does.
QString payoffAmount() { return QStringLiteral("全部剩余本金"); }

QString text(const std::string &t) { return QString::fromStdString(t); }

core::LoanPart partOf(const std::optional<planfile::Part> &part)
{
    // A missing part counts as commercial.
    return part == planfile::Part::fund ? core::LoanPart::fund : core::LoanPart::commercial;
}

core::PrepayStrategy strategyOf(const planfile::Adjustment &a)
{
    // A missing strategy falls to shortenTerm, and likewise below a missing shortening to
    // keepPayment.
    return a.strategy == planfile::Strategy::lowerPayment ? core::PrepayStrategy::lowerPayment
                                                           : core::PrepayStrategy::shortenTerm;
}

core::Shortening shorteningOf(const planfile::Adjustment &a)
{
    return a.shortening == planfile::Shortening::wholeMonths ? core::Shortening::wholeMonths
                                                              : core::Shortening::keepPayment;
}

// The keys a periodic and a dated adjustment share: part, amount or rate.
template <typename A>
planfile::Adjustment entryOf(const A &a, bool rateChange)
{
    // The caller passes rateChange because the two adjustment types have different kind enums. The
    // period or date is also left to the caller.
    planfile::Adjustment out;
    out.part = a.part == core::LoanPart::fund ? planfile::Part::fund : planfile::Part::commercial;
    if (rateChange) {
        out.kind = planfile::Kind::rateChange;
        out.rate = text(core::rateText(a.rate));
        // Leaves amount, strategy and shortening unset, as they mean nothing for a rate change.
        return out;
    }
    out.kind = planfile::Kind::prepayment;
    // A payoff is stored as a phrase in place of a number. Reading compares against the same
    // payoffAmount(), so the two sides must not drift apart.
    out.amount = a.wholeBalance ? payoffAmount() : text(core::fenText(a.amount));
    out.strategy = a.strategy == core::PrepayStrategy::lowerPayment ? planfile::Strategy::lowerPayment
                                                                     : planfile::Strategy::shortenTerm;
    out.shortening = a.shortening == core::Shortening::wholeMonths ? planfile::Shortening::wholeMonths
                                                                    : planfile::Shortening::keepPayment;
    return out;
}

// 放款日期 when it reads as a date, else today.
QDate paidOutOn(const planfile::Loan &loan)
{
    // Text that is present but does not read as a date falls through to today, just like a missing
    // one.
    if (loan.disbursed)
        if (const auto date = core::readDate(loan.disbursed->toStdString(), "放款日期").date)
            return QDate(date->year, date->month, date->day);
    return QDate::currentDate();
}

void leave(const planfile::Adjustment &entry, std::string why, Unread &unread)
{
    // The test must precede the push, as an empty list is how the first failure is recognised.
    // Later reasons are dropped, but their entries are kept whole.
    if (unread.entries.empty())
        unread.first = std::move(why);
    unread.entries.push_back(entry);
}

template <typename Read>
void keep(Read read, auto &out, const planfile::Adjustment &entry, Unread &unread)
{
    // Works for each of the core's readers, whose results carry either an adjustment or an error
    // text.
    if (read.adjustment)
        out.push_back(*read.adjustment);
    else
        leave(entry, read.error.text, unread);
}

} // namespace

planfile::Document periodicDocument(const QString &name, const core::PlanInput &in)
{
    planfile::Document out;
    // An empty name is left out of the document rather than stored as an empty text.
    if (!name.isEmpty())
        out.name = name;
    planfile::Loan &loan = out.loan;
    // Loan fields are copied as typed, without being parsed, so half-finished input survives
    // saving.
    loan.commercialAmount = text(in.commercialAmount);
    loan.commercialRate = text(in.commercialRate);
    loan.fundAmount = text(in.fundAmount);
    loan.fundRate = text(in.fundRate);
    loan.years = text(in.years);
    loan.firstYear = text(in.firstYear);
    loan.firstMonth = text(in.firstMonth);
    loan.method = in.method == core::PlanMethod::equalPrincipal ? planfile::Method::equalPrincipal
                                                                : planfile::Method::equalInstalment;
    // addDatedLoan() overwrites this when it is called afterwards.
    loan.dated = false;
    for (const core::Adjustment &a : in.adjustments) {
        planfile::Adjustment entry = entryOf(a, a.kind == core::AdjustmentKind::rateChange);
        entry.period = QString::number(a.period);
        out.adjustments.push_back(std::move(entry));
    }
    return out;
}

void addDatedLoan(planfile::Document &document, bool dated, const core::DatedInput &in)
{
    planfile::Loan &loan = document.loan;
    // The flag only records which kind of loan is in use. The dated fields are written either way,
    // so that neither side's input is lost.
    loan.dated = dated;
    loan.disbursed = text(in.disbursed);
    loan.dueDay = text(in.dueDay);
    loan.commercialRateKind =
        in.commercialKind == core::RateKind::lpr ? planfile::RateKind::lpr : planfile::RateKind::fixed;
    loan.spreadBp = text(in.spreadBp);
    loan.baseLpr = text(in.baseLpr);
    loan.repricing = in.repricing == core::Repricing::anniversary ? planfile::Repricing::anniversary
                                                                  : planfile::Repricing::january;
    loan.fundFollowsTable = in.fundFollowsTable;
    loan.rounding = in.rounding == core::Rounding::half ? planfile::Rounding::half : planfile::Rounding::carry;
    for (const core::DatedAdjustment &a : in.adjustments) {
        planfile::Adjustment entry;
        // A spread change has neither an amount nor a rate, so entryOf() cannot build it, and its
        // part is fixed as commercial.
        if (a.kind == core::DatedKind::spreadChange) {
            entry.kind = planfile::Kind::spreadChange;
            entry.part = planfile::Part::commercial;
            entry.spreadBp = QString::number(a.spreadBp);
        } else {
            entry = entryOf(a, a.kind == core::DatedKind::rateChange);
        }
        // Prepayments leave billed unset.
        if (a.kind != core::DatedKind::prepayment)
            entry.billed = a.billed;
        // These entries get a date and no period, which is how datedOf() tells them from the
        // periodic ones in the one list.
        entry.date = text(core::dateText(a.date));
        document.adjustments.push_back(std::move(entry));
    }
}

core::PlanInput periodicOf(const planfile::Document &document, Unread &unread)
{
    const planfile::Loan &loan = document.loan;
    // A dated plan's first payment is the month after 放款日期, as the window prefills it.
    const QDate next = (loan.dated.value_or(false) ? paidOutOn(loan) : QDate::currentDate()).addMonths(1);
    // Only a missing field takes the fallback; one stored as empty text stays empty.
    const auto typed = [](const planfile::Text &t, const QString &otherwise = {}) {
        return t.value_or(otherwise).toStdString();
    };
    core::PlanInput in;
    in.commercialAmount = typed(loan.commercialAmount);
    in.commercialRate = typed(loan.commercialRate);
    in.fundAmount = typed(loan.fundAmount);
    in.fundRate = typed(loan.fundRate);
    in.years = typed(loan.years);
    in.firstYear = typed(loan.firstYear, QString::number(next.year()));
    in.firstMonth = typed(loan.firstMonth, QString::number(next.month()));
    in.method = loan.method == planfile::Method::equalPrincipal ? core::PlanMethod::equalPrincipal
                                                                : core::PlanMethod::equalInstalment;
    for (const planfile::Adjustment &a : document.adjustments) {
        // Without a date, an entry with no period belongs to neither list, and a spread change
        // cannot be placed by a period alone. Both are reported here, so datedOf() can pass over
        // them without reporting them twice.
        if (!a.date && (!a.period || a.kind == planfile::Kind::spreadChange)) {
            leave(a, a.kind == planfile::Kind::spreadChange ? "加点调整须有利率调整日期"
                                                             : "方案文件中的调整缺少期数或日期",
                  unread);
            continue;
        }
        // A rate change or prepayment with both a period and a date goes on from here as periodic,
        // and datedOf() skips it.
        if (!a.period || a.kind == planfile::Kind::spreadChange)
            continue; // dated adjustments go with a dated loan
        const std::string period = a.period->toStdString();
        const QString amount = a.amount.value_or(QString());
        if (a.kind == planfile::Kind::rateChange)
            keep(core::readRateChange(period, a.rate.value_or(QString()).toStdString(), partOf(a.part)),
                 in.adjustments, a, unread);
        else if (amount == payoffAmount())
            keep(core::readPayoff(period, partOf(a.part)), in.adjustments, a, unread);
        else
            keep(core::readPrepayment(period, amount.toStdString(), strategyOf(a), partOf(a.part),
                                      shorteningOf(a)),
                 in.adjustments, a, unread);
    }
    // Stable, so adjustments in the same period keep the order they have in the file.
    std::stable_sort(in.adjustments.begin(), in.adjustments.end(),
                     [](const core::Adjustment &x, const core::Adjustment &y) { return x.period < y.period; });
    return in;
}

core::DatedInput datedOf(const planfile::Document &document, const core::PlanInput &shared,
                         Unread &unread)
{
    const planfile::Loan &loan = document.loan;
    core::DatedInput in;
    // Taken from periodicOf()'s result, so both inputs agree on these fields, including the first
    // month filled in there.
    in.commercialAmount = shared.commercialAmount;
    in.commercialRate = shared.commercialRate;
    in.fundAmount = shared.fundAmount;
    in.fundRate = shared.fundRate;
    in.years = shared.years;
    in.firstYear = shared.firstYear;
    in.firstMonth = shared.firstMonth;
    in.method = shared.method;
    // Missing, they are what a new window shows: today, and 放款日期's day.
    const QDate today = QDate::currentDate();
    // A stored text is passed on even if it is no valid date; only the values derived from it,
    // such as the due day below, use today instead.
    in.disbursed = loan.disbursed
                       .value_or(QString::fromStdString(core::dateText({today.year(), today.month(), today.day()})))
                       .toStdString();
    in.dueDay = loan.dueDay.value_or(QString::number(paidOutOn(loan).day())).toStdString();
    // This and the choices below take a default when the file says nothing: fixed rate, january
    // repricing, the fund following the table, and carry rounding.
    in.commercialKind = loan.commercialRateKind == planfile::RateKind::lpr ? core::RateKind::lpr
                                                                            : core::RateKind::fixed;
    in.spreadBp = loan.spreadBp.value_or(QString()).toStdString();
    in.baseLpr = loan.baseLpr.value_or(QString()).toStdString();
    in.repricing = loan.repricing == planfile::Repricing::anniversary ? core::Repricing::anniversary
                                                                       : core::Repricing::january;
    in.fundFollowsTable = loan.fundFollowsTable.value_or(true);
    in.rounding = loan.rounding == planfile::Rounding::half ? core::Rounding::half : core::Rounding::carry;
    for (const planfile::Adjustment &a : document.adjustments) {
        // The counterpart of the tests in periodicOf(): only entries with a date and no period are
        // read here.
        if (!a.date || a.period)
            continue; // a periodic adjustment goes with the periodic list
        const std::string date = a.date->toStdString();
        // A missing flag counts as not billed.
        const bool billed = a.billed.value_or(false);
        const QString amount = a.amount.value_or(QString());
        switch (a.kind) {
        case planfile::Kind::spreadChange:
            // Failures go into the Unread passed in. If periodicOf() filled the same one, its
            // first reason stays in front.
            keep(core::readSpreadChange(date, a.spreadBp.value_or(QString()).toStdString(), billed),
                 in.adjustments, a, unread);
            break;
        case planfile::Kind::rateChange:
            keep(core::readDatedRateChange(date, a.rate.value_or(QString()).toStdString(), partOf(a.part),
                                           billed),
                 in.adjustments, a, unread);
            break;
        case planfile::Kind::prepayment:
            if (amount == payoffAmount())
                keep(core::readDatedPayoff(date, partOf(a.part)), in.adjustments, a, unread);
            else
                keep(core::readDatedPrepayment(date, amount.toStdString(), strategyOf(a), shorteningOf(a),
                                               partOf(a.part)),
                     in.adjustments, a, unread);
            break;
        }
    }
    // As with periods, adjustments on the same day keep the file's order.
    std::stable_sort(in.adjustments.begin(), in.adjustments.end(),
                     [](const core::DatedAdjustment &x, const core::DatedAdjustment &y) { return x.date < y.date; });
    return in;
}

QString unreadText(const Unread &unread)
{
    const QString first = QString::fromStdString(unread.first);
    // Made signed before subtracting, so that an empty list gives -1 and not a huge number. Three
    // unread entries give the first reason and a count of 2 more; a single one gives its reason
    // alone.
    const auto more = qsizetype(unread.entries.size()) - 1;
    if (more <= 0)
        return first;
    return QStringLiteral("%1；方案文件中另有%2项调整无法读取，保存时原样保留").arg(first).arg(more);
}

} // namespace ui
