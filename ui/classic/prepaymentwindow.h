#pragma once

#include "core/classic/loancalc.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace ui {

// Form3: what an early repayment does. Command1 hands the fields and the two
// option groups to core::calcPrepayment and writes its nine texts.
class PrepaymentWindow : public QWidget
{
    Q_OBJECT
public:
    PrepaymentWindow();

    core::PrepaymentInput input() const;

signals:
    void planRequested(); // Ctrl+T or the context menu

private:
    void createInputs();
    void createChoices();
    void createResults();
    void setTabOrder();
    void calculate();
    void showResult(const core::PrepaymentResult &result);

    struct {
        QLineEdit *loan, *huankuan;
        QComboBox *Comrate, *yeartime, *ytime1, *monthtime1, *planyear, *planmonth;
        QRadioButton *Option1, *Option2, *Option3, *Option4;
        QPushButton *Command1;
        QLineEdit *yuekuan, *lastdate, *allpayed, *huanben, *huanli, *Text8, *Text9, *Text10,
            *text11;
    } ui{};
};

} // namespace ui
