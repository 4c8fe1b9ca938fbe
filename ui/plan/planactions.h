#pragma once

// The plan as a document: its name (方案名称) and the buttons that keep it
// (打开方案…, 保存方案…), export it (导出 PDF…, 导出 Excel…) and compare it
// (加入对比, 方案对比…). Each button only asks; the window decides.

#include "ui/view/planview.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ui {

class PlanActions : public QWidget
{
    Q_OBJECT
public:
    PlanActions();

    QString name() const;
    // A name brought back is no edit: nameEdited stays silent.
    void setName(const QString &name);
    // The exports and 加入对比 need a plan to show.
    using QWidget::show;
    void show(const PlanView &view);

signals:
    void nameEdited();
    void openRequested();
    void saveRequested();
    void pdfRequested();
    void xlsxRequested();
    void addToComparisonRequested();
    void comparisonRequested();

private:
    struct {
        QLineEdit *name;
        QPushButton *open, *save, *pdf, *xlsx, *addToComparison, *comparison;
    } ui{};
};

} // namespace ui
