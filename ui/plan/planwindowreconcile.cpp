// The plan window's side of 对账: the 对账 pane in the table's place, the
// schedule brought in by the pane's buttons, Ctrl+Shift+V or a drop, the
// dated plan shown to the pane on every computation, the inferred terms
// filled in, and the projection marked in the chart. The pane itself is
// ui/reconcile/reconcilepane.h; the plan file's side, DocumentActions.

#include "ui/plan/planwindow.h"

#include "ui/chart/planchart.h"
#include "ui/plan/documentactions.h"
#include "ui/plan/plantablepane.h"
#include "ui/reconcile/reconcilepane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>

namespace ui {

// The 对账 pane takes the table's place, the chart staying under it, so
// that neither a tab bar's height nor its width is taken from the table.
QWidget *PlanWindow::createReconcile(PlanTablePane *table)
{
    ui.tableOrReconcile = new QStackedWidget;
    ui.tableOrReconcile->setObjectName(QStringLiteral("tableOrReconcile"));
    ui.tableOrReconcile->addWidget(table);
    ui.reconcile = new ReconcilePane;
    ui.tableOrReconcile->addWidget(ui.reconcile);
    auto *open = new QPushButton(QStringLiteral("对账…"));
    open->setObjectName(QStringLiteral("showReconcile"));
    open->setAccessibleName(QStringLiteral("对账"));
    open->setToolTip(QStringLiteral("导入或粘贴银行的还款计划，逐行对账"));
    table->addButton(open);
    connect(open, &QPushButton::clicked, this, [this] { showReconcilePane(true); });
    return ui.tableOrReconcile;
}

void PlanWindow::connectReconcile()
{
    ui.reconcile->askStatementPath = [this] { return documentActions->askStatementPath(); };
    auto *paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), this);
    paste->setObjectName(QStringLiteral("pasteStatementShortcut"));
    connect(paste, &QShortcut::activated, this, &PlanWindow::pasteStatement);
    connect(ui.reconcile, &ReconcilePane::closeRequested, this, [this] { showReconcilePane(false); });
    connect(ui.reconcile, &ReconcilePane::fillRequested, this, &PlanWindow::fillInferred);
    connect(ui.reconcile, &ReconcilePane::statementChanged, this, [this] {
        showReconcilePane(true);
        documentActions->keptChanged(); // the file keeps the schedule
    });
    connect(ui.reconcile, &ReconcilePane::reconciled, this, [this] {
        const std::optional<core::Date> from = ui.reconcile->projectionFrom();
        ui.chart->setProjectionFrom(from ? std::optional<QDate>(QDate(from->year, from->month, from->day))
                                         : std::nullopt);
    });
}

void PlanWindow::showReconcilePane(bool shown) { ui.tableOrReconcile->setCurrentIndex(shown ? 1 : 0); }

// The pane reconciles against the dated plan only: a bank's rows have dates.
void PlanWindow::showReconcile()
{
    const SharedPlan &dated = planSession->datedPlan();
    if (planSession->dated() && dated && dated->result.error.empty())
        ui.reconcile->showPlan(dated->dated(), dated->result);
    else
        ui.reconcile->showNoPlan();
}

// 按日期计算 with the inferred terms, the events as its adjustments; the
// periodic list stays as it was.
void PlanWindow::fillInferred(const core::DatedInput &input)
{
    if (!documentActions->mayReplace())
        return;
    PlanState next = planSession->state();
    next.dated = true;
    next.input = input;
    next.input.assumedQuotes.clear(); // the window's own
    planSession->setState(next);
    planSession->setEdited(true);
}

void PlanWindow::pasteStatement()
{
    showReconcilePane(true);
    ui.reconcile->paste(QGuiApplication::clipboard()->text().toUtf8());
}

} // namespace ui
