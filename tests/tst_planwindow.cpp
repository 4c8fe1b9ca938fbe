#include "planhost.h"
#include "uitest.h"

#include "ui/common/look.h"
#include "ui/chart/planchart.h"
#include "ui/plan/planwindow.h"

#include <QAccessible>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <cmath>
#include <type_traits>

using namespace uitest;

namespace {

QAccessibleInterface *accessible(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

// A control by the name a screen reader reads, as a user finds it; not the
// label that names it, unless a label is asked for. (An editable list and
// its own line edit both carry the name.)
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

// Whole within every widget that holds it, up to its window: not cut by a
// scroll area's viewport nor by the window's edge.
bool shownWhole(const QWidget *w)
{
    const QWidget *top = w->window();
    const QRect rect(w->mapTo(top, QPoint()), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!QRect(p->mapTo(top, QPoint()), p->size()).contains(rect))
            return false;
        if (p == top)
            break;
    }
    return true;
}

} // namespace

class TestPlanWindow : public QObject, WindowFixture<uitest::HostedPlanWindow>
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
    QListView *list() { return named<QListView>(window.get(), "调整列表"); }
    QAbstractButton *button(const char *name)
    {
        return named<QAbstractButton>(window.get(), QString::fromUtf8(name));
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // As a screen reader reads them: each entry's accessible text, one line
    // (what is shown is wrapped to the list's width).
    QStringList entries()
    {
        QStringList texts;
        for (int k = 0; k < list()->model()->rowCount(); ++k)
            texts << list()->model()->index(k, 0).data(Qt::AccessibleTextRole).toString();
        return texts;
    }
    // The accessible names of the fields marked as wrong.
    QStringList markedFields()
    {
        QStringList names;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->property("fieldError").toBool() && !qobject_cast<QComboBox *>(w->parentWidget()))
                names << w->accessibleName();
        return names;
    }
    void checkHint(const QString &expected)
    {
        QCOMPARE(hint()->text(), expected);
        QCOMPARE(accessible(hint())->text(QAccessible::Description), expected);
    }

    // The published example of the core's tests (tests/plan_test.cpp): 1,000,000
    // at 4.9% over 30 years from January 2027, 5,307.27 a month, 910,615.12 of
    // interest in 360 rows.
    void enterPublishedLoan()
    {
        type(field("商业贷款金额"), "1000000");
        type(field("商业贷款年利率"), "4.9");
        type(field("还款年数"), "30");
        type(field("首次还款年份"), "2027");
        type(field("首次还款月份"), "1");
    }
    void addPrepayment(const QString &period, const QString &amount,
                       const char *strategy = "缩短期限")
    {
        click(strategy);
        type(field("提前还款期数"), period);
        type(field("提前还款金额"), amount);
        click("添加提前还款");
    }
    void addRateChange(const QString &period, const QString &rate)
    {
        type(field("利率调整期数"), period);
        type(field("调整后年利率"), rate);
        click("添加利率调整");
    }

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
            {"提示", QAccessible::StaticText},
            {"商业贷款", QAccessible::RadioButton},      {"公积金贷款", QAccessible::RadioButton},
            {"提前还款期数", QAccessible::EditableText}, {"提前还款金额", QAccessible::EditableText},
            {"缩短期限", QAccessible::RadioButton},      {"减少月供", QAccessible::RadioButton},
            {"添加提前还款", QAccessible::Button},       {"利率调整期数", QAccessible::EditableText},
            {"调整后年利率", QAccessible::EditableText}, {"添加利率调整", QAccessible::Button},
            {"调整列表", QAccessible::List},             {"删除所选", QAccessible::Button},
            {"清空调整", QAccessible::Button},           {"节省利息", QAccessible::EditableText},
            {"另一方式利息总额", QAccessible::EditableText},
            {"另一方式最后还款年月", QAccessible::EditableText},
            {"方案名称", QAccessible::EditableText},     {"打开方案…", QAccessible::Button},
            {"保存方案…", QAccessible::Button},          {"导出 PDF…", QAccessible::Button},
            {"导出 Excel…", QAccessible::Button},        {"加入对比", QAccessible::Button},
            {"方案对比…", QAccessible::Button},          {"房屋总价", QAccessible::EditableText},
            {"首付比例", QAccessible::EditableText},     {"公积金可贷额度", QAccessible::EditableText},
            {"首付金额", QAccessible::EditableText},     {"贷款总额", QAccessible::EditableText},
            {"按房价填入", QAccessible::Button}};
        named<QAbstractButton>(window.get(), "购房测算")->setChecked(true); // it folds away on a small screen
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
        for (const char *result : {"首月月供", "节省利息", "另一方式利息总额", "另一方式最后还款年月",
                                   "首付金额", "贷款总额"})
            QVERIFY(named<QLineEdit>(window.get(), result)->isReadOnly());
    }

    // From the loan's last control through 购房测算 below it, then the
    // adjustments' column in reading order, each option pair one stop, the
    // summaries beside it, to the table, and out of it (the arrows move in it)
    // to its buttons.
    void tabOrderThroughTheAdjustments()
    {
        enterSmallLoan();
        type(field("公积金贷款金额"), "600");
        type(field("公积金贷款年利率"), "6");
        addPrepayment("3", "100"); // selects the new entry: every button is enabled
        named<QAbstractButton>(window.get(), "购房测算")->setChecked(true); // it folds away on a small screen
        named(window.get(), "利率表…")->setFocus(Qt::TabFocusReason);
        QStringList walk;
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk << QApplication::focusWidget()->objectName();
        }
        const QStringList house{"housePriceFold", "housePrice", "downPercent",
                                "fundQuota", "downPayment", "loanTotal"}; // 按房价填入 waits for a price
        const QStringList adjustments{"commercialPart", "prepayPeriod", "prepayAmount", "shortenTerm",
                                      "keepPayment", "addPrepayment", "ratePeriod", "newRate", "addRateChange",
                                      "adjustmentList", "removeAdjustment", "clearAdjustments", "savedInterest"};
        const QStringList summaries{"firstPaymentResult", "totalPayment", "totalInterest", "lastMonth",
                                    "commercialLastMonth", "fundLastMonth", "otherInterest", "otherLastMonth"};
        const QStringList tableAndButtons{"planTable", "copyTable", "saveCsv"};
        // The summaries stand above the table, or on a short screen under the loan.
        const bool underLoan = window->findChild<QWidget *>("inputPane")->isAncestorOf(
            window->findChild<QWidget *>("planSummary"));
        QCOMPARE(walk, underLoan ? house + summaries + adjustments + tableAndButtons
                                 : house + adjustments + summaries + tableAndButtons);
        // Within the table the arrows move the current row.
        table()->setFocus();
        table()->setCurrentIndex(table()->model()->index(0, 0));
        QTest::keyClick(table(), Qt::Key_Down);
        QCOMPARE(table()->currentIndex().row(), 1);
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

    // Fits a 1366x768 screen at scale 1 (a larger one it fills more), and never outgrows the free area at
    // any scale (run with QT_SCALE_FACTOR or a small screen to see it).
    void fitsTheScreen()
    {
        const QRect area = window->screen()->availableGeometry();
        QVERIFY(area.contains(window->frameGeometry()));
        QVERIFY(window->minimumWidth() <= area.width() && window->minimumHeight() <= area.height());
        if (area.width() >= 1366 && area.height() >= 768 && area.width() < 1600)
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
        QCOMPARE(table()->model()->rowCount(), 360 + 1);
        QCOMPARE(hint()->text(), QString());
    }

    void badInputReachesTheHint_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::addColumn<core::PlanField>("at");
        QTest::addColumn<core::PlanFault>("fault");
        using F = core::PlanField;
        using E = core::PlanFault;
        QTest::newRow("letters in the amount")
            << "商业贷款金额" << "12a" << "1200" << F::commercialAmount << E::notNumber;
        QTest::newRow("negative rate") << "商业贷款年利率" << "-1" << "12" << F::commercialRate << E::negative;
        QTest::newRow("no rate") << "商业贷款年利率" << "" << "12" << F::commercialRate << E::empty;
        QTest::newRow("three decimals in the fund amount")
            << "公积金贷款金额" << "1.234" << "" << F::fundAmount << E::decimals;
        QTest::newRow("letters in the fund rate")
            << "公积金贷款年利率" << "x" << "" << F::fundRate << E::notNumber;
        QTest::newRow("months not whole") << "还款年数" << "0.3" << "1" << F::years << E::notWholeMonths;
        QTest::newRow("month 13") << "首次还款月份" << "13" << "1" << F::firstMonth << E::outOfRange;
        QTest::newRow("year 1899") << "首次还款年份" << "1899" << "2027" << F::firstYear << E::outOfRange;
    }
    // The error names its field and fault; that field, and only it, is
    // marked, with the error as its description, and the focus stays where
    // the user types.
    void badInputReachesTheHint()
    {
        QFETCH(QString, field);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        QFETCH(core::PlanField, at);
        QFETCH(core::PlanFault, fault);
        enterSmallLoan();
        QWidget *control = named(window.get(), field);
        type(control, bad);
        QCOMPARE(window->plan().error.field, at);
        QCOMPARE(window->plan().error.fault, fault);
        const QString message = hint()->text();
        QCOMPARE(message, QString::fromStdString(window->plan().error.text));
        QCOMPARE(accessible(hint())->text(QAccessible::Description), message);
        QCOMPARE(markedFields(), QStringList{field});
        QCOMPARE(accessible(control)->text(QAccessible::Description), message);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus == control || focus->parentWidget() == control);
        QCOMPARE(table()->model()->rowCount(), 0);
        for (const char *summary : {"首月月供", "还款总额", "利息总额", "最后还款年月"})
            QCOMPARE(text(summary), QString());
        QVERIFY(accessible(chart())->text(QAccessible::Description).contains("没有"));
        QVERIFY(!named<QPushButton>(window.get(), "复制表格")->isEnabled());
        QVERIFY(warnings->seen.isEmpty());

        type(control, good);
        QCOMPARE(hint()->text(), QString());
        QCOMPARE(accessible(hint())->text(QAccessible::Description), QString());
        QCOMPARE(markedFields(), QStringList());
        QCOMPARE(accessible(control)->text(QAccessible::Description), QString());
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

        // Ctrl+C in the table: the header and the chosen rows, in order
        table()->setFocus();
        table()->selectRow(11);
        table()->selectionModel()->select(table()->model()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines[0] + '\n' + lines[1] + '\n' + lines[12] + '\n');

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

    // The view and the clipboard are one column set: the view's header and
    // cells are core::planTable's lines (grouping commas and the month's
    // wording aside), and Ctrl+C of rows first, last and 合计 gives those lines.
    void viewAndClipboardAgree_data()
    {
        QTest::addColumn<bool>("combined");
        QTest::addColumn<bool>("prepaid");
        QTest::addColumn<bool>("equalPrincipal");
        for (bool combined : {false, true})
            for (bool prepaid : {false, true})
                for (bool principal : {false, true})
                    QTest::addRow("%s, %s, %s", combined ? "combined" : "single",
                                  prepaid ? "prepaid" : "no prepayment",
                                  principal ? "等额本金" : "等额本息")
                        << combined << prepaid << principal;
    }
    void viewAndClipboardAgree()
    {
        QFETCH(bool, combined);
        QFETCH(bool, prepaid);
        QFETCH(bool, equalPrincipal);
        type(field("商业贷款金额"), "300000");
        type(field("商业贷款年利率"), "4.1");
        type(field("公积金贷款金额"), combined ? "200000" : "");
        type(field("公积金贷款年利率"), "3.1");
        type(field("还款年数"), "5");
        type(field("首次还款年份"), "2027");
        type(field("首次还款月份"), "3");
        click(equalPrincipal ? "等额本金" : "等额本息");
        if (prepaid)
            addPrepayment("12", "50000");
        QVERIFY(window->plan().error.empty());
        QCOMPARE(window->plan().hasPrepayment, prepaid);

        const QStringList lines =
            QString::fromStdString(core::planTable(window->plan())).split('\n');
        const int rows = table()->model()->rowCount();
        QCOMPARE(lines.size(), 1 + rows + 1);
        QCOMPARE(headers(table()).join('\t'), lines[0]);
        const QRegularExpression month("^(\\d{4})年(\\d{2})月$");
        for (int row = 0; row < rows; ++row) {
            QStringList cells = rowTexts(table(), row);
            for (QString &cell : cells)
                cell.remove(',').replace(month, "\\1-\\2");
            QCOMPARE(cells.join('\t'), lines[row + 1]);
        }

        table()->setFocus();
        table()->clearSelection();
        for (int row : {0, rows - 2, rows - 1})
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select |
                                                  QItemSelectionModel::Rows);
        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines[0] + '\n' + lines[1] + '\n' +
                                                        lines[rows - 1] + '\n' + lines[rows] + '\n');
    }

    void saveCsv()
    {
        enterSmallLoan();
        QTemporaryDir dir;
        QString suggested;
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &path) {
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
        // Full-width digits, a comma and blanks, as pasted (QTest types ASCII only);
        // the term as read.
        named<QLineEdit>(window.get(), "商业贷款金额")->setText("１,２００.５");
        type(field("公积金贷款金额"), "600");
        type(field("公积金贷款年利率"), "6");
        named<QLineEdit>(window.get(), "还款年数")->setText("\t２.50 ");
        QTest::mouseClick(named<QPushButton>(window.get(), "另存为 CSV…"), Qt::LeftButton);
        QCOMPARE(suggested, QDir(dir.path()).filePath("还款计划表-1800.50元-2.5年.csv"));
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
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &) { return path; };
        QTest::mouseClick(named<QPushButton>(window.get(), "另存为 CSV…"), Qt::LeftButton);
        QCOMPARE(window->questions.warnings.size(), 1);
        QVERIFY2(window->questions.warnings[0].text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(window->questions.warnings[0].text));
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
        // 24.00 of 124.00 is 19.35...%: rounded, not cut to 19.3%.
        QTest::newRow("24%") << "24" << QStringList({"首月月供124.00元", "利息占19.4%"});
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

    // Moved across the chart, the pointer names each month in turn, and on
    // every pixel of a bar as drawn that bar's own month.
    void hoverNamesTheBarUnderThePointer()
    {
        enterSmallLoan();
        const QImage image = chart()->grab().toImage();
        const QRgb principal = chart()->palette().color(QPalette::Highlight).rgb();
        // The lowest line of the bars, and a band above it that every bar's
        // principal fills but for where the balance line crosses.
        int y = image.height() - 1;
        while (y > 0 && image.pixel(image.width() / 2, y) != principal)
            --y;
        const auto inBar = [&](int x) {
            for (int v = y - 30; v <= y; ++v)
                if (image.pixel(x, v) == principal)
                    return true;
            return false;
        };
        QList<std::pair<int, int>> bars; // first and last pixel of each
        for (int x = 0; x < image.width(); ++x)
            if (inBar(x)) {
                if (bars.isEmpty() || bars.back().second != x - 1)
                    bars.append({x, x});
                else
                    bars.back().second = x;
            }
        QCOMPARE(bars.size(), 12);
        // Each place of the pointer on the device pixel it stands on.
        const qreal ratio = image.devicePixelRatio();
        int named = 0;
        for (int x = 0; x < chart()->width(); ++x) {
            const int pixel = int(std::floor(x * ratio));
            for (int k = 0; k < bars.size(); ++k)
                if (bars[k].first <= pixel && pixel <= bars[k].second) {
                    QTest::mouseMove(chart(), QPoint(x, int(y / ratio)));
                    const QString expected = QString("第%1期 ").arg(k + 1);
                    QVERIFY2(QToolTip::isVisible() && QToolTip::text().startsWith(expected),
                             qPrintable(QString("x %1: %2").arg(x).arg(QToolTip::text())));
                    ++named;
                }
        }
        QVERIFY(named > 12 * 10);
    }

    // A rate change the plan applies is marked, said and shown on hover; one
    // it no longer applies (the term shortened past it) is not.
    void chartMarksAppliedRateChanges()
    {
        enterPublishedLoan();
        addRateChange("13", "4.2");
        addRateChange("300", "3.95");
        QCOMPARE(list()->model()->rowCount(), 2);
        const auto description = [this] {
            return accessible(chart())->text(QAccessible::Description);
        };
        QVERIFY2(description().contains("利率调整2次（第13期起4.2%、第300期起3.95%，图上以◆标出）"),
                 qPrintable(description()));
        QVERIFY2(chart()->rowText(12).startsWith("第13期 2028年01月\n利率调整为 4.2%\n月供 "),
                 qPrintable(chart()->rowText(12)));
        QVERIFY(!chart()->rowText(13).contains("利率调整"));
        QStringList seen; // the months named along the marks' band
        for (int x = 0; x < chart()->width(); ++x) {
            QTest::mouseMove(chart(), QPoint(x, chart()->height() / 2));
            if (QToolTip::isVisible() && QToolTip::text().contains("利率调整为"))
                seen << QToolTip::text().section(' ', 0, 0);
        }
        seen.removeDuplicates();
        QCOMPARE(seen, QStringList({"第13期", "第300期"}));

        type(field("还款年数"), "20");
        QVERIFY2(description().contains("利率调整1次（第13期起4.2%，图上以◆标出）"),
                 qPrintable(description()));
    }

    // Marks at the very end stay below the axes' titles (a prepayment's drew
    // over 剩余本金（万元）): the titles' line, under the legend's, is as it
    // was without them.
    void marksKeepClearOfTheTitles()
    {
        enterPublishedLoan();
        const int line = chart()->fontMetrics().height();
        const auto titles = [&] {
            return chart()->grab().toImage().copy(0, line + 5, chart()->width(), line + 2);
        };
        const QImage before = titles();
        addPrepayment("359", "1000");
        addRateChange("360", "4");
        QCOMPARE(list()->model()->rowCount(), 2);
        QCOMPARE(titles(), before);
    }

    // A bar of 360 is about two pixels wide; a pointer within a few pixels of
    // the prepayment's mark shows that month, so stepping by five finds it.
    void hoveringFindsAPrepayment()
    {
        enterPublishedLoan();
        addPrepayment("36", "100000");
        QStringList seen;
        for (int x = 0; x < chart()->width(); x += 5) {
            QTest::mouseMove(chart(), QPoint(x, chart()->height() / 2));
            if (QToolTip::isVisible() && QToolTip::text().startsWith("第36期 "))
                seen << QToolTip::text();
        }
        QVERIFY(!seen.isEmpty());
        QVERIFY2(seen[0].contains("\n提前还款 100,000.00元\n"), qPrintable(seen[0]));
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

        // Its adjustments replace the window's, listed by period.
        addPrepayment("3", "100");
        using core::Adjustment;
        window->fill({"1000000", "4.9", "30", "2027", "1",
                      {Adjustment{.kind = core::AdjustmentKind::rateChange, .period = 60,
                                  .rate = 5'500'000},
                       Adjustment{.period = 36, .amount = 10'000'000}}});
        QCOMPARE(resets.size(), 4);
        QCOMPARE(entries(), QStringList({"第36期 提前还款 100,000.00元 缩短期限（商业贷款）",
                                         "第60期 利率调整为 5.5%（商业贷款）"}));
        window->setLoan("1200", "12", "1");
        QCOMPARE(list()->model()->rowCount(), 0);
    }

    // Figures from the core's cases (tests/plan_test.cpp, printed by
    // tests/plan_reference.py) for the published loan; 节省利息 is their
    // 910,615.12 without adjustments less the interest with them.
    void addingAnAdjustment_data()
    {
        QTest::addColumn<bool>("prepayment");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("sample"); // a row the adjustment changes
        QTest::addColumn<QStringList>("totals");
        // 利息总额, 最后还款年月, 节省利息, 还款总额 (the 1,000,000 borrowed and the interest)
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QStringList>("other");   // caption, 利息总额, 最后还款年月
        QTest::newRow("prepay 100,000 at 36, 缩短期限")
            << true << "36" << "100,000" << "缩短期限"
            << "第36期 提前还款 100,000.00元 缩短期限（商业贷款）" << 298
            << QStringList({"36", "2029年12月", "5,307.27", "1,411.56", "3,895.71", "100,000.00",
                            "852,638.97"})
            << QStringList({"合计", "", "1,580,891.05", "900,000.00", "680,891.05", "100,000.00", ""})
            << QStringList({"680,891.05元", "2051年10月", "229,724.07元", "1,680,891.05元"})
            << QStringList({"若全部改为减少月供", "830,113.45元", "2056年12月"});
        QTest::newRow("prepay 100,000 at 36, 减少月供")
            << true << "36" << "100000" << "减少月供"
            << "第36期 提前还款 100,000.00元 减少月供（商业贷款）" << 360
            << QStringList({"37", "2030年01月", "4,750.15", "1,268.54", "3,481.61", "0.00",
                            "851,370.43"})
            << QStringList({"合计", "", "1,730,113.45", "900,000.00", "830,113.45", "100,000.00", ""})
            << QStringList({"830,113.45元", "2056年12月", "80,501.67元", "1,830,113.45元"})
            << QStringList({"若全部改为缩短期限", "680,891.05元", "2051年10月"});
        QTest::newRow("rate up from 60: negative saving")
            << false << "60" << "5.5%" << "缩短期限" << "第60期 利率调整为 5.5%（商业贷款）" << 360
            << QStringList({"60", "2031年12月", "5,631.87", "1,421.92", "4,209.95", "917,111.58"})
            << QStringList({"合计", "", "2,008,320.07", "1,000,000.00", "1,008,320.07", ""})
            << QStringList({"1,008,320.07元", "2056年12月", "-97,704.95元", "2,008,320.07元"})
            << QStringList({"若每笔提前还款改用另一方式", "", ""});
    }
    void addingAnAdjustment()
    {
        QFETCH(bool, prepayment);
        QFETCH(QString, period);
        QFETCH(QString, value);
        QFETCH(QString, strategy);
        QFETCH(QString, entry);
        QFETCH(int, rows);
        QFETCH(QStringList, sample);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, other);
        enterPublishedLoan();
        QCOMPARE(text("节省利息"), QString());
        if (prepayment)
            addPrepayment(period, value, strategy.toUtf8());
        else
            addRateChange(period, value);
        checkHint({});
        QCOMPARE(entries(), QStringList({entry}));
        QVERIFY(!list()->model()->index(0, 0).data(Qt::ForegroundRole).isValid()); // applied: not greyed
        const char *fields[2][2] = {{"提前还款期数", "提前还款金额"}, {"利率调整期数", "调整后年利率"}};
        for (const char *name : fields[prepayment ? 0 : 1])
            QCOMPARE(text(name), QString()); // ready for the next one

        QStringList columns{"期数", "还款年月", "月供", "本金", "利息", "剩余本金"};
        if (prepayment)
            columns.insert(5, "提前还款");
        QCOMPARE(headers(table()), columns);
        QCOMPARE(table()->model()->rowCount(), rows + 1);
        QCOMPARE(rowTexts(table(), sample[0].toInt() - 1), sample);
        QCOMPARE(rowTexts(table(), rows), totals);
        QCOMPARE(QStringList({text("利息总额"), text("最后还款年月"), text("节省利息"),
                              text("还款总额")}),
                 summary);
        // The file is named after the loan, not what is left of it after a prepayment.
        QCOMPARE(window->documents().suggestedFileName(), QString("还款计划表-1000000元-30年.csv"));
        QCOMPARE(QStringList({accessible(named(window.get(), "另一方式利息总额"))
                                  ->text(QAccessible::Description),
                              text("另一方式利息总额"), text("另一方式最后还款年月")}),
                 other);
        const QString description = accessible(chart())->text(QAccessible::Description);
        QCOMPARE(description.contains("提前还款1次（第36期"), prepayment);
        QCOMPARE(description.contains("共100,000.00元"), prepayment);
        QCOMPARE(chart()->rowText(35).contains("\n提前还款 100,000.00元\n"), prepayment);
    }

    // More than is left: the entry says what was taken, and that it cleared the part.
    void overLargePrepaymentSaysWhatItTook()
    {
        enterPublishedLoan();
        addPrepayment("40", "5000000");
        checkHint({});
        const int prepaid = int(headers(table()).indexOf("提前还款"));
        QVERIFY(prepaid > 0);
        const QString took = table()->model()->index(39, prepaid).data().toString();
        QVERIFY(took != "5,000,000.00");
        QCOMPARE(entries(), QStringList({"第40期 提前还款 " + took + "元 已还清（商业贷款）"}));
        QCOMPARE(table()->model()->rowCount(), 41);
    }

    // The core's "several adjustments" and "same period: two prepayments in
    // list order" cases (tests/plan_test.cpp).
    void adjustmentsInPeriodOrder()
    {
        enterPublishedLoan();
        addPrepayment("150", "200000");
        addRateChange("120", "3.9");
        addPrepayment("60", "100000", "减少月供");
        addRateChange("48", "4.3");
        addPrepayment("24", "50000", "缩短期限");
        QCOMPARE(entries(), QStringList({"第24期 提前还款 50,000.00元 缩短期限（商业贷款）",
                                         "第48期 利率调整为 4.3%（商业贷款）",
                                         "第60期 提前还款 100,000.00元 减少月供（商业贷款）",
                                         "第120期 利率调整为 3.9%（商业贷款）",
                                         "第150期 提前还款 200,000.00元 缩短期限（商业贷款）"}));
        QCOMPARE(table()->model()->rowCount(), 253 + 1);
        QCOMPARE(rowTexts(table(), 253), QStringList({"合计", "", "1,148,823.00", "650,000.00",
                                                      "498,823.00", "350,000.00", ""}));
        QCOMPARE(text("最后还款年月"), QString("2048年01月"));
        QCOMPARE(text("节省利息"), QString("411,792.12元"));
        QCOMPARE(accessible(named(window.get(), "另一方式利息总额"))->text(QAccessible::Description),
                 QString("若每笔提前还款改用另一方式"));
        QCOMPARE(text("另一方式利息总额"), QString("530,265.30元"));
        QCOMPARE(text("另一方式最后还款年月"), QString("2052年05月"));

        // In one period, the order they were added in.
        click("清空调整");
        addPrepayment("24", "30000", "减少月供");
        addPrepayment("24", "20000", "缩短期限");
        QCOMPARE(entries(), QStringList({"第24期 提前还款 30,000.00元 减少月供（商业贷款）",
                                         "第24期 提前还款 20,000.00元 缩短期限（商业贷款）"}));
        QCOMPARE(text("利息总额"), QString("828,977.72元"));
        QCOMPARE(text("最后还款年月"), QString("2055年10月"));
    }

    // Refused in 提示, as the core words it (its field errors and outcomes in
    // tests/plan_test.cpp); nothing is added and the table stays.
    void refusing_data()
    {
        QTest::addColumn<QString>("years");
        QTest::addColumn<bool>("prepayment");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("marked"); // the field a reader's error is about
        const QStringList none;
        QTest::newRow("period 0") << "30" << true << "0" << "100000"
                                  << "提前还款期数须为1至1200之间的整数" << QStringList{"提前还款期数"};
        QTest::newRow("past the last row") << "30" << true << "361" << "100000"
                                           << "第361期已超过最后一期（第360期）" << none;
        QTest::newRow("in the last row: nothing left after it")
            << "30" << true << "360" << "100000" << "第360期还款后已无剩余本金" << none;
        QTest::newRow("zero amount") << "30" << true << "36" << "0.00" << "提前还款金额须大于0"
                                     << QStringList{"提前还款金额"};
        QTest::newRow("letters in the amount") << "30" << true << "36" << "12a"
                                               << "提前还款金额不是有效的数字"
                                               << QStringList{"提前还款金额"};
        QTest::newRow("no amount") << "30" << true << "36" << "" << "请填写提前还款金额"
                                   << QStringList{"提前还款金额"};
        QTest::newRow("rate change past the last row") << "30" << false << "400" << "4"
                                                       << "第400期已超过最后一期（第360期）" << none;
        QTest::newRow("letters in the rate") << "30" << false << "60" << "abc"
                                             << "调整后年利率不是有效的数字"
                                             << QStringList{"调整后年利率"};
        QTest::newRow("rate over 100%") << "30" << false << "60" << "101"
                                        << "调整后年利率不能超过100%" << QStringList{"调整后年利率"};
    }
    void refusing()
    {
        QFETCH(QString, years);
        QFETCH(bool, prepayment);
        QFETCH(QString, period);
        QFETCH(QString, value);
        QFETCH(QString, why);
        QFETCH(QStringList, marked);
        enterPublishedLoan();
        type(field("还款年数"), years);
        const int rows = years.toInt() * 12 + 1;
        if (prepayment)
            addPrepayment(period, value);
        else
            addRateChange(period, value);
        checkHint(why);
        QCOMPARE(markedFields(), marked);
        for (const QString &name : marked)
            QCOMPARE(accessible(named(window.get(), name))->text(QAccessible::Description), why);
        QCOMPARE(list()->model()->rowCount(), 0);
        QCOMPARE(table()->model()->rowCount(), rows);
        QVERIFY(!headers(table()).contains("提前还款"));
        QCOMPARE(text("节省利息"), QString());
        const char *periodField = prepayment ? "提前还款期数" : "利率调整期数";
        QCOMPARE(text(periodField), period); // kept, to be put right
        QVERIFY(warnings->seen.isEmpty());

        QTest::keyClick(field(periodField), Qt::Key_End);
        QTest::keyClick(field(periodField), Qt::Key_Backspace);
        checkHint({});
        QCOMPARE(markedFields(), QStringList());
        QCOMPARE(table()->model()->rowCount(), rows);
    }

    // A refusal never empties the table; a loan error wins while it lasts,
    // and the next edit or success clears either.
    void refusalAndLoanErrors()
    {
        enterPublishedLoan();
        addPrepayment("36", "100000"); // the plan now ends at row 298 (core case)
        addPrepayment("300", "1");
        checkHint("第300期已超过最后一期（第298期）");
        QCOMPARE(list()->model()->rowCount(), 1);
        QCOMPARE(table()->model()->rowCount(), 298 + 1);

        type(field("商业贷款金额"), "12a");
        QVERIFY2(hint()->text().contains("商业贷款金额"), qPrintable(hint()->text()));
        QCOMPARE(table()->model()->rowCount(), 0);
        QVERIFY(!button("添加提前还款")->isEnabled() && !button("添加利率调整")->isEnabled());
        QCOMPARE(list()->model()->rowCount(), 1);
        addRateChange("0", "4"); // not even read while the loan is wrong
        QVERIFY2(hint()->text().contains("商业贷款金额"), qPrintable(hint()->text()));

        type(field("商业贷款金额"), "1000000");
        checkHint({});
        QCOMPARE(table()->model()->rowCount(), 298 + 1);
        QCOMPARE(text("利息总额"), QString("680,891.05元"));

        addPrepayment("0", "1");
        checkHint("提前还款期数须为1至1200之间的整数");
        addRateChange("400", "4");
        checkHint("第400期已超过最后一期（第298期）");
        click("清空调整");
        checkHint({});
        QCOMPARE(table()->model()->rowCount(), 360 + 1);
    }

    void removingAndClearing()
    {
        enterPublishedLoan();
        QVERIFY(!button("删除所选")->isEnabled() && !button("清空调整")->isEnabled());
        addPrepayment("36", "100000");
        addRateChange("60", "5.5");
        QCOMPARE(list()->model()->rowCount(), 2);
        list()->clearSelection();
        QVERIFY(!button("删除所选")->isEnabled() && button("清空调整")->isEnabled());

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(0, 0)).center());
        QVERIFY(button("删除所选")->isEnabled());
        click("删除所选");
        // What is left is the core's "rate up from 60" case.
        QCOMPARE(entries(), QStringList({"第60期 利率调整为 5.5%（商业贷款）"}));
        QVERIFY(!headers(table()).contains("提前还款"));
        QCOMPARE(text("利息总额"), QString("1,008,320.07元"));
        QCOMPARE(text("节省利息"), QString("-97,704.95元"));
        QCOMPARE(text("另一方式利息总额"), QString());
        QCOMPARE(text("另一方式最后还款年月"), QString());

        addPrepayment("12", "1000"); // selected once added; Delete in the list removes it
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(list()->model()->rowCount(), 1);

        click("清空调整");
        QCOMPARE(list()->model()->rowCount(), 0);
        QVERIFY(!button("删除所选")->isEnabled() && !button("清空调整")->isEnabled());
        QCOMPARE(text("利息总额"), QString("910,615.12元"));
        QCOMPARE(text("节省利息"), QString());
    }

    // Kept through loan edits: shown greyed with its reason while it does not
    // fit, applied again once it does.
    void loanEditKeepsAdjustments()
    {
        enterPublishedLoan();
        addPrepayment("36", "100000");
        const QString entry = "第36期 提前还款 100,000.00元 缩短期限（商业贷款）";
        type(field("还款年数"), "2");
        QCOMPARE(entries(), QStringList({entry + "（未应用：第36期已超过最后一期（第24期））"}));
        // Shown in lines that fit the list, the reason on a line of its own.
        const QStringList lines = list()->model()->index(0, 0).data().toString().split('\n');
        QVERIFY2(lines.size() >= 2 && lines.last().endsWith("（第24期））"), qPrintable(lines.join('|')));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString &l) { return l.startsWith("（未应用："); }));
        for (const QString &line : lines)
            QVERIFY(list()->fontMetrics().horizontalAdvance(line) < list()->viewport()->width());
        // Its row grew to hold them, though the list kept its one entry.
        const QModelIndex first = list()->model()->index(0, 0);
        QTRY_VERIFY(list()->visualRect(first).height() >=
                    int(lines.size()) * list()->fontMetrics().height());
        const QVariant grey = list()->model()->index(0, 0).data(Qt::ForegroundRole);
        QVERIFY(grey.isValid());
        QVERIFY(grey.value<QColor>() != list()->palette().color(QPalette::Text));
        QCOMPARE(table()->model()->rowCount(), 24 + 1);
        QVERIFY(!headers(table()).contains("提前还款"));
        QCOMPARE(text("节省利息"), QString());
        QCOMPARE(text("另一方式利息总额"), QString());
        checkHint({});

        type(field("还款年数"), "30");
        QCOMPARE(entries(), QStringList({entry}));
        QVERIFY(!list()->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        // and shrank back to its own lines.
        const int shown = int(first.data().toString().count('\n')) + 1;
        QTRY_VERIFY(list()->visualRect(first).height() < (shown + 1) * list()->fontMetrics().height());
        QCOMPARE(text("利息总额"), QString("680,891.05元"));
        QCOMPARE(text("节省利息"), QString("229,724.07元"));
    }

    // The pair says which part the next adjustment is for; a single loan has
    // one. Figures: the core's "combined: fund prepaid, commercial repriced"
    // case (tests/plan_test.cpp), 807,452.51 of interest without them.
    void partPairFollowsTheLoan()
    {
        auto *commercial = named<QRadioButton>(window.get(), "商业贷款");
        auto *fund = named<QRadioButton>(window.get(), "公积金贷款");
        enterPublishedLoan();
        QVERIFY(!commercial->isEnabled() && !fund->isEnabled() && commercial->isChecked());

        type(field("商业贷款金额"), "700000");
        type(field("公积金贷款金额"), "300000");
        type(field("公积金贷款年利率"), "3.25");
        QVERIFY(commercial->isEnabled() && fund->isEnabled() && commercial->isChecked());
        click("公积金贷款");
        addPrepayment("12", "100000");
        click("商业贷款");
        addRateChange("24", "4.2");
        const QString prepaid = "第12期 提前还款 100,000.00元 缩短期限（公积金贷款）";
        const QString repriced = "第24期 利率调整为 4.2%（商业贷款）";
        QCOMPARE(entries(), QStringList({prepaid, repriced}));
        QCOMPARE(headers(table()),
                 QStringList({"期数", "还款年月", "月供", "本金", "利息", "提前还款", "剩余本金",
                              "商业贷款本金", "商业贷款利息", "公积金贷款本金", "公积金贷款利息"}));
        QCOMPARE(text("利息总额"), QString("607,756.20元"));
        QCOMPARE(text("节省利息"), QString("199,696.31元"));
        QCOMPARE(text("另一方式利息总额"), QString("659,030.02元"));
        QCOMPARE(text("另一方式最后还款年月"), QString("2056年12月"));

        type(field("公积金贷款金额"), "");
        QVERIFY(!fund->isEnabled() && commercial->isChecked());
        QCOMPARE(entries(), QStringList({prepaid + "（未应用：公积金贷款已不存在）", repriced}));

        type(field("商业贷款金额"), "");
        type(field("公积金贷款金额"), "300000");
        QVERIFY(!commercial->isEnabled() && fund->isChecked()); // a pure fund loan
        QCOMPARE(entries(), QStringList({prepaid, repriced + "（未应用：商业贷款已不存在）"}));
        addPrepayment("6", "100");
        QCOMPARE(entries()[0], QString("第6期 提前还款 100.00元 缩短期限（公积金贷款）"));

        type(field("商业贷款金额"), "700000");
        QVERIFY(commercial->isEnabled() && commercial->isChecked()); // the last choice
    }

    // The core's table text with a prepayment (tests/plan_test.cpp, printed by
    // tests/plan_reference.py), through the clipboard and into a CSV file.
    // 缩短期限 says how: 月供不变 (the default) or 按整月重算, which the
    // adjustment carries; 减少月供 has no such choice.
    void shorteningChoice()
    {
        enterPublishedLoan();
        auto *keep = named<QRadioButton>(window.get(), "月供不变");
        auto *whole = named<QRadioButton>(window.get(), "按整月重算");
        QVERIFY(keep->isChecked());
        QTest::mouseClick(named<QRadioButton>(window.get(), "减少月供"), Qt::LeftButton);
        QVERIFY(!whole->isEnabled());
        QTest::mouseClick(named<QRadioButton>(window.get(), "缩短期限"), Qt::LeftButton);
        QVERIFY(whole->isEnabled());
        addPrepayment("36", "100000");
        QTest::mouseClick(whole, Qt::LeftButton);
        addPrepayment("48", "50000");
        addPrepayment("60", "50000", "减少月供");
        std::vector<core::Shortening> kept;
        for (const core::Adjustment &a : window->snapshot()->periodic().adjustments)
            kept.push_back(a.shortening);
        QCOMPARE(kept, std::vector<core::Shortening>({core::Shortening::keepPayment,
                                                      core::Shortening::wholeMonths,
                                                      core::Shortening::keepPayment}));

        // What another window asks for stays as asked.
        core::Adjustment wholeMonths{.period = 36, .amount = 10'000'000};
        wholeMonths.shortening = core::Shortening::wholeMonths;
        window->questions.replace = []() { return true; };
        QVERIFY(window->fill({"1000000", "4.9", "30", "2027", "1", {wholeMonths}}));
        QCOMPARE(window->snapshot()->periodic().adjustments.at(0).shortening,
                 core::Shortening::wholeMonths);
    }

    // A plan the user has edited is replaced only when the user agrees; one
    // just filled from another window is replaced without a word.
    void replacingAnEditedPlanAsks()
    {
        int asked = 0;
        bool answer = false;
        window->questions.replace = [&]() { return ++asked, answer; };
        QVERIFY(window->setLoan("1200", "12", "1"));
        QVERIFY(window->setLoan("600", "6", "2")); // not edited since
        QCOMPARE(asked, 0);

        type(field("公积金贷款金额"), "300");
        QVERIFY(!window->setLoan("1200", "12", "1"));
        QCOMPARE(asked, 1);
        QCOMPARE(text("商业贷款金额"), QString("600"));
        QCOMPARE(text("公积金贷款金额"), QString("300"));

        answer = true;
        QVERIFY(window->setLoan("1200", "12", "1"));
        QCOMPARE(asked, 2);
        QCOMPARE(text("公积金贷款金额"), QString());

        // Adding an adjustment is an edit too.
        type(field("首次还款年份"), "2027"); // an edit, then filled afresh
        QVERIFY(window->setLoan("1200", "12", "1"));
        QCOMPARE(asked, 3);
        addPrepayment("3", "100");
        answer = false;
        QVERIFY(!window->setLoan("1200", "12", "1"));
        QCOMPARE(list()->model()->rowCount(), 1);
    }

    // Today's rates, labelled, per part; choosing one writes a plain rate.
    void rateListsOfferTodaysRates()
    {
        const auto items = [](QComboBox *list) {
            QStringList texts;
            for (int k = 0; k < list->model()->rowCount(); ++k)
                texts << list->itemText(k) + " " + list->itemData(k, Qt::ToolTipRole).toString();
            return texts;
        };
        auto *commercial = named<QComboBox>(window.get(), "商业贷款年利率");
        auto *fund = named<QComboBox>(window.get(), "公积金贷款年利率");
        // The rates published in May 2025 (core/ratedata.cpp): LPR 3.0 and 3.5;
        // provident fund 2.1 and 2.6.
        QCOMPARE(items(commercial),
                 QStringList({"3.5 5年期以上LPR（2025年5月起）", "3.2 5年期以上LPR减30个基点",
                              "3.05 5年期以上LPR减45个基点", "3 1年期LPR（2025年5月起）"}));
        QCOMPARE(items(fund), QStringList({"2.6 首套，5年以上（2025年5月起）",
                                           "2.1 首套，5年以下（含5年）（2025年5月起）"}));
        QVERIFY(commercial->isEditable() && fund->isEditable());
        // The open list is wide enough for its labels.
        commercial->showPopup();
        QVERIFY(commercial->view()->isVisible());
        QVERIFY2(commercial->view()->viewport()->width() >= commercial->view()->sizeHintForColumn(0),
                 qPrintable(QString::number(commercial->view()->viewport()->width())));
        commercial->hidePopup();
        type(field("商业贷款金额"), "1500000");
        type(field("还款年数"), "30");
        commercial->setCurrentIndex(2);
        QCOMPARE(commercial->currentText(), QString("3.05"));
        checkHint({});
        QCOMPARE(text("首月月供"), QString("6,364.58元")); // as a buyer saw it at this rate
    }

    // A combined loan shows where each part ends; a single loan does not.
    void eachPartsLastMonth()
    {
        enterPublishedLoan();
        QWidget *commercialEnd = field("商业贷款最后还款年月");
        QWidget *fundEnd = field("公积金贷款最后还款年月");
        QVERIFY(!commercialEnd->isVisible() && !fundEnd->isVisible());
        type(field("公积金贷款金额"), "300000");
        type(field("公积金贷款年利率"), "3.1");
        QVERIFY(commercialEnd->isVisible() && fundEnd->isVisible());
        // The published loan's 缩短期限 case: its commercial part ends in October 2051.
        addPrepayment("36", "100000");
        QCOMPARE(text("商业贷款最后还款年月"), QString("2051年10月"));
        QCOMPARE(text("公积金贷款最后还款年月"), QString("2056年12月"));
        QCOMPARE(text("最后还款年月"), QString("2056年12月"));
        // What 节省利息 compares with is written beside it.
        QCOMPARE(window->findChild<QLabel *>("savedInterestBasis")->text(),
                 QString("与不做任何调整的计划相比"));
    }

    // Entries wrap between words: a part's name in brackets is never cut.
    void entriesWrapBetweenWords()
    {
        enterPublishedLoan();
        addPrepayment("36", "100000");
        addPrepayment("40", "5,000,000");
        const int word = list()->fontMetrics().horizontalAdvance("缩短期限（商业贷款）");
        for (int width : {list()->width(), word + 60, word + 30}) {
            list()->setFixedWidth(width);
            QTest::qWait(0);
            for (int k = 0; k < list()->model()->rowCount(); ++k) {
                const QString shown = list()->model()->index(k, 0).data().toString();
                const QString spoken = list()->model()->index(k, 0).data(Qt::AccessibleTextRole).toString();
                QVERIFY2(shown.contains("（商业贷款）"), qPrintable(shown));
                QCOMPARE(QString(shown).replace('\n', ' '), spoken.left(shown.size()));
            }
        }
    }

    // The note compares the plan with the main window's figures for the
    // same loan: for 1,500,000 yuan at 3.05% over 30 years the main window's
    // interest, rounded once, is 0.35 yuan off for 等额本息 and 0.51 yuan for
    // 等额本金 (as a buyer read them from both windows).
    void roundingNoteSaysTheDifference()
    {
        const auto note = [this] { return window->findChild<QLabel *>("roundingNote")->text(); };
        type(field("商业贷款金额"), "1500000");
        type(field("商业贷款年利率"), "3.05");
        type(field("还款年数"), "30");
        QVERIFY2(note().contains("相差 0.35元"), qPrintable(note()));
        click("等额本金");
        QVERIFY2(note().contains("相差 0.51元"), qPrintable(note()));
        type(field("公积金贷款金额"), "300000");
        type(field("公积金贷款年利率"), "3.1");
        QVERIFY(!note().contains("几分钱"));
        QVERIFY2(note().contains("可能相差"), qPrintable(note()));
    }

    // Tab leaves the table for its buttons; their keys are in their tooltips.
    void copyAndSaveHaveKeys()
    {
        enterSmallLoan();
        for (const char *name : {"复制表格", "另存为 CSV…"})
            QVERIFY(button(name)->toolTip().contains("Ctrl+Shift+"));
        QApplication::clipboard()->clear();
        field("利率调整期数")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith("期数\t还款年月"));
        QString suggested;
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &path) {
            suggested = path;
            return QString();
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(suggested.endsWith("还款计划表-1200元-1年.csv"));
    }

    // 期数 and 还款年月 stay in view while the table scrolls sideways and
    // follow it down.
    void frozenColumnsStayInView()
    {
        type(field("商业贷款金额"), "700000");
        type(field("商业贷款年利率"), "4.9");
        type(field("公积金贷款金额"), "300000");
        type(field("公积金贷款年利率"), "3.25");
        type(field("还款年数"), "30");
        addPrepayment("36", "10000");
        auto *frozen = window->findChild<QTableView *>("frozenColumns");
        QVERIFY(frozen && frozen->isVisible());
        window->resize(window->minimumSize());
        QTest::qWait(0);
        QVERIFY(table()->horizontalScrollBar()->maximum() > 0);
        table()->horizontalScrollBar()->setValue(table()->horizontalScrollBar()->maximum());
        table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum());
        QTest::qWait(0);
        QCOMPARE(frozen->verticalScrollBar()->value(), table()->verticalScrollBar()->value());
        QCOMPARE(frozen->width(), table()->columnWidth(0) + table()->columnWidth(1));
        QCOMPARE(frozen->indexAt(QPoint(2, frozen->viewport()->height() - 2)).row(),
                 table()->indexAt(QPoint(2, table()->viewport()->height() - 2)).row());
        QVERIFY(!frozen->isColumnHidden(1) && frozen->isColumnHidden(2));
        // A click on a frozen cell chooses its row, and Ctrl+C copies it.
        const QModelIndex last = frozen->indexAt(QPoint(2, frozen->viewport()->height() - 2));
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                          frozen->visualRect(last).center());
        QCOMPARE(QApplication::focusWidget(), table());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().split('\n').value(1).startsWith(
            last.siblingAtColumn(0).data().toString() + '\t')); // 合计, scrolled to the end
        QCOMPARE(frozen->model()->headerData(1, Qt::Horizontal).toString(), QString("还款年月"));
    }

    // The table gets the room: a single loan's every column at 1366x768
    // (scale 1), and more of the screen where there is more.
    void tableHasRoom()
    {
        const QRect area = window->screen()->availableGeometry();
        enterPublishedLoan();
        addPrepayment("36", "100000");
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(0);
        if (area.width() >= 1366)
            QCOMPARE(table()->horizontalScrollBar()->maximum(), 0);
        window->showNormal();
        if (area.width() >= 1900)
            QVERIFY(window->width() > 1300 && window->height() > 680);
    }

    // No control is smaller than it needs, nor a figure wider than its
    // field, whatever the style and the scale (run under QT_STYLE_OVERRIDE
    // and QT_SCALE_FACTOR).
    void nothingIsCut_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::newRow("按期计算") << false;
        QTest::newRow("按日期计算, LPR浮动") << true;
    }
    void nothingIsCut()
    {
        QFETCH(bool, dated);
        const QRect area = window->screen()->availableGeometry();
        enterPublishedLoan();
        if (dated) {
            click("按日期计算");
            click("LPR浮动");
            type(field("加点"), "-45");
            type(field("放款日期"), "2019-12-27");
            type(field("首次还款年份"), "2020"); // typed before: it no longer follows
            type(field("首次还款月份"), "1");
            type(field("提前还款日期"), "2021-03-04");
            type(field("提前还款金额"), "100000");
            click("添加提前还款");
            QVERIFY2(hint()->text().isEmpty(), qPrintable(hint()->text()));
        } else {
            addPrepayment("36", "100000");
        }
        QTest::qWait(0);
        // A single loan's every column whole in the table's viewport, on a
        // laptop screen at scale 1 and wherever there is more room.
        const bool laptopOrLarger = area.width() >= 1366 && area.height() >= 728;
        const auto columnsShown = [this](const char *what) {
            const QHeaderView *header = table()->horizontalHeader();
            for (int c = 0; c < table()->model()->columnCount(); ++c) {
                const QString name = headers(table()).value(c);
                const int left = header->sectionViewportPosition(c), width = header->sectionSize(c);
                QVERIFY2(left >= 0 && left + width <= table()->viewport()->width(),
                         qPrintable(QStringLiteral("%1: %2 at %3..%4 of %5").arg(what, name).arg(left)
                                        .arg(left + width).arg(table()->viewport()->width())));
                int need = header->sectionSizeHint(c);
                for (int r = 0; r < table()->model()->rowCount(); ++r)
                    need = std::max(need, table()->sizeHintForIndex(table()->model()->index(r, c)).width());
                QVERIFY2(width >= need,
                         qPrintable(QStringLiteral("%1: %2 %3 wide").arg(what, name).arg(width)));
                // The title whole within the margins the style draws it in,
                // in bold as some styles draw it.
                QStyleOptionHeader title;
                title.initFrom(header);
                title.text = name;
                title.textAlignment = header->defaultAlignment();
                title.rect = QRect(0, 0, width, header->height());
                const int room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &title, header).width();
                QFont bold = header->font();
                bold.setBold(true);
                QVERIFY2(QFontMetrics(bold).horizontalAdvance(name) <= room,
                         qPrintable(QStringLiteral("%1: title %2 in %3").arg(what, name).arg(room)));
            }
        };
        if (laptopOrLarger)
            columnsShown("single loan");
        type(field("公积金贷款金额"), "300000");
        type(field("公积金贷款年利率"), "3.1");
        QTest::qWait(0);
        // What an edit comes to and where the next adjustment goes stay in
        // sight without scrolling; on a larger screen nothing scrolls at all.
        if (laptopOrLarger) {
            for (const char *name : {"summaryBox", "adjustmentBox", "adjustmentList"}) {
                QWidget *w = window->findChild<QWidget *>(name);
                QVERIFY2(w && w->isVisible() && shownWhole(w),
                         qPrintable(QStringLiteral("%1 at %2..%3 of %4").arg(name)
                                        .arg(w->mapTo(window.get(), QPoint()).y())
                                        .arg(w->mapTo(window.get(), QPoint(0, w->height())).y())
                                        .arg(window->height())));
            }
        }
        if (area.width() >= 1900 && area.height() >= 1000) {
            for (auto *scroll : window->findChildren<QAbstractScrollArea *>())
                if (!qobject_cast<QAbstractItemView *>(scroll) && scroll->isVisible())
                    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
            columnsShown("combined loan");
        }
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || !(qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                                     qobject_cast<QAbstractButton *>(w) ||
                                     qobject_cast<QLabel *>(w)))
                continue;
            // An editable list draws its own field's frame.
            if (qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            const QSize need = w->minimumSizeHint();
            QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                     qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                                    .arg(w->objectName() + w->accessibleName() + w->metaObject()->className() +
                                         (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text() : QString()))
                                    .arg(w->width()).arg(w->height())
                                    .arg(need.width()).arg(need.height())));
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
                QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <
                             edit->contentsRect().width(),
                         qPrintable(edit->accessibleName()));
        }
    }

    void copyAndSaveWithPrepayments()
    {
        type(field("商业贷款金额"), "1000");
        type(field("商业贷款年利率"), "4.9");
        type(field("公积金贷款金额"), "500");
        type(field("公积金贷款年利率"), "3.1");
        type(field("还款年数"), "0.25");
        type(field("首次还款年份"), "2027");
        type(field("首次还款月份"), "1");
        addPrepayment("1", "300", "减少月供");
        const QString expected =
            "期数\t还款年月\t月供\t本金\t利息\t提前还款\t剩余本金\t"
            "商业贷款本金\t商业贷款利息\t公积金贷款本金\t公积金贷款利息\n"
            "1\t2027-01\t503.59\t498.22\t5.37\t300.00\t701.78\t331.98\t4.08\t166.24\t1.29\n"
            "2\t2027-02\t352.67\t350.31\t2.36\t0.00\t351.47\t183.64\t1.50\t166.67\t0.86\n"
            "3\t2027-03\t352.65\t351.47\t1.18\t0.00\t0.00\t184.38\t0.75\t167.09\t0.43\n"
            "合计\t\t1208.91\t1200.00\t8.91\t300.00\t\t700.00\t6.33\t500.00\t2.58\n";
        QCOMPARE(rowTexts(table(), 3),
                 QStringList({"合计", "", "1,208.91", "1,200.00", "8.91", "300.00", "", "700.00",
                              "6.33", "500.00", "2.58"}));
        click("复制表格");
        QCOMPARE(QApplication::clipboard()->text(), expected);

        QTemporaryDir dir;
        window->questions.savePath = [&](ui::Questions::FileKind, const QString &) { return dir.filePath("plan.csv"); };
        click("另存为 CSV…");
        QFile file(dir.filePath("plan.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), "\uFEFF" + QString(expected).replace('\t', ','));
    }
};

QTEST_MAIN(TestPlanWindow)
#include "tst_planwindow.moc"
