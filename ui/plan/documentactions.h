#pragma once

// The plan as a document: the .ygplan it was opened from or saved to, its
// caption (the file's name, the edited mark), the exports and the CSV, the
// files dropped on the window, and 加入对比. Every question and failure goes
// through Questions.

#include "ui/document/planfile.h"

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace ui {

class PlanActions;
class PlanSession;
class PlanTablePane;
class Questions;
class ReconcilePane;
class ScenarioStore;

class DocumentActions : public QObject
{
    Q_OBJECT
public:
    DocumentActions(QWidget &window, PlanSession &session, PlanActions &actions, PlanTablePane &table,
                    Questions &questions, ScenarioStore &scenarios);

    // Brings back the plan of a .ygplan file, asking first over an edited
    // plan; an unreadable file is warned of and changes nothing.
    bool openPlanFile(const QString &path);
    // A read document, from the file at `path`, or a kept scenario; more
    // adjustments than the window holds are warned of, and change nothing.
    bool openDocument(const planfile::Document &document, const QString &path);
    bool loadScenario(const planfile::Document &scenario);
    // The plan as a file holds it: 方案名称, the fields as typed, the adjustments.
    planfile::Document document() const;
    bool savePlanFile(const QString &path);
    // A PDF or, by any other suffix, a workbook; false too when the plan has an error.
    bool exportPlan(const QString &path);
    bool saveCsv(const QString &path);
    // Another window's loan replaces the plan, asking first over an edited
    // one: the plan is no longer a file's.
    bool mayReplace();
    void forgetFile();
    // Whether the window may close: an edited plan asks 保存 / 不保存 / 取消,
    // and a save that is cancelled or fails keeps it open.
    bool mayClose();
    // A change the file keeps that is no edit of the loan (the mode shown, the
    // bank's schedule): closing asks, as over an edit, until the next save,
    // but another plan still replaces it without asking.
    void keptChanged();
    QString planFile() const { return planPath; }
    QString suggestedFileName() const;

    // Plan files among the dropped ones.
    static bool holdsPlan(const QMimeData &data);
    // Any local file: one that is no plan goes to the bank schedule's reader.
    static bool holdsFile(const QMimeData &data);
    void drop(const QMimeData &data);
    // The 对账 pane, whose schedule the plan's file keeps and whose 对账结果
    // the exports carry.
    void setReconcilePane(ReconcilePane *pane) { reconcile = pane; }
    // Which schedule to bring in, through the questions.
    QString askStatementPath();

    // The buttons' requests.
    void open();
    bool save();
    void saveCsvAs();
    void exportAs(bool pdf);
    void addToComparison();

private:
    QString suggestedPath(const QString &suffix) const;
    QString documentDirectory() const;
    void setPlanPath(const QString &path);
    void showCaption();
    bool bringBack(const planfile::Document &document, const QString &refusedAs);

    QWidget &window;
    PlanSession &session;
    PlanActions &actions;
    PlanTablePane &table;
    Questions &questions;
    ScenarioStore &scenarios;
    ReconcilePane *reconcile = nullptr;
    QString saveDirectory; // where the last save went, else the documents folder
    QString planPath;      // the plan's file, absolute; empty for none
    bool unsavedKept = false; // see keptChanged
};

} // namespace ui
