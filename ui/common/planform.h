#pragma once

// The form builders of the windows laid out with Qt layouts: right-aligned
// fields, editable rate lists with labelled choices, captioned forms whose
// label and unit columns line up, option pairs and push buttons.

// Qt 6.4's moc cannot parse <compare>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/plan/plantypes.h"
#endif

#include <QString>
#include <initializer_list>
#include <vector>

class QComboBox;
class QKeySequence;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {

// A choice of an editable rate list: the rate as the number rule reads it
// ("3.05"), which is what choosing it writes, and what it is ("5年期以上LPR减45个基点").
struct RateChoice {
    QString rate, label;
};

// A right-aligned field wide enough for a large amount.
QLineEdit *formField(const char *name, const QString &accessibleName, bool readOnly = false);
// An editable list offering `choices`, each shown with its label; what is
// typed or chosen stays a plain rate.
QComboBox *rateList(const char *name, const QString &accessibleName,
                    const std::vector<RateChoice> &choices);
QLabel *formText(const QString &text, const char *name = nullptr);
// A captioned form on `box`. The forms share the widths of their label and
// unit columns, so that their fields line up.
QGridLayout *captionedForm(QWidget *box);
// A row of the form: its label (the field's buddy, returned), the field and
// its unit.
QLabel *addFormRow(QGridLayout *grid, const QString &label, QWidget *field, const QString &unit);
// A button under a form's fields, at their right edge.
void addButtonRow(QGridLayout *grid, QPushButton *button);
// Two option buttons side by side, the first chosen; Tab lands on the chosen one.
QWidget *optionPair(const char *name, QRadioButton **first, const char *firstName,
                    const QString &firstText, QRadioButton **second, const char *secondName,
                    const QString &secondText);
// Marks `field` as the one an error is about, or clears the mark when
// `error` is empty: a red frame (dynamic property "fieldError") and the error
// as its accessible description, its own description back once cleared. It
// never takes the focus. An editable list is marked on its text field too.
void markFieldError(QWidget *field, const QString &error);
// Marks, of `fields`, the one `error` is about; clears the others.
struct FieldWidget {
    core::PlanField field;
    QWidget *widget;
};
void markFieldErrors(std::initializer_list<FieldWidget> fields, const core::FieldError &error);

// A push button that Return presses too, named by its text for screen readers.
QPushButton *pushButton(const QString &text, const char *name);
// A key that presses the button anywhere in its window, named in its tooltip.
void giveKey(QPushButton *button, const QKeySequence &key, const QString &tip);

// A row that shows only where it applies: its label, field and unit go together.
struct FormRow {
    QWidget *label = nullptr, *field = nullptr, *unit = nullptr;
    void setVisible(bool visible) const;
};
FormRow addShownRow(QGridLayout *grid, const QString &label, QWidget *field, const QString &unit);
// Tab follows the form's rows top to bottom, whatever order their fields
// were made in.
void tabInRowOrder(QGridLayout *grid);
// Offers `choices` in a list made by rateList instead of its own; what is typed stays.
void offerChoices(QComboBox *list, const std::vector<RateChoice> &choices);

} // namespace ui
