#pragma once

// GMP's integer functions, resolved on their first use: the few decisions
// that need exact integers are rare, so a start that makes none never maps
// the library. Its header gives the types; the package depends on it.

#include <gmp.h>

namespace core::bignum {

struct Calls {
    decltype(&__gmpz_init) init;
    decltype(&__gmpz_clear) clear;
    decltype(&__gmpz_set_ui) set_ui;
    decltype(&__gmpz_neg) neg;
    decltype(&__gmpz_add) add;
    decltype(&__gmpz_add_ui) add_ui;
    decltype(&__gmpz_sub) sub;
    decltype(&__gmpz_mul) mul;
    decltype(&__gmpz_mul_ui) mul_ui;
    decltype(&__gmpz_mul_2exp) mul_2exp;
    decltype(&__gmpz_ui_pow_ui) ui_pow_ui;
    decltype(&__gmpz_cdiv_q) cdiv_q;
    decltype(&__gmpz_fdiv_q) fdiv_q;
    decltype(&__gmpz_cmp) cmp;
    decltype(&__gmpz_get_si) get_si;
};

// Loads the library on the first call. Without it (a broken installation)
// nothing can be decided exactly: the program says so and ends.
const Calls &gmp();

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

static_assert(sizeof(unsigned long) == 8, "64-bit limbs");

// An exact integer, set from up to 128 bits.
class Big {
public:
    Big() { gmp().init(v); }
    explicit Big(Wide w) : Big() { set(w); }
    Big(const Big &) = delete;
    Big &operator=(const Big &) = delete;
    ~Big() { gmp().clear(v); }
    void set(Wide w)
    {
        const bool negative = w < 0;
        const UWide m = negative ? 0 - static_cast<UWide>(w) : static_cast<UWide>(w);
        gmp().set_ui(v, static_cast<unsigned long>(m >> 64));
        gmp().mul_2exp(v, v, 64);
        gmp().add_ui(v, v, static_cast<unsigned long>(m));
        if (negative)
            gmp().neg(v, v);
    }
    mpz_t v;
};

} // namespace core::bignum
