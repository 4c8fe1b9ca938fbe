#pragma once

// The words a plan file is written in, shared by its reading and its writing.

#include "ui/document/planfile.h"

#include <array>
#include <utility>

namespace ui::planfile::names {

inline const QString formatName = QStringLiteral("yuegong-plan");
constexpr int formatVersion = 1;

// The loan's words are its fields' (loanfields.h); these are the adjustments'.
template <typename E, std::size_t N> using Names = std::array<std::pair<E, const char *>, N>;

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
