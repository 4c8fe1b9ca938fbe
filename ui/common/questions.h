#pragma once

// Every question and message box of the plan's windows passes through one
// Questions: the program's asks with boxes and file dialogs, a test's answers
// from a script. So no test has to find a box on screen, and no window opens
// a modal loop of its own.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ui {

class Questions
{
public:
    virtual ~Questions() = default;

    // What becomes of an edited plan that is about to close.
    enum class Unsaved { save, discard, cancel };
    // The files a path is asked for; each has its dialog title and suffix.
    enum class FileKind { csv, plan, pdf, xlsx };

    // Whether a plan the user has edited may be replaced (是/否).
    virtual bool askReplace(QWidget *parent) = 0;
    // 保存 / 不保存 / 取消.
    virtual Unsaved askUnsaved(QWidget *parent) = 0;
    // Where to save, from a suggested path; empty cancels.
    virtual QString askSavePath(QWidget *parent, FileKind kind, const QString &suggested) = 0;
    // Which plan file to open, from a folder; empty cancels.
    virtual QString askOpenPath(QWidget *parent, const QString &directory) = 0;
    // Which bank schedule to bring in for 对账 (.csv .tsv .txt .xlsx .xls); empty cancels.
    virtual QString askStatementPath(QWidget *parent, const QString &directory) = 0;
    // A failure the user must see: a warning box.
    virtual void warn(QWidget *parent, const QString &title, const QString &text) = 0;
    // A warning shown without waiting for it. While the notice called `name`
    // is up, it only says `text` instead (`parent` and `closed` are the first
    // call's); `closed` runs once it has gone.
    virtual void notify(QWidget *parent, const QString &name, const QString &title, const QString &text,
                        std::function<void()> closed) = 0;
};

// Message boxes and file dialogs.
std::unique_ptr<Questions> dialogQuestions();

} // namespace ui
