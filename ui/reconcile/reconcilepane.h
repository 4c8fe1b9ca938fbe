#pragma once

// The 对账 pane of the plan window: bringing the bank's schedule in (a file
// or the clipboard), the terms inferred from it (推断的条款, off the GUI
// thread), and 对账表, the bank's rows beside the plan's with the plan's
// projection after them. The pane owns the schedule; the window gives it the
// dated plan it shows (showPlan) and hears when the user wants the inferred
// terms filled in (fillRequested) or the schedule changed (statementChanged).
// Nothing of the plan changes here.

// moc cannot parse the standard library's <compare>, which the core's dates
// include; it needs no more than the names.
#ifndef Q_MOC_RUN
#include "core/statement/statementfit.h"
#include "ui/reconcile/statementintake.h"
#endif

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ui {

class FitRunner;
class ReconcileTableModel;

class ReconcilePane : public QWidget
{
    Q_OBJECT
public:
    explicit ReconcilePane(QWidget *parent = nullptr);
    ~ReconcilePane() override;

    // Where 导入银行还款计划… reads from; empty cancels. The window asks
    // through its questions; nothing is read until it is set.
    std::function<QString()> askStatementPath;

    // 导入银行还款计划… and 粘贴银行还款计划 as the user gives them.
    void importFile(const QString &path);
    void paste(const QByteArray &text);

    // The dated plan the window shows, with its input; none while the window
    // shows 按期计算 or the plan has an error.
    void showPlan(const core::DatedInput &input, const core::PlanResult &plan);
    void showNoPlan();

    // The schedule as a plan file keeps it, and back (rows read again and
    // fitted afresh); empty for none.
    std::vector<core::StatementRowTexts> statementTexts() const;
    void setStatement(const std::vector<core::StatementRowTexts> &rows);
    bool hasStatement() const { return !m_texts.empty(); }

    // 对账结果 with its explanation, for the exports; empty while there is
    // nothing reconciled.
    QString resultLine() const;
    // The date of the plan's first projected row; none without a reconciliation.
    std::optional<core::Date> projectionFrom() const;
    // The last fit shown, if any.
    const std::optional<core::StatementFit> &fit() const { return m_fit; }

    FitRunner &runner() { return *m_runner; }

    // It takes the place it is given: the table's, which must not grow for it.
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    // 返回还款计划表 was pressed: the window shows its table again.
    void closeRequested();
    void fillRequested(const core::DatedInput &input);
    // The schedule was brought in or replaced: the plan's document changed.
    void statementChanged();
    // 对账结果 or the projection's start changed.
    void reconciled();

protected:
    void changeEvent(QEvent *event) override;

private:
    void take(const Intake &intake);
    void askForMap(const Intake &intake);
    void startFit();
    void showFit(const core::StatementFit &fit);
    void reconcile();
    void setMessage(const QString &text);

    struct {
        QPushButton *import, *paste, *fill, *cancel, *close;
        QLabel *message, *result, *fitSummary;
        QProgressBar *progress;
        QGroupBox *terms;
        QListWidget *termList;
        QTableView *table;
    } ui{};
    FitRunner *m_runner;
    ReconcileTableModel *m_model;
    std::vector<core::StatementRow> m_rows;
    std::vector<core::StatementRowTexts> m_texts; // m_rows as a plan file keeps them
    std::optional<core::StatementFit> m_fit;
    std::optional<core::DatedInput> m_input;
    std::optional<core::PlanResult> m_plan;
    std::optional<core::Reconciliation> m_reconciliation;
};

} // namespace ui
