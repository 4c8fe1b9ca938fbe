#pragma once

// Helpers for the window tests: find controls by name, type as a user does,
// and answer warning boxes from a timer so that a modal box never hangs a test.

#include <QApplication>
#include <QComboBox>
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace uitest {

template <typename W = QWidget>
W *child(const QWidget *window, const char *name)
{
    W *w = window->findChild<W *>(QString::fromUtf8(name));
    if (!w)
        qFatal("no control named %s", name);
    return w;
}

// Replaces the text of a field or an editable list by typing it.
inline void type(QWidget *control, const QString &text)
{
    QWidget *target = control;
    if (auto *list = qobject_cast<QComboBox *>(control))
        target = list->lineEdit();
    auto *edit = qobject_cast<QLineEdit *>(target);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// The first block of a list that its width wraps onto more than one line, or
// an invalid block when none is.
inline QTextBlock firstWrapped(const QPlainTextEdit *list)
{
    const QTextDocument *document = list->document();
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        document->documentLayout()->blockBoundingRect(b); // laid out only when needed
        if (b.layout()->lineCount() != 1)
            return b;
    }
    return {};
}

// Closes every window and runs their deferred deletes.
inline void closeAllWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QTest::qWait(0);
}

struct SeenWarning {
    QString title, text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QString snapshot; // what `onShown` reported while the box was open
};

// Answers every modal message box with Yes, remembering what it showed.
class WarningCatcher : public QObject
{
public:
    WarningCatcher()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { answer(); });
        timer.start();
    }
    std::function<QString()> onShown;
    QList<SeenWarning> seen;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     onShown ? onShown() : QString()});
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->reject();
    }
    QTimer timer;
};

// For a test class that works on one window: made and shown afresh for each
// test function (call these from init and cleanup), every warning answered.
template <typename W>
class WindowFixture
{
protected:
    void makeWindow()
    {
        window = std::make_unique<W>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window did not show");
        warnings = std::make_unique<WarningCatcher>();
    }
    void dropWindow()
    {
        warnings.reset();
        window.reset();
    }

    std::unique_ptr<W> window;
    std::unique_ptr<WarningCatcher> warnings;
};

} // namespace uitest
