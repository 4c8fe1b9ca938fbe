/*
 * Checks that an equal instalment calculation gives either a warning or three well-formed money
 * texts.
 */
#include "checks.h"

// amount|rate|years
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const auto f = fuzz::fields({reinterpret_cast<const char *>(data), size}, 3);
    fuzz::Deadline deadline;
    const auto r = core::calcEqualInstalment(f[0], f[1], f[2]);
    if (r.warning) {
        fuzz::checkWarning(*r.warning);
        // The joined text is empty just when all three results are, so one test covers them.
        if (!(r.eachmonth01 + r.allpay01 + r.allrates01).empty())
            fuzz::broken("texts beside a warning", r.eachmonth01);
        return 0;
    }
    fuzz::checkMoney(r.eachmonth01);
    fuzz::checkMoney(r.allpay01);
    fuzz::checkMoney(r.allrates01);
    return 0;
}
