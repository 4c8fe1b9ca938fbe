/*
 * Gives a window its plan action, by shortcut and at the top of its context menus. offerPlan puts
 * one filter on the window and on the children it has at that moment, so it must be called once
 * they are built. The filter takes each context menu event before its widget does and shows a menu
 * of its own making.
 */
#include "ui/common/planlink.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

namespace ui {

namespace {

// Shows the window's context menu for any of its widgets: a field's own menu
// with the plan entry on top, or the entry alone elsewhere.
class PlanMenu : public QObject
{
public:
    PlanMenu(QAction *entry, QObject *parent) : QObject(parent), entry(entry) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        std::unique_ptr<QMenu> menu;
        auto *list = qobject_cast<QPlainTextEdit *>(widget->parentWidget());
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            menu.reset(edit->createStandardContextMenu());
        else if (list && widget == list->viewport()) // a scroll area's menu comes to its viewport
            menu.reset(list->createStandardContextMenu(menuEvent->pos()));
        else if (auto *focused = qobject_cast<QPlainTextEdit *>(widget)) // from the keyboard
            menu.reset(focused->createStandardContextMenu());
        else
            menu = std::make_unique<QMenu>();
        // Null when the menu is empty; insertAction then appends the entry, and no separator is
        // needed.
        QAction *first = menu->actions().value(0);
        menu->insertAction(first, entry);
        if (first)
            menu->insertSeparator(first);
        // Returns once the menu has closed, after which `menu` is deleted. The entry belongs to
        // the window and outlives it.
        menu->exec(menuEvent->globalPos());
        // Stops the event here, or the widget would open its own menu as well.
        return true;
    }

private:
    QAction *entry;
};

} // namespace

QAction *offerPlan(QWidget *window, const char *entry)
{
    auto *action = new QAction(QString::fromUtf8(entry), window);
    action->setObjectName("planAction");
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    auto *menu = new PlanMenu(action, window);
    window->installEventFilter(menu);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(menu);
    return action;
}

} // namespace ui
