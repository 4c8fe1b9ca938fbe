#pragma once

// Drop-down lists as screen readers meet them: Qt announces an editable
// list on this desktop by whatever is typed into it ("4.9"), counting on a
// label relation that a list named in code does not have. Here a list's
// name is its accessible name (or its label's text), its value the text.

namespace ui {

// Once, before the first list is asked for its accessible interface; again
// does nothing.
void announceListsByName();

} // namespace ui
