#include "ui/plan/plansummary.h"

#include "ui/plan/planform.h"
#include "ui/plan/plantext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

PlanSummary::PlanSummary()
{
    setObjectName("planSummary");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createResults());
    column->addWidget(createOtherStrategy());
}

QWidget *PlanSummary::createResults()
{
    auto *box = new QGroupBox(QStringLiteral("结果"));
    box->setObjectName("summaryBox");
    QGridLayout *grid = captionedForm(box);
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
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        *rows[k].field = formField(rows[k].objectName, QString::fromUtf8(rows[k].name), true);
        labels[k] = addFormRow(grid, QString::fromUtf8(rows[k].label), *rows[k].field, {});
    }
    ui.commercialEndLabel = labels[4];
    ui.fundEndLabel = labels[5];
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

void PlanSummary::showPlan(const PlanSnapshot &snapshot, const PlanFacts &facts)
{
    const core::PlanResult &plan = snapshot.result;
    for (QWidget *part : {static_cast<QWidget *>(ui.commercialEnd), static_cast<QWidget *>(ui.fundEnd),
                          static_cast<QWidget *>(ui.commercialEndLabel),
                          static_cast<QWidget *>(ui.fundEndLabel)})
        part->setVisible(facts.combined);
    const auto month = [](const std::optional<PlanMonth> &m) {
        return m ? planMonthText(m->year, m->month) : QString();
    };
    const bool shows = facts.shows;
    ui.firstPayment->setText(shows ? yuanText(plan.rows.front().payment) : QString());
    ui.totalPayment->setText(shows ? yuanText(plan.totals.payment + plan.totals.prepaid) : QString());
    ui.totalInterest->setText(shows ? yuanText(plan.totals.interest) : QString());
    ui.lastMonth->setText(shows ? planMonthText(plan.lastYear, plan.lastMonth) : QString());
    ui.commercialEnd->setText(month(facts.commercialEnd));
    ui.fundEnd->setText(month(facts.fundEnd));

    const std::optional<core::StrategyOutcome> &other = plan.otherStrategy;
    const bool otherShown = shows && other;
    ui.otherBox->setTitle(facts.otherCaption);
    ui.otherInterest->setText(otherShown ? yuanText(other->interest) : QString());
    ui.otherLastMonth->setText(otherShown ? planMonthText(other->lastYear, other->lastMonth)
                                          : QString());
    for (QLineEdit *edit : {ui.otherInterest, ui.otherLastMonth})
        edit->setAccessibleDescription(facts.otherCaption);
}

} // namespace ui
