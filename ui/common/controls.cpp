/*
 * Builds the controls of the layout's windows and adjusts how they take focus, text and accessible
 * names. Most builders create the widget through place(), which sets its name and pixel geometry,
 * then apply font, colours or style on top. The naming and tabbing helpers work on finished
 * controls, so they run after the builders. Widgets belong to the parent passed in, and the focus
 * filter belongs to its option group.
 */
#include "ui/common/controls.h"

#include "ui/common/layoutstyle.h"
#include "ui/common/listaccessible.h"
#include "ui/common/wholetext.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {

// A bold caption takes the layout style where it has something to do: scaled,
// in a face without a bold of its own. At scale 1 nothing changes.
void keepBold(QWidget *w, const QFont &font)
{
    if (font.bold() && qApp->devicePixelRatio() > 1 && hasSyntheticBold(font))
        w->setStyle(layoutStyle());
}

void setRole(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    // Starts from the widget's present palette, so roles set earlier survive.
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

// Sends Tab and Backtab to the checked option of a group. One instance watches all the options
// that tabToChosenOption found.
class ChosenOptionFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *option = qobject_cast<QRadioButton *>(watched);
        if (!option || event->type() != QEvent::FocusIn || option->isChecked())
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A click, or setFocus() with its default reason, keeps its target; otherwise an unchecked
        // option could not be focused with the mouse.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        for (QRadioButton *sibling : option->parentWidget()->findChildren<QRadioButton *>())
            if (sibling->isChecked()) {
                // This sends a nested FocusIn through the same filter, but the sibling is checked,
                // so the first test lets it pass and the redirect ends there.
                sibling->setFocus(reason);
                return true;
            }
        // With nothing checked yet, focus stays on the option that Tab reached.
        return false;
    }
};

} // namespace

QLabel *label(QWidget *parent, const char *name, const char *text, QRect twipsGeometry,
              const QFont &font, const QColor &colour)
{
    auto *l = place<QLabel>(parent, name, twipsGeometry, QString::fromUtf8(text));
    l->setFont(font);
    keepBold(l, font);
    if (colour.isValid())
        setRole(l, QPalette::WindowText, colour);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, QRect twipsGeometry,
                    const QFont &font)
{
    auto *b = place<QPushButton>(parent, name, twipsGeometry, QString::fromUtf8(text));
    b->setFont(font);
    keepBold(b, font);
    // Outside a dialog this is off by default, and Return would then do nothing on a focused
    // button.
    b->setAutoDefault(true);
    return b;
}

// The label names the list too, not only its line edit: a list is otherwise
// announced by its text once something is typed (listaccessible.h).
void nameByLabel(QLabel *label, QWidget *field)
{
    label->setBuddy(field);
    if (qobject_cast<QComboBox *>(field))
        nameField(field, label->text());
}

void nameField(QWidget *field, const QString &name)
{
    field->setAccessibleName(name);
    if (auto *list = qobject_cast<QComboBox *>(field)) {
        announceListsByName();
        // The list must be editable by now, since lineEdit() is null otherwise; dropDown() sees to
        // that through offerTypedAsIs().
        list->lineEdit()->setAccessibleName(name);
    }
}

void tabToChosenOption(QWidget *optionGroup)
{
    // Only options that already exist get the filter, so call this once the group is filled.
    auto *filter = new ChosenOptionFocus(optionGroup);
    for (QRadioButton *option : optionGroup->findChildren<QRadioButton *>())
        option->installEventFilter(filter);
}

QGroupBox *frame(QWidget *parent, const char *name, const char *caption, QRect twipsGeometry,
                 const QFont &font)
{
    auto *box = place<QGroupBox>(parent, name, twipsGeometry, QString::fromUtf8(caption));
    box->setFont(font);
    box->setStyle(layoutStyle());
    return box;
}

QLineEdit *textField(QWidget *parent, const char *name, QRect twipsGeometry,
                     Qt::Alignment alignment, const QColor &base)
{
    auto *field = place<QLineEdit>(parent, name, twipsGeometry);
    field->setAlignment(alignment | Qt::AlignVCenter);
    if (base.isValid())
        setGround(field, Ground::field, base);
    return field;
}

void offerTypedAsIs(QComboBox *list, const QStringList &items)
{
    // Must come first: it creates the line edit, along with a default completer that
    // setCompleter(nullptr) then removes.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->addItems(items);
    list->setCurrentIndex(-1); // filling it chose the first
    list->clearEditText();
}

QComboBox *dropDown(QWidget *parent, const char *name, QRect twipsGeometry,
                    const QStringList &items, const QColor &base)
{
    auto *list = place<QComboBox>(parent, name, twipsGeometry);
    list->setMaxVisibleItems(8);
    offerTypedAsIs(list, items);
    setGround(list, Ground::field, base);
    return wholeInput(list);
}

QWidget *rule(QWidget *parent, const char *name, QLine twipsLine, const QColor &colour)
{
    const QPoint a(twips(twipsLine.x1()), twips(twipsLine.y1()));
    const QPoint b(twips(twipsLine.x2()), twips(twipsLine.y2()));
    auto *line = new QWidget(parent);
    line->setObjectName(QString::fromUtf8(name));
    // Ends on the same pixel row make a horizontal rule; anything else is drawn vertical at a's x.
    // The second point must lie right of or below the first, or the length turns negative. The 2
    // px straddle the coordinate: from (10, 20) to (110, 20) gives QRect(10, 19, 100, 2), rows 19
    // and 20.
    const bool horizontal = a.y() == b.y();
    line->setGeometry(horizontal ? QRect(a.x(), a.y() - 1, b.x() - a.x(), 2)
                                 : QRect(a.x() - 1, a.y(), 2, b.y() - a.y()));
    line->setAutoFillBackground(true);
    setRole(line, QPalette::Window, colour); // a line, no text on it
    return line;
}

QStringList numberItems(int first, int last)
{
    // Both ends are included: 1 to 3 gives "1", "2", "3". A first above last gives an empty list.
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}

} // namespace ui
