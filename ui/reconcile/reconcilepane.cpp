/*
 * Reads a bank's repayment schedule, infers the loan terms behind it and compares it row by row
 * with the current plan. A schedule arrives through take(), from a file, the clipboard or a column
 * mapping, or through setStatement() as saved row texts; both replace the rows, start a fit where
 * there are rows to fit, and call reconcile(). The fit runs in the background and ends in
 * showFit(), which lists the terms but leaves the comparison alone. A plan arrives separately
 * through showPlan() or showNoPlan(), and each of these compares again. The inferred terms leave
 * the pane through fillRequested and affect the table only once a plan is passed back in.
 */
#include "ui/reconcile/reconcilepane.h"

#include "ui/common/look.h"
#include "ui/import/columnmapdialog.h"
#include "ui/reconcile/fitrunner.h"
#include "ui/reconcile/reconciletablemodel.h"

#include <QClipboard>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

QString chinese(const std::string &text) { return QString::fromStdString(text); }

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // The visible text doubles as the accessible name; a caller whose text says too little alone
    // overrides it, as the cancel button does.
    b->setAccessibleName(text);
    return b;
}

} // namespace

ReconcilePane::ReconcilePane(QWidget *parent)
    : QWidget(parent), m_runner(new FitRunner(this)), m_model(new ReconcileTableModel(this))
{
    setObjectName(QStringLiteral("reconcilePane"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *sources = new QHBoxLayout;
    ui.import = button(QStringLiteral("导入银行还款计划…"), "importStatement", this);
    ui.paste = button(QStringLiteral("粘贴银行还款计划"), "pasteStatement", this);
    ui.paste->setToolTip(QStringLiteral("粘贴从网上银行或表格复制的还款计划（Ctrl+Shift+V）"));
    sources->addWidget(ui.import);
    sources->addWidget(ui.paste);
    ui.message = new QLabel(this);
    ui.message->setObjectName(QStringLiteral("statementMessage"));
    ui.message->setAccessibleName(QStringLiteral("导入提示"));
    ui.message->setWordWrap(true);
    ui.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sources->addWidget(ui.message, 1);
    ui.close = button(QStringLiteral("返回还款计划表"), "showPlanTable", this);
    sources->addWidget(ui.close);
    layout->addLayout(sources);

    auto *progressRow = new QHBoxLayout;
    ui.progress = new QProgressBar(this);
    ui.progress->setObjectName(QStringLiteral("fitProgress"));
    ui.progress->setAccessibleName(QStringLiteral("推断进度"));
    ui.progress->setFormat(QStringLiteral("推断条款：%p%"));
    ui.cancel = button(QStringLiteral("取消"), "cancelFit", this);
    ui.cancel->setAccessibleName(QStringLiteral("取消推断"));
    progressRow->addWidget(ui.progress, 1);
    progressRow->addWidget(ui.cancel);
    layout->addLayout(progressRow);
    // Both stay hidden until the runner reports `slow`, so a quick fit does not flash a progress
    // bar.
    ui.progress->hide();
    ui.cancel->hide();

    ui.result = new QLabel(this);
    ui.result->setObjectName(QStringLiteral("reconcileResult"));
    ui.result->setAccessibleName(QStringLiteral("对账结果"));
    ui.result->setWordWrap(true);
    ui.result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(ui.result);

    auto *body = new QHBoxLayout;
    ui.terms = new QGroupBox(QStringLiteral("推断的条款"), this);
    ui.terms->setObjectName(QStringLiteral("inferredTermsBox"));
    auto *termsLayout = new QVBoxLayout(ui.terms);
    ui.termList = new QListWidget(ui.terms);
    ui.termList->setObjectName(QStringLiteral("inferredTerms"));
    ui.termList->setAccessibleName(QStringLiteral("推断的条款"));
    ui.termList->setWordWrap(true);
    // With word wrap on and eliding off, a long term runs over several lines instead of being cut
    // short.
    ui.termList->setTextElideMode(Qt::ElideNone);
    termsLayout->addWidget(ui.termList, 1);
    ui.fitSummary = new QLabel(ui.terms);
    ui.fitSummary->setObjectName(QStringLiteral("fitSummary"));
    ui.fitSummary->setAccessibleName(QStringLiteral("推断结果"));
    ui.fitSummary->setWordWrap(true);
    termsLayout->addWidget(ui.fitSummary);
    ui.fill = button(QStringLiteral("用推断的条款填入"), "fillInferredTerms", ui.terms);
    ui.fill->setEnabled(false);
    termsLayout->addWidget(ui.fill);
    // Wide enough for "2023-09-25 加点调整为 -45 个基点（本期已出账）" in two lines.
    ui.terms->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("推断的条款推断的条款推断的条款推")) + 24);
    body->addWidget(ui.terms);

    ui.table = new QTableView(this);
    ui.table->setObjectName(QStringLiteral("reconcileTable"));
    ui.table->setAccessibleName(QStringLiteral("对账表"));
    ui.table->setModel(m_model);
    ui.table->verticalHeader()->hide();
    ui.table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the next widget instead of stepping through the cells.
    ui.table->setTabKeyNavigation(false);
    ui.table->setWordWrap(false);
    body->addWidget(ui.table, 1);
    layout->addLayout(body, 1);

    connect(ui.import, &QPushButton::clicked, this, [this] {
        // askStatementPath may be unset, and an empty path means no file was chosen; in both cases
        // nothing happens.
        const QString path = askStatementPath ? askStatementPath() : QString();
        if (!path.isEmpty())
            importFile(path);
    });
    connect(ui.paste, &QPushButton::clicked, this,
            [this] { paste(QGuiApplication::clipboard()->text().toUtf8()); });
    // The click goes to the runner alone; the widgets are reset when its `cancelled` signal comes
    // back to the handler below.
    connect(ui.cancel, &QPushButton::clicked, m_runner, &FitRunner::cancel);
    connect(ui.close, &QPushButton::clicked, this, &ReconcilePane::closeRequested);
    connect(ui.fill, &QPushButton::clicked, this, [this] {
        // m_fit is emptied whenever the schedule changes and may hold a failed fit, so both are
        // checked before its input is handed out.
        if (m_fit && m_fit->error.empty())
            emit fillRequested(m_fit->input);
    });
    connect(m_runner, &FitRunner::slow, this, [this] {
        ui.progress->setRange(0, 0); // busy until the first report
        ui.progress->show();
        ui.cancel->show();
    });
    connect(m_runner, &FitRunner::progressed, this, [this](int done, int total) {
        // A range of 0 to 0 would mean "busy" again, so the maximum is at least 1. With 30 of 120
        // done the bar shows 25%.
        ui.progress->setRange(0, std::max(total, 1));
        ui.progress->setValue(std::min(done, total));
    });
    connect(m_runner, &FitRunner::finished, this, &ReconcilePane::showFit);
    connect(m_runner, &FitRunner::cancelled, this, [this] {
        ui.progress->hide();
        ui.cancel->hide();
        ui.fitSummary->setText(QStringLiteral("已取消推断。"));
    });
    // Called without an event to give the model its first colours, before any palette change has
    // happened.
    changeEvent(nullptr);
}

ReconcilePane::~ReconcilePane() = default;

void ReconcilePane::changeEvent(QEvent *event)
{
    // The event is null when the constructor calls, and the base class must not get that.
    if (event)
        QWidget::changeEvent(event);
    // Other changes, such as font or enabled state, do not affect the colours; a null event passes
    // through to set them.
    if (event && event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange)
        return;
    // From the palette, so that light and dark themes each get a ground their text reads on.
    const QPalette p = palette();
    m_model->setColours(mixed(p.color(QPalette::Base), QColor(0xE0, 0x30, 0x30), 0.28),
                        mixed(p.color(QPalette::Base), p.color(QPalette::Highlight), 0.12));
}

void ReconcilePane::setMessage(const QString &text) { ui.message->setText(text); }

void ReconcilePane::importFile(const QString &path) { take(statementFromFile(path)); }

void ReconcilePane::paste(const QByteArray &text) { take(pastedStatement(text)); }

// A schedule that read replaces the one shown; one that did not leaves it.
void ReconcilePane::take(const Intake &intake)
{
    // Shown whether or not the schedule read, so a failed import explains itself while the old
    // rows stay.
    setMessage(intake.message);
    if (!intake.read()) {
        // A table whose columns were not recognised can still be read with the user's help; the
        // mapped result comes back into take().
        if (intake.mappable)
            askForMap(intake);
        return;
    }
    m_rows = intake.statement.rows;
    m_texts = core::statementRowTexts(intake.statement);
    // The old fit and comparison belong to the former rows. They go before statementChanged, so
    // that a listener calling resultLine() or projectionFrom() gets nothing rather than a stale
    // answer.
    m_fit.reset();
    m_reconciliation.reset();
    emit statementChanged();
    // The fit's result is queued to this thread, so reconcile() below is done before showFit() can
    // run.
    startFit();
    reconcile();
}

void ReconcilePane::askForMap(const Intake &intake)
{
    // The dialog opens without blocking and deletes itself on closing. The handler therefore keeps
    // its own copy of `intake`, as the caller's may be gone by the time columns are chosen.
    auto *dialog = new ColumnMapDialog(intake.table, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ColumnMapDialog::chosen, this,
            [this, intake](const core::ColumnMap &map) { take(mappedStatement(intake, map)); });
    dialog->open();
}

void ReconcilePane::startFit()
{
    ui.termList->clear();
    ui.fill->setEnabled(false);
    ui.fitSummary->setText(QStringLiteral("正在推断条款…"));
    core::FitOptions options;
    // The quotes assumed in the current plan count for the fit too; without a plan the options
    // keep their defaults.
    if (m_input)
        options.assumedQuotes = m_input->assumedQuotes;
    // Starting ends a fit still under way. The runner takes the rows by value, so its thread is
    // untouched by later changes to m_rows.
    m_runner->start(m_rows, std::move(options));
}

void ReconcilePane::showFit(const core::StatementFit &fit)
{
    ui.progress->hide();
    ui.cancel->hide();
    // A failed fit is stored as well; the fill button stays off because startFit() disabled it and
    // the error path returns before enabling it.
    m_fit = fit;
    ui.termList->clear();
    if (!fit.error.empty()) {
        ui.fitSummary->setText(QStringLiteral("不能推断条款：") + chinese(fit.error));
        return;
    }
    for (const core::FitTerm &term : fit.terms) {
        QString text = chinese(term.text);
        if (!term.rows.empty())
            text += QStringLiteral("（") + chinese(term.rows) + QStringLiteral("）");
        ui.termList->addItem(text);
    }
    ui.fitSummary->setText(chinese(fit.summary));
    ui.fill->setEnabled(true);
}

void ReconcilePane::showPlan(const core::DatedInput &input, const core::PlanResult &plan)
{
    // Input and plan are set together here and emptied together in showNoPlan(); reconcile()
    // checks only the plan before it reads both. The copies let a later schedule be compared
    // without asking the caller again. A fit is not restarted, so changed assumed quotes count
    // from the next one.
    m_input = input;
    m_plan = plan;
    reconcile();
}

void ReconcilePane::showNoPlan()
{
    m_input.reset();
    m_plan.reset();
    reconcile();
}

void ReconcilePane::reconcile()
{
    // Emptied first, so that when a condition below fails no earlier comparison survives. It takes
    // bank rows and a plan that has rows and no error.
    m_reconciliation.reset();
    if (!m_rows.empty() && m_plan && m_plan->error.empty() && !m_plan->rows.empty())
        m_reconciliation = core::reconcile(m_rows, *m_input, *m_plan);
    if (m_reconciliation) {
        QString line = QStringLiteral("对账结果：") + chinese(m_reconciliation->summary);
        if (!m_reconciliation->explanation.empty())
            line += QStringLiteral("。") + chinese(m_reconciliation->explanation);
        ui.result->setText(line);
        m_model->show(m_rows, *m_plan, *m_reconciliation);
        ui.table->resizeColumnsToContents();
    } else {
        // Without bank rows the user is told to bring in a schedule; with them, what is lacking is
        // a usable plan.
        ui.result->setText(m_rows.empty() ? QStringLiteral("导入或粘贴银行的还款计划，逐行与本方案对账。")
                                          : QStringLiteral("对账需按日期计算的方案：用推断的条款填入，"
                                                           "或在左侧改为按日期计算。"));
        // The bank's rows are still shown, with an empty plan and comparison beside them.
        m_model->show(m_rows, {}, {});
    }
    // Sent on both paths, so listeners also hear when a comparison has gone.
    emit reconciled();
}

QString ReconcilePane::resultLine() const
{
    // The same text as in the result label but without its heading; empty when there is no
    // comparison.
    if (!m_reconciliation)
        return {};
    QString line = chinese(m_reconciliation->summary);
    if (!m_reconciliation->explanation.empty())
        line += QStringLiteral("。") + chinese(m_reconciliation->explanation);
    return line;
}

std::optional<core::Date> ReconcilePane::projectionFrom() const
{
    // projectionFrom is an index into the plan's rows, and one past the end means there is no such
    // row: with 120 rows, 119 gives a date and 120 gives none.
    if (!m_reconciliation || !m_plan || m_reconciliation->projectionFrom >= m_plan->rows.size())
        return std::nullopt;
    return m_plan->rows[m_reconciliation->projectionFrom].date;
}

std::vector<core::StatementRowTexts> ReconcilePane::statementTexts() const { return m_texts; }

void ReconcilePane::setStatement(const std::vector<core::StatementRowTexts> &rows)
{
    // Must come first: cancelling a running fit emits `cancelled` at once, and that handler writes
    // to fitSummary, which is cleared below. Unlike take(), this method does not emit
    // statementChanged.
    m_runner->cancel();
    m_fit.reset();
    ui.termList->clear();
    ui.fill->setEnabled(false);
    ui.fitSummary->clear();
    setMessage({});
    m_rows.clear();
    // Kept as the file had them, rows that no longer read included.
    m_texts = rows;
    if (!rows.empty()) {
        const core::Statement s = core::readStatementRowTexts(rows);
        m_rows = s.rows;
        // With 3 unreadable rows among 120, the message counts 3 and names them, while m_texts
        // keeps all 120.
        if (!s.unreadable.empty())
            setMessage(QStringLiteral("方案文件中的还款计划有%1行读不出：%2")
                           .arg(s.unreadable.size())
                           .arg(unreadableLines(s)));
        // If no row reads there is nothing to fit, and the labels stay as cleared above.
        if (!m_rows.empty())
            startFit();
    }
    // Runs for an empty list too, which removes the former comparison and empties the table.
    reconcile();
}

} // namespace ui
