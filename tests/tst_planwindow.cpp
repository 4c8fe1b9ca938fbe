#include "uitest.h"

#include "ui/look.h"
#include "ui/planchart.h"
#include "ui/planwindow.h"

#include <QAccessible>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <type_traits>

using namespace uitest;

namespace {

QAccessibleInterface *accessible(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

// A control by the name a screen reader reads, as a user finds it; not the
// label that names it, unless a label is asked for. (An editable list reads
// as its text on Linux; its own line edit carries the name.)
template <typename W = QWidget>
W *named(const QWidget *window, const QString &name)
{
    for (W *w : window->findChildren<W *>()) {
        if (!std::is_same_v<W, QLabel> && qobject_cast<QLabel *>(w))
            continue;
        QAccessibleInterface *iface = accessible(w);
        if (w->accessibleName() == name || (iface && iface->text(QAccessible::Name) == name))
            return w;
    }
    qFatal("no control named %s", qPrintable(name));
}

QStringList headers(const QTableView *table)
{
    QStringList names;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        names << table->model()->headerData(c, Qt::Horizontal).toString();
    return names;
}

QStringList rowTexts(const QTableView *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        texts << table->model()->index(row, c).data().toString();
    return texts;
}

} // namespace

class TestPlanWindow : public QObject, WindowFixture<ui::PlanWindow>
{
    Q_OBJECT

    QWidget *field(const char *name) { return named(window.get(), QString::fromUtf8(name)); }
    QString text(const char *name)
    {
        return named<QLineEdit>(window.get(), QString::fromUtf8(name))->text();
    }
    QLabel *hint() { return named<QLabel>(window.get(), "提示"); }
    QTableView *table() { return named<QTableView>(window.get(), "还款计划表"); }
    ui::PlanChart *chart() { return named<ui::PlanChart>(window.get(), "还款构成图"); }

    // Hand-calculated: 1,200 yuan at 12% over a year by equal principal pays
    // 100.00 a month and 1% of the balance, 12.00 down to 1.00; 78.00 in all.
    void enterSmallLoan(const char *rate = "12")
    {
        type(field("商业贷款金额"), "1200");
        type(field("商业贷款年利率"), rate);
        type(field("还款年数"), "1");
        type(field("首次还款年份"), "2027");
        type(field("首次还款月份"), "1");
        QTest::mouseClick(named<QRadioButton>(window.get(), "等额本金"), Qt::LeftButton);
    }

private slots:
    void initTestCase() { ui::registerFontSubstitutes(); }
    void init() { makeWindow(); }
    void cleanup() { dropWindow(); }

    void everyControlIsNamed()
    {
        enterSmallLoan();
        QCOMPARE(window->objectName(), QString("PlanWindow"));
        QVERIFY(window->windowTitle().contains("还款计划表"));
        const std::pair<const char *, QAccessible::Role> controls[] = {
            {"商业贷款金额", QAccessible::EditableText}, {"商业贷款年利率", QAccessible::EditableText},
            {"公积金贷款金额", QAccessible::EditableText}, {"公积金贷款年利率", QAccessible::EditableText},
            {"还款年数", QAccessible::EditableText},     {"首次还款年份", QAccessible::EditableText},
            {"首次还款月份", QAccessible::EditableText}, {"等额本息", QAccessible::RadioButton},
            {"等额本金", QAccessible::RadioButton},      {"首月月供", QAccessible::EditableText},
            {"还款总额", QAccessible::EditableText},     {"利息总额", QAccessible::EditableText},
            {"最后还款年月", QAccessible::EditableText}, {"还款计划表", QAccessible::Table},
            {"复制表格", QAccessible::Button},           {"另存为 CSV…", QAccessible::Button},
            {"提示", QAccessible::StaticText}};
        QSet<QString> seen;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            QAccessibleInterface *iface = accessible(w);
            if (!iface || iface->state().invisible)
                continue;
            const QString name = iface->text(QAccessible::Name);
            if (w->focusPolicy() != Qt::NoFocus && w->isEnabled())
                QVERIFY2(!name.trimmed().isEmpty(), qPrintable(w->objectName()));
            for (const auto &[expected, role] : controls)
                if (name == QString::fromUtf8(expected) && iface->role() == role)
                    seen << name;
        }
        for (const auto &[expected, role] : controls)
            QVERIFY2(seen.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(accessible(chart())->text(QAccessible::Name), QString("还款构成图"));
        QVERIFY(named<QLineEdit>(window.get(), "首月月供")->isReadOnly());
    }

    void defaults()
    {
        const QDate next = QDate::currentDate().addMonths(1);
        QCOMPARE(text("首次还款年份").toInt(), next.year());
        QCOMPARE(text("首次还款月份").toInt(), next.month());
        QCOMPARE(text("公积金贷款金额"), QString());
        QCOMPARE(named<QComboBox>(window.get(), "公积金贷款年利率")->currentText(), QString());
        QCOMPARE(named<QComboBox>(window.get(), "商业贷款年利率")->currentIndex(), -1);
        QVERIFY(named<QRadioButton>(window.get(), "等额本息")->isChecked());
        QCOMPARE(table()->model()->rowCount(), 0);
    }

    // Fits a 1366x768 screen at scale 1, and never outgrows the free area at
    // any scale (run with QT_SCALE_FACTOR or a small screen to see it).
    void fitsTheScreen()
    {
        const QRect area = window->screen()->availableGeometry();
        QVERIFY(area.contains(window->frameGeometry()));
        QVERIFY(window->minimumWidth() <= area.width() && window->minimumHeight() <= area.height());
        if (area.width() >= 1366 && area.height() >= 768)
            QVERIFY(window->frameGeometry().width() <= 1366 &&
                    window->frameGeometry().height() <= 768 - 40);
        window->resize(window->minimumSize());
        QTest::qWait(0);
        const int rowHeight = table()->verticalHeader()->defaultSectionSize();
        QVERIFY(table()->viewport()->height() > 3 * rowHeight);
        QVERIFY(chart()->height() >= chart()->minimumSizeHint().height());
    }

    // Every keystroke recomputes; there is no button to press.
    void typingUpdatesThePlan()
    {
        enterSmallLoan();
        QCOMPARE(table()->model()->rowCount(), 12 + 1);
        QCOMPARE(rowTexts(table(), 0),
                 QStringList({"1", "2027年01月", "112.00", "100.00", "12.00", "1,100.00"}));
        QCOMPARE(rowTexts(table(), 12),
                 QStringList({"合计", "", "1,278.00", "1,200.00", "78.00", ""}));
        QCOMPARE(text("首月月供"), QString("112.00元"));
        QCOMPARE(text("还款总额"), QString("1,278.00元"));
        QCOMPARE(text("利息总额"), QString("78.00元"));
        QCOMPARE(text("最后还款年月"), QString("2027年12月"));

        QTest::keyClick(field("还款年数"), Qt::Key_0); // 10 years
        QCOMPARE(table()->model()->rowCount(), 120 + 1);
        QCOMPARE(text("最后还款年月"), QString("2036年12月"));

        // Published example: 1,000,000 at 4.9% over 30 years pays 5,307.27 a month.
        type(field("商业贷款金额"), "1,000,000");
        type(field("商业贷款年利率"), "4.9%");
        type(field("还款年数"), "30");
        QTest::mouseClick(named<QRadioButton>(window.get(), "等额本息"), Qt::LeftButton);
        QCOMPARE(text("首月月供"), QString("5,307.27元"));
        QCOMPARE(text("还款总额"), QString("1,910,615.12元")); // as the core's tests have it
        QCOMPARE(table()->model()->rowCount(), 360 + 1);
        QCOMPARE(hint()->text(), QString());
    }

    void badInputReachesTheHint_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::newRow("letters in the amount") << "商业贷款金额" << "12a" << "1200";
        QTest::newRow("negative rate") << "商业贷款年利率" << "-1" << "12";
        QTest::newRow("three decimals in the fund amount") << "公积金贷款金额" << "1.234" << "";
        QTest::newRow("months not whole") << "还款年数" << "0.3" << "1";
        QTest::newRow("month 13") << "首次还款月份" << "13" << "1";
        QTest::newRow("year 1899") << "首次还款年份" << "1899" << "2027";
    }
    void badInputReachesTheHint()
    {
        QFETCH(QString, field);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        enterSmallLoan();
        QWidget *control = named(window.get(), field);
        type(control, bad);
        const QString message = hint()->text();
        QVERIFY2(message.contains(field), qPrintable(message)); // it names the field
        QCOMPARE(accessible(hint())->text(QAccessible::Description), message);
        QCOMPARE(table()->model()->rowCount(), 0);
        for (const char *summary : {"首月月供", "还款总额", "利息总额", "最后还款年月"})
            QCOMPARE(text(summary), QString());
        QVERIFY(accessible(chart())->text(QAccessible::Description).contains("没有"));
        QVERIFY(!named<QPushButton>(window.get(), "复制表格")->isEnabled());
        QVERIFY(warnings->seen.isEmpty());

        type(control, good);
        QCOMPARE(hint()->text(), QString());
        QCOMPARE(accessible(hint())->text(QAccessible::Description), QString());
        QCOMPARE(table()->model()->rowCount(), 13);
    }

    // The wording the window's users were promised.
    void termNotWholeMonths()
    {
        type(field("商业贷款金额"), "1000000");
        type(field("商业贷款年利率"), "4.9");
        type(field("还款年数"), "0.3");
        QCOMPARE(hint()->text(), QString("还款年数须为整月数：0.3 年 = 3.6 个月"));
    }

    // Hand-calculated: with 600 of fund loan at 6% by equal principal beside
    // the 1,200, the fund part pays 50.00 and 0.5% of its balance, 3.00 down
    // to 0.25, 19.50 in all.
    void combinedLoanShowsItsParts()
    {
        enterSmallLoan();
        const QStringList single{"期数", "还款年月", "月供", "本金", "利息", "剩余本金"};
        QCOMPARE(headers(table()), single);
        type(field("公积金贷款金额"), "600");
        type(field("公积金贷款年利率"), "6");
        QCOMPARE(headers(table()), single + QStringList({"商业贷款本金", "商业贷款利息",
                                                         "公积金贷款本金", "公积金贷款利息"}));
        QCOMPARE(rowTexts(table(), 0),
                 QStringList({"1", "2027年01月", "165.00", "150.00", "15.00", "1,650.00", "100.00",
                              "12.00", "50.00", "3.00"}));
        QCOMPARE(rowTexts(table(), 12), QStringList({"合计", "", "1,897.50", "1,800.00", "97.50", "",
                                                     "1,200.00", "78.00", "600.00", "19.50"}));
        QCOMPARE(text("利息总额"), QString("97.50元"));

        type(field("公积金贷款金额"), "0"); // a zero fund amount: a single loan again
        QCOMPARE(headers(table()), single);
        type(field("商业贷款金额"), "");
        type(field("公积金贷款金额"), "600");
        QCOMPARE(rowTexts(table(), 0),
                 QStringList({"1", "2027年01月", "53.00", "50.00", "3.00", "550.00"}));
    }

    void copyTable()
    {
        enterSmallLoan();
        QTest::mouseClick(named<QPushButton>(window.get(), "复制表格"), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        const QStringList lines = copied.split('\n');
        QCOMPARE(lines.size(), 1 + 12 + 1 + 1); // header, rows, 合计, and the end of the last line
        QCOMPARE(lines[0], QString("期数\t还款年月\t月供\t本金\t利息\t剩余本金"));
        QCOMPARE(lines[1], QString("1\t2027-01\t112.00\t100.00\t12.00\t1100.00"));
        QCOMPARE(lines[12], QString("12\t2027-12\t101.00\t100.00\t1.00\t0.00"));
        QCOMPARE(lines[13], QString("合计\t\t1278.00\t1200.00\t78.00\t"));
        QCOMPARE(lines[14], QString());

        // The combined 等额本息 case of the core's tests (tests/plan_test.cpp).
        type(field("商业贷款金额"), "700000");
        type(field("商业贷款年利率"), "4.9");
        type(field("公积金贷款金额"), "300000");
        type(field("公积金贷款年利率"), "3.25");
        type(field("还款年数"), "30");
        QTest::mouseClick(named<QRadioButton>(window.get(), "等额本息"), Qt::LeftButton);
        QTest::mouseClick(named<QPushButton>(window.get(), "复制表格"), Qt::LeftButton);
        const QStringList combined = QApplication::clipboard()->text().split('\n');
        QCOMPARE(combined.size(), 1 + 360 + 1 + 1);
        QCOMPARE(combined[0], QString("期数\t还款年月\t月供\t本金\t利息\t剩余本金\t商业贷款本金\t"
                                      "商业贷款利息\t公积金贷款本金\t公积金贷款利息"));
        QVERIFY(combined[1].startsWith("1\t2027-01\t5020.71\t1349.88\t3670.83\t998650.12\t"));
        QVERIFY(combined[360].startsWith("360\t2056-12\t5017.62\t4999.00\t18.62\t0.00\t"));
        QCOMPARE(combined[361], QString("合计\t\t1807452.51\t1000000.00\t807452.51\t"
                                        "\t700000.00\t637429.99\t300000.00\t170022.52"));
    }

    void saveCsv()
    {
        enterSmallLoan();
        QTemporaryDir dir;
        QString suggested;
        window->askSavePath = [&](QWidget *, const QString &path) {
            suggested = path;
            return dir.filePath("plan.csv");
        };
        QTest::mouseClick(named<QPushButton>(window.get(), "另存为 CSV…"), Qt::LeftButton);
        QCOMPARE(QFileInfo(suggested).fileName(), QString("还款计划表-1200元-1年.csv"));
        QFile file(dir.filePath("plan.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "期数,还款年月,月供,本金,利息,剩余本金\n"
                                 "1,2027-01,112.00,100.00,12.00,1100.00\n"));
        QVERIFY(bytes.endsWith("\n合计,,1278.00,1200.00,78.00,\n"));
        QCOMPARE(bytes.count('\n'), 14);

        // The next suggestion is in the folder chosen last; the amount is the whole loan.
        // Full-width digits and a comma, as pasted (QTest types ASCII only).
        named<QLineEdit>(window.get(), "商业贷款金额")->setText("１,２００.５");
        type(field("公积金贷款金额"), "600");
        type(field("公积金贷款年利率"), "6");
        named<QLineEdit>(window.get(), "还款年数")->setText("２");
        QTest::mouseClick(named<QPushButton>(window.get(), "另存为 CSV…"), Qt::LeftButton);
        QCOMPARE(suggested, QDir(dir.path()).filePath("还款计划表-1800.50元-2年.csv"));
    }

    // A failed save says so in a box and leaves nothing behind.
    void failedSave_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder that does not exist") << "missing/plan.csv";
        QTest::newRow("a folder in the way") << "taken";
    }
    void failedSave()
    {
        QFETCH(QString, target);
        enterSmallLoan();
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("taken"));
        const QString path = dir.filePath(target);
        window->askSavePath = [&](QWidget *, const QString &) { return path; };
        QTest::mouseClick(named<QPushButton>(window.get(), "另存为 CSV…"), Qt::LeftButton);
        QCOMPARE(warnings->seen.size(), 1);
        QCOMPARE(warnings->seen[0].icon, QMessageBox::Warning);
        QVERIFY2(warnings->seen[0].text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(warnings->seen[0].text));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList({"taken"}));
        QVERIFY(QDir(dir.filePath("taken")).isEmpty());
    }

    void chartSaysWhatItShows_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("facts");
        // Hand-calculated: 12.00 of 112.00 is 10.7%; principal 100.00 leads from the start.
        QTest::newRow("12%") << "12" << QStringList({"共12期", "首月月供112.00元", "利息占10.7%",
                                                     "利息总额78.00元", "第1期（2027年01月）"});
        // At 100% the first month's interest is 100.00, as much as its principal;
        // the second's is 91.67. Interest 100.00, 91.67, 83.33, ... 8.33: 650.00.
        QTest::newRow("100%") << "100" << QStringList({"首月月供200.00元", "利息占50.0%",
                                                       "利息总额650.00元", "第2期（2027年02月）"});
    }
    void chartSaysWhatItShows()
    {
        QFETCH(QString, rate);
        QFETCH(QStringList, facts);
        enterSmallLoan(rate.toUtf8());
        const QString description = accessible(chart())->text(QAccessible::Description);
        for (const QString &fact : facts)
            QVERIFY2(description.contains(fact), qPrintable(description));
    }

    void chartShowsAMonthOnHover()
    {
        enterSmallLoan();
        QCOMPARE(chart()->rowText(0),
                 QString("第1期 2027年01月\n月供 112.00元\n本金 100.00元\n利息 12.00元\n剩余本金 1,100.00元"));
        QTest::mouseMove(chart(), chart()->rect().center());
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith("第") && QToolTip::text().contains("\n剩余本金 "),
                 qPrintable(QToolTip::text()));
    }

    // Another window's loan: the commercial fields, the first payment when it
    // gives one, no fund part; one recomputation.
    void fill()
    {
        type(field("公积金贷款金额"), "600");
        const QString year = text("首次还款年份");
        QSignalSpy resets(table()->model(), &QAbstractItemModel::modelReset);
        window->setLoan("1200", "12", "1");
        QCOMPARE(resets.size(), 1);
        QCOMPARE(text("商业贷款金额"), QString("1200"));
        QCOMPARE(named<QComboBox>(window.get(), "商业贷款年利率")->currentText(), QString("12"));
        QCOMPARE(text("公积金贷款金额"), QString());
        QCOMPARE(text("首次还款年份"), year);
        QCOMPARE(table()->model()->rowCount(), 13);

        window->fill({"600", "6", "2", "2005", "3", {}});
        QCOMPARE(resets.size(), 2);
        QCOMPARE(text("首次还款年份"), QString("2005"));
        QCOMPARE(text("最后还款年月"), QString("2007年02月"));
    }
};

QTEST_MAIN(TestPlanWindow)
#include "tst_planwindow.moc"
