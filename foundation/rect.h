// Axis-aligned rectangles, line segments, intervals and the progress counter.
// Plain, trivially copyable classes. A rectangle is read as the corners
// x0 = mP1.mX, y0 = mP1.mY, x1 = mP2.mX, y1 = mP2.mY; normally mP1 is the
// minimum corner.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

namespace ZRK {

class RectF {
public:
    VectorF mP1;
    VectorF mP2;

    RectF() : mP1(0.0f, 0.0f), mP2(0.0f, 0.0f) {}
    RectF(const VectorF& p1, const VectorF& p2) : mP1(p1), mP2(p2) {}
    RectF(float x0, float y0, float x1, float y1) : mP1(x0, y0), mP2(x1, y1) {}

    // True when x1 - x0 <= 0 or y1 - y0 <= 0.
    bool IsEmpty() const { return mP2.mX - mP1.mX <= 0.0f || mP2.mY - mP1.mY <= 0.0f; }
    // (x1 - x0, y1 - y0).
    VectorF GetSize() const { return mP2 - mP1; }
    // ((x1 + x0) * 0.5, (y1 + y0) * 0.5).
    VectorF GetCentre() const { return VectorF((mP2.mX + mP1.mX) * 0.5f, (mP2.mY + mP1.mY) * 0.5f); }
    // Widens target so that it holds source.
    static void UniteInto(const RectF& source, RectF& target);
    // Widens rect so that it holds the point.
    static void ExpandToPoint(const VectorF& point, RectF& rect);
    // Moves every corner to centre + (corner - centre) * factor.
    void ScaleAbout(float factor, const VectorF& centre);
    // A copy with x0 <= x1 and y0 <= y1.
    RectF Normalized() const;
    // Becomes the bounding box of the n points; false and unchanged for n < 1.
    bool SetBoundsOfPoints(const VectorF* points, int32_t n);
    // The bounding box of the n points; all zero for n < 1.
    static RectF BoundsOfPoints(const VectorF* points, int32_t n);
};

class RectI {
public:
    VectorI mP1;
    VectorI mP2;

    RectI() = default;
    RectI(const VectorI& p1, const VectorI& p2) : mP1(p1), mP2(p2) {}
    RectI(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : mP1(x0, y0), mP2(x1, y1) {}

    // mP1 becomes the component-wise maximum of both mP1, mP2 the minimum of both
    // mP2; when the two do not overlap the result is inverted (see GetSize).
    void Intersect(const RectI& other);
    // (x1 - x0, y1 - y0).
    VectorI GetSize() const { return mP2 - mP1; }
};

// The two end points of a segment.
class Line {
public:
    VectorF mP1;
    VectorF mP2;

    Line() : mP1(0.0f, 0.0f), mP2(0.0f, 0.0f) {}
    Line(const VectorF& p1, const VectorF& p2) : mP1(p1), mP2(p2) {}
};

class IntervalF {
public:
    float mMin;
    float mMax;

    IntervalF() : mMin(0.0f), mMax(0.0f) {}
    IntervalF(float min, float max) : mMin(min), mMax(max) {}
};

class IntervalI {
public:
    int32_t mMin;
    int32_t mMax;

    IntervalI() : mMin(0), mMax(0) {}
    IntervalI(int32_t min, int32_t max) : mMin(min), mMax(max) {}
};

// A progress counter read as a fraction.
class Timex {
public:
    uint32_t mCurrent;
    uint32_t mTotal;

    Timex() : mCurrent(0), mTotal(0) {}
    Timex(uint32_t current, uint32_t total) : mCurrent(current), mTotal(total) {}

    // 0 when the total is 0, 1 once current reaches the total, else current / total.
    float GetProgress() const;
};

}  // namespace ZRK
