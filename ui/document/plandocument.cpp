#include "ui/document/plandocument.h"


namespace ui {

namespace {

QString text(const std::string &t) { return QString::fromStdString(t); }

// The keys a periodic and a dated adjustment share: part, amount or rate.
template <typename A>
planfile::Adjustment entryOf(const A &a, bool rateChange)
{
    planfile::Adjustment out;
    out.part = a.part == core::LoanPart::fund ? planfile::Part::fund : planfile::Part::commercial;
    if (rateChange) {
        out.kind = planfile::Kind::rateChange;
        out.rate = text(core::rateText(a.rate));
        return out;
    }
    out.kind = planfile::Kind::prepayment;
    out.amount = a.wholeBalance ? payoffAmount() : text(core::fenText(a.amount));
    out.strategy = a.strategy == core::PrepayStrategy::lowerPayment ? planfile::Strategy::lowerPayment
                                                                     : planfile::Strategy::shortenTerm;
    out.shortening = a.shortening == core::Shortening::wholeMonths ? planfile::Shortening::wholeMonths
                                                                    : planfile::Shortening::keepPayment;
    return out;
}

} // namespace

planfile::Document periodicDocument(const QString &name, const core::PlanInput &in)
{
    planfile::Document out;
    if (!name.isEmpty())
        out.name = name;
    planfile::Loan &loan = out.loan;
    loan.commercialAmount = text(in.commercialAmount);
    loan.commercialRate = text(in.commercialRate);
    loan.fundAmount = text(in.fundAmount);
    loan.fundRate = text(in.fundRate);
    loan.years = text(in.years);
    loan.firstYear = text(in.firstYear);
    loan.firstMonth = text(in.firstMonth);
    loan.method = in.method == core::PlanMethod::equalPrincipal ? planfile::Method::equalPrincipal
                                                                : planfile::Method::equalInstalment;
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
    loan.settleInterestOnPrepayment = in.settleInterestOnPrepayment;
    loan.dayCount = in.dayCount == core::DayCount::actual360   ? planfile::DayCount::actual360
                    : in.dayCount == core::DayCount::actual365 ? planfile::DayCount::actual365
                                                               : planfile::DayCount::thirty360;
    for (const core::Adjustment &a : in.adjustments) {
        planfile::Adjustment entry;
        if (a.kind == core::AdjustmentKind::spreadChange) {
            entry.kind = planfile::Kind::spreadChange;
            entry.part = planfile::Part::commercial;
            entry.spreadBp = QString::number(a.spreadBp);
        } else {
            entry = entryOf(a, a.kind == core::AdjustmentKind::rateChange);
        }
        if (a.kind != core::AdjustmentKind::prepayment)
            entry.billed = a.billed;
        entry.date = text(core::dateText(a.date));
        document.adjustments.push_back(std::move(entry));
    }
}

} // namespace ui
