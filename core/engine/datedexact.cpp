#include "core/engine/datedexact.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace core::dated {

namespace {

constexpr std::int64_t monthDivisor = 1'200'000'000; // 12 months x 100% x 10^6

// The nearest double, as a cast gives it: through 64 bits where the figure
// fits them, which is one instruction instead of a call.
double toDouble(Wide x)
{
    const auto narrowed = static_cast<std::int64_t>(x);
    return narrowed == x ? static_cast<double>(narrowed) : static_cast<double>(x);
}

// r = rate / 1200 as num / den in lowest terms.
struct MonthlyRate {
    std::int64_t num = 0, den = 1;
};
MonthlyRate monthly(MicroPercent rate)
{
    const std::int64_t g = std::gcd(rate, monthDivisor);
    return {rate / g, monthDivisor / g};
}

// 1 + a(r, m) as num / den (both > 0): [R G + D (G - H)] / [R G], G = (D + R)^m,
// H = D^m for r = R / D; 1 + m at r = 0.
void onePlusAnnuityFactor(MonthlyRate r, int m, Big &num, Big &den)
{
    if (r.num == 0) {
        gmp().set_ui(num.v, static_cast<unsigned long>(m) + 1);
        gmp().set_ui(den.v, 1);
        return;
    }
    Big h;
    gmp().ui_pow_ui(den.v, static_cast<unsigned long>(r.den + r.num), static_cast<unsigned long>(m)); // G
    gmp().ui_pow_ui(h.v, static_cast<unsigned long>(r.den), static_cast<unsigned long>(m));           // H
    gmp().sub(h.v, den.v, h.v);                                  // G - H
    gmp().mul_ui(h.v, h.v, static_cast<unsigned long>(r.den));   // D (G - H)
    gmp().mul_ui(den.v, den.v, static_cast<unsigned long>(r.num)); // R G
    gmp().add(num.v, den.v, h.v);
}

// t = (1 + r)^-m = (D / (D + R))^m in 64-bit fixed point, a lower and an
// upper bound: each product rounded down for the one, up for the other.
struct Bounds {
    UWide low, high;
};
constexpr UWide one = UWide(1) << 64;

UWide timesFloor(UWide a, UWide b) { return a == one ? b : b == one ? a : (a * b) >> 64; }
UWide timesCeil(UWide a, UWide b)
{
    if (a == one || b == one)
        return a == one ? b : a;
    const UWide p = a * b;
    return (p >> 64) + ((p & (one - 1)) != 0);
}

Bounds discount(MonthlyRate r, int m)
{
    const UWide scaled = UWide(static_cast<std::uint64_t>(r.den)) << 64;
    const UWide d = static_cast<std::uint64_t>(r.den + r.num);
    Bounds base{scaled / d, scaled / d + (scaled % d != 0)}, t{one, one};
    for (unsigned e = static_cast<unsigned>(m); e > 0; e >>= 1) {
        if (e & 1)
            t = {timesFloor(t.low, base.low), timesCeil(t.high, base.high)};
        base = {timesFloor(base.low, base.low), timesCeil(base.high, base.high)};
    }
    return t;
}

// The rounding of n / d: up (截位结转) or half away from zero.
void roundQuotient(Big &n, Big &d, Rounding rounding)
{
    if (rounding == Rounding::carry) {
        gmp().cdiv_q(n.v, n.v, d.v);
    } else {
        gmp().mul_2exp(n.v, n.v, 1);
        gmp().add(n.v, n.v, d.v);
        gmp().mul_2exp(d.v, d.v, 1);
        gmp().fdiv_q(n.v, n.v, d.v);
    }
}

} // namespace

Factors::Item &Factors::find(MicroPercent rate, int m)
{
    // rate <= 10^8 < 2^27 and 0 <= m < 2^31.
    auto &item = items[static_cast<std::uint64_t>(rate) << 32 | static_cast<std::uint32_t>(m)];
    if (!item) {
        item.reset(new Item{rate, m, {}, {}});
        onePlusAnnuityFactor(monthly(rate), m, item->num, item->den);
    }
    return *item;
}

double Factors::logOnePlus(MicroPercent rate)
{
    // Rates are mostly whole basis points: hashed, not taken modulo 64.
    Log &slot = logs[(static_cast<std::uint64_t>(rate) * 0x9E3779B97F4A7C15u) >> 58];
    if (slot.rate != rate)
        slot = {rate, std::log1p(static_cast<double>(rate) / static_cast<double>(monthDivisor))};
    return slot.value;
}

// X / (1 + a(r, m)) for X = xn / xd >= 0, rounded. With t = (1 + r)^-m it is
// X R / (R + D (1 - t)), increasing in t: the bounds of t give bounds of the
// result, and where both round alike so does the exact value. Only where
// they do not (a result within about 10^-15 of a rounding edge) is
// (1 + r)^m computed in full.
Fen instalmentOf(Factors &f, Wide xn, Wide xd, MicroPercent rate, int m, Rounding rounding)
{
    // First in double: 1 + a(r, m) from expm1 and log1p is within about
    // 1e-14 of itself relatively (an error e y in y = m log1p(r) moves it by
    // at most e y), so a result more than 1e-11 of itself from a rounding
    // edge rounds as the exact one does.
    {
        const double r = static_cast<double>(rate) / static_cast<double>(monthDivisor);
        const double factor = rate == 0 ? m + 1.0 : 1 - std::expm1(-m * f.logOnePlus(rate)) / r;
        const double v = toDouble(xn) / toDouble(xd) / factor;
        const double margin = v * 1e-11 + 1e-6, below = v - std::floor(v);
        if (v < 1e15) {
            if (rounding == Rounding::half && std::abs(below - 0.5) > margin)
                return static_cast<Fen>(std::floor(v)) + (below > 0.5);
            if (rounding == Rounding::carry && below > margin && below < 1 - margin)
                return static_cast<Fen>(std::floor(v)) + 1;
        }
    }
    thread_local Big n, d, n2;
    const MonthlyRate r = monthly(rate);
    if (r.num > 0) {
        const Bounds t = discount(r, m);
        Fen at[2];
        for (int k = 0; k < 2; ++k) {
            const UWide inner = (UWide(static_cast<std::uint64_t>(r.num)) << 64) +
                                UWide(static_cast<std::uint64_t>(r.den)) * (one - (k == 0 ? t.low : t.high));
            n.set(xn);
            gmp().mul_ui(n.v, n.v, static_cast<unsigned long>(r.num));
            gmp().mul_2exp(n.v, n.v, 64);
            d.set(static_cast<Wide>(inner));
            n2.set(xd);
            gmp().mul(d.v, d.v, n2.v);
            roundQuotient(n, d, rounding);
            at[k] = static_cast<Fen>(gmp().get_si(n.v));
        }
        if (at[0] == at[1])
            return at[0];
    }
    n.set(xn);
    d.set(xd);
    gmp().mul(n.v, n.v, f.den(rate, m).v);
    gmp().mul(d.v, d.v, f.num(rate, m).v);
    roundQuotient(n, d, rounding);
    return static_cast<Fen>(gmp().get_si(n.v));
}

// M (1 + a(r, m)) <= X, X = xn / xd.
bool covers(Factors &f, Fen m, Wide xn, Wide xd, MicroPercent rate, int periods)
{
    // First in double, as in instalmentOf: 1 + a(r, m) within about 1e-14 of
    // itself, so sides more than 1e-11 apart compare as the exact ones do.
    {
        const double r = static_cast<double>(rate) / static_cast<double>(monthDivisor);
        const double factor = rate == 0 ? periods + 1.0 : 1 - std::expm1(-periods * f.logOnePlus(rate)) / r;
        const double left = static_cast<double>(m) * factor, right = toDouble(xn) / toDouble(xd);
        if (left < right * (1 - 1e-11))
            return true;
        if (left > right * (1 + 1e-11))
            return false;
    }
    thread_local Big left, right, d;
    left.set(m);
    right.set(xn);
    d.set(xd);
    gmp().mul(left.v, left.v, f.num(rate, periods).v);
    gmp().mul(left.v, left.v, d.v);
    gmp().mul(right.v, right.v, f.den(rate, periods).v);
    return gmp().cmp(left.v, right.v) <= 0;
}

// From the double estimate q - 1 = -log(1 - r (X / M - 1)) / log(1 + r),
// then decided exactly at its edge: covers falls with q.
int coveredPeriods(Factors &f, Fen m, Wide xn, Wide xd, MicroPercent rate, int most)
{
    int q = most;
    if (m > 0) {
        const double r = static_cast<double>(rate) / monthDivisor;
        const double x = toDouble(xn) / toDouble(xd) / static_cast<double>(m);
        const double left = r == 0 ? 0 : 1 - r * (x - 1);
        const double estimate = r == 0 ? x : left > 0 ? 1 - std::log(left) / f.logOnePlus(rate) : most;
        if (estimate < most)
            q = static_cast<int>(std::clamp(std::floor(estimate), 1.0, static_cast<double>(most)));
    }
    while (q < most && covers(f, m, xn, xd, rate, q))
        ++q;
    while (q > 1 && !covers(f, m, xn, xd, rate, q - 1))
        --q;
    return q;
}

// X = B (1 + r) as it stands, not in lowest terms: the quotients are the same.
int coveredPeriodsFrom(Factors &f, Fen m, Fen balance, MicroPercent rate, int most)
{
    return coveredPeriods(f, m, Wide(balance) * (monthDivisor + rate), monthDivisor, rate, most);
}

// The plan over m periods from balance B: X = B (1 + r) over m - 1.
Fen annuityOf(Factors &f, Fen balance, MicroPercent rate, int m, Rounding rounding)
{
    return instalmentOf(f, Wide(balance) * (monthDivisor + rate), monthDivisor, rate, m - 1, rounding);
}

} // namespace core::dated
