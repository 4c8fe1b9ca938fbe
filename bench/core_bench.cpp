// The calculations from field texts to field texts, as a button press runs them.
#include "core/engine/datedplan.h"
#include "core/classic/loancalc.h"
#include "core/base/numbertext.h"
#include "core/engine/repaymentplan.h"
#include "core/statement/statementfit.h"
#include "tests/bankrows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void equalInstalment(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::calcEqualInstalment("1000000", "5.94", "30"));
}
BENCHMARK(equalInstalment);

void equalPrincipal360(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::calcEqualPrincipal("1000000", "5.94", "30"));
}
BENCHMARK(equalPrincipal360)->Unit(benchmark::kMicrosecond);

void prepayment(benchmark::State &state)
{
    const auto mode = static_cast<core::PrepayMode>(state.range(0));
    // A 30-year loan prepaid after 10 years: 120 months of principal summed.
    const core::PrepaymentInput input{"1000000", "30", "5.94", "2005", "3",
                                      "2015",    "3",  "200000", mode};
    for (auto _ : state)
        benchmark::DoNotOptimize(core::calcPrepayment(input));
}
BENCHMARK(prepayment)
    ->Arg(static_cast<int>(core::PrepayMode::payoff))
    ->Arg(static_cast<int>(core::PrepayMode::shortenTerm))
    ->Arg(static_cast<int>(core::PrepayMode::lowerPayment))
    ->ArgName("mode")
    ->Unit(benchmark::kMicrosecond);

void readNumber(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::readNumber("1 000 000.50"));
}
BENCHMARK(readNumber);

void moneyText(benchmark::State &state)
{
    double value = 7129.738425;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(core::moneyText(value));
    }
}
BENCHMARK(moneyText);

// ---- the repayment plan, from field texts to rows and to the clipboard text

core::PlanInput singlePlan()
{
    return {"1000000", "4.9", "", "", "30", "2027", "1", core::PlanMethod::equalInstalment, {}};
}

core::PlanInput combinedPlan()
{
    return {"700000", "4.9", "300000", "3.25", "100", "2027", "1", core::PlanMethod::equalInstalment, {}};
}

void plan360(benchmark::State &state)
{
    const core::PlanInput input = singlePlan();
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makePlan(input));
}
BENCHMARK(plan360)->Unit(benchmark::kMicrosecond);

void plan1200Combined(benchmark::State &state)
{
    const core::PlanInput input = combinedPlan();
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makePlan(input));
}
BENCHMARK(plan1200Combined)->Unit(benchmark::kMicrosecond);

// Ten prepayments of both strategies and ten rate changes, spread over the
// term: the plan, the plan without them and the other strategies' plan.
void plan360Adjusted(benchmark::State &state)
{
    core::PlanInput input = singlePlan();
    for (int k = 0; k < 10; ++k) {
        core::Adjustment prepayment;
        prepayment.period = 12 + 24 * k;
        prepayment.amount = 2'000'000;
        prepayment.strategy = k % 2 ? core::PrepayStrategy::lowerPayment : core::PrepayStrategy::shortenTerm;
        input.adjustments.push_back(prepayment);
        core::Adjustment rate;
        rate.kind = core::AdjustmentKind::rateChange;
        rate.period = 24 + 24 * k;
        rate.rate = 3'900'000 + 100'000 * k;
        input.adjustments.push_back(rate);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makePlan(input));
}
BENCHMARK(plan360Adjusted)->Unit(benchmark::kMicrosecond);

// Ten prepayments of 按整月重算: each decides its whole months exactly.
void plan360WholeMonths(benchmark::State &state)
{
    core::PlanInput input = singlePlan();
    for (int k = 0; k < 10; ++k) {
        core::Adjustment prepayment;
        prepayment.period = 12 + 24 * k;
        prepayment.amount = 2'000'000;
        prepayment.shortening = core::Shortening::wholeMonths;
        input.adjustments.push_back(prepayment);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makePlan(input));
}
BENCHMARK(plan360WholeMonths)->Unit(benchmark::kMicrosecond);

// 20 000 adjustments of every kind on a combined 100-year loan: the engine
// must grow with them linearly.
void plan1200Adjusted20000(benchmark::State &state)
{
    core::PlanInput input = combinedPlan();
    for (int k = 0; k < 20'000; ++k) {
        core::Adjustment a;
        a.period = 1 + k % 1199;
        a.part = k % 3 ? core::LoanPart::commercial : core::LoanPart::fund;
        if (k % 5 == 4) {
            a.kind = core::AdjustmentKind::rateChange;
            a.rate = 3'000'000 + 1'000 * (k % 997);
        } else {
            a.amount = 1'000 + k % 50;
            a.strategy = k % 2 ? core::PrepayStrategy::lowerPayment : core::PrepayStrategy::shortenTerm;
            a.shortening = k % 4 == 1 ? core::Shortening::wholeMonths : core::Shortening::keepPayment;
        }
        input.adjustments.push_back(a);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makePlan(input));
}
BENCHMARK(plan1200Adjusted20000)->Unit(benchmark::kMillisecond);

void planTable1200Combined(benchmark::State &state)
{
    const core::PlanResult plan = core::makePlan(combinedPlan());
    for (auto _ : state)
        benchmark::DoNotOptimize(core::planTable(plan));
}
BENCHMARK(planTable1200Combined)->Unit(benchmark::kMicrosecond);

// An LPR loan of 360 periods whose rate moves at each of its 30 repricings
// (a quote assumed for every year), with 5 prepayments of all kinds and 5
// spread changes: the plan and the plan without them.
core::DatedInput datedPlan()
{
    core::DatedInput input{"1000000", "", "", "", "30", "2026", "1", core::PlanMethod::equalInstalment,
                           "2025-12-15", "15", core::RateKind::lpr, "-30", "", core::Repricing::january, true,
                           core::Rounding::carry, {}, {}};
    for (int y = 2025; y < 2056; ++y)
        input.assumedQuotes.push_back({{y, 12, 20}, 3'000'000, 3'500'000 - (y % 2) * 150'000 - (y % 7) * 10'000, true});
    for (int k = 0; k < 5; ++k) {
        // Shortening by a few periods at most, so that all 30 repricings come.
        core::Adjustment prepayment{.date = {2028 + 5 * k, 3, 4}, .amount = k % 2 ? 500'000 : 2'000'000};
        prepayment.strategy = k % 2 ? core::PrepayStrategy::shortenTerm : core::PrepayStrategy::lowerPayment;
        prepayment.shortening = k == 1 ? core::Shortening::wholeMonths : core::Shortening::keepPayment;
        input.adjustments.push_back(prepayment);
        input.adjustments.push_back({.kind = core::AdjustmentKind::spreadChange,
                                     .date = {2030 + 5 * k, 9, 25},
                                     .spreadBp = -40 + 5 * k,
                                     .billed = k % 2 == 1});
    }
    return input;
}

void datedPlan360(benchmark::State &state)
{
    const core::DatedInput input = datedPlan();
    const core::PlanResult once = core::makeDatedPlan(input);
    if (!once.error.empty() || once.marks.size() < 35)
        state.SkipWithError("not the plan meant");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makeDatedPlan(input));
}
BENCHMARK(datedPlan360)->Unit(benchmark::kMicrosecond);

// The clipboard text of a combined dated plan of 1200 periods with a few
// prepayment rows.
void datedTable1200Combined(benchmark::State &state)
{
    core::DatedInput input = datedPlan();
    input.years = "100";
    input.fundAmount = "300000";
    const core::PlanResult plan = core::makeDatedPlan(input);
    if (!plan.error.empty() || plan.rows.size() < 1200)
        state.SkipWithError("not the plan meant");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::datedTable(plan));
}
BENCHMARK(datedTable1200Combined)->Unit(benchmark::kMicrosecond);

// ---- the floor: the same loans as a plain double loop ---------------------------
// What any schedule costs at least: 30E/360 segments, M by pow, a row stored
// for each period. The exact plans above are measured against these.

struct DoubleRow {
    double payment, principal, interest, balance;
};

double doubleAnnuity(double balance, double r, int periods)
{
    return r == 0 ? balance / periods : balance * r / (1 - std::pow(1 + r, -periods));
}

// The fixed-rate 30-year loan of plan360, each period 30 days.
void doubleLoop360(benchmark::State &state)
{
    std::vector<DoubleRow> rows;
    for (auto _ : state) {
        rows.clear();
        rows.reserve(360);
        double balance = 1'000'000, annual = 4.9;
        benchmark::DoNotOptimize(annual);
        const double daily = annual / 100 / 360;
        const double m = doubleAnnuity(balance, annual / 1200, 360);
        for (int k = 1; k <= 360; ++k) {
            const double interest = balance * daily * 30;
            const double principal = k == 360 ? balance : m - interest;
            balance -= principal;
            rows.push_back({principal + interest, principal, interest, balance});
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(doubleLoop360)->Unit(benchmark::kMicrosecond);

// datedPlan360's loan: 360 periods, the rate moving at 30 repricings, and 10
// events each cutting its period into two segments and setting M afresh.
void doubleLoopLpr360(benchmark::State &state)
{
    std::vector<DoubleRow> rows;
    for (auto _ : state) {
        rows.clear();
        rows.reserve(360);
        double balance = 1'000'000, annual = 3.2;
        benchmark::DoNotOptimize(annual);
        int last = 360;
        double m = doubleAnnuity(balance, annual / 1200, last);
        for (int k = 1; k <= last; ++k) {
            double interest = 0;
            int at = 0;
            if (k % 12 == 1 && k > 1) { // a repricing on 1 January
                annual += k % 24 == 1 ? 0.15 : -0.15;
                m = doubleAnnuity(balance, annual / 1200, last - k + 1);
            }
            if (k % 30 == 27) { // an event 19 days into the period
                interest += balance * annual / 100 / 360 * 19;
                at = 19;
                balance -= k % 60 == 27 ? 20'000 : 5'000;
                m = doubleAnnuity(balance, annual / 1200, last - k + 1);
            }
            interest += balance * annual / 100 / 360 * (30 - at);
            const double principal = k == last ? balance : std::max(0.0, std::min(m - interest, balance));
            balance -= principal;
            rows.push_back({principal + interest, principal, interest, balance});
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(doubleLoopLpr360)->Unit(benchmark::kMicrosecond);

// The dated plan of plan360's loan, fixed and without events.
void datedPlan360Plain(benchmark::State &state)
{
    const core::DatedInput input{"1000000", "4.9", "", "", "30", "2027", "1", core::PlanMethod::equalInstalment,
                                 "2026-12-15", "15", core::RateKind::fixed, "", "", core::Repricing::january,
                                 false, core::Rounding::half, {}, {}};
    if (core::makeDatedPlan(input).rows.size() != 360)
        state.SkipWithError("not the plan meant");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::makeDatedPlan(input));
}
BENCHMARK(datedPlan360Plain)->Unit(benchmark::kMicrosecond);

// A bank's 360 rows of an LPR loan since 2021 (放款日对应日, 实际天数/365,
// 四舍五入, interest settled at prepayments), with the 2023-09-25 spread
// change billed and two prepayments: the whole fit. And the same rows with
// the interest of every fifth row off, which no candidate reproduces: the
// whole search runs. And a loan of 2018 converted to LPR (基准LPR 4.80, the
// old rate kept by the spread), its base found from the rate path.
std::vector<core::StatementRow> bankRows360(int kind)
{
    const bool spoiled = kind == 1;
    core::DatedInput input{"1200000", "", "", "", "30", "2021", "8", core::PlanMethod::equalInstalment,
                           "2021-07-15", "27", core::RateKind::lpr, "-20", "", core::Repricing::anniversary,
                           true, core::Rounding::half, {}, {}};
    input.dayCount = core::DayCount::actual365;
    input.settleInterestOnPrepayment = true;
    input.adjustments = {
        {.date = {2022, 5, 5}, .amount = 20'000'000, .strategy = core::PrepayStrategy::lowerPayment},
        {.kind = core::AdjustmentKind::spreadChange, .date = {2023, 9, 25}, .spreadBp = -45, .billed = true},
        {.date = {2024, 3, 1}, .amount = 10'000'000}};
    if (kind == 2) {
        input = {"1000000", "", "", "", "30", "2018", "4", core::PlanMethod::equalInstalment, "2018-03-12", "27",
                 core::RateKind::lpr, "59", "4.8", core::Repricing::january, true, core::Rounding::carry, {}, {}};
        input.adjustments = {{.kind = core::AdjustmentKind::spreadChange, .date = {2023, 9, 25}, .spreadBp = 19}};
    }
    const core::PlanResult plan = core::makeDatedPlan(input);
    std::vector<core::StatementRow> rows = planrows::bankRows(plan);
    if (spoiled)
        for (std::size_t i = 4; i < rows.size(); i += 5)
            *rows[i].interest += 3;
    return rows;
}

void fitStatement360(benchmark::State &state)
{
    const auto rows = bankRows360(static_cast<int>(state.range(0)));
    const core::StatementFit once = core::fitStatement(rows);
    if (once.exact() == (state.range(0) == 1) || rows.size() < 300)
        state.SkipWithError("not the fit meant");
    state.counters["runs"] = once.runs;
    for (auto _ : state)
        benchmark::DoNotOptimize(core::fitStatement(rows));
}
BENCHMARK(fitStatement360)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
