#pragma once

// The loan's form (贷款): both modes' fields, made row by row from the field
// table (ui/document/loanfields.h); the rows a mode or a choice does not
// have are hidden. 还款日, 首次还款 and 基准LPR are prefilled from 放款日期
// (and the term) until the user edits them.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/engine/datedplan.h"
#endif
#include "ui/common/planform.h"
#include "ui/document/planstate.h"

#include <QGroupBox>
#include <QSignalBlocker>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ui {

class LprQuotes;
struct LoanField;

class LoanForm : public QGroupBox
{
    Q_OBJECT
public:
    // Made inside its window: its width is measured once, and a widget
    // without a parent is measured with a window's margins, which some
    // styles make wider than a box's.
    LoanForm(LprQuotes &quotes, QWidget *parent);

    bool dated() const;
    // Every field of both modes; the lists of adjustments are the caller's.
    PlanState state() const;
    // The fields from `state`, without signals; the prefilled fields count as
    // typed where they differ from their prefill.
    void set(const PlanState &state);
    // The fields a request from another window names, without signals.
    void setTexts(std::initializer_list<std::pair<const char *, QString>> texts);
    // Every control of the table quiet while several are set.
    std::vector<QSignalBlocker> quiet();

    // The field at fault carries the plan's error; the others none.
    void markError(const core::FieldError &error);
    // The read-only rates the dated plan started at (empty with an error).
    void showRates(const core::PlanResult &plan);
    // The quotes changed: the commercial list's latest rates, and 基准LPR
    // unless the user typed it.
    void quotesChanged();

signals:
    void edited();
    void modeChanged();
    void rateTablesRequested();

private:
    struct Control {
        const LoanField *field = nullptr;
        QWidget *widget = nullptr; // the one in the row: the edit, the list, the pair, the box
        QLineEdit *edit = nullptr;
        QComboBox *list = nullptr;
        QRadioButton *first = nullptr, *second = nullptr;
        QCheckBox *check = nullptr;
        FormRow row;
    };
    void createRows();
    Control makeControl(const LoanField &field);
    void connectControl(const Control &control);
    const Control &control(const char *key) const;
    QLineEdit *edit(const char *key) const { return control(key).edit; }
    void showMode();
    void prefillFromDisbursed();
    void prefillBase();
    QString basePrefill() const;
    std::optional<core::Date> disbursedDate() const;

    LprQuotes &quotes;
    std::vector<Control> controls;
    FormRow commercialShown, fundShown; // the rates the dated plan started at
    QLineEdit *commercialRateShown = nullptr, *fundRateShown = nullptr;
    // The prefilled fields the user has typed into: they no longer follow.
    bool dueDayTyped = false, firstYearTyped = false, firstMonthTyped = false, baseTyped = false;
};

} // namespace ui
