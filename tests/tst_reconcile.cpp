#include "planhost.h"
#include "uitest.h"

#include "core/engine/datedplan.h"
#include "core/plan/plantext.h"
#include "ui/common/look.h"
#include "ui/import/columnmapdialog.h"
#include "ui/plan/planwindow.h"
#include "ui/reconcile/fitrunner.h"
#include "ui/reconcile/reconcilepane.h"
#include "ui/reconcile/reconciletablemodel.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

using namespace uitest;

namespace {

// A fixed-rate loan of five years as a bank would list it: its rows are the
// engine's, so a fit that finds the loan reproduces every one.
core::DatedInput bankLoan()
{
    core::DatedInput in;
    in.commercialAmount = "600000";
    in.commercialRate = "4.9";
    in.years = "5";
    in.firstYear = "2021";
    in.firstMonth = "8";
    in.disbursed = "2021-07-27";
    in.dueDay = "27";
    return in;
}

// Tab-separated as copied from an online-banking table; `nudge` adds to one
// period's interest.
QByteArray schedule(int nudgedPeriod = 0, core::Fen nudge = 0)
{
    const core::PlanResult plan = core::makeDatedPlan(bankLoan());
    std::string text = "期数\t还款日期\t月供\t本金\t利息\t剩余本金\n";
    for (const core::PlanRow &r : plan.rows) {
        const core::Fen interest = r.interest + (r.period == nudgedPeriod ? nudge : 0);
        text += std::to_string(r.period) + '\t' + core::dateText(r.date) + '\t' + core::fenText(r.payment) + '\t' +
                core::fenText(r.principal) + '\t' + core::fenText(interest) + '\t' + core::fenText(r.balance) + '\n';
    }
    return QByteArray::fromStdString(text);
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning() << program << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The 对账 pane of the plan window: a schedule pasted or read from a file,
// the terms inferred from it and filled in, each bank row beside the plan's,
// and the schedule kept in the plan's file.
class TestReconcile : public QObject, WindowFixture<uitest::HostedPlanWindow>
{
    Q_OBJECT

    ui::ReconcilePane *pane() const { return child<ui::ReconcilePane>(window.get(), "reconcilePane"); }
    QString label(const char *name) const { return child<QLabel>(window.get(), name)->text(); }
    QListWidget *terms() const { return child<QListWidget>(window.get(), "inferredTerms"); }
    QAbstractItemModel *reconciled() const { return child<QTableView>(window.get(), "reconcileTable")->model(); }

    void paste(const QByteArray &text)
    {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void click(const char *name) { QTest::mouseClick(child(window.get(), name), Qt::LeftButton); }
    // Pasted and fitted: the terms shown.
    void pasteAndFit(const QByteArray &text)
    {
        paste(text);
        QTRY_VERIFY_WITH_TIMEOUT(child(window.get(), "fillInferredTerms")->isEnabled(), 10000);
    }

private slots:
    void initTestCase() { ui::registerFontSubstitutes(); }
    void init() { makeWindow(); }
    void cleanup() { dropWindow(); }

    // Ctrl+Shift+V brings the pane up with the terms found; 用推断的条款填入
    // makes them the plan, after which every row agrees.
    void pastedScheduleIsFittedAndFilledIn()
    {
        pasteAndFit(schedule());
        QCOMPARE(child<QStackedWidget>(window.get(), "tableOrReconcile")->currentWidget(), pane());
        QCOMPARE(label("fitSummary"), QString("60/60 行一致"));
        QVERIFY(terms()->count() > 0);
        QStringList words;
        for (int i = 0; i < terms()->count(); ++i)
            words << terms()->item(i)->text();
        QVERIFY2(words.join(' ').contains("4.9"), qPrintable(words.join(" | ")));
        // Not yet the plan: the window still computes by periods.
        QVERIFY(!label("reconcileResult").contains("行一致"));

        int asked = 0;
        window->questions.replace = [&] { return ++asked, true; };
        click("fillInferredTerms");
        QCOMPARE(asked, 0); // nothing typed: nothing to lose
        QVERIFY(window->session().state().dated);
        QCOMPARE(window->datedSnapshot()->result.rows.size(), std::size_t(60));
        QVERIFY2(label("reconcileResult").startsWith("对账结果：60/60 行一致"), qPrintable(label("reconcileResult")));
        QCOMPARE(reconciled()->rowCount(), 60); // the loan ends with the bank's last row: nothing projected

        // Over a plan the user has typed into, only after asking.
        type(child(window.get(), "commercialAmount"), "500000");
        window->questions.replace = [&] { return ++asked, false; };
        click("fillInferredTerms");
        QCOMPARE(asked, 1);
        QCOMPARE(child<QLineEdit>(window.get(), "commercialAmount")->text(), QString("500000"));
    }

    // The schedule is kept in the plan's file: brought in, it is unsaved work
    // that closing asks about.
    void aPastedScheduleAsksOnClosing()
    {
        QVERIFY(!window->isWindowModified());
        pasteAndFit(schedule());
        QVERIFY(window->isWindowModified());
        window->questions.unsaved = [] { return ui::Questions::Unsaved::cancel; };
        QVERIFY(!window->close());
        QCOMPARE(window->questions.asked.count("unsaved"), 1);
    }

    // One interest cell a fen off: 对账结果 names that period, its cell is
    // marked and carries the difference in words.
    void aFenOffIsFoundAtItsRow()
    {
        pasteAndFit(schedule());
        click("fillInferredTerms");
        pasteAndFit(schedule(27, 1));
        const QString result = label("reconcileResult");
        QVERIFY2(result.startsWith("对账结果：59/60 行一致") && result.contains("第27期"), qPrintable(result));
        QAbstractItemModel *m = reconciled();
        const QModelIndex interest = m->index(26, ui::ReconcileTableModel::bankInterest);
        QVERIFY(interest.data(ui::ReconcileTableModel::differenceRole).toBool());
        QVERIFY2(interest.data().toString().endsWith("（+0.01）"), qPrintable(interest.data().toString()));
        QCOMPARE(m->index(26, ui::ReconcileTableModel::verdict).data().toString(), QString("利息相差+0.01元"));
        QVERIFY(!m->index(25, ui::ReconcileTableModel::bankInterest).data(ui::ReconcileTableModel::differenceRole).toBool());
        QCOMPARE(m->index(25, ui::ReconcileTableModel::verdict).data().toString(), QString("一致"));
    }

    // After the bank's last row the plan carries on as 预测, in the table and the chart.
    void thePlanIsProjectedPastTheSchedule()
    {
        pasteAndFit(schedule());
        click("fillInferredTerms");
        const QList<QByteArray> lines = schedule().split('\n');
        pasteAndFit(lines.mid(0, 37).join('\n') + '\n'); // the header and 36 instalments
        QVERIFY2(label("reconcileResult").startsWith("对账结果：36/36 行一致"), qPrintable(label("reconcileResult")));
        QAbstractItemModel *m = reconciled();
        QCOMPARE(m->rowCount(), 60);
        QVERIFY(!m->index(35, 0).data(ui::ReconcileTableModel::projectionRole).toBool());
        const QModelIndex first = m->index(36, ui::ReconcileTableModel::verdict);
        QCOMPARE(first.data().toString(), QString("预测"));
        QVERIFY(first.data(ui::ReconcileTableModel::projectionRole).toBool());
        QCOMPARE(m->index(36, ui::ReconcileTableModel::date).data().toString(), QString("2024-08-27"));
        QCOMPARE(m->index(36, ui::ReconcileTableModel::bankPayment).data().toString(), QString());
        QVERIFY(child(window.get(), "planChart")->accessibleDescription().endsWith("；2024-08-27起为预测（银行还款计划之后）"));
    }

    // What is no schedule is said in the pane, and neither the plan nor its
    // file changes.
    void badPastesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("prose") << QByteArray("这不是还款计划\n") << QString("找不到表头");
        QTest::newRow("empty clipboard") << QByteArray() << QString("剪贴板中没有文字");
        QTest::newRow("no interest column")
            << QByteArray("期数\t还款日期\t本金\t剩余本金\n1\t2021-08-27\t100\t900\n") << QString("找不到利息列");
    }
    void badPastesChangeNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QByteArray before = ui::planfile::write(window->documents().document());
        paste(text);
        QCOMPARE(label("statementMessage"), message);
        QVERIFY(!pane()->hasStatement());
        QCOMPARE(ui::planfile::write(window->documents().document()), before);
    }

    // 导入银行还款计划… asks for the file through the window's questions; a
    // file that is not a schedule is named in the message.
    void importedFileIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("还款计划.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(schedule()).replace('\t', ','));
        file.close();
        QString asked;
        window->questions.statementPath = [&](const QString &) { return asked = path; };
        click("importStatement");
        QCOMPARE(asked, path);
        QTRY_VERIFY_WITH_TIMEOUT(child(window.get(), "fillInferredTerms")->isEnabled(), 10000);
        QCOMPARE(label("fitSummary"), QString("60/60 行一致"));

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("利率\n4.9\n");
        file.close();
        click("importStatement");
        QCOMPARE(label("statementMessage"), QString("还款计划.csv：找不到表头"));
        QVERIFY(pane()->hasStatement()); // the schedule before stays
    }

    // Rows that do not read are listed by their lines; the others come in.
    void unreadableRowsAreListed()
    {
        QByteArray text = schedule();
        text.replace("\n2\t2021-09-27", "\n2\t2021-09-31");
        paste(text);
        QVERIFY2(label("statementMessage").startsWith("读入59行，有1行读不出：第3行："),
                 qPrintable(label("statementMessage")));
        QVERIFY(pane()->hasStatement());
    }

    // Headers the reader does not know: 列对应 asks, and its choice reads the rows.
    void unknownHeadersAreMapped()
    {
        QByteArray text = schedule();
        text.replace("期数\t还款日期\t月供\t本金\t利息\t剩余本金", "No\tDay\tPay\tCap\tInt\tLeft");
        paste(text);
        ui::ColumnMapDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<ui::ColumnMapDialog *>()) && dialog->isVisible());
        const char *lists[] = {"columnMap_period", "columnMap_date",     "columnMap_payment",
                               "columnMap_principal", "columnMap_interest", "columnMap_balance"};
        for (int k = 0; k < 6; ++k)
            child<QComboBox>(dialog, lists[k])->setCurrentIndex(k + 1);
        QTest::mouseClick(child(dialog, "columnMapOk"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(child(window.get(), "fillInferredTerms")->isEnabled(), 10000);
        QCOMPARE(label("fitSummary"), QString("60/60 行一致"));
    }

    // The schedule is saved with the plan and reconciled again when it opens.
    void fileKeepsTheSchedule()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("对账.ygplan");
        pasteAndFit(schedule(27, 1));
        click("fillInferredTerms");
        const QString result = label("reconcileResult");
        QVERIFY(window->documents().savePlanFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"statement\": [\n        {\"line\": 2, \"period\": \"1\", \"date\": \"2021-08-27\""));

        dropWindow();
        makeWindow();
        QVERIFY(window->openPlanFile(path));
        QCOMPARE(pane()->statementTexts().size(), std::size_t(60));
        QCOMPARE(label("reconcileResult"), result);
        QCOMPARE(reconciled()->rowCount(), 60);
        QVERIFY(reconciled()->index(26, ui::ReconcileTableModel::bankInterest).data(ui::ReconcileTableModel::differenceRole).toBool());
        QCOMPARE(window->documents().document().statement, ui::planfile::readFile(path).document->statement);
    }

    // The exports of a reconciled plan carry 对账结果 with the results.
    void exportsCarryTheResult()
    {
        QTemporaryDir dir;
        pasteAndFit(schedule());
        click("fillInferredTerms");
        pasteAndFit(schedule(27, 1));
        const QString expected = label("reconcileResult").mid(QString("对账结果：").size());
        QVERIFY(window->documents().exportPlan(dir.filePath("对账.xlsx")));
        const QJsonObject book = QJsonDocument::fromJson(
            run(YUEGONG_PYTHON, {YUEGONG_XLSX_READ, dir.filePath("对账.xlsx")}).toUtf8()).object();
        QVERIFY(book["information"].toArray().contains(QJsonArray({"对账结果", expected})));
        QVERIFY(window->documents().exportPlan(dir.filePath("对账.pdf")));
        const QString text = run("pdftotext", {dir.filePath("对账.pdf"), "-"}).simplified();
        QVERIFY2(text.contains("对账结果") && text.contains("59/60 行一致"), qPrintable(text.left(2000)));
    }

    // A slow fit shows its progress after a moment, and 取消 ends it; a quick
    // one never shows the bar.
    void slowFitShowsProgressAndCancels()
    {
        ui::FitRunner &runner = pane()->runner();
        runner.setFit([](const std::vector<core::StatementRow> &, const core::FitOptions &,
                         const core::FitProgress &progress) {
            core::StatementFit fit;
            for (int done = 0; progress(done, 1000); ++done)
                QThread::msleep(2);
            fit.cancelled = true;
            return fit;
        });
        auto *bar = child<QProgressBar>(window.get(), "fitProgress");
        paste(schedule());
        QVERIFY(!bar->isVisible());
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY(bar->value() > 0);
        // The window answers while the fit runs.
        type(child(window.get(), "commercialAmount"), "1");
        QCOMPARE(child<QLineEdit>(window.get(), "commercialAmount")->text(), QString("1"));
        click("cancelFit");
        QVERIFY(!bar->isVisible());
        QVERIFY(!runner.running());
        QCOMPARE(label("fitSummary"), QString("已取消推断。"));
        QVERIFY(!child(window.get(), "fillInferredTerms")->isEnabled());

        runner.setFit([](const std::vector<core::StatementRow> &rows, const core::FitOptions &,
                         const core::FitProgress &progress) {
            progress(1, 1);
            core::StatementFit fit;
            fit.rows = fit.reproduced = int(rows.size());
            fit.summary = "60/60 行一致";
            fit.input = bankLoan();
            return fit;
        });
        paste(schedule());
        QTRY_COMPARE(label("fitSummary"), QString("60/60 行一致"));
        QVERIFY(!bar->isVisible());
    }
};

QTEST_MAIN(TestReconcile)
#include "tst_reconcile.moc"
