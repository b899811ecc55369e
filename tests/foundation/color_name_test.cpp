/*
 * Checks that colour blending drops fractions toward the base colour and that names keep exact
 * byte contents. Each blend case runs through the static Lerp, which returns a new colour, and
 * through LerpTo, which changes its own object, so both forms must agree. The name tests look at
 * mChars beside GetInString, because two names can read the same and still compare as different.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/color.h"
#include "foundation/fast_name.h"

using namespace ZRK;

TEST(Color, LerpTruncatesTowardZero) {
    struct Case {
        uint8_t base, target;
        float t;
        uint8_t expected;
    };
    const Case cases[] = {
        {0, 255, 0.5f, 127},   // 127.5
        {200, 100, 0.5f, 150},
        {10, 0, 0.99f, 1},     // -9.9 -> -9
        {0, 10, 0.99f, 9},     // 9.9 -> 9
        {50, 50, 0.7f, 50},
        {0, 255, 1.0f, 255},
        {255, 0, 1.0f, 0},
        {100, 200, 0.0f, 100},
        {0, 4, 0.5f, 2},       // whole product: reaches the exact value
    };
    for (const Case& c : cases) {
        ColorRGBA a = ColorRGBA::Lerp(ColorRGBA(c.base, c.base, c.base, c.base),
                                      ColorRGBA(c.target, c.target, c.target, c.target), c.t);
        EXPECT_EQ(a.mRed, c.expected) << int(c.base) << "->" << int(c.target) << " t " << c.t;
        EXPECT_EQ(a.mGreen, c.expected);
        EXPECT_EQ(a.mBlue, c.expected);
        EXPECT_EQ(a.mAlpha, c.expected);

        ColorRGBA in(c.base, 0, 0, c.base);
        in.LerpTo(ColorRGBA(c.target, 0, 0, c.target), c.t);
        EXPECT_EQ(in.mRed, c.expected);
        EXPECT_EQ(in.mAlpha, c.expected);

        ColorRGB rgb = ColorRGB::Lerp(ColorRGB(c.base, c.base, c.base), ColorRGB(c.target, c.target, c.target), c.t);
        EXPECT_EQ(rgb.mRed, c.expected);
        EXPECT_EQ(rgb.mBlue, c.expected);
        ColorRGB rgbIn(0, c.base, 0);
        rgbIn.LerpTo(ColorRGB(0, c.target, 0), c.t);
        EXPECT_EQ(rgbIn.mGreen, c.expected);
    }
}

TEST(Color, ChannelsAreIndependentAndLayoutIsPacked) {
    // Same weight, opposite directions: red rises to 127 while green falls only to 128, since each
    // fraction is dropped toward its own base.
    ColorRGBA c = ColorRGBA::Lerp(ColorRGBA(0, 255, 100, 10), ColorRGBA(255, 0, 100, 20), 0.5f);
    EXPECT_EQ(c.mRed, 127);
    EXPECT_EQ(c.mGreen, 128);  // 255 + trunc(-127.5)
    EXPECT_EQ(c.mBlue, 100);
    EXPECT_EQ(c.mAlpha, 15);

    // Red is the lowest byte of the colour as one word; RGB arrays have no padding.
    ColorRGBA word(0x11, 0x22, 0x33, 0x44);
    uint32_t bits;
    std::memcpy(&bits, &word, 4);
    // Holds on a little-endian machine, where the byte at the lowest address is the lowest of the
    // word.
    EXPECT_EQ(bits, 0x44332211u);
    ColorRGB row[2] = {ColorRGB(1, 2, 3), ColorRGB(4, 5, 6)};
    // Byte 3 is the red of the second colour only if one ColorRGB takes exactly three bytes.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(row)[3], 4);

    ColorRGB copy(0, 0, 0);
    copy.Assign(ColorRGB(7, 8, 9));
    EXPECT_EQ(copy.mRed, 7);
    EXPECT_EQ(copy.mGreen, 8);
    EXPECT_EQ(copy.mBlue, 9);
}

TEST(FastName, SetAndGetKeepAtMostSixteenCharacters) {
    FastName empty;
    for (char c : empty.mChars) EXPECT_EQ(c, 0);
    EXPECT_EQ(empty.GetInString(), "");

    FastName name;
    name.SetByString("abcdefghijklmnopqrst");
    EXPECT_EQ(name.GetInString(), "abcdefghijklmnop");
    // Sixteen characters fill mChars and leave no room for a closing zero, so the bytes are
    // compared by count and not as a C string.
    EXPECT_EQ(std::memcmp(name.mChars, "abcdefghijklmnop", 16), 0);

    name.SetByString("abc");  // clears what the longer name left
    EXPECT_EQ(name.GetInString(), "abc");
    for (int i = 3; i < 16; ++i) EXPECT_EQ(name.mChars[i], 0) << i;

    EXPECT_EQ(FastName("wheel").GetInString(), "wheel");
    name.SetNull();
    EXPECT_EQ(name, FastName());
}

TEST(FastName, EqualityTakesAllSixteenBytes) {
    EXPECT_EQ(FastName("arm"), FastName("arm"));
    EXPECT_NE(FastName("arm"), FastName("arm2"));
    EXPECT_NE(FastName("arm"), FastName("Arm"));

    FastName a("arm");
    FastName b("arm");
    b.mChars[10] = 'x';  // behind the first zero byte
    EXPECT_EQ(a.GetInString(), b.GetInString());
    EXPECT_NE(a, b);
    b.mChars[10] = 0;
    EXPECT_EQ(a, b);
    a.mChars[15] = 'z';  // the last byte counts too
    EXPECT_NE(a, b);
}

TEST(FastName, FirstCharactersEqual) {
    // Exactly 16 characters, so no zero byte ends this name. The two long strings below differ at
    // index 15, the last position that counts.
    FastName longName("wheelLeftFront12");
    FastName exact("wheel");
    FastName shorter("whee");
    EXPECT_TRUE(longName.FirstCharactersEqual("wheel"));
    EXPECT_TRUE(exact.FirstCharactersEqual("wheel"));
    EXPECT_FALSE(shorter.FirstCharactersEqual("wheel"));  // the fifth letter meets the zero byte
    EXPECT_FALSE(exact.FirstCharactersEqual("wheeL"));
    EXPECT_TRUE(shorter.FirstCharactersEqual(""));
    EXPECT_TRUE(FastName().FirstCharactersEqual(""));
    // Only the first 16 characters of a longer string take part.
    EXPECT_TRUE(longName.FirstCharactersEqual("wheelLeftFront12 and more"));
    EXPECT_FALSE(longName.FirstCharactersEqual("wheelLeftFront13 and more"));
}
