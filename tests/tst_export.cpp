// The exports of a plan read back by other programs: the PDF by poppler's
// tools, the workbook by openpyxl.

#include "ui/plan/exportdata.h"
#include "ui/plan/planexport_pdf.h"
#include "ui/plan/planexport_xlsx.h"
#include "ui/plan/plantablemodel.h"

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
              ui::yuanText(plan->totals.interest), QStringLiteral("节省利息")})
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
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
