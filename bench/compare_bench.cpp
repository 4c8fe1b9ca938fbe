// The comparison window with six 30-year scenarios (360 rows each): read from
// the settings, every plan recomputed, the window laid out and painted.
//   compare_bench            # the benchmark
//   compare_bench --show     # the same window on the screen, to look at
#include "core/planfields.h"
#include "ui/common/look.h"
#include "ui/plan/comparewindow.h"
#include "ui/plan/scenarios.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

core::PlanInput loan(const char *commercial, const char *fund, const char *years, core::PlanMethod method)
{
    return {commercial, "3.95", fund, fund[0] ? "2.85" : "", years, "2025", "1", method, {}};
}

std::vector<core::Scenario> sixScenarios()
{
    using enum core::PlanMethod;
    core::PlanInput prepaid = loan("1200000", "", "30", equalInstalment);
    prepaid.adjustments.push_back(
        *core::readPrepayment("36", "200000", core::PrepayStrategy::shortenTerm, core::LoanPart::commercial).adjustment);
    core::PlanInput lower = prepaid;
    lower.adjustments.front().strategy = core::PrepayStrategy::lowerPayment;
    return {{"商贷30年等额本息", loan("1200000", "", "30", equalInstalment)},
            {"商贷30年等额本金", loan("1200000", "", "30", equalPrincipal)},
            {"组合贷款30年", loan("600000", "600000", "30", equalInstalment)},
            {"第3年提前还20万 缩短期限", prepaid},
            {"第3年提前还20万 减少月供", lower},
            {"组合贷款30年等额本金", loan("600000", "600000", "30", equalPrincipal)}};
}

void compareWindow6x360(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("yuegong.conf"));
    {
        ui::ScenarioStore store(ini);
        for (const core::Scenario &s : sixScenarios())
            store.add(s);
    }
    for (auto _ : state) {
        ui::ScenarioStore store(ini);
        ui::CompareWindow window(&store);
        benchmark::DoNotOptimize(window.grab()); // lays out and paints all of it
    }
}
BENCHMARK(compareWindow6x360)->Unit(benchmark::kMillisecond);

int show(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::registerFontSubstitutes();
    QTemporaryDir dir;
    ui::ScenarioStore store(dir.filePath(QStringLiteral("yuegong.conf")));
    const std::vector<core::Scenario> all = sixScenarios();
    for (int i : {0, 1, 3, 4})
        store.add(all[std::size_t(i)]);
    ui::CompareWindow window(&store);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--show") == 0)
        return show(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
