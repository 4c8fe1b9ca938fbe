#pragma once

// One computation of the plan window in 按日期计算: the dated input and the
// plan it produced, shared by every region, with what they read from it.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif
#include "ui/view/planfacts.h"

#include <QString>
#include <memory>
#include <vector>

namespace ui {

struct DatedSnapshot {
    core::DatedInput input;
    core::DatedResult result;
};
using SharedDated = std::shared_ptr<const DatedSnapshot>;

// An entry of the adjustment list: the adjustment in words and what the
// plan made of it.
struct EntryText {
    QString description;
    bool applied = true;
    QString reason; // why not, when not applied
};

// The loan's facts the regions share with the periodic plan: whether it
// shows, its parts, each part's last month.
PlanFacts datedFacts(const DatedSnapshot &plan);
// 还款计划表-<金额>元-<年数>年.csv, as the periodic plan's.
QString datedFileName(const DatedSnapshot &plan);
// The dated adjustments in the input's order (applied while the loan has an error).
std::vector<EntryText> datedEntries(const DatedSnapshot &plan);

// "2024-03-04 提前还款 100,000.00元 缩短期限（商业贷款）",
// "2024-01-01 加点调整为 -30个基点 本期已出账（商业贷款）".
QString describeDated(const core::DatedAdjustment &adjustment);

// What the dated plan says of `today`: 当前执行利率 ("商业 4.30%，公积金 3.10%"),
// 下次重定价 ("2026-01-01 起 4.00%") and the first instalment after it
// ("2026-01-27 5,012.34元"); empty where there is none.
struct DatedOutlook {
    QString currentRate, nextRepricing, repricedPayment;
};
DatedOutlook datedOutlook(const core::DatedResult &plan, core::Date today);

// The plan as the periodic chart draws it: a bar per instalment (its month),
// each prepayment with the instalment before it (or the first), a pay-off's
// interest too; each repricing, spread change, rate change and fund-table
// change a rate change applied in the instalment whose period holds it.
struct ChartPlan {
    std::shared_ptr<const core::PlanResult> plan;
    std::vector<core::Adjustment> rateChanges; // the plan's adjustments, in its order
};
ChartPlan chartPlanOf(const core::DatedResult &plan);

} // namespace ui
