#pragma once

// The repayment plan window (还款计划表): a loan's every month, for a single
// or a combined loan, recomputed on every edit; shown as a table, a chart
// and summaries, copied or saved as CSV; kept as a plan file, exported as
// PDF or a workbook, or kept for the comparison (方案对比). Prepayments and
// rate changes are added through the adjustment panel.
//
// The window only assembles and wires three parts: the loan's form
// (LoanForm, both modes' fields), the session (PlanSession: the state, the
// one snapshot per computation every region shows, the adjustments and 提示)
// and the document (DocumentActions: files, exports, drops, the caption).
// 计算方式 按日期计算 computes the same loan on real dates, with the LPR
// quotes the user assumes; each mode keeps its own list of adjustments, and
// switching keeps both. Errors and refusals go to 提示; every question and
// failure box goes through Questions, which the owner hands in.

#include "ui/plan/plansession.h"

#include <QWidget>
#include <memory>

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace ui {

class AdjustmentPanel;
class DocumentActions;
class LoanForm;
class LprQuotes;
class PlanActions;
class PlanChart;
class PlanSummary;
class PlanTablePane;
class Questions;
class ReconcilePane;
class ScenarioStore;

class PlanWindow : public QWidget
{
    Q_OBJECT
public:
    // The stores and the questions must outlive the window.
    PlanWindow(LprQuotes &quotes, ScenarioStore &scenarios, Questions &questions);
    ~PlanWindow() override;

    // Makes the plan that of the request: its commercial loan with no fund
    // part, its adjustments; the method stays unless the request gives one.
    // A plan the user has edited is replaced only if the user agrees; false
    // when it was kept.
    bool fill(const PlanRequest &request);
    // The main window's loan: amount, rate and years.
    bool setLoan(const QString &commercialAmount, const QString &commercialRate, const QString &years);
    // A .ygplan file, or a document read from one (path), or a kept scenario.
    bool openPlanFile(const QString &path);
    bool openDocument(const planfile::Document &document, const QString &path);
    bool loadScenario(const planfile::Document &scenario);

    PlanSession &session() { return *planSession; }
    const PlanSession &session() const { return *planSession; }
    DocumentActions &documents() { return *documentActions; }
    const core::PlanResult &plan() const { return planSession->plan()->result; }
    const SharedPlan &snapshot() const { return planSession->plan(); }
    const SharedPlan &datedSnapshot() const { return planSession->datedPlan(); }
    const SharedView &view() const { return planSession->view(); }

signals:
    // 方案对比… was pressed: the comparison window is its owner's to bring up.
    void comparisonRequested();
    // 利率表… was pressed: the LPR与公积金利率 window is the keeper's to show.
    void rateTablesRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createUi();
    QWidget *createInputPane(bool shortScreen);
    QWidget *createOutputPane(bool withSummary);
    QWidget *scrolling(QWidget *column, const char *name);
    void createFixedConnections();
    void placeOnScreen();
    void showView(const PlanView &view);
    // 对账 (ui/plan/planwindowreconcile.cpp): the 对账 pane in the table's
    // place, what it asks of the window, and the dated plan it is shown.
    QWidget *createReconcile(PlanTablePane *table);
    void connectReconcile();
    void showReconcilePane(bool shown);
    void showReconcile();
    void fillInferred(const core::DatedInput &input);
    void pasteStatement();

    LprQuotes &quotes;
    struct {
        LoanForm *form;
        QLabel *message;
        PlanSummary *summary;
        QWidget *house;
        PlanTablePane *table;
        PlanChart *chart;
        AdjustmentPanel *adjustments;
        PlanActions *actions;
        QStackedWidget *tableOrReconcile;
        ReconcilePane *reconcile;
    } ui{};
    QToolButton *houseFold = nullptr;
    std::unique_ptr<PlanSession> planSession;
    std::unique_ptr<DocumentActions> documentActions;
};

} // namespace ui
