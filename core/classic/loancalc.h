#pragma once

// The three loan calculations, from the texts of the input fields to the
// texts of the result fields. Pure functions; a user-level failure is a
// Warning in the result, never an exception.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct Warning {
    std::string title, message;
};

// Equal monthly instalments (等额本息).
struct InstalmentResult {
    std::optional<Warning> warning; // when set, the three texts are empty
    std::string eachmonth01, allpay01, allrates01;
};

// r = R / 1200, n = 12 Y (not rounded), g = (1 + r)^n,
// monthly M = (g (r P)) / (g - 1), total T = n M, interest T - P.
// P, R or Y reading as 0 warns; g = 1 or any other non-finite outcome warns
// that the data is out of range.
InstalmentResult calcEqualInstalment(std::string_view amount, std::string_view rate,
                                     std::string_view years);

// Equal principal (等额本金), month by month.
struct PrincipalResult {
    std::optional<Warning> warning; // when set, lines and totals are empty
    std::vector<std::string> lines; // each "【第i月】payment元\r\n"
    std::string allrates, allpay;
};

// The rate and the monthly rate are 32-bit floats (mr = float(R) / 1200 in
// single precision); everything else is double. For i = 1 .. n:
// payment = P / n + mr (P - ((i - 1) P) / n); interest (n + 1)(mr (P / 2)).
// More than 1200 payments, or a non-finite outcome, warns out of range.
PrincipalResult calcEqualPrincipal(std::string_view amount, std::string_view rate,
                                   std::string_view years);

enum class PrepayMode { payoff, shortenTerm, lowerPayment };

struct PrepaymentInput {
    std::string loan, yeartime, Comrate, ytime1, monthtime1, planyear, planmonth, huankuan;
    PrepayMode mode = PrepayMode::shortenTerm;
};

struct PrepaymentResult {
    std::optional<Warning> warning;
    bool stop = false; // the warning ends the calculation: all nine texts empty
    std::string yuekuan, lastdate, allpayed, huanben, huanli, Text8, Text9, Text10, text11;
};

// What an early repayment in the planned month does to an equal-instalment
// loan; see loancalc.cpp for the steps and their degenerate cases.
PrepaymentResult calcPrepayment(const PrepaymentInput &input);

} // namespace core
