#pragma once

// The plan window's fields read by the number rule of PlanInput: each to a
// value, or a FieldError naming the field.

#include "plantypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The field's name as its errors say it: "商业贷款金额"; empty for none.
std::string_view fieldName(PlanField field);

// The number rule on one field's text, the error naming the field by `name`
// ("请填写" and the name when the text is empty): an amount in fen, or a rate
// in millionths of a percent.
struct NumberRead {
    std::int64_t value = 0;
    FieldError error;
};
NumberRead readAmount(std::string_view text, std::string_view name, PlanField field = PlanField::none);
NumberRead readRate(std::string_view text, std::string_view name, PlanField field = PlanField::none);

// An adjustment from the texts of its fields, or the error naming the field
// (提前还款期数, 提前还款金额, 利率调整期数, 调整后年利率). The period is a
// whole number from 1 to 1200; a prepayment must be more than 0. Whether it
// fits the plan (its period within the part's rows) is makePlan's to say, in
// its outcome.
struct AdjustmentRead {
    std::optional<Adjustment> adjustment;
    FieldError error;
};
AdjustmentRead readPrepayment(std::string_view period, std::string_view amount, PrepayStrategy strategy,
                              LoanPart part, Shortening shortening = Shortening::keepPayment);
AdjustmentRead readRateChange(std::string_view period, std::string_view rate, LoanPart part);
// A prepayment of the whole balance in the row `period` (一次提前还清).
AdjustmentRead readPayoff(std::string_view period, LoanPart part);

// The loan of a plan: every field of PlanInput but the adjustments, read in
// the window's order, the first error the loan's.
struct LoanRead {
    FieldError error;
    Fen commercial = 0, fund = 0; // 0: the part is absent
    MicroPercent commercialRate = 0, fundRate = 0;
    int months = 0;
    std::string years; // as read, without trailing zeros
    int firstYear = 0, firstMonth = 0;
};
LoanRead readLoan(const PlanInput &input);

} // namespace core
