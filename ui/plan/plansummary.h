#pragma once

// What the plan comes to: 首月月供, 还款总额, 利息总额, 最后还款年月, each
// part's last month of a combined loan, and beside them what the other
// prepayment strategy would give.

#include "ui/view/datedfacts.h"
#include "ui/view/planfacts.h"
#include "ui/common/planform.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace ui {

class PlanSummary : public QWidget
{
    Q_OBJECT
public:
    PlanSummary();
    void showPlan(const PlanSnapshot &plan, const PlanFacts &facts);
    // 按日期计算, with 当前执行利率 and 下次重定价 as of `today`.
    void showDated(const DatedSnapshot &plan, const PlanFacts &facts, core::Date today);

private:
    QWidget *createResults();
    QWidget *createOtherStrategy();

    struct {
        QLineEdit *firstPayment, *totalPayment, *totalInterest, *lastMonth;
        QLabel *commercialEndLabel, *fundEndLabel;
        QLineEdit *commercialEnd, *fundEnd;
        QGroupBox *otherBox;
        QLineEdit *otherInterest, *otherLastMonth;
        QLineEdit *currentRate, *nextRepricing, *repricedPayment;
    } ui{};
    FormRow currentRateRow, nextRepricingRow, repricedPaymentRow;
    void showMode(bool dated, bool combined);
};

} // namespace ui
