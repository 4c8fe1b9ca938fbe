#include "statementfit.h"

namespace core {

StatementFit fitStatement(std::span<const StatementRow> rows, const FitOptions &, const FitProgress &)
{
    StatementFit fit;
    fit.rows = static_cast<int>(rows.size());
    fit.error = "尚不能推断条款";
    return fit;
}

Reconciliation reconcile(std::span<const StatementRow> rows, const DatedInput &, const DatedResult &)
{
    Reconciliation r;
    r.total = static_cast<int>(rows.size());
    return r;
}

} // namespace core
