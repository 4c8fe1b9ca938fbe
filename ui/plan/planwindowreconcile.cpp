// The plan window's side of 对账: the 对账 pane in the table's place, the
// schedule brought in by a drop, Ctrl+Shift+V or the pane's own buttons, the
// dated plan shown to the pane on every recomputation, the inferred terms
// filled in, and the schedule kept in the plan's file. The pane itself is
// ui/reconcile/reconcilepane.h.

#include "ui/plan/planwindow.h"

#include "ui/chart/planchart.h"
#include "ui/plan/datedfields.h"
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
    connect(ui.reconcile, &ReconcilePane::closeRequested, this, [this] { showReconcilePane(false); });
    return ui.tableOrReconcile;
}

void PlanWindow::showReconcilePane(bool shown)
{
    ui.tableOrReconcile->setCurrentIndex(shown ? 1 : 0);
}

void PlanWindow::connectReconcile()
{
    auto *paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), this);
    paste->setObjectName(QStringLiteral("pasteStatementShortcut"));
    connect(paste, &QShortcut::activated, this, &PlanWindow::pasteStatement);
    connect(ui.reconcile, &ReconcilePane::fillRequested, this, &PlanWindow::fillInferred);
    // A schedule brought in is no edit of the loan: filling in its terms asks
    // only over what the user typed.
    connect(ui.reconcile, &ReconcilePane::statementChanged, this, [this] { showReconcilePane(true); });
    connect(ui.reconcile, &ReconcilePane::reconciled, this, [this] {
        const std::optional<core::Date> from = ui.reconcile->projectionFrom();
        ui.chart->setProjectionFrom(from ? std::optional<QDate>(QDate(from->year, from->month, from->day))
                                         : std::nullopt);
    });
}

// The pane reconciles against the dated plan only: a bank's rows have dates.
void PlanWindow::showReconcile()
{
    if (ui.dated->dated() && dated && dated->result.error.empty())
        ui.reconcile->showPlan(dated->input, dated->result);
    else
        ui.reconcile->showNoPlan();
}

void PlanWindow::fillInferred(const core::DatedInput &input)
{
    if (edited && !askReplace(this))
        return;
    PlanState next = state();
    next.dated = true;
    next.input = input;
    note.clear();
    refusal.clear();
    unreadAdjustments.clear();
    setState(next);
    edited = false;
}

void PlanWindow::takeStatement(const planfile::Document &document)
{
    std::vector<core::StatementRowTexts> rows;
    if (document.statement) {
        rows.reserve(document.statement->size());
        for (const planfile::StatementRow &row : *document.statement) {
            core::StatementRowTexts texts;
            texts.line = row.line;
            for (std::size_t k = 0; k < texts.texts.size(); ++k)
                texts.texts[k] = row.texts[k].toStdString();
            rows.push_back(std::move(texts));
        }
    }
    ui.reconcile->setStatement(rows);
}

void PlanWindow::putStatement(planfile::Document &document) const
{
    if (!ui.reconcile->hasStatement())
        return;
    std::vector<planfile::StatementRow> &rows = document.statement.emplace();
    for (const core::StatementRowTexts &texts : ui.reconcile->statementTexts()) {
        planfile::StatementRow row;
        row.line = texts.line;
        for (std::size_t k = 0; k < texts.texts.size(); ++k)
            row.texts[k] = QString::fromStdString(texts.texts[k]);
        rows.push_back(std::move(row));
    }
}

void PlanWindow::pasteStatement()
{
    showReconcilePane(true);
    ui.reconcile->paste(QGuiApplication::clipboard()->text().toUtf8());
}

void PlanWindow::importStatement(const QString &path)
{
    showReconcilePane(true);
    ui.reconcile->importFile(path);
}

} // namespace ui
