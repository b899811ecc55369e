#include <gtest/gtest.h>

#include <cmath>

#include "foundation/random_generator.h"

using namespace ZRK;

TEST(RandomGenerator, MinimalStandardSequence) {
    RandomGenerator g;
    EXPECT_EQ(g.mSeed, 1);
    const int32_t kFirst[] = {16807, 282475249, 1622650073};
    for (int32_t expected : kFirst) {
        EXPECT_TRUE(g.Step());
        EXPECT_EQ(g.mSeed, expected);
    }
    // The published check value: 10000 steps from seed 1.
    RandomGenerator h;
    for (int i = 0; i < 10000; ++i) h.Step();
    EXPECT_EQ(h.mSeed, 1043618065);
    EXPECT_EQ(h.mStartingSeed, 1);
}

TEST(RandomGenerator, IntDraws) {
    RandomGenerator g;
    const int32_t kExpected[] = {0, 131, 755, 458, 532, 218, 47, 678};
    for (int32_t expected : kExpected) EXPECT_EQ(g.GetInt(1000), expected);

    RandomGenerator one, big;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(one.GetInt(1), 0);
        int32_t v = big.GetInt(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
    // The largest seed still stays below n.
    RandomGenerator top;
    top.mSeed = 739806647;  // steps to m - 1
    EXPECT_EQ(top.GetInt(2147483647), 2147483646);
    EXPECT_EQ(top.mSeed, 2147483646);
}

TEST(RandomGenerator, FloatDraws) {
    RandomGenerator g;
    EXPECT_EQ(g.GetFloat(), 0x1.069cp-17f);
    EXPECT_EQ(g.GetFloat(), 0x1.0d63bp-3f);
    EXPECT_EQ(g.GetFloat(), 0x1.82deb4p-1f);

    RandomGenerator r;
    EXPECT_EQ(r.GetFloatInRange(-2.0f, 3.0f), -0x1.fffd7p+0f);
    EXPECT_EQ(r.GetFloatInRange(-2.0f, 3.0f), -0x1.57a1b2p+0f);
    EXPECT_EQ(r.GetFloatScaled(10.0f), 0x1.e3966p+2f);

    // Two generators made the same way give the same draws; a copy continues
    // the same sequence.
    RandomGenerator a, b;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.GetFloat(), b.GetFloat());
        EXPECT_EQ(a.GetInt(50), b.GetInt(50));
    }
    RandomGenerator c = a;
    EXPECT_EQ(c.GetFloatScaled(3.0f), a.GetFloatScaled(3.0f));
}

TEST(RandomGenerator, FloatStaysBelowOneForTheLargestSeeds) {
    // The 64 seeds nearest to m round to 1.0f; the fraction must stay in (0, 1).
    RandomGenerator g;
    g.mSeed = 739806647;  // steps to m - 1
    float f = g.GetFloat();
    EXPECT_EQ(g.mSeed, 2147483646);
    EXPECT_LT(f, 1.0f);
    EXPECT_EQ(f, std::nextafter(1.0f, 0.0f));
    EXPECT_LT(static_cast<int>(f * 10.0f), 10);

    RandomGenerator many;
    for (int i = 0; i < 100000; ++i) {
        float x = many.GetFloat();
        ASSERT_GT(x, 0.0f);
        ASSERT_LT(x, 1.0f);
    }
}
