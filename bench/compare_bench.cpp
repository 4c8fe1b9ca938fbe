// The comparison window with six 30-year scenarios (360 rows each): read from
// the settings, every plan recomputed, the window laid out and painted.
//   compare_bench            # the benchmark
//   compare_bench --show     # the same window on the screen, to look at
#include "ui/common/look.h"
#include "ui/compare/comparewindow.h"
#include "ui/store/lprquotes.h"
#include "ui/store/scenarios.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

namespace planfile = ui::planfile;

// Builds a 30-year loan starting in January 2025. The amounts are passed in; the rates are fixed,
// so the scenarios differ in how the loan is split, the method and the adjustments.
planfile::Document loan(const char *name, const char *commercial, const char *fund, planfile::Method method)
{
    planfile::Document d;
    d.name = QString::fromUtf8(name);
    d.loan.commercialAmount = QString::fromUtf8(commercial);
    d.loan.commercialRate = "3.95";
    d.loan.fundAmount = QString::fromUtf8(fund);
    // An empty fund amount gets an empty rate too, so a purely commercial loan leaves both fund
    // fields blank.
    d.loan.fundRate = fund[0] ? "2.85" : "";
    d.loan.years = "30";
    d.loan.firstYear = "2025";
    d.loan.firstMonth = "1";
    d.loan.method = method;
    return d;
}

// Every scenario borrows 1200000 in total, the combined loans as 600000 + 600000. The two prepaid
// ones share one prepayment of 200000 at period 36, the end of year 3, and differ in name and
// strategy.
std::vector<planfile::Document> sixScenarios()
{
    using enum planfile::Method;
    planfile::Document prepaid = loan("第3年提前还20万 缩短期限", "1200000", "", equalInstalment);
    prepaid.adjustments.push_back({.kind = planfile::Kind::prepayment,
                                   .period = "36",
                                   .amount = "200000",
                                   .strategy = planfile::Strategy::shortenTerm});
    planfile::Document lower = prepaid;
    lower.name = "第3年提前还20万 减少月供";
    lower.adjustments.front().strategy = planfile::Strategy::lowerPayment;
    return {loan("商贷30年等额本息", "1200000", "", equalInstalment),
            loan("商贷30年等额本金", "1200000", "", equalPrincipal),
            loan("组合贷款30年", "600000", "600000", equalInstalment),
            prepaid,
            lower,
            loan("组合贷款30年等额本金", "600000", "600000", equalPrincipal)};
}

void compareWindow6x360(benchmark::State &state)
{
    QTemporaryDir dir;
    // A settings file in a temporary folder keeps the run away from the user's own scenarios and
    // quotes.
    const QString ini = dir.filePath(QStringLiteral("yuegong.conf"));
    {
        // Filled outside the timed loop, and in its own scope so that this store is gone before
        // the timed ones open the same file.
        ui::ScenarioStore store(ini);
        for (const planfile::Document &d : sixScenarios())
            store.add(d, *d.name);
    }
    // Everything is built anew in each round, so reading the file counts. The destructors count
    // too, and the window goes before the stores it refers to.
    for (auto _ : state) {
        ui::ScenarioStore store(ini);
        ui::LprQuotes quotes(ini);
        ui::CompareWindow window(store, quotes);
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
    const std::vector<planfile::Document> all = sixScenarios();
    // Leaves out the two combined loans, at 2 and 5, and shows the four purely commercial ones.
    for (int i : {0, 1, 3, 4})
        store.add(all[std::size_t(i)], *all[std::size_t(i)].name);
    ui::LprQuotes quotes(dir.filePath(QStringLiteral("yuegong.conf")));
    ui::CompareWindow window(store, quotes);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked before the platform is set below, as the window has to appear on a real screen.
    if (argc > 1 && std::strcmp(argv[1], "--show") == 0)
        return show(argc, argv);
    // Lets the benchmark run without a display, while a platform the caller has set still wins. It
    // has to be in place before QApplication is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmark builds widgets, so this must exist before it runs. It also takes Qt's own
    // options out of argc and argv before the benchmark library parses them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
