/*
 * Opens GMP at run time and hands out a table of its functions. The first gmp() call runs load(),
 * which looks up each entry by its exported symbol; later calls return the same table. A failed
 * lookup ends in fail(), which aborts, so callers never see a half-filled table.
 */
#include "core/base/bignum.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace core::bignum {

namespace {

// The soname of GMP 6, the only major version with this interface.
static_assert(__GNU_MP_VERSION == 6);
constexpr char libraryName[] = "libgmp.so.10";

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "yuegong: %s %s: %s\n", what, libraryName, dlerror());
    std::abort();
}

Calls load()
{
    // The handle is never closed: the table's pointers are valid only while the library stays
    // mapped.
    void *handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        fail("cannot open");
    auto resolve = [handle](auto &function, const char *symbol) {
        // The cast takes the field's type on trust, so each symbol string must name that field's
        // function.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, symbol));
        if (!function)
            fail(symbol);
    };
    Calls c{};
    resolve(c.init, "__gmpz_init");
    resolve(c.clear, "__gmpz_clear");
    resolve(c.set_ui, "__gmpz_set_ui");
    resolve(c.neg, "__gmpz_neg");
    resolve(c.add, "__gmpz_add");
    resolve(c.add_ui, "__gmpz_add_ui");
    resolve(c.sub, "__gmpz_sub");
    resolve(c.mul, "__gmpz_mul");
    resolve(c.mul_ui, "__gmpz_mul_ui");
    resolve(c.mul_2exp, "__gmpz_mul_2exp");
    resolve(c.ui_pow_ui, "__gmpz_ui_pow_ui");
    resolve(c.cdiv_q, "__gmpz_cdiv_q");
    resolve(c.fdiv_q, "__gmpz_fdiv_q");
    resolve(c.cmp, "__gmpz_cmp");
    resolve(c.get_si, "__gmpz_get_si");
    return c;
}

} // namespace

const Calls &gmp()
{
    static const Calls calls = load();
    return calls;
}

} // namespace core::bignum
