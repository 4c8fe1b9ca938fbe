#pragma once

// The periodic plan's input as the plan targets read it from fuzz bytes:
// a flags byte (method, strategies, parts, shortenings), then
// commercialAmount|commercialRate|fundAmount|fundRate|years|firstYear|firstMonth|
// prepayPeriod|prepayAmount|prepayPeriod|prepayAmount|ratePeriod|rate|raw
// where raw holds up to 8 adjustments of 16 bytes each, built as no field could build them.

#include "checks.h"
#include "core/engine/repaymentplan.h"

#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

struct PlanBytes {
    core::PlanInput input;
    std::vector<std::string> fields;
    std::vector<core::AdjustmentRead> reads; // the adjustments read from fields, in order
};

namespace planbytes {

constexpr std::size_t rawSize = 16, rawLimit = 8;

template <typename T> T take(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Mostly periods and amounts of a plausible size, sometimes any value at all.
inline core::Adjustment rawAdjustment(const char *p)
{
    const auto flags = static_cast<unsigned char>(p[0]);
    core::Adjustment a;
    a.kind = flags & 1 ? core::AdjustmentKind::rateChange : core::AdjustmentKind::prepayment;
    a.part = flags & 2 ? core::LoanPart::fund : core::LoanPart::commercial;
    a.strategy = flags & 4 ? core::PrepayStrategy::lowerPayment : core::PrepayStrategy::shortenTerm;
    a.wholeBalance = (flags & 0x18) == 0x18;
    a.shortening = flags & 0x80 ? core::Shortening::wholeMonths : core::Shortening::keepPayment;
    const auto period = take<std::int32_t>(p + 1);
    a.period = flags & 0x20 ? period : static_cast<int>(static_cast<std::uint32_t>(period) % 1210);
    const auto value = take<std::int64_t>(p + 5);
    if (a.kind == core::AdjustmentKind::rateChange)
        a.rate =
            flags & 0x40 ? value : static_cast<std::int64_t>(static_cast<std::uint64_t>(value) % 110'000'000);
    else
        a.amount = flags & 0x40 ? value
                                : static_cast<std::int64_t>(static_cast<std::uint64_t>(value) >>
                                                            (static_cast<unsigned char>(p[13]) % 64));
    return a;
}

} // namespace planbytes

// Empty size: no input.
inline PlanBytes planBytes(const unsigned char *data, std::size_t size)
{
    PlanBytes b;
    const unsigned flags = data[0];
    b.fields = fields({reinterpret_cast<const char *>(data) + 1, size - 1}, 14);
    const auto &f = b.fields;
    const auto method = flags & 1 ? core::PlanMethod::equalPrincipal : core::PlanMethod::equalInstalment;
    b.input = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], method, {}};
    const auto part = [flags](unsigned bit) {
        return flags & bit ? core::LoanPart::fund : core::LoanPart::commercial;
    };
    const auto strategy = [flags](unsigned bit) {
        return flags & bit ? core::PrepayStrategy::lowerPayment : core::PrepayStrategy::shortenTerm;
    };
    const auto shortening = [flags](unsigned bit) {
        return flags & bit ? core::Shortening::wholeMonths : core::Shortening::keepPayment;
    };
    b.reads = {
        core::readPrepayment(f[7], f[8], strategy(2), part(4), shortening(64)),
        core::readPrepayment(f[9], f[10], strategy(8), part(16), shortening(128)),
        core::readRateChange(f[11], f[12], part(32)),
    };
    for (const auto &read : b.reads)
        if (read.adjustment)
            b.input.adjustments.push_back(*read.adjustment);
    const std::string &raw = f[13];
    for (std::size_t k = 0; k < planbytes::rawLimit && (k + 1) * planbytes::rawSize <= raw.size(); ++k)
        b.input.adjustments.push_back(planbytes::rawAdjustment(raw.data() + k * planbytes::rawSize));
    return b;
}

} // namespace fuzz
