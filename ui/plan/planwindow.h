#pragma once

// The repayment plan window (还款计划表): a loan's every month, for a single
// or a combined loan, recomputed by core::makePlan on every edit; shown as a
// table, a chart and summaries, copied or saved as CSV; kept as a plan file,
// exported as PDF or a workbook, or kept for the comparison (方案对比). Prepayments and rate
// changes are added through the adjustment panel to a list that every
// recomputation reads again, with the interest they save and what the other
// prepayment strategy would give. Errors, and adjustments refused, go to one
// label (提示), never to a box.
//
// Each recomputation makes one PlanSnapshot, and of it one PlanView
// (ui/view/planview.h), which every region shows; the window keeps nothing
// else of the plan.
//
// 计算方式 按日期计算 computes the same loan on real dates instead
// (core::makeDatedPlan, with the dated rows of ui/plan/datedfields.h and
// the LPR quotes the user assumes), into a DatedSnapshot the same regions
// show; each mode keeps its own list of adjustments, and switching keeps
// both.

#include "ui/view/planview.h"
#include "ui/document/planfile.h"
#include "ui/document/planstate.h"

#include <QSignalBlocker>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace ui {

class AdjustmentPanel;
struct AdjustmentCounts;
class PlanActions;
class ScenarioStore;
class DatedFields;
class PlanChart;
class PlanSummary;
class PlanTablePane;
class ReconcilePane;

// What another window asks the plan to show: a commercial loan, and when
// given, its first payment, its method and its prepayments or rate changes.
struct PlanRequest {
    QString commercialAmount, commercialRate, years;
    QString firstYear, firstMonth; // empty: keep the window's
    std::vector<core::Adjustment> adjustments;
    std::optional<core::PlanMethod> method = std::nullopt; // none: keep the window's
    QString refusal = {}; // why an adjustment the asking window meant could not be made
    QString note = {};    // where the asking window's own figures differ from the plan's
};

class PlanWindow : public QWidget
{
    Q_OBJECT
public:
    PlanWindow();

    // Makes the plan that of the request: its commercial loan with no fund
    // part, its adjustments; the method stays unless the request gives one.
    // Recomputes once. A plan the user has edited is replaced only if
    // askReplace agrees; false when it was kept.
    bool fill(const PlanRequest &request);
    // The main window's loan: amount, rate and years.
    bool setLoan(const QString &commercialAmount, const QString &commercialRate,
                 const QString &years);

    // Brings back the plan of a .ygplan file; an unreadable file shows a
    // warning box naming it, and changes nothing. True when it was read.
    // (ui/plan/planwindowfile.cpp, with the rest of the plan as a document.)
    bool openPlanFile(const QString &path);
    // The same for a file already read, asking first over an edited plan.
    bool openDocument(const planfile::Document &document, const QString &path);
    // The window's plan as a file holds it: 方案名称, the fields as typed, the
    // adjustments.
    planfile::Document document() const;
    // Through QSaveFile; a failure shows a warning box and changes nothing.
    bool savePlanFile(const QString &path);
    // A PDF or, by any other suffix, a workbook; a failure shows a warning box
    // and leaves no file. False too when the plan has an error.
    bool exportPlan(const QString &path);
    // Brings back a kept scenario, asking first over an edited plan.
    bool loadScenario(const planfile::Document &scenario);
    QString planName() const;
    // The file the plan was opened from or saved to; empty for none.
    QString planFile() const { return planPath; }

    const core::PlanResult &plan() const { return current->result; }
    const SharedPlan &snapshot() const { return current; }
    // The last dated plan (按日期计算), made while that mode shows.
    const SharedDated &datedSnapshot() const { return dated; }
    // What the regions show, of the mode shown.
    const SharedView &view() const { return shown; }

    // Every input of both modes (planstate.h), and back: setState recomputes
    // once and leaves `edited` to the caller.
    PlanState state() const;
    void setState(const PlanState &state);

    // Writes the plan as CSV (UTF-8 with a BOM) through QSaveFile; a failure
    // shows a warning box and leaves no file. False when nothing was written.
    bool saveCsv(const QString &path);
    // 还款计划表-<金额>元-<年数>年.csv
    QString suggestedFileName() const;
    // Asks where 另存为 CSV… saves, from a suggested path; empty cancels.
    // A file dialog unless replaced (tests do).
    std::function<QString(QWidget *parent, const QString &suggestedPath)> askSavePath;
    // Asks whether a plan the user has edited may be replaced (是/否). A
    // question box unless replaced (tests do).
    std::function<bool(QWidget *parent)> askReplace;
    // The file dialogs of 保存方案…, 打开方案… (from a folder) and the exports
    // (the suggestion's suffix says which); empty cancels.
    std::function<QString(QWidget *parent, const QString &suggestedPath)> askPlanSavePath;
    std::function<QString(QWidget *parent, const QString &directory)> askPlanOpenPath;
    std::function<QString(QWidget *parent, const QString &suggestedPath)> askExportPath;
    // Where 加入对比 keeps the plan: the program's store unless set (tests do).
    ScenarioStore *scenarios = nullptr;

signals:
    // 方案对比… was pressed: the comparison window is its owner's to bring up.
    void comparisonRequested();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

signals:
    // 利率表… was pressed: the LPR与公积金利率 window is the keeper's to show.
    void rateTablesRequested();

private:
    QWidget *createInputPane();
    QWidget *createOutputPane();
    QWidget *createInputs();
    void connectControls();
    void placeOnScreen();
    // The loan fields kept quiet while several are set, for one recomputation after.
    std::array<QSignalBlocker, 9> quietLoanFields();
    core::PlanInput input(std::vector<core::Adjustment> adjustments) const;
    void userEdited();
    void fillFromHousePrice(const QString &commercialAmount, const QString &fundAmount);
    void addToComparison();
    void recompute();
    void recomputeWith(std::vector<core::Adjustment> adjustments);
    void showPlan(SharedPlan snapshot);
    void showView(const PlanView &view);
    void showMessage();
    void markFields(const core::FieldError &error);
    void add(const core::Adjustment &adjustment);
    void refuse(const QString &why);
    void clearRefusal();
    void saveAs();
    static QString askCsvPath(QWidget *parent, const QString &suggested);
    QWidget *createActions();
    bool bringBack(const planfile::Document &document, const QString &refusedAs);
    AdjustmentCounts adjustmentCounts() const;
    QString suggestedPath(const QString &suffix) const;
    QString documentDirectory() const;
    void setPlanPath(const QString &path);
    core::DatedInput datedInput(std::vector<core::DatedAdjustment> adjustments) const;
    std::vector<core::DatedAdjustment> datedAdjustments() const;
    void recomputeDated(std::vector<core::DatedAdjustment> adjustments);
    void showDated(core::DatedInput input, core::DatedResult plan);
    void addDated(const core::DatedAdjustment &adjustment);
    void removeAdjustment(int index);
    void offerRates();
    // 对账 (ui/plan/planwindowreconcile.cpp): the 对账 pane in the table's
    // place, what the pane asks of the window, the schedule it keeps.
    QWidget *createReconcile(PlanTablePane *table);
    void showReconcilePane(bool shown);
    void connectReconcile();
    void showReconcile();
    void fillInferred(const core::DatedInput &input);
    void takeStatement(const planfile::Document &document);
    void putStatement(planfile::Document &document) const;
    void pasteStatement();
    void importStatement(const QString &path);

    struct {
        QLineEdit *commercialAmount, *fundAmount, *years, *firstYear, *firstMonth;
        QComboBox *commercialRate, *fundRate;
        QRadioButton *equalInstalment, *equalPrincipal;
        QLabel *message;
        PlanSummary *summary;
        PlanTablePane *table;
        PlanChart *chart;
        AdjustmentPanel *adjustments;
        PlanActions *actions;
        DatedFields *dated;
        QStackedWidget *tableOrReconcile;
        ReconcilePane *reconcile;
    } ui{};
    SharedPlan current;
    SharedDated dated;
    SharedView shown;
    QString refusal;       // why the last adjustment was not added, until the next edit
    QString note;          // the asking window's, shown in 提示 until the plan is edited
    bool edited = false;   // by the user since the window was made or filled
    // Adjustments of the file opened that no list could take, saved back as they came.
    std::vector<planfile::Adjustment> unreadAdjustments;
    QString saveDirectory; // where the last save went, else the documents folder
    QString planPath;      // the plan's file, absolute; empty for none
};

} // namespace ui
