#include "planmath.h"

#include "bignum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core::planmath {

namespace {

using bignum::Big;
using bignum::gmp;
using bignum::Wide;

constexpr MicroPercent maxRate = 100'000'000;       // 100%
constexpr std::int64_t rateDivisor = 1'200'000'000; // 12 months x 100% x 10^6

// round(n / d), half away from zero, for n >= 0 and d > 0.
std::int64_t roundedDivision(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }

// base^exponent for base = D + R or D, D = 1'200'000'000: with r = R / D,
// (1 + r)^n = (D + R)^n / D^n.
void power(Big &out, std::int64_t base, int exponent)
{
    gmp().ui_pow_ui(out.v, static_cast<unsigned long>(base), static_cast<unsigned long>(exponent));
}

// M = B R G^n / (D (G^n - D^n)), G = D + R, rounded half up, exactly.
Fen exactAnnuity(Fen balance, MicroPercent rate, int rows)
{
    Big grown, base, numerator, denominator;
    power(grown, rateDivisor + rate, rows);
    power(base, rateDivisor, rows);
    gmp().sub(denominator.v, grown.v, base.v);
    gmp().mul_ui(denominator.v, denominator.v, static_cast<unsigned long>(rateDivisor));
    gmp().mul_ui(numerator.v, grown.v, static_cast<unsigned long>(rate));
    gmp().mul_ui(numerator.v, numerator.v, static_cast<unsigned long>(balance));
    // floor((2 N + Q) / (2 Q)): half away from zero for N, Q > 0.
    gmp().mul_2exp(numerator.v, numerator.v, 1);
    gmp().add(numerator.v, numerator.v, denominator.v);
    gmp().mul_2exp(denominator.v, denominator.v, 1);
    gmp().fdiv_q(numerator.v, numerator.v, denominator.v);
    return static_cast<Fen>(gmp().get_si(numerator.v));
}

// M a(r, q) <= B, a(r, q) = (1 - (1 + r)^-q) / r; with r = R / D and
// G = D + R, exactly (M D - B R) G^q <= M D^(q + 1).
bool annuityCovers(Fen m, Fen balance, MicroPercent rate, int q)
{
    if (rate == 0)
        return Wide(m) * q <= balance;
    const Wide lead = Wide(m) * rateDivisor - Wide(balance) * rate;
    if (lead <= 0)
        return true;
    Big left, right;
    power(left, rateDivisor + rate, q);
    power(right, rateDivisor, q + 1);
    const Big factor(lead);
    gmp().mul(left.v, left.v, factor.v);
    gmp().mul_ui(right.v, right.v, static_cast<unsigned long>(m));
    return gmp().cmp(left.v, right.v) <= 0;
}

} // namespace

Fen interestOf(Fen balance, MicroPercent rate)
{
    if (rate == 0)
        return 0;
    constexpr std::int64_t fits = (std::numeric_limits<std::int64_t>::max() - rateDivisor) / maxRate;
    if (balance <= fits)
        return (balance * rate + rateDivisor / 2) / rateDivisor;
    return static_cast<Fen>((Wide(balance) * rate + rateDivisor / 2) / rateDivisor);
}

Fen annuity(Fen balance, MicroPercent rate, int rows)
{
    if (rate == 0)
        return roundedDivision(balance, rows);
    const double r = static_cast<double>(rate) / static_cast<double>(rateDivisor);
    const double grown = std::expm1(rows * std::log1p(r)); // g - 1
    const double m = static_cast<double>(balance) * r * (grown + 1) / grown;
    if (std::abs(m - std::floor(m) - 0.5) <= m * 1e-11 + 1e-6)
        return exactAnnuity(balance, rate, rows);
    return std::llround(m);
}

Fen instalmentOf(PlanMethod method, Fen balance, MicroPercent rate, int rows)
{
    return method == PlanMethod::equalInstalment ? annuity(balance, rate, rows)
                                                 : roundedDivision(balance, rows);
}

int wholeMonthsOf(Fen m, Fen balance, MicroPercent rate, int most)
{
    int q = most;
    if (rate == 0) {
        q = m == 0 ? most : static_cast<int>(std::min<std::int64_t>(most, balance / m));
    } else {
        const double r = static_cast<double>(rate) / static_cast<double>(rateDivisor);
        const double share = static_cast<double>(balance) * r / static_cast<double>(m);
        if (share < 1) {
            const double estimate = -std::log1p(-share) / std::log1p(r);
            q = static_cast<int>(std::clamp(std::floor(estimate), 1.0, static_cast<double>(most)));
        }
        while (q < most && annuityCovers(m, balance, rate, q + 1))
            ++q;
        while (q > 1 && !annuityCovers(m, balance, rate, q))
            --q;
    }
    return std::max(q, 1);
}

} // namespace core::planmath
