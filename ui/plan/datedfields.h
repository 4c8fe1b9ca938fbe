#pragma once

// The loan form's rows of 按日期计算, beside the periodic ones: the
// 计算方式 pair, the commercial part's 固定利率 or LPR浮动 (加点, 基准LPR, the
// repricing day), the fund part following its table, 放款日期 and 还款日,
// and how interest becomes fen. Rows that do not apply are hidden. 还款日,
// 首次还款 and 基准LPR are prefilled from 放款日期 (and the term) until the
// user edits them. Last the bank's conventions: 计息天数 and whether a
// prepayment settles its period's interest.

// Qt 6.4's moc cannot parse <span>'s concepts; it needs none of the types.
#ifndef Q_MOC_RUN
#include "core/datedplan.h"
#endif
#include "ui/common/planform.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class DatedFields : public QObject
{
    Q_OBJECT
public:
    // The periodic fields the dated rows read or stand in for.
    struct Periodic {
        QLineEdit *years, *firstYear, *firstMonth;
        FormRow commercialRate, fundRate;
    };

    explicit DatedFields(QObject *parent);
    // The rows, each group where it goes in the form.
    void addModeRow(QGridLayout *grid);
    void addCommercialRows(QGridLayout *grid); // after 商业贷款年利率
    void addFundRows(QGridLayout *grid);       // after 公积金贷款年利率
    void addDateRows(QGridLayout *grid);       // after 还款年数
    void addClosingRows(QGridLayout *grid);    // after 还款方式: 利息取整, 计息天数, 结清利息, 利率表…
    // Once every row is in.
    void attach(const Periodic &periodic);
    // Hides the rows the mode has not; until first called, every row shows
    // (so that the form is measured with all of them).
    void showMode();

    bool dated() const;
    // The dated fields of `input` from the rows; the rest is the caller's.
    void read(core::DatedInput &input) const;
    // The rows from `input`, without signals; the prefilled fields count as
    // edited where they differ from their prefill.
    void set(const core::DatedInput &input, bool dated);
    // The read-only rates the plan started at (empty when it has an error).
    void showRates(const core::PlanResult &plan);
    // The dated field at fault carries the plan's error; the others none.
    void markError(const core::FieldError &error);
    // 基准LPR again from the quotes, unless the user typed it.
    void prefillBase();

signals:
    void edited();
    void modeChanged();
    void rateTablesRequested();

private:
    void prefillFromDisbursed();
    std::optional<core::Date> disbursedDate() const;
    std::optional<int> months() const;
    QString basePrefill() const;

    struct {
        QRadioButton *periodic, *dated;
        QRadioButton *fixedRate, *lprRate;
        QLineEdit *spread, *baseLpr, *commercialRate;
        QRadioButton *january, *anniversary;
        QCheckBox *fundFollows;
        QLineEdit *fundRate, *disbursed, *dueDay;
        QRadioButton *carry, *half;
        QComboBox *dayCount;
        QCheckBox *settleInterest;
        QPushButton *rateTables;
    } ui{};
    FormRow kindRow, spreadRow, baseRow, repricingRow, commercialRateRow, followsRow, fundRateRow,
        disbursedRow, dueDayRow, roundingRow, dayCountRow, settleRow;
    Periodic periodic{};
    // The prefilled fields the user has typed into: they no longer follow.
    bool dueDayTyped = false, firstYearTyped = false, firstMonthTyped = false, baseTyped = false;
};

} // namespace ui
