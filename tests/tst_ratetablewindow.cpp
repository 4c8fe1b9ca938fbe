/*
 * Tests the rate table window together with the store of assumed quotes behind it, using a
 * settings file in a temporary folder. init makes the folder and the warning catcher, but a test
 * calls open() itself, so it can first write the file that the store will read. Input goes through
 * the window's fields and buttons; the outcome is checked in the table, the message line, the
 * store and the file's bytes. Calling open() again stands for the next start of the program.
 * Refusals and notices belong in the message line, and cleanup fails a test that raised a warning
 * box.
 */
#include "uitest.h"

#include "ui/store/lprquotes.h"
#include "ui/rates/ratetablewindow.h"
#include "ui/common/look.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QStyle>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>

using namespace uitest;

namespace {

// Reads the display text, so rates are compared as shown, such as "2.90", not as stored.
QStringList rowOf(const QTableView *table, int row)
{
    QStringList cells;
    const QAbstractItemModel *model = table->model();
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->index(row, c).data().toString();
    return cells;
}

QStringList headerOf(const QTableView *table)
{
    QStringList titles;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        titles << table->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

QString accessibleName(const QWidget *w) { return w->accessibleName(); }

} // namespace

// The window over a store of its own settings file, made afresh per test.
class TestRateTableWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // The window is built on a reference to this store, so the store must outlive it. Declared
    // before the window, it is also destroyed after it.
    std::unique_ptr<ui::LprQuotes> store;
    std::unique_ptr<ui::RateTableWindow> window;
    std::unique_ptr<WarningCatcher> warnings;

    QString iniFile() const { return folder->filePath("yuegong.conf"); }
    void open()
    {
        // The old window goes first: replacing the store destroys the one that window refers to.
        window.reset();
        store = std::make_unique<ui::LprQuotes>(iniFile());
        window = std::make_unique<ui::RateTableWindow>(*store);
        window->show();
        // A failed QVERIFY returns only from this helper; the calling test carries on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Looked up afresh on each call, because open() replaces the window and its children.
    QTableView *lpr() const { return child<QTableView>(window.get(), "lprTable"); }
    QString message() const { return child<QLabel>(window.get(), "message")->text(); }
    QListWidget *assumedList() const { return child<QListWidget>(window.get(), "assumedQuotes"); }
    // Typed where QTest can type it, pasted otherwise (CJK characters).
    void enter(const char *name, const QString &text)
    {
        // Full-width digits such as "２０２６" are beyond 127 too, so they are pasted. An empty text
        // passes the test and goes to type().
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
            type(child(window.get(), name), text);
        else
            child<QLineEdit>(window.get(), name)->setText(text);
    }
    void add(const QString &date, const QString &oneYear, const QString &fiveYear)
    {
        enter("quoteDate", date);
        enter("oneYearLpr", oneYear);
        enter("fiveYearLpr", fiveYear);
        QTest::mouseClick(child<QPushButton>(window.get(), "addQuote"), Qt::LeftButton);
    }
    void removeRow(int row)
    {
        // The remove button is disabled while no row is selected, so the row has to be chosen
        // before the click.
        assumedList()->setCurrentRow(row);
        QTest::mouseClick(child<QPushButton>(window.get(), "removeQuote"), Qt::LeftButton);
    }
    void writeFile(const QByteArray &bytes)
    {
        QFile file(iniFile());
        // WriteOnly truncates, so the bytes replace the whole file; the QFile closes it on leaving
        // the function.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile file(iniFile());
        // A missing file reads as empty, the same as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        warnings = std::make_unique<WarningCatcher>();
    }
    void cleanup()
    {
        QVERIFY(warnings->seen.isEmpty()); // never a box
        // Users go before what they use: the window before its store, and the folder last, since
        // it deletes the settings file with it.
        window.reset();
        store.reset();
        warnings.reset();
        folder.reset();
    }

    void showsTheTablesUnderTheirNames()
    {
        open();
        QVERIFY(window->windowTitle().contains("LPR与公积金利率"));
        QCOMPARE(accessibleName(lpr()), QString("LPR报价表"));
        QCOMPARE(headerOf(lpr()), QStringList({"日期", "1年期", "5年期以上"}));
        // The central bank's quotes at each change.
        QCOMPARE(lpr()->model()->rowCount(), 15);
        // Published quotes take rows 0 to 14, so the first assumed quote is at row 15 in the tests
        // below.
        QCOMPARE(rowOf(lpr(), 0), QStringList({"2019-08-20", "4.25", "4.85"}));
        QCOMPARE(rowOf(lpr(), 8), QStringList({"2022-08-22", "3.65", "4.30"}));
        QCOMPARE(rowOf(lpr(), 14), QStringList({"2025-05-20", "3.00", "3.50"}));
        auto *fund = child<QTableView>(window.get(), "fundTable");
        QCOMPARE(accessibleName(fund), QString("公积金利率表"));
        QCOMPARE(headerOf(fund), QStringList({"生效日期", "5年以下（含5年）", "5年以上"}));
        QCOMPARE(fund->model()->rowCount(), 4);
        QCOMPARE(rowOf(fund, 0), QStringList({"2015-08-26", "2.75", "3.25"}));
        QCOMPARE(rowOf(fund, 3), QStringList({"2025-05-08", "2.10", "2.60"}));
        // Later than the last row, 2025-05-20, because the table lists only changes. An assumed
        // quote must be dated after this day.
        QCOMPARE(child<QLabel>(window.get(), "knownUntil")->text(), QString("已知报价截至2026年8月20日"));
        const std::pair<const char *, const char *> names[] = {
            {"quoteDate", "报价日期"},        {"oneYearLpr", "1年期LPR"},
            {"fiveYearLpr", "5年期以上LPR"},  {"addQuote", "添加假设报价"},
            {"assumedQuotes", "假设报价"},    {"removeQuote", "删除假设报价"},
            {"message", "提示"}};
        for (const auto &[name, accessible] : names)
            QCOMPARE(accessibleName(child(window.get(), name)), QString::fromUtf8(accessible));
        QCOMPARE(child<QPushButton>(window.get(), "addQuote")->text(), QString("添加假设报价"));
        QCOMPARE(child<QPushButton>(window.get(), "removeQuote")->text(), QString("删除假设报价"));
        QCOMPARE(message(), QString());
        QVERIFY(!QFile::exists(iniFile())); // looking writes nothing
    }

    void addsAndRemovesAssumedQuotes()
    {
        open();
        // The spy is tied to this store object, so it has to be made after open() has created it.
        QSignalSpy changes(store.get(), &ui::LprQuotes::changed);
        // The later date is added first, to show that rows are ordered by date and not by entry.
        add("2026年10月20日", "2.9", "3.4");
        // Full-width digits, slashes and a percent sign read the same as the plain forms.
        add("２０２６/９/２１", "2.95%", "3.45");
        QCOMPARE(message(), QString());
        QCOMPARE(changes.count(), 2);
        QCOMPARE(child<QLineEdit>(window.get(), "quoteDate")->text(), QString()); // ready for the next
        QCOMPARE(lpr()->model()->rowCount(), 17);
        QCOMPARE(rowOf(lpr(), 15), QStringList({"2026-09-21（假设）", "2.95", "3.45"}));
        QCOMPARE(rowOf(lpr(), 16), QStringList({"2026-10-20（假设）", "2.90", "3.40"}));
        const QModelIndex assumed = lpr()->model()->index(15, 1), published = lpr()->model()->index(14, 1);
        // Only assumed rows give a colour of their own; for a published one the role is empty and
        // the view uses its palette.
        QVERIFY(assumed.data(Qt::ForegroundRole).value<QColor>().isValid());
        QVERIFY(!published.data(Qt::ForegroundRole).isValid());
        // Colour alone would not reach a screen reader, so the description has to say that the
        // quote is assumed.
        QVERIFY(assumed.data(Qt::AccessibleDescriptionRole).toString().contains("假设"));
        QCOMPARE(assumedList()->count(), 2);
        QVERIFY(assumedList()->item(0)->text().startsWith("2026-09-21"));

        // What every plan gets: the published quotes, then the assumed, marked.
        const std::vector<core::LprQuote> all = store->all();
        QCOMPARE(all.size(), std::size_t(17));
        QVERIFY(!all[14].assumed);
        QVERIFY(all[15].assumed && all[15].date == (core::Date{2026, 9, 21}));
        // Rates are whole millionths of a percent: 2.95 becomes 2950000, and no rounding enters
        // the comparison.
        QCOMPARE(all[15].oneYear, 2950000);
        QCOMPARE(all[16].fiveYear, 3400000);

        // Adding quotes selects nothing in the list, so there is nothing to remove yet.
        QVERIFY(!child<QPushButton>(window.get(), "removeQuote")->isEnabled());
        removeRow(0);
        // Two additions and one removal, one signal for each.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(assumedList()->count(), 1);
        QCOMPARE(rowOf(lpr(), 15), QStringList({"2026-10-20（假设）", "2.90", "3.40"}));
        assumedList()->setCurrentRow(0);
        assumedList()->setFocus();
        // The Delete key must do what the button does.
        QTest::keyClick(assumedList(), Qt::Key_Delete);
        QCOMPARE(lpr()->model()->rowCount(), 15);
        QCOMPARE(store->assumed().size(), std::size_t(0));
    }

    void refusesInItsLine_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("oneYear");
        QTest::addColumn<QString>("fiveYear");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no date") << "" << "3" << "3.5" << "请填写报价日期";
        // September has 30 days, so the date has the right form but does not exist.
        QTest::newRow("no such day") << "2026-09-31" << "3" << "3.5" << "报价日期";
        // The limit is strict: the last known day itself is refused, not only the days before it.
        QTest::newRow("on the last known day")
            << "2026-08-20" << "3" << "3.5" << "报价日期须晚于2026年8月20日：此前的报价已知";
        QTest::newRow("before it") << "2025-06-20" << "3" << "3.5" << "报价日期须晚于2026年8月20日";
        // Clashes with the quote that refusesInItsLine() adds before trying the row.
        QTest::newRow("already assumed") << "2026-11-20" << "3" << "3.5" << "2026年11月20日已有假设报价，请先删除它";
        QTest::newRow("no 1-year rate") << "2026-12-21" << "" << "3.5" << "请填写1年期LPR";
        QTest::newRow("not a number") << "2026-12-21" << "3" << "三点五" << "5年期以上LPR不是有效的数字";
        QTest::newRow("zero") << "2026-12-21" << "0" << "3.5" << "1年期LPR须大于0";
        // A basis point is 0.01 of a percent, so 3.505 would be 350.5 of them.
        QTest::newRow("part of a basis point") << "2026-12-21" << "3" << "3.505" << "5年期以上LPR须为整基点，最多两位小数";
        QTest::newRow("over 100%") << "2026-12-21" << "101" << "3.5" << "1年期LPR不能超过100%";
    }
    void refusesInItsLine()
    {
        QFETCH(QString, date);
        QFETCH(QString, oneYear);
        QFETCH(QString, fiveYear);
        QFETCH(QString, refusal);
        open();
        // One good quote goes in first. It gives the duplicate row something to clash with, and
        // the count of 1 below then shows that the refused entry neither joined nor replaced it.
        add("2026-11-20", "2.8", "3.3");
        add(date, oneYear, fiveYear);
        // Compares only the beginning, so a row may give just the start of a refusal.
        QVERIFY2(message().startsWith(refusal), qPrintable(message()));
        QCOMPARE(store->assumed().size(), std::size_t(1));
        QCOMPARE(child<QLineEdit>(window.get(), "quoteDate")->text(), date); // kept to be corrected
    }

    void assumedQuotesOutliveTheRun()
    {
        open();
        add("2026-09-21", "2.9", "3.4");
        add("2026-12-21", "2.8", "3.3");
        // Removes 2026-12-21, the later of the two; after the restart it must stay gone, so
        // removals are saved as well as additions.
        removeRow(1);
        open(); // a fresh store over the same file, as at the next start
        QCOMPARE(store->assumed().size(), std::size_t(1));
        QCOMPARE(rowOf(lpr(), 15), QStringList({"2026-09-21（假设）", "2.90", "3.40"}));
        QCOMPARE(assumedList()->count(), 1);
        QCOMPARE(message(), QString());
        // Reads the file with a separate QSettings, so the check does not depend on the store's
        // own reading.
        QSettings settings(iniFile(), QSettings::IniFormat);
        // Saved as date, 1-year and 5-year rate, separated by spaces, with two decimals: the typed
        // 2.9 becomes 2.90.
        QCOMPARE(settings.value(ui::LprQuotes::settingsKey).toString(), QString("2026-09-21 2.90 3.40"));
    }

    // A saved value that does not read: said once, the published quotes in
    // use, the value and every other setting left alone until the user
    // changes the assumptions.
    void unreadableSavedQuotes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("a number") << QByteArray("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)");
        QTest::newRow("no rates") << QByteArray("2026-09-21");
        QTest::newRow("an impossible day") << QByteArray("2026-02-30 2.90 3.40");
        // One bad entry rejects the whole value: the good first quote is not used either, and the
        // count stays at 15.
        QTest::newRow("a bad rate among good") << QByteArray("2026-09-21 2.90 3.40, 2026-10-20 x 3.30");
        QTest::newRow("one day twice") << QByteArray("2026-09-21 2.90 3.40, 2026-09-21 2.80 3.30");
    }
    void unreadableSavedQuotes()
    {
        QFETCH(QByteArray, value);
        // The unrelated "other" setting is there to show that replacing the quotes leaves it
        // alone.
        const QByteArray bytes = "[General]\nother=kept\n\n[lpr]\nassumedQuotes=" + value + "\n";
        writeFile(bytes);
        open();
        QCOMPARE(message(), QString("已保存的假设报价无法读取，现仅使用已公布的报价"));
        QCOMPARE(store->all().size(), std::size_t(15));
        // The window has already taken the notice to show it, and taking it clears it.
        QCOMPARE(store->takeNotice(), QString()); // said once
        open();                                   // the next run says it again, once
        QCOMPARE(message(), QString("已保存的假设报价无法读取，现仅使用已公布的报价"));
        // Byte for byte the same after two starts, so reading a bad value does not rewrite the
        // file.
        QCOMPARE(fileBytes(), bytes);

        // The first change does overwrite the unreadable value, and the message has to tell the
        // user so.
        add("2026-09-21", "2.9", "3.4");
        QCOMPARE(message(), QString("已保存但无法读取的假设报价已由现在的假设报价替换"));
        QSettings settings(iniFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("other").toString(), QString("kept"));
        QCOMPARE(settings.value(ui::LprQuotes::settingsKey).toString(), QString("2026-09-21 2.90 3.40"));
        add("2026-10-20", "2.9", "3.4");
        QCOMPARE(message(), QString()); // said once
    }

    // A file that does not read as settings at all is never written: what it
    // holds may be the user's other settings.
    void unreadableSettingsFile()
    {
        // The unclosed "[General" makes this a format error for QSettings. The quote line further
        // down looks well formed, but it must not be used.
        const QByteArray bytes = "[General\nother=kept\n[lpr]\nassumedQuotes=2026-09-21 2.90 3.40\n";
        writeFile(bytes);
        open();
        QCOMPARE(message(), QString("设置文件无法读取，已保存的假设报价未能使用，现仅使用已公布的报价"));
        QCOMPARE(store->all().size(), std::size_t(15));
        add("2026-10-20", "2.9", "3.4");
        QVERIFY2(message().contains("只用于本次运行"), qPrintable(message()));
        QCOMPARE(store->all().size(), std::size_t(16)); // in use all the same
        // Removing must not write either; the bytes are compared after both an addition and a
        // removal.
        removeRow(0);
        QCOMPARE(store->all().size(), std::size_t(15));
        QCOMPARE(fileBytes(), bytes);
    }

    // The muted colour of assumed rows reads on light and dark grounds, and
    // follows a change of theme.
    void assumedRowsReadOnEveryTheme()
    {
        writeFile("[lpr]\nassumedQuotes=2026-09-21 2.90 3.40\n");
        open();
        // Fetches the colour and the palette anew on each call, so a colour kept from the earlier
        // theme would fail the contrast check.
        const auto check = [this] {
            const QColor text = lpr()->model()->index(15, 0).data(Qt::ForegroundRole).value<QColor>();
            const QPalette palette = lpr()->palette();
            // Muted has to differ from normal text, or assumed rows would look published.
            QVERIFY(text != palette.color(QPalette::Text));
            QVERIFY2(ui::contrastRatio(text, palette.color(QPalette::Base)) >= ui::readableContrast,
                     qPrintable(text.name() + " on " + palette.color(QPalette::Base).name()));
        };
        check();
        QPalette dark; // qt6ct's "darker"
        dark.setColor(QPalette::Base, QColor("#3d3d3d"));
        dark.setColor(QPalette::Text, QColor("#ffffff"));
        dark.setColor(QPalette::Window, QColor("#302f2e"));
        dark.setColor(QPalette::WindowText, QColor("#ffffff"));
        QApplication::setPalette(dark);
        QTest::qWait(0); // the windows take it from a posted event
        check();
        // The palette belongs to the whole application, so it is put back for the tests that
        // follow; the last check covers the way back to light.
        QApplication::setPalette(QApplication::style()->standardPalette());
        QTest::qWait(0);
        check();
    }

    // Nothing is read before the quotes are asked for.
    void readsOnFirstUse()
    {
        writeFile("[lpr]\nassumedQuotes=2026-09-21 2.90 3.40\n");
        ui::LprQuotes quotes(iniFile());
        // Deleted between construction and first use: had the constructor read the file, its quote
        // would make 16. A missing file simply means no assumed quotes.
        QVERIFY(QFile::remove(iniFile()));
        QCOMPARE(quotes.all().size(), std::size_t(15));
    }
};

QTEST_MAIN(TestRateTableWindow)
#include "tst_ratetablewindow.moc"
