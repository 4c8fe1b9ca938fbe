#pragma once

// Inside the view: what both builders of a PlanView make alike, the core's
// table columns over either plan's rows as typed columns, and the loan's
// lines as typed.

#include "ui/document/loanfields.h"
#include "ui/view/planview.h"

#include <memory>

namespace ui::viewbuild {

// `owner` keeps the rows alive as long as a column may be asked.
template <class Row>
std::vector<ViewColumn> columnsOf(const std::vector<core::TableColumn<Row>> &columns,
                                  std::shared_ptr<const void> owner, const std::vector<Row> &rows,
                                  const Row &totals)
{
    std::vector<ViewColumn> out;
    out.reserve(columns.size());
    for (const core::TableColumn<Row> &c : columns) {
        ViewColumn v;
        v.title = QString::fromUtf8(c.title.data(), qsizetype(c.title.size()));
        switch (c.kind) {
        case core::ColumnKind::period:
            v.kind = ColumnKind::period;
            break;
        case core::ColumnKind::yearMonth:
            v.kind = ColumnKind::yearMonth;
            break;
        case core::ColumnKind::date:
            v.kind = ColumnKind::date;
            break;
        case core::ColumnKind::money:
            v.kind = ColumnKind::money;
            break;
        case core::ColumnKind::rate:
            v.kind = ColumnKind::rate;
            break;
        }
        v.summed = c.kind == core::ColumnKind::money && c.summed;
        v.cell = [c, owner, rows = &rows, totals = &totals](std::size_t r) -> Cell {
            if (r >= rows->size()) { // 合计
                if (c.kind == core::ColumnKind::period)
                    return QStringLiteral("合计");
                if (c.kind == core::ColumnKind::money && c.summed)
                    return MoneyCell{c.money(*totals)};
                return {};
            }
            const Row &row = (*rows)[r];
            switch (c.kind) {
            case core::ColumnKind::period:
                if (row.period > 0)
                    return qint64{row.period};
                return {}; // a dated prepayment
            case core::ColumnKind::yearMonth:
                return YearMonthCell{row.date.year, row.date.month};
            case core::ColumnKind::date:
                return QDate(row.date.year, row.date.month, row.date.day);
            case core::ColumnKind::rate:
                if (const auto rate = c.rate(row))
                    return RateCell{*rate};
                return {}; // a part that has ended
            case core::ColumnKind::money:
                break;
            }
            return MoneyCell{c.money(row)};
        };
        out.push_back(std::move(v));
    }
    return out;
}

// 贷款: the loan lines of the field table, each amount and rate that reads
// with its value.
std::vector<ViewLine> loanView(const PlanState &state, const LoanLineFacts &facts = {});
SummaryLine moneyLine(SummaryKey key, const QString &label, core::Fen value);
SummaryLine textLine(SummaryKey key, const QString &label, const QString &text);

// The adjustment list: each adjustment in its mode's words, with what became
// of it when `outcomes` (the plan ran), else as described.
using Describe = std::string (*)(const core::Adjustment &);
using DescribeOutcome = std::string (*)(const core::Adjustment &, const core::AdjustmentOutcome &);
void addEntries(PlanView &view, const std::vector<core::Adjustment> &adjustments, const core::PlanResult &plan,
                bool outcomes, Describe describe, DescribeOutcome describeOutcome);

// How a mode words its last repayments: the label's tail ("最后还款年月" or
// "最后还款日期"), the whole loan's and, of a combined loan, each part's that
// has one.
struct LastRepayment {
    QString label, whole;
    std::optional<QString> commercial, fund;
};
// The summaries both modes open with: 首月月供, 还款总额, 利息总额, the last
// repayments and 节省利息; the 节省利息 also in the view.
void addTotals(PlanView &view, const core::PlanResult &plan, const LastRepayment &last);

} // namespace ui::viewbuild
