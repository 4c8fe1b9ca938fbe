#pragma once

// What must hold for any input, whatever the fuzzer feeds in. A broken rule
// aborts, so that libFuzzer keeps the input that broke it.

#include "core/classic/loancalc.h"
#include "core/plan/planfields.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

[[noreturn]] inline void broken(const char *rule, std::string_view text)
{
    std::fprintf(stderr, "broken: %s: \"%.*s\"\n", rule, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

// For the checks that read every cell of a table: their branches tell the
// fuzzer nothing about the code under test, and tracing them cost more than
// the plan itself.
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -?[0-9]*\.[0-9]{2}
FUZZ_UNTRACED inline void checkMoney(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    if (t.size() != i + 3 || t[i] != '.' || !isDigit(t[i + 1]) || !isDigit(t[i + 2]))
        broken("money text", t);
    if (t == "-.00")
        broken("negative zero", t);
}

// The value of a money text in the one way fenText writes it: checkMoney's
// form with a whole part of digits without a leading zero, and no "-0.00".
// Reading the value back costs no string, where writing the expected text
// would cost one a cell.
FUZZ_UNTRACED inline std::int64_t fenOf(std::string_view t)
{
    checkMoney(t);
    const bool negative = t[0] == '-';
    const std::string_view whole = t.substr(negative, t.size() - 3 - negative);
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0') || whole.size() > 16)
        broken("money text", t);
    std::int64_t value = 0;
    for (char c : whole)
        value = value * 10 + (c - '0');
    value = value * 100 + (t[t.size() - 2] - '0') * 10 + (t.back() - '0');
    if (negative && value == 0)
        broken("negative zero", t);
    return negative ? -value : value;
}

// -?[0-9]+(\.[0-9]+)? with no trailing zero in the fraction
inline void checkNumber(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    const std::size_t digits = i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    if (i == digits)
        broken("number text", t);
    if (i < t.size()) {
        if (t[i] != '.' || i + 1 == t.size() || t.back() == '0')
            broken("number text", t);
        for (++i; i < t.size(); ++i)
            if (!isDigit(t[i]))
                broken("number text", t);
    }
}

// number年number月
inline void checkDate(std::string_view t)
{
    const std::string_view year = "年", month = "月";
    const auto y = t.find(year);
    if (y == std::string_view::npos || !t.ends_with(month))
        broken("date text", t);
    checkNumber(t.substr(0, y));
    checkNumber(t.substr(y + year.size(), t.size() - y - year.size() - month.size()));
}

inline void checkWarning(const core::Warning &w)
{
    static const std::vector<std::pair<std::string, std::string>> known{
        {"【柯澜斋】请确认！", "【提示】你的数据不完整！"},
        {"【柯澜斋】请确认！", "【提示】你的数据超出计算范围！"},
        {"【柯澜斋】提示！", "您的数据不完整！"},
        {"【柯澜斋】提示！", "您的数据超出计算范围！"},
        {"【柯澜斋】提示！", "您的年份填写有错误！"},
    };
    for (const auto &[title, message] : known)
        if (w.title == title && w.message == message)
            return;
    broken("unknown warning", w.title + w.message);
}

FUZZ_UNTRACED inline void checkUtf8(std::string_view t)
{
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > t.size())
            broken("invalid UTF-8", t);
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(t[i + k]) >> 6) != 2)
                broken("invalid UTF-8", t);
        i += n;
    }
}

// An error names its field, one of `fields`, and says what is wrong; no
// error says nothing. The first period's length is about the first due date
// (首次还款日), which its field is the last part of.
inline void checkError(const core::FieldError &e, std::initializer_list<core::PlanField> fields)
{
    checkUtf8(e.text);
    if (e.empty() != e.text.empty() || (e.fault == core::PlanFault::none) != (e.field == core::PlanField::none))
        broken("an error's field, fault and text", e.text);
    if (e.empty())
        return;
    const std::string_view named = e.fault == core::PlanFault::firstPeriod ? "首次还款日" : core::fieldName(e.field);
    if (std::find(fields.begin(), fields.end(), e.field) == fields.end() || e.text.find(named) == std::string::npos)
        broken("an error names its field", e.text);
}

// The input split at '|' into `count` field texts; missing fields are empty.
inline std::vector<std::string> fields(std::string_view data, std::size_t count)
{
    std::vector<std::string> out(count);
    std::size_t f = 0;
    for (char c : data) {
        if (c == '|' && f + 1 < count)
            ++f;
        else
            out[f].push_back(c);
    }
    return out;
}

// The prepayment window's texts from a mode byte, then
// loan|yeartime|Comrate|ytime1|monthtime1|planyear|planmonth|huankuan; the
// input must not be empty.
inline core::PrepaymentInput prepaymentInput(const unsigned char *data, std::size_t size)
{
    const auto f = fields({reinterpret_cast<const char *>(data) + 1, size - 1}, 8);
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
            static_cast<core::PrepayMode>(data[0] % 3)};
}

// A call that takes longer than this is a hang in the making.
class Deadline
{
public:
    ~Deadline()
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500))
            broken("took over 500 ms", "");
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

} // namespace fuzz
