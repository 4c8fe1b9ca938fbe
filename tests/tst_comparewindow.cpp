#include "uitest.h"

#include "core/planfields.h"
#include "ui/plan/comparewindow.h"
#include "ui/plan/housepricebox.h"
#include "ui/plan/scenarios.h"

#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>

using namespace uitest;

namespace {

core::PlanInput loan(const char *commercial, const char *years, core::PlanMethod method)
{
    return {commercial, "4.9", "", "", years, "2027", "1", method, {}};
}

// The three scenarios of the core's comparison test (figures from exact fractions).
std::vector<core::Scenario> threeScenarios()
{
    core::PlanInput combined = loan("700000", "30", core::PlanMethod::equalInstalment);
    combined.fundAmount = "300000";
    combined.fundRate = "3.25";
    combined.adjustments.push_back(*core::readPrepayment("36", "100000", core::PrepayStrategy::shortenTerm,
                                                         core::LoanPart::commercial)
                                        .adjustment);
    return {{"30年等额本息", loan("1000000", "30", core::PlanMethod::equalInstalment)},
            {"20年等额本金", loan("100万", "20", core::PlanMethod::equalPrincipal)},
            {"组合贷款提前还款", combined}};
}

// With every kind of adjustment.
core::Scenario adjusted()
{
    core::Scenario s = threeScenarios()[2];
    s.input.adjustments.push_back(*core::readRateChange("60", "4.2", core::LoanPart::commercial).adjustment);
    s.input.adjustments.push_back(*core::readPayoff("200", core::LoanPart::fund).adjustment);
    return s;
}

QStringList column(const QTableView *table, int index)
{
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << table->model()->index(row, index).data().toString();
    return cells;
}

} // namespace

class TestCompareWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    QString iniFile() const { return folder->filePath("yuegong.conf"); }

    std::unique_ptr<ui::ScenarioStore> filledStore()
    {
        auto store = std::make_unique<ui::ScenarioStore>(iniFile());
        for (const core::Scenario &s : threeScenarios())
            if (!store->add(s).made)
                qFatal("a scenario was refused");
        return store;
    }

private slots:
    void init() { folder = std::make_unique<QTemporaryDir>(); }

    // The figures are the core's, shown grouped; only one scenario had the
    // adjustments, and its column says so.
    void tableShowsEachScenario()
    {
        const auto store = filledStore();
        ui::CompareWindow window(store.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowTitle().contains("方案对比"));
        auto *table = child<QTableView>(&window, "compareTable");
        QCOMPARE(table->accessibleName(), QString("方案对比表"));
        QCOMPARE(table->model()->columnCount(), 3);
        QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QString("组合贷款提前还款"));
        QCOMPARE(table->model()->headerData(11, Qt::Vertical).toString(),
                 QString("利息总额差额（与第一个方案比）"));
        QCOMPARE(column(table, 0), QStringList({"1,000,000.00", "4.9%", "30", "等额本息", "5,307.27", "5,307.27",
                                                "5,305.19", "1,910,615.12", "910,615.12", "0.00", "2056年12月",
                                                "0.00"}));
        QCOMPARE(column(table, 1), QStringList({"1,000,000.00", "4.9%", "20", "等额本金", "8,250.00", "8,250.00",
                                                "4,182.88", "1,492,041.29", "492,041.29", "0.00", "2046年12月",
                                                "-418,573.83"}));
        QCOMPARE(column(table, 2), QStringList({"1,000,000.00", "商业 4.9% / 公积金 3.25%", "30", "等额本息",
                                                "5,020.71", "5,020.71", "1,304.94", "1,593,196.44", "593,196.44",
                                                "100,000.00", "2056年12月", "-317,418.68"}));
        // Every row fits without scrolling.
        QVERIFY(table->verticalHeader()->length() <= table->viewport()->height());
        QCOMPARE(child<QPushButton>(&window, "removeScenario")->isEnabled(), false);
    }

    // Copy gives the core's text; delete removes the selected column from the
    // store and the window; load hands over the selected scenario unchanged.
    void copyDeleteAndLoad()
    {
        const auto store = filledStore();
        ui::CompareWindow window(store.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *table = child<QTableView>(&window, "compareTable");

        QTest::mouseClick(child(&window, "copyComparison"), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, QString::fromStdString(core::comparisonTable(core::compareScenarios(threeScenarios()))));
        QVERIFY(copied.startsWith("方案\t30年等额本息\t20年等额本金\t组合贷款提前还款\n贷款金额\t1000000.00\t"));

        table->selectColumn(2);
        QSignalSpy chosen(&window, &ui::CompareWindow::scenarioChosen);
        QTest::mouseClick(child(&window, "loadScenario"), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        const auto scenario = chosen.front().front().value<core::Scenario>();
        QCOMPARE(scenario.name, std::string("组合贷款提前还款"));
        QCOMPARE(scenario.input.adjustments, threeScenarios()[2].input.adjustments);
        QCOMPARE(scenario.input.fundRate, std::string("3.25"));

        table->selectColumn(1);
        QTest::mouseClick(child(&window, "removeScenario"), Qt::LeftButton);
        QCOMPARE(table->model()->columnCount(), 2);
        QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QString("组合贷款提前还款"));
        QCOMPARE(child<QLabel>(&window, "compareMessage")->text(), QString("已删除方案“20年等额本金”"));
        QCOMPARE(store->all().size(), 2u);
        // The difference follows the new neighbour: still against the first.
        QCOMPARE(table->model()->index(11, 1).data().toString(), QString("-317,418.68"));
        QCOMPARE(window.selectedScenario(), 1);
    }

    // Kept between runs, in the order added, every kind of adjustment included; a seventh
    // is refused and says why.
    void storeAcrossARestart()
    {
        std::vector<core::Scenario> given = threeScenarios();
        given[2] = adjusted();
        {
            ui::ScenarioStore store(iniFile());
            for (const core::Scenario &s : given)
                QVERIFY(store.add(s).made);
        }
        ui::ScenarioStore again(iniFile());
        const std::vector<core::Scenario> kept = again.all();
        QCOMPARE(kept.size(), 3u);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept[i].name, given[i].name);
            QCOMPARE(kept[i].input.commercialAmount, given[i].input.commercialAmount);
            QCOMPARE(kept[i].input.years, given[i].input.years);
            QCOMPARE(kept[i].input.method, given[i].input.method);
            QCOMPARE(kept[i].input.adjustments, given[i].input.adjustments);
        }
        QVERIFY(again.add({"", kept[0].input}).made);
        QCOMPARE(again.all().back().name, std::string("方案 4"));
        QVERIFY(again.add({"五", kept[0].input}).made);
        QVERIFY(again.add({"六", kept[0].input}).made);
        const ui::ScenarioStore::Change seventh = again.add({"七", kept[0].input});
        QVERIFY(!seventh.made);
        QCOMPARE(seventh.message, QString("最多可对比6个方案，请先在方案对比窗口中删除一个"));
        QCOMPARE(ui::ScenarioStore(iniFile()).all().size(), 6u);
    }

    void jsonKeysAreThePlanFiles()
    {
        const QJsonObject o = ui::scenarioJson(adjusted());
        const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
        QCOMPARE(json, QByteArray(
            R"({"adjustments":[)"
            R"({"amount":"100000.00","kind":"prepayment","part":"commercial","period":"36","shortening":"keepPayment","strategy":"shortenTerm"},)"
            R"({"kind":"rateChange","part":"commercial","period":"60","rate":"4.2"},)"
            R"({"amount":"全部剩余本金","kind":"prepayment","part":"fund","period":"200","shortening":"keepPayment","strategy":"shortenTerm"}],)"
            R"("loan":{"commercialAmount":"700000","commercialRate":"4.9","firstMonth":"1","firstYear":"2027",)"
            R"("fundAmount":"300000","fundRate":"3.25","method":"equalInstalment","years":"30"},"name":"组合贷款提前还款"})"));
        // What does not read gives nothing; what is missing is empty.
        QVERIFY(!ui::scenarioFromJson(QJsonDocument::fromJson(R"({"loan":{"years":30}})").object()));
        QVERIFY(!ui::scenarioFromJson(QJsonDocument::fromJson(R"({"loan":{"method":"x"}})").object()));
        QVERIFY(!ui::scenarioFromJson(
            QJsonDocument::fromJson(R"({"adjustments":[{"kind":"prepayment","period":"0","amount":"1"}]})").object()));
        const auto bare = ui::scenarioFromJson(QJsonDocument::fromJson(R"({"name":"空","extra":1})").object());
        QVERIFY(bare);
        QCOMPARE(bare->input.years, std::string());
        QCOMPARE(bare->input.method, core::PlanMethod::equalInstalment);
    }

    // A broken value: an empty list, said once in the window; other settings
    // stay, and the value is kept until the list is changed.
    void brokenSettingsValue()
    {
        {
            QSettings settings(iniFile(), QSettings::IniFormat);
            settings.setValue(ui::ScenarioStore::settingsKey, "[{\"name\": 5}]");
            settings.setValue("other/key", "kept");
        }
        ui::ScenarioStore store(iniFile());
        ui::CompareWindow window(&store);
        QCOMPARE(child<QTableView>(&window, "compareTable")->model()->columnCount(), 0);
        QCOMPARE(child<QLabel>(&window, "compareMessage")->text(), QString("已保存的对比方案无法读取，对比列表现为空"));
        QCOMPARE(store.takeNotice(), QString());
        QCOMPARE(QSettings(iniFile(), QSettings::IniFormat).value(ui::ScenarioStore::settingsKey).toString(),
                 QString("[{\"name\": 5}]"));
        const ui::ScenarioStore::Change change = store.add(threeScenarios()[0]);
        QCOMPARE(change.message, QString("已保存但无法读取的对比方案已由现在的列表替换"));
        QSettings settings(iniFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("other/key").toString(), QString("kept"));
        QCOMPARE(ui::ScenarioStore(iniFile()).all().size(), 1u);
    }

    // A settings file that does not read is never written: what it holds
    // may be the user's other settings.
    void unreadableSettingsFile()
    {
        const QByteArray bytes = "[General\nother=kept\n[comparison]\nscenarios=[]\n";
        QFile file(iniFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ui::ScenarioStore store(iniFile());
        ui::CompareWindow window(&store);
        QCOMPARE(child<QLabel>(&window, "compareMessage")->text(), QString("设置文件无法读取，已保存的对比方案未能载入"));
        const ui::ScenarioStore::Change change = store.add(threeScenarios()[0]);
        QVERIFY(change.made);
        QCOMPARE(change.message, QString("设置文件无法读取，对比方案只用于本次运行，没有保存，以免其中的其他设置丢失"));
        QCOMPARE(store.all().size(), 1u); // in use all the same
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // The chart names every scenario's month and balance at the period hovered.
    void chartHover()
    {
        const auto store = filledStore();
        ui::CompareWindow window(store.get());
        auto *chart = child<ui::BalanceChart>(&window, "balanceChart");
        QCOMPARE(chart->periodText(36), QString("第36期\n30年等额本息：2029年12月 剩余本金 952,638.97元\n"
                                                "20年等额本金：2029年12月 剩余本金 849,999.88元\n"
                                                "组合贷款提前还款：2029年12月 剩余本金 848,227.08元"));
        QVERIFY(chart->periodText(300).contains("20年等额本金：2046年12月已还清"));
        QVERIFY(chart->accessibleDescription().startsWith("剩余本金对比图：3个方案"));
        QVERIFY(chart->periodText(0).isEmpty());
        QVERIFY(chart->periodText(361).isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(chart, chart->rect().center());
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains("组合贷款提前还款：") && QToolTip::text().contains("剩余本金"),
                 qPrintable(QToolTip::text()));
        // Lines stand off the ground on either theme.
        for (bool dark : {false, true}) {
            QPalette palette = chart->palette();
            palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
            palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(0, 0, 0));
            chart->setPalette(palette);
            for (int i = 0; i < 6; ++i) {
                const double gap = std::abs(chart->lineColour(i).lightnessF() - palette.color(QPalette::Base).lightnessF());
                QVERIFY2(gap > 0.3, qPrintable(QString("line %1 on %2").arg(i).arg(dark ? "dark" : "light")));
            }
        }
    }

    // Typed as a buyer would; the figures worked by hand (3,000,000 x 70%).
    void housePriceGroup()
    {
        ui::HousePriceBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy filled(&box, &ui::HousePriceBox::fillRequested);
        auto *fill = child<QPushButton>(&box, "fillFromHousePrice");
        QVERIFY(!fill->isEnabled());
        QCOMPARE(child<QLabel>(&box, "housePriceMessage")->text(), QString()); // nothing typed, nothing wrong
        // Test keys are ASCII only: what holds 万 or Chinese is pasted.
        const auto paste = [&](const char *name, const QString &text) {
            auto *edit = child<QLineEdit>(&box, name);
            edit->selectAll();
            edit->insert(text);
        };
        paste("housePrice", "300万");
        type(child(&box, "downPercent"), "30");
        paste("fundQuota", "120万");
        QCOMPARE(child<QLineEdit>(&box, "downPayment")->text(), QString("900,000.00元"));
        QCOMPARE(child<QLineEdit>(&box, "loanTotal")->text(), QString("2,100,000.00元"));
        QTest::mouseClick(fill, Qt::LeftButton);
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled[0], QVariantList({"900000", "1200000"}));

        type(child(&box, "fundQuota"), "");
        type(child(&box, "downPercent"), "15.5");
        QCOMPARE(child<QLineEdit>(&box, "loanTotal")->text(), QString("2,535,000.00元"));
        QTest::mouseClick(fill, Qt::LeftButton);
        QCOMPARE(filled[1], QVariantList({"2535000", ""}));

        paste("housePrice", "三百万");
        QCOMPARE(child<QLabel>(&box, "housePriceMessage")->text(), QString("提示：房屋总价不是有效的数字"));
        QCOMPARE(child<QLineEdit>(&box, "loanTotal")->text(), QString());
        QVERIFY(!fill->isEnabled());
    }
};

QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
