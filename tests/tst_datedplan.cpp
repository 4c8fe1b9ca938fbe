// The plan window in 按日期计算, as a user drives it: its controls, the
// switch between the two ways of computing, the dated table and its copies,
// the LPR window it opens, and the assumed quotes it follows.
#include "programtest.h"
#include "ui/plan/documentactions.h"

#include "core/engine/datedplan.h"
#include "ui/view/planview.h"
#include "ui/store/lprquotes.h"
#include "ui/chart/planchart.h"
#include "ui/plan/planwindow.h"
#include "ui/rates/ratetablewindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <type_traits>

using namespace uitest;

namespace {

// A visible control by the name a screen reader reads (the periodic and the
// dated rows share some names; only one of each shows).
template <typename W = QWidget>
W *shown(const QWidget *window, const QString &name)
{
    for (W *w : window->findChildren<W *>()) {
        if ((!std::is_same_v<W, QLabel> && qobject_cast<QLabel *>(w)) || !w->isVisible())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (w->accessibleName() == name || (iface && iface->text(QAccessible::Name) == name))
            return w;
    }
    return nullptr;
}

QStringList viewLines(const QTableView *table)
{
    const QAbstractItemModel *model = table->model();
    QStringList header, lines;
    for (int c = 0; c < model->columnCount(); ++c)
        header << model->headerData(c, Qt::Horizontal).toString();
    lines << header.join('\t');
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString().remove(',');
        lines << cells.join('\t');
    }
    return lines;
}

} // namespace

class TestDatedPlan : public ProgramTest
{
    Q_OBJECT

    ui::PlanWindow *plan = nullptr;

    QWidget *field(const char *name)
    {
        QWidget *w = shown(plan, QString::fromUtf8(name));
        if (!w)
            qFatal("no control named %s shows", name);
        return w;
    }
    QString text(const char *name) { return qobject_cast<QLineEdit *>(field(name))->text(); }
    void click(const char *name)
    {
        QTest::mouseClick(qobject_cast<QAbstractButton *>(field(name)), Qt::LeftButton);
    }
    QTableView *table() { return shown<QTableView>(plan, "还款计划表"); }
    QString hint() { return shown<QLabel>(plan, "提示")->text(); }
    QStringList entries()
    {
        auto *list = shown<QListView>(plan, "调整列表");
        QStringList texts;
        for (int k = 0; k < list->model()->rowCount(); ++k)
            texts << list->model()->index(k, 0).data(Qt::AccessibleTextRole).toString();
        return texts;
    }

    // 1,000,000 over 30 years from 2020-06-15 at LPR + 55 (4.65 + 0.55 = 5.20),
    // repriced every 1 January.
    void enterLprLoan()
    {
        click("按日期计算");
        type(field("商业贷款金额"), "1000000");
        type(field("还款年数"), "30");
        type(field("放款日期"), "2020-06-15");
        click("LPR浮动");
        type(field("加点"), "55");
    }
    void addSpreadChange(const QString &date, const QString &spread)
    {
        type(field("利率调整日期"), date);
        type(field("调整后加点"), spread);
        click("添加加点调整");
    }

    void openPlan()
    {
        // Quotes a failed run left assumed.
        for (const core::LprQuote &quote : windows->quotes().assumed())
            windows->quotes().remove(quote.date);
        windows->showPlanFromMain();
        plan = windows->plan();
        if (!QTest::qWaitForWindowExposed(plan))
            qFatal("the plan window did not show");
    }

private slots:
    // An over-large prepayment is listed by what it took: it cleared the part.
    void overLargePrepaymentSaysWhatItTook()
    {
        core::DatedInput in;
        in.commercialAmount = "100000";
        in.commercialRate = "4.9";
        in.years = "10";
        in.disbursed = "2024-01-15";
        in.dueDay = "15";
        in.firstYear = "2024";
        in.firstMonth = "2";
        in.adjustments.push_back(*core::readDatedPrepayment("2024-06-01", "500000", core::PrepayStrategy::shortenTerm,
                                                            core::Shortening::keepPayment, core::LoanPart::commercial)
                                      .adjustment);
        const ui::PlanSnapshot snapshot{in, core::makeDatedPlan(in)};
        const std::vector<ui::ViewEntry> entries =
            ui::datedView(std::make_shared<const ui::PlanSnapshot>(snapshot), {2024, 5, 1})->entries;
        QCOMPARE(entries.size(), std::size_t(1));
        QVERIFY(entries[0].applied);
        const QString taken = QString::fromStdString(core::fenText(snapshot.result.adjustments[0].prepaid, true));
        QCOMPARE(entries[0].description, QStringLiteral("2024-06-01 提前还款 %1元 已还清（商业贷款）").arg(taken));
        QVERIFY(snapshot.result.adjustments[0].prepaid < 100000'00);
    }


    // Each dated control shows by its name in 按日期计算 only; the fields of
    // periods give way to those of dates.
    void theDatedControlsAndTheirNames()
    {
        openPlan();
        const QStringList dated = {"放款日期", "还款日", "固定利率", "LPR浮动", "随公积金利率表调整",
                                   "截位结转", "四舍五入", "计息天数", "提前还款时结清利息", "提前还款日期",
                                   "利率调整日期", "本期已出账",
                                   "当前执行利率", "下次重定价"};
        const QStringList lpr = {"加点", "基准LPR", "每年1月1日", "放款日对应日", "调整后加点", "添加加点调整"};
        const QStringList periodic = {"提前还款期数", "利率调整期数"};
        for (const QString &name : dated + lpr)
            QVERIFY2(!shown(plan, name), qPrintable(name));
        QVERIFY(shown(plan, "按期计算") && shown(plan, "按日期计算") && shown(plan, "利率表…"));
        click("按日期计算");
        for (const QString &name : dated + periodic)
            QVERIFY2(bool(shown(plan, name)) == dated.contains(name), qPrintable(name));
        QVERIFY(!shown(plan, "加点"));
        click("LPR浮动");
        for (const QString &name : lpr)
            QVERIFY2(shown(plan, name), qPrintable(name));
        QVERIFY(!shown(plan, "添加利率调整"));
        // The rates the plan takes, read-only: base + spread, the fund table's.
        auto *commercial = qobject_cast<QLineEdit *>(field("商业贷款年利率"));
        QVERIFY(commercial->isReadOnly());
        type(field("公积金贷款金额"), "300000");
        QVERIFY(qobject_cast<QLineEdit *>(field("公积金贷款年利率"))->isReadOnly());
        click("随公积金利率表调整");
        QVERIFY(qobject_cast<QComboBox *>(field("公积金贷款年利率")));
        click("随公积金利率表调整");
        // A combined loan's fund part takes typed rates: 调整后年利率 for it.
        type(field("商业贷款金额"), "500000");
        type(field("加点"), "-20");
        type(field("还款年数"), "30");
        QVERIFY2(hint().isEmpty(), qPrintable(hint()));
        click("公积金贷款");
        QVERIFY(shown(plan, "添加利率调整") && !shown(plan, "添加加点调整"));
    }

    // Tab goes down the rows as they show, each option pair one stop.
    void tabFollowsTheRows()
    {
        openPlan();
        enterLprLoan();
        type(field("公积金贷款金额"), "300000");
        field("按日期计算")->setFocus(Qt::TabFocusReason);
        QStringList walk;
        for (int i = 0; i < 19; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walk, QStringList({"commercialAmount", "lprRate", "spread", "baseLpr",
                                    "januaryRepricing", "commercialRateShown", "fundAmount",
                                    "fundFollowsTable", "fundRateShown", "years", "disbursed", "dueDay",
                                    "firstYear", "firstMonth", "equalInstalment", "carryRounding",
                                    "dayCount", "settleInterestOnPrepayment", "rateTables"}));
    }

    // Prefills follow 放款日期 until the field is typed into.
    void prefillsFollowTheDisbursement()
    {
        openPlan();
        enterLprLoan();
        QCOMPARE(text("还款日"), "15");
        QCOMPARE(text("首次还款年份"), "2020");
        QCOMPARE(text("首次还款月份"), "7");
        QCOMPARE(text("基准LPR"), "4.65"); // the 5-year quote of 2020-04-20
        QCOMPARE(text("商业贷款年利率"), "5.2");
        type(field("还款年数"), "5");
        QCOMPARE(text("基准LPR"), "3.85"); // a 5-year term takes the 1-year quote
        type(field("还款年数"), "30");
        type(field("还款日"), "20");
        type(field("首次还款月份"), "8");
        type(field("放款日期"), "2021/12/31");
        QCOMPARE(text("还款日"), "20");
        QCOMPARE(text("首次还款年份"), "2022");
        QCOMPARE(text("首次还款月份"), "8");
        QCOMPARE(text("基准LPR"), "4.65");
        type(field("放款日期"), "2021-02-30");
        QVERIFY2(hint().contains("放款日期"), qPrintable(hint()));
    }

    // Every input of both modes survives going back and forth.
    void switchingKeepsEveryInput()
    {
        openPlan();
        type(field("商业贷款金额"), "500000");
        type(field("商业贷款年利率"), "4.1");
        type(field("还款年数"), "20");
        // Typed, so that 放款日期 does not move them.
        type(field("首次还款年份"), "2027");
        type(field("首次还款月份"), "1");
        type(field("提前还款期数"), "12");
        type(field("提前还款金额"), "50000");
        click("添加提前还款");
        const QStringList periodicEntries = entries();
        QCOMPARE(periodicEntries.size(), 1);
        const QString periodicTable = QString::fromStdString(core::planTable(plan->plan()));

        click("按日期计算");
        type(field("放款日期"), "2026-12-10");
        click("四舍五入");
        type(field("提前还款日期"), "2028-05-20");
        type(field("提前还款金额"), "30000");
        click("添加提前还款");
        QCOMPARE(entries(), QStringList{"2028-05-20 提前还款 30,000.00元 缩短期限（商业贷款）"});
        const std::string datedTable = core::datedTable(plan->datedSnapshot()->result);
        QVERIFY(!datedTable.empty());

        for (int round = 0; round < 2; ++round) {
            click("按期计算");
            QCOMPARE(entries(), periodicEntries);
            QCOMPARE(qobject_cast<QComboBox *>(field("商业贷款年利率"))->currentText(), "4.1");
            QCOMPARE(QString::fromStdString(core::planTable(plan->plan())), periodicTable);
            QCOMPARE(table()->model()->headerData(1, Qt::Horizontal).toString(), "还款年月");
            click("按日期计算");
            QCOMPARE(text("放款日期"), "2026-12-10");
            QVERIFY(qobject_cast<QRadioButton *>(field("四舍五入"))->isChecked());
            QCOMPARE(entries().size(), 1);
            QCOMPARE(core::datedTable(plan->datedSnapshot()->result), datedTable);
        }
        // And the state the plan files keep gives the same window back.
        const ui::PlanState state = plan->session().state();
        QVERIFY(state.dated);
        QCOMPARE(state.periodicAdjustments.size(), 1u);
        QCOMPARE(state.input.adjustments.size(), 1u);
        click("按期计算");
        plan->session().setState(state);
        QVERIFY(shown(plan, "提前还款日期"));
        QCOMPARE(core::datedTable(plan->datedSnapshot()->result), datedTable);
        QCOMPARE(plan->session().state().input.disbursed, "2026-12-10");
    }

    // The view, 复制表格, Ctrl+C of chosen rows and the CSV all are
    // core::datedTable, for an LPR loan through two spread changes and a
    // prepayment dated between instalments.
    void theDatedTableIsTheCores()
    {
        openPlan();
        enterLprLoan();
        addSpreadChange("2023-09-25", "-10");
        click("本期已出账");
        addSpreadChange("2024-10-25", "-30");
        type(field("提前还款日期"), "2025-03-04");
        type(field("提前还款金额"), "100000");
        click("减少月供");
        click("添加提前还款");
        QCOMPARE(entries(), (QStringList{"2023-09-25 加点调整为 −10 个基点（商业贷款）",
                                         "2024-10-25 加点调整为 −30 个基点 本期已出账（商业贷款）",
                                         "2025-03-04 提前还款 100,000.00元 减少月供（商业贷款）"}));
        const core::PlanResult &result = plan->datedSnapshot()->result;
        QVERIFY(result.error.empty());
        const QString expected = QString::fromStdString(core::datedTable(result));
        QStringList lines = expected.split('\n');
        lines.removeLast(); // after the last "\n"
        QCOMPARE(lines[0], "期数\t还款日期\t月供\t本金\t利息\t提前还款\t剩余本金\t年利率");
        QCOMPARE(viewLines(table()), lines);
        QVERIFY(lines.indexOf(QRegularExpression("^\t2025-03-04\t0\\.00\t0\\.00\t0\\.00\t100000\\.00\t.*")) > 0);

        QTest::mouseClick(qobject_cast<QAbstractButton *>(field("复制表格")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        table()->setFocus();
        table()->clearSelection();
        for (int row : {0, int(lines.size()) - 2})
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines[0] + '\n' + lines[1] + '\n' + lines.last() + '\n');

        // The chart marks the spread changes in the periods that hold them
        // (due on the 15th) and the repricings each 1 January.
        const QString chart = plan->findChild<ui::PlanChart *>()->accessibleDescription();
        for (const char *mark : {"第40期起4.2%", "第43期起4.1%", "第53期起3.9%", "提前还款1次（第56期"})
            QVERIFY2(chart.contains(QString::fromUtf8(mark)), qPrintable(chart));

        QTemporaryDir dir;
        const QString path = dir.filePath("plan.csv");
        QVERIFY(plan->documents().saveCsv(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "\xEF\xBB\xBF" + QByteArray::fromStdString(core::datedTable(result, ',')));
    }

    // 计息天数 and 提前还款时结清利息 recompute the plan as they change; the
    // figures are tests/plan_reference.py's for the same loan.
    void theBankConventionsRecompute()
    {
        openPlan();
        click("按日期计算");
        type(field("商业贷款金额"), "1000000");
        type(field("商业贷款年利率"), "4.9");
        type(field("还款年数"), "30");
        type(field("放款日期"), "2024-01-15");
        type(field("提前还款日期"), "2026-03-16");
        type(field("提前还款金额"), "100000");
        click("添加提前还款");
        const auto line = [this](int row) { return viewLines(table()).value(row + 1); };
        QCOMPARE(line(0), "1\t2024-02-15\t5307.27\t1223.94\t4083.33\t0.00\t998776.06\t4.90");
        QCOMPARE(line(26), "\t2026-03-16\t0.00\t0.00\t0.00\t100000.00\t866499.05\t4.90");

        auto *count = qobject_cast<QComboBox *>(field("计息天数"));
        QCOMPARE(count->currentText(), "30/360");
        count->setFocus();
        QTest::keyClick(count, Qt::Key_Down);
        QTest::keyClick(count, Qt::Key_Down);
        QCOMPARE(count->currentText(), "实际天数/365");
        QCOMPARE(line(0), "1\t2024-02-15\t5307.27\t1145.63\t4161.64\t0.00\t998854.37\t4.90"); // 31 days
        QCOMPARE(line(1), "2\t2024-03-15\t5307.27\t1418.58\t3888.69\t0.00\t997435.79\t4.90"); // 29 days
        QTest::keyClick(count, Qt::Key_Home);

        click("提前还款时结清利息");
        QCOMPARE(line(0), "1\t2024-02-15\t5307.27\t1223.94\t4083.33\t0.00\t998776.06\t4.90");
        QCOMPARE(line(26), "\t2026-03-16\t131.55\t0.00\t131.55\t99868.45\t866630.60\t4.90");
        QCOMPARE(entries(), QStringList{"2026-03-16 提前还款 100,000.00元 缩短期限（商业贷款）"});
    }

    // What the prepayment window asks in periods shows in 按期计算; the dated
    // list stays for the way back.
    void aRequestInPeriodsShowsThePeriodicPlan()
    {
        openPlan();
        enterLprLoan();
        type(field("提前还款日期"), "2021-03-04");
        type(field("提前还款金额"), "1000");
        click("添加提前还款");
        questions->replace = []() { return true; };
        core::Adjustment prepayment;
        prepayment.period = 12;
        prepayment.amount = 1'000'000;
        QVERIFY(plan->fill({"500000", "4.1", "20", "2027", "1", {prepayment}}));
        QVERIFY(shown(plan, "提前还款期数"));
        QCOMPARE(entries(), QStringList{"第12期 提前还款 10,000.00元 缩短期限（商业贷款）"});
        click("按日期计算");
        QCOMPARE(entries().size(), 1);
        QVERIFY(entries().front().startsWith("2021-03-04"));
    }

    // A refused adjustment is said in 提示 and not added; the loan's error wins.
    void refusalsInDatedMode()
    {
        openPlan();
        enterLprLoan();
        type(field("提前还款日期"), "2020-06-01");
        type(field("提前还款金额"), "1000");
        click("添加提前还款");
        QVERIFY2(hint().contains("放款日期"), qPrintable(hint()));
        QVERIFY(entries().isEmpty());
        type(field("提前还款日期"), "2020-13-01");
        click("添加提前还款");
        QVERIFY2(hint().contains("提前还款日期"), qPrintable(hint()));
        QVERIFY(entries().isEmpty());
        QVERIFY(field("提前还款日期")->property("fieldError").toBool());
        // A spread change's date is 利率调整日期, and only that field is marked.
        addSpreadChange("2020-13-01", "10");
        QVERIFY2(hint().contains("利率调整日期"), qPrintable(hint()));
        QVERIFY(field("利率调整日期")->property("fieldError").toBool());
        QVERIFY(!field("提前还款日期")->property("fieldError").toBool());
        QVERIFY(entries().isEmpty());
    }

    // The rates in force today and at the next 1 January: since 2026 the
    // 5-year quote is 3.50 (3.50 + 0.55 = 4.05), and no later one is known.
    void todaysRateAndTheNextRepricing()
    {
        openPlan();
        if (QDate::currentDate() < QDate(2026, 1, 1))
            QSKIP("the figures are those of 2026 on");
        enterLprLoan();
        QCOMPARE(text("当前执行利率"), "4.05%");
        const int next = QDate::currentDate().year() + 1;
        QCOMPARE(text("下次重定价"), QStringLiteral("%1-01-01 起 4.05%").arg(next));
        QVERIFY(text("重定价后首期月供").startsWith(QStringLiteral("%1-01-15 ").arg(next)));
        click("按期计算");
        QVERIFY(!shown(plan, "当前执行利率") && !shown(plan, "下次重定价"));
    }

    // 利率表… brings up the one LPR window, however often it is pressed.
    void theRateTableButtonOpensOneWindow()
    {
        openPlan();
        QVERIFY(!windows->rateTables());
        click("利率表…");
        QVERIFY(windows->rateTables());
        QVERIFY(windows->rateTables()->windowTitle().contains("LPR与公积金利率"));
        QPointer<ui::RateTableWindow> first = windows->rateTables();
        click("利率表…");
        QCOMPARE(windows->rateTables(), first.data());
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += qobject_cast<ui::RateTableWindow *>(w) && w->isVisible();
        QCOMPARE(count, 1);
    }

    // A quote assumed after the known ones reprices the plan at the next
    // 1 January on its date and is offered by the rate list.
    void assumedQuotesMoveTheDatedPlan()
    {
        openPlan();
        enterLprLoan();
        const auto rateOn = [this](core::Date day) {
            const core::PlanResult &r = plan->datedSnapshot()->result;
            const auto row = std::find_if(r.rows.begin(), r.rows.end(),
                                          [&](const core::PlanRow &d) { return d.period > 0 && d.date >= day; });
            return row == r.rows.end() ? core::MicroPercent(0) : row->rate;
        };
        QCOMPARE(rateOn({2027, 2, 1}), 4'050'000);
        ui::LprQuotes &quotes = windows->quotes();
        QVERIFY(quotes.add("2026-10-20", "2.90", "3.20").made);
        const auto removed = qScopeGuard([&] { quotes.remove({2026, 10, 20}); });
        QCOMPARE(rateOn({2027, 2, 1}), 3'750'000); // 3.20 + 0.55 from 2027-01-01
        QCOMPARE(rateOn({2026, 12, 1}), 4'050'000);
        auto *list = child<QComboBox>(plan, "commercialRate"); // hidden while LPR浮动
        QCOMPARE(list->itemText(0), "3.2");
        QVERIFY(quotes.remove({2026, 10, 20}).made);
        QCOMPARE(rateOn({2027, 2, 1}), 4'050'000);
        QCOMPARE(list->itemText(0), "3.5");
    }
};

QTEST_MAIN(TestDatedPlan)
#include "tst_datedplan.moc"
