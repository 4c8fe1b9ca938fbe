// The exports of a plan read back by other programs: the PDF by poppler's
// tools, the workbook by openpyxl.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/engine/datedplan.h"
#endif
#include "ui/export/exportdata.h"
#include "ui/export/planexport_pdf.h"
#include "ui/export/planexport_xlsx.h"
#include "ui/view/plantablemodel.h"
#include "ui/view/plantext.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// A combined 30-year loan with a prepayment that applies and one that cannot:
// 360 rows, every column of the table.
core::PlanInput combinedLoan()
{
    core::PlanInput in;
    in.commercialAmount = "1,000,000";
    in.commercialRate = "4.9";
    in.fundAmount = "500000";
    in.fundRate = "3.25%";
    in.years = "30";
    in.firstYear = "2025";
    in.firstMonth = "3";
    in.adjustments.push_back(*core::readPrepayment("36", "100000", core::PrepayStrategy::lowerPayment,
                                                   core::LoanPart::commercial).adjustment);
    in.adjustments.push_back(*core::readRateChange("900", "4.2", core::LoanPart::fund).adjustment);
    return in;
}

// A combined dated loan: the commercial part at LPR + 55 from 2020-06-15,
// repriced each 1 January, the fund part following its table, and a
// prepayment between two due dates.
core::DatedInput datedLoan()
{
    core::DatedInput in;
    in.commercialAmount = "1,000,000";
    in.fundAmount = "300000";
    in.years = "30";
    in.firstYear = "2020";
    in.firstMonth = "7";
    in.disbursed = "2020-06-15";
    in.dueDay = "15";
    in.commercialKind = core::RateKind::lpr;
    in.spreadBp = "55";
    in.baseLpr = "4.65";
    in.adjustments.push_back(*core::readDatedPrepayment("2023-03-20", "100000", core::PrepayStrategy::shortenTerm,
                                                        core::Shortening::keepPayment, core::LoanPart::commercial)
                                  .adjustment);
    return in;
}

// core::datedTable's lines, the empty cells at their ends kept.
QStringList tableLines(const core::PlanResult &plan)
{
    QStringList lines = QString::fromStdString(core::datedTable(plan)).split('\n');
    lines.removeLast(); // after the last "\n"
    return lines;
}

// 贷款信息 as lines "label|value|third", a number written as it reads
// ("1000000", "3.25"), and the number format of each line's value.
struct Information {
    QStringList lines;
    QHash<QString, QString> formats; // by label, of the lines whose value is a number
};
Information information(const QJsonObject &book)
{
    Information out;
    const QJsonArray rows = book["information"].toArray(), formats = book["informationFormats"].toArray();
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (const QJsonValue &cell : rows[r].toArray())
            cells << (cell.isDouble() ? QString::number(cell.toDouble(), 'g', 15) : cell.toString());
        if (rows[r].toArray()[1].isDouble())
            out.formats[cells[0]] = formats[r].toString();
        out.lines << cells.join('|');
    }
    return out;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QString &pdf, int page)
{
    return run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page),
                             pdf, "-"});
}

// The page's last line, without the blanks that text extraction may or may
// not see between the characters.
QString foot(const QString &page)
{
    return page.trimmed().split('\n').last().remove(QRegularExpression("\\s"));
}

// The first page's summary, a "label|value" a line.
QStringList summaryLines(const ui::PlanExport &description)
{
    QStringList lines;
    for (const ui::SummaryLine &line : description.view->summaries)
        lines << line.label + '|' + line.text;
    return lines;
}

QStringList entries(const QDir &dir)
{
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const core::PlanInput in = combinedLoan();
        const ui::SharedPlan snapshot = core::makeSnapshot(in);
        plan = std::shared_ptr<const core::PlanResult>(snapshot, &snapshot->result);
        QVERIFY(plan->error.empty());
        QCOMPARE(plan->rows.size(), 360u);
        QVERIFY(plan->adjustments[0].applied);
        QVERIFY(!plan->adjustments[1].applied);
        view = ui::periodicView(snapshot);
        description = ui::planExport(QStringLiteral("我们的第一套房"), *view);

        const core::DatedInput datedIn = datedLoan();
        dated = std::make_shared<const ui::PlanSnapshot>(ui::PlanSnapshot{datedIn, core::makeDatedPlan(datedIn)});
        QVERIFY(dated->result.error.empty());
        QVERIFY(dated->result.adjustments[0].applied);
        datedViewOf = ui::datedView(dated, {2024, 5, 1});
        datedDescription = ui::planExport(QStringLiteral("按日期的房贷"), *datedViewOf);
    }

    // The table's cells are the plan's values, typed: 期数 a number (empty in
    // a dated prepayment's row), 还款年月 a month, 还款日期 a date, money in
    // fen, the rates in millionths of a percent; the 合计 row sums only what
    // the plan sums, and reads as the core's table.
    void tableOfThePlan_data()
    {
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QString>("header");
        QTest::addColumn<std::vector<bool>>("sums");
        QTest::newRow("periodic") << false
                                  << QStringLiteral("期数 还款年月 月供 本金 利息 提前还款 剩余本金 商业贷款本金 "
                                                    "商业贷款利息 公积金贷款本金 公积金贷款利息")
                                  << std::vector<bool>{false, false, true, true, true, true, false, true, true,
                                                       true, true};
        QTest::newRow("dated") << true
                               << QStringLiteral("期数 还款日期 月供 本金 利息 提前还款 剩余本金 商业贷款本金 "
                                                 "商业贷款利息 公积金贷款本金 公积金贷款利息 商业贷款年利率 "
                                                 "公积金贷款年利率")
                               << std::vector<bool>{false, false, true, true, true, true, false, true, true, true,
                                                    true, false, false};
    }
    void tableOfThePlan()
    {
        QFETCH(bool, byDate);
        QFETCH(QString, header);
        QFETCH(std::vector<bool>, sums);
        const ui::PlanView &v = byDate ? *datedViewOf : *view;
        QStringList titles;
        std::vector<bool> summed;
        for (const ui::ViewColumn &c : v.columns) {
            titles << c.title;
            summed.push_back(c.summed);
        }
        QCOMPARE(titles.join(' '), header);
        QCOMPARE(summed, sums);
        const auto money = [&](std::size_t row, std::size_t column) {
            return std::get<ui::MoneyCell>(v.cell(row, column)).fen;
        };
        if (byDate) {
            const core::PlanResult &plan = dated->result;
            QCOMPARE(v.rowCount, plan.rows.size());
            QCOMPARE(std::get<qint64>(v.cell(0, 0)), 1);
            QCOMPARE(std::get<QDate>(v.cell(0, 1)), QDate(2020, 7, 15));
            QCOMPARE(std::get<ui::RateCell>(v.cell(0, 11)).rate, 5'200'000); // 4.65 + 0.55
            const auto prepayment = std::find_if(plan.rows.begin(), plan.rows.end(),
                                                 [](const core::PlanRow &r) { return r.period == 0; });
            QVERIFY(prepayment != plan.rows.end());
            const auto row = std::size_t(prepayment - plan.rows.begin());
            QVERIFY(std::holds_alternative<std::monostate>(v.cell(row, 0)));
            QCOMPARE(std::get<QDate>(v.cell(row, 1)), QDate(2023, 3, 20));
            QCOMPARE(money(row, 5), 100'000'00);
            QCOMPARE(money(v.rowCount, 3) + money(v.rowCount, 5), 1'300'000'00);
        } else {
            QCOMPARE(v.rowCount, 360u);
            QCOMPARE(std::get<qint64>(v.cell(35, 0)), 36);
            const auto month = std::get<ui::YearMonthCell>(v.cell(35, 1));
            QCOMPARE(month.year, 2028); // 2025-03 plus 35 months
            QCOMPARE(month.month, 2);
            QCOMPARE(money(35, 5), 100'000'00);
            // Every fen of principal, paid monthly or early.
            QCOMPARE(money(v.rowCount, 3) + money(v.rowCount, 5), 1'500'000'00);
        }
        QCOMPARE(std::get<QString>(v.cell(v.rowCount, 0)), QStringLiteral("合计"));
        QVERIFY(std::holds_alternative<std::monostate>(v.cell(v.rowCount, 6))); // 剩余本金
        // The 合计 row, and the rows' count, as the core's own table writes them.
        QStringList lines =
            QString::fromStdString(byDate ? core::datedTable(dated->result) : core::planTable(*plan)).split('\n');
        lines.removeLast(); // after the last "\n"
        QCOMPARE(std::size_t(lines.size()), v.rowCount + 2);
        const QStringList totals = lines.last().split('\t');
        QCOMPARE(totals.size(), int(v.columns.size()));
        for (std::size_t c = 0; c < v.columns.size(); ++c)
            QCOMPARE(ui::cellText(v.cell(v.rowCount, c), ui::CellStyle::plain), totals[int(c)]);

        // A plan with an error has no rows, nor a table to copy.
        const ui::SharedView none = byDate ? ui::datedView(core::makeSnapshot(core::DatedInput{}), {2024, 5, 1})
                                           : ui::periodicView(core::makeSnapshot(core::PlanInput{}));
        QVERIFY(!none->shows);
        QVERIFY(ui::tableText(*none).empty());
    }

    // Besides its text, a cell answers its value by role: money in fen, a
    // rate in millionths of a percent, a date (a month's first day); nothing
    // of another kind.
    void modelAnswersValues_data()
    {
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QVariant>("fen");
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<QVariant>("date");
        // The periodic loan's 36th row: 2028-02 and its prepayment.
        QTest::newRow("periodic month") << false << 35 << 1 << QStringLiteral("2028年02月") << QVariant() << QVariant()
                                        << QVariant(QDate(2028, 2, 1));
        QTest::newRow("periodic prepayment") << false << 35 << 5 << QStringLiteral("100,000.00")
                                             << QVariant(qint64{100'000'00}) << QVariant() << QVariant();
        QTest::newRow("periodic period") << false << 35 << 0 << QStringLiteral("36") << QVariant() << QVariant()
                                         << QVariant();
        QTest::newRow("periodic total balance") << false << 360 << 6 << QString() << QVariant() << QVariant()
                                                << QVariant();
        // The dated loan's first instalment: 2020-07-15 at LPR 4.65 + 0.55.
        QTest::newRow("dated date") << true << 0 << 1 << QStringLiteral("2020-07-15") << QVariant() << QVariant()
                                    << QVariant(QDate(2020, 7, 15));
        QTest::newRow("dated rate") << true << 0 << 11 << QStringLiteral("5.20") << QVariant()
                                    << QVariant(qint64{5'200'000}) << QVariant();
        QTest::newRow("dated total") << true << -1 << 0 << QStringLiteral("合计") << QVariant() << QVariant()
                                     << QVariant();
    }
    void modelAnswersValues()
    {
        QFETCH(bool, byDate);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, display);
        QFETCH(QVariant, fen);
        QFETCH(QVariant, rate);
        QFETCH(QVariant, date);
        ui::PlanTableModel model;
        model.show(byDate ? *datedViewOf : *view);
        if (row < 0)
            row = model.rowCount() - 1;
        const QModelIndex index = model.index(row, column);
        QCOMPARE(model.data(index).toString(), display);
        QCOMPARE(model.data(index, ui::PlanTableModel::FenRole), fen);
        QCOMPARE(model.data(index, ui::PlanTableModel::RateRole), rate);
        QCOMPARE(model.data(index, ui::PlanTableModel::DateRole), date);
    }

    // The chart's series: a point per instalment, by 期数 in 按期计算 and by
    // date in 按日期计算, where 1 January of a year falls between the
    // instalments around it; repricings marked in the period that holds them.
    void chartSeries()
    {
        const ui::ChartSeries &periodic = view->chart;
        QVERIFY(!periodic.byDate);
        QCOMPARE(periodic.points.size(), 360u);
        QCOMPARE(periodic.points[35].prepaid, 100'000'00);
        const ui::ChartSeries &series = datedViewOf->chart;
        QVERIFY(series.byDate);
        QCOMPARE(series.points.front().date, QDate(2020, 7, 15));
        // 2021-01-01 lies 17 of the 31 days from the sixth instalment (2020-12-15) to the seventh.
        QCOMPARE(series.position(QDate(2021, 1, 1)), series.points[5].x + 17.0 / 31.0);
        // The first repricing that moves the rate, 2023-01-01 (the 5-year LPR
        // 4.65 until 2022-01-20, 4.30 since 2022-08-22; plus 0.55), belongs to
        // the period that ends 2023-01-15.
        const auto repriced = std::find_if(series.points.begin(), series.points.end(), [](const ui::ChartPoint &p) {
            return std::any_of(p.marks.begin(), p.marks.end(),
                               [](const ui::ChartMark &m) { return m.kind == ui::MarkKind::repricing; });
        });
        QVERIFY(repriced != series.points.end());
        QCOMPARE(repriced->date, QDate(2023, 1, 15));
        QCOMPARE(repriced->marks.front().text, QStringLiteral("重定价为 4.85%（商业贷款）"));
    }

    void pdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("方案.pdf");
        QCOMPARE(ui::writePlanPdf(description, file), QString());
        if (qEnvironmentVariableIsSet("YUEGONG_KEEP_EXPORT"))
            QFile::copy(file, qEnvironmentVariable("YUEGONG_KEEP_EXPORT"));
        QCOMPARE(entries(QDir(dir.path())), QStringList{"方案.pdf"});

        const QRegularExpression pagesLine("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption);
        const int pages = pagesLine.match(run("pdfinfo", {file})).captured(1).toInt();
        // The first page and 361 lines of table at some 50 to 70 a page.
        QVERIFY2(pages >= 7 && pages <= 9, qPrintable(QString::number(pages)));

        const QString first = pageText(file, 1);
        for (const QString &expected :
             {QStringLiteral("我们的第一套房"), QStringLiteral("1,000,000.00元"), QStringLiteral("4.9%"),
              QStringLiteral("500,000.00元"), QStringLiteral("3.25%"), QStringLiteral("等额本息"),
              QStringLiteral("第36期 提前还款 100,000.00元 减少月供（商业贷款）（已生效）"),
              QStringLiteral("未生效"), QStringLiteral("首月月供"),
              ui::yuanText(plan->rows.front().payment), QStringLiteral("利息总额"),
              ui::yuanText(plan->totals.interest), QStringLiteral("节省利息"),
              // each part of a combined loan ends on its own
              QStringLiteral("商业贷款最后还款年月"), QStringLiteral("公积金贷款最后还款年月")})
            QVERIFY2(first.contains(expected), qPrintable(expected + "\n" + first));
        QCOMPARE(foot(first), QStringLiteral("第1页/共%1页").arg(pages));
        // The table starts on a page of its own.
        QVERIFY(!first.contains(QRegularExpression("还款年月\\s+月供")));

        const QString later = pageText(file, 3);
        QVERIFY(later.contains(QRegularExpression("期数\\s+还款年月\\s+月供\\s+本金\\s+利息")));
        QVERIFY(later.contains(QStringLiteral("公积金贷款利息")));
        QCOMPARE(foot(later), QStringLiteral("第3页/共%1页").arg(pages));
        const QString last = pageText(file, pages);
        QVERIFY(last.contains(QRegularExpression("\\b360\\s+2055-02\\b")));
        QVERIFY(last.contains(QStringLiteral("合计")));
        QVERIFY(last.contains(QString::fromStdString(core::fenText(plan->totals.interest, true))));

        // Every font is embedded: name type encoding emb sub uni object ID.
        const QStringList fonts = run("pdffonts", {file}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(fonts.size() >= 2); // the Latin and the Chinese face at least
        for (const QString &font : fonts) {
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == "yes", qPrintable(font));
            // Only the faces it asks for, none a fallback happened to find.
            QVERIFY2(columns[0].contains(QRegularExpression("DejaVuSans|UMingCN")), qPrintable(font));
        }
    }

    void xlsx()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("方案.xlsx");
        QCOMPARE(ui::writePlanXlsx(description, file), QString());
        QCOMPARE(entries(QDir(dir.path())), QStringList{"方案.xlsx"});

        const QJsonObject book =
            QJsonDocument::fromJson(run(YUEGONG_PYTHON, {YUEGONG_XLSX_READ, file}).toUtf8()).object();
        QCOMPARE(book["sheets"].toArray(), (QJsonArray{"还款计划表", "贷款信息"}));
        QCOMPARE(book["freeze"].toString(), QStringLiteral("C2"));
        const QJsonArray values = book["values"].toArray(), formats = book["formats"].toArray(),
                         cached = book["cached"].toArray();
        QCOMPARE(values.size(), 362); // the header, 360 rows, 合计
        QCOMPARE(values[0].toArray()[10].toString(), QStringLiteral("公积金贷款利息"));

        const ui::PlanView &t = *view;
        const int n = int(t.columns.size());
        std::vector<core::Fen> sums(std::size_t(n), 0);
        for (int r = 0; r < 360; ++r) {
            const QJsonArray row = values[r + 1].toArray(), format = formats[r + 1].toArray();
            QCOMPARE(row[0].toDouble(), double(r + 1));
            // a date, shown as a month
            QCOMPARE(row[1].toString(), ui::cellText(t.cell(std::size_t(r), 1), ui::CellStyle::paper) + "-01");
            QCOMPARE(format[1].toString(), QStringLiteral("yyyy-mm"));
            for (int c = 2; c < n; ++c) {
                const core::Fen fen = std::llround(row[c].toDouble() * 100);
                QCOMPARE(fen, std::get<ui::MoneyCell>(t.cell(std::size_t(r), std::size_t(c))).fen);
                QCOMPARE(format[c].toString(), QStringLiteral("#,##0.00"));
                sums[c] += fen;
            }
        }
        const QJsonArray totals = values[361].toArray(), results = cached[361].toArray();
        QCOMPARE(totals[0].toString(), QStringLiteral("合计"));
        QCOMPARE(totals[2].toString(), QStringLiteral("=SUM(C2:C361)"));
        QCOMPARE(totals[10].toString(), QStringLiteral("=SUM(K2:K361)"));
        QVERIFY(totals[6].isNull()); // 剩余本金 has no total
        for (int c = 2; c < n; ++c) {
            if (!t.columns[std::size_t(c)].summed)
                continue;
            const core::Fen fen = std::llround(results[c].toDouble() * 100);
            QCOMPARE(fen, std::get<ui::MoneyCell>(t.cell(t.rowCount, std::size_t(c))).fen);
            QCOMPARE(fen, sums[c]); // what a spreadsheet's own SUM gives
        }

        // The amounts and rates of 贷款信息 are numbers a spreadsheet computes with.
        const Information info = information(book);
        const QStringList &lines = info.lines;
        for (const QString &line :
             {QStringLiteral("我们的第一套房||"), QStringLiteral("商业贷款金额|1000000|"),
              QStringLiteral("商业贷款年利率|4.9|"), QStringLiteral("公积金贷款年利率|3.25|"),
              QStringLiteral("还款方式|等额本息|"),
              QStringLiteral("第36期 提前还款 100,000.00元 减少月供（商业贷款）|已生效|"),
              QStringLiteral("利息总额|%1|").arg(double(plan->totals.interest) / 100, 0, 'g', 15)})
            QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QRegularExpression("^第900期 利率调整为 4.2%（公积金贷款）\\|未生效\\|.+")).size() == 1);
        for (const char *amount : {"商业贷款金额", "公积金贷款金额", "首月月供", "还款总额", "利息总额", "节省利息"})
            QCOMPARE(info.formats.value(QString::fromUtf8(amount)), QStringLiteral("#,##0.00"));
        for (const char *rate : {"商业贷款年利率", "公积金贷款年利率"})
            QCOMPARE(info.formats.value(QString::fromUtf8(rate)), QStringLiteral("0.00##"));
        QVERIFY(!info.formats.contains(QStringLiteral("最后还款年月")));
    }

    // The dated loan on the first page, the dated header on every page of
    // the table, every font embedded.
    void datedPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("按日期.pdf");
        QCOMPARE(ui::writePlanPdf(datedDescription, file), QString());
        const QString first = pageText(file, 1);
        const QString rate = datedViewOf->summary(ui::SummaryKey::currentRate)->text;
        QVERIFY(!rate.isEmpty());
        for (const QString &expected :
             {QStringLiteral("按日期的房贷"), QStringLiteral("按日期计算"), QStringLiteral("LPR浮动"),
              QStringLiteral("55 个基点"), QStringLiteral("4.65%"), QStringLiteral("5.20%"),
              QStringLiteral("每年1月1日"), QStringLiteral("随公积金利率表调整"), QStringLiteral("2020-06-15"),
              QStringLiteral("15日"), QStringLiteral("截位结转"), QStringLiteral("30/360"),
              QStringLiteral("2023-03-20 提前还款 100,000.00元 缩短期限（商业贷款）（已生效）"),
              QStringLiteral("当前执行利率（2024-05-01）"), rate, QStringLiteral("2025-01-01 起"),
              QStringLiteral("节省利息"), ui::yuanText(dated->result.totals.interest),
              QStringLiteral("最后还款日期"), QStringLiteral("商业贷款最后还款日期"),
              QStringLiteral("公积金贷款最后还款日期")})
            QVERIFY2(first.contains(expected), qPrintable(expected + "\n" + first));
        const QString later = pageText(file, 3);
        QVERIFY2(later.contains(QRegularExpression("期数\\s+还款日期\\s+月供\\s+本金\\s+利息")), qPrintable(later));
        QVERIFY(later.contains(QStringLiteral("公积金贷款年利率")));
        QVERIFY(later.contains(QRegularExpression("\\b20\\d\\d-\\d\\d-15\\b")));
        const QStringList fonts = run("pdffonts", {file}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(fonts.size() >= 2);
        for (const QString &font : fonts) {
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == "yes", qPrintable(font));
        }
    }

    // Read back: dates as dates, money to the fen, the rates as text, the
    // 合计 formulas' results those of core::datedTable.
    void datedXlsx()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("按日期.xlsx");
        QCOMPARE(ui::writePlanXlsx(datedDescription, file), QString());
        const QJsonObject book =
            QJsonDocument::fromJson(run(YUEGONG_PYTHON, {YUEGONG_XLSX_READ, file}).toUtf8()).object();
        QCOMPARE(book["freeze"].toString(), QStringLiteral("C2"));
        const QJsonArray values = book["values"].toArray(), formats = book["formats"].toArray(),
                         cached = book["cached"].toArray();
        const QStringList lines = tableLines(dated->result);
        QCOMPARE(values.size(), lines.size()); // the header, every row, 合计
        const int n = int(lines[0].split('\t').size());
        for (int r = 1; r + 1 < lines.size(); ++r) {
            const QStringList expected = lines[r].split('\t');
            const QJsonArray row = values[r].toArray(), format = formats[r].toArray();
            if (expected[0].isEmpty())
                QVERIFY(row[0].isNull()); // a prepayment
            else
                QCOMPARE(row[0].toDouble(), expected[0].toDouble());
            QCOMPARE(row[1].toString(), expected[1]);
            QCOMPARE(format[1].toString(), QStringLiteral("yyyy-mm-dd"));
            for (int c = 2; c < 11; ++c) {
                QCOMPARE(QString::fromStdString(core::fenText(std::llround(row[c].toDouble() * 100))), expected[c]);
                QCOMPARE(format[c].toString(), QStringLiteral("#,##0.00"));
            }
            // The rates are numbers shown with their decimals; none once a part has ended.
            for (int c = 11; c < n; ++c) {
                if (expected[c].isEmpty()) {
                    QVERIFY(row[c].isNull());
                    continue;
                }
                QCOMPARE(std::llround(row[c].toDouble() * 1'000'000), std::llround(expected[c].toDouble() * 1'000'000));
                QCOMPARE(format[c].toString(), QStringLiteral("0.00##"));
            }
        }
        const QStringList totals = lines.last().split('\t');
        const QJsonArray formulas = values[lines.size() - 1].toArray(), results = cached[lines.size() - 1].toArray();
        QCOMPARE(formulas[0].toString(), QStringLiteral("合计"));
        QCOMPARE(formulas[4].toString(), QStringLiteral("=SUM(E2:E%1)").arg(lines.size() - 1));
        for (int c = 2; c < 11; ++c) {
            if (c == 6)
                continue; // 剩余本金 has no total
            QCOMPARE(QString::fromStdString(core::fenText(std::llround(results[c].toDouble() * 100))), totals[c]);
        }
        // 下次重定价 of the combined loan: the LPR part's repricing and the
        // fund's table, both on the next 1 January.
        const auto percent = [](core::MicroPercent rate) { return QString::fromStdString(core::percentText(rate)); };
        const core::PlanResult &plan = dated->result;
        const Information info = information(book);
        for (const QString &line :
             {QStringLiteral("加点|55 个基点|"), QStringLiteral("基准LPR|4.65|"), QStringLiteral("商业贷款年利率|5.2|"),
              QStringLiteral("商业贷款金额|1000000|"), QStringLiteral("放款日期|2020-06-15|"),
              QStringLiteral("公积金贷款利率|随公积金利率表调整|"), QStringLiteral("最后还款日期|%1|").arg(
                  QString::fromStdString(core::dateText(plan.lastDue))),
              QStringLiteral("商业贷款下次重定价|2025-01-01 起 %1%|")
                  .arg(percent(core::nextRepricing(plan, {2024, 5, 1})->rate)),
              QStringLiteral("公积金贷款下次重定价|2025-01-01 起 %1%|").arg(percent(*core::ratesOn(plan, {2025, 1, 1}).fund))})
            QVERIFY2(info.lines.contains(line), qPrintable(info.lines.join('\n')));
        QCOMPARE(info.formats.value(QStringLiteral("商业贷款年利率")), QStringLiteral("0.00##"));
        QCOMPARE(info.formats.value(QStringLiteral("重定价后首期")), QStringLiteral("#,##0.00"));
    }

    // 还款总额 counts the prepayments; 节省利息 is the interest without the
    // adjustments less that with them (tests/plan_reference.py, exact
    // fractions); each part's end shows only for a loan of two parts.
    void summaries_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("periodic, a prepayment")
            << summaryLines(description) << QStringList{"还款总额|2,613,485.38元", "节省利息|80,501.67元"}
            << QStringList{};
        QTest::newRow("dated, a prepayment")
            << summaryLines(datedDescription)
            << QStringList{"还款总额|2,037,670.51元", "节省利息|186,190.29元", "商业贷款最后还款日期|2045-04-15",
                           "公积金贷款最后还款日期|2050-06-15"}
            << QStringList{};

        core::PlanInput single = combinedLoan();
        single.fundAmount.clear();
        single.adjustments.resize(1);
        QTest::newRow("periodic, one part")
            << summaryLines(ui::planExport(QStringLiteral("商业"), *ui::periodicView(core::makeSnapshot(single))))
            << QStringList{"最后还款年月|2055年02月"} << QStringList{"商业贷款最后还款年月", "公积金贷款最后还款年月"};
        core::DatedInput fund = datedLoan();
        fund.commercialAmount.clear();
        fund.adjustments.clear();
        const auto fundOnly = std::make_shared<const ui::PlanSnapshot>(ui::PlanSnapshot{fund, core::makeDatedPlan(fund)});
        QTest::newRow("dated, one part")
            << summaryLines(ui::planExport(QStringLiteral("公积金"), *ui::datedView(fundOnly, {2024, 5, 1})))
            << QStringList{"最后还款日期|2050-06-15"}
            << QStringList{"商业贷款最后还款日期", "公积金贷款最后还款日期", "商业贷款下次重定价", "公积金贷款下次重定价"};
    }
    void summaries()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString &line : present)
            QVERIFY2(lines.contains(line), qPrintable(line + "\n" + lines.join('\n')));
        for (const QString &label : absent)
            QVERIFY2(lines.filter(QRegularExpression('^' + label + "\\|")).isEmpty(),
                     qPrintable(label + "\n" + lines.join('\n')));
    }

    // A folder that cannot be written, and a name that is a folder: an
    // error naming the file, and nothing left behind.
    void failureLeavesNoFile_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("pdf") << true;
        QTest::newRow("xlsx") << false;
    }
    void failureLeavesNoFile()
    {
        QFETCH(bool, pdf);
        const auto write = [&](const QString &path) {
            return pdf ? ui::writePlanPdf(description, path) : ui::writePlanXlsx(description, path);
        };
        QTemporaryDir dir;
        QFile plain(dir.filePath("普通文件"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString underFile = dir.filePath("普通文件/方案.out");
        QVERIFY(write(underFile).contains(QDir::toNativeSeparators(underFile)));

        QVERIFY(QDir(dir.path()).mkdir("已有文件夹"));
        const QString folder = dir.filePath("已有文件夹");
        QVERIFY(!write(folder).isEmpty());
        QCOMPARE(entries(QDir(dir.path())), (QStringList{"已有文件夹", "普通文件"}));
        QVERIFY(entries(QDir(folder)).isEmpty());
    }

private:
    std::shared_ptr<const core::PlanResult> plan;
    ui::PlanExport description;
    ui::SharedView view;
    ui::SharedPlan dated;
    ui::SharedView datedViewOf;
    ui::PlanExport datedDescription;
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
