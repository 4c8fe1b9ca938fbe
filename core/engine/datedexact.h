#pragma once

// The dated plan's exact arithmetic: the instalments and the test of 按整月重算
// decided on integers, where a double could fall either side of a half fen.
// Internal to core.

#include "core/base/bignum.h"
#include "core/engine/datedplan.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace core::dated {

using bignum::gmp;

using bignum::Big;
using bignum::UWide;
using bignum::Wide;

// Accrued interest is fen x millionths of a percent x days over this: fen.
constexpr std::int64_t accrualDivisor = 36'000'000'000; // 360 days x 100% x 10^6
constexpr std::int64_t actual365Divisor = accrualDivisor / 360 * 365; // 实际天数/365

// The exact factors 1 + a(r, m) a plan has needed: the 按整月重算 search
// asks for the same ones again, and so does the plan without adjustments.
class Factors {
public:
    const Big &num(MicroPercent rate, int m) { return find(rate, m).num; }
    const Big &den(MicroPercent rate, int m) { return find(rate, m).den; }
    // log1p(rate / 1200) for the double estimates: a plan asks for its few
    // rates again and again.
    double logOnePlus(MicroPercent rate);

private:
    struct Log {
        MicroPercent rate = -1;
        double value = 0;
    };
    Log logs[64];
    struct Item {
        MicroPercent rate;
        int m;
        Big num, den;
    };
    Item &find(MicroPercent rate, int m);
    // By rate and m: thousands of adjustments may each need their own.
    std::unordered_map<std::uint64_t, std::unique_ptr<Item>> items;
};

// X / (1 + a(r, m)) for X = xn / xd >= 0, rounded.
Fen instalmentOf(Factors &f, Wide xn, Wide xd, MicroPercent rate, int m, Rounding rounding);
// M (1 + a(r, m)) <= X, X = xn / xd.
bool covers(Factors &f, Fen m, Wide xn, Wide xd, MicroPercent rate, int periods);
// The plan over m periods from balance B: X = B (1 + r) over m - 1.
Fen annuityOf(Factors &f, Fen balance, MicroPercent rate, int m, Rounding rounding);

// The largest q in [1, most] with M (1 + a(r, q - 1)) <= X, X = xn / xd: the
// periods that M still fills (按整月重算).
int coveredPeriods(Factors &f, Fen m, Wide xn, Wide xd, MicroPercent rate, int most);
// The same from balance B at the start of a period: X = B (1 + r), that is
// the largest q with M a(r, q) <= B.
int coveredPeriodsFrom(Factors &f, Fen m, Fen balance, MicroPercent rate, int most);

inline std::int64_t roundedDivision(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }
// Whether an accrual fits 64 bits, where dividing costs a fraction of 128.
inline bool narrow(Wide accrued) { return accrued >= 0 && accrued < (Wide(1) << 61); }
inline Fen roundedInterest(Wide accrued, std::int64_t divisor = accrualDivisor)
{
    if (narrow(accrued))
        return (2 * static_cast<std::int64_t>(accrued) + divisor) / (2 * divisor);
    return static_cast<Fen>((2 * accrued + divisor) / (2 * divisor));
}

} // namespace core::dated
