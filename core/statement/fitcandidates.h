#pragma once

// One candidate loan behind a bank's schedule: its model, the choices made
// for each rate change and prepayment, and the candidates read off the rows
// for each term of it. Internal to core.

#include "core/base/lpr.h"
#include "core/statement/fitreading.h"

#include <cstddef>
#include <vector>

namespace core::fitting {

enum class Model { fixed, lprJanuary, lprAnniversary };

struct Change {
    std::size_t segment = 0;         // the segment it leads to
    std::vector<Date> dates;         // candidates, first the likeliest
    MicroPercent rate = 0;           // fixed
    int spreadBp = 0;                // LPR
    // The choice: a date index and billed, or dropped.
    std::size_t date = 0;
    bool billed = false, dropped = false;
};

struct Prepay {
    std::size_t pre = 0; // index into Reading::pre
    PrepayStrategy strategy = PrepayStrategy::shortenTerm;
    Shortening shortening = Shortening::keepPayment;
};

struct Candidate {
    DatedInput input; // without adjustments
    std::vector<Change> changes;
    std::vector<Prepay> prepays;
    // For the words.
    Model model = Model::fixed;
    Date disbursed;
    MicroPercent rate = 0, base = 0;
    bool baseQuoted = true; // 基准LPR is the quote on 放款日期
    int spreadBp = 0, months = 0;
    std::vector<Segment> segs;
};

// The loan's adjustments as a candidate chose them, and its whole input.
std::vector<Adjustment> adjustmentsOf(const Candidate &c, const Reading &r);
DatedInput inputOf(const Candidate &c, const Reading &r);

// The loan's first rate: 放款日期's candidates from the first period.
std::vector<Date> disbursedCandidates(const Reading &r, DayCount dc, double rate);

std::vector<int> termCandidates(const Reading &r, PlanMethod method, double rate);

// The changes a rate path implies under a model; spread of the first
// segment, the base on 放款日期.
std::vector<Change> changesOf(const Reading &r, const std::vector<Segment> &segs, Model model, DayCount dc,
                              const std::vector<LprQuote> &quotes, Date disbursed, int months, MicroPercent base,
                              int spreadBp, Repricing repricing);

// 基准LPR: the quote on 放款日期, and the base the rate path implies (see
// the definition for a loan converted from the old benchmark rate).
std::vector<MicroPercent> baseCandidates(const Reading &r, const std::vector<Segment> &segs,
                                         const std::vector<LprQuote> &quotes, Date disbursed, Repricing repricing,
                                         int months);

} // namespace core::fitting
