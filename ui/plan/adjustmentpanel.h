#pragma once

// The plan window's adjustments: the fields of the next prepayment or rate
// change, and the list of those added with what the plan made of each. The
// panel keeps no list of its own: it asks (add this, remove that, clear) and
// the window, which decides, gives it the entries to show.

#include "ui/view/planview.h"
#include "ui/common/planform.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class EntryList;
class PlanSession;

class AdjustmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AdjustmentPanel(PlanSession &session);

    // The view's entries, the part a single loan has, 节省利息 (empty when
    // nothing applied) and, in 按日期计算, whether the commercial part floats.
    using QWidget::show;
    void show(const PlanView &view);

    // 按日期计算: dates for periods; for an LPR commercial part a spread
    // change for the rate change. Until first called, every row shows (so
    // that the panel is measured with all of them).
    void setDated(bool dated);

signals:
    // The user changed what the next adjustment is.
    void edited();

private:
    QWidget *createInputs();
    QWidget *createList();
    // Whether a read adjustment goes on to be added: the loan valid, the
    // fields read; keeps the fields asked, to be cleared once it is added.
    bool mayAdd(const core::FieldError &error, bool read, QLineEdit *at, QLineEdit *value);
    void request(const core::AdjustmentRead &read, QLineEdit *period, QLineEdit *value);
    void requestDated(const core::DatedAdjustmentRead &read, QLineEdit *date, QLineEdit *value);
    void markError(const core::FieldError &error);
    // The session took what was asked, as entry `index` of the list it shows
    // now: the fields it came from are cleared.
    void accepted(int index);
    void requestPrepayment();
    void requestRateChange();
    void requestSpreadChange();
    void showKinds();
    void removeSelected();
    void showPart();
    core::LoanPart nextPart() const;

    PlanSession &session;
    struct {
        QWidget *parts;
        QRadioButton *commercialPart, *fundPart;
        QLineEdit *prepayPeriod, *prepayAmount;
        QRadioButton *shortenTerm, *lowerPayment;
        QWidget *shortening;
        QRadioButton *keepPayment, *wholeMonths;
        QPushButton *addPrepayment;
        QLineEdit *ratePeriod, *newRate;
        QPushButton *addRateChange;
        QLineEdit *prepayDate, *rateDate, *newSpread;
        QCheckBox *billed;
        QPushButton *addSpreadChange;
        EntryList *list;
        QPushButton *remove, *clear;
        QLineEdit *savedInterest;
    } ui{};
    FormRow prepayPeriodRow, prepayDateRow, ratePeriodRow, rateDateRow, newRateRow, newSpreadRow;
    bool dated = false, lpr = false;
    bool valid = false;    // the loan reads: adjustments can be added
    bool combined = false;
    core::LoanPart singlePart = core::LoanPart::commercial;
    core::LoanPart chosenPart = core::LoanPart::commercial; // of a combined loan
    QLineEdit *askedPeriod = nullptr, *askedValue = nullptr; // of the last request
};

} // namespace ui
