/*
 * Tests the comparison of loan scenarios from the stored text to the screen. Documents go into a
 * ScenarioStore, which keeps them in a settings file; a CompareWindow over that store computes a
 * table column for each, draws their balances and follows later changes of the store and of the
 * assumed LPR quotes. Expected figures are written out, so a change in the calculation shows up
 * here as well as one in the display. In each test the window is declared after the store and the
 * quotes it is given, so it is destroyed before them. The house price box is tested by itself at
 * the end.
 */
#include "uitest.h"

#include "core/plan/planfields.h"
#include "ui/compare/comparewindow.h"
#include "ui/loan/housepricebox.h"
#include "ui/store/lprquotes.h"
#include "ui/document/planinputs.h"
#include "ui/store/scenarios.h"

#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>

using namespace uitest;

namespace {

using ui::planfile::Document;
namespace planfile = ui::planfile;

// Builds a periodic loan at a fixed 4.9% with its first payment in January 2027. The fields take
// text as a user would type it, so reading the amounts is part of what the tests cover.
Document loan(const char *name, const char *commercial, const char *years, planfile::Method method)
{
    Document d;
    d.name = QString::fromUtf8(name);
    d.loan.commercialAmount = QString::fromUtf8(commercial);
    d.loan.commercialRate = "4.9";
    d.loan.years = years;
    d.loan.firstYear = "2027";
    d.loan.firstMonth = "1";
    d.loan.method = method;
    return d;
}

// The three scenarios of the core's comparison test (figures from exact fractions).
std::vector<Document> threeScenarios()
{
    Document combined = loan("组合贷款提前还款", "700000", "30", planfile::Method::equalInstalment);
    combined.loan.fundAmount = "300000";
    combined.loan.fundRate = "3.25";
    // The prepayment at period 36 shortens the commercial part alone. The fund part still runs its
    // 30 years, which is why this scenario also ends in 2056年12月, with a last payment of just
    // 1,304.94.
    combined.adjustments.push_back({.kind = planfile::Kind::prepayment,
                                    .part = planfile::Part::commercial,
                                    .period = "36",
                                    .amount = "100000",
                                    .strategy = planfile::Strategy::shortenTerm});
    // "100万" is 100 x 10,000, the same 1,000,000 as in the first scenario, written the other way a
    // user may type it.
    return {loan("30年等额本息", "1000000", "30", planfile::Method::equalInstalment),
            loan("20年等额本金", "100万", "20", planfile::Method::equalPrincipal), combined};
}

// A dated one of the dated engine's cases (a fixed 4.9% over whole months,
// 截位结转): 还款日 and 首次还款 left to their defaults from 放款日期.
Document datedScenario()
{
    Document d;
    d.name = "按日期计算";
    d.loan.commercialAmount = "1000000";
    d.loan.commercialRate = "4.9";
    d.loan.years = "30";
    d.loan.dated = true;
    d.loan.disbursed = "2024-01-15";
    return d;
}

// With every kind of adjustment, of both modes.
Document adjusted()
{
    // Starts from the combined loan with its prepayment. It mixes period numbers with a date, and
    // a fixed rate text with an LPR spread, so that a store which dropped the keys of the mode not
    // in use would fail the round trip.
    Document d = threeScenarios()[2];
    d.adjustments.push_back({.kind = planfile::Kind::rateChange, .part = planfile::Part::commercial,
                             .period = "60", .rate = "4.2"});
    d.adjustments.push_back({.kind = planfile::Kind::prepayment, .part = planfile::Part::fund,
                             .period = "200", .amount = ui::payoffAmount()});
    d.loan.commercialRateKind = planfile::RateKind::lpr;
    d.loan.spreadBp = "-45";
    d.adjustments.push_back({.kind = planfile::Kind::spreadChange, .date = "2028-3-1", .spreadBp = "-30",
                             .billed = true});
    return d;
}

// Reads one scenario's column from top to bottom as displayed, so the expected lists follow the
// order of the table's rows.
QStringList column(const QTableView *table, int index)
{
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << table->model()->index(row, index).data().toString();
    return cells;
}

} // namespace

// Needs no running program around it: each test makes the stores, quotes and windows it uses.
class TestCompareWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // Making a second store on the same path stands for restarting the program. The path lies in
    // the folder that init() replaces before each test.
    QString iniFile() const { return folder->filePath("yuegong.conf"); }

    // Gives a store holding the three scenarios in their fixed order, which the tests rely on when
    // they address columns by number.
    std::unique_ptr<ui::ScenarioStore> filledStore()
    {
        auto store = std::make_unique<ui::ScenarioStore>(iniFile());
        for (const Document &d : threeScenarios())
            if (!store->add(d, d.name.value_or(QString())).made)
                qFatal("a scenario was refused");
        return store;
    }

private slots:
    // Qt Test calls this before each test function. Assigning the new folder destroys the previous
    // QTemporaryDir, which removes its directory, so no settings pass from one test to the next.
    void init() { folder = std::make_unique<QTemporaryDir>(); }

    // The figures are the core's, shown grouped; only one scenario had the
    // adjustments, and its column says so.
    void tableShowsEachScenario()
    {
        const auto store = filledStore();
        ui::LprQuotes unused(iniFile());
        ui::CompareWindow window(*store, unused);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowTitle().contains("方案对比"));
        auto *table = child<QTableView>(&window, "compareTable");
        QCOMPARE(table->accessibleName(), QString("方案对比表"));
        QCOMPARE(table->model()->columnCount(), 3);
        QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QString("组合贷款提前还款"));
        QCOMPARE(table->model()->headerData(11, Qt::Vertical).toString(),
                 QString("利息总额差额（与第一个方案比）"));
        // The figures hang together: 359 instalments of 5,307.27 and a last one of 5,305.19 make
        // 1,910,615.12, and less the 1,000,000 lent that leaves 910,615.12 of interest. The first
        // scenario is its own yardstick, hence the difference of 0.00.
        QCOMPARE(column(table, 0), QStringList({"1,000,000.00", "4.9%", "30", "等额本息", "5,307.27", "5,307.27",
                                                "5,305.19", "1,910,615.12", "910,615.12", "0.00", "2056年12月",
                                                "0.00"}));
        // The first payment is 1,000,000 / 240 = 4,166.67 of principal and 4,083.33 of interest,
        // 8,250.00 together. The difference in the last row is 492,041.29 - 910,615.12 =
        // -418,573.83.
        QCOMPARE(column(table, 1), QStringList({"1,000,000.00", "4.9%", "20", "等额本金", "8,250.00", "8,250.00",
                                                "4,182.88", "1,492,041.29", "492,041.29", "0.00", "2046年12月",
                                                "-418,573.83"}));
        QCOMPARE(column(table, 2), QStringList({"1,000,000.00", "商业 4.9% / 公积金 3.25%", "30", "等额本息",
                                                "5,020.71", "5,020.71", "1,304.94", "1,593,196.44", "593,196.44",
                                                "100,000.00", "2056年12月", "-317,418.68"}));
        // Every row fits without scrolling.
        QVERIFY(table->verticalHeader()->length() <= table->viewport()->height());
        // No column has been selected yet, so there is nothing to delete.
        QCOMPARE(child<QPushButton>(&window, "removeScenario")->isEnabled(), false);
    }

    // Copy gives the core's text; delete removes the selected column from the
    // store and the window; load hands over the selected scenario unchanged.
    void copyDeleteAndLoad()
    {
        const auto store = filledStore();
        ui::LprQuotes unused(iniFile());
        ui::CompareWindow window(*store, unused);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *table = child<QTableView>(&window, "compareTable");

        QTest::mouseClick(child(&window, "copyComparison"), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        // The expected text is computed from the same documents by the core directly, with no
        // quotes, as these loans have fixed rates. The copy is parted by tabs and has no grouping
        // commas: 1000000.00 where the table shows 1,000,000.00.
        std::vector<core::Scenario> computed;
        for (const Document &d : threeScenarios())
            computed.push_back(ui::scenarioOf(d, QDate::currentDate(), {}));
        QCOMPARE(copied, QString::fromStdString(core::comparisonTable(core::compareScenarios(computed))));
        QVERIFY(copied.startsWith("方案\t30年等额本息\t20年等额本金\t组合贷款提前还款\n贷款金额\t1000000.00\t"));

        table->selectColumn(2);
        QSignalSpy chosen(&window, &ui::CompareWindow::scenarioChosen);
        QTest::mouseClick(child(&window, "loadScenario"), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        // The first front() is the one signal received, the second its first argument. Comparing
        // whole documents shows that the typed texts, such as the name and the amounts, come back
        // as they were stored.
        QVERIFY(chosen.front().front().value<Document>() == threeScenarios()[2]);

        // Deleting the middle scenario moves the third from column 2 to column 1, so the checks
        // below use index 1 for it.
        table->selectColumn(1);
        QTest::mouseClick(child(&window, "removeScenario"), Qt::LeftButton);
        QCOMPARE(table->model()->columnCount(), 2);
        QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QString("组合贷款提前还款"));
        QCOMPARE(child<QLabel>(&window, "compareMessage")->text(), QString("已删除方案“20年等额本金”"));
        QCOMPARE(store->all().size(), 2u);
        // The difference follows the new neighbour: still against the first.
        QCOMPARE(table->model()->index(11, 1).data().toString(), QString("-317,418.68"));
        // The selection stays at the position of the deleted column, which now holds its
        // right-hand neighbour.
        QCOMPARE(window.selectedScenario(), 1);
    }

    // Kept between runs, in the order added, with every key of both modes; a
    // blank name is numbered; a seventh is refused and says why.
    void storeAcrossARestart()
    {
        // One periodic scenario, one dated, and one with keys of both modes.
        const std::vector<Document> given = {threeScenarios()[0], datedScenario(), adjusted()};
        {
            // The block ends the first store's life before the second one reads the file, as a
            // restart would.
            ui::ScenarioStore store(iniFile());
            for (const Document &d : given)
                QVERIFY(store.add(d, d.name.value_or(QString())).made);
        }
        ui::ScenarioStore again(iniFile());
        QVERIFY(again.all() == given);
        Document unnamed = given[0];
        // The name passed to add() counts, not the one in the document: blanks become 方案 4, as
        // this is the fourth entry, and 五 below replaces the document's own name.
        QVERIFY(again.add(unnamed, "  ").made);
        QCOMPARE(again.all().back().name, QString("方案 4"));
        QVERIFY(again.add(unnamed, "五").made);
        QCOMPARE(again.all().back().name, QString("五"));
        QVERIFY(again.add(unnamed, "六").made);
        // Three scenarios were given and three added since, which fills the store's six places.
        const ui::ScenarioStore::Change seventh = again.add(unnamed, "七");
        QVERIFY(!seventh.made);
        QCOMPARE(seventh.message, QString("最多可对比6个方案，请先在方案对比窗口中删除一个"));
        // A fresh store reads the file again, so this shows that the refused seventh was not
        // written either.
        QCOMPARE(ui::ScenarioStore(iniFile()).all().size(), 6u);

        // Each entry is what a plan file of the scenario holds.
        const QJsonDocument saved = QJsonDocument::fromJson(
            QSettings(iniFile(), QSettings::IniFormat).value(ui::ScenarioStore::settingsKey).toString().toUtf8());
        QCOMPARE(saved.array().size(), 6);
        // Entry 2 is adjusted(). Comparing JSON objects rather than bytes leaves key order and
        // spacing out of it.
        QCOMPARE(saved.array().at(2).toObject(), QJsonDocument::fromJson(planfile::write(adjusted())).object());
    }

    // What the store kept before it kept plan files: the same keys, no header.
    void earlierStoreReads()
    {
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value to the file before the store below opens it.
        QSettings(iniFile(), QSettings::IniFormat)
            .setValue(ui::ScenarioStore::settingsKey,
                      R"([{"name":"旧","loan":{"commercialAmount":"1000000","commercialRate":"4.9","years":"30",)"
                      R"("method":"equalPrincipal"},"adjustments":[{"kind":"prepayment","part":"commercial",)"
                      R"("period":"36","amount":"100000.00","strategy":"shortenTerm","shortening":"keepPayment"}]}])");
        const std::vector<Document> kept = ui::ScenarioStore(iniFile()).all();
        QCOMPARE(kept.size(), 1u);
        QCOMPARE(kept[0].name, QString("旧"));
        QCOMPARE(kept[0].loan.method, planfile::Method::equalPrincipal);
        QCOMPARE(kept[0].adjustments.size(), 1u);
        // The amount stays the text it was, with its two decimals; it is not turned into a number
        // and back.
        QCOMPARE(kept[0].adjustments[0].amount, QString("100000.00"));
    }

    // A dated scenario is computed by the dated engine, beside the periodic ones.
    void datedScenarioColumn()
    {
        const QString quotesFile = folder->filePath("quotes.conf");
        ui::LprQuotes quotes(quotesFile);
        const auto store = filledStore();
        QVERIFY(store->add(datedScenario(), "按日期计算").made);
        ui::CompareWindow window(*store, quotes);
        auto *table = child<QTableView>(&window, "compareTable");
        // The last payment is 5,304.97 against 5,305.19 in the first scenario, while the other 359
        // are alike, so the interest differs by -0.22. Thirty years from the loan of January 2024
        // end in January 2054.
        QCOMPARE(column(table, 3), QStringList({"1,000,000.00", "4.9%", "30", "等额本息", "5,307.27", "5,307.27",
                                                "5,304.97", "1,910,614.90", "910,614.90", "0.00", "2054年01月",
                                                "-0.22"}));
    }

    // As many scenarios as the store keeps, the longest rate texts among them
    // (a floating loan, a combined one), are all shown whole side by side on
    // the screen the window opens on, at 1366 px too.
    void sixScenariosFitALaptop()
    {
        ui::LprQuotes quotes(folder->filePath("quotes.conf"));
        const auto store = filledStore();
        QVERIFY(store->add(datedScenario(), "按日期计算").made);
        Document floating = datedScenario();
        floating.loan.commercialRateKind = planfile::RateKind::lpr;
        floating.loan.spreadBp = "-45";
        floating.loan.fundAmount = "600000";
        QVERIFY(store->add(floating, "组合贷款 LPR").made);
        QVERIFY(store->add(adjusted(), "调整").made);
        // Three from filledStore() and three added here fill the store to its limit, so the loop
        // below can go through that many columns.
        QCOMPARE(int(store->all().size()), ui::ScenarioStore::limit);
        ui::CompareWindow window(*store, quotes);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY(window.frameGeometry().width() <= screen.width());
        auto *table = child<QTableView>(&window, "compareTable");
        const QHeaderView *header = table->horizontalHeader();
        for (int c = 0; c < ui::ScenarioStore::limit; ++c) {
            // The position is relative to the viewport and turns negative once a column is
            // scrolled off to the left; checking both edges shows that no column needs scrolling.
            const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
            QVERIFY2(header->sectionViewportPosition(c) >= 0 && right <= table->viewport()->width(),
                     qPrintable(QString("column %1 ends at %2 of %3").arg(c).arg(right).arg(table->viewport()->width())));
            // Whole on its lines: no cell is cut.
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                const QModelIndex at = table->model()->index(r, c);
                // A cell may hold several lines, so each is measured by itself. The strict
                // comparison leaves at least a pixel beside the text.
                for (const QString &line : at.data().toString().split('\n'))
                    QVERIFY2(table->fontMetrics().horizontalAdvance(line) < header->sectionSize(c), qPrintable(line));
                // One line break means two lines, so the row must be at least two line spacings
                // high.
                QVERIFY2(table->visualRect(at).height() >=
                             (at.data().toString().count('\n') + 1) * table->fontMetrics().lineSpacing(),
                         qPrintable(at.data().toString()));
            }
        }
    }

    // A dated LPR scenario takes the program's assumed quotes, and follows
    // them while the window is open: with 4.50 assumed from 2026-11-20 the
    // instalment rises on 1 January 2027 (tests/comparison_reference.py).
    void datedScenarioFollowsTheAssumedQuotes()
    {
        ui::LprQuotes quotes(folder->filePath("quotes.conf"));
        // The quote is added before the window is made, so the first figures already include it. A
        // spread of -30 basis points brings 4.50 down to 4.20%.
        QVERIFY(quotes.add("2026-11-20", "3.80", "4.50").made);
        Document d;
        d.name = "LPR";
        d.loan.commercialAmount = "1000000";
        d.loan.years = "30";
        d.loan.dated = true;
        d.loan.disbursed = "2025-03-01";
        d.loan.commercialRateKind = planfile::RateKind::lpr;
        d.loan.spreadBp = "-30";
        ui::ScenarioStore store(iniFile());
        QVERIFY(store.add(d, "LPR").made);
        ui::CompareWindow window(store, quotes);
        auto *table = child<QTableView>(&window, "compareTable");
        // Reads the model anew at each call, so the same lambda shows the figures before and after
        // the quotes change.
        const auto figures = [&] { return column(table, 0).mid(4, 5); }; // 首月月供 to 利息总额
        // 4,379.56 is the instalment of 1,000,000 over 30 years at 3.30%. The second figure lies
        // above it because of the later rise.
        QCOMPARE(figures(), QStringList({"4,379.56", "4,862.37", "4,859.53", "1,739,184.74", "739,184.74"}));
        // Without the assumed quote the rate never rises: the second figure falls back to the
        // first and the interest shrinks, with no call to the window in between.
        QVERIFY(quotes.remove({2026, 11, 20}).made);
        QCOMPARE(figures(), QStringList({"4,379.56", "4,379.56", "4,324.46", "1,557,862.65", "557,862.65"}));
    }

    // 复制对比表 has nothing to copy while the list is empty.
    void copyNeedsAScenario()
    {
        ui::ScenarioStore store(iniFile());
        ui::LprQuotes unused(iniFile());
        ui::CompareWindow window(store, unused);
        auto *copy = child<QPushButton>(&window, "copyComparison");
        // The window stays the same throughout, so the button has to follow the store's changes by
        // itself, in both directions.
        QVERIFY(!copy->isEnabled());
        QVERIFY(store.add(threeScenarios()[0], "一").made);
        QVERIFY(copy->isEnabled());
        QVERIFY(store.remove(0).made);
        QVERIFY(!copy->isEnabled());
    }

    // A broken value: an empty list, said once in the window; other settings
    // stay, and the value is kept until the list is changed.
    void brokenSettingsValue()
    {
        {
            QSettings settings(iniFile(), QSettings::IniFormat);
            // The value is sound JSON, but the name is a number where the store expects text, so
            // the list cannot be read. The unrelated key is there to show that a later save leaves
            // it alone.
            settings.setValue(ui::ScenarioStore::settingsKey, "[{\"name\": 5}]");
            settings.setValue("other/key", "kept");
        }
        ui::ScenarioStore store(iniFile());
        ui::LprQuotes unused(iniFile());
        ui::CompareWindow window(store, unused);
        QCOMPARE(child<QTableView>(&window, "compareTable")->model()->columnCount(), 0);
        QCOMPARE(child<QLabel>(&window, "compareMessage")->text(), QString("已保存的对比方案无法读取，对比列表现为空"));
        // The window has already taken the notice to show it, so asking again gives an empty text
        // and the user is not told twice.
        QCOMPARE(store.takeNotice(), QString());
        // Opening the store and the window must not write: the broken text is still there, letter
        // for letter, until add() replaces it.
        QCOMPARE(QSettings(iniFile(), QSettings::IniFormat).value(ui::ScenarioStore::settingsKey).toString(),
                 QString("[{\"name\": 5}]"));
        const ui::ScenarioStore::Change change = store.add(threeScenarios()[0], "一");
        QCOMPARE(change.message, QString("已保存但无法读取的对比方案已由现在的列表替换"));
        QSettings settings(iniFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("other/key").toString(), QString("kept"));
        QCOMPARE(ui::ScenarioStore(iniFile()).all().size(), 1u);
    }

    // A settings file that does not read is never written: what it holds
    // may be the user's other settings.
    void unreadableSettingsFile()
    {
        // The first section header has no closing bracket, so the file does not parse as settings.
        const QByteArray bytes = "[General\nother=kept\n[comparison]\nscenarios=[]\n";
        QFile file(iniFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ui::ScenarioStore store(iniFile());
        ui::LprQuotes unused(iniFile());
        ui::CompareWindow window(store, unused);
        QCOMPARE(child<QLabel>(&window, "compareMessage")->text(), QString("设置文件无法读取，已保存的对比方案未能载入"));
        const ui::ScenarioStore::Change change = store.add(threeScenarios()[0], "一");
        // The addition counts as made although nothing is saved; the message is what tells the
        // user that the scenario lasts for this run only.
        QVERIFY(change.made);
        QCOMPARE(change.message, QString("设置文件无法读取，对比方案只用于本次运行，没有保存，以免其中的其他设置丢失"));
        QCOMPARE(store.all().size(), 1u); // in use all the same
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared rather than the settings, so even a rewrite with the same meaning
        // would fail.
        QCOMPARE(file.readAll(), bytes);
    }

    // The chart names every scenario's month and balance at the period hovered.
    void chartHover()
    {
        const auto store = filledStore();
        ui::LprQuotes unused(iniFile());
        ui::CompareWindow window(*store, unused);
        auto *chart = child<ui::BalanceChart>(&window, "balanceChart");
        // Period 36 is 35 months after January 2027, so December 2029. The equal principal loan
        // has then repaid 36 x 4,166.67 = 150,000.12, which leaves 849,999.88.
        QCOMPARE(chart->periodText(36), QString("第36期\n30年等额本息：2029年12月 剩余本金 952,638.97元\n"
                                                "20年等额本金：2029年12月 剩余本金 849,999.88元\n"
                                                "组合贷款提前还款：2029年12月 剩余本金 848,227.08元"));
        // The 20-year loan has 240 periods, so at period 300 its line gives the month it was paid
        // off instead of a balance.
        QVERIFY(chart->periodText(300).contains("20年等额本金：2046年12月已还清"));
        QVERIFY(chart->accessibleDescription().startsWith("剩余本金对比图：3个方案"));
        // Periods count from 1 and the longest loan has 360, so 0 and 361 lie just outside the
        // chart and give no text.
        QVERIFY(chart->periodText(0).isEmpty());
        QVERIFY(chart->periodText(361).isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(chart, chart->rect().center());
        // The tool tip comes up through the event loop after the mouse move, so the check is
        // repeated until it shows or the time runs out.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains("组合贷款提前还款：") && QToolTip::text().contains("剩余本金"),
                 qPrintable(QToolTip::text()));
        // Lines stand off the ground on either theme.
        for (bool dark : {false, true}) {
            // A theme is imitated by setting the ground and text colours of the chart's own
            // palette; lineColour() is then asked anew for each of the six lines.
            QPalette palette = chart->palette();
            palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
            palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(0, 0, 0));
            chart->setPalette(palette);
            for (int i = 0; i < 6; ++i) {
                // Lightness runs from 0 to 1. On white a line must stay below 0.7; on the dark
                // ground, at about 0.12, it must lie above 0.42.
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
            // Selecting everything first makes insert() replace the old text instead of adding to
            // it.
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
        // The quota of 1,200,000 goes to the fund loan and the rest of the 2,100,000 to the
        // commercial one. That this 900,000 equals the down payment is chance. The signal carries
        // plain digits, without grouping or 元.
        QCOMPARE(filled[0], QVariantList({"900000", "1200000"}));

        type(child(&box, "fundQuota"), "");
        type(child(&box, "downPercent"), "15.5");
        QCOMPARE(child<QLineEdit>(&box, "loanTotal")->text(), QString("2,535,000.00元"));
        QTest::mouseClick(fill, Qt::LeftButton);
        // 15.5% of 3,000,000 is 465,000 down, which leaves 2,535,000. With no quota typed it is
        // all commercial, and the fund amount is sent as an empty text, not as 0.
        QCOMPARE(filled[1], QVariantList({"2535000", ""}));

        // Digits followed by 万 are read, a number written out in Chinese characters is not. The
        // earlier total must vanish, so that no figure stands beside a price it does not belong
        // to.
        paste("housePrice", "三百万");
        QCOMPARE(child<QLabel>(&box, "housePriceMessage")->text(), QString("提示：房屋总价不是有效的数字"));
        QCOMPARE(child<QLineEdit>(&box, "loanTotal")->text(), QString());
        QVERIFY(!fill->isEnabled());

        // All down: no loan to fill in.
        paste("housePrice", "300万");
        type(child(&box, "downPercent"), "100");
        QCOMPARE(child<QLineEdit>(&box, "loanTotal")->text(), QString("0.00元"));
        QCOMPARE(child<QLabel>(&box, "housePriceMessage")->text(), QString());
        // A total of zero is a valid result, so there is no message, yet the button stays off.
        QVERIFY(!fill->isEnabled());
    }
};

QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
