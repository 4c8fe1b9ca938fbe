#pragma once

// Builders for the controls every window is made of: each gets its name as
// objectName and its place in twips.

#include "ui/common/look.h"

#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

template <typename W, typename... Args>
W *place(QWidget *parent, const char *name, QRect twipsGeometry, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(twipsRect(twipsGeometry.x(), twipsGeometry.y(), twipsGeometry.width(),
                             twipsGeometry.height()));
    return w;
}

// A single-line text field; a null base keeps the toolkit's field background.
QLineEdit *textField(QWidget *parent, const char *name, QRect twipsGeometry,
                     Qt::Alignment alignment, const QColor &base = {});

// Makes `list` an editable list of `items` whose text is used exactly as
// typed: no completion, never added to the items, nothing selected at start.
void offerTypedAsIs(QComboBox *list, const QStringList &items);

// An editable drop-down list placed in twips, its text as typed
// (offerTypedAsIs). It is an input, shown whole when it loses the focus
// (wholetext.h).
QComboBox *dropDown(QWidget *parent, const char *name, QRect twipsGeometry,
                    const QStringList &items, const QColor &base);

// A captioned frame. Its caption keeps room for its whole text: the CJK faces
// are emboldened by the rasterizer, wider than their metrics say.
QGroupBox *frame(QWidget *parent, const char *name, const char *caption, QRect twipsGeometry,
                 const QFont &font);

// A label in `font`; a null colour keeps the window's text colour.
QLabel *label(QWidget *parent, const char *name, const char *text, QRect twipsGeometry,
              const QFont &font = layoutFont(songTi, 9, true), const QColor &colour = {});

// A push button that Return presses too, as on Windows.
QPushButton *button(QWidget *parent, const char *name, const char *text, QRect twipsGeometry,
                    const QFont &font = layoutFont(songTi, 9, true));

// A row: its label names the field for screen readers (the label is the
// field's buddy; an editable list's own line edit gets the name too).
void nameByLabel(QLabel *label, QWidget *field);
template <typename Field>
Field *labelled(QLabel *label, Field *field)
{
    nameByLabel(label, field);
    return field;
}

// Names a field for screen readers by a text, where no one label says it all.
void nameField(QWidget *field, const QString &name);

// Tabbing into a group of option buttons lands on the chosen one, as on
// Windows; Qt would stop at whichever comes first in the tab order.
void tabToChosenOption(QWidget *optionGroup);

// A straight rule 2 px wide from one point to another, in twips.
QWidget *rule(QWidget *parent, const char *name, QLine twipsLine, const QColor &colour);

// The whole numbers first..last as plain digits.
QStringList numberItems(int first, int last);

} // namespace ui
