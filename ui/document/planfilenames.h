#pragma once

// The words a plan file is written in, shared by its reading and its writing.

#include "ui/document/planfile.h"

#include <array>
#include <utility>

namespace ui::planfile::names {

inline const QString formatName = QStringLiteral("yuegong-plan");
constexpr int formatVersion = 1;

template <typename E, std::size_t N> using Names = std::array<std::pair<E, const char *>, N>;

constexpr Names<Method, 2> methodNames{{{Method::equalInstalment, "equalInstalment"},
                                        {Method::equalPrincipal, "equalPrincipal"}}};
constexpr Names<RateKind, 2> rateKindNames{{{RateKind::fixed, "fixed"}, {RateKind::lpr, "lpr"}}};
constexpr Names<Repricing, 2> repricingNames{
    {{Repricing::january, "january"}, {Repricing::anniversary, "anniversary"}}};
constexpr Names<Rounding, 2> roundingNames{{{Rounding::carry, "carry"}, {Rounding::half, "half"}}};
constexpr Names<DayCount, 3> dayCountNames{
    {{DayCount::thirty360, "30/360"}, {DayCount::actual360, "actual/360"}, {DayCount::actual365, "actual/365"}}};
constexpr Names<Kind, 3> kindNames{{{Kind::prepayment, "prepayment"},
                                    {Kind::rateChange, "rateChange"},
                                    {Kind::spreadChange, "spreadChange"}}};
constexpr Names<Part, 2> partNames{{{Part::commercial, "commercial"}, {Part::fund, "fund"}}};
constexpr Names<Strategy, 2> strategyNames{
    {{Strategy::shortenTerm, "shortenTerm"}, {Strategy::lowerPayment, "lowerPayment"}}};
constexpr Names<Shortening, 2> shorteningNames{
    {{Shortening::keepPayment, "keepPayment"}, {Shortening::wholeMonths, "wholeMonths"}}};

// The keys of a statement row's texts, in StatementRow::texts' order.
constexpr std::array<const char *, 7> statementKeys{"period", "date", "payment", "principal",
                                                    "interest", "balance", "summary"};

} // namespace ui::planfile::names
