#pragma once

// The writers of numbertext.h, appending to a text instead of making one:
// the schedule builds hundreds of lines from them.

#include <string>

namespace core {

void appendMoneyText(std::string &out, double value);
void appendNumberText(std::string &out, double value);

} // namespace core
