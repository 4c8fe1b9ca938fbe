#pragma once

// The comparison window (方案对比): the kept scenarios side by side, one
// column each, recomputed from their inputs whenever the list changes; a
// chart of every scenario's remaining balance; copy, delete, and a request to
// load one back into the plan window (whose owner decides, and asks first).

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/compare/comparison.h"
#endif
#include "ui/chart/balancechart.h"
#include "ui/document/planfile.h"

#include <QDate>
#include <QMetaType>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

Q_DECLARE_METATYPE(ui::planfile::Document)

namespace ui {

class ScenarioStore;
class LprQuotes;
class CompareTableModel;

// What the comparison computes of a kept document: the engine its mode calls
// for, the program's assumed LPR quotes with a dated one, `today` for the
// defaults a missing key takes.
core::Scenario scenarioOf(const planfile::Document &document, QDate today,
                          const std::vector<core::LprQuote> &assumedQuotes);

class CompareWindow : public QWidget
{
    Q_OBJECT
public:
    // Over the stores, which must outlive the window; the quotes are read
    // only for a dated scenario.
    CompareWindow(ScenarioStore &store, LprQuotes &quotes);

    // The scenario whose column is selected, or -1.
    int widthForAll() const;
    int selectedScenario() const;

signals:
    // 载入此方案: the scenario's document (its name included), for the plan window.
    void scenarioChosen(const ui::planfile::Document &document);

private:
    QWidget *createButtons();
    void showScenarios();
    void updateButtons();
    void copyTable();
    void removeSelected();
    void loadSelected();
    void say(const QString &message);

    ScenarioStore &store;
    LprQuotes &quotes;
    std::vector<planfile::Document> scenarios;
    std::shared_ptr<const ScenarioColumns> columns;
    CompareTableModel *model = nullptr;
    struct {
        QTableView *table = nullptr;
        BalanceChart *chart = nullptr;
        QLabel *message = nullptr;
        QPushButton *copy = nullptr, *remove = nullptr, *load = nullptr;
    } ui;
};

} // namespace ui
