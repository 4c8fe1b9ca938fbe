// The exports of a plan read back by other programs: the PDF by poppler's
// tools, the workbook by openpyxl.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif
#include "ui/view/datedfacts.h"
#include "ui/export/exportdata.h"
#include "ui/export/planexport_pdf.h"
#include "ui/export/planexport_xlsx.h"
#include "ui/view/plantablemodel.h"

#include <QDir>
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
QStringList tableLines(const core::DatedResult &plan)
{
    QStringList lines = QString::fromStdString(core::datedTable(plan)).split('\n');
    lines.removeLast(); // after the last "\n"
    return lines;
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
    for (const ui::ExportLine &line : description.summaries)
        lines << line.label + '|' + line.value;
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
        plan = std::make_shared<const core::PlanResult>(core::makePlan(in));
        QVERIFY(plan->error.empty());
        QCOMPARE(plan->rows.size(), 360u);
        QVERIFY(plan->adjustments[0].applied);
        QVERIFY(!plan->adjustments[1].applied);
        description = ui::planExport(QStringLiteral("我们的第一套房"), in, plan);

        const core::DatedInput datedIn = datedLoan();
        dated = {datedIn, core::makeDatedPlan(datedIn)};
        QVERIFY(dated.result.error.empty());
        QVERIFY(dated.result.adjustments[0].applied);
        datedDescription = ui::planExport(QStringLiteral("按日期的房贷"), dated, {2024, 5, 1});
    }

    // The table's cells are the plan's values, typed; the 合计 row sums only
    // what the plan sums.
    void tableOfThePlan()
    {
        const ui::ExportTable t = ui::exportTable(*plan);
        QCOMPARE(t.header.join(' '), QStringLiteral("期数 还款年月 月供 本金 利息 提前还款 剩余本金 "
                                                    "商业贷款本金 商业贷款利息 公积金贷款本金 公积金贷款利息"));
        QCOMPARE(t.rows.size(), 360u);
        QCOMPARE(std::get<qint64>(t.rows[35][0]), 36);
        const auto month = std::get<ui::YearMonthCell>(t.rows[35][1]);
        QCOMPARE(month.year, 2028); // 2025-03 plus 35 months
        QCOMPARE(month.month, 2);
        QCOMPARE(std::get<ui::MoneyCell>(t.rows[35][5]).fen, 100'000'00);
        QCOMPARE(std::get<QString>(t.totals[0]), QStringLiteral("合计"));
        QCOMPARE(t.sums, (std::vector<bool>{false, false, true, true, true, true, false, true, true,
                                            true, true}));
        QVERIFY(std::holds_alternative<std::monostate>(t.totals[6]));
        // Every fen of principal, paid monthly or early.
        QCOMPARE(std::get<ui::MoneyCell>(t.totals[3]).fen + std::get<ui::MoneyCell>(t.totals[5]).fen,
                 1'500'000'00);
        QVERIFY(ui::exportTable(core::makePlan({})).header.isEmpty());
    }

    // The dated table's cells: an empty 期数 in a prepayment's row, real
    // dates, the rates as the table writes them; 合计 as core::datedTable's.
    void tableOfTheDatedPlan()
    {
        const core::DatedResult &plan = dated.result;
        const ui::ExportTable t = ui::exportTable(plan);
        QCOMPARE(t.header.join(' '), QStringLiteral("期数 还款日期 月供 本金 利息 提前还款 剩余本金 商业贷款本金 "
                                                    "商业贷款利息 公积金贷款本金 公积金贷款利息 商业贷款年利率 "
                                                    "公积金贷款年利率"));
        QCOMPARE(t.rows.size(), plan.rows.size());
        QCOMPARE(std::get<qint64>(t.rows[0][0]), 1);
        QCOMPARE(std::get<QDate>(t.rows[0][1]), QDate(2020, 7, 15));
        QCOMPARE(std::get<QString>(t.rows[0][11]), QStringLiteral("5.20")); // 4.65 + 0.55
        const auto prepayment = std::find_if(plan.rows.begin(), plan.rows.end(),
                                             [](const core::DatedRow &r) { return r.period == 0; });
        QVERIFY(prepayment != plan.rows.end());
        const auto &row = t.rows[std::size_t(prepayment - plan.rows.begin())];
        QVERIFY(std::holds_alternative<std::monostate>(row[0]));
        QCOMPARE(std::get<QDate>(row[1]), QDate(2023, 3, 20));
        QCOMPARE(std::get<ui::MoneyCell>(row[5]).fen, 100'000'00);
        QCOMPARE(t.sums, (std::vector<bool>{false, false, true, true, true, true, false, true, true, true, true,
                                            false, false}));
        const QStringList totals = tableLines(plan).last().split('\t');
        QCOMPARE(totals.size(), t.header.size());
        for (int c = 0; c < int(t.header.size()); ++c) {
            const QString cell = ui::cellText(t.totals[c]).remove(',');
            QCOMPARE(cell, totals[c]);
        }
        QVERIFY(ui::exportTable(core::makeDatedPlan({})).header.isEmpty());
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

        const ui::ExportTable t = ui::exportTable(*plan);
        std::vector<core::Fen> sums(t.header.size(), 0);
        for (int r = 0; r < 360; ++r) {
            const QJsonArray row = values[r + 1].toArray(), format = formats[r + 1].toArray();
            QCOMPARE(row[0].toDouble(), double(r + 1));
            QCOMPARE(row[1].toString(), ui::cellText(t.rows[r][1]) + "-01"); // a date, shown as a month
            QCOMPARE(format[1].toString(), QStringLiteral("yyyy-mm"));
            for (int c = 2; c < int(t.header.size()); ++c) {
                const core::Fen fen = std::llround(row[c].toDouble() * 100);
                QCOMPARE(fen, std::get<ui::MoneyCell>(t.rows[r][c]).fen);
                QCOMPARE(format[c].toString(), QStringLiteral("#,##0.00"));
                sums[c] += fen;
            }
        }
        const QJsonArray totals = values[361].toArray(), results = cached[361].toArray();
        QCOMPARE(totals[0].toString(), QStringLiteral("合计"));
        QCOMPARE(totals[2].toString(), QStringLiteral("=SUM(C2:C361)"));
        QCOMPARE(totals[10].toString(), QStringLiteral("=SUM(K2:K361)"));
        QVERIFY(totals[6].isNull()); // 剩余本金 has no total
        for (int c = 2; c < int(t.header.size()); ++c) {
            if (!t.sums[c])
                continue;
            const core::Fen fen = std::llround(results[c].toDouble() * 100);
            QCOMPARE(fen, std::get<ui::MoneyCell>(t.totals[c]).fen);
            QCOMPARE(fen, sums[c]); // what a spreadsheet's own SUM gives
        }

        QStringList information;
        for (const QJsonValue &row : book["information"].toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
            information << cells.join('|');
        }
        for (const QString &line :
             {QStringLiteral("我们的第一套房||"), QStringLiteral("商业贷款金额|1,000,000.00元|"),
              QStringLiteral("公积金贷款年利率|3.25%|"),
              QStringLiteral("第36期 提前还款 100,000.00元 减少月供（商业贷款）|已生效|"),
              QStringLiteral("利息总额|%1|").arg(ui::yuanText(plan->totals.interest))})
            QVERIFY2(information.contains(line), qPrintable(information.join('\n')));
        QVERIFY(information.filter(QRegularExpression("^第900期 利率调整为 4.2%（公积金贷款）\\|未生效\\|.+"))
                    .size() == 1);
    }

    // The dated loan on the first page, the dated header on every page of
    // the table, every font embedded.
    void datedPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("按日期.pdf");
        QCOMPARE(ui::writePlanPdf(datedDescription, file), QString());
        const QString first = pageText(file, 1);
        const QString rate = ui::datedOutlook(dated.result, {2024, 5, 1}).currentRate;
        QVERIFY(!rate.isEmpty());
        for (const QString &expected :
             {QStringLiteral("按日期的房贷"), QStringLiteral("按日期计算"), QStringLiteral("LPR浮动"),
              QStringLiteral("55个基点"), QStringLiteral("4.65%"), QStringLiteral("5.20%"),
              QStringLiteral("每年1月1日"), QStringLiteral("随公积金利率表调整"), QStringLiteral("2020-06-15"),
              QStringLiteral("15日"), QStringLiteral("截位结转"), QStringLiteral("30/360"),
              QStringLiteral("2023-03-20 提前还款 100,000.00元 缩短期限（商业贷款）（已生效）"),
              QStringLiteral("当前执行利率（2024-05-01）"), rate, QStringLiteral("2025-01-01 起"),
              QStringLiteral("节省利息"), ui::yuanText(dated.result.totals.interest)})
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
        const QStringList lines = tableLines(dated.result);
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
            for (int c = 11; c < n; ++c)
                QCOMPARE(row[c].toString(), expected[c]); // null reads as "" once a part has ended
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
        QStringList information;
        for (const QJsonValue &row : book["information"].toArray())
            information << row.toArray()[0].toString() + '|' + row.toArray()[1].toString();
        for (const QString &line : {QStringLiteral("加点|55个基点"), QStringLiteral("放款日期|2020-06-15"),
                                    QStringLiteral("公积金贷款利率|随公积金利率表调整"),
                                    QStringLiteral("下次重定价|2025-01-01 起 %1%").arg(QString::fromStdString(
                                        core::percentText(core::nextRepricing(dated.result, {2024, 5, 1})->rate)))})
            QVERIFY2(information.contains(line), qPrintable(information.join('\n')));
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
            << QStringList{"还款总额|2,037,670.51元", "节省利息|186,190.29元", "商业贷款还至|2045年04月",
                           "公积金贷款还至|2050年06月"}
            << QStringList{};

        core::PlanInput single = combinedLoan();
        single.fundAmount.clear();
        single.adjustments.resize(1);
        const auto singlePlan = std::make_shared<const core::PlanResult>(core::makePlan(single));
        QTest::newRow("periodic, one part")
            << summaryLines(ui::planExport(QStringLiteral("商业"), single, singlePlan))
            << QStringList{"最后还款年月|2055年02月"} << QStringList{"商业贷款最后还款年月", "公积金贷款最后还款年月"};
        core::DatedInput fund = datedLoan();
        fund.commercialAmount.clear();
        fund.adjustments.clear();
        const ui::DatedSnapshot fundOnly{fund, core::makeDatedPlan(fund)};
        QTest::newRow("dated, one part")
            << summaryLines(ui::planExport(QStringLiteral("公积金"), fundOnly, {2024, 5, 1}))
            << QStringList{"最后还款日期|2050-06-15"} << QStringList{"商业贷款还至", "公积金贷款还至"};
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
    ui::DatedSnapshot dated;
    ui::PlanExport datedDescription;
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
