/*
 * Checks the rectangle types, the progress fraction of Timex and the memory layout of the small
 * value types. Rectangles are compared corner by corner with exact equality, which works because
 * the inputs are small numbers that float holds exactly. Some operations return a new rectangle
 * and others change one in place, so several tests carry one rectangle through a chain of steps
 * whose order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "foundation/rect.h"

using namespace ZRK;

namespace {

// Compares both corners exactly. A failure is reported at these lines and not at the caller, so
// look at the printed values to find the step that broke.
void ExpectRect(const RectF& r, float x0, float y0, float x1, float y1) {
    EXPECT_EQ(r.mP1, VectorF(x0, y0));
    EXPECT_EQ(r.mP2, VectorF(x1, y1));
}

}  // namespace

TEST(RectF, SizeCentreAndEmptiness) {
    RectF r(1.0f, 2.0f, 5.0f, 8.0f);
    EXPECT_EQ(r.GetSize(), VectorF(4.0f, 6.0f));
    EXPECT_EQ(r.GetCentre(), VectorF(3.0f, 5.0f));
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_TRUE(RectF(1.0f, 2.0f, 1.0f, 8.0f).IsEmpty());
    EXPECT_TRUE(RectF(1.0f, 2.0f, 5.0f, 2.0f).IsEmpty());
    // Corners in the wrong order count as empty too, not only a width or height of zero.
    EXPECT_TRUE(RectF(5.0f, 2.0f, 1.0f, 8.0f).IsEmpty());
}

TEST(RectF, WideningScalingAndOrdering) {
    RectF target(0.0f, 0.0f, 2.0f, 2.0f);
    // The second argument is the one that grows; the following steps build on its new value.
    RectF::UniteInto(RectF(-1.0f, 1.0f, 1.0f, 3.0f), target);
    ExpectRect(target, -1.0f, 0.0f, 2.0f, 3.0f);

    RectF::ExpandToPoint(VectorF(5.0f, -4.0f), target);
    ExpectRect(target, -1.0f, -4.0f, 5.0f, 3.0f);
    RectF::ExpandToPoint(VectorF(0.0f, 0.0f), target);  // inside: nothing changes
    ExpectRect(target, -1.0f, -4.0f, 5.0f, 3.0f);

    RectF s(0.0f, 0.0f, 4.0f, 2.0f);
    // Each corner moves to twice its distance from (1, 1): x 0 becomes 1 + (0 - 1) * 2 = -1, and x
    // 4 becomes 1 + (4 - 1) * 2 = 7.
    s.ScaleAbout(2.0f, VectorF(1.0f, 1.0f));
    ExpectRect(s, -1.0f, -1.0f, 7.0f, 3.0f);

    ExpectRect(RectF(4.0f, 1.0f, 0.0f, 3.0f).Normalized(), 0.0f, 1.0f, 4.0f, 3.0f);
    ExpectRect(RectF(0.0f, 3.0f, 4.0f, 1.0f).Normalized(), 0.0f, 1.0f, 4.0f, 3.0f);
    ExpectRect(RectF(0.0f, 1.0f, 4.0f, 3.0f).Normalized(), 0.0f, 1.0f, 4.0f, 3.0f);
}

TEST(RectF, BoundsOfPoints) {
    VectorF p[9] = {{3, 3}, {1, 5}, {4, 2}, {2, 2}, {3, 4}, {0, 3}, {3, 3}, {9, -1}, {3, 3}};
    // Every count from 1 to 9 crosses the passes of four differently; compare with a plain scan.
    for (int32_t n = 1; n <= 9; ++n) {
        float x0 = p[0].mX, y0 = p[0].mY, x1 = p[0].mX, y1 = p[0].mY;
        for (int32_t i = 1; i < n; ++i) {
            x0 = std::min(x0, p[i].mX);
            y0 = std::min(y0, p[i].mY);
            x1 = std::max(x1, p[i].mX);
            y1 = std::max(y1, p[i].mY);
        }
        ExpectRect(RectF::BoundsOfPoints(p, n), x0, y0, x1, y1);
        // Starts well away from the points, so a version that merged with the old corners instead
        // of replacing them would fail.
        RectF r(-50.0f, -50.0f, -40.0f, -40.0f);
        EXPECT_TRUE(r.SetBoundsOfPoints(p, n));
        ExpectRect(r, x0, y0, x1, y1);
    }
    ExpectRect(RectF::BoundsOfPoints(p, 0), 0.0f, 0.0f, 0.0f, 0.0f);
    RectF unchanged(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_FALSE(unchanged.SetBoundsOfPoints(p, 0));
    EXPECT_FALSE(unchanged.SetBoundsOfPoints(p, -1));
    ExpectRect(unchanged, 1.0f, 2.0f, 3.0f, 4.0f);
}

TEST(RectI, IntersectAndSize) {
    RectI a(0, 0, 10, 10);
    // Keeps the larger of the first corners and the smaller of the second ones: (max(0, 5), max(0,
    // -5)) and (min(10, 15), min(10, 7)).
    a.Intersect(RectI(VectorI(5, -5), VectorI(15, 7)));
    EXPECT_EQ(a.mP1, VectorI(5, 0));
    EXPECT_EQ(a.mP2, VectorI(10, 7));
    EXPECT_EQ(a.GetSize(), VectorI(5, 7));

    // Apart: the result is inverted and its size is not positive.
    RectI b(0, 0, 2, 2);
    b.Intersect(RectI(5, 5, 8, 8));
    EXPECT_EQ(b.mP1, VectorI(5, 5));
    EXPECT_EQ(b.mP2, VectorI(2, 2));
    EXPECT_LE(b.GetSize().mX, 0);
    EXPECT_LE(b.GetSize().mY, 0);
}

TEST(Timex, Progress) {
    struct Case {
        uint32_t current, total;
        float expected;
    };
    // A total of zero gives 0 without dividing, and a current value past the total is held at 1.
    // The last pair needs unsigned values, since both would be negative as signed ones; its
    // quotient rounds to exactly 0.5 in float.
    const Case cases[] = {{0, 0, 0.0f},  {7, 0, 0.0f},          {5, 10, 0.5f},
                          {12, 10, 1.0f}, {10, 10, 1.0f},        {0, 10, 0.0f},
                          {1, 4, 0.25f},  {0x80000000u, 0xFFFFFFFFu, 0.5f}};
    for (const Case& c : cases) EXPECT_EQ(Timex(c.current, c.total).GetProgress(), c.expected) << c.current << "/" << c.total;
}

TEST(ValueTypes, StayPlain) {
    // These checks run at compile time. A user-written copy constructor or destructor, or a
    // virtual method, would break them, and so would an extra member in the three types whose size
    // is given.
    static_assert(std::is_trivially_copyable<VectorF>::value, "");
    static_assert(std::is_trivially_copyable<VectorI>::value, "");
    static_assert(std::is_trivially_copyable<RectF>::value, "");
    static_assert(std::is_trivially_copyable<RectI>::value, "");
    static_assert(std::is_trivially_copyable<Line>::value, "");
    static_assert(std::is_trivially_copyable<IntervalF>::value, "");
    static_assert(std::is_trivially_copyable<IntervalI>::value, "");
    static_assert(std::is_trivially_copyable<Timex>::value, "");
    static_assert(sizeof(RectI) == 16 && sizeof(RectF) == 16 && sizeof(Timex) == 8, "");
}
