/*
 * Carries plans between the window and files: opening, saving, exporting, dropping, and keeping
 * for comparison. The methods that ask for a path hand it to the ones that do the work, which
 * report failure in a box and return false. Opening a file and loading a scenario both go through
 * bringBack, which fills the session, the name and the reconciliation statement. The plan's path,
 * the save directory and the mark for unsaved kept changes are shared state, and the caption is
 * redrawn when the path or an unsaved mark changes.
 */
#include "ui/plan/documentactions.h"

#include "ui/common/questions.h"
#include "ui/document/plandocument.h"
#include "ui/document/planinputs.h"
#include "ui/export/exportdata.h"
#include "ui/export/planexport.h"
#include "ui/export/planexport_pdf.h"
#include "ui/export/planexport_xlsx.h"
#include "ui/plan/planactions.h"
#include "ui/plan/plansession.h"
#include "ui/plan/plantablepane.h"
#include "ui/reconcile/reconcilepane.h"
#include "ui/store/scenarios.h"
#include "ui/view/plantext.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace ui {

namespace {

// Characters a file name cannot hold on the desktops the program runs on.
QString fileNameOf(QString name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            c = QLatin1Char('_');
    // Trimming can leave nothing, as for a name of spaces, and suggestedPath then falls back to
    // the loan's own file name. A name such as a/b:c becomes a_b_c.
    return name.trimmed();
}

std::vector<core::StatementRowTexts> statementTexts(const planfile::Document &document)
{
    std::vector<core::StatementRowTexts> rows;
    // No statement gives an empty list, which bringBack still passes on, so the former plan's
    // statement does not stay beside the new plan.
    if (!document.statement)
        return rows;
    rows.reserve(document.statement->size());
    for (const planfile::StatementRow &row : *document.statement) {
        core::StatementRowTexts texts;
        texts.line = row.line;
        for (std::size_t k = 0; k < texts.texts.size(); ++k)
            texts.texts[k] = row.texts[k].toStdString();
        rows.push_back(std::move(texts));
    }
    return rows;
}

std::vector<planfile::StatementRow> statementRows(const std::vector<core::StatementRowTexts> &texts)
{
    std::vector<planfile::StatementRow> rows;
    rows.reserve(texts.size());
    for (const core::StatementRowTexts &t : texts) {
        planfile::StatementRow row;
        row.line = t.line;
        for (std::size_t k = 0; k < t.texts.size(); ++k)
            row.texts[k] = QString::fromStdString(t.texts[k]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

DocumentActions::DocumentActions(QWidget &window, PlanSession &session, PlanActions &actions,
                                 PlanTablePane &table, Questions &questions, ScenarioStore &scenarios)
    : window(window), session(session), actions(actions), table(table), questions(questions),
      scenarios(scenarios),
      saveDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    // The documents location can be empty or name a folder that does not exist; the home directory
    // stands in, so file dialogs start somewhere real.
    if (saveDirectory.isEmpty() || !QDir(saveDirectory).exists())
        saveDirectory = QDir::homePath();
    // Also draws the first caption, so the window has its title before any signal arrives.
    setPlanPath({});
    connect(&session, &PlanSession::editedChanged, this, &DocumentActions::showCaption);
}

planfile::Document DocumentActions::document() const
{
    planfile::Document out = documentOf(actions.name(), session.state());
    // What the file held but no list could take goes back as it came.
    out.adjustments.insert(out.adjustments.end(), session.unread().begin(), session.unread().end());
    // The pane's statement is written only when it holds one; the pointer may be null, and is
    // tested wherever it is used.
    if (reconcile && reconcile->hasStatement())
        out.statement = statementRows(reconcile->statementTexts());
    return out;
}

// The question is asked only over an edited plan; otherwise the answer is yes without a box.
bool DocumentActions::mayReplace() { return !session.edited() || questions.askReplace(&window); }

void DocumentActions::forgetFile()
{
    actions.setName({}); // another loan: no longer the plan of a file
    setPlanPath({});
}

bool DocumentActions::openPlanFile(const QString &path)
{
    const planfile::Read read = planfile::readFile(path);
    // A file that cannot be read ends here, before the current plan, its name or its path is
    // touched.
    if (!read.document) {
        questions.warn(&window, QStringLiteral("打开方案"), read.error);
        return false;
    }
    return openDocument(*read.document, path);
}

bool DocumentActions::openDocument(const planfile::Document &document, const QString &path)
{
    if (!bringBack(document, QStringLiteral("无法打开方案文件“%1”：").arg(path)))
        return false;
    // Set only after the plan has been taken in, so a refusal or a declined question leaves the
    // former file as the one to save to.
    setPlanPath(path);
    return true;
}

bool DocumentActions::loadScenario(const planfile::Document &scenario)
{
    if (!bringBack(scenario, QStringLiteral("无法载入方案“%1”：").arg(scenario.name.value_or(QString()))))
        return false;
    // A scenario belongs to no file. With the path cleared, a later save asks where to write
    // instead of overwriting the file that was open before.
    setPlanPath({});
    return true;
}

// Asking first over an edited plan. More adjustments than the window holds
// are refused in a box whose text starts with `refusedAs`.
bool DocumentActions::bringBack(const planfile::Document &document, const QString &refusedAs)
{
    // The limit is tested before the question, so the user is not asked to give up an edited plan
    // for one that is then refused.
    if (const QString why = overLimit(countsOf(planInputs(document, QDate::currentDate()))); !why.isEmpty()) {
        questions.warn(&window, QStringLiteral("打开方案"), refusedAs + why);
        return false;
    }
    if (!mayReplace())
        return false;
    const QString name = document.name.value_or(QString());
    if (reconcile)
        reconcile->setStatement(statementTexts(document)); // before the plan, which it is reconciled with
    session.bringBack(document);
    actions.setName(name);
    // Cleared after the session has changed, so the caption is drawn once more to show it.
    unsavedKept = false;
    showCaption();
    return true;
}

bool DocumentActions::savePlanFile(const QString &path)
{
    // On failure the edited marks and the path stay as they were, so the plan still counts as
    // unsaved.
    const QString error = planfile::save(path, document());
    if (!error.isEmpty()) {
        questions.warn(&window, QStringLiteral("保存失败"), error);
        return false;
    }
    session.setEdited(false); // kept: another plan may replace it without asking
    unsavedKept = false;
    // Last, because it redraws the caption, which by then finds both unsaved marks cleared.
    setPlanPath(path);
    return true;
}

bool DocumentActions::exportPlan(const QString &path)
{
    const SharedView &shown = session.view();
    if (!shown || !shown->shows)
        return false;
    // 当前执行利率 and 下次重定价 as of the day of export.
    const QDate day = QDate::currentDate();
    // A dated view is built anew for today's date, as the one on screen may be from an earlier
    // day; a periodic view is used as it is.
    const SharedView view =
        shown->dated ? datedView(session.datedPlan(), core::Date{day.year(), day.month(), day.day()}) : shown;
    SharedView exported = view;
    if (const QString reconciled = reconcile ? reconcile->resultLine() : QString(); !reconciled.isEmpty()) {
        // The reconciliation line goes into a copy, because the view is shared and the line
        // belongs in the export alone.
        auto withResult = std::make_shared<PlanView>(*view);
        SummaryLine line;
        line.label = QStringLiteral("对账结果");
        line.text = reconciled;
        line.key = SummaryKey::reconciliation;
        withResult->summaries.push_back(std::move(line));
        exported = std::move(withResult);
    }
    const PlanExport description = planExport(actions.name(), *exported);
    // The suffix alone picks the format, in any case: plan.PDF is written as a PDF, and a path
    // with any other ending as a workbook.
    const QString error = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                              ? writePlanPdf(description, path)
                              : writePlanXlsx(description, path);
    if (!error.isEmpty()) {
        questions.warn(&window, QStringLiteral("导出失败"), error);
        return false;
    }
    saveDirectory = QFileInfo(path).absolutePath();
    return true;
}

bool DocumentActions::saveCsv(const QString &path)
{
    // Three outcomes: no value means failure without a message, a text is an error to show, and an
    // empty text means the file was saved.
    const std::optional<QString> error = table.saveCsv(path);
    if (!error)
        return false;
    if (!error->isEmpty()) {
        questions.warn(&window, QStringLiteral("保存失败"), *error);
        return false;
    }
    return true;
}

QString DocumentActions::suggestedFileName() const
{
    return session.view() ? session.view()->fileName : QString();
}

void DocumentActions::open()
{
    const QString path = questions.askOpenPath(&window, documentDirectory());
    if (!path.isEmpty())
        openPlanFile(path);
}

bool DocumentActions::save()
{
    const QString path = questions.askSavePath(&window, Questions::FileKind::plan,
                                               suggestedPath(QStringLiteral(".ygplan")));
    // False for a cancelled dialog as well as a failed write; mayClose relies on this to keep the
    // window open in both cases.
    return !path.isEmpty() && savePlanFile(path);
}

void DocumentActions::saveCsvAs()
{
    const QString path = questions.askSavePath(&window, Questions::FileKind::csv,
                                               QDir(saveDirectory).filePath(suggestedFileName()));
    // saveCsv does not remember the folder itself, unlike exportPlan, so it is done here and only
    // after success.
    if (!path.isEmpty() && saveCsv(path))
        saveDirectory = QFileInfo(path).absolutePath();
}

void DocumentActions::exportAs(bool pdf)
{
    const QString path = questions.askSavePath(&window, pdf ? Questions::FileKind::pdf : Questions::FileKind::xlsx,
                                               suggestedPath(pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx")));
    if (!path.isEmpty())
        exportPlan(path);
}

void DocumentActions::keptChanged()
{
    // Kept apart from the session's edited mark: either one alone marks the window as modified and
    // makes mayClose ask.
    unsavedKept = true;
    showCaption();
}

bool DocumentActions::mayClose()
{
    if (!session.edited() && !unsavedKept)
        return true;
    switch (questions.askUnsaved(&window)) {
    case Questions::Unsaved::discard: return true;
    case Questions::Unsaved::cancel: return false;
    case Questions::Unsaved::save: break;
    }
    // Where it came from, else where 保存方案… would ask.
    return planPath.isEmpty() ? save() : savePlanFile(planPath);
}

// The plan's texts, not its figures: the comparison recomputes them. What
// came of it is said in 提示.
void DocumentActions::addToComparison()
{
    // A change can be made and still carry a message. Then the confirmation comes first and the
    // message follows it; a change not made reports its message as a refusal.
    const ScenarioStore::Change change = scenarios.add(document(), actions.name());
    QString said = change.message;
    if (change.made) {
        const std::vector<planfile::Document> kept = scenarios.all();
        const QString added = QStringLiteral("已把“%1”加入方案对比（共 %2 个）。")
                                  .arg(kept.back().name.value_or(QString()))
                                  .arg(kept.size());
        said = said.isEmpty() ? added : added + said;
        session.tell(said);
        return;
    }
    session.refuse(said);
}

// The plan's file with the suffix, else its name, else the loan in words, in
// the folder of the plan's file or of the last save.
QString DocumentActions::suggestedPath(const QString &suffix) const
{
    // Only the last suffix is taken off: loan.v2.ygplan suggests loan.v2.pdf for a PDF. Without a
    // path the base is empty and the next choices are tried in turn.
    QString base = QFileInfo(planPath).completeBaseName();
    if (base.isEmpty())
        base = fileNameOf(actions.name());
    if (base.isEmpty())
        base = QFileInfo(suggestedFileName()).completeBaseName();
    return QDir(documentDirectory()).filePath(base + suffix);
}

QString DocumentActions::documentDirectory() const
{
    return planPath.isEmpty() ? saveDirectory : QFileInfo(planPath).absolutePath();
}

void DocumentActions::setPlanPath(const QString &path)
{
    planPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // Clearing the path keeps the directory, so the next dialog still opens where the last file
    // was.
    if (!planPath.isEmpty())
        saveDirectory = QFileInfo(planPath).absolutePath();
    showCaption();
}

// The file's name, and "[*]", which the edited mark stands in, from the
// first edit until a save.
void DocumentActions::showCaption()
{
    const QString title = QStringLiteral("【还款计划表】【柯澜斋】[*]");
    window.setWindowTitle(planPath.isEmpty() ? title
                                             : QFileInfo(planPath).fileName() + QStringLiteral(" - ") + title);
    window.setWindowFilePath(planPath);
    window.setWindowModified(session.edited() || unsavedKept);
}

bool DocumentActions::holdsPlan(const QMimeData &data)
{
    return data.hasUrls() && !planfile::droppedPlan(data.urls()).isEmpty();
}

bool DocumentActions::holdsFile(const QMimeData &data)
{
    if (!data.hasUrls())
        return false;
    // One local file among the URLs is enough; drop then takes the first such file.
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            return true;
    return false;
}

void DocumentActions::drop(const QMimeData &data)
{
    // A plan file takes precedence: when one is found, the other dropped files are ignored.
    const QString plan = planfile::droppedPlan(data.urls());
    // Its questions after the drop has ended, not inside it.
    if (!plan.isEmpty()) {
        // The path is captured by value, as the mime data need not outlive the drop. With this
        // object as context, the queued call is discarded if the object is destroyed first.
        QMetaObject::invokeMethod(this, [this, plan] { openPlanFile(plan); }, Qt::QueuedConnection);
        return;
    }
    QString schedule;
    for (const QUrl &url : data.urls())
        if (schedule.isEmpty() && url.isLocalFile())
            schedule = url.toLocalFile();
    // Without a reconciliation pane a file that is not a plan is ignored.
    if (!schedule.isEmpty() && reconcile)
        QMetaObject::invokeMethod(this, [this, schedule] { reconcile->importFile(schedule); }, Qt::QueuedConnection);
}

QString DocumentActions::askStatementPath()
{
    return questions.askStatementPath(&window, documentDirectory());
}

} // namespace ui
