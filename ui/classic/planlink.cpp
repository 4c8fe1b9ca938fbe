#include "ui/classic/planlink.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

namespace ui {

namespace {

// Shows the window's context menu for any of its widgets: a field's own menu
// with the plan entry on top, or the entry alone elsewhere. From the mouse,
// from the Menu key (the desktop sends a keyboard context menu event to the
// focus), and from Shift+F10, which Qt leaves to the program.
class PlanMenu : public QObject
{
public:
    PlanMenu(QAction *entry, QObject *parent) : QObject(parent), entry(entry) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::ContextMenu) {
            const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            show(widget, menuEvent->pos(), menuEvent->globalPos());
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
                return false;
            // Where the keyboard's menu opens: at the text cursor.
            const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            show(widget, at, widget->mapToGlobal(at));
            return true;
        }
        return false;
    }

private:
    void show(QWidget *widget, QPoint pos, QPoint globalPos)
    {
        std::unique_ptr<QMenu> menu;
        auto *list = qobject_cast<QPlainTextEdit *>(widget->parentWidget());
        auto *dropDown = qobject_cast<QComboBox *>(widget);
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            menu.reset(edit->createStandardContextMenu());
        else if (dropDown && dropDown->lineEdit()) // from the keyboard: the list has the focus
            menu.reset(dropDown->lineEdit()->createStandardContextMenu());
        else if (list && widget == list->viewport()) // a scroll area's menu comes to its viewport
            menu.reset(list->createStandardContextMenu(pos));
        else if (auto *focused = qobject_cast<QPlainTextEdit *>(widget)) // from the keyboard
            menu.reset(focused->createStandardContextMenu());
        else
            menu = std::make_unique<QMenu>();
        QAction *first = menu->actions().value(0);
        menu->insertAction(first, entry);
        if (first)
            menu->insertSeparator(first);
        menu->exec(globalPos);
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
