#include "checks.h"
#include "core/statement/statementfit.h"
#include "tests/bankrows.h"

#include <cstring>

// The first byte picks the source of the rows. Even: a short loan made by
// the engine (2 to 24 months; the next bytes pick method, rounding, day
// count, 提前还款时结清利息, fixed or LPR and its repricing, the rate or spread,
// a 基准LPR of its own (LPR) or a fund part (fixed), and up to two events),
// its rows then nudged by the bytes left (a cell by a few fen, or a row
// dropped). Odd: up to 24 rows straight from the bytes, 12 a row. Whatever
// the rows, the fit ends within its bound and says no more than the rows
// show, and the reconciliation of its terms counts as it does.
namespace {

struct Bytes {
    const unsigned char *p;
    std::size_t n;
    unsigned next()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }
    unsigned wide() { return next() | next() << 8; }
};

std::vector<core::StatementRow> made(Bytes &b)
{
    const unsigned flags = b.next(), more = b.next();
    core::DatedInput in;
    in.commercialAmount = std::to_string(10'000 + b.wide() * 20);
    const int months = 3 * (1 + static_cast<int>(b.next() % 8));
    in.years = std::to_string(months / 12) + (months % 12 == 0 ? "" : months % 12 == 3 ? ".25" : months % 12 == 6 ? ".5" : ".75");
    in.firstYear = std::to_string(2020 + b.next() % 6);
    in.firstMonth = std::to_string(1 + b.next() % 12);
    in.dueDay = std::to_string(1 + b.next() % 31);
    const int back = 1 + static_cast<int>(b.next() % 50);
    core::Date d{std::stoi(in.firstYear), std::stoi(in.firstMonth), 1};
    for (int i = 0; i < back; ++i)
        if (--d.day < 1) {
            if (--d.month < 1) {
                d.month = 12;
                --d.year;
            }
            d.day = core::daysInMonth(d.year, d.month);
        }
    in.disbursed = core::dateText(d);
    in.method = flags & 1 ? core::PlanMethod::equalPrincipal : core::PlanMethod::equalInstalment;
    in.rounding = flags & 2 ? core::Rounding::half : core::Rounding::carry;
    in.dayCount = flags & 4 ? (flags & 8 ? core::DayCount::actual365 : core::DayCount::actual360)
                            : core::DayCount::thirty360;
    in.settleInterestOnPrepayment = flags & 16;
    if (flags & 32) {
        in.commercialKind = core::RateKind::lpr;
        in.repricing = flags & 64 ? core::Repricing::anniversary : core::Repricing::january;
        in.spreadBp = std::to_string(static_cast<int>(more % 101) - 50);
        if (flags & 128) // a base of its own, as a loan converted from the old benchmark rate has
            in.baseLpr = "4." + std::to_string(b.next() % 100);
    } else {
        in.commercialRate = std::to_string(1 + more % 8) + "." + std::to_string(b.next() % 100);
        if (flags & 128) // a combined loan's summed rows
            in.fundAmount = std::to_string(10'000 + b.wide() * 10);
    }
    for (int k = 0; k < 2; ++k) {
        const unsigned e = b.next();
        if (e < 128)
            continue;
        core::Adjustment a;
        a.date = {std::stoi(in.firstYear) + static_cast<int>(e % 3), 1 + static_cast<int>(b.next() % 12),
                  1 + static_cast<int>(b.next() % 28)};
        if (e & 1) {
            a.kind = flags & 32 ? core::AdjustmentKind::spreadChange : core::AdjustmentKind::rateChange;
            a.spreadBp = static_cast<int>(b.next() % 101) - 50;
            a.rate = 2'000'000 + 10'000 * static_cast<int>(b.next() % 300);
            a.billed = e & 2;
        } else {
            a.amount = 100 + b.wide() * 50;
            a.wholeBalance = (e & 6) == 6;
            a.strategy = e & 2 ? core::PrepayStrategy::lowerPayment : core::PrepayStrategy::shortenTerm;
            a.shortening = e & 4 ? core::Shortening::wholeMonths : core::Shortening::keepPayment;
        }
        in.adjustments.push_back(a);
    }
    const core::PlanResult plan = core::makeDatedPlan(in);
    std::vector<core::StatementRow> rows = planrows::bankRows(plan);
    while (b.n >= 2 && !rows.empty()) {
        const unsigned at = b.next() % rows.size(), how = b.next();
        core::StatementRow &r = rows[at];
        switch (how % 4) {
        case 0:
            rows.erase(rows.begin() + at);
            break;
        case 1:
            *r.interest += static_cast<int>(how >> 2) - 32;
            break;
        case 2:
            r.balance.reset();
            break;
        default:
            *r.principal += static_cast<int>(how >> 2) - 32;
        }
    }
    return rows;
}

std::vector<core::StatementRow> raw(Bytes &b)
{
    std::vector<core::StatementRow> rows;
    while (b.n >= 12 && rows.size() < 24) {
        core::StatementRow r;
        r.date = {2015 + static_cast<int>(b.next() % 20), 1 + static_cast<int>(b.next() % 12),
                  1 + static_cast<int>(b.next() % 28)};
        const unsigned k = b.next();
        r.kind = k % 5 == 0 ? core::StatementRowKind::prepayment
                 : k % 5 == 1 ? core::StatementRowKind::payoff
                              : core::StatementRowKind::instalment;
        if (k & 8)
            r.period = static_cast<int>(b.next());
        r.principal = b.wide() * 10;
        r.interest = b.wide();
        if (k & 16)
            r.balance = static_cast<core::Fen>(b.wide()) * 1000;
        if (k & 32)
            r.payment = *r.principal + *r.interest;
        rows.push_back(r);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    Bytes b{data, size};
    const std::string text(reinterpret_cast<const char *>(data), std::min<std::size_t>(size, 64));
    const std::vector<core::StatementRow> rows = b.next() % 2 ? raw(b) : made(b);
    const core::StatementFit fit = core::fitStatement(rows);
    std::size_t prepayments = 0;
    for (const auto &r : rows)
        prepayments += r.kind != core::StatementRowKind::instalment;
    if (fit.runs > 2304 + 2 * (13 * 40 + 3 * static_cast<int>(prepayments)))
        fuzz::broken("the search stays within its bound", text);
    if (fit.rows != static_cast<int>(rows.size()) || fit.reproduced > fit.rows)
        fuzz::broken("reproduced rows are some of the rows", text);
    const std::string all = std::to_string(fit.rows) + "/" + std::to_string(fit.rows) + " 行一致";
    if (fit.exact() != (fit.summary == all))
        fuzz::broken("agreement is claimed exactly when every row is reproduced", text);
    if (!fit.exact() && fit.summary.find("行一致") != std::string::npos)
        fuzz::broken("a partial fit never claims agreement", text);
    if (!fit.error.empty())
        return 0;
    const core::PlanResult plan = core::makeDatedPlan(fit.input);
    const core::Reconciliation rec = core::reconcile(rows, fit.input, plan);
    if (rec.agreeing != fit.reproduced)
        fuzz::broken("the reconciliation of the terms agrees where the fit said", text);
    if (rec.summary.rfind(std::to_string(rec.agreeing) + "/" + std::to_string(rec.total) + " 行一致", 0) != 0)
        fuzz::broken("the summary begins with the count", text);
    if (rec.firstDifference.has_value() == (rec.agreeing == rec.total))
        fuzz::broken("a first difference exactly when a row differs", text);
    if (rec.projectionFrom > plan.rows.size())
        fuzz::broken("the projection starts inside the plan", text);
    return 0;
}
