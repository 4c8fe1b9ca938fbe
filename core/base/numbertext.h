#pragma once

// Conversions between the texts of the fields and the numbers computed with.
// All of them ignore the process locale: "." is the only decimal point.

#include <string>
#include <string_view>

namespace core {

// The leading-number rule. Spaces, tabs and line feeds are deleted wherever
// they stand; then the longest prefix of the form [+-]digits[.digits][E[+-]digits]
// (a digit before or after the point) is read, correctly rounded. No such
// prefix reads as 0. A prefix beyond the range of a double reads as +/-infinity,
// one below it as +/-0, so that the calculations can tell "too big" from "zero".
double readNumber(std::string_view text);

// An amount with exactly two decimals: the value's 15-significant-digit
// decimal form rounded to hundredths, half away from zero; no digit before the
// point when the integer part is 0 (".50"), no group separators, never "-.00".
// Not finite: an empty text (the calculations never pass one).
std::string moneyText(double value);

// A number inside a longer text: its 15-significant-digit value in the
// shortest plain decimal form ("360", "7.5", "0.5", "-0.25"), never with an
// exponent; magnitudes beyond 15 digits are zero-filled. Not finite: empty.
std::string numberText(double value);

// The same two, appending to a text instead of making one: the schedule
// builds hundreds of lines from them.
void appendMoneyText(std::string &out, double value);
void appendNumberText(std::string &out, double value);

} // namespace core
