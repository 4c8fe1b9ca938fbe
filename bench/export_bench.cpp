// The exports of a 30-year plan (360 rows, combined, with a prepayment): the
// PDF with its chart, and the workbook, each into a file and renamed.
#include "ui/export/exportdata.h"
#include "ui/export/planexport_pdf.h"
#include "ui/export/planexport_xlsx.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

ui::PlanExport plan360()
{
    core::PlanInput in;
    in.commercialAmount = "1000000";
    in.commercialRate = "4.9";
    in.fundAmount = "500000";
    in.fundRate = "3.25";
    in.years = "30";
    in.firstYear = "2025";
    in.firstMonth = "1";
    // Lowering the payment keeps all 360 rows, where shortening the term would leave fewer to
    // export. The dereferences here and below need field texts that the reader and the view
    // accept.
    in.adjustments.push_back(*core::readPrepayment("36", "100000", core::PrepayStrategy::lowerPayment,
                                                   core::LoanPart::commercial).adjustment);
    return ui::planExport(QStringLiteral("三十年组合贷款"), *ui::periodicView(core::makeSnapshot(in)));
}

// The writer is a template argument, so both formats share one loop; it returns an error text,
// empty on success.
template <QString (*write)(const ui::PlanExport &, const QString &)>
void exportPlan(benchmark::State &state, const char *suffix)
{
    const ui::PlanExport plan = plan360();
    QTemporaryDir dir;
    // Plan, folder and path are made once, outside the timing. Each pass writes to the same path,
    // so from the second on it replaces an existing file.
    const QString path = dir.filePath(QStringLiteral("方案.") + QLatin1String(suffix));
    for (auto _ : state) {
        const QString error = write(plan, path);
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
}

void pdf360(benchmark::State &state) { exportPlan<ui::writePlanPdf>(state, "pdf"); }
BENCHMARK(pdf360)->Unit(benchmark::kMillisecond);

void xlsx360(benchmark::State &state) { exportPlan<ui::writePlanXlsx>(state, "xlsx"); }
BENCHMARK(xlsx360)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    // Must precede QApplication, which picks its platform when constructed; a platform already set
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the chart is a widget
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
