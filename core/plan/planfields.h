#pragma once

// The plan window's fields, of both plans, read by the number rule of
// PlanInput (the dates by readDate's): each to a value, or a FieldError
// naming the field. The dated plan reads its loan here too, so that a field
// says the same in both.

#include "core/base/calendar.h"
#include "core/plan/plantypes.h"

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

// One field by its own rule, its errors naming it:
//  - the amounts in fen; 提前还款金额 must be more than 0;
//  - the rates (商业贷款年利率, 公积金贷款年利率, 调整后年利率, 基准LPR) in
//    millionths of a percent;
//  - 还款年数 in months (readLoan also gives the years as read);
//  - the whole numbers, in their ranges: 首次还款年份 1900-2200, 首次还款月份
//    1-12, the periods 1-1200, 还款日 1-31, 加点 and 调整后加点 -500 to 500
//    basis points. A number outside the range, or with a fraction, is
//    "须为1至31之间的整数". Where the range has negative numbers, a leading
//    "-", "−" or "－" is a minus sign; elsewhere a "-" is "不能为负数".
// Not for the dates (readDateField) or PlanField::none.
NumberRead readField(std::string_view text, PlanField field);

// A date field (放款日期, 提前还款日期, 利率调整日期) by readDate's rule.
struct DateFieldRead {
    std::optional<Date> date;
    FieldError error;
};
DateFieldRead readDateField(std::string_view text, PlanField field);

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

// The texts of a loan's fields. A rate that is none is not read: a dated
// plan's LPR part reads 加点 and 基准LPR in the commercial rate's place (only
// when the part is present), and its fund part may follow the rate table.
struct LprTexts {
    std::string_view spread, base; // 加点, 基准LPR (may stay empty)
};
struct LoanTexts {
    std::string_view commercialAmount;
    std::optional<std::string_view> commercialRate;
    std::optional<LprTexts> lpr;
    std::string_view fundAmount;
    std::optional<std::string_view> fundRate;
    std::string_view years, firstYear, firstMonth;
};

// The loan of a plan, read in the window's order, the first error the loan's.
struct LoanRead {
    FieldError error;
    Fen commercial = 0, fund = 0; // 0: the part is absent
    MicroPercent commercialRate = 0, fundRate = 0;
    int spreadBp = 0;                    // 加点
    std::optional<MicroPercent> baseLpr; // 基准LPR when typed
    int months = 0;
    std::string years; // as read, without trailing zeros
    int firstYear = 0, firstMonth = 0;
};
LoanRead readLoan(const LoanTexts &texts);
// Every field of PlanInput but the adjustments.
LoanRead readLoan(const PlanInput &input);

} // namespace core
