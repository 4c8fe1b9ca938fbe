#pragma once

// What the plan comes to: 首月月供, 还款总额, 利息总额, 最后还款年月, each
// part's last month of a combined loan, and beside them what the other
// prepayment strategy would give.

#include "ui/view/planview.h"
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
    // 按日期计算 adds 当前执行利率 and 下次重定价, as of the day the view was made.
    using QWidget::show;
    void show(const PlanView &view);

private:
    QWidget *createResults();
    QWidget *createOtherStrategy();

    struct {
        QLineEdit *firstPayment, *totalPayment, *totalInterest, *lastMonth;
        QLabel *lastMonthLabel;
        QLabel *commercialEndLabel, *fundEndLabel;
        QLineEdit *commercialEnd, *fundEnd;
        QGroupBox *otherBox;
        QLineEdit *otherInterest, *otherLastMonth;
        QLineEdit *currentRate, *nextRepricing, *fundNextChange, *repricedPayment;
    } ui{};
    QWidget *secondColumn = nullptr;
    FormRow currentRateRow, nextRepricingRow, fundNextChangeRow, repricedPaymentRow;
    void showMode(bool dated, bool combined);
};

} // namespace ui
