#pragma once

// The plan being edited: the loan form's fields and both modes' lists of
// adjustments, computed afresh on every edit into one snapshot per mode
// (ui/view/planfacts.h, datedfacts.h) that every region shows; whether the
// user has edited it; and what 提示 says. It asks nothing: the window asks
// before it replaces an edited plan.

#include "ui/document/planfile.h"
#include "ui/document/planinputs.h"
#include "ui/document/planstate.h"
#include "ui/view/planview.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace ui {

class LoanForm;
class LprQuotes;

// What another window asks the plan to show: a commercial loan, and when
// given, its first payment, its method and its prepayments or rate changes.
struct PlanRequest {
    QString commercialAmount, commercialRate, years;
    QString firstYear, firstMonth; // empty: keep the window's
    std::vector<core::Adjustment> adjustments;
    std::optional<core::PlanMethod> method = std::nullopt; // none: keep the window's
    QString refusal = {}; // why an adjustment the asking window meant could not be made
    QString note = {};    // where the asking window's own figures differ from the plan's
};

class PlanSession : public QObject
{
    Q_OBJECT
public:
    PlanSession(LoanForm &form, LprQuotes &quotes);

    bool dated() const;
    const SharedPlan &plan() const { return current; }
    const SharedPlan &datedPlan() const { return datedCurrent; }
    // What the regions show, of the mode shown.
    const SharedView &view() const { return shown; }
    // Every input of both modes, and back: setState recomputes once and
    // leaves `edited` as it was.
    PlanState state() const;
    void setState(const PlanState &state);
    // Another window's loan: the edits so far are no longer the user's own.
    void fill(const PlanRequest &request);
    // A document's fields and lists; what does not read goes to 提示 and is
    // kept for the next save.
    // More adjustments than the window holds: why (planinputs.h), and
    // nothing changes; empty when it was brought back.
    QString bringBack(const planfile::Document &document);
    // What the document held but no list could take.
    const std::vector<planfile::Adjustment> &unread() const { return unreadAdjustments; }

    bool edited() const { return wasEdited; }
    void setEdited(bool edited);

    // The fields changed: the plan again, as an edit.
    void userEdited();
    void recompute();
    // Adds an adjustment if the plan applies it and says where it went in the
    // list; otherwise 提示 says why and nothing changes.
    std::optional<int> add(const core::Adjustment &adjustment);      // by period
    std::optional<int> addDated(const core::Adjustment &adjustment); // by date
    void remove(int index);
    void clear();
    // 提示: why something was refused, or what came of an action; until the
    // next edit.
    void refuse(const QString &why);
    void tell(const QString &what) { refuse(what); }
    void clearRefusal();

signals:
    // A plan of the mode shown, computed: every region shows it.
    void viewShown(const ui::PlanView &view);
    // 提示's text and the loan's error, whose field the form marks.
    void messageChanged(const QString &text, const core::FieldError &error);
    void editedChanged(bool edited);
    // The mode was set with the fields (a state, a request), not switched by the user.
    void modeSet(bool dated);

private:
    core::PlanInput input(std::vector<core::Adjustment> adjustments) const;
    core::DatedInput datedInput(std::vector<core::Adjustment> adjustments) const;
    void recomputeWith(std::vector<core::Adjustment> adjustments);
    void recomputeDated(std::vector<core::Adjustment> adjustments);
    void show(SharedPlan plan); // in its mode
    void showMessage();
    AdjustmentCounts counts() const;

    LoanForm &form;
    LprQuotes &quotes;
    SharedPlan current;
    SharedPlan datedCurrent;
    SharedView shown;
    QString refusal;        // why the last adjustment was not added, until the next edit
    QString note;           // the asking window's, shown in 提示 until the plan is edited
    bool wasEdited = false; // by the user since the plan was made, filled, opened or saved
    std::vector<planfile::Adjustment> unreadAdjustments;
};

} // namespace ui
