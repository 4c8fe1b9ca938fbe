#include "ui/classic/warningbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace ui {

int titleWidth(const QString &title)
{
    // Window managers draw titles in a font of their own, often bold, beside
    // an icon and up to three buttons, each about as wide as the bar is tall.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int bar = metrics.height() + 10;
    return metrics.horizontalAdvance(title) + 4 * bar + 16;
}

void showWarning(QWidget *parent, const core::Warning &warning)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(warning.title),
                    QString::fromStdString(warning.message), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName("warning");
    box.setWindowModality(Qt::ApplicationModal);
    // The box sizes itself to its layout, allowing the title a little room only.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box.windowTitle()), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace ui
