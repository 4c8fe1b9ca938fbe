// The plan window as a document: what a .ygplan brings into the fields, what
// the fields write into one, and the buttons that keep, export and compare
// the plan (ui/plan/planactions.h).

#include "ui/plan/datedfields.h"
#include "ui/export/exportdata.h"
#include "ui/plan/planactions.h"
#include "ui/export/planexport_pdf.h"
#include "ui/export/planexport_xlsx.h"
#include "ui/document/plandocument.h"
#include "ui/document/planfile.h"
#include "ui/view/plantext.h"
#include "ui/store/scenarios.h"
#include "ui/plan/planwindow.h"
#include "ui/reconcile/reconcilepane.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace ui {

namespace {

// Characters a file name cannot hold on the desktops the program runs on.
QString fileNameOf(QString name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            c = QLatin1Char('_');
    return name.trimmed();
}

QString askSave(QWidget *parent, const QString &title, const QString &suggested,
                const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix); // a typed "计划" saves as 计划.<suffix>
    dialog.selectFile(suggested);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

QString PlanWindow::askCsvPath(QWidget *parent, const QString &suggested)
{
    return askSave(parent, QStringLiteral("另存为 CSV"), suggested,
                   QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"));
}

QWidget *PlanWindow::createActions()
{
    askPlanSavePath = [](QWidget *parent, const QString &suggested) {
        return askSave(parent, QStringLiteral("保存方案"), suggested,
                       QStringLiteral("方案文件 (*.ygplan)"), QStringLiteral("ygplan"));
    };
    askPlanOpenPath = [](QWidget *parent, const QString &directory) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("打开方案"), directory,
                                            QStringLiteral("方案文件 (*.ygplan);;所有文件 (*)"));
    };
    askExportPath = [](QWidget *parent, const QString &suggested) {
        const bool pdf = suggested.endsWith(QLatin1String(".pdf"));
        return askSave(parent, pdf ? QStringLiteral("导出 PDF") : QStringLiteral("导出 Excel"),
                       suggested,
                       pdf ? QStringLiteral("PDF 文件 (*.pdf)")
                           : QStringLiteral("Excel 工作簿 (*.xlsx)"),
                       pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx"));
    };
    setAcceptDrops(true);

    ui.actions = new PlanActions;
    PlanActions *actions = ui.actions;
    connect(actions, &PlanActions::nameEdited, this, [this] { edited = true; });
    connect(actions, &PlanActions::openRequested, this, [this] {
        const QString path = askPlanOpenPath(this, documentDirectory());
        if (!path.isEmpty())
            openPlanFile(path);
    });
    connect(actions, &PlanActions::saveRequested, this, [this] {
        const QString path = askPlanSavePath(this, suggestedPath(QStringLiteral(".ygplan")));
        if (!path.isEmpty())
            savePlanFile(path);
    });
    connect(actions, &PlanActions::pdfRequested, this, [this] {
        const QString path = askExportPath(this, suggestedPath(QStringLiteral(".pdf")));
        if (!path.isEmpty())
            exportPlan(path);
    });
    connect(actions, &PlanActions::xlsxRequested, this, [this] {
        const QString path = askExportPath(this, suggestedPath(QStringLiteral(".xlsx")));
        if (!path.isEmpty())
            exportPlan(path);
    });
    connect(actions, &PlanActions::addToComparisonRequested, this, &PlanWindow::addToComparison);
    connect(actions, &PlanActions::comparisonRequested, this, &PlanWindow::comparisonRequested);
    return actions;
}

// The plan's texts, not its figures: the comparison recomputes them. What
// came of it is said in 提示.
void PlanWindow::addToComparison()
{
    ScenarioStore &store = scenarios ? *scenarios : ScenarioStore::instance();
    const ScenarioStore::Change change = store.add(document(), planName());
    QString said = change.message;
    if (change.made) {
        const std::vector<planfile::Document> kept = store.all();
        const QString added = QStringLiteral("已把“%1”加入方案对比（共 %2 个）。")
                                  .arg(kept.back().name.value_or(QString()))
                                  .arg(kept.size());
        said = said.isEmpty() ? added : added + said;
    }
    refuse(said);
}

QString PlanWindow::planName() const { return ui.actions->name(); }

planfile::Document PlanWindow::document() const
{
    const PlanState now = state();
    planfile::Document out = periodicDocument(planName(), periodicInput(now));
    addDatedLoan(out, now.dated, now.input);
    // What the file held but no list could take goes back as it came.
    out.adjustments.insert(out.adjustments.end(), unreadAdjustments.begin(), unreadAdjustments.end());
    putStatement(out);
    return out;
}

AdjustmentCounts PlanWindow::adjustmentCounts() const
{
    return {current->input.adjustments.size(), dated ? dated->input.adjustments.size() : 0,
            unreadAdjustments.size()};
}

bool PlanWindow::openPlanFile(const QString &path)
{
    const planfile::Read read = planfile::readFile(path);
    if (!read.document) {
        QMessageBox::warning(this, QStringLiteral("打开方案"), read.error);
        return false;
    }
    return openDocument(*read.document, path);
}

bool PlanWindow::openDocument(const planfile::Document &document, const QString &path)
{
    if (!bringBack(document, QStringLiteral("无法打开方案文件“%1”：").arg(path)))
        return false;
    setPlanPath(path);
    return true;
}

bool PlanWindow::loadScenario(const planfile::Document &scenario)
{
    if (!bringBack(scenario, QStringLiteral("无法载入方案“%1”：").arg(scenario.name.value_or(QString()))))
        return false;
    setPlanPath({});
    return true;
}

// Both modes' fields and lists of `document`, recomputed once, asking first
// over an edited plan; what does not read goes to 提示. More adjustments than
// the window holds are refused in a box whose text starts with `refusedAs`.
bool PlanWindow::bringBack(const planfile::Document &document, const QString &refusedAs)
{
    PlanInputs in = planInputs(document, QDate::currentDate());
    if (const QString why = overLimit(countsOf(in)); !why.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("打开方案"), refusedAs + why);
        return false;
    }
    if (edited && !askReplace(this))
        return false;
    PlanState next;
    next.dated = in.dated;
    next.input = std::move(in.datedInput);
    // One 首次还款 pair serves both modes: the defaults of the mode shown.
    if (!next.dated) {
        next.input.firstYear = in.periodic.firstYear;
        next.input.firstMonth = in.periodic.firstMonth;
    }
    next.periodicAdjustments = std::move(in.periodic.adjustments);
    ui.actions->setName(document.name.value_or(QString()));
    note.clear();
    takeStatement(document);
    setState(next);
    edited = false;
    const QString unread = unreadText(in);
    unreadAdjustments = std::move(in.unreadEntries);
    if (!unread.isEmpty())
        refuse(unread);
    return true;
}

bool PlanWindow::savePlanFile(const QString &path)
{
    const QString error = planfile::save(path, document());
    if (!error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("保存失败"), error);
        return false;
    }
    edited = false; // kept: another plan may replace it without asking
    setPlanPath(path);
    return true;
}

bool PlanWindow::exportPlan(const QString &path)
{
    if (!shown || !shown->shows)
        return false;
    // 当前执行利率 and 下次重定价 as of the day of export.
    const QDate day = QDate::currentDate();
    const SharedView view =
        shown->dated ? datedView(dated, core::Date{day.year(), day.month(), day.day()}) : shown;
    SharedView exported = view;
    if (const QString reconciled = ui.reconcile->resultLine(); !reconciled.isEmpty()) {
        auto withResult = std::make_shared<PlanView>(*view);
        SummaryLine line;
        line.label = QStringLiteral("对账结果");
        line.text = reconciled;
        line.key = SummaryKey::reconciliation;
        withResult->summaries.push_back(std::move(line));
        exported = std::move(withResult);
    }
    const PlanExport description = planExport(planName(), *exported);
    const QString error = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                              ? writePlanPdf(description, path)
                              : writePlanXlsx(description, path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("导出失败"), error);
        return false;
    }
    saveDirectory = QFileInfo(path).absolutePath();
    return true;
}

// The plan's file with the suffix, else its name, else the loan in words, in
// the folder of the plan's file or of the last save.
QString PlanWindow::suggestedPath(const QString &suffix) const
{
    QString base = QFileInfo(planPath).completeBaseName();
    if (base.isEmpty())
        base = fileNameOf(planName());
    if (base.isEmpty())
        base = QFileInfo(suggestedFileName()).completeBaseName();
    return QDir(documentDirectory()).filePath(base + suffix);
}

QString PlanWindow::documentDirectory() const
{
    return planPath.isEmpty() ? saveDirectory : QFileInfo(planPath).absolutePath();
}

void PlanWindow::setPlanPath(const QString &path)
{
    planPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const QString title = QStringLiteral("【还款计划表】【柯澜斋】");
    setWindowTitle(planPath.isEmpty() ? title
                                      : QFileInfo(planPath).fileName() + QStringLiteral(" - ") + title);
    setWindowFilePath(planPath);
    if (!planPath.isEmpty())
        saveDirectory = QFileInfo(planPath).absolutePath();
}

namespace {

// A dropped plan file, else the first local file, which may be a bank's schedule.
QString droppedFile(const QList<QUrl> &urls, bool &plan)
{
    const QString path = planfile::droppedPlan(urls);
    plan = !path.isEmpty();
    if (plan)
        return path;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

void PlanWindow::dragEnterEvent(QDragEnterEvent *event)
{
    bool plan = false;
    if (event->mimeData()->hasUrls() && !droppedFile(event->mimeData()->urls(), plan).isEmpty())
        event->acceptProposedAction();
}

void PlanWindow::dropEvent(QDropEvent *event)
{
    bool plan = false;
    const QString path = droppedFile(event->mimeData()->urls(), plan);
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Its boxes after the drop has ended, not inside it.
    QMetaObject::invokeMethod(this, [this, path, plan] {
        if (plan)
            openPlanFile(path);
        else
            importStatement(path);
    }, Qt::QueuedConnection);
}

} // namespace ui
