/*
 * Feeds three fuzzed fields to the equal-principal calculation and accepts two outcomes: a warning
 * with no texts, or at most 1200 numbered lines and two totals whose amounts pass as money.
 */
#include "checks.h"

// amount|rate|years
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const auto f = fuzz::fields({reinterpret_cast<const char *>(data), size}, 3);
    fuzz::Deadline deadline;
    const auto r = core::calcEqualPrincipal(f[0], f[1], f[2]);
    if (r.warning) {
        fuzz::checkWarning(*r.warning);
        if (!r.lines.empty() || !(r.allrates + r.allpay).empty())
            fuzz::broken("texts beside a warning", r.allpay);
        return 0;
    }
    if (r.lines.size() > 1200)
        fuzz::broken("more than 1200 lines", f[2]);
    const std::string_view head = "【第", middle = "月】", tail = "元\r\n";
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        const std::string_view line = r.lines[i];
        const std::string number = std::to_string(i + 1);
        if (!line.starts_with(std::string(head) + number + std::string(middle)) ||
            !line.ends_with(tail))
            fuzz::broken("schedule line", line);
        const std::size_t start = head.size() + number.size() + middle.size();
        fuzz::checkMoney(line.substr(start, line.size() - start - tail.size()));
    }
    fuzz::checkMoney(r.allrates);
    fuzz::checkMoney(r.allpay);
    return 0;
}
