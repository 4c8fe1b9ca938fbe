/*
 * Turns a plan and its adjustments into what a reader sees: the table's columns, the table as
 * text, and a one-line Chinese description of an adjustment. The columns depend only on whether
 * the plan failed and whether it is combined, and the table text is built from that same choice,
 * so the two agree. Nothing is kept between calls.
 */
#include "core/engine/datedplan.h"
#include "core/plan/tabletext.h"

namespace core {

namespace {

// A part's rate while it runs; none once it has ended.
std::optional<MicroPercent> partRate(const PartRow &part)
{
    // A part's final instalment row is still active at balance 0, so it shows its rate; later rows
    // are neither active nor owing and give none.
    return part.active || part.balance > 0 ? std::optional(part.rate) : std::nullopt;
}

using C = tabletext::Columns<PlanRow>;

constexpr PlanColumn leading[] = {C::period,    {"还款日期", ColumnKind::date}, C::payment, C::principal,
                                   C::interest, C::prepaid,                      C::balance};
constexpr PlanColumn rateColumn{"年利率", ColumnKind::rate, nullptr, false,
                                 [](const PlanRow &r) { return std::optional(r.rate); }};
constexpr PlanColumn partRates[] = {
    {"商业贷款年利率", ColumnKind::rate, nullptr, false, [](const PlanRow &r) { return partRate(r.commercial); }},
    {"公积金贷款年利率", ColumnKind::rate, nullptr, false, [](const PlanRow &r) { return partRate(r.fund); }},
};

} // namespace

std::vector<PlanColumn> datedColumns(const PlanResult &plan)
{
    std::vector<PlanColumn> columns;
    if (!plan.error.empty())
        return columns;
    columns.assign(std::begin(leading), std::end(leading));
    // The parts of a combined plan run at their own rates, so one rate column cannot serve both.
    if (plan.combined) {
        columns.insert(columns.end(), std::begin(C::parts), std::end(C::parts));
        columns.insert(columns.end(), std::begin(partRates), std::end(partRates));
    } else {
        columns.push_back(rateColumn);
    }
    return columns;
}

std::string describeDated(const Adjustment &a)
{
    std::string out = dateText(a.date);
    switch (a.kind) {
    case AdjustmentKind::spreadChange:
        out += " 加点调整为 " + spreadText(a.spreadBp);
        break;
    case AdjustmentKind::rateChange:
        out += " 利率调整为 " + rateText(a.rate);
        break;
    case AdjustmentKind::prepayment:
        // A pay-off leaves the switch before amount and strategy are written; the billed note and
        // part name still follow.
        if (a.wholeBalance) {
            out += " 提前还清全部剩余本金";
            break;
        }
        out += " 提前还款 " + fenText(a.amount, true) + "元 ";
        if (a.strategy == PrepayStrategy::lowerPayment)
            out += "减少月供";
        else
            out += a.shortening == Shortening::wholeMonths ? "缩短期限 按整月重算" : "缩短期限";
        break;
    }
    if (a.billed)
        out += " 本期已出账";
    return out + "（" + partName(a.part) + "）";
}

// With 100000 fen asked, 60000 prepaid and 500 interest, 60500 falls short, so the text names the
// 60000. An exact match keeps the ordinary wording.
std::string describeDated(const Adjustment &a, const AdjustmentOutcome &o)
{
    // An over-large prepayment by what it took: it cleared the part.
    if (o.applied && a.kind == AdjustmentKind::prepayment && !a.wholeBalance && o.prepaid + o.interest < a.amount)
        return dateText(a.date) + " 提前还款 " + fenText(o.prepaid, true) + "元 已还清（" + partName(a.part) + "）";
    return describeDated(a);
}

std::string datedTable(const PlanResult &plan, char separator)
{
    return tabletext::table(datedColumns(plan), plan.rows, plan.totals, separator, plan.combined ? 130 : 70);
}

} // namespace core
