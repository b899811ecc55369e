/*
 * Stateless plane geometry built mostly on cross products and fractions along a line. The bounded
 * segment tests funnel through CrossSegments, which wraps the header's inline arithmetic in two
 * statistics counters; the infinite-line test bypasses both. Functions that return bool write
 * their output arguments only on success, so a caller must check the result before reading them.
 * Zero tests are exact: nearly parallel or nearly flat input passes them and can give very distant
 * points.
 */
#include "scene/mesh_geometry.h"

#include <cmath>

#include "foundation/profiler.h"

namespace ZRK {

namespace {

float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// The counted crossing test of segments (a, b) and (c, d) behind the four
// public forms.
bool CrossSegments(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d, VectorF& point,
                   float& t) {
    RaiseCounter(kProfilerLineIntersectCalls);
    // Kept in a variable because the final range check of the crossing uses this box again.
    const SegmentBox cd = SegmentBox::Of(c, d);
    if (BoxesApart(SegmentBox::Of(a, b), cd)) return false;
    RaiseCounter(kProfilerLineIntersectChecks);
    return CrossOverlappingSegments(a, b, c, d, cd, point, t);
}

// The fraction num / den taken on the axis where den is larger; false when that component is 0.
bool AxisFraction(const VectorF& num, const VectorF& den, float& fraction) {
    // The two vectors are expected to be parallel, so either axis gives the same ratio; the longer
    // one loses less to rounding. With num (1, 2) and den (2, 4) the y axis gives 0.5.
    if (std::fabs(den.mX) > std::fabs(den.mY)) {
        fraction = num.mX / den.mX;
        return true;
    }
    // Here y is at least as long as x, so a zero y means that den is the zero vector.
    if (den.mY == 0.0f) return false;
    fraction = num.mY / den.mY;
    return true;
}

}  // namespace

float Orientation(const VectorF& a, const VectorF& b, const VectorF& c) { return Cross(b - a, c - a); }

bool SegmentsIntersect(const VectorF& a, const VectorF& b, const Line& line, VectorF& point, float& t) {
    return CrossSegments(a, b, line.mP1, line.mP2, point, t);
}

bool LineIntersect(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d) {
    VectorF point;
    float t;
    return CrossSegments(a, b, c, d, point, t);
}

bool SegmentIntersection(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d, VectorF& point) {
    float t;
    return CrossSegments(a, b, c, d, point, t);
}

bool SegmentCrossesLine(const VectorF& from, const VectorF& to, const Line& line) {
    VectorF point;
    float t;
    return CrossSegments(from, to, line.mP1, line.mP2, point, t);
}

bool LineIntersectionPoint(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d, VectorF& point) {
    VectorF r = b - a;
    VectorF s = d - c;
    float determinant = Cross(r, s);
    if (determinant == 0.0f) return false;
    // Crossing a + r * t = c + s * u with s removes u and leaves t. It is not limited to 0..1: for
    // (0, 0), (2, 0) and (5, -1), (5, 1) it is 10 / 4 = 2.5, giving (5, 0), beyond b.
    float t = Cross(c - a, s) / determinant;
    point = a + r * t;
    return true;
}

bool FootOfPerpendicular(const VectorF& a, const VectorF& b, const VectorF& p, VectorF& foot) {
    VectorF r = b - a;
    float lengthSquared = r.GetLengthSquared();
    // Written as a negation so that a NaN length is refused too.
    if (!(lengthSquared > 0.0f)) return false;
    float t = Dot(p - a, r) / lengthSquared;
    foot = a + r * t;
    return true;
}

bool TriangleAltitudes(const VectorF& a, const VectorF& b, const VectorF& c, VectorF altitudes[3]) {
    VectorF footA, footB, footC;
    if (!FootOfPerpendicular(b, c, a, footA)) return false;
    if (!FootOfPerpendicular(c, a, b, footB)) return false;
    if (!FootOfPerpendicular(a, b, c, footC)) return false;
    // Stored only after the three feet are found, so a failure leaves the array untouched.
    altitudes[0] = footA - a;
    altitudes[1] = footB - b;
    altitudes[2] = footC - c;
    return true;
}

bool PointInTriangle(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& p) {
    float ab = Orientation(a, b, p);
    float bc = Orientation(b, c, p);
    float ca = Orientation(c, a, p);
    // Both windings are accepted. A point on a side makes one product 0 and counts as outside.
    if (ab > 0.0f && bc > 0.0f && ca > 0.0f) return true;
    return ab < 0.0f && bc < 0.0f && ca < 0.0f;
}

bool IsLeftOfLine(const Line& line, const VectorF& p) { return Orientation(line.mP1, line.mP2, p) > 0.0f; }

bool IsCounterClockwise(const VectorF& a, const VectorF& b, const VectorF& c) { return Orientation(a, b, c) > 0.0f; }

bool CrossingXAtY(const VectorF& a, const VectorF& b, float y, float& x) {
    // Keeps the division below from dividing by zero.
    if (a.mY == b.mY) return false;
    if (y < MinF(a.mY, b.mY) || y > MaxF(a.mY, b.mY)) return false;
    float t = (y - a.mY) / (b.mY - a.mY);
    x = a.mX + (b.mX - a.mX) * t;
    return true;
}

VectorF SinCosPair(float angle) { return VectorF(SinF(angle), CosF(angle)); }

VectorF Circumcircle(const VectorF& a, const VectorF& b, const VectorF& c) {
    // Relative to a, so that large coordinates keep their precision.
    VectorF ab = b - a;
    VectorF ac = c - a;
    float doubledArea = Cross(ab, ac);
    if (doubledArea == 0.0f) return VectorF(0.0f, 0.0f);
    float abSquared = ab.GetLengthSquared();
    float acSquared = ac.GetLengthSquared();
    float denominator = doubledArea * 2.0f;
    // The centre, relative to a, has dot products abSquared / 2 with ab and acSquared / 2 with ac;
    // these lines solve that pair. For (0, 0), (2, 0), (0, 2) both coordinates are 8 / 8 = 1.
    float x = (ac.mY * abSquared - ab.mY * acSquared) / denominator;
    float y = (ab.mX * acSquared - ac.mX * abSquared) / denominator;
    return a + VectorF(x, y);
}

VectorF MapPointBetweenTriangles(const VectorF& p, const VectorF& a, const VectorF& b, const VectorF& c,
                                 const VectorF& newA, const VectorF& newB, const VectorF& newC) {
    // Corners are matched first so that they map without rounding, and because p equal to a gives
    // no line direction.
    if (p == a) return newA;
    if (p == b) return newB;
    if (p == c) return newC;
    if (b == c) return newA;
    VectorF q;
    if (!LineIntersectionPoint(a, p, b, c, q)) return newA;
    float t1, t2;
    // A zero denominator (q on a, b on c) would spread NaN into every anchor.
    if (!AxisFraction(p - a, q - a, t1)) return newA;
    if (!AxisFraction(q - b, c - b, t2)) return newA;
    // Neither fraction is clamped, so a point outside the old triangle is extrapolated. With
    // corners (0, 0), (4, 0), (0, 4) and p (1, 1), q is (2, 2) and both fractions are 0.5; new
    // corners (0, 0), (8, 0), (0, 4) give onSide (4, 2) and the result (2, 1).
    VectorF onSide = newB + (newC - newB) * t2;
    return newA + (onSide - newA) * t1;
}

VectorF MapPointBetweenTriangles(const VectorF& p, const VectorF* oldVertices, const VectorF* newVertices,
                                 const IndexTriangle& triangle) {
    // The indices are not checked: each must be valid in both arrays, so a triangle holding -1
    // must not be passed.
    int32_t i = triangle.mIndex[0];
    int32_t j = triangle.mIndex[1];
    int32_t k = triangle.mIndex[2];
    return MapPointBetweenTriangles(p, oldVertices[i], oldVertices[j], oldVertices[k], newVertices[i],
                                    newVertices[j], newVertices[k]);
}

}  // namespace ZRK
