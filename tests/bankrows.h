#pragma once

// A plan's rows as a bank lists them, for the fit's tests, fuzz target and
// benchmark: a prepayment's 月供 and 本金 include what it prepays, one that
// leaves nothing owed is a 结清, and the lines are numbered from 2, below a
// header.

#include "core/plan/plantypes.h"
#include "core/statement/statement.h"

#include <vector>

namespace planrows {

inline std::vector<core::StatementRow> bankRows(const core::PlanResult &plan)
{
    std::vector<core::StatementRow> rows;
    int line = 2;
    for (const core::PlanRow &r : plan.rows) {
        core::StatementRow b;
        b.line = line++;
        b.date = r.date;
        b.payment = r.payment + r.prepaid;
        b.principal = r.principal + r.prepaid;
        b.interest = r.interest;
        b.balance = r.balance;
        if (r.period > 0)
            b.period = r.period;
        else
            b.kind = r.balance == 0 ? core::StatementRowKind::payoff : core::StatementRowKind::prepayment;
        rows.push_back(b);
    }
    return rows;
}

} // namespace planrows
