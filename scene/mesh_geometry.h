// Plane geometry shared by the toy mesh, the contacts and the collision grid:
// segment crossings (counted in the statistics), feet of perpendiculars,
// orientation tests, circumcentres and the mapping of a point from one
// triangle into another. Cross products are x1 * y2 - y1 * x2 throughout.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

// Three 16-bit indices: the vertices of a mesh triangle, or the edge records of
// its three sides (-1 for a side on the outline).
struct IndexTriangle {
    int16_t mIndex[3];

    static IndexTriangle Make(int32_t a, int32_t b, int32_t c) {
        IndexTriangle t;
        t.mIndex[0] = static_cast<int16_t>(a);
        t.mIndex[1] = static_cast<int16_t>(b);
        t.mIndex[2] = static_cast<int16_t>(c);
        return t;
    }
    bool operator==(const IndexTriangle& o) const {
        return mIndex[0] == o.mIndex[0] && mIndex[1] == o.mIndex[1] && mIndex[2] == o.mIndex[2];
    }
};

// cross(b - a, c - a): positive when a, b, c turn the way the traced outlines do.
float Orientation(const VectorF& a, const VectorF& b, const VectorF& c);

// The four segment tests. Each raises "line intersect function calls in last
// frame", rejects segments whose bounding boxes do not overlap, raises "line
// intersect function checks in last frame", then finds the crossing as a
// fraction t in [0, 1] along the first segment and checks that the crossing
// lies within the second segment along that segment's longer axis.

// The extent of a segment on both axes, as the segment tests compare it
// (the smaller of two values is the first unless the second is below it).
struct SegmentBox {
    float mMinX, mMaxX, mMinY, mMaxY;

    static SegmentBox Of(const VectorF& a, const VectorF& b) {
        return SegmentBox{a.mX < b.mX ? a.mX : b.mX, a.mX > b.mX ? a.mX : b.mX, a.mY < b.mY ? a.mY : b.mY,
                          a.mY > b.mY ? a.mY : b.mY};
    }
};

// True when the boxes of two segments do not overlap, so that they cannot
// cross: the first rejection of the segment tests.
inline bool BoxesApart(const SegmentBox& p, const SegmentBox& q) {
    return p.mMaxX < q.mMinX || q.mMaxX < p.mMinX || p.mMaxY < q.mMinY || q.mMaxY < p.mMinY;
}

// The rest of a segment test once the boxes overlap, uncounted: segment
// (a, b) against segment (c, d) of box cd; the crossing point and its t.
inline bool CrossOverlappingSegments(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d,
                                     const SegmentBox& cd, VectorF& point, float& t) {
    const VectorF r = b - a;
    const VectorF s = d - c;
    const float determinant = Cross(r, s);
    if (determinant == 0.0f) return false;
    const float fraction = Cross(c - a, s) / determinant;
    if (!(fraction >= 0.0f && fraction <= 1.0f)) return false;
    const VectorF crossing = a + r * fraction;
    if (std::fabs(s.mX) > std::fabs(s.mY)) {
        if (crossing.mX < cd.mMinX || crossing.mX > cd.mMaxX) return false;
    } else {
        if (crossing.mY < cd.mMinY || crossing.mY > cd.mMaxY) return false;
    }
    point = crossing;
    t = fraction;
    return true;
}

// Segment (a, b) against a line segment; the crossing point and its t along (a, b).
bool SegmentsIntersect(const VectorF& a, const VectorF& b, const Line& line, VectorF& point, float& t);
// Whether segments (a, b) and (c, d) cross.
bool LineIntersect(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d);
// Segments (a, b) and (c, d); the crossing point.
bool SegmentIntersection(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d, VectorF& point);
// Whether segment (from, to) crosses a line segment.
bool SegmentCrossesLine(const VectorF& from, const VectorF& to, const Line& line);

// The meeting point of the infinite lines through (a, b) and (c, d); false when
// they are parallel. Not counted in the statistics.
bool LineIntersectionPoint(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d, VectorF& point);
// The foot of the perpendicular from p on the line through (a, b); false when a equals b.
bool FootOfPerpendicular(const VectorF& a, const VectorF& b, const VectorF& p, VectorF& foot);
// The vectors from each corner to the foot of its altitude on the opposite
// side (altitudes[0] from a, [1] from b, [2] from c); false when a side is a point.
bool TriangleAltitudes(const VectorF& a, const VectorF& b, const VectorF& c, VectorF altitudes[3]);
// True when p lies strictly inside the triangle (on the inner side of all three sides).
bool PointInTriangle(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& p);
// True when p lies to the left of the line from mP1 to mP2 (cross product > 0).
bool IsLeftOfLine(const Line& line, const VectorF& p);
// cross(b - a, c - a) > 0.
bool IsCounterClockwise(const VectorF& a, const VectorF& b, const VectorF& c);
// The x at which segment (a, b) crosses the height y; false when the segment
// does not span y or is horizontal.
bool CrossingXAtY(const VectorF& a, const VectorF& b, float y, float& x);
// (sin a, cos a): the pair taken by VectorFArray::Rotate.
VectorF SinCosPair(float angle);
// The circumcentre of a, b, c; (0, 0) when the doubled signed area is 0.
VectorF Circumcircle(const VectorF& a, const VectorF& b, const VectorF& c);

// Carries p from the triangle (a, b, c) into the triangle (A, B, C): the point
// keeps its fraction along the line from the first corner through p to the
// opposite side, and the fraction along that side. A corner maps to its corner;
// a point that cannot be placed so (flat triangle, no meeting point) maps to A.
VectorF MapPointBetweenTriangles(const VectorF& p, const VectorF& a, const VectorF& b, const VectorF& c,
                                 const VectorF& newA, const VectorF& newB, const VectorF& newC);
// The same with the corners taken from two vertex arrays through one triangle.
VectorF MapPointBetweenTriangles(const VectorF& p, const VectorF* oldVertices, const VectorF* newVertices,
                                 const IndexTriangle& triangle);

}  // namespace ZRK
