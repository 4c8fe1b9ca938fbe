#include "core/engine/datedsetup.h"

#include <algorithm>
#include <cmath>

namespace core::dated {

namespace {

// The period at which 等额本息 with payment m clears `balance` left after
// period k, each later period its days at `rate`; `last` when it does not
// before.
//
// Most walks need not run. When every period ahead counts 30 days, a
// period's interest is B rho within a fen (rounded half, or floored with the
// carry), rho = rate x 30 / divisor, so the walk's balance before each
// period stays strictly between the paths of payments m + 1 and m - 1 that
// round nothing: B_j = (B - p / rho)(1 + rho)^j + p / rho, which clears in
// step j (from 0) for the first j + 1 >= t(p) = -log1p(-B rho / p) / log1p(rho).
// With m > B rho + 2 every principal on the way is positive; where both paths
// clear in the same period, so does the walk. Returns 0 where they do not decide.
int boundedClearing(Fen balance, MicroPercent rate, Fen m, const Shared &s, int k, int last)
{
    if (s.dayCount != DayCount::thirty360 || k < 1 || rate <= 0 || balance <= 0)
        return 0;
    const double rho = static_cast<double>(rate) * 30 / static_cast<double>(s.divisor);
    const double interest = static_cast<double>(balance) * rho, payment = static_cast<double>(m);
    // Near 1 the logarithm loses the digits that the margin below allows for.
    if (payment - interest <= 2 + 1e-9 * payment || interest / (payment - 1) > 1 - 1e-4)
        return 0;
    const double l = std::log1p(rho);
    const auto clears = [&](double p) { return -std::log1p(-interest / p) / l; };
    constexpr double e = 1e-9; // far above the few ulps that t(p) can be off
    const double first = std::ceil(clears(payment + 1) * (1 - e) - e) - 1; // no earlier
    const int most = last - k - 1; // a clearing in this step or later leaves the plan's last period
    if (first >= most)
        return last;
    if (std::ceil(clears(payment - 1) * (1 + e) + e) - 1 != first)
        return 0;
    return k + 1 + static_cast<int>(first);
}

} // namespace

int clearingPeriod(Fen balance, MicroPercent rate, Fen m, Wide carry, const Shared &s, int k, int last)
{
    if (const int period = boundedClearing(balance, rate, m, s, k, last))
        return period;
    const auto &due = *s.due;
    for (int period = k + 1; period < last; ++period) {
        const std::size_t at = static_cast<std::size_t>(period - 1);
        const int days = daysInto(s, period, due[at - 1], due[at], true);
        const Fen principal = m - settleInterest(Wide(balance) * rate * days, carry, s);
        if (principal <= 0)
            return last;
        if (principal >= balance)
            return period;
        balance -= principal;
    }
    return last;
}

} // namespace core::dated
