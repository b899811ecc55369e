/*
 * Checks the float and integer vectors, their angle helpers and the operations on whole arrays.
 * Results are compared exactly where the arithmetic itself is to be kept, such as the order of a
 * sum or the rotation formula, and with a tolerance where trigonometry brings in rounding. The
 * array operations are compared with the same step done one element at a time, over lengths that
 * leave different remainders after groups of four. Edge cases fix what a zero vector, an empty
 * array and equal distances give.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/vector.h"

using namespace ZRK;

namespace {


float Degrees(float d) { return d * kPi / 180.0f; }

// Builds a unit vector only up to rounding, so results derived from it are compared through
// ExpectNear.
VectorF Direction(float degrees) { return VectorF(std::cos(Degrees(degrees)), std::sin(Degrees(degrees))); }

void ExpectNear(const VectorF& v, float x, float y, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.mX, x, tolerance);
    EXPECT_NEAR(v.mY, y, tolerance);
}

}  // namespace

TEST(VectorF, OperatorsAreComponentWise) {
    VectorF a(6.0f, -8.0f);
    VectorF b(2.0f, 4.0f);
    EXPECT_EQ(-a, VectorF(-6.0f, 8.0f));
    EXPECT_EQ(a + b, VectorF(8.0f, -4.0f));
    EXPECT_EQ(a - b, VectorF(4.0f, -12.0f));
    EXPECT_EQ(a * b, VectorF(12.0f, -32.0f));
    EXPECT_EQ(a / b, VectorF(3.0f, -2.0f));
    EXPECT_EQ(a + 1.0f, VectorF(7.0f, -7.0f));
    EXPECT_EQ(a - 1.0f, VectorF(5.0f, -9.0f));
    EXPECT_EQ(a * 0.5f, VectorF(3.0f, -4.0f));
    EXPECT_EQ(a / 2.0f, VectorF(3.0f, -4.0f));
    EXPECT_FALSE(a == VectorF(6.0f, 8.0f));
    VectorF pair[2] = {a, b};
    EXPECT_EQ(VectorF::Sum2(pair), a + b);
}

TEST(VectorF, LengthDistanceAngle) {
    VectorF v(3.0f, 4.0f);
    EXPECT_EQ(v.GetLength(), 5.0f);
    EXPECT_EQ(v.GetLengthSquared(), 25.0f);
    EXPECT_EQ(VectorF::Distance(VectorF(1.0f, 1.0f), VectorF(4.0f, 5.0f)), 5.0f);
    EXPECT_FLOAT_EQ(VectorF(0.0f, -1.0f).GetAngle(), -kPi / 2.0f);
    EXPECT_TRUE(VectorF(0.0f, -0.0f).IsZero());
    // The square of 1e-30 is too small for float and becomes 0, so a test on the squared length
    // would wrongly call this vector zero.
    EXPECT_FALSE(VectorF(1e-30f, 0.0f).IsZero());
}

TEST(VectorF, UnitAndNormalizeGiveAFixedDirectionForZero) {
    VectorF v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(v.MakeUnitGetInverseLength(), 0.2f);
    EXPECT_FLOAT_EQ(v.mX, 0.6f);
    EXPECT_FLOAT_EQ(v.mY, 0.8f);

    VectorF zero(0.0f, 0.0f);
    // Zero is returned in place of an infinite inverse length, while the vector itself becomes (1,
    // 0). Callers thus get a usable direction and can still tell that there was no length.
    EXPECT_EQ(zero.MakeUnitGetInverseLength(), 0.0f);
    EXPECT_EQ(zero, VectorF(1.0f, 0.0f));

    zero = VectorF(0.0f, 0.0f);
    zero.MakeUnit();
    EXPECT_EQ(zero, VectorF(1.0f, 0.0f));

    zero = VectorF(0.0f, 0.0f);
    zero.Normalize(2.0f);
    EXPECT_EQ(zero, VectorF(2.0f, 0.0f));

    VectorF w(0.0f, -3.0f);
    // The length is 3 before and 2 after; only the size changes, not the direction.
    w.Normalize(2.0f);
    EXPECT_EQ(w, VectorF(0.0f, -2.0f));
}

TEST(VectorF, RotationTurnsXTowardNegativeY) {
    VectorF v(1.0f, 0.0f);
    // The formula is x cos + y sin and y cos - x sin, so a quarter turn takes (1, 0) to (0, -1). A
    // positive angle therefore turns the opposite way to Direction, where y grows with the angle.
    v.Rotate(kPi / 2.0f);
    ExpectNear(v, 0.0f, -1.0f);

    VectorF start(2.5f, -1.25f);
    VectorF back = start.Rotated(0.7f).Rotated(-0.7f);
    ExpectNear(back, start.mX, start.mY, 1e-6f);

    // One formula everywhere: the method, the free function and the array form agree bit for bit.
    VectorF free = start;
    RotateVectorF(0.7f, free);
    VectorF arrayForm[1] = {start};
    // The pair holds the sine in X and the cosine in Y. Swapping them would still compile but turn
    // by a different angle.
    VectorFArray::Rotate(arrayForm, 1, VectorF(SinF(0.7f), CosF(0.7f)));
    EXPECT_EQ(start.Rotated(0.7f), free);
    EXPECT_EQ(free, arrayForm[0]);
    // Spelled out in the order the formula is meant to be evaluated, because exact equality would
    // also notice a regrouping that changes the last bit.
    EXPECT_EQ(free, VectorF(2.5f * CosF(0.7f) + -1.25f * SinF(0.7f), -1.25f * CosF(0.7f) - 2.5f * SinF(0.7f)));
}

TEST(VectorF, CosSinGoThroughDouble) {
    // The float versions of cosine and sine may differ from these in the last bit, which would
    // break the exact comparisons of rotated vectors.
    for (float a : {0.0f, 0.1f, 1.0f, 3.1415927f, -2.5f, 100.0f}) {
        EXPECT_EQ(CosF(a), static_cast<float>(std::cos(static_cast<double>(a))));
        EXPECT_EQ(SinF(a), static_cast<float>(std::sin(static_cast<double>(a))));
    }
}

TEST(VectorF, LerpAngleTakesTheShortWay) {
    // From 350 to 10 degrees the plain difference is -340, but the short way is +20, so half way
    // lies at 0 degrees. Blending the raw angles would give 180 and point backwards.
    VectorF from = Direction(350.0f);
    VectorF to = Direction(10.0f);
    VectorF half = VectorF::LerpAngle(from, to, 0.5f, false);
    ExpectNear(half, 1.0f, 0.0f, 1e-5f);
    VectorF back = VectorF::LerpAngle(to, from, 0.5f, false);
    ExpectNear(back, 1.0f, 0.0f, 1e-5f);

    // The ends are copied unchanged.
    VectorF a(1.0f, 0.0f);
    VectorF b(0.0f, -3.0f);
    EXPECT_EQ(VectorF::LerpAngle(a, b, 0.0f, true), a);
    EXPECT_EQ(VectorF::LerpAngle(a, b, 1.0f, true), b);

    // Half way from (1, 0) to (0, -3): 45 degrees round and length 2.
    VectorF mid = VectorF::LerpAngle(a, b, 0.5f, true);
    ExpectNear(mid, std::sqrt(2.0f), -std::sqrt(2.0f), 1e-5f);
    // Without the flag the lengths are not blended: the direction is the same 45 degrees, but the
    // length stays 1 instead of going to 2.
    ExpectNear(VectorF::LerpAngle(a, b, 0.5f, false), std::sqrt(0.5f), -std::sqrt(0.5f), 1e-6f);

    // A zero start keeps its (zero) length rather than dividing by it.
    VectorF zero(0.0f, 0.0f);
    EXPECT_EQ(VectorF::LerpAngle(zero, b, 0.5f, true), zero);
}

TEST(VectorF, IsBetweenDirections) {
    struct Case {
        VectorF a, d, b;
        bool expected;
    };
    // The order of a and b matters: (-1, -1) is accepted between (1, 0) and (0, 1) but refused
    // when these two are swapped. A direction equal to a is refused and one equal to b is
    // accepted.
    const Case cases[] = {
        {{1, 0}, {1, 1}, {0, 1}, true},    {{1, 0}, {-1, 1}, {0, 1}, true},  {{1, 0}, {-1, -1}, {0, 1}, true},
        {{1, 0}, {1, -1}, {0, 1}, false},  {{0, 1}, {-1, 1}, {1, 0}, true},  {{0, 1}, {1, 1}, {1, 0}, false},
        {{0, 1}, {1, -1}, {1, 0}, false},  {{0, 1}, {-1, -1}, {1, 0}, false}, {{1, 0}, {1, 0}, {0, 1}, false},
        {{1, 0}, {0, 1}, {0, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBetweenDirections(c.a, c.d, c.b), c.expected)
            << "a (" << c.a.mX << "," << c.a.mY << ") d (" << c.d.mX << "," << c.d.mY << ") b (" << c.b.mX << ","
            << c.b.mY << ")";
}

TEST(VectorI, Arithmetic) {
    // Integer division drops the fraction toward zero, so -7 / 2 is -3 and not -4.
    EXPECT_EQ(VectorI(-7, 7) / 2, VectorI(-3, 3));
    EXPECT_EQ(VectorI(-7, 7) * 3, VectorI(-21, 21));
    EXPECT_EQ(VectorI(5, 6) + VectorI(1, -1), VectorI(6, 5));
    EXPECT_EQ(VectorI(5, 6) - VectorI(1, -1), VectorI(4, 7));
    EXPECT_EQ(VectorI(5, 6).SubtractScalar(2), VectorI(3, 4));
    EXPECT_FALSE(VectorI(1, 2) == VectorI(2, 1));
}

TEST(VectorI, RoundedLengthAndLerp) {
    // The square root is rounded to the nearest whole number, not cut off: 3.606 gives 4.
    EXPECT_EQ(VectorI(3, 4).GetLengthRounded(), 5);
    EXPECT_EQ(VectorI(1, 1).GetLengthRounded(), 1);   // 1.414
    EXPECT_EQ(VectorI(2, 3).GetLengthRounded(), 4);   // 3.606
    EXPECT_EQ(VectorI(-1, -2).GetLengthRounded(), 2); // 2.236

    VectorI c(0, 0);
    c.LerpRounded(VectorI(1, -1), 0.5f);
    EXPECT_EQ(c, VectorI(1, -1));  // halves round away from zero

    VectorI d(10, -10);
    d.LerpRounded(VectorI(20, 0), 0.25f);
    EXPECT_EQ(d, VectorI(13, -8));  // 12.5 -> 13, -7.5 -> -8
}

TEST(VectorFArray, SumsInPlainIndexOrder) {
    // Order-sensitive values: only the index-order sum gives exactly these results.
    VectorF v[6] = {{1e8f, 1.0f}, {1.0f, 1e8f}, {-1e8f, 1.0f}, {1.0f, -1e8f}, {1.0f, 1.0f}, {1.0f, 1.0f}};
    for (int32_t n = 0; n <= 6; ++n) {
        float x = 0.0f, y = 0.0f;
        for (int32_t i = 0; i < n; ++i) {
            x = x + v[i].mX;
            y = y + v[i].mY;
        }
        EXPECT_EQ(VectorFArray::Sum(v, n), VectorF(x, y)) << n;
        if (n > 0) {
            EXPECT_EQ(VectorFArray::Mean(v, n), VectorF(x, y) / static_cast<float>(n)) << n;
        }
    }
    // Near 1e8 neighbouring floats are 8 apart, so adding 1 there is lost. In x, 1e8 + 1 stays
    // 1e8, then -1e8 gives 0 and the last three ones give 3. Exact arithmetic would give 4, and
    // adding in groups could give yet another value.
    EXPECT_EQ(VectorFArray::Sum(v, 6), VectorF(3.0f, 2.0f));
    // A count of zero or less gives the zero vector and no division by the count.
    EXPECT_EQ(VectorFArray::Mean(v, 0), VectorF(0.0f, 0.0f));
    EXPECT_EQ(VectorFArray::Mean(v, -3), VectorF(0.0f, 0.0f));
}

TEST(VectorFArray, ElementWiseOperationsTouchExactlyNElements) {
    const VectorF guard(-99.0f, -99.0f);
    const VectorF other(0.5f, -2.0f);
    const VectorF sinCos(SinF(0.3f), CosF(0.3f));
    // Runs from nothing to two groups of four plus one. The arrays have ten elements so that there
    // is still room for the guard at index 9.
    for (int32_t n = 0; n <= 9; ++n) {
        VectorF base[10], b[10];
        for (int32_t i = 0; i < 10; ++i) {
            base[i] = VectorF(static_cast<float>(i) + 0.25f, 3.0f - static_cast<float>(i));
            b[i] = VectorF(static_cast<float>(i * i), 0.125f * static_cast<float>(i));
        }
        // Sits directly behind the last element to be changed, so an operation that runs one too
        // far alters it.
        base[n] = guard;

        VectorF v[10];
        // Each operation changes v in place, so it is refilled, guard included, before the next
        // one; otherwise the results would pile up.
        auto reset = [&] {
            for (int32_t i = 0; i < 10; ++i) v[i] = base[i];
        };
        // Works out each expected element from the untouched base and b, then looks at the guard.
        // The comparison is exact, so the array form must round just like the single-vector form.
        auto check = [&](const char* what, auto expected) {
            for (int32_t i = 0; i < n; ++i) EXPECT_EQ(v[i], expected(base[i], b[i])) << what << " n " << n << " i " << i;
            EXPECT_EQ(v[n], guard) << what << " n " << n;
        };

        reset();
        VectorFArray::AddVector(v, n, other);
        check("AddVector", [&](VectorF p, VectorF) { return p + other; });
        reset();
        VectorFArray::SubVector(v, n, other);
        check("SubVector", [&](VectorF p, VectorF) { return p - other; });
        reset();
        VectorFArray::AddArray(v, b, n);
        check("AddArray", [](VectorF p, VectorF q) { return p + q; });
        reset();
        VectorFArray::SubArray(v, b, n);
        check("SubArray", [](VectorF p, VectorF q) { return p - q; });
        reset();
        VectorFArray::Scale(v, n, other);
        check("Scale", [&](VectorF p, VectorF) { return p * other; });
        reset();
        VectorFArray::Rotate(v, n, sinCos);
        check("Rotate", [](VectorF p, VectorF) { return p.Rotated(0.3f); });
    }
}

TEST(VectorFArray, IndexOfNearest) {
    VectorF p[9];
    // The points lie 10 apart on the x axis, so the expected index can be read from the target: x
    // 31 is nearest to 30, which is index 3.
    for (int32_t i = 0; i < 9; ++i) p[i] = VectorF(static_cast<float>(10 * i), 0.0f);
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 0, VectorF(0, 0)), -1);
    // A single point is the nearest however far away it is; there is no distance limit.
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 1, VectorF(500, 0)), 0);
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 9, VectorF(31, 5)), 3);
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 9, VectorF(79, -1)), 8);  // in the tail after the passes of four
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 9, VectorF(-5, 0)), 0);
    // Equal distances: the lower index wins.
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 9, VectorF(45, 0)), 4);
    EXPECT_EQ(VectorFArray::IndexOfNearest(p, 9, VectorF(5, 0)), 0);
    // Indices 1 to 5 all have distance zero, including two beyond the first four. A search that
    // lets a later equal distance replace an earlier one would not return 1.
    VectorF same[6] = {{1, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
    EXPECT_EQ(VectorFArray::IndexOfNearest(same, 6, VectorF(2, 2)), 1);
}
