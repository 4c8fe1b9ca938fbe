/*
 * Converts a plan document into the inputs of both calculation modes, and words the messages about
 * limits and unreadable adjustments. planInputs() reads the loan into the dated input, fills in
 * what depends on today's date, copies the shared fields to the periodic input and sends each
 * adjustment to the reader of its mode. An entry that fails to read is kept aside instead of being
 * dropped. countsOf() takes its numbers from that result for overLimit() and listFull(), and
 * unreadText() reports on the entries kept aside.
 */
#include "ui/document/planinputs.h"

#include "ui/document/loanfields.h"

#include <algorithm>

namespace ui {

namespace {

std::string text(const planfile::Text &t, const QString &otherwise = {})
{
    return t.value_or(otherwise).toStdString();
}

// An empty optional never equals an enumerator, so an absent part becomes commercial; strategyOf
// and shorteningOf reach their defaults the same way.
core::LoanPart partOf(const planfile::Adjustment &a)
{
    return a.part == planfile::Part::fund ? core::LoanPart::fund : core::LoanPart::commercial;
}

core::PrepayStrategy strategyOf(const planfile::Adjustment &a)
{
    return a.strategy == planfile::Strategy::lowerPayment ? core::PrepayStrategy::lowerPayment
                                                          : core::PrepayStrategy::shortenTerm;
}

core::Shortening shorteningOf(const planfile::Adjustment &a)
{
    return a.shortening == planfile::Shortening::wholeMonths ? core::Shortening::wholeMonths
                                                              : core::Shortening::keepPayment;
}

// A pay-off has no kind of its own: it is a prepayment whose amount is exactly this text. An
// absent amount does not match.
bool isPayoff(const planfile::Adjustment &a) { return a.amount == payoffAmount(); }

// Must not be given a spread change, which would be read here as a prepayment; planInputs sends
// those to dated() only.
core::AdjustmentRead periodic(const planfile::Adjustment &a)
{
    const std::string period = text(a.period);
    if (a.kind == planfile::Kind::rateChange)
        return core::readRateChange(period, text(a.rate), partOf(a));
    if (isPayoff(a))
        return core::readPayoff(period, partOf(a));
    return core::readPrepayment(period, text(a.amount), strategyOf(a), partOf(a), shorteningOf(a));
}

core::DatedAdjustmentRead dated(const planfile::Adjustment &a)
{
    const std::string date = text(a.date);
    const bool billed = a.billed.value_or(false);
    switch (a.kind) {
    case planfile::Kind::spreadChange:
        return core::readSpreadChange(date, text(a.spreadBp), billed);
    case planfile::Kind::rateChange:
        return core::readDatedRateChange(date, text(a.rate), partOf(a), billed);
    case planfile::Kind::prepayment:
        break;
    }
    // Reached by prepayments only. A pay-off passes on neither strategy nor shortening, and
    // neither form passes billed.
    if (isPayoff(a))
        return core::readDatedPayoff(date, partOf(a));
    return core::readDatedPrepayment(date, text(a.amount), strategyOf(a), shorteningOf(a), partOf(a));
}

// Adds what reads to `out`; the first error of the mode in force is kept,
// and every entry that does not read.
template <typename Read, typename T>
void take(const Read &read, std::vector<T> &out, bool inForce, const planfile::Adjustment &entry,
          PlanInputs &inputs)
{
    if (read.adjustment) {
        out.push_back(*read.adjustment);
        return;
    }
    // An error of the other mode is not quoted; it shows only in the number of entries kept.
    if (inForce && inputs.unread.empty())
        inputs.unread = read.error.text;
    inputs.unreadEntries.push_back(entry);
}

} // namespace

QString payoffAmount() { return QStringLiteral("全部剩余本金"); }

PlanInputs planInputs(const planfile::Document &document, QDate today)
{
    const planfile::Loan &loan = document.loan;
    PlanState state;
    readLoan(loan, state); // the texts the file leaves out empty, the choices their defaults
    PlanInputs out;
    out.dated = state.dated;
    core::DatedInput &d = out.datedInput;
    d = std::move(state.input);
    // This default and those below apply to absent keys only: a text that is present but empty or
    // unreadable stays as typed.
    if (!loan.disbursed)
        d.disbursed = core::dateText({today.year(), today.month(), today.day()});
    // The window prefills from 放款日期 only when it reads; otherwise it
    // keeps what a new window shows.
    const std::optional<core::Date> paidOut = core::readDate(d.disbursed, "放款日期").date;
    const QDate from = paidOut ? QDate(paidOut->year, paidOut->month, paidOut->day) : today;
    // With 放款日期 2021-08-27 the default is 27.
    if (!loan.dueDay)
        d.dueDay = std::to_string(from.day());
    core::PlanInput &p = out.periodic;
    // Copied before the defaults of 首次还款 are set, because the two modes get different ones.
    p = core::sharedFields(d);
    // With today 2021-12-10 and 放款日期 2021-08-27, the periodic plan starts in 2022-1 and the dated
    // one in 2021-9. Year and month are filled in separately, so a file that gives just one of
    // them keeps it.
    const QDate next = today.addMonths(1), first = from.addMonths(1);
    if (!loan.firstYear) {
        p.firstYear = std::to_string(next.year());
        d.firstYear = std::to_string(first.year());
    }
    if (!loan.firstMonth) {
        p.firstMonth = std::to_string(next.month());
        d.firstMonth = std::to_string(first.month());
    }

    for (const planfile::Adjustment &a : document.adjustments) {
        // One with neither key is the mode in force's, whose reader names what is missing.
        // A spread change is dated only.
        const bool neither = !a.period && !a.date;
        const bool spread = a.kind == planfile::Kind::spreadChange;
        // An entry with both a period and a date is tried in both modes and can join both lists.
        // One with neither is tried once, in the mode in force. A spread change skips this reader
        // even when it has a period.
        if (!spread && (a.period || (neither && !out.dated)))
            take(periodic(a), p.adjustments, !out.dated, a, out);
        if (spread || a.date || (neither && out.dated))
            take(dated(a), d.adjustments, out.dated, a, out);
    }
    // Stable, so that adjustments of the same period or date stay in the document's order.
    std::stable_sort(p.adjustments.begin(), p.adjustments.end(),
                     [](const core::Adjustment &x, const core::Adjustment &y) { return x.period < y.period; });
    std::stable_sort(d.adjustments.begin(), d.adjustments.end(),
                     [](const core::Adjustment &x, const core::Adjustment &y) { return x.date < y.date; });
    return out;
}

AdjustmentCounts countsOf(const PlanInputs &inputs)
{
    return {inputs.periodic.adjustments.size(), inputs.datedInput.adjustments.size(),
            inputs.unreadEntries.size()};
}

namespace {

QString modeName(bool dated)
{
    return dated ? QStringLiteral("按日期计算") : QStringLiteral("按期计算");
}

} // namespace

QString overLimit(AdjustmentCounts c)
{
    // The limits are inclusive: 20 000 in a list passes, 20 001 does not. The lists come first so
    // that the message can name the mode. Two full lists make 40 000, so a single unread entry
    // beside them exceeds the total.
    for (const bool dated : {false, true})
        if (const std::size_t n = dated ? c.dated : c.periodic; n > planfile::listLimit)
            return QStringLiteral("%1的调整有 %2 项，超过上限 %3 项。")
                .arg(modeName(dated))
                .arg(n)
                .arg(planfile::listLimit);
    if (const std::size_t all = c.periodic + c.dated + c.kept; all > planfile::adjustmentLimit)
        return QStringLiteral("调整共有 %1 项（含无法读取、原样保留的 %2 项），超过上限 %3 项。")
            .arg(all)
            .arg(c.kept)
            .arg(planfile::adjustmentLimit);
    return {};
}

// Tries the addition on its own copy of the counts and asks overLimit() about the result; the
// caller's counts stay as they are.
QString listFull(AdjustmentCounts c, bool dated)
{
    (dated ? c.dated : c.periodic) += 1;
    if (overLimit(c).isEmpty())
        return {};
    // Tells a full list from a full plan: 20 000 becomes 20 001 here, while 15 000 beside 20 000
    // and 5 000 kept entries passes this test but makes 40 001 in all.
    if ((dated ? c.dated : c.periodic) > planfile::listLimit)
        return QStringLiteral("%1的调整最多 %2 项，已经满了；请先删除一些再添加。")
            .arg(modeName(dated))
            .arg(planfile::listLimit);
    return QStringLiteral("方案的调整最多 %1 项（含方案文件中无法读取、原样保留的 %2 项），"
                          "已经满了；请先删除一些再添加。")
        .arg(planfile::adjustmentLimit)
        .arg(c.kept);
}

QString unreadText(const PlanInputs &inputs)
{
    const auto count = qsizetype(inputs.unreadEntries.size());
    if (count == 0)
        return {};
    const QString kept = QStringLiteral("保存时原样保留");
    if (inputs.unread.empty()) // those of the other mode only
        return QStringLiteral("方案文件中有%1项调整无法读取，%2").arg(count).arg(kept);
    const QString first = QString::fromStdString(inputs.unread);
    if (count == 1)
        return first;
    // The first error is already quoted, so three unread entries are told as that one and two
    // more.
    return QStringLiteral("%1；方案文件中另有%2项调整无法读取，%3").arg(first).arg(count - 1).arg(kept);
}

} // namespace ui
