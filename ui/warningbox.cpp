/*
 * Turns a core warning's UTF-8 title and message into a message box and blocks until it is closed.
 */
#include "warningbox.h"

#include <QMessageBox>

namespace ui {

void showWarning(QWidget *parent, const core::Warning &warning)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(warning.title),
                    QString::fromStdString(warning.message), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName("warning");
    box.setWindowModality(Qt::ApplicationModal);
    // Runs a nested event loop; the button pressed is dropped.
    box.exec();
}

} // namespace ui
