#include "ui/plan/plansummary.h"

#include "ui/common/planform.h"
#include "ui/view/plantext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace ui {

PlanSummary::PlanSummary()
{
    setObjectName("planSummary");
    // A few rows high, so that the table below keeps its height; the other
    // strategy's figures under each part's end, in the second column.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(createResults());
    row->addStretch(1);
    auto *second = static_cast<QGridLayout *>(secondColumn->layout());
    second->addWidget(createOtherStrategy(), second->rowCount(), 0, 1, 3);
}

QWidget *PlanSummary::createResults()
{
    auto *box = new QGroupBox(QStringLiteral("结果"));
    box->setObjectName("summaryBox");
    // Two columns side by side.
    auto *columns = new QHBoxLayout(box);
    auto *totals = new QWidget, *rates = new QWidget; // rates: the second column
    columns->addWidget(totals, 0, Qt::AlignTop);
    columns->addWidget(rates, 0, Qt::AlignTop);
    for (QWidget *column : {totals, rates}) {
        QGridLayout *form = captionedForm(column);
        form->setContentsMargins(0, 0, 0, 0);
        form->setColumnMinimumWidth(0, 0); // the labels here are short
        form->setColumnMinimumWidth(2, 0); // and have no units
        column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    secondColumn = rates;
    QGridLayout *grid = static_cast<QGridLayout *>(totals->layout());
    struct Row {
        QLineEdit **field;
        const char *objectName, *name, *label;
    };
    // A combined loan's parts end apart: each its own last month.
    const Row rows[] = {
        {&ui.firstPayment, "firstPaymentResult", "首月月供", "首月月供"},
        {&ui.totalPayment, "totalPayment", "还款总额", "还款总额"},
        {&ui.totalInterest, "totalInterest", "利息总额", "利息总额"},
        {&ui.lastMonth, "lastMonth", "最后还款年月", "最后还款年月"},
        {&ui.commercialEnd, "commercialLastMonth", "商业贷款最后还款年月", "商业贷款还至"},
        {&ui.fundEnd, "fundLastMonth", "公积金贷款最后还款年月", "公积金贷款还至"}};
    QLabel *labels[std::size(rows)];
    // Five rows at most in each column: the whole loan's totals and today's
    // rate; each part's end and what changes next.
    QGridLayout *second = static_cast<QGridLayout *>(rates->layout());
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        *rows[k].field = formField(rows[k].objectName, QString::fromUtf8(rows[k].name), true);
        labels[k] = addFormRow(k < 4 ? grid : second, QString::fromUtf8(rows[k].label), *rows[k].field, {});
    }
    ui.lastMonthLabel = labels[3];
    ui.commercialEndLabel = labels[4];
    ui.fundEndLabel = labels[5];
    ui.currentRate = formField("currentRate", QStringLiteral("当前执行利率"), true);
    ui.currentRate->setToolTip(QStringLiteral("今天适用的年利率"));
    currentRateRow = addShownRow(grid, QStringLiteral("当前执行利率"), ui.currentRate, {});
    grid = second;
    ui.nextRepricing = formField("nextRepricing", QStringLiteral("下次重定价"), true);
    ui.nextRepricing->setToolTip(QStringLiteral("今天以后的下一个重定价日，及其后第一期的月供（假定LPR不变）"));
    nextRepricingRow = addShownRow(grid, QStringLiteral("下次重定价"), ui.nextRepricing, {});
    // A combined loan's fund part changes with its table, on 1 January.
    ui.fundNextChange = formField("fundNextChange", QStringLiteral("公积金贷款下次重定价"), true);
    ui.fundNextChange->setToolTip(QStringLiteral("公积金贷款随利率表调整的下一个1月1日及其利率"));
    fundNextChangeRow = addShownRow(grid, QStringLiteral("公积金调整"), ui.fundNextChange, {});
    ui.repricedPayment = formField("repricedPayment", QStringLiteral("重定价后首期月供"), true);
    repricedPaymentRow = addShownRow(grid, QStringLiteral("重定价后首期"), ui.repricedPayment, {});
    // Room for the longest each can say.
    const QFontMetrics fm = ui.currentRate->fontMetrics();
    const std::pair<QLineEdit *, QString> samples[] = {
        {ui.currentRate, QStringLiteral("商业 10.165%，公积金 3.25%")},
        {ui.nextRepricing, QStringLiteral("2026-12-31 起 10.1650%")},
        {ui.fundNextChange, QStringLiteral("2026-12-31 起 10.1650%")},
        {ui.repricedPayment, QStringLiteral("2026-12-31 10,000,000.00元")}};
    for (const auto &[field, sample] : samples)
        field->setMinimumWidth(std::max(field->minimumWidth(), fm.horizontalAdvance(sample) + 16));
    return box;
}

// The totals had every prepayment taken the other strategy; the caption says
// which that is.
QWidget *PlanSummary::createOtherStrategy()
{
    ui.otherBox = new QGroupBox;
    ui.otherBox->setObjectName("otherStrategyBox");
    QGridLayout *grid = captionedForm(ui.otherBox);
    ui.otherInterest = formField("otherInterest", QStringLiteral("另一方式利息总额"), true);
    ui.otherLastMonth = formField("otherLastMonth", QStringLiteral("另一方式最后还款年月"), true);
    addFormRow(grid, QStringLiteral("利息总额"), ui.otherInterest, {});
    addFormRow(grid, QStringLiteral("最后还款年月"), ui.otherLastMonth, {});
    return ui.otherBox;
}

void PlanSummary::showMode(bool dated, bool combined)
{
    for (QWidget *part : {static_cast<QWidget *>(ui.commercialEnd), static_cast<QWidget *>(ui.fundEnd),
                          static_cast<QWidget *>(ui.commercialEndLabel),
                          static_cast<QWidget *>(ui.fundEndLabel)})
        part->setVisible(combined);
    for (const FormRow &row : {currentRateRow, nextRepricingRow, repricedPaymentRow})
        row.setVisible(dated);
    // The dated plan has no other strategy to compare.
    ui.otherBox->setVisible(!dated);
}

void PlanSummary::show(const PlanView &view)
{
    showMode(view.dated, view.combined);
    using K = SummaryKey;
    const auto put = [&](QLineEdit *field, K key) {
        const SummaryLine *line = view.summary(key);
        field->setText(line ? line->text : QString());
        return line;
    };
    put(ui.firstPayment, K::firstPayment);
    put(ui.totalPayment, K::totalPayment);
    put(ui.totalInterest, K::totalInterest);
    put(ui.lastMonth, K::lastRepayment);
    // A date in 按日期计算, a month else; each part's the same as the whole's.
    const QString last = view.dated ? QStringLiteral("最后还款日期") : QStringLiteral("最后还款年月");
    ui.lastMonthLabel->setText(last);
    ui.lastMonth->setAccessibleName(last);
    put(ui.commercialEnd, K::commercialEnd);
    put(ui.fundEnd, K::fundEnd);
    ui.commercialEnd->setAccessibleName(QStringLiteral("商业贷款") + last);
    ui.fundEnd->setAccessibleName(QStringLiteral("公积金贷款") + last);

    if (put(ui.currentRate, K::currentRate))
        ui.currentRate->setToolTip(QStringLiteral("%1适用的年利率").arg(view.asOf));
    put(ui.nextRepricing, K::nextChange);
    fundNextChangeRow.setVisible(put(ui.fundNextChange, K::fundNextChange) != nullptr);
    put(ui.repricedPayment, K::repricedPayment);

    ui.otherBox->setTitle(view.otherCaption);
    ui.otherInterest->setText(view.otherInterest);
    ui.otherLastMonth->setText(view.otherLastMonth);
    for (QLineEdit *edit : {ui.otherInterest, ui.otherLastMonth})
        edit->setAccessibleDescription(view.otherCaption);
}

} // namespace ui
