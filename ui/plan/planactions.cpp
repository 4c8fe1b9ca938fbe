/*
 * Builds one row with a labelled name field and six buttons, and turns what the user does there
 * into signals without acting on it. The constructor creates the widgets first and then lays out
 * and connects the buttons from a table. Later the name goes in and out through setName() and
 * name(), while show() enables or disables the buttons that need a plan on display.
 */
#include "ui/plan/planactions.h"

#include "ui/common/controls.h"
#include "ui/common/planform.h"
#include "ui/document/planfile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

PlanActions::PlanActions()
{
    setObjectName("planActions");
    // One line, so that the plan below has the height.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    ui.name = new QLineEdit;
    ui.name->setObjectName("planName");
    nameField(ui.name, QStringLiteral("方案名称"));
    ui.name->setPlaceholderText(QStringLiteral("如：首套房 30年等额本息"));
    // The limit also cuts a longer text passed to setName(), not just typing.
    ui.name->setMaxLength(planfile::nameLength);
    QLabel *label = formText(QStringLiteral("方案名称"));
    label->setBuddy(ui.name);
    row->addWidget(label);
    row->addWidget(ui.name, 1);
    // textEdited fires for the user's edits but not for setText(), which is what keeps setName()
    // silent.
    connect(ui.name, &QLineEdit::textEdited, this, &PlanActions::nameEdited);

    ui.open = pushButton(QStringLiteral("打开方案…"), "openPlan");
    ui.save = pushButton(QStringLiteral("保存方案…"), "savePlan");
    ui.pdf = pushButton(QStringLiteral("导出 PDF…"), "exportPdf");
    ui.xlsx = pushButton(QStringLiteral("导出 Excel…"), "exportXlsx");
    ui.addToComparison = pushButton(QStringLiteral("加入对比"), "addToComparison");
    ui.comparison = pushButton(QStringLiteral("方案对比…"), "showComparison");
    giveKey(ui.open, QKeySequence::Open, QStringLiteral("打开保存过的方案文件（.ygplan）"));
    giveKey(ui.save, QKeySequence::Save, QStringLiteral("把贷款、调整和方案名称保存为方案文件"));
    ui.pdf->setToolTip(QStringLiteral("A4 的 PDF：贷款、调整、汇总、图和整张表"));
    ui.xlsx->setToolTip(QStringLiteral("Excel 工作簿：还款计划表和贷款信息两张工作表"));
    ui.addToComparison->setToolTip(QStringLiteral("把当前方案加入方案对比（最多 6 个）"));
    ui.comparison->setToolTip(QStringLiteral("并排比较加入对比的方案"));
    // The order here is the order in the row. The pointers are copied, so the buttons must exist
    // by now; the bool that clicked carries is dropped by the argument-free signals.
    const std::pair<QPushButton *, void (PlanActions::*)()> presses[] = {
        {ui.open, &PlanActions::openRequested},
        {ui.save, &PlanActions::saveRequested},
        {ui.pdf, &PlanActions::pdfRequested},
        {ui.xlsx, &PlanActions::xlsxRequested},
        {ui.addToComparison, &PlanActions::addToComparisonRequested},
        {ui.comparison, &PlanActions::comparisonRequested}};
    for (const auto &[button, request] : presses) {
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, request);
    }
}

QString PlanActions::name() const { return ui.name->text(); }

void PlanActions::setName(const QString &name) { ui.name->setText(name); }

void PlanActions::show(const PlanView &view)
{
    ui.pdf->setEnabled(view.shows);
    ui.xlsx->setEnabled(view.shows);
    ui.addToComparison->setEnabled(view.shows);
}

} // namespace ui
