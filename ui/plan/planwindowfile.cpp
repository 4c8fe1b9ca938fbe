// The plan window as a document: what a .ygplan brings into the fields, what
// the fields write into one, and the buttons that keep, export and compare
// the plan (ui/plan/planactions.h).

#include "ui/plan/exportdata.h"
#include "ui/plan/planactions.h"
#include "ui/plan/planexport_pdf.h"
#include "ui/plan/planexport_xlsx.h"
#include "ui/plan/plandocument.h"
#include "ui/plan/planfile.h"
#include "ui/plan/plantext.h"
#include "ui/plan/scenarios.h"
#include "ui/plan/planwindow.h"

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
    const ScenarioStore::Change change = store.add({planName().toStdString(), current->input});
    QString said = change.message;
    if (change.made) {
        const std::vector<core::Scenario> kept = store.all();
        const QString added = QStringLiteral("已把“%1”加入方案对比（共 %2 个）。")
                                  .arg(QString::fromStdString(kept.back().name))
                                  .arg(kept.size());
        said = said.isEmpty() ? added : added + said;
    }
    refuse(said);
}

QString PlanWindow::planName() const { return ui.actions->name(); }

planfile::Document PlanWindow::document() const
{
    planfile::Document out = periodicDocument(planName(), current->input);
    writeDatedFields(out);
    return out;
}

// The dated mode (按日期计算) has no fields in this window yet: a periodic
// document is what it holds.
void PlanWindow::writeDatedFields(planfile::Document &) const {}
bool PlanWindow::readDatedFields(const planfile::Document &) { return false; }

bool PlanWindow::openPlanFile(const QString &path)
{
    const planfile::Read read = planfile::readFile(path);
    if (!read.document) {
        QMessageBox::warning(this, QStringLiteral("打开方案"), read.error);
        return false;
    }
    if (edited && !askReplace(this))
        return false;
    const planfile::Document &document = *read.document;
    std::string unread;
    core::PlanInput input = periodicOf(document, unread);
    if (!readDatedFields(document))
        bringBack(document.name.value_or(QString()), std::move(input),
                  QString::fromStdString(unread));
    setPlanPath(path);
    return true;
}

bool PlanWindow::loadScenario(const QString &name, const core::PlanInput &input)
{
    if (edited && !askReplace(this))
        return false;
    core::PlanInput copy = input;
    std::stable_sort(copy.adjustments.begin(), copy.adjustments.end(),
                     [](const core::Adjustment &x, const core::Adjustment &y) {
                         return x.period < y.period;
                     });
    bringBack(name, std::move(copy), {});
    setPlanPath({});
    return true;
}

// The fields of `input`, recomputed once; `unread` goes to 提示.
void PlanWindow::bringBack(const QString &name, core::PlanInput input, const QString &unread)
{
    {
        const QSignalBlocker blockers[] = {
            QSignalBlocker(ui.commercialAmount), QSignalBlocker(ui.commercialRate),
            QSignalBlocker(ui.fundAmount),       QSignalBlocker(ui.fundRate),
            QSignalBlocker(ui.years),            QSignalBlocker(ui.firstYear),
            QSignalBlocker(ui.firstMonth),       QSignalBlocker(ui.equalPrincipal),
            QSignalBlocker(ui.equalInstalment)};
        const auto text = [](const std::string &t) { return QString::fromStdString(t); };
        ui.commercialAmount->setText(text(input.commercialAmount));
        ui.commercialRate->setEditText(text(input.commercialRate));
        ui.fundAmount->setText(text(input.fundAmount));
        ui.fundRate->setEditText(text(input.fundRate));
        ui.years->setText(text(input.years));
        ui.firstYear->setText(text(input.firstYear));
        ui.firstMonth->setText(text(input.firstMonth));
        (input.method == core::PlanMethod::equalPrincipal ? ui.equalPrincipal
                                                           : ui.equalInstalment)
            ->setChecked(true);
    }
    ui.actions->setName(name);
    edited = false;
    note.clear();
    recomputeWith(std::move(input.adjustments));
    if (!unread.isEmpty())
        refuse(unread);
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
    if (!planShows(current->result))
        return false;
    const PlanExport description = planExport(
        planName(), current->input, std::shared_ptr<const core::PlanResult>(current, &current->result));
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

void PlanWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && !planfile::droppedPlan(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void PlanWindow::dropEvent(QDropEvent *event)
{
    const QString path = planfile::droppedPlan(event->mimeData()->urls());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Its boxes after the drop has ended, not inside it.
    QMetaObject::invokeMethod(this, [this, path] { openPlanFile(path); }, Qt::QueuedConnection);
}

} // namespace ui
