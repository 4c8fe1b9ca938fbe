#pragma once

// What a plan document asks the engines to compute: the texts of its fields
// as typed, a key it leaves out taking what a new plan window shows, and its
// adjustments read as the window's add buttons read them. Only Qt Core, as
// planfile.h.

#include "core/engine/datedplan.h"
#include "core/engine/repaymentplan.h"
#include "ui/document/planfile.h"

#include <QDate>
#include <QString>
#include <string>
#include <vector>

namespace ui {

// A pay-off's amount in a document (一次提前还清), of either kind of plan.
QString payoffAmount();

// Both modes of the window: the shared fields are in both inputs; a
// periodic adjustment (one with a period) goes to `periodic`, a dated one
// (with a date) to `dated`, each list in its period or date order.
// Missing keys: the texts empty; 首次还款 the month after `today`
// (按期计算) or after 放款日期 (按日期计算, when it reads); 放款日期 `today`;
// 还款日 放款日期's day; 基准LPR empty, which the engine reads as the quote
// in force on 放款日期; 等额本息, 固定利率, 每年1月1日, 随公积金利率表调整 on,
// 截位结转; an adjustment's part commercial, 缩短期限, 月供不变, not billed.
// assumedQuotes is left empty: the caller adds the program's.
struct PlanInputs {
    bool dated = false; // 按日期计算
    core::PlanInput periodic;
    core::DatedInput datedInput;
    // The first adjustment of the mode in force that does not read, in the
    // words the window shows; empty when all read.
    std::string unread;
    // Every adjustment that joined no list, as it stands in the document, so
    // that a save can write it back.
    std::vector<planfile::Adjustment> unreadEntries;
};
PlanInputs planInputs(const planfile::Document &document, QDate today);

// How many adjustments a plan holds: in each mode's list, and those kept
// unread from its file.
struct AdjustmentCounts {
    std::size_t periodic = 0, dated = 0, kept = 0;
};
AdjustmentCounts countsOf(const PlanInputs &inputs);
// Why a plan of these counts is more than the window holds
// (planfile::listLimit, planfile::adjustmentLimit); empty when it is not.
QString overLimit(AdjustmentCounts counts);
// Why one more adjustment cannot join the list of the mode (按日期计算 when
// `dated`); empty when it can.
QString listFull(AdjustmentCounts counts, bool dated);

// What 提示 says of the adjustments that do not read: the first error as
// typed, and how many more there are; empty when all read.
QString unreadText(const PlanInputs &inputs);

} // namespace ui
