/*
 * Grows, scales, normalizes and intersects axis-aligned boxes, and turns a progress count into a
 * fraction. Float boxes grow by comparing a point's coordinates with the current corners, so a box
 * to be widened must already have its minimum corner in mP1. The two point-set methods share a
 * helper that needs at least one point, and each handles a smaller count itself before calling it.
 */
#include "foundation/rect.h"

#include "foundation/unrolled_loop.h"

namespace ZRK {

namespace {

// Widens the box (min, max) so that it holds p.
void Widen(const VectorF& p, VectorF& min, VectorF& max) {
    if (p.mX < min.mX) min.mX = p.mX;
    if (p.mY < min.mY) min.mY = p.mY;
    if (p.mX > max.mX) max.mX = p.mX;
    if (p.mY > max.mY) max.mY = p.mY;
}

// The bounding box of n >= 1 points.
RectF Bounds(const VectorF* points, int32_t n) {
    VectorF min = points[0];
    VectorF max = points[0];
    ForEachFourPerPass(1, n, [&](int32_t i) { Widen(points[i], min, max); });
    return RectF(min, max);
}

int32_t MaxI(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinI(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

// The target counts as it stands: one left at (0, 0, 0, 0) keeps the origin inside the union.
void RectF::UniteInto(const RectF& source, RectF& target) {
    if (source.mP1.mX < target.mP1.mX) target.mP1.mX = source.mP1.mX;
    if (source.mP1.mY < target.mP1.mY) target.mP1.mY = source.mP1.mY;
    if (source.mP2.mX > target.mP2.mX) target.mP2.mX = source.mP2.mX;
    if (source.mP2.mY > target.mP2.mY) target.mP2.mY = source.mP2.mY;
}

void RectF::ExpandToPoint(const VectorF& point, RectF& rect) { Widen(point, rect.mP1, rect.mP2); }

void RectF::ScaleAbout(float factor, const VectorF& centre) {
    mP1 = centre + (mP1 - centre) * factor;
    mP2 = centre + (mP2 - centre) * factor;
}

RectF RectF::Normalized() const {
    RectF r = *this;
    // The swapped values are read from the untouched members, so no temporary is needed.
    if (r.mP1.mX > r.mP2.mX) {
        r.mP1.mX = mP2.mX;
        r.mP2.mX = mP1.mX;
    }
    if (r.mP1.mY > r.mP2.mY) {
        r.mP1.mY = mP2.mY;
        r.mP2.mY = mP1.mY;
    }
    return r;
}

bool RectF::SetBoundsOfPoints(const VectorF* points, int32_t n) {
    if (n < 1) return false;
    *this = Bounds(points, n);
    return true;
}

RectF RectF::BoundsOfPoints(const VectorF* points, int32_t n) {
    if (n < 1) return RectF(0.0f, 0.0f, 0.0f, 0.0f);
    return Bounds(points, n);
}

void RectI::Intersect(const RectI& other) {
    // The x ranges 0..2 and 5..8 give mP1.mX 5 and mP2.mX 2, a width of -3.
    mP1 = VectorI(MaxI(mP1.mX, other.mP1.mX), MaxI(mP1.mY, other.mP1.mY));
    mP2 = VectorI(MinI(mP2.mX, other.mP2.mX), MinI(mP2.mY, other.mP2.mY));
}

float Timex::GetProgress() const {
    // Tested first, since with a zero total the next test would hold for any count and give 1.
    if (mTotal == 0) return 0.0f;
    if (mCurrent >= mTotal) return 1.0f;
    return static_cast<float>(mCurrent) / static_cast<float>(mTotal);
}

}  // namespace ZRK
