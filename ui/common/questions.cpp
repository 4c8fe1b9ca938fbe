/*
 * Puts the program's questions to the user in message boxes and file dialogs. Most methods wait
 * for the user and turn the outcome into a plain answer, with cancelling as No, cancel or an empty
 * path. notify returns at once instead: its boxes delete themselves when closed, and `notices`
 * remembers them by name, so that a repeated notice finds the box still up and the destructor can
 * remove those left.
 */
#include "ui/common/questions.h"

#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace ui {

namespace {

struct FileDialogText {
    const char *title, *filter, *suffix;
};

FileDialogText dialogText(Questions::FileKind kind)
{
    // Without a default, a kind that has no case of its own gets the Excel text below.
    switch (kind) {
    case Questions::FileKind::csv: return {"另存为 CSV", "CSV 文件 (*.csv)", "csv"};
    case Questions::FileKind::plan: return {"保存方案", "方案文件 (*.ygplan)", "ygplan"};
    case Questions::FileKind::pdf: return {"导出 PDF", "PDF 文件 (*.pdf)", "pdf"};
    case Questions::FileKind::xlsx: break;
    }
    return {"导出 Excel", "Excel 工作簿 (*.xlsx)", "xlsx"};
}

class DialogQuestions final : public Questions
{
public:
    ~DialogQuestions() override
    {
        // Whoever waits for a notice has gone before its questions.
        for (const QPointer<QMessageBox> &box : std::as_const(notices))
            if (box) {
                // Drops the connection that would run `closed` during the delete.
                QObject::disconnect(box, &QObject::destroyed, nullptr, nullptr);
                delete box;
            }
    }

    bool askReplace(QWidget *parent) override
    {
        // No is the default and also what Escape gives, so only a deliberate Yes replaces the
        // plan.
        return QMessageBox::question(parent, QStringLiteral("还款计划表"),
                                     QStringLiteral("还款计划表中的贷款和调整已经修改过。"
                                                    "要用新的贷款替换它们吗？"),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

    Unsaved askUnsaved(QWidget *parent) override
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("还款计划表"),
                        QStringLiteral("还款计划表已经修改过，关闭前要保存吗？"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Save);
        // Escape and closing the box count as Cancel, so neither loses the changes.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save: return Unsaved::save;
        case QMessageBox::Discard: return Unsaved::discard;
        default: return Unsaved::cancel;
        }
    }

    QString askSavePath(QWidget *parent, FileKind kind, const QString &suggested) override
    {
        const FileDialogText text = dialogText(kind);
        QFileDialog dialog(parent, QString::fromUtf8(text.title), suggested, QString::fromUtf8(text.filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromUtf8(text.suffix)); // a typed "计划" saves as 计划.<suffix>
        dialog.selectFile(suggested);
        // A dismissed dialog and an empty selection both give an empty string, the answer for
        // cancelled.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    QString askOpenPath(QWidget *parent, const QString &directory) override
    {
        // Null when cancelled. The second filter admits any file, so the caller cannot rely on the
        // suffix.
        return QFileDialog::getOpenFileName(parent, QStringLiteral("打开方案"), directory,
                                            QStringLiteral("方案文件 (*.ygplan);;所有文件 (*)"));
    }

    QString askStatementPath(QWidget *parent, const QString &directory) override
    {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("导入银行还款计划"), directory,
            QStringLiteral("银行还款计划 (*.csv *.tsv *.txt *.xlsx *.xls);;所有文件 (*)"));
    }

    void warn(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::warning(parent, title, text);
    }

    // Shown with open(): it holds nobody, and is gone when closed.
    void notify(QWidget *parent, const QString &name, const QString &title, const QString &text,
                std::function<void()> closed) override
    {
        // Null both for a name not used yet and for a box already gone; a new box then takes over
        // the entry.
        if (QMessageBox *up = notices.value(name)) {
            up->setText(text);
            return;
        }
        auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
        box->setObjectName(name);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Runs however the box goes, closed by the user or deleted with its parent. QPointers are
        // cleared before destroyed is sent, so `closed` may already raise a notice of the same
        // name. It must hold a function, as calling an empty one throws.
        QObject::connect(box, &QObject::destroyed, box, [closed = std::move(closed)] { closed(); });
        notices.insert(name, box);
        box->open();
    }

private:
    // Weak pointers, since the boxes belong to their parents and delete themselves.
    QHash<QString, QPointer<QMessageBox>> notices;
};

} // namespace

std::unique_ptr<Questions> dialogQuestions() { return std::make_unique<DialogQuestions>(); }

} // namespace ui
