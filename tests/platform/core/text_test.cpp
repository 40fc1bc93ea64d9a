/*
 * Checks the platform's text and number helpers. ParseInt reads decimal, $hex and %binary with a
 * sign, skips leading blanks, stops at the first unfit character or a zero byte, and wraps
 * overflow modulo 2^32. ParseFloat reads C decimals rounded to single precision. Case conversion
 * changes only ASCII letters. Instr, Left, Mid and Right count from 1 and clamp to the text.
 * Conversions truncate toward zero and saturate.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plat/platform.hpp"

namespace {

struct IntCase {
    const char* text;
    int32_t value;
};

TEST(ParseInt, ReadsTheSettingsFileForms) {
    // "%102" reads "10" and stops at the 2, giving 2. Overflow wraps: "4294967295" gives -1,
    // "2147483648" gives INT32_MIN, and "4294967296" gives 0. A blank after the sign gives 0.
    const IntCase cases[] = {
        {"12", 12},          {"  12", 12},        {"\t\r\n12", 12},     {"12 apples", 12},
        {"12.9", 12},        {"-1", -1},          {"+7", 7},            {"$ff", 255},
        {"$FF", 255},        {"-$10", -16},       {"%101", 5},          {"%102", 2},
        {"", 0},             {"abc", 0},          {"$", 0},             {"- 5", 0},
        {"4294967295", -1},  {"2147483648", INT32_MIN},                 {"4294967296", 0},
        {"$7fffffff", INT32_MAX},                 {"007", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseInt, StopsAtAZeroByte) {
    std::string s("12", 2);
    s.push_back('\0');
    s += "34";
    // The zero byte ends the number, so the "34" after it is never read.
    EXPECT_EQ(plat::ParseInt(s), 12);
}

struct FloatCase {
    const char* text;
    float value;
};

TEST(ParseFloat, ReadsCDecimalsAsSingles) {
    const FloatCase cases[] = {
        {"1.5", 1.5f},    {"  -0.25", -0.25f}, {"3", 3.0f},      {"1e2", 100.0f},  {".5", 0.5f},
        {"2.5xyz", 2.5f}, {"", 0.0f},          {"x1", 0.0f},     {"+4.", 4.0f},
        {"0.1", 0.1f},  // the nearest single, not the double
    };
    for (const auto& c : cases) EXPECT_EQ(plat::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    float tenth = plat::ParseFloat("0.1");
    // Comparing the bytes checks that the result has exactly the same bits as the single-precision
    // literal.
    EXPECT_EQ(std::memcmp(&tenth, &cases[9].value, sizeof tenth), 0);
}

TEST(CaseConversion, TouchesAsciiLettersOnly) {
    // 0xE9 and 0xC9 lie outside ASCII and must come back unchanged.
    const std::string mixed = std::string("aZ09_{}") + char(0xE9) + char(0xC9);
    EXPECT_EQ(plat::Upper(mixed), std::string("AZ09_{}") + char(0xE9) + char(0xC9));
    EXPECT_EQ(plat::Lower(mixed), std::string("az09_{}") + char(0xE9) + char(0xC9));
}

TEST(Substrings, ClampToTheText) {
    EXPECT_EQ(plat::Instr("Sound=10", "="), 6);
    // The third argument is a 1-based start, so searching "a=b=c" from 3 finds the second "=" at
    // 4.
    EXPECT_EQ(plat::Instr("a=b=c", "=", 3), 4);
    EXPECT_EQ(plat::Instr("abc", "="), 0);
    // A start past the text gives 0, the same as not found.
    EXPECT_EQ(plat::Instr("abc", "c", 10), 0);
    EXPECT_EQ(plat::Left("Sound=10", 5), "Sound");
    EXPECT_EQ(plat::Left("ab", 5), "ab");
    EXPECT_EQ(plat::Left("ab", -1), "");
    EXPECT_EQ(plat::Mid("Sound=10", 7), "10");
    // Mid counts from 1: position 2, three characters.
    EXPECT_EQ(plat::Mid("Sound=10", 2, 3), "oun");
    EXPECT_EQ(plat::Mid("abc", 9), "");
    EXPECT_EQ(plat::Right("abc", 2), "bc");
    EXPECT_EQ(plat::Right("abc", 9), "abc");
    EXPECT_EQ(plat::IntToString(-42), "-42");
}

TEST(Arithmetic, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(plat::TruncToInt(2.9), 2);
    EXPECT_EQ(plat::TruncToInt(-2.9), -2);
    EXPECT_EQ(plat::TruncToInt(-0.5f), 0);
    EXPECT_EQ(plat::TruncToInt(1e20), INT32_MAX);
    EXPECT_EQ(plat::TruncToInt(-1e20), INT32_MIN);
    // NaN gives 0, while the huge values above saturate at the Int32 limits.
    EXPECT_EQ(plat::TruncToInt(std::nan("")), 0);
    EXPECT_EQ(plat::Sgn(-3.5), -1);
    EXPECT_EQ(plat::Sgn(0.0), 0);
    EXPECT_EQ(plat::Sgn(0.1f), 1);
    EXPECT_EQ(plat::FMod(-7.0f, 32.0f), -7.0f);  // sign of the dividend
    // C++ integer division and remainder also truncate toward zero, matching TruncToInt and FMod
    // above.
    EXPECT_EQ(-7 / 2, -3);
    EXPECT_EQ(-7 % 2, -1);
}

}  // namespace
