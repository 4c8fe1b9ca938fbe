/*
 * Replaces Qt's accessible interface for combo boxes with one that keeps a list's name apart from
 * its text. Once announceListsByName() has installed the factory, Qt calls it when an interface is
 * first wanted, and the object it returns reads the live widget on each query, holding no state of
 * its own.
 */
#include "ui/common/listaccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace ui {

namespace {

// Qt's own list interface in all but the name: role, children (the popup's
// list, then the line edit of an editable list), states and actions.
class AccessibleList : public QAccessibleWidget
{
public:
    explicit AccessibleList(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        const QString value =
            list()->isEditable() ? list()->lineEdit()->text() : list()->currentText();
        if (t == QAccessible::Value)
            return value;
        // The base class looks up the accessible name or the buddy label. With "4.9" typed, a
        // named list reports its name, and 4.9 as its value; a list with no name reports 4.9 for
        // both.
        const QString own = QAccessibleWidget::text(t);
        return t == QAccessible::Name && own.isEmpty() ? value : own;
    }

    // This count, child() and indexOfChild() must agree: the popup's view is 0, and the line edit
    // is 1 and exists only while the list is editable.
    int childCount() const override { return list()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(list()->view());
        if (index == 1 && list()->isEditable())
            return QAccessible::queryAccessibleInterface(list()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == list()->view())
            return 0;
        if (list()->isEditable() && child->object() == list()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return list()->isEditable() ? QAccessible::queryAccessibleInterface(list()->lineEdit())
                                    : nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        s.editable = list()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Both actions toggle the popup, going by the same visibility that state() reports as
    // expanded. Other actions, such as setting focus, go to the base class.
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (list()->view()->isVisible())
                list()->hidePopup();
            else
                list()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    // The unchecked cast holds because the constructor accepts nothing but a QComboBox.
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *listInterface(const QString &className, QObject *object)
{
    // Qt asks with the object's own class name first, then with those of its base classes, so a
    // subclass of QComboBox gets here too unless another factory claims it earlier. Null passes
    // the object on.
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new AccessibleList(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

void announceListsByName()
{
    // The initialiser of a local static runs on the first call only, which keeps the factory from
    // being installed again.
    static const bool installed = [] {
        QAccessible::installFactory(listInterface);
        return true;
    }();
    (void)installed;
}

} // namespace ui
