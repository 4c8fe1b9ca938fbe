#include "controls.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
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
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        for (QRadioButton *sibling : option->parentWidget()->findChildren<QRadioButton *>())
            if (sibling->isChecked()) {
                sibling->setFocus(reason);
                return true;
            }
        return false;
    }
};

} // namespace

void nameByLabel(QLabel *label, QWidget *field)
{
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
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->setMaxVisibleItems(8);
    list->addItems(items);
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
    const bool horizontal = a.y() == b.y();
    line->setGeometry(horizontal ? QRect(a.x(), a.y() - 1, b.x() - a.x(), 2)
                                 : QRect(a.x() - 1, a.y(), 2, b.y() - a.y()));
    line->setAutoFillBackground(true);
    setRoleColour(line, QPalette::Window, colour);
    return line;
}

QStringList numberItems(int first, int last)
{
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}

QStringList presetRates()
{
    return {"5.75", "6.39", "5.81", "6.84", "6.04",  "7.11", "7.20", "7.38", "7.56", "7.83",
            "8.61", "6.65", "7.74", "8.51", "6.579", "7.47", "8.22", "6.35", "7.47", "8.22",
            "5.23", "7.92", "5.04", "6.12", "6.73",  "4.28", "5.94", "6.53", "4.16", "5.05"};
}

} // namespace ui

namespace ui {

QRect keepOnScreen(QRect client)
{
    const QScreen *screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return client;
    const QRect area = screen->availableGeometry();
    if (area.contains(client))
        return client;
    // Keep the size; a window larger than the area keeps its top-left corner in it.
    client.moveLeft(std::max(area.left(), std::min(client.left(), area.right() + 1 - client.width())));
    client.moveTop(std::max(area.top(), std::min(client.top(), area.bottom() + 1 - client.height())));
    return client;
}

void setUpWindow(QWidget *window, const char *name, const char *caption, QRect twipsClient,
                 Border border, Qt::WindowFlags buttons)
{
    window->setObjectName(QString::fromUtf8(name));
    window->setWindowTitle(QString::fromUtf8(caption));
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | buttons);
    const QRect client = keepOnScreen(twipsRect(twipsClient.x(), twipsClient.y(),
                                                twipsClient.width(), twipsClient.height()));
    window->setGeometry(client);
    if (border == Border::fixed)
        window->setFixedSize(client.size());
}

} // namespace ui
