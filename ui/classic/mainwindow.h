#pragma once

#include <QColor>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// eachmonthtext, the main window. The three loan inputs feed two columns:
// method A (Command3, equal instalments) and method B (Command1, equal
// principal, with its month-by-month list in eachmonth). Its other buttons
// only ask for the other windows; who owns them is not its business.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow();

    // The loan as its three fields show it, as typed.
    struct Loan {
        QString amount, rate, years;
    };
    Loan loan() const;

signals:
    void commercialRatesRequested(); // Command2
    void fundRatesRequested();       // Command4
    void prepaymentRequested();      // Command5
    void planRequested();            // Ctrl+T or the context menu

private:
    void createInputs();
    void createColumnA();
    void createColumnB();
    void createCredits();
    void setTabOrder();
    void calculateEqualInstalment();
    void calculateEqualPrincipal();

    struct {
        QLineEdit *loan, *allyear;
        QComboBox *comb1;
        QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
        QLineEdit *allpay01, *allrates01, *eachmonth01, *allpay, *allrates;
        QPlainTextEdit *eachmonth;
    } ui{};
    QColor highlight; // the theme's highlight, made to read on the window's ground
};

} // namespace ui
