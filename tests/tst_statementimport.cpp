// The schedule files: workbooks written by openpyxl (tests/statement_xlsx.py)
// and the .xls kept in tests/ (written once with python3-xlwt), texts in
// both encodings, bad files by their message; the 列对应 dialog as a user
// fills it in.

#include "ui/import/columnmapdialog.h"
#include "ui/import/statementfile.h"
#include "ui/import/statementsheets.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An absent amount prints as "_", so a cell the reader left out is told apart from a real 0.
QString fen(const std::optional<core::Fen> &v) { return v ? QString::number(*v) : QStringLiteral("_"); }

// "line period date payment/principal/interest/balance kind", one per row.
QStringList rowTexts(const core::Statement &s)
{
    // Picked by the numeric value of r.kind, so the order here must follow the enum's, and a new
    // kind needs its name added.
    static const char *kinds[] = {"instalment", "prepayment", "payoff"};
    QStringList out;
    for (const auto &r : s.rows)
        out << QStringLiteral("%1 %2 %3 %4/%5/%6/%7 %8")
                   .arg(r.line)
                   .arg(r.period ? QString::number(*r.period) : QStringLiteral("_"),
                        QString::fromStdString(core::dateText(r.date)), fen(r.payment), fen(r.principal),
                        fen(r.interest), fen(r.balance), QLatin1String(kinds[static_cast<int>(r.kind)]));
    return out;
}

// QVERIFY and QCOMPARE return from the function they stand in, so this one must return void. A
// failure here is recorded, but the caller runs on to its next line.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs initTestCase once before the rest, then runs each test function once for each row
// of its _data function. The files made at the start are shared by the rows, so a test must not
// change them.
class StatementImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void files_data();
    void files();
    void badFiles_data();
    void badFiles();
    void serialDates_data();
    void serialDates();
    void columnMapDialog();

private:
    // Builds a name only. The file need not exist, which the "missing" row relies on.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

void StatementImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProcess python;
    // The interpreter and the script come from macros the build must define. The script gets the
    // three target paths as arguments, in this order.
    python.start(QStringLiteral(YUEGONG_PYTHON), {QStringLiteral(YUEGONG_XLSX_WRITE), path("inline.xlsx"),
                                                  path("shared.xlsx"), path("nointerest.xlsx")});
    // False when Python could not start as well as after 60 seconds, so the exit code is read only
    // for a process that ended.
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QByteArray csv = QStringLiteral("期数,还款日期,月供,本金,利息,剩余本金\n"
                                          "1,2021-07-27,5368.22,1284.89,4083.33,998715.11\n").toUtf8();
    write(path("utf8.csv"), csv);
    // A codec asked for by name may be missing from a Qt build, hence the check before it is used.
    QStringEncoder gb("GB18030");
    QVERIFY(gb.isValid());
    // Changes encoding and separator together; the replacement works on a temporary string, so csv
    // keeps its commas for the files below.
    write(path("gb18030.txt"), gb.encode(QString::fromUtf8(csv).replace(u',', u'\t')));
    // Banks save text under .xls too; the first bytes decide.
    write(path("text.xls"), csv);
    // Starts with a readable table and passes the limit by exactly the length of csv, so only the
    // size can be the reason to refuse it.
    write(path("big.csv"), csv + QByteArray(static_cast<qsizetype>(core::statementMaxBytes), ' '));
    // A zip signature with no archive behind it: the first bytes match, and opening must still
    // fail with a message.
    write(path("junk.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    write(path("junk.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    // The literal is split because E is a hex digit and would join the \x7f escape. The length is
    // given because the bytes contain zeros, at which a plain C string would end.
    write(path("binary.csv"), QByteArray("\x7f" "ELF\0\0\x01\x02", 8));
    write(path("empty.txt"), {});
}

void StatementImport::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    // Expected rows in the form of rowTexts, amounts in fen. The balances chain: 99871511 less the
    // second principal 129013 is 99742498. The leading 4 and 5 are line numbers in the sheet, not
    // periods.
    const QStringList workbook{QStringLiteral("4 1 2021-07-27 536822/128489/408333/99871511 instalment"),
                               QStringLiteral("5 2 2021-08-27 536822/129013/407809/99742498 instalment")};
    QTest::newRow("xlsx inline strings, dates as serials with a Chinese format") << path("inline.xlsx") << workbook;
    QTest::newRow("xlsx shared strings, rich text, a sum one bit off") << path("shared.xlsx") << workbook;
    // The prepayment has no period, shown as "_", and does not use one up: the next instalment is
    // period 2. Its balance falls by the whole 10000000, from 99871511 to 89871511.
    QTest::newRow("xls with a prepayment by type and a text amount")
        << QFINDTESTDATA("statement.xls")
        << QStringList{QStringLiteral("3 1 2021-07-27 536822/128489/408333/99871511 instalment"),
                       QStringLiteral("4 _ 2021-08-03 10000000/10000000/0/89871511 prepayment"),
                       QStringLiteral("5 2 2021-08-27 500000/133080/366920/89738431 instalment")};
    const QStringList text{QStringLiteral("2 1 2021-07-27 536822/128489/408333/99871511 instalment")};
    QTest::newRow("utf-8 csv") << path("utf8.csv") << text;
    QTest::newRow("gb18030 tab-separated") << path("gb18030.txt") << text;
    QTest::newRow("text saved as xls") << path("text.xls") << text;
}

void StatementImport::files()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    // The error is compared first, so that a refused file fails with its own message and not with
    // a bare difference in rows.
    const core::Statement s = ui::readStatementFileRows(file);
    QCOMPARE(QString::fromStdString(s.error), QString());
    QVERIFY(s.unreadable.empty());
    QCOMPARE(rowTexts(s), rows);
}

void StatementImport::badFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // The messages begin with the file's name alone, so the temporary directory's changing path
    // never enters the expected text.
    QTest::newRow("missing") << path("none.csv") << QStringLiteral("none.csv：打不开文件（No such file or directory）");
    QTest::newRow("over 5 MiB") << path("big.csv") << QStringLiteral("big.csv：超过5 MiB，不能读入");
    QTest::newRow("empty") << path("empty.txt") << QStringLiteral("empty.txt：没有内容");
    QTest::newRow("binary") << path("binary.csv") << QStringLiteral("binary.csv：不是文本");
    QTest::newRow("zip junk") << path("junk.xlsx") << QStringLiteral("junk.xlsx：不是 Excel 文件，或文件已损坏");
    QTest::newRow("xls junk") << path("junk.xls") << QStringLiteral("junk.xls：不是 Excel 97-2003 文件，或文件已损坏");
    // A sound workbook that opens and fails only when its columns are matched, unlike the rows
    // above.
    QTest::newRow("no interest column") << path("nointerest.xlsx") << QStringLiteral("nointerest.xlsx：找不到利息列");
}

void StatementImport::badFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    const core::Statement s = ui::readStatementFileRows(file);
    QCOMPARE(QString::fromStdString(s.error), error);
    // An error means no rows at all, never a part of the table.
    QVERIFY(s.rows.empty());
}

void StatementImport::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("system1904");
    QTest::addColumn<QString>("date");
    // The 1900 system counts a 29 February 1900 that never was (serial 60).
    QTest::newRow("1900-01-01") << 1.0 << false << QStringLiteral("1900-01-01");
    // 31 days of January and 28 of February make 59. From 61 on, serials run one ahead of the true
    // day count.
    QTest::newRow("before the false leap day") << 59.0 << false << QStringLiteral("1900-02-28");
    // Compared as text, since QDate cannot hold this day.
    QTest::newRow("the false leap day") << 60.0 << false << QStringLiteral("1900-02-29");
    QTest::newRow("after the false leap day") << 61.0 << false << QStringLiteral("1900-03-01");
    // The fraction is the time of day, .75 being 18:00, and is dropped. The 1904 row below names
    // the same day with a serial 1462 lower.
    QTest::newRow("2021-07-27 with a time") << 44404.75 << false << QStringLiteral("2021-07-27");
    QTest::newRow("1904 system") << 42942.0 << true << QStringLiteral("2021-07-27");
    QTest::newRow("1904 system day 0") << 0.0 << true << QStringLiteral("1904-01-01");
}

void StatementImport::serialDates()
{
    QFETCH(double, serial);
    QFETCH(bool, system1904);
    QFETCH(QString, date);
    QCOMPARE(ui::sheetSerialDate(serial, system1904), date);
}

void StatementImport::columnMapDialog()
{
    // Headings that name no field, so the dialog opens with nothing matched and the user must
    // choose every column.
    const core::StatementTable table = core::readStatementText("A\tB\tC\tD\n2021-07-27\t5368.22\t1284.89\t4083.33\n");
    ui::ColumnMapDialog dialog(table);
    QSignalSpy chosen(&dialog, &ui::ColumnMapDialog::chosen);
    dialog.show();
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("columnMapOk"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("columnMapStatus"));
    QVERIFY(ok && status);
    QVERIFY(!ok->isEnabled());
    QCOMPARE(status->text(), QStringLiteral("找不到还款日期列、本金列、利息列、月供列或剩余本金列"));
    // Item 0 of each list is （无）, so item n stands for column n - 1: date at item 1 gives column
    // 0, interest at item 4 gives column 3.
    const struct { const char *name, *accessible; int item; } choices[] = {
        {"columnMap_date", "还款日期", 1}, {"columnMap_payment", "月供", 2},
        {"columnMap_principal", "本金", 3}, {"columnMap_interest", "利息", 4}};
    for (const auto &c : choices) {
        auto *list = dialog.findChild<QComboBox *>(QLatin1String(c.name));
        QVERIFY2(list, c.name);
        QCOMPARE(list->accessibleName(), QString::fromUtf8(c.accessible));
        QCOMPARE(list->count(), 5); // （无） and the four cells
        // Setting the index from code sends currentIndexChanged but not activated, so the dialog
        // has to follow the former for the status below to change.
        list->setCurrentIndex(c.item);
    }
    QCOMPARE(status->text(), QStringLiteral("可读出1行"));
    // Checked before the click, because a disabled button ignores it and the spy would then stay
    // empty.
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    const auto map = chosen.first().first().value<core::ColumnMap>();
    // Lines count from 1 and columns from 0; a field left at （无） is -1. The map is accepted
    // without a balance column because the payment was chosen.
    QCOMPARE(map.headerLine, 1);
    QCOMPARE(map.column(core::StatementField::date), 0);
    QCOMPARE(map.column(core::StatementField::interest), 3);
    QCOMPARE(map.column(core::StatementField::balance), -1);
}

QTEST_MAIN(StatementImport)
#include "tst_statementimport.moc"
