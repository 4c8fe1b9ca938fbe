// The plan window and its files: what a .ygplan brings into the fields.

#include "ui/plan/planfile.h"
#include "ui/plan/planwindow.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace ui {

namespace {

core::LoanPart partOf(const std::optional<planfile::Part> &part)
{
    return part == planfile::Part::fund ? core::LoanPart::fund : core::LoanPart::commercial;
}

// The periodic adjustments as the add buttons would read their texts; the
// first that does not read is said in 提示, as it would be when typed.
std::vector<core::Adjustment> periodicAdjustments(const planfile::Document &document,
                                                  std::string &firstError)
{
    std::vector<core::Adjustment> out;
    for (const planfile::Adjustment &a : document.adjustments) {
        if (!a.period || a.kind == planfile::Kind::spreadChange)
            continue; // dated adjustments go with a dated loan
        const std::string period = a.period->toStdString();
        core::AdjustmentRead read;
        if (a.kind == planfile::Kind::prepayment) {
            const auto strategy = a.strategy == planfile::Strategy::lowerPayment
                                      ? core::PrepayStrategy::lowerPayment
                                      : core::PrepayStrategy::shortenTerm;
            read = core::readPrepayment(period, a.amount.value_or(QString()).toStdString(),
                                        strategy, partOf(a.part));
            if (read.adjustment && a.shortening == planfile::Shortening::wholeMonths)
                read.adjustment->shortening = core::Shortening::wholeMonths;
        } else {
            read = core::readRateChange(period, a.rate.value_or(QString()).toStdString(),
                                        partOf(a.part));
        }
        if (read.adjustment)
            out.push_back(*read.adjustment);
        else if (firstError.empty())
            firstError = read.error.text;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const core::Adjustment &x, const core::Adjustment &y) {
                         return x.period < y.period;
                     });
    return out;
}

} // namespace

bool PlanWindow::openPlanFile(const QString &path)
{
    const planfile::Read read = planfile::readFile(path);
    if (!read.document) {
        QMessageBox::warning(this, QStringLiteral("打开方案"), read.error);
        return false;
    }
    if (edited && !askReplace(this))
        return false;
    const planfile::Document &document = *read.document;
    const planfile::Loan &loan = document.loan;
    // A key the file leaves out takes what a new window shows.
    const QDate next = QDate::currentDate().addMonths(1);
    {
        const QSignalBlocker blockers[] = {
            QSignalBlocker(ui.commercialAmount), QSignalBlocker(ui.commercialRate),
            QSignalBlocker(ui.fundAmount),       QSignalBlocker(ui.fundRate),
            QSignalBlocker(ui.years),            QSignalBlocker(ui.firstYear),
            QSignalBlocker(ui.firstMonth),       QSignalBlocker(ui.equalPrincipal),
            QSignalBlocker(ui.equalInstalment)};
        ui.commercialAmount->setText(loan.commercialAmount.value_or(QString()));
        ui.commercialRate->setEditText(loan.commercialRate.value_or(QString()));
        ui.fundAmount->setText(loan.fundAmount.value_or(QString()));
        ui.fundRate->setEditText(loan.fundRate.value_or(QString()));
        ui.years->setText(loan.years.value_or(QString()));
        ui.firstYear->setText(loan.firstYear.value_or(QString::number(next.year())));
        ui.firstMonth->setText(loan.firstMonth.value_or(QString::number(next.month())));
        (loan.method == planfile::Method::equalPrincipal ? ui.equalPrincipal : ui.equalInstalment)
            ->setChecked(true);
    }
    std::string unread;
    std::vector<core::Adjustment> adjustments = periodicAdjustments(document, unread);
    edited = false;
    note.clear();
    recomputeWith(std::move(adjustments));
    if (!unread.empty())
        refuse(QString::fromStdString(unread));
    return true;
}

} // namespace ui
