/*
 * Pins down the plane geometry helpers on small figures whose answers can be worked out by hand:
 * segment and line crossings, feet and altitudes, turning direction, circumcentres and the mapping
 * of a point from one triangle to another. Most cases come with a degenerate partner, such as
 * parallel lines or a flat triangle, which must give false or a fixed fallback point. The segment
 * tests also raise counters in the global profiler, so these are zeroed before each case.
 */
#include <gtest/gtest.h>

#include "foundation/profiler.h"
#include "scene/mesh_geometry.h"

using namespace ZRK;

namespace {

void ExpectNear(const VectorF& v, float x, float y, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.mX, x, tolerance);
    EXPECT_NEAR(v.mY, y, tolerance);
}

// Reads a count from the profiler shared by the whole program, so the value is meaningful only
// after a reset.
int32_t Counter(int index) { return gProfiler->mItems[index].AsInt(); }

}  // namespace

TEST(MeshGeometry, SegmentTestsAndTheirCounters) {
    struct Case {
        const char* name;
        VectorF a, b, c, d;
        bool crosses;
        // Whether the bounding boxes of a-b and c-d meet. Segments whose boxes are apart are
        // dismissed before the exact check.
        bool boxesOverlap;
    };
    // Touching at an end counts as crossing. Parallel segments never do, even when they overlap on
    // one line: there the boxes share x = 5 to 10, so the exact check runs and answers false.
    const Case cases[] = {
        {"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, true},
        {"end on the other segment", {0, 0}, {5, 5}, {0, 10}, {10, 0}, true, true},
        {"shared end", {0, 0}, {5, 0}, {5, 0}, {5, 5}, true, true},
        {"parallel", {0, 0}, {10, 10}, {0, 2}, {8, 10}, false, true},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, true},
        {"short of the other", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false, true},
        {"other short of it", {0, 0}, {10, 10}, {0, 10}, {4, 6}, false, true},
        {"boxes apart", {0, 0}, {1, 1}, {5, 5}, {6, 7}, false, false},
    };
    for (const Case& c : cases) {
        gProfiler->SetInt(kProfilerLineIntersectCalls, 0);
        gProfiler->SetInt(kProfilerLineIntersectChecks, 0);
        EXPECT_EQ(LineIntersect(c.a, c.b, c.c, c.d), c.crosses) << c.name;
        VectorF point(-1, -1);
        EXPECT_EQ(SegmentIntersection(c.a, c.b, c.c, c.d, point), c.crosses) << c.name;
        EXPECT_EQ(SegmentCrossesLine(c.a, c.b, Line(c.c, c.d)), c.crosses) << c.name;
        float t = -1.0f;
        EXPECT_EQ(SegmentsIntersect(c.a, c.b, Line(c.c, c.d), point, t), c.crosses) << c.name;
        // Four functions are called per case and each counts one call. The second counter rises
        // only when the boxes overlap, giving 4 or 0.
        EXPECT_EQ(Counter(kProfilerLineIntersectCalls), 4) << c.name;
        EXPECT_EQ(Counter(kProfilerLineIntersectChecks), c.boxesOverlap ? 4 : 0) << c.name;
    }
    VectorF point;
    float t;
    ASSERT_TRUE(SegmentsIntersect(VectorF(0, 0), VectorF(10, 0), Line(VectorF(7.5f, -5), VectorF(7.5f, 5)), point, t));
    EXPECT_EQ(point, VectorF(7.5f, 0));
    // t is the fraction of the first segment at which it is crossed: 7.5 of 10.
    EXPECT_FLOAT_EQ(t, 0.75f);
}

TEST(MeshGeometry, LinesFeetAndAltitudes) {
    VectorF p;
    ASSERT_TRUE(LineIntersectionPoint(VectorF(0, 0), VectorF(1, 0), VectorF(5, 3), VectorF(5, 4), p));
    EXPECT_EQ(p, VectorF(5, 0));  // beyond both segments
    EXPECT_FALSE(LineIntersectionPoint(VectorF(0, 0), VectorF(1, 1), VectorF(0, 1), VectorF(2, 3), p));

    ASSERT_TRUE(FootOfPerpendicular(VectorF(0, 0), VectorF(10, 0), VectorF(3, 5), p));
    EXPECT_EQ(p, VectorF(3, 0));
    // Two equal points define no direction to project on.
    EXPECT_FALSE(FootOfPerpendicular(VectorF(2, 2), VectorF(2, 2), VectorF(3, 5), p));

    VectorF altitudes[3];
    // Each entry is the vector from a corner to its foot on the opposite side. In this 3-4-5
    // triangle the first has length 3 x 4 / 5 = 2.4.
    ASSERT_TRUE(TriangleAltitudes(VectorF(0, 0), VectorF(4, 0), VectorF(0, 3), altitudes));
    ExpectNear(altitudes[0], 1.44f, 1.92f);  // onto the hypotenuse, length 2.4
    ExpectNear(altitudes[1], -4.0f, 0.0f);
    ExpectNear(altitudes[2], 0.0f, -3.0f);
    // Two corners coincide, so one side has no length.
    EXPECT_FALSE(TriangleAltitudes(VectorF(0, 0), VectorF(4, 0), VectorF(4, 0), altitudes));
}

TEST(MeshGeometry, SidesAndOrientation) {
    const VectorF a(0, 0), b(4, 0), c(0, 4);
    EXPECT_TRUE(IsCounterClockwise(a, b, c));
    EXPECT_FALSE(IsCounterClockwise(a, c, b));
    EXPECT_FALSE(IsCounterClockwise(a, b, VectorF(8, 0)));
    // Twice the signed area: 4 x 4 / 2 = 8, doubled.
    EXPECT_FLOAT_EQ(Orientation(a, b, c), 16.0f);
    EXPECT_TRUE(IsLeftOfLine(Line(a, b), VectorF(1, 1)));
    EXPECT_FALSE(IsLeftOfLine(Line(a, b), VectorF(1, -1)));
    // A point on the line itself is not to its left.
    EXPECT_FALSE(IsLeftOfLine(Line(a, b), VectorF(9, 0)));

    EXPECT_TRUE(PointInTriangle(a, b, c, VectorF(1, 1)));
    EXPECT_TRUE(PointInTriangle(a, c, b, VectorF(1, 1))) << "either turning";
    EXPECT_FALSE(PointInTriangle(a, b, c, VectorF(2, 0))) << "on a side";
    EXPECT_FALSE(PointInTriangle(a, b, c, a)) << "a corner";
    EXPECT_FALSE(PointInTriangle(a, b, c, VectorF(3, 3)));
}

TEST(MeshGeometry, CrossingXAtY) {
    float x = -1.0f;
    // y = 5 is a quarter of the way to 20, so x is a quarter of 10.
    ASSERT_TRUE(CrossingXAtY(VectorF(0, 0), VectorF(10, 20), 5.0f, x));
    EXPECT_FLOAT_EQ(x, 2.5f);
    // The end points belong to the segment, in either direction.
    ASSERT_TRUE(CrossingXAtY(VectorF(10, 20), VectorF(0, 0), 20.0f, x));
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FALSE(CrossingXAtY(VectorF(0, 0), VectorF(10, 20), 21.0f, x));
    // A horizontal segment at that very height has no single crossing x.
    EXPECT_FALSE(CrossingXAtY(VectorF(0, 3), VectorF(10, 3), 3.0f, x));
}

TEST(MeshGeometry, SinCosPairAndCircumcircle) {
    // The sine goes into X and the cosine into Y.
    ExpectNear(SinCosPair(1.5707964f), 1.0f, 0.0f);
    ExpectNear(SinCosPair(0.0f), 0.0f, 1.0f);
    // In a right triangle the centre is the midpoint of the hypotenuse, here between (2, 0) and
    // (0, 2). The next case repeats this far from the origin: 1000 + 6 / 2 and 1000 + 8 / 2.
    ExpectNear(Circumcircle(VectorF(0, 0), VectorF(2, 0), VectorF(0, 2)), 1.0f, 1.0f);
    ExpectNear(Circumcircle(VectorF(1000, 1000), VectorF(1006, 1000), VectorF(1000, 1008)), 1003.0f, 1004.0f);
    // Points on one line have no circumcircle; the result is then the origin.
    EXPECT_EQ(Circumcircle(VectorF(0, 0), VectorF(1, 1), VectorF(3, 3)), VectorF(0, 0));
}

TEST(MeshGeometry, MapPointBetweenTriangles) {
    const VectorF a(0, 0), b(4, 0), c(0, 4);
    // The new triangle is the old one doubled and moved by (1, 1).
    const VectorF na(1, 1), nb(9, 1), nc(1, 9);
    EXPECT_EQ(MapPointBetweenTriangles(a, a, b, c, na, nb, nc), na);
    EXPECT_EQ(MapPointBetweenTriangles(b, a, b, c, na, nb, nc), nb);
    EXPECT_EQ(MapPointBetweenTriangles(c, a, b, c, na, nb, nc), nc);
    // Doubled and moved by one: 2 x 1 + 1 = 3 on both axes, and below, 2 x 3 + 1 = 7 and 2 x 0.5 +
    // 1 = 2.
    ExpectNear(MapPointBetweenTriangles(VectorF(1, 1), a, b, c, na, nb, nc), 3.0f, 3.0f);
    ExpectNear(MapPointBetweenTriangles(VectorF(3, 0.5f), a, b, c, na, nb, nc), 7.0f, 2.0f);
    // Flat old triangles carry every point to the first corner.
    EXPECT_EQ(MapPointBetweenTriangles(VectorF(1, 1), a, b, b, na, nb, nc), na);
    EXPECT_EQ(MapPointBetweenTriangles(VectorF(1, 0), a, b, VectorF(8, 0), na, nb, nc), na);

    const VectorF before[] = {a, b, c};
    const VectorF after[] = {na, nb, nc};
    // This overload picks the corners out of two point arrays with one shared index triangle.
    ExpectNear(MapPointBetweenTriangles(VectorF(1, 1), before, after, IndexTriangle::Make(0, 1, 2)), 3.0f, 3.0f);
}
