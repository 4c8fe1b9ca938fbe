#include "checks.h"
#include "core/numbertext.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    fuzz::Deadline deadline;
    const double value = core::readNumber(text);
    if (std::isnan(value))
        fuzz::broken("read NaN", text);
    if (std::isfinite(value)) {
        fuzz::checkMoney(core::moneyText(value));
        fuzz::checkNumber(core::numberText(value));
    }
    // Any bit pattern of a double, too.
    if (size >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        if (std::isfinite(bits)) {
            fuzz::checkMoney(core::moneyText(bits));
            fuzz::checkNumber(core::numberText(bits));
        } else if (!core::moneyText(bits).empty() || !core::numberText(bits).empty()) {
            fuzz::broken("text of a non-finite value", text);
        }
    }
    return 0;
}
