/*
 * Checks the number reader and both number writers, first on the input as text, then on its first
 * 8 bytes taken as a double.
 */
#include "checks.h"
#include "core/base/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    fuzz::Deadline deadline;
    const double value = core::readNumber(text);
    // Text that is not a number must not turn into NaN; an infinite result is let through but not
    // written.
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
            const std::string shown = core::numberText(bits);
            fuzz::checkNumber(shown);
            // the same 15 digits as std::to_chars rounds to
            char buf[40];
            // A precision of 14 means one digit before the point and 14 after it. Both texts are
            // read back and compared as doubles, since their notation may differ.
            const auto end = std::to_chars(buf, buf + sizeof buf, bits,
                                           std::chars_format::scientific, 14).ptr;
            double expected = 0, actual = 0;
            std::from_chars(buf, end, expected);
            std::from_chars(shown.data(), shown.data() + shown.size(), actual);
            if (actual != expected)
                fuzz::broken("15 digits", shown);
        } else if (!core::moneyText(bits).empty() || !core::numberText(bits).empty()) {
            // NaN and the infinities must give an empty text from both writers.
            fuzz::broken("text of a non-finite value", text);
        }
    }
    return 0;
}
