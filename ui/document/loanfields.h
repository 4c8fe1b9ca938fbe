#pragma once

// Every field of the plan's loan, described once: what the form shows (its
// label, unit, accessible name, control and the mode it belongs to), where
// the input keeps it, its key in a plan file and its default, and how the
// exports name it. The form, the plan file's reader and writer, the
// document's inputs and the exports' loan lines are all made from this
// table; a new field is a new row here, a member of the input and one of
// planfile::Loan. Only Qt Core, as planfile.h.

#include "ui/document/planfile.h"
#include "ui/document/planstate.h"

#include <QString>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {

enum class FieldControl {
    text,     // a line edit
    rateList, // an editable list of rates (the commercial or the fund choices)
    pair,     // two option buttons
    check,    // a check box (its text the label)
    list,     // a drop-down list
};

// Where a field shows: in both modes, or only in 按日期计算, or where the
// commercial part floats or the fund part follows its table.
enum class FieldShown { always, dated, datedLpr, notLpr, datedFollows, notFollows, modeChoice };

// How an export writes the field's value.
enum class LineKind {
    none,
    amount, // grouped yuan when it reads, else as typed
    rate,   // as typed, with its percent sign
    unit,   // as typed, with its unit
    spread, // as typed, in 个基点
    date,   // as the plan read it, else as typed
    choice, // the option's text
    whenOn, // a flag's text, only when it is on
};

struct FieldOption {
    const char *word;       // in a plan file
    const char *text;       // on the form and in the exports
    const char *objectName; // of its option button; null for a list's item
};

struct LoanField {
    const char *key;            // in a plan file; the control's objectName
    const char *label;          // the form row's (the first of a shared row's)
    const char *unit;           // after the field; empty for none
    const char *accessibleName; // the control's
    FieldControl control;
    FieldShown shown;
    int row;                    // fields of one form row share it, in order
    core::PlanField error;      // the error marking it; none
    // A text's member; for the others index get/set (a flag: 0 false, 1 true).
    std::string core::DatedInput::*text = nullptr;
    int (*choice)(const PlanState &) = nullptr;
    void (*setChoice)(PlanState &, int) = nullptr;
    planfile::Text planfile::Loan::*fileText = nullptr;
    std::optional<int> (*fileChoice)(const planfile::Loan &) = nullptr;
    void (*setFileChoice)(planfile::Loan &, int) = nullptr;
    bool fileFlag = false;      // a JSON true/false rather than a word
    int defaultChoice = 0;      // a missing key's
    std::vector<FieldOption> options = {};
    const char *toolTip = "";
    const char *placeholder = "";
    const char *exportLabel = ""; // empty: the label
    LineKind line = LineKind::none;
    bool commercial = false, fund = false; // its line shows only with that part
    const char *objectName = nullptr;      // the control's, when not the key
    int fileRank = 0;                      // its place among a plan file's keys
    int lineRank = 0;                      // its line's place among the exports' loan lines
};

// In a plan file's order.
std::span<const LoanField> loanFields();
const LoanField &loanField(const char *key);
// The same in the order a plan file's keys stand in.
std::span<const LoanField *const> loanFieldsInFileOrder();

// Whether the form shows the field for the state's mode and choices.
bool shownIn(const LoanField &field, const PlanState &state);

// The loan of a state as a plan file holds it, and back: every key is
// written; a key the file leaves out takes its default (texts empty).
void writeLoan(const PlanState &state, planfile::Loan &loan);
void readLoan(const planfile::Loan &loan, PlanState &state);

// One line of the exports' 贷款信息: its label and value as written; an
// amount that reads also as fen, a rate that reads also as its value.
struct LoanLine {
    QString label, value;
    std::optional<core::Fen> amount;
    std::optional<core::MicroPercent> rate;
    bool operator==(const LoanLine &) const = default;
};
// What only the computed plan knows: the rates the parts started at and the
// disbursement as read (empty while the plan has an error).
struct LoanLineFacts {
    QString commercialStart, fundStart, disbursed;
};
// The loan lines of a state, in the form's order, for the mode it is in: the
// parts it has, 计算方式 and the dated fields only in 按日期计算.
std::vector<LoanLine> loanLines(const PlanState &state, const LoanLineFacts &facts = {});

} // namespace ui
