#include "planhost.h"
#include "uitest.h"

#include "core/engine/repaymentplan.h"
#include "ui/common/look.h"
#include "ui/document/planfile.h"
#include "ui/plan/planwindow.h"
#include "ui/store/scenarios.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace uitest;

// The plan window as a document: 方案名称, saving and opening a plan file,
// a dropped file, the exports from their buttons, 加入对比 and 购房测算.
class TestPlanDocument : public QObject, WindowFixture<uitest::HostedPlanWindow>
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // As typed, Chinese included (QTest's key names are ASCII only).
    void enter(const char *name, const QString &text)
    {
        QWidget *target = child(window.get(), name);
        if (auto *list = qobject_cast<QComboBox *>(target))
            target = list->lineEdit();
        type(target, {});
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void click(const char *name) { QTest::mouseClick(child(window.get(), name), Qt::LeftButton); }
    QString text(const char *name) { return child<QLineEdit>(window.get(), name)->text(); }
    QString hint() { return child<QLabel>(window.get(), "message")->text(); }
    QString table() const { return QString::fromStdString(core::planTable(window->plan())); }

    // A combined loan whose every kind of adjustment applies: a payoff of the
    // fund part (only a link brings one), a prepayment shortened to whole
    // months, one that lowers the payment and a rate change.
    void enterAdjustedPlan()
    {
        core::Adjustment payoff = *core::readPayoff("200", core::LoanPart::commercial).adjustment;
        window->fill({"800,000", "4.9%", "20", "2026", "3", {payoff}, core::PlanMethod::equalPrincipal});
        enter("fundAmount", "30万");
        enter("fundRate", "3.1");
        click("wholeMonths");
        enter("prepayPeriod", "12");
        enter("prepayAmount", "50000");
        click("addPrepayment");
        click("lowerPayment");
        enter("prepayPeriod", "36");
        enter("prepayAmount", "1万");
        click("addPrepayment");
        enter("ratePeriod", "24");
        enter("newRate", "4.35");
        click("addRateChange");
        QCOMPARE(child<QListView>(window.get(), "adjustmentList")->model()->rowCount(), 4);
        for (const core::AdjustmentOutcome &outcome : window->plan().adjustments)
            QVERIFY(outcome.applied);
    }

    QString save(const char *file)
    {
        QString suggested;
        // The answer holds for this click only: the test's own comes back after it.
        const auto before = std::exchange(window->questions.savePath, [&](ui::Questions::FileKind, const QString &path) {
            suggested = path;
            return dir->filePath(QString::fromUtf8(file));
        });
        click("savePlan");
        window->questions.savePath = before;
        return suggested;
    }
    void open(const char *file)
    {
        const auto before = std::exchange(window->questions.openPath, [&](const QString &) {
            return dir->filePath(QString::fromUtf8(file));
        });
        click("openPlan");
        window->questions.openPath = before;
    }
    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("%s failed", qPrintable(program));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private slots:
    void initTestCase() { ui::registerFontSubstitutes(); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        makeWindow();
    }
    void cleanup() { dropWindow(); }

    // Save, change everything, open: the same table to the fen, the same
    // texts, the name back; the file holds the texts as typed.
    void roundTrip()
    {
        enterAdjustedPlan();
        enter("planName", "组合贷款/提前还款");
        const QString before = table();
        QVERIFY(save("组合.ygplan").endsWith("/组合贷款_提前还款.ygplan"));
        QVERIFY(window->windowTitle().startsWith("组合.ygplan - "));
        QVERIFY(window->windowTitle().contains("还款计划表"));

        QFile file(dir->filePath("组合.ygplan"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(json["name"].toString(), QString("组合贷款/提前还款"));
        QCOMPARE(json["loan"]["fundAmount"].toString(), QString("30万"));
        QCOMPARE(json["loan"]["method"].toString(), QString("equalPrincipal"));

        // Saved, the plan is no longer "edited": another replaces it unasked.
        window->questions.replace = []() -> bool { qFatal("asked over a saved plan"); };
        window->setLoan("100000", "4", "10");
        QVERIFY(window->windowTitle().startsWith("【"));
        QCOMPARE(text("planName"), QString());
        window->questions.replace = []() { return true; };
        enter("years", "十年"); // unreadable, kept as typed
        save("错.ygplan");

        open("组合.ygplan");
        QCOMPARE(table(), before);
        QCOMPARE(text("planName"), QString("组合贷款/提前还款"));
        QCOMPARE(text("fundAmount"), QString("30万"));
        QCOMPARE(text("commercialAmount"), QString("800,000"));
        QVERIFY(child<QRadioButton>(window.get(), "equalPrincipal")->isChecked());
        QCOMPARE(window->documents().planFile(), QFileInfo(dir->filePath("组合.ygplan")).absoluteFilePath());

        open("错.ygplan");
        QCOMPARE(text("years"), QString("十年"));
        QCOMPARE(hint(), QString::fromStdString(
                             core::makePlan({"100000", "4", "", "", "十年", "2027", "1", {}, {}}).error.text));
        QVERIFY(warnings->seen.isEmpty());
        QVERIFY(window->questions.warnings.isEmpty());
    }

    // Ctrl+S and Ctrl+O from anywhere in the window, named in the tooltips.
    void keys()
    {
        QStringList asked;
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &) { return asked << "save", QString(); };
        window->questions.openPath = [&](const QString &) { return asked << "open", QString(); };
        QWidget *field = child(window.get(), "prepayAmount");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(asked, QStringList({"save", "open"}));
        QVERIFY(child(window.get(), "savePlan")->toolTip().contains("Ctrl+S"));
        QVERIFY(child(window.get(), "openPlan")->toolTip().contains("Ctrl+O"));
    }

    // A dated plan through a file: its fields and every kind of dated
    // adjustment come back, and with them the same table to the fen.
    void datedRoundTrip()
    {
        const core::PlanInput shared{"800,000", "4.9", "30万", "3.1", "20", "2026", "3",
                                     core::PlanMethod::equalPrincipal, {}};
        core::DatedInput in;
        core::copySharedFields(shared, in);
        in.commercialRate.clear(); // an LPR part: the rate is 基准LPR + 加点
        in.disbursed = "2026年2月10日";
        in.dueDay = "10";
        in.commercialKind = core::RateKind::lpr;
        in.spreadBp = "-30";
        in.baseLpr = "3.5";
        in.repricing = core::Repricing::anniversary;
        in.fundFollowsTable = false;
        in.rounding = core::Rounding::half;
        in.dayCount = core::DayCount::actual365;
        in.settleInterestOnPrepayment = true;
        in.adjustments = {
            *core::readDatedPrepayment("2027-05-20", "50000", core::PrepayStrategy::lowerPayment,
                                       core::Shortening::keepPayment, core::LoanPart::commercial).adjustment,
            *core::readSpreadChange("2028-03-01", "-20", false).adjustment,
            *core::readDatedRateChange("2030-01-01", "2.85", core::LoanPart::fund, true).adjustment,
            *core::readDatedPayoff("2040-01-10", core::LoanPart::fund).adjustment};
        const core::PlanResult plan = core::makeDatedPlan(in);
        QVERIFY(plan.error.empty());
        for (const core::AdjustmentOutcome &outcome : plan.adjustments)
            QVERIFY(outcome.applied);

        // Kept beside a periodic list, in the window's dated mode.
        window->session().setState({true, in, {*core::readRateChange("12", "4.1", core::LoanPart::commercial).adjustment}});
        QCOMPARE(QString::fromStdString(core::datedTable(window->datedSnapshot()->result)),
                 QString::fromStdString(core::datedTable(plan)));
        save("按日期.ygplan");
        window->session().setState({});
        open("按日期.ygplan");
        const ui::PlanState back = window->session().state();
        QVERIFY(back.dated);
        QCOMPARE(back.input.disbursed, in.disbursed);
        QCOMPARE(back.input.dayCount, in.dayCount);
        QVERIFY(back.input.settleInterestOnPrepayment);
        QCOMPARE(back.periodicAdjustments.size(), 1u);
        QCOMPARE(core::datedTable(window->datedSnapshot()->result), core::datedTable(plan));
        QCOMPARE(hint(), QString());
        // The buttons export the dated plan the window shows.
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &path) {
            return dir->filePath(QFileInfo(path).fileName());
        };
        click("exportPdf");
        click("exportXlsx");
        QVERIFY(run("pdftotext", {"-f", "1", "-l", "1", dir->filePath("按日期.pdf"), "-"}).contains("按日期计算"));
        const QJsonObject book = QJsonDocument::fromJson(
            run(YUEGONG_PYTHON, {YUEGONG_XLSX_READ, dir->filePath("按日期.xlsx")}).toUtf8()).object();
        const QJsonArray values = book["values"].toArray();
        QCOMPARE(values.size(), int(plan.rows.size()) + 2); // header, 合计
        QCOMPARE(values[1].toArray()[1].toString(), QString::fromStdString(core::dateText(plan.rows[0].date)));
    }

    // A save that fails says so and changes nothing: no file, the title and
    // the question before replacing stay.
    void failedSave()
    {
        enter("commercialAmount", "100000");
        const QString title = window->windowTitle();
        const QString nowhere = dir->filePath("没有的文件夹/方案.ygplan");
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &) { return nowhere; };
        click("savePlan");
        QCOMPARE(window->questions.warnings.size(), 1);
        QCOMPARE(window->questions.warnings[0].title, QString("保存失败"));
        QVERIFY(window->questions.warnings[0].text.contains(QDir::toNativeSeparators(nowhere)));
        QVERIFY(!QFile::exists(nowhere));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->documents().planFile(), QString());
        int asked = 0;
        window->questions.replace = [&]() { return ++asked, false; };
        QVERIFY(!window->setLoan("1", "1", "1"));
        QCOMPARE(asked, 1);
    }

    // A plan file dropped on the window opens; another file goes to the
    // bank schedule's reader, and the plan stays.
    void dropOpensAPlan()
    {
        window->setLoan("500000", "4.1", "25");
        QVERIFY(save("拖.ygplan").endsWith("/还款计划表-500000元-25年.ygplan"));
        const QString saved = table();
        window->setLoan("1", "1", "1");

        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(dir->filePath("表.csv"))});
        QDragEnterEvent schedule(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &schedule);
        QVERIFY(schedule.isAccepted());
        QDropEvent scheduleDrop(QPointF(5, 5), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &scheduleDrop);
        auto *message = window->findChild<QLabel *>("statementMessage");
        QVERIFY(message);
        QTRY_VERIFY(message->text().startsWith("表.csv："));
        QCOMPARE(text("commercialAmount"), QString("1"));

        QMimeData plan;
        plan.setUrls({QUrl::fromLocalFile(dir->filePath("表.csv")), QUrl::fromLocalFile(dir->filePath("拖.ygplan"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &plan, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &plan, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &drop);
        QTRY_COMPARE(table(), saved);
        QCOMPARE(text("commercialAmount"), QString("500000"));
    }

    // Adjustments of a file that no list can take are said in 提示 and saved
    // back as they came, not dropped.
    void unreadAdjustmentsAreKept()
    {
        QFile file(dir->filePath("坏.ygplan"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "yuegong-plan", "version": 1,
            "loan": {"commercialAmount": "1000000", "commercialRate": "4.9", "years": "30"},
            "adjustments": [
              {"kind": "prepayment", "part": "commercial", "period": "abc", "amount": "1000"},
              {"kind": "prepayment", "part": "commercial", "amount": "2000"},
              {"kind": "prepayment", "part": "commercial", "period": "12", "amount": "3000"}]})");
        file.close();
        open("坏.ygplan");
        QCOMPARE(child<QListView>(window.get(), "adjustmentList")->model()->rowCount(), 1);
        const QString typed = QString::fromStdString(
            core::readPrepayment("abc", "1000", core::PrepayStrategy::shortenTerm, core::LoanPart::commercial)
                .error.text);
        QCOMPARE(child<QLabel>(window.get(), "message")->text(),
                 typed + QStringLiteral("；方案文件中另有1项调整无法读取，保存时原样保留"));

        save("回.ygplan");
        const std::optional<ui::planfile::Document> back =
            ui::planfile::readFile(dir->filePath("回.ygplan")).document;
        QVERIFY(back);
        QCOMPARE(back->adjustments.size(), std::size_t(3));
        QStringList amounts;
        for (const ui::planfile::Adjustment &a : back->adjustments)
            amounts << a.amount.value_or(QString());
        QVERIFY(amounts.contains("1000") && amounts.contains("2000"));
        QCOMPARE(back->adjustments.back().period, std::optional<QString>());
    }

    // A dated file that leaves out 首次还款 and 还款日 takes them from 放款日期.
    void datedDefaultsFollowTheDisbursement()
    {
        QFile file(dir->filePath("日.ygplan"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "yuegong-plan", "version": 1,
            "loan": {"commercialAmount": "1000000", "commercialRate": "4.9", "years": "30",
                     "dated": true, "disbursed": "2020-06-15"}})");
        file.close();
        open("日.ygplan");
        QCOMPARE(text("firstYear"), QString("2020"));
        QCOMPARE(text("firstMonth"), QString("7"));
        QCOMPARE(text("dueDay"), QString("15"));
        QVERIFY2(window->datedSnapshot()->result.error.empty(), qPrintable(hint()));
    }

    // The buttons write what the export tests read; a failure leaves no file.
    void exports()
    {
        enterAdjustedPlan();
        enter("planName", "我们的第一套房");
        QStringList suggested;
        QString target;
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &path) {
            suggested << QFileInfo(path).fileName();
            return target;
        };
        target = dir->filePath("方案.pdf");
        click("exportPdf");
        target = dir->filePath("方案.xlsx");
        click("exportXlsx");
        QCOMPARE(suggested, QStringList({"我们的第一套房.pdf", "我们的第一套房.xlsx"}));
        QVERIFY(run("pdftotext", {"-f", "1", "-l", "1", dir->filePath("方案.pdf"), "-"}).contains("我们的第一套房"));
        const QJsonObject book = QJsonDocument::fromJson(
            run(YUEGONG_PYTHON, {YUEGONG_XLSX_READ, dir->filePath("方案.xlsx")}).toUtf8()).object();
        QCOMPARE(book["sheets"].toVariant().toStringList(), QStringList({"还款计划表", "贷款信息"}));
        QCOMPARE(book["values"].toArray().size(), int(window->plan().rows.size()) + 2); // header, 合计

        // Named after the file once there is one.
        save("首套.ygplan");
        target = dir->filePath("没有的文件夹/方案.pdf");
        click("exportPdf");
        QCOMPARE(suggested.last(), QString("首套.pdf"));
        QCOMPARE(window->questions.warnings.size(), 1);
        QVERIFY(!QFileInfo::exists(dir->filePath("没有的文件夹")));

        enter("years", "");
        QVERIFY(!child<QPushButton>(window.get(), "exportPdf")->isEnabled());
        QVERIFY(!child<QPushButton>(window.get(), "exportXlsx")->isEnabled());
    }

    // Under 方案名称, or "方案 N"; a seventh is refused and 提示 says why.
    void addToComparison()
    {
        ui::ScenarioStore &store = window->scenarios; // the window's own, in a folder of its own
        // A loan that cannot be computed is not kept: its 提示 would hide that it was.
        QVERIFY(!child<QPushButton>(window.get(), "addToComparison")->isEnabled());
        click("addToComparison");
        QCOMPARE(store.all().size(), 0u);
        enterAdjustedPlan();
        enter("planName", "二十年");
        click("addToComparison");
        QCOMPARE(hint(), QString("已把“二十年”加入方案对比（共 1 个）。"));
        enter("planName", "");
        for (int k = 0; k < 5; ++k)
            click("addToComparison");
        const std::vector<ui::planfile::Document> kept = store.all();
        QCOMPARE(kept.size(), 6u);
        QCOMPARE(kept[0].name, std::optional<QString>("二十年"));
        QCOMPARE(kept[1].name, std::optional<QString>("方案 2"));
        ui::planfile::Document same = window->documents().document();
        same.name = kept[0].name;
        QCOMPARE(kept[0], same);
        click("addToComparison");
        QVERIFY(hint().contains("6"));
        QCOMPARE(store.all().size(), 6u);

        // Brought back, it asks over an edit, and gives the same table.
        const QString before = table();
        window->setLoan("1", "1", "1");
        enter("years", "2");
        int asked = 0;
        window->questions.replace = [&]() { return ++asked > 1; };
        QVERIFY(!window->loadScenario(kept[0]));
        QCOMPARE(text("years"), QString("2"));
        QVERIFY(window->loadScenario(kept[0]));
        QCOMPARE(table(), before);
        QCOMPARE(text("planName"), QString("二十年"));
    }

    // 贷款总额 = 总价 × (1 − 首付比例) to the fen; the fund takes up to its
    // quota, the commercial loan the rest.
    void housePriceFillsTheLoan()
    {
        window->setLoan({}, "4.9", "30");
        enter("fundRate", "3.1");
        enter("housePrice", "300万");
        enter("downPercent", "30");
        enter("fundQuota", "60万");
        QCOMPARE(text("downPayment"), QString("900,000.00元"));
        QCOMPARE(text("loanTotal"), QString("2,100,000.00元"));
        click("fillFromHousePrice");
        QCOMPARE(text("commercialAmount"), QString("1500000"));
        QCOMPARE(text("fundAmount"), QString("600000"));
        QCOMPARE(window->plan().amount, 2'100'000'00);

        // 1,234,567.89 × 0.85 = 1,049,382.7065: rounded up to the fen.
        enter("housePrice", "1,234,567.89");
        enter("downPercent", "15%");
        enter("fundQuota", "");
        QCOMPARE(text("loanTotal"), QString("1,049,382.71元"));
        QCOMPARE(text("downPayment"), QString("185,185.18元"));
        click("fillFromHousePrice");
        QCOMPARE(text("commercialAmount"), QString("1049382.71"));
        QCOMPARE(text("fundAmount"), QString());

        enter("downPercent", "130");
        QVERIFY(child<QLabel>(window.get(), "housePriceMessage")->text().contains("首付比例"));
        QVERIFY(!child<QPushButton>(window.get(), "fillFromHousePrice")->isEnabled());
    }

    // Closing an edited plan asks 保存 / 不保存 / 取消; 保存 asks where, as
    // 保存方案… does, and a save that does not happen keeps the window open.
    // The caption's mark stands from the first edit until a save.
    void closingAnEditedPlanAsks_data()
    {
        using U = ui::Questions::Unsaved;
        QTest::addColumn<U>("answer");
        QTest::addColumn<QString>("saveTo"); // what the save dialog answers; empty cancels it
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("不保存") << U::discard << QString() << true << QStringList{"unsaved"};
        QTest::newRow("取消") << U::cancel << QString() << false << QStringList{"unsaved"};
        QTest::newRow("保存") << U::save << "计划.ygplan" << true << QStringList{"unsaved", "save"};
        QTest::newRow("保存, its dialog cancelled") << U::save << QString() << false << QStringList{"unsaved", "save"};
        QTest::newRow("保存 into a folder that does not exist")
            << U::save << "没有的文件夹/计划.ygplan" << false << QStringList{"unsaved", "save"};
    }
    void closingAnEditedPlanAsks()
    {
        QFETCH(ui::Questions::Unsaved, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, closes);
        QFETCH(QStringList, asked);
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->close()); // nothing edited: nothing asked
        QVERIFY(window->questions.asked.isEmpty());
        window->show();
        enter("commercialAmount", "100000");
        QVERIFY(window->isWindowModified());
        window->questions.unsaved = [&] { return answer; };
        window->questions.savePath = [&](ui::Questions::FileKind kind, const QString &) {
            return kind == ui::Questions::FileKind::plan && !saveTo.isEmpty() ? dir->filePath(saveTo) : QString();
        };
        QCOMPARE(window->close(), closes);
        QCOMPARE(window->questions.asked, asked);
        const bool saved = answer == ui::Questions::Unsaved::save && closes;
        QCOMPARE(!saveTo.isEmpty() && QFile::exists(dir->filePath(saveTo)), saved);
        QCOMPARE(window->isWindowModified(), !saved);
        QCOMPARE(window->questions.warnings.size(), saveTo.contains('/') ? 1 : 0);
    }

    // The mode shown is kept in the file, so switching it is unsaved work:
    // closing asks, though another plan may still replace it without asking.
    void switchingTheModeAsksOnClosing()
    {
        enter("commercialAmount", "100000");
        save("计划.ygplan");
        QVERIFY(!window->isWindowModified());
        QTest::mouseClick(child(window.get(), "datedMode"), Qt::LeftButton);
        QVERIFY(window->isWindowModified());
        QVERIFY(!window->session().edited());
        window->questions.unsaved = [] { return ui::Questions::Unsaved::cancel; };
        QVERIFY(!window->close());
        QCOMPARE(window->questions.asked, QStringList({"save", "unsaved"}));
        QVERIFY(window->documents().openPlanFile(dir->filePath("计划.ygplan")));
        QVERIFY(!window->isWindowModified()); // what the file holds again
    }

    // A plan that has a file saves into it on closing, without asking where;
    // a save clears the mark, and the next edit sets it again.
    void closingSavesIntoThePlansFile()
    {
        enter("commercialAmount", "100000");
        save("计划.ygplan");
        QVERIFY(!window->isWindowModified());
        enter("years", "25");
        QVERIFY(window->isWindowModified());
        window->questions.unsaved = [] { return ui::Questions::Unsaved::save; };
        QVERIFY(window->close());
        QCOMPARE(window->questions.asked, QStringList({"save", "unsaved"}));
        const ui::planfile::Read read = ui::planfile::readFile(dir->filePath("计划.ygplan"));
        QVERIFY(read.document);
        QCOMPARE(read.document->loan.years, std::optional<QString>("25"));
    }
};

QTEST_MAIN(TestPlanDocument)
#include "tst_plandocument.moc"
