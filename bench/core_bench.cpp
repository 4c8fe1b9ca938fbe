// The calculations from field texts to field texts, as a button press runs them.
#include "core/loancalc.h"
#include "core/numbertext.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
