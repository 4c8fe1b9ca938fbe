#pragma once

// The repayment plan window (还款计划表): a loan's every month, for a single
// or a combined loan, recomputed by core::makePlan on every edit; shown as a
// table, a chart and four summaries, copied or saved as CSV. Prepayments and
// rate changes are added to a list that every recomputation reads again, with
// the interest they save and what the other prepayment strategy would give.
// Errors, and adjustments refused, go to one label (提示), never to a box.

#include "core/repaymentplan.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ui {

class PlanChart;
class PlanTableModel;

// What another window asks the plan to show: a commercial loan, and when
// given, its first payment, its method and its prepayments or rate changes.
struct PlanRequest {
    QString commercialAmount, commercialRate, years;
    QString firstYear, firstMonth; // empty: keep the window's
    std::vector<core::Adjustment> adjustments;
    std::optional<core::PlanMethod> method = std::nullopt; // none: keep the window's
    QString refusal = {}; // why an adjustment the asking window meant could not be made
};

class PlanWindow : public QWidget
{
    Q_OBJECT
public:
    PlanWindow();

    // Makes the plan that of the request: its commercial loan with no fund
    // part, its adjustments; the method stays as chosen. Recomputes once.
    void fill(const PlanRequest &request);
    // The main window's loan: amount, rate and years.
    void setLoan(const QString &commercialAmount, const QString &commercialRate,
                 const QString &years);

    // Brings back the plan of a .ygplan file; an unreadable file shows a
    // warning box naming it, and changes nothing. True when it was read.
    bool openPlanFile(const QString &path);

    const core::PlanResult &plan() const { return *current; }

    // Writes the plan as CSV (UTF-8 with a BOM) through QSaveFile; a failure
    // shows a warning box and leaves no file. False when nothing was written.
    bool saveCsv(const QString &path);
    // 还款计划表-<金额>元-<年数>年.csv
    QString suggestedFileName() const;
    // Asks where 另存为 CSV… saves, from a suggested path; empty cancels.
    // A file dialog unless replaced (tests do).
    std::function<QString(QWidget *parent, const QString &suggestedPath)> askSavePath;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createInputPane();
    QWidget *createOutputPane();
    QWidget *createInputs();
    QWidget *createSummary();
    QWidget *createTablePane();
    QWidget *createAdjustmentInputs();
    QWidget *createAdjustmentList();
    QWidget *createOtherStrategy();
    void placeOnScreen();
    core::PlanInput input() const;
    void recompute();
    void showPlan(core::PlanResult plan);
    void showSummary();
    void showMessage();
    void showAdjustments();
    void showEntries();
    void showPart();
    core::LoanPart nextPart() const;
    // Adds what was read if the plan applies it; otherwise says why in 提示.
    void addAdjustment(const core::AdjustmentRead &read, QLineEdit *period, QLineEdit *value);
    void refuse(const std::string &why);
    void clearRefusal();
    void removeSelected();
    void clearAdjustments();
    void fitColumns();
    void copyTable();
    void copySelectedRows();
    void saveAs();

    struct {
        QLineEdit *commercialAmount, *fundAmount, *years, *firstYear, *firstMonth;
        QComboBox *commercialRate, *fundRate;
        QRadioButton *equalInstalment, *equalPrincipal;
        QLabel *message;
        QLineEdit *firstPayment, *totalPayment, *totalInterest, *lastMonth;
        QTableView *table;
        QPushButton *copy, *save;
        PlanChart *chart;
        QWidget *parts;
        QRadioButton *commercialPart, *fundPart;
        QLineEdit *prepayPeriod, *prepayAmount;
        QRadioButton *shortenTerm, *lowerPayment;
        QPushButton *addPrepayment;
        QLineEdit *ratePeriod, *newRate;
        QPushButton *addRateChange;
        QListWidget *adjustmentList;
        QPushButton *removeAdjustment, *clearAdjustments;
        QLineEdit *savedInterest;
        QGroupBox *otherBox;
        QLineEdit *otherInterest, *otherLastMonth;
    } ui{};
    PlanTableModel *model = nullptr;
    // In period order, equal periods as added: the list's order, and the one
    // the plan applies them in.
    std::vector<core::Adjustment> adjustments;
    QString refusal; // why the last adjustment was not added, until the next edit
    core::LoanPart chosenPart = core::LoanPart::commercial; // of a combined loan
    std::shared_ptr<const core::PlanResult> current;
    QString saveDirectory; // where the last save went, else the documents folder
    bool filling = false;
    int entryWidth = -1; // the list's entries are wrapped to it
};

} // namespace ui
