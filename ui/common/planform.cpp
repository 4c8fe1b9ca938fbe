/*
 * Builds the rows, fields, rate lists and buttons of a grid form and marks the fields an error is
 * about. captionedForm makes the grid, and each row builder appends at the grid's current row
 * count, so the order of calls is the order on screen; tabInRowOrder reads the finished grid and
 * so comes last. A rate list keeps the bare rate as item text and the label in a role of its own,
 * which a delegate joins in the open list. Error marks live on the field itself, as dynamic
 * properties and a child frame.
 */
#include "ui/common/planform.h"

#include "ui/common/controls.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractItemView>
#include <QStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace ui {

namespace {

// Room for a large amount: the fields need no more.
int fieldWidth(const QWidget *field)
{
    // Measured in the font the field has at the call; a font set later does not change the
    // minimum.
    return field->fontMetrics().horizontalAdvance(QStringLiteral("1,000,000,000.00元")) + 12;
}

// Written by offerChoices and read by LabelledChoices.
constexpr int labelRole = Qt::UserRole + 1;

// The open list shows each rate with its label; the item's text, which
// choosing it writes into the field, stays the bare rate.
class LabelledChoices : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString label = index.data(labelRole).toString();
        if (!label.isEmpty())
            option->text = QStringLiteral("%1%　%2").arg(option->text, label);
    }
};

} // namespace

QLineEdit *formField(const char *name, const QString &accessibleName, bool readOnly)
{
    // Made without a parent; the widget whose layout takes it in becomes its owner.
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromUtf8(name));
    nameField(edit, accessibleName);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMinimumWidth(fieldWidth(edit));
    return edit;
}

QComboBox *rateList(const char *name, const QString &accessibleName,
                    const std::vector<RateChoice> &choices)
{
    auto *list = new QComboBox;
    list->setObjectName(QString::fromUtf8(name));
    // lineEdit() below is null on a list that is not editable, so the list must be editable once
    // this returns.
    offerTypedAsIs(list, {});
    // Set before offerChoices, which measures the open list through this delegate.
    list->setItemDelegate(new LabelledChoices(list));
    offerChoices(list, choices);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list->setMinimumWidth(fieldWidth(list));
    nameField(list, accessibleName);
    return list;
}

void offerChoices(QComboBox *list, const std::vector<RateChoice> &choices)
{
    // Taken before clear(), which empties the text as well.
    const QString typed = list->currentText();
    // Holds until the function returns. It silences the list alone: its line edit is an object of
    // its own and still sends its signals.
    const QSignalBlocker quiet(list); // the rate typed does not change
    list->clear();
    for (const RateChoice &choice : choices)
        list->addItem(choice.rate);
    for (int k = 0; k < int(choices.size()); ++k) {
        list->setItemData(k, choices[std::size_t(k)].label, labelRole);
        list->setItemData(k, choices[std::size_t(k)].label, Qt::ToolTipRole);
    }
    // Adding to an empty list makes the first item current and writes its rate into the field.
    // Going back to -1 empties the text, so the typed text is restored after it, not before.
    list->setCurrentIndex(-1);
    list->setEditText(typed);
    // The open list as wide as its labels, not only as its rates.
    QAbstractItemView *view = list->view();
    // A column of 200 with a frame of 1 and a scroll bar of 16 gives 200 + 2 + 16 = 218, so a
    // scroll bar does not cover the labels.
    view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth() +
                          view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view));
}

void tabInRowOrder(QGridLayout *grid)
{
    QList<QWidget *> chain;
    // A widget that takes Tab goes into the chain itself; for a plain container, such as an option
    // pair, its direct children that take Tab go in instead.
    const auto take = [&chain](QWidget *w) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
        else if (!qobject_cast<QComboBox *>(w)) // a list's own line edit goes with it
            for (QWidget *inner : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (inner->focusPolicy() & Qt::TabFocus)
                    chain << inner;
    };
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QLayoutItem *item = grid->itemAtPosition(row, column); item && item->widget()) {
                // itemAtPosition finds a spanning item in each of its cells. An option pair over
                // columns 1 and 2 turns up twice, but is taken only at its own first cell, so that
                // it enters the chain once.
                const int at = grid->indexOf(item->widget());
                int r, c, rows, columns;
                grid->getItemPosition(at, &r, &c, &rows, &columns);
                if (r == row && c == column && !qobject_cast<QLabel *>(item->widget()))
                    take(item->widget());
            }
    // Each call puts one widget right after the one before, so the pairs must be linked from first
    // to last. A chain of one or none needs no call.
    for (qsizetype k = 1; k < chain.size(); ++k)
        QWidget::setTabOrder(chain[k - 1], chain[k]);
}

void FormRow::setVisible(bool visible) const
{
    for (QWidget *w : {label, field, unit})
        if (w)
            w->setVisible(visible);
}

FormRow addShownRow(QGridLayout *grid, const QString &label, QWidget *field, const QString &unit)
{
    // Read before addFormRow, which raises the count.
    const int row = grid->rowCount();
    FormRow shown{addFormRow(grid, label, field, unit), field, nullptr};
    // Column 2 is empty for a field without a unit, and `unit` stays null. A field that spans into
    // it is found here itself; setVisible then sets it twice, to the same effect.
    if (QLayoutItem *item = grid->itemAtPosition(row, 2))
        shown.unit = item->widget();
    return shown;
}

QLabel *formText(const QString &text, const char *name)
{
    auto *label = new QLabel(text);
    if (name)
        label->setObjectName(QString::fromUtf8(name));
    return label;
}

QGridLayout *captionedForm(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    const QFontMetrics fm = box->fontMetrics();
    // A minimum, not a fixed width: a longer label still widens the column, in its own form only.
    grid->setColumnMinimumWidth(0, fm.horizontalAdvance(QStringLiteral("公积金贷款年利率")));
    int unit = 0;
    for (const char *name : {"元", "%", "年"})
        unit = std::max(unit, fm.horizontalAdvance(QString::fromUtf8(name)));
    grid->setColumnMinimumWidth(2, unit);
    // Spare width goes to the fields; labels and units keep theirs.
    grid->setColumnStretch(1, 1);
    return grid;
}

QLabel *addFormRow(QGridLayout *grid, const QString &label, QWidget *field, const QString &unit)
{
    // An empty QGridLayout already counts one row, so the first form row is row 1 and row 0 stays
    // empty.
    const int row = grid->rowCount();
    QLabel *name = formText(label);
    name->setBuddy(field);
    grid->addWidget(name, row, 0);
    // A pair of options without a unit may reach into the units' column, so
    // that the widest pair does not widen every field.
    const bool spans = unit.isEmpty() && !qobject_cast<QLineEdit *>(field) && !qobject_cast<QComboBox *>(field);
    // A line edit or list without a unit stays in column 1, so that its right edge meets the other
    // fields'.
    grid->addWidget(field, row, 1, 1, spans ? 2 : 1);
    if (!unit.isEmpty())
        grid->addWidget(formText(unit), row, 2);
    return name;
}

void addButtonRow(QGridLayout *grid, QPushButton *button)
{
    grid->addWidget(button, grid->rowCount(), 1, Qt::AlignRight);
}

QWidget *optionPair(const char *name, QRadioButton **first, const char *firstName,
                    const QString &firstText, QRadioButton **second, const char *secondName,
                    const QString &secondText)
{
    auto *pair = new QWidget;
    pair->setObjectName(QString::fromUtf8(name));
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    *first = new QRadioButton(firstText);
    (*first)->setObjectName(QString::fromUtf8(firstName));
    (*first)->setChecked(true);
    *second = new QRadioButton(secondText);
    (*second)->setObjectName(QString::fromUtf8(secondName));
    // The layout makes the buttons children of `pair`. Option buttons exclude each other among
    // siblings, so each pair needs a parent of its own.
    row->addWidget(*first);
    row->addWidget(*second);
    row->addStretch(1);
    tabToChosenOption(pair);
    return pair;
}

QPushButton *pushButton(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(text);
    // Off by default outside a QDialog, where a focused button would then ignore Return.
    button->setAutoDefault(true);
    return button;
}

void giveKey(QPushButton *button, const QKeySequence &key, const QString &tip)
{
    auto *press = new QAction(button->text(), button);
    press->setShortcut(key);
    press->setShortcutContext(Qt::WindowShortcut);
    button->addAction(press);
    // Through click(), so the key does what the mouse does, and nothing while the button is
    // disabled.
    QObject::connect(press, &QAction::triggered, button, &QPushButton::click);
    button->setToolTip(
        QStringLiteral("%1（%2）").arg(tip, key.toString(QKeySequence::NativeText)));
}

namespace {

// A red frame laid over a field. Drawn over it rather than styled into it, so
// that the field keeps its size and its look, its palette and so readable
// text, on any style; the red reads on light and dark backgrounds alike.
class ErrorFrame : public QWidget
{
public:
    explicit ErrorFrame(QWidget *field) : QWidget(field)
    {
        setObjectName("fieldErrorFrame");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        field->installEventFilter(this);
        // The filter hears of later resizes only, so the first size is set here.
        setGeometry(field->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget *>(watched)->rect());
        // The field must still handle its own resize.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        constexpr qreal width = 2;
        painter.setPen(QPen(QColor(0xd9, 0x36, 0x3e), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The pen is centred on its line, so the rectangle is inset by half its width: on a 200 by
        // 24 field it runs from 1,1 to 199,23, and the stroke fills the outer 2 pixels without
        // being clipped.
        painter.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }
};

} // namespace

void markFieldError(QWidget *field, const QString &error)
{
    auto *list = qobject_cast<QComboBox *>(field);
    QWidget *text = list && list->lineEdit() ? list->lineEdit() : field;
    const bool marked = !error.isEmpty();
    // Kept at the first call only; later the description may be an error's text, which must not
    // pass for the field's own.
    if (!field->property("fieldErrorBase").isValid())
        field->setProperty("fieldErrorBase", field->accessibleDescription());
    const QString description = marked ? error : field->property("fieldErrorBase").toString();
    // An unset property reads as false, so clearing a field that was never marked ends here too.
    if (field->property("fieldError").toBool() == marked && field->accessibleDescription() == description)
        return; // most keystrokes change nothing here
    for (QWidget *w : {field, text}) {
        w->setProperty("fieldError", marked);
        w->setAccessibleDescription(description);
    }
    QWidget *frame = field->findChild<QWidget *>("fieldErrorFrame", Qt::FindDirectChildrenOnly);
    // Made at the first error, then hidden and shown again; the field owns it.
    if (!frame && marked)
        frame = new ErrorFrame(field);
    if (frame) {
        frame->setVisible(marked);
        // Above the field's other children, such as a list's line edit, which would cover it.
        frame->raise();
    }
}

void markFieldErrors(std::initializer_list<FieldWidget> fields, const core::FieldError &error)
{
    // When `error` is about none of `fields`, all of them are cleared.
    for (const FieldWidget &f : fields)
        markFieldError(f.widget, f.field == error.field ? QString::fromStdString(error.text) : QString());
}

} // namespace ui
