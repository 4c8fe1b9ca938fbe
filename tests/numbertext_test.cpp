/*
 * Checks the way from text to double and back: readNumber takes the number a text starts with, and
 * moneyText and numberText write a double with two decimals or in its shortest plain form.
 * Expected values are compared exactly; they come from tables worked by hand, from extreme inputs
 * and, for numberText, from std::to_chars on random values. Both writers work from 15 significant
 * digits, and all three functions must ignore the C locale, which one test changes for the whole
 * process and sets back.
 */
#include "core/base/numbertext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <random>
#include <vector>
#include <cmath>
#include <limits>
#include <string>

using core::moneyText;
using core::numberText;
using core::readNumber;

namespace {

struct ReadCase {
    const char *name;
    std::string text;
    double value;
};

// Blanks, tabs and line feeds are skipped even inside a number, so "1e 3" is 1000; another
// character that does not fit, a carriage return included, ends it. A text without a number gives
// 0, the same as a typed 0, so the value alone does not tell the two apart.
TEST(ReadNumber, LeadingNumberRule)
{
    // Each case by hand from the rule in numbertext.h; doubles as printed by std::to_chars.
    const ReadCase cases[] = {
        {"plain", "5.94", 5.94},
        {"percent sign ends it", "5.94%", 5.94},
        {"empty", "", 0},
        {"blank between digits joins them", "2 0", 20},
        {"tab and line feed join too", "1\t2\n3", 123},
        {"blanks only", "   ", 0},
        {"thousands comma ends it", "1,5", 1},
        {"leading point", ".5", 0.5},
        {"trailing point", "5.", 5},
        {"point alone", ".", 0},
        {"negative", "-3", -3},
        {"explicit plus", "+7", 7},
        {"sign alone", "-", 0},
        {"letters", "abc", 0},
        {"exponent", "1e2", 100},
        {"capital exponent with sign", "2.5E-1", 0.25},
        {"exponent without digits stops before it", "3e", 3},
        {"exponent sign without digits", "3e+", 3},
        {"blank inside exponent", "1e 3", 1000},
        {"carriage return is not a blank", "1\r2", 1},
        {"full-width digit ends it", "1\xEF\xBC\x92", 1},
        {"full-width digit alone", "\xEF\xBC\x91", 0},
        {"currency sign first", "\xC2\xA5" "100", 0},
        {"hex prefix is not read", "0x10", 0},
        {"inf is not a number", "inf", 0},
        {"nan is not a number", "nan", 0},
        {"correctly rounded", "0.1000000000000000055511151231257827", 0.1},
        {"invalid UTF-8 after digits", "12\xFF\xFE", 12},
        {"tiny subnormal", "5e-324", 5e-324},
        {"below the smallest double", "1e-400", 0},
        {"below the smallest, many leading zeros", "0.000000001e-399", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNumber(c.text), c.value);
    }
}

TEST(ReadNumber, BeyondTheRangeOfADoubleIsInfinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(readNumber("1e400"), inf);
    EXPECT_EQ(readNumber("-1e400"), -inf);
    // These exponents do not fit in 64 bits, so they have to be capped while being read; the zero
    // mantissa further down stays 0 whatever its exponent.
    EXPECT_EQ(readNumber("1e99999999999999999999999"), inf);
    EXPECT_EQ(readNumber("1e-99999999999999999999999"), 0);
    EXPECT_EQ(readNumber(std::string(400, '9')), inf);
    EXPECT_EQ(readNumber("0.0e999999"), 0);
}

// Found by fuzzing: the exponent's value plus the count of digits before the
// point overflowed a 64-bit integer.
TEST(ReadNumber, ExponentAtTheLimitOfA64BitInteger)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 346 digits before the point plus the largest 64-bit exponent; the next line goes over the
    // other end with 400 zeros after the point.
    EXPECT_EQ(readNumber(std::string(346, '1') + "e9223372036854775807"), inf);
    EXPECT_EQ(readNumber("0." + std::string(400, '0') + "1e-9223372036854775808"), 0);
    EXPECT_EQ(readNumber("5e9223372036854775807"), inf);
    // -0.0 == 0 is true, so only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(readNumber("-1e-400")));
}

TEST(ReadNumber, LongTextIsReadWhole)
{
    EXPECT_EQ(readNumber(std::string(100000, '1')), std::numeric_limits<double>::infinity());
    // 5e-401 alone would be 0 in a double; the zeros and the exponent have to be netted before the
    // range is judged: -401 + 400 = -1.
    EXPECT_EQ(readNumber("0." + std::string(400, '0') + "5e400"), 0.5);
    EXPECT_EQ(readNumber(std::string(50000, ' ') + "42" + std::string(50000, 'x')), 42);
}

TEST(ReadNumber, IgnoresACommaDecimalLocale)
{
    const char *name = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!name)
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the locale
    // for the tests after this one.
    EXPECT_EQ(readNumber("5.94"), 5.94);
    EXPECT_EQ(readNumber("5,94"), 5);
    EXPECT_EQ(moneyText(1234.5), "1234.50");
    EXPECT_EQ(numberText(7.5), "7.5");
    std::setlocale(LC_ALL, "C");
}

struct WriteCase {
    double value;
    const char *text;
};

TEST(MoneyText, TwoDecimalsNoLeadingZero)
{
    // By hand: the 15-digit decimal form of each value, rounded to hundredths.
    const WriteCase cases[] = {
        {51.63985782424942, "51.64"},
        {0.5, ".50"},
        {0, ".00"},
        {0.004, ".00"},
        {12, "12.00"},
        {-19.5, "-19.50"},
        {-0.25, "-.25"},
        {99.995, "100.00"},
        {0.995, "1.00"},
        {1234567890123.45, "1234567890123.45"},
        {1e20, "100000000000000000000.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(moneyText(c.value), c.text);
    }
}

// 2.675 is stored as slightly less, but its 15-digit form is 2.67500000000000, which rounds up to
// 2.68. The sign is dropped when everything rounds away.
TEST(MoneyText, HalfCentRoundsAwayFromZeroOnTheDecimalForm)
{
    // By hand: the 15-digit form (1.005 is 1.00500000000000), then half away from zero.
    const WriteCase cases[] = {
        {1.005, "1.01"},  // the double lies just below 1.005
        {0.125, ".13"},
        {-0.125, "-.13"},
        {2.675, "2.68"},
        {0.005, ".01"},
        {0.0049999, ".00"},
        {-0.004, ".00"}, // never "-.00"
        {-0.0, ".00"},
        {-1e-300, ".00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(moneyText(c.value), c.text);
    }
}

TEST(MoneyText, HugeValuesKeepEveryDigit)
{
    const std::string text = moneyText(1.5e300);
    // 301 digits before the point, then ".00".
    EXPECT_EQ(text.size(), 301u + 3u);
    EXPECT_EQ(text.substr(0, 2), "15");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
    EXPECT_EQ(moneyText(std::numeric_limits<double>::max()).size(), 309u + 3u);
}

TEST(NumberText, PlainDecimalForm)
{
    // By hand: the shortest plain decimal of each value's 15-digit form.
    const WriteCase cases[] = {
        {1, "1"},
        {12, "12"},
        {360, "360"},
        {-1, "-1"},
        {0, "0"},
        {-0.0, "0"},
        {7.5, "7.5"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {2006, "2006"},
        {0.1 + 0.2, "0.3"}, // 15 significant digits hide the binary tail
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e20, "100000000000000000000"},
        {1.5e-7, "0.00000015"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(numberText(c.value), c.text);
    }
}

// numberText's 15 digits are worked out in integers for common magnitudes;
// they must be the digits std::to_chars rounds to, ties to even included.
TEST(NumberText, FifteenDigitsAgreeWithToChars)
{
    // A fixed seed repeats the same engine output on each run.
    std::mt19937_64 random(20261222);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(1, 10)(random);
        // Exponents from -10 to 15.
        values.push_back(mantissa * std::pow(10.0, static_cast<int>(random() % 26) - 10));
    }
    // Exact halves at the 16th digit: M / 2^j whose digits end in 5.
    for (int j = 1; j <= 4; ++j)
        for (int i = 0; i < 20000; ++i) {
            // m is odd, so m / 2^j ends in 5, and it stays below 2^53, so the double is exact.
            // 400000000000001 / 2 = 200000000000000.5 is a tie at the 16th digit and goes to the
            // even 200000000000000.
            const std::uint64_t m = 2 * (random() % 400000000000000) + 1;
            values.push_back(std::ldexp(static_cast<double>(m), -j));
        }
    for (double v : values) {
        char buf[40];
        // 14 digits after the point make 15 in all.
        const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14).ptr;
        double expected = 0, actual = 0;
        std::from_chars(buf, end, expected);
        const std::string text = numberText(v);
        // The two texts differ in form, so both are read back and compared as doubles.
        std::from_chars(text.data(), text.data() + text.size(), actual);
        ASSERT_EQ(actual, expected) << std::string(buf, end) << " shown as " << text;
    }
}

// Found by fuzzing: just below 10^15 the 15 digits round up to 10^15, and
// the integer path indexed its table of powers at -1.
TEST(Writers, FifteenNinesRoundUpToTheNextPower)
{
    // 16 nines rounded to 15 digits carry into a new digit, which moves the power of ten by one.
    EXPECT_EQ(numberText(999999999999999.9), "1000000000000000");
    EXPECT_EQ(moneyText(999999999999999.9), "1000000000000000.00");
    EXPECT_EQ(moneyText(-999999999999999.9), "-1000000000000000.00");
    EXPECT_EQ(numberText(9.999999999999999e-8), "0.0000001");
}

TEST(Writers, NonFiniteGivesEmptyText)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(moneyText(inf), "");
    EXPECT_EQ(moneyText(-inf), "");
    EXPECT_EQ(moneyText(nan), "");
    EXPECT_EQ(numberText(inf), "");
    EXPECT_EQ(numberText(nan), "");
}

} // namespace
