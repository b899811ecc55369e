/*
 * Pins the exact results of the text and number helpers. Most tests run a local table of inputs
 * and expected outputs through one loop, and many stream the input into the failure message so
 * that a broken row can be found. The tests share no state and need no setup. Only the end of the
 * PercentDecode test joins two helpers, feeding one's output to the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/text.h"

using namespace ZRK;

TEST(Text, IntToString) {
    const struct {
        int32_t value;
        const char* text;
    } kCases[] = {{0, "0"}, {7, "7"}, {-10, "-10"}, {1234567890, "1234567890"},
                  {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : kCases) EXPECT_EQ(IntToString(c.value), c.text) << c.value;
}

TEST(Text, IntToStringPadded) {
    const struct {
        int32_t value;
        // The least number of digits, not counting the sign: -5 with 3 gives "-005". Longer
        // numbers are not cut, so 1234 with 2 stays "1234".
        uint8_t digits;
        const char* text;
    } kCases[] = {{0, 2, "00"}, {-5, 3, "-005"}, {1234, 2, "1234"}, {7, 5, "00007"},
                  {2012, 4, "2012"}, {9, 2, "09"}, {5, 0, "5"}, {-2147483647 - 1, 12, "-002147483648"}};
    for (const auto& c : kCases) EXPECT_EQ(IntToStringPadded(c.value, c.digits), c.text) << c.value;
}

// Digits past the last decimal are dropped, not rounded. The float nearest 0.29 lies just below
// it, so two decimals give "0.28", and 2.05f gives "2.0" for the same reason.
TEST(Text, FloatToStringTruncates) {
    const struct {
        uint8_t decimals;
        float value;
        // When false, a fraction whose printed digits are all zero is left out, and a zero result
        // loses its sign: -0.001f at two decimals gives "0", but "-0.00" when true. A fraction
        // with any nonzero digit keeps its trailing zeros, as in "0.050".
        bool keep;
        const char* text;
    } kCases[] = {
        {2, -1.5f, false, "-1.50"},  {2, 3.0f, true, "3.00"},     {2, 12.345f, false, "12.34"},
        {3, -7.0625f, false, "-7.062"}, {4, 0.5f, false, "0.5000"}, {1, 2.05f, true, "2.0"},
        {1, 2.05f, false, "2"},      {2, -0.001f, true, "-0.00"}, {2, -0.001f, false, "0"},
        {0, -2.9f, true, "-2"},      {2, 0.29f, false, "0.28"},   {2, -0.25f, false, "-0.25"},
        {2, 5.0f, false, "5"},       {2, 5.0f, true, "5.00"},     {4, 2.0f, false, "2"},
        {3, 0.05f, false, "0.050"},  {4, -0.0f, true, "0.0000"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FloatToString(c.decimals, c.value, c.keep), c.text) << int(c.decimals) << " " << c.value;
}

TEST(Text, FloatToStringOutOfRangeDoesNotCrash) {
    // Twelve decimals need a scale of 10^12, beyond an int32, so only a non-empty result is asked
    // for.
    EXPECT_FALSE(FloatToString(12, -3.25f, true).empty());
    EXPECT_EQ(FloatToString(2, std::nanf("")), "0");
}

// Magnitudes beyond an int32 print their whole digits (a float that large has
// no fraction), not a saturated whole part with a saturated fraction.
TEST(Text, FloatToStringOfHugeValuesGivesTheirDigits) {
    // 2147483520 is the largest float below 2^31, the last that still fits an int32. 1e20f prints
    // the digits of the float actually stored, and infinities get no decimals even when the
    // fraction is kept.
    const struct {
        float value;
        bool keep;
        const char* text;
    } kCases[] = {
        {2147483648.0f, false, "2147483648"}, {-3.0e9f, false, "-3000000000"}, {1e20f, true, "100000002004087734272.0000"},
        {2147483520.0f, false, "2147483520"}, {INFINITY, false, "inf"},      {-INFINITY, true, "-inf"},
    };
    for (const auto& c : kCases) EXPECT_EQ(FloatToString(4, c.value, c.keep), c.text) << c.value;
}

TEST(Text, Bools) {
    EXPECT_EQ(BoolToYesNo(true), "Yes");
    EXPECT_EQ(BoolToYesNo(false), "No");
    EXPECT_EQ(BoolToTrueFalse(true), "true");
    EXPECT_EQ(BoolToTrueFalse(false), "false");
}

TEST(Text, UrlEncode) {
    const struct {
        // Strings with a length, not plain pointers, because one input starts with a zero byte
        // that would end a C string.
        std::string in, out;
    } kCases[] = {{"", ""},
                  {"abcXYZ019", "abcXYZ019"},
                  {"a b", "a%20b"},
                  {"spider1.robot", "spider1%2Erobot"},
                  {"-_.~", "%2D%5F%2E%7E"},
                  {"\xE9", "%E9"},
                  {std::string("\0\n", 2), "%00%0A"},
                  {"%+", "%25%2B"}};
    // Only ASCII letters and digits pass unchanged; even "-_.~" is escaped, a space becomes %20
    // rather than a plus, and hex digits are upper case.
    for (const auto& c : kCases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

// One malformed escape empties the whole result, including text already decoded: "a%4g" gives "",
// not "a". Lower-case hex counts as malformed, and a plus stays a plus.
TEST(Text, PercentDecode) {
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {{"", ""},      {"%41%42", "AB"}, {"a+b", "a+b"},   {"x%2Ey", "x.y"}, {"%FF", "\xFF"},
                  {"%4", ""},    {"a%4g", ""},     {"%4a", ""},      {"50%", ""},      {"%", ""},
                  {"ok%20", "ok "}, {"%%41", ""}};
    for (const auto& c : kCases) EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;

    // Every byte survives the round trip through UrlEncode.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(PercentDecode(UrlEncode(all)), all);
}

// The slash is escaped so that "</script>" inside a string cannot close the script element around
// it. Line breaks become escapes because a raw one would end a quoted JavaScript string, while a
// tab passes through.
TEST(Text, EscapeJsString) {
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {{"", ""},
                  {"it's a/b", "it\\'s a\\/b"},
                  {"say \"hi\"", "say \\\"hi\\\""},
                  {"c:\\x", "c:\\\\x"},
                  {"</script>", "<\\/script>"},
                  {"line1\nline2", "line1\\nline2"},
                  {"a\r\nb", "a\\r\\nb"},
                  {"tab\there", "tab\there"}};
    for (const auto& c : kCases) EXPECT_EQ(EscapeJsString(c.in), c.out) << c.in;
}

// Halves go away from zero on both sides, so -2.5 gives -3, and values beyond an int32 stop at its
// limits.
TEST(Text, RoundToInt) {
    const struct {
        float in;
        int32_t out;
    } kCases[] = {{2.5f, 3}, {-2.5f, -3}, {0.49f, 0}, {-0.5f, -1}, {-0.49f, 0}, {0.0f, 0},
                  {1.4999999f, 1}, {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}};
    for (const auto& c : kCases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(Text, WrapToRange) {
    const float kTwoPi = 6.2831855f;
    float wrapped = WrapToRange(-0.5f, 0.0f, kTwoPi);
    EXPECT_EQ(wrapped, kTwoPi - 0.5f);
    EXPECT_LT(wrapped, kTwoPi);
    EXPECT_EQ(WrapToRange(7.0f, 0.0f, kTwoPi), 7.0f - kTwoPi);
    EXPECT_EQ(WrapToRange(1.25f, 0.0f, kTwoPi), 1.25f);
    EXPECT_EQ(WrapToRange(-1.0f, -3.14159274f, kTwoPi), -1.0f);
    // Takes several turns at once: -13 + 3 * 5 = 2. The upper end is outside the range, so 10 in
    // the next line lands on 0, not 5.
    EXPECT_EQ(WrapToRange(-13.0f, 0.0f, 5.0f), 2.0f);
    EXPECT_EQ(WrapToRange(10.0f, 0.0f, 5.0f), 0.0f);
    // No range to wrap into: the value is kept instead of becoming NaN.
    EXPECT_EQ(WrapToRange(3.0f, 0.0f, 0.0f), 3.0f);
}

TEST(Text, SqrtF) {
    EXPECT_EQ(SqrtF(9.0f), 3.0f);
    // The float nearest to the square root of two, compared exactly, so even an error in the last
    // bit fails.
    EXPECT_EQ(SqrtF(2.0f), 1.41421354f);
}
