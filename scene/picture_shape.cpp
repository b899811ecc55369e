/*
 * Turns pictures into polygon outlines and into masks that say which triangles of a cell grid
 * cover visible pixels, and keeps both in lists for later requests. An outline is traced, scaled,
 * smoothed, optionally replaced by a circle and centred, in that order, because each step works on
 * the points the previous one left. A finished outline can then be carried onto a deformed mesh
 * through a table from cell halves to triangles, the kind of table the mask builds. Both caches
 * look for an equal entry first, add an empty one on a miss and remove it again when building
 * fails, so a failed request leaves nothing behind.
 */
#include "scene/picture_shape.h"

#include <cmath>
#include <utility>

#include "foundation/rect.h"
#include "foundation/text.h"
#include "render/image.h"
#include "scene/mesh_geometry.h"

namespace ZRK {

namespace {

// Keeps a copy of the first point just past the last counted one, as every
// closed outline of the engine does; the count stays.
void CloseOutline(Array<VectorF>& outline) {
    int32_t n = outline.mCount;
    if (n < 1) return;
    // Without memory for the extra place the outline stays unclosed; the area and centroid loops
    // below wrap their index to 0 and do not read the copy.
    if (outline.mCapacity < n + 1 && !outline.Resize(n + 1, n)) return;
    outline.mItems[n] = outline.mItems[0];
}

// True when every point strictly between anchor and end lies within the
// tolerance of the chord from the anchor to the end, measured to its foot on
// the chord's line along the chord's perpendicular.
bool ChordHoldsPoints(const Array<VectorF>& points, int32_t anchor, int32_t end, float tolerance) {
    const VectorF start = points[anchor];
    const VectorF chord = points[end] - start;
    const VectorF perpendicular(-chord.mY, chord.mX);
    // Both cross products use the same perpendicular, so their quotient is the position of the
    // foot as a fraction of the chord. For a chord (4, 0) and an offset (1, 2) it is 4 / 16 =
    // 0.25, the foot lies at (1, 0) and the distance is 2.
    const float denominator = Cross(chord, perpendicular);
    // Anchor and end coincide, so there is no line to measure against; the refusal makes
    // SmoothPolygon keep a point here.
    if (denominator == 0.0f) return false;
    for (int32_t k = anchor + 1; k < end; ++k) {
        const VectorF offset = points[k] - start;
        const float along = Cross(offset, perpendicular) / denominator;
        const VectorF foot = start + chord * along;
        if (VectorF::Distance(foot, points[k]) > tolerance) return false;
    }
    return true;
}

// Clamps to the pixel range 0..size-1; size must be at least 1, which Build checks before its
// first call.
int32_t ClampSide(int32_t value, int32_t size) {
    if (value < 0) return 0;
    if (value > size - 1) return size - 1;
    return value;
}

bool IsCountAllowed(const VectorI& counts) {
    return counts.mX >= 1 && counts.mY >= 1 && counts.mX <= kMaxPictureSide && counts.mY <= kMaxPictureSide;
}

}  // namespace

void ShapeSettings::SetDefaults(bool circle, float tolerance, float scaleX, float scaleY) {
    mThreshold = 10;
    mCentred = true;
    mScale = VectorF(scaleX, scaleY);
    mCircle = circle;
    mSmoothing = true;
    // Both lengths apply to the outline after scaling: at scale 2 a segment of 6 spans 3 picture
    // pixels.
    mMinSegment = 3;
    mMaxSegment = 6;
    mTolerance = tolerance;
}

// Leaves the outline out. A new cache entry needs the request's settings before tracing starts,
// both to build from them and to be found by them later.
void ShapeSettings::CopyFrom(const PictureShape& source, PictureShape& target) {
    target.mCentre = source.mCentre;
    target.mSettings = source.mSettings;
}

bool ShapeSettings::Equals(const ShapeSettings& a, const ShapeSettings& b) {
    if (a.mThreshold != b.mThreshold || a.mSmoothing != b.mSmoothing || !(a.mScale == b.mScale) ||
        a.mCentred != b.mCentred || a.mCircle != b.mCircle)
        return false;
    // The segment lengths and the tolerance count only with smoothing on, so two requests without
    // smoothing that differ just in tolerance share one shape. The first test has already made
    // sure that both sides agree on mSmoothing.
    if (a.mSmoothing &&
        (a.mMinSegment != b.mMinSegment || a.mMaxSegment != b.mMaxSegment || a.mTolerance != b.mTolerance))
        return false;
    return true;
}

void PictureShape::SetDefaults(bool circle, float tolerance, float scaleX, float scaleY) {
    mSettings.SetDefaults(circle, tolerance, scaleX, scaleY);
    // The old outline was made under other settings and must not outlive them.
    mOutline.Free();
}

// On entry holder is the request, of which only the settings are compared; on success it points to
// the entry in the list, which the list keeps. The request object is not freed here, so the caller
// must still hold its own pointer to it. On false holder is unchanged.
bool PictureShape::GetOrBuild(PictureShape*& holder, int32_t cropX, int32_t cropY, int32_t cropWidth,
                              int32_t cropHeight, Image* image, PtrArray<PictureShape>& list) {
    if (!holder) return false;
    // NaN never equals itself: such a request would add a shape on every call.
    const ShapeSettings& request = holder->mSettings;
    if (!std::isfinite(request.mScale.mX) || !std::isfinite(request.mScale.mY) || !std::isfinite(request.mTolerance))
        return false;
    PictureShape* cached = PictureShapeCache::Find(list, *holder);
    if (cached) {
        holder = cached;
        return true;
    }
    if (!image) return false;
    // The shape enters the list before it is built, so from here on a failure has to go through
    // discard; otherwise a later Find would return an entry with an unfinished outline.
    PictureShape* shape = PictureShapeCache::New(list);
    if (!shape) return false;
    ShapeSettings::CopyFrom(*holder, *shape);
    const ShapeSettings& settings = shape->mSettings;
    auto discard = [&] {
        PictureShapeCache::Delete(list.IndexOf(shape), list);  // the next request tries again
        return false;
    };

    RectI area(0, 0, kMaxPictureSide, kMaxPictureSide);  // no crop: the whole picture
    if (cropWidth >= 1 && cropHeight >= 1) {
        // A crop from a file or a script is bounded to the largest picture.
        auto bound = [](int64_t v) {
            return static_cast<int32_t>(v < 0 ? 0 : (v > kMaxPictureSide ? kMaxPictureSide : v));
        };
        // The far edges are added in 64 bits, so a large offset plus a large width cannot overflow
        // before the clamp. Clamping the edges and not the width keeps the crop in place: x = -5
        // with width 20 becomes 0..15.
        area = RectI(bound(cropX), bound(cropY), bound(static_cast<int64_t>(cropX) + cropWidth),
                     bound(static_cast<int64_t>(cropY) + cropHeight));
    }
    Array<VectorF>& outline = shape->mOutline;
    if (!image->TraceOutline(outline, settings.mThreshold, area) || outline.mCount < 1) return discard();
    VectorFArray::Scale(outline.mItems, outline.mCount, settings.mScale);
    if (settings.mSmoothing && !SmoothPolygon(*shape)) return discard();

    // Read only now, since smoothing replaces the outline by one with fewer points.
    const int32_t n = outline.mCount;
    VectorF centre;
    if (settings.mCircle) {
        centre = VectorFArray::Mean(outline.mItems, n);
        // The radius is the mean distance of the points from their mean, and the circle keeps the
        // number of points.
        float sum = 0.0f;
        for (int32_t i = 0; i < n; ++i) sum = sum + VectorF::Distance(centre, outline[i]);
        const float radius = sum / static_cast<float>(n);
        for (int32_t i = 0; i < n; ++i) {
            // The angle falls as i grows: four points lie at 360, 270, 180 and 90 degrees.
            const float angle = (1.0f - static_cast<float>(i) / static_cast<float>(n)) * kTwoPi;
            outline[i] = centre + VectorF(0.0f, radius).Rotated(angle);
        }
    } else {
        centre = PolygonCentroid(outline, PolygonArea(outline));
    }
    // The centre in unscaled picture pixels (0 along a side scaled to nothing).
    shape->mCentre = VectorF(settings.mScale.mX != 0.0f ? centre.mX / settings.mScale.mX : 0.0f,
                             settings.mScale.mY != 0.0f ? centre.mY / settings.mScale.mY : 0.0f);
    if (settings.mCentred) VectorFArray::SubVector(outline.mItems, n, centre);
    // Closing comes last: the loops above change only the n counted points, so an earlier copy of
    // the first point would keep its old position.
    CloseOutline(outline);
    holder = shape;
    return true;
}

// Expects the cached outline in unscaled picture pixels; one centred on the origin has negative
// coordinates and is refused. Each point is located in its cell, then in the cell's half, and
// moved with that half's triangle. One point without a triangle fails the whole call. The centre
// of out is not touched.
bool PictureShape::MapIntoBentFill(PictureShape& out, const PictureShape& cached, const VectorI& cellCounts,
                                   const VectorI& pictureSize, const Array<BatchTriangle>& triangles,
                                   const Array<int32_t>& halfTriangle, const Array<VectorF>& picturePoints,
                                   const Array<VectorF>& bentPoints) {
    const int32_t columns = cellCounts.mX;
    const int32_t rows = cellCounts.mY;
    if (columns < 1 || rows < 1 || pictureSize.mX < 1 || pictureSize.mY < 1) return false;
    const int32_t n = cached.mOutline.mCount;
    if (n < 1) return false;
    const VectorF size(static_cast<float>(pictureSize.mX), static_cast<float>(pictureSize.mY));
    const VectorF cell = size / VectorF(static_cast<float>(columns), static_cast<float>(rows));
    // Built aside: a failure leaves out's outline as it was.
    Array<VectorF> bent(1);
    // The place beyond the n points is for the closing copy.
    if (!bent.Resize(n + 1, n)) return false;
    for (int32_t i = n - 1; i >= 0; --i) {
        const VectorF p = cached.mOutline[i];
        // Written as a negated condition so that NaN fails too, before the casts to integers
        // below.
        if (!(p.mX >= 0.0f && p.mY >= 0.0f && p.mX <= size.mX && p.mY <= size.mY)) return false;
        int32_t cx = static_cast<int32_t>(p.mX / cell.mX);
        int32_t cy = static_cast<int32_t>(p.mY / cell.mY);
        // A point on the right or bottom border would fall into a cell past the last: with 4
        // columns of 25 pixels, x = 100 gives 4 and becomes 3.
        if (cx > columns - 1) cx = columns - 1;
        if (cy > rows - 1) cy = rows - 1;
        const VectorF f = p - VectorF(static_cast<float>(cx), static_cast<float>(cy)) * cell;
        // The cell is cut from its top-left to its bottom-right corner, and a point on the cut
        // goes to the lower-left half. With 4 columns and cells of 25 x 25, the point (60, 30)
        // lies in column 2, row 1 at (10, 5); 0.2 < 0.4 makes it upper right, so half is 2 * (1 *
        // 4 + 2) + 1 = 13.
        const bool upperRight = f.mY / cell.mY < f.mX / cell.mX;
        const int64_t half = 2 * (static_cast<int64_t>(cy) * columns + cx) + (upperRight ? 1 : 0);
        if (half >= halfTriangle.mCount) return false;
        const int32_t t = halfTriangle[static_cast<int32_t>(half)];
        // A half without a triangle is marked -1, as in PictureMask, and ends up here.
        if (t < 0 || t >= triangles.mCount) return false;
        const BatchTriangle& triangle = triangles[t];
        const int32_t corners[3] = {triangle.mA, triangle.mB, triangle.mC};
        for (int32_t corner : corners)
            if (corner >= picturePoints.mCount || corner >= bentPoints.mCount) return false;
        bent[i] = MapPointBetweenTriangles(p, picturePoints[corners[0]], picturePoints[corners[1]],
                                           picturePoints[corners[2]], bentPoints[corners[0]],
                                           bentPoints[corners[1]], bentPoints[corners[2]]);
    }
    out.mOutline = std::move(bent);
    out.mSettings = cached.mSettings;
    CloseOutline(out.mOutline);
    return true;
}

// Compares settings only, neither picture nor crop, so a list must serve a single picture and
// crop. The search runs from the newest entry back.
PictureShape* PictureShapeCache::Find(const PtrArray<PictureShape>& list, const PictureShape& request) {
    for (int32_t i = list.mCount - 1; i >= 0; --i)
        if (ShapeSettings::Equals(list[i]->mSettings, request.mSettings)) return list[i];
    return nullptr;
}

PictureShape* PictureShapeCache::New(PtrArray<PictureShape>& list) { return list.AddNew(); }

bool PictureShapeCache::Delete(int32_t index, PtrArray<PictureShape>& list) { return list.RemoveAt(index); }

// Sums the signed trapezoids between the edges and the y axis; fabs makes the result independent
// of the outline's direction. The square (0,0), (2,0), (2,2), (0,2) sums to -8 and gives 4.
float PolygonArea(const Array<VectorF>& outline) {
    const int32_t n = outline.mCount;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const VectorF& p = outline[i];
        const VectorF& q = outline[i + 1 < n ? i + 1 : 0];
        sum = sum + (p.mY - q.mY) * (q.mX + p.mX);
    }
    return std::fabs(sum) * 0.5f;
}

// The area comes in unsigned while the sum carries the sign of the outline's direction, so walking
// the same outline the other way round negates the result.
VectorF PolygonCentroid(const Array<VectorF>& outline, float area) {
    const int32_t n = outline.mCount;
    if (n < 1) return VectorF(0.0f, 0.0f);
    // A single point or a flat outline has no area to divide by; the mean stands in.
    if (area == 0.0f) return VectorFArray::Mean(outline.mItems, n);
    VectorF sum(0.0f, 0.0f);
    for (int32_t i = 1; i <= n; ++i) {  // the closing edge, from the last point to the first, comes last
        const VectorF& p = outline[i - 1];
        const VectorF& q = outline[i < n ? i : 0];
        sum = sum + (p + q) * Cross(p, q);
    }
    return sum / (6.0f * area);
}

// Walks the outline once and stretches a chord from the last kept point until it gets too long or
// strays from the points it skips, then keeps the point before. With points 1 apart on a straight
// line and limits 3 and 6, the chord to point 7 is too long, so point 6 is kept and becomes the
// anchor. The outline is replaced only at the end, so a failure leaves it as it was.
bool SmoothPolygon(PictureShape& shape) {
    Array<VectorF>& points = shape.mOutline;
    const ShapeSettings& settings = shape.mSettings;
    const int32_t n = points.mCount;
    if (n < 3 || settings.mMinSegment < 1 || settings.mMaxSegment < 1 || !(settings.mTolerance > 0.0f)) return false;
    const float minSegment = static_cast<float>(settings.mMinSegment);
    const float maxSegment = static_cast<float>(settings.mMaxSegment);

    Array<VectorF> smooth(32);
    if (!smooth.Add(points[0])) return false;
    int32_t anchor = 0;
    // The last point is never tried, and the closing edge back to the first point is not held to
    // the limits.
    for (int32_t j = 1; j < n - 1; ++j) {
        const float d = VectorF::Distance(points[anchor], points[j]);
        // The minimum only says when testing starts: if the chord to point 3 fails at once, point
        // 2 is kept and the segment is shorter than the minimum.
        if (d < minSegment) continue;
        if (d <= maxSegment && ChordHoldsPoints(points, anchor, j, settings.mTolerance)) continue;  // the chord may grow
        // When the point before is the anchor itself, point j is kept instead, however long the
        // segment; keeping the anchor again would add a duplicate.
        const int32_t kept = j - 1 > anchor ? j - 1 : j;
        if (!smooth.Add(points[kept])) return false;
        anchor = kept;
    }
    CloseOutline(smooth);
    points = std::move(smooth);
    return true;
}

// Sizes the tables without filling them, which Build and Resize do afterwards. On failure the mask
// ends with 0 columns and rows, a size PictureMaskCache::Find never matches.
bool PictureMask::Prepare(int32_t columns, int32_t rows) {
    mEmptyHalves = 0;
    mSolidHalves = 0;
    mVertexCount = 0;
    if (!IsCountAllowed(VectorI(columns, rows))) {
        mHalves.Free();
        mHalfTriangle.Free();
        mColumns = mRows = 0;
        return false;
    }
    const int32_t halves = 2 * columns * rows;
    if (!mHalves.Resize(halves, halves) || !mHalfTriangle.Resize(halves, halves)) {
        mHalves.Free();
        mHalfTriangle.Free();
        mColumns = mRows = 0;
        return false;
    }
    mColumns = columns;
    mRows = rows;
    return true;
}

// Marks a half solid (0) as soon as one pixel of its part of the cell's box has a non-zero alpha,
// else empty (1). Pixels are four bytes each with alpha last, and the buffer must hold width *
// height of them, since its length is not known here.
bool PictureMask::Build(const uint8_t* pixels, int32_t width, int32_t height, int32_t columns, int32_t rows) {
    if (!Prepare(columns, rows)) return false;
    if (!pixels || width < 1 || height < 1) {
        Prepare(0, 0);
        return false;
    }
    auto opaque = [&](int32_t x, int32_t y) { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] != 0; };
    const float cellHeight = static_cast<float>(height) / static_cast<float>(rows);
    const float cellWidth = static_cast<float>(width) / static_cast<float>(columns);
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t k = 0; k < columns; ++k) {
            // The cell's box, 2 pixels larger on the top and left and 3 on the
            // bottom and right, so that neighbouring halves overlap.
            const int32_t top = ClampSide(static_cast<int32_t>(static_cast<float>(j) * cellHeight) - 2, height);
            // Both ends of the box are inclusive. With a side of 100 and 4 cells, cell 1 covers
            // 23..53 and cell 3 covers 73..99 after the clamp.
            const int32_t bottom = ClampSide(static_cast<int32_t>(static_cast<float>(j + 1) * cellHeight) + 3, height);
            const int32_t left = ClampSide(static_cast<int32_t>(static_cast<float>(k) * cellWidth) - 2, width);
            const int32_t right = ClampSide(static_cast<int32_t>(static_cast<float>(k + 1) * cellWidth) + 3, width);
            bool lowerSolid = false;
            bool upperSolid = false;
            for (int32_t y = top; y <= bottom && !(lowerSolid && upperSolid); ++y) {
                int32_t lowerEnd = right;
                int32_t upperStart = left;
                // A box of a single row has no diagonal and would divide by zero; its whole row
                // then counts for both halves.
                if (top != bottom) {
                    const float diagonal = static_cast<float>(left) + static_cast<float>(y - top) /
                                                                          static_cast<float>(bottom - top) *
                                                                          static_cast<float>(right - left);
                    lowerEnd = RoundToInt(diagonal);
                    upperStart = lowerEnd;
                }
                // The pixel on the diagonal is tested for both halves.
                for (int32_t x = left; x <= lowerEnd && !lowerSolid; ++x) lowerSolid = opaque(x, y);
                for (int32_t x = upperStart; x <= right && !upperSolid; ++x) upperSolid = opaque(x, y);
            }
            const int32_t half = 2 * (j * columns + k);
            mHalves[half] = lowerSolid ? 0 : 1;
            mHalves[half + 1] = upperSolid ? 0 : 1;
        }
    }
    for (int32_t i = 0; i < mHalves.mCount; ++i) {
        if (mHalves[i] != 0) {
            mHalfTriangle[i] = -1;
            ++mEmptyHalves;
        } else {
            // Solid halves are numbered without gaps in cell order: the flags 0, 1, 1, 0 give 0,
            // -1, -1, 1. A triangle list used with this table must follow the same order.
            mHalfTriangle[i] = mSolidHalves++;
        }
    }
    CountVertices();
    return true;
}

// Makes a mask with no empty halves, for pictures without an alpha channel: each half is its own
// triangle and each grid corner is a vertex.
bool PictureMask::Resize(int32_t columns, int32_t rows) {
    if (!Prepare(columns, rows)) return false;
    for (int32_t i = 0; i < mHalves.mCount; ++i) {
        mHalves[i] = 0;
        mHalfTriangle[i] = i;
    }
    mSolidHalves = mHalves.mCount;
    mVertexCount = (columns + 1) * (rows + 1);
    return true;
}

// Counts the grid corners that at least one solid half touches, each once however many halves
// share it. A single cell with only its lower-left half solid gives 3: its top-right corner
// belongs to the other half alone.
void PictureMask::CountVertices() {
    const int32_t columns = mColumns;
    const int32_t rows = mRows;
    auto solid = [&](int32_t column, int32_t row, int32_t side) {  // side 0 lower-left, 1 upper-right
        return mHalves[2 * (row * columns + column) + side] == 0;
    };
    mVertexCount = 0;
    for (int32_t cy = 0; cy <= rows; ++cy) {
        for (int32_t cx = 0; cx <= columns; ++cx) {
            bool used = false;
            if (cx < columns && cy < rows) used = solid(cx, cy, 0) || solid(cx, cy, 1);  // its top-left corner
            if (!used && cx > 0 && cy > 0) used = solid(cx - 1, cy - 1, 0) || solid(cx - 1, cy - 1, 1);  // bottom-right
            if (!used && cx > 0 && cy < rows) used = solid(cx - 1, cy, 1);  // top-right corner of the cell to the lower left
            if (!used && cx < columns && cy > 0) used = solid(cx, cy - 1, 0);  // bottom-left corner of the cell to the upper right
            if (used) ++mVertexCount;
        }
    }
}

PictureMask* PictureMaskCache::Find(const VectorI& counts, const PtrArray<PictureMask>& list) {
    if (counts.mX < 1 || counts.mY < 1) return nullptr;
    for (int32_t i = list.mCount - 1; i >= 0; --i)
        if (list[i]->mColumns == counts.mX && list[i]->mRows == counts.mY) return list[i];
    return nullptr;
}

// The returned mask belongs to the list. The image is loaded only when no mask of that size is
// found.
PictureMask* PictureMaskCache::GetOrBuild(const VectorI& counts, PtrArray<PictureMask>& list, Image* image) {
    if (!IsCountAllowed(counts)) return nullptr;
    PictureMask* cached = Find(counts, list);
    if (cached) return cached;
    if (!image || !image->EnsureLoaded()) return nullptr;
    const bool rgba = image->mChannels == 4;
    // Build cannot check the buffer's length, so a short one is refused here.
    if (rgba && (image->mPixels.mCount == 0 || image->mPixels.mCount < image->mKeptWidth * image->mKeptHeight * 4))
        return nullptr;
    PictureMask* mask = Add(list);
    if (!mask) return nullptr;
    const bool built = rgba ? mask->Build(image->mPixels.mItems, image->mKeptWidth, image->mKeptHeight, counts.mX,
                                          counts.mY)
                            : mask->Resize(counts.mX, counts.mY);
    if (!built) {
        Remove(IndexOf(list, mask), list);
        return nullptr;
    }
    return mask;
}

PictureMask* PictureMaskCache::Add(PtrArray<PictureMask>& list) { return list.AddNew(); }

bool PictureMaskCache::Remove(int32_t index, PtrArray<PictureMask>& list) { return list.RemoveAt(index); }

int32_t PictureMaskCache::IndexOf(const PtrArray<PictureMask>& list, const PictureMask* mask) {
    return list.IndexOf(mask);
}

}  // namespace ZRK
