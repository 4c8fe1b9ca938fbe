/*
 * Builds the widgets of a form laid out in twips: each builder creates a child of the given
 * parent, names it, applies font or colours and returns it for further setup. Two small helpers
 * adjust Qt's behaviour: a style that keeps group box captions whole, and an event filter that
 * makes tabbing into a group of radio buttons land on the checked one.
 */
#include "controls.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>

namespace ui {

namespace {

class WholeCaptionStyle : public QProxyStyle
{
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl part, const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control == CC_GroupBox && part == SC_GroupBoxLabel && box && widget) {
            QFont bold = widget->font();
            bold.setBold(true);
            // Measured in bold whatever the box's own weight, plus 4 px, and the rectangle is only
            // ever widened: a bold text of 70 px turns a width of 60 into 74, while a width of 80
            // stays.
            const int needed = QFontMetrics(bold).horizontalAdvance(box->text) + 4;
            rect.setWidth(std::max(rect.width(), needed));
        }
        return rect;
    }
};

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
        // Only Tab and Shift+Tab are redirected. Focus from a click or an arrow key goes through,
        // or another option could not be reached.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        for (QRadioButton *sibling : option->parentWidget()->findChildren<QRadioButton *>())
            if (sibling->isChecked()) {
                // The sibling receives its own FocusIn through this filter, but being checked it
                // passes at once, so there is no loop. Returning true keeps the first event from
                // the unchecked option.
                sibling->setFocus(reason);
                return true;
            }
        // With no option checked the focus stays where it went.
        return false;
    }
};

} // namespace

QLabel *label(QWidget *parent, const char *name, const char *text, QRect twipsGeometry,
              const QFont &font, const QColor &colour)
{
    auto *l = place<QLabel>(parent, name, twipsGeometry, QString::fromUtf8(text));
    l->setFont(font);
    if (colour.isValid())
        setRoleColour(l, QPalette::WindowText, colour);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, QRect twipsGeometry,
                    const QFont &font)
{
    auto *b = place<QPushButton>(parent, name, twipsGeometry, QString::fromUtf8(text));
    b->setFont(font);
    b->setAutoDefault(true);
    return b;
}

void nameByLabel(QLabel *label, QWidget *field)
{
    // An editable list hands the focus to its inner line edit, which needs the name itself. The
    // list must be editable, since lineEdit() is null otherwise; nameField has the same condition.
    label->setBuddy(field);
    if (auto *list = qobject_cast<QComboBox *>(field))
        list->lineEdit()->setAccessibleName(label->text());
}

void nameField(QWidget *field, const QString &name)
{
    field->setAccessibleName(name);
    if (auto *list = qobject_cast<QComboBox *>(field))
        list->lineEdit()->setAccessibleName(name);
}

void tabToChosenOption(QWidget *optionGroup)
{
    // The group owns the filter. Only options that exist at this call are covered, so it comes
    // after they are added.
    auto *filter = new ChosenOptionFocus(optionGroup);
    for (QRadioButton *option : optionGroup->findChildren<QRadioButton *>())
        option->installEventFilter(filter);
}

QGroupBox *frame(QWidget *parent, const char *name, const char *caption, QRect twipsGeometry,
                 const QFont &font)
{
    auto *box = place<QGroupBox>(parent, name, twipsGeometry, QString::fromUtf8(caption));
    box->setFont(font);
    auto *style = new WholeCaptionStyle;
    // setStyle does not take ownership; as a child of the box the style is deleted with it.
    style->setParent(box);
    box->setStyle(style);
    return box;
}

QLineEdit *textField(QWidget *parent, const char *name, QRect twipsGeometry,
                     Qt::Alignment alignment, const QColor &base)
{
    auto *field = place<QLineEdit>(parent, name, twipsGeometry);
    field->setAlignment(alignment | Qt::AlignVCenter);
    if (base.isValid())
        setRoleColour(field, QPalette::Base, base);
    return field;
}

QComboBox *dropDown(QWidget *parent, const char *name, QRect twipsGeometry,
                    const QStringList &items, const QColor &base)
{
    auto *list = place<QComboBox>(parent, name, twipsGeometry);
    // Made editable first, as the completer and the edit text belong to the line edit this
    // creates.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->setMaxVisibleItems(8);
    list->addItems(items);
    // Adding items to an empty list selects the first one; this and the next line make the field
    // start blank.
    list->setCurrentIndex(-1);
    list->clearEditText();
    setRoleColour(list, QPalette::Base, base);
    return list;
}

QWidget *rule(QWidget *parent, const char *name, QLine twipsLine, const QColor &colour)
{
    const QPoint a(twips(twipsLine.x1()), twips(twipsLine.y1()));
    const QPoint b(twips(twipsLine.x2()), twips(twipsLine.y2()));
    auto *line = new QWidget(parent);
    line->setObjectName(QString::fromUtf8(name));
    // Compared in pixels, after conversion. The rule is 2 px thick around the line: at y = 100 it
    // covers rows 99 and 100. Its ends must run left to right or top to bottom, or the size turns
    // negative.
    const bool horizontal = a.y() == b.y();
    line->setGeometry(horizontal ? QRect(a.x(), a.y() - 1, b.x() - a.x(), 2)
                                 : QRect(a.x() - 1, a.y(), 2, b.y() - a.y()));
    line->setAutoFillBackground(true);
    setRoleColour(line, QPalette::Window, colour);
    return line;
}

QStringList numberItems(int first, int last)
{
    // Both ends are included, 1 to 3 giving "1", "2", "3"; a last below first gives an empty list.
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}

} // namespace ui
