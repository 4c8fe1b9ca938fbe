#pragma once

// What a bank's schedule says directly (its instalments, prepayments and rate
// segments) and how a plan's rows are matched against it: shared by the fit
// and 对账. Internal to core.

#include "core/engine/datedplan.h"
#include "core/statement/statement.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core::fitting {

constexpr MicroPercent basisPoint = 10'000;
constexpr Date nationalDays[] = {{2023, 9, 25}, {2024, 10, 25}};

inline bool isPrepayment(const StatementRow &r) { return r.kind != StatementRowKind::instalment; }

// ---- matching a plan ------------------------------------------------------------

std::optional<std::size_t> matchRow(const StatementRow &bank, const PlanResult &plan);

// Each cell the bank row has, with the plan row's value for it.
template <class Each> void eachCell(const StatementRow &bank, const PlanRow &row, Each each)
{
    const bool pre = isPrepayment(bank);
    if (bank.payment)
        each(StatementField::payment, *bank.payment, row.payment + (pre ? row.prepaid : 0));
    if (bank.principal)
        each(StatementField::principal, *bank.principal, row.principal + (pre ? row.prepaid : 0));
    if (bank.interest)
        each(StatementField::interest, *bank.interest, row.interest);
    if (bank.balance)
        each(StatementField::balance, *bank.balance, row.balance);
}

bool agrees(const StatementRow &bank, const PlanResult &plan);

// Rows reproduced, and how many of the first rows (in date order) all are.
struct Score {
    int rows = 0;
    int prefix = 0;
};

Score score(std::span<const StatementRow> rows, const std::vector<std::size_t> &order, const PlanResult &plan);
std::vector<std::size_t> dateOrder(std::span<const StatementRow> rows);

// ---- texts ----------------------------------------------------------------------

std::optional<std::string> yearsText(int months);
std::string_view dayCountName(DayCount c);
std::string_view strategyName(PrepayStrategy strategy, Shortening shortening);

// ---- what the rows say directly -------------------------------------------------

struct Instalment {
    std::size_t row = 0;
    Date date;
    Fen payment = 0, principal = 0, interest = 0;
    Fen before = 0; // the balance it accrued on, as the rows imply
    bool clean = false; // no prepayment in the period, not the first
};

struct Prepaid {
    std::size_t row = 0;
    Date date;
    Fen principal = 0, interest = 0;
    bool payoff = false;
};

struct Reading {
    std::vector<Instalment> inst;
    std::vector<Prepaid> pre;
    Fen principal = 0;
    int dueDay = 0;
    bool endsAtZero = false;
    std::vector<PlanMethod> methods;
};

// The rows in date order into `r`; an error in words, or empty.
std::string readRows(std::span<const StatementRow> rows, const std::vector<std::size_t> &order, Reading &r);

// ---- the rate path ----------------------------------------------------------------

inline int yearDays(DayCount c) { return c == DayCount::actual365 ? 365 : 360; }

inline int periodDays(DayCount c, Date from, Date to) { return c == DayCount::thirty360 ? 30 : actualDays(from, to); }

// Periods whose rates agree within a fen of interest: [lo, hi] in millionths
// of a percent, mid the rate of their summed interest.
struct Segment {
    std::size_t first = 0, last = 0; // indices into Reading::inst
    double lo = 0, hi = 0, mid = 0;
    bool blended = false; // one period between two others, with a rate between theirs
};

std::vector<Segment> segments(const Reading &r, DayCount c, Rounding rounding);
bool plausible(double rate);
std::vector<MicroPercent> rateCandidates(const Segment &s);
bool looksCombined(const Reading &r, const DatedInput &in);

} // namespace core::fitting
