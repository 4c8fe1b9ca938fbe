#pragma once

// Figures shown whole. A text wider than its field is drawn in a smaller size
// until it fits, the field keeping its place and size, and the whole text is
// the field's tooltip too: no field shows part of a number as if it were the
// number. Below 9 px a figure is guessed rather than read: a text that does
// not fit even then is shown at 9 px, cut short by "…", whole in the tooltip.

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

// A result field: fitted whenever its text changes.
QLineEdit *wholeResult(QLineEdit *field);

// An input: fitted once it loses the focus, at full size again while typed in
// (it scrolls then, as every field does).
QLineEdit *wholeInput(QLineEdit *field);
QComboBox *wholeInput(QComboBox *list);

// The month list: its lines drawn smaller until the longest fits the width,
// each month on one line. Called after the list's text is set; nothing is
// measured before.
void fitLines(QPlainTextEdit *list);

} // namespace ui
