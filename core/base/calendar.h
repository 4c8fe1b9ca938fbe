#pragma once

// Calendar dates of dated plans: reading them as borrowers write them, and
// the bank's day count.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct Date {
    int year = 0, month = 0, day = 0;
    auto operator<=>(const Date &) const = default;
};

// A real date of the Gregorian calendar, years 1900-2200.
bool isValidDate(Date date);
int daysInMonth(int year, int month);

// "2021-07-27", "2021/7/27", "2021.7.27" or "2021年7月27日", full-width
// digits and separators read as ASCII, blanks around ignored. An empty text
// is "请填写" and the field; anything else that is no real date an error
// naming the field.
struct DateRead {
    std::optional<Date> date;
    std::string error;
    bool blank = false; // the error is 请填写
};
DateRead readDate(std::string_view text, std::string_view field);

// "YYYY-MM-DD"; writeDate writes it at `at` (at most 17 characters) and
// returns its end.
std::string dateText(Date date);
char *writeDate(char *at, Date date);

// 30E/360: 360 (y2 - y1) + 30 (m2 - m1) + min(d2, 30) - min(d1, 30).
int days30E360(Date from, Date to);
// Calendar days from `from` to `to` (negative when `to` is earlier).
int actualDays(Date from, Date to);

} // namespace core
