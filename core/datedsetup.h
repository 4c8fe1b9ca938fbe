#pragma once

// The dated plan as read from its fields, before it runs: each part's
// opening and the events that change it. Internal to core.

#include "datedexact.h"
#include "datedplan.h"

#include <optional>
#include <string>
#include <vector>

namespace core::dated {

constexpr MicroPercent basisPoint = 10'000;
constexpr MicroPercent maxRate = 100'000'000;

enum class EventKind { repricing, fundTable, rateChange, spreadChange, prepayment };

struct Event {
    Date date;
    EventKind kind = EventKind::rateChange;
    MicroPercent rate = 0; // fund table: the new rate
    const DatedAdjustment *adjustment = nullptr;
    std::size_t index = 0; // in the input
};

struct PartSetup {
    LoanPart part = LoanPart::commercial;
    Fen amount = 0;
    MicroPercent rate = 0;
    bool lpr = false;
    MicroPercent base = 0;
    int spreadBp = 0;
    std::vector<Event> events; // automatic and typed, in the order they apply
};

struct Shared {
    const std::vector<Date> *due = nullptr; // the due dates of periods 1..n
    Date disbursed;
    int months = 0;
    PlanMethod method = PlanMethod::equalInstalment;
    Rounding rounding = Rounding::carry;
    const std::vector<LprQuote> *quotes = nullptr;
    Factors *factors = nullptr;
};

struct Setup {
    DatedResult result; // error, or the flags
    Shared shared;
    std::vector<Date> due;
    std::vector<LprQuote> quotes;
    std::optional<PartSetup> parts[2];
    Factors factors;
};

// Reads the fields in order; the first error is the plan's.
bool readInput(const DatedInput &in, Setup &s);

// Why an adjustment cannot enter its part at all, or empty.
std::string refusal(const DatedAdjustment &a, const Setup &s);

} // namespace core::dated
