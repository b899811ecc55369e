#include <gtest/gtest.h>

#include <climits>

#include <cmath>

#include "render/image.h"
#include "scene/picture_shape.h"
#include "tests/support/picture_tree.h"

using namespace ZRK;
using ZRK::test::FillImage;
using ZRK::test::PicturePixels;
using ZRK::test::PictureTree;

namespace {

// An image of w x h pixels, opaque inside [x0, x1) x [y0, y1).
void MakeBlock(Image& image, int32_t w, int32_t h, RectI opaque) {
    // The rectangle's second corner is exclusive, so RectI(0, 0, 0, 0) paints nothing and gives
    // the fully transparent picture that several tests need.
    PicturePixels pixels(w, h);
    pixels.Fill(opaque.mP1.mX, opaque.mP1.mY, opaque.mP2.mX, opaque.mP2.mY, 255, 255, 255, 255);
    FillImage(pixels, image);
}

// A request with smoothing off, in picture pixels, not centred.
struct RawRequest : PictureShape {
    // With smoothing off, the outline keeps each traced pixel corner, so tests can predict exact
    // points and counts. The scale stays at its default of (1, 1) unless a test sets it.
    RawRequest() { mSettings.mSmoothing = false; }
};

// Array is filled point by point here, so that the polygon tests can write their outlines as brace
// lists.
Array<VectorF> Outline(std::initializer_list<VectorF> points) {
    Array<VectorF> outline;
    for (const VectorF& p : points) outline.Add(p);
    return outline;
}

}  // namespace

TEST(ShapeSettingsTest, DefaultsEqualityAndCopy) {
    PictureShape shape;
    EXPECT_EQ(shape.mSettings.mThreshold, 128);
    EXPECT_FALSE(shape.mSettings.mCentred);
    EXPECT_EQ(shape.mSettings.mScale, VectorF(1.0f, 1.0f));
    EXPECT_TRUE(shape.mSettings.mSmoothing);
    EXPECT_EQ(shape.mSettings.mMaxSegment, 32);

    shape.mOutline.Add(VectorF(1.0f, 2.0f));
    // SetDefaults must also drop an outline left from earlier use: both the count and the capacity
    // fall to 0, so the storage is released and not merely marked empty.
    shape.SetDefaults(true, 0.5f, 2.0f, 3.0f);
    EXPECT_EQ(shape.mOutline.mCount, 0);
    EXPECT_EQ(shape.mOutline.mCapacity, 0);
    const ShapeSettings& toy = shape.mSettings;
    EXPECT_EQ(toy.mThreshold, 10);
    EXPECT_TRUE(toy.mCentred);
    EXPECT_TRUE(toy.mCircle);
    EXPECT_EQ(toy.mScale, VectorF(2.0f, 3.0f));
    EXPECT_EQ(toy.mMinSegment, 3);
    EXPECT_EQ(toy.mMaxSegment, 6);
    EXPECT_EQ(toy.mTolerance, 0.5f);

    PictureShape copy;
    shape.mCentre = VectorF(4.0f, 5.0f);
    // The source comes first and the destination second. The call takes whole shapes because it
    // carries mCentre across along with the settings.
    ShapeSettings::CopyFrom(shape, copy);
    EXPECT_EQ(copy.mCentre, VectorF(4.0f, 5.0f));
    EXPECT_TRUE(ShapeSettings::Equals(copy.mSettings, shape.mSettings));

    // Segment lengths and tolerance matter only with smoothing on.
    ShapeSettings a, b;
    b.mTolerance = 2.0f;
    EXPECT_FALSE(ShapeSettings::Equals(a, b));
    // The tolerances set above still differ. Turning smoothing off in both is what makes the two
    // equal, and the different mMaxSegment below (7 against 32) does not change that.
    a.mSmoothing = b.mSmoothing = false;
    EXPECT_TRUE(ShapeSettings::Equals(a, b));
    b.mMaxSegment = 7;
    EXPECT_TRUE(ShapeSettings::Equals(a, b));
    for (int field = 0; field < 4; ++field) {
        // Each pass changes one field of a fresh copy, so a failure names the field that the
        // comparison overlooks. These four shape the outline even with smoothing off; if one were
        // ignored, a request could be handed a cached shape built for other settings.
        ShapeSettings c = a;
        if (field == 0) c.mThreshold = 1;
        if (field == 1) c.mCentred = true;
        if (field == 2) c.mCircle = true;
        if (field == 3) c.mScale = VectorF(1.0f, 1.5f);
        EXPECT_FALSE(ShapeSettings::Equals(a, c)) << field;
    }
}

TEST(PolygonTest, AreaAndCentroid) {
    Array<VectorF> square = Outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_FLOAT_EQ(PolygonArea(square), 16.0f);
    EXPECT_EQ(PolygonCentroid(square, 16.0f), VectorF(2.0f, 2.0f));
    // The same square walked the other way round still has an area of +16, so callers need not
    // know the winding of an outline.
    Array<VectorF> reversed = Outline({{0, 4}, {4, 4}, {4, 0}, {0, 0}});
    EXPECT_FLOAT_EQ(PolygonArea(reversed), 16.0f);
    // Half of 6 x 3 gives the area of 9. The centroid is the mean of the corners, (0 + 6 + 0) / 3
    // = 2 and (0 + 0 + 3) / 3 = 1, and the checks compare magnitudes.
    Array<VectorF> triangle = Outline({{0, 0}, {6, 0}, {0, 3}});
    EXPECT_FLOAT_EQ(PolygonArea(triangle), 9.0f);
    VectorF c = PolygonCentroid(triangle, PolygonArea(triangle));
    EXPECT_FLOAT_EQ(std::fabs(c.mX), 2.0f);
    EXPECT_FLOAT_EQ(std::fabs(c.mY), 1.0f);
    // A degenerate outline has no area; its centre is the mean point.
    Array<VectorF> line = Outline({{0, 0}, {2, 0}, {4, 0}});
    // The mean of the three points is (0 + 2 + 4) / 3 = 2. Dividing by the area, as for an
    // ordinary polygon, would divide by zero here.
    EXPECT_EQ(PolygonArea(line), 0.0f);
    EXPECT_EQ(PolygonCentroid(line, 0.0f), VectorF(2.0f, 0.0f));
}

// A crop rectangle anywhere an int reaches (a robot file's) is bounded to the
// picture: one that misses it gives no shape, one that covers it the whole.
TEST(PictureShapeTest, CropsAsFarOffAsAnIntGoesAreBoundedToThePicture) {
    Image image;
    MakeBlock(image, 24, 16, RectI(2, 2, 20, 14));
    PtrArray<PictureShape> cache;
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const int32_t misses[][4] = {{0, lo, 10, 10}, {lo, 0, 10, 10}, {hi, hi, hi, hi}, {0, hi - 3, 24, 16}, {lo, lo, hi, hi}};
    for (const auto& crop : misses) {
        PictureShape request;
        request.SetDefaults(false, 1.0f, 1.0f, 1.0f);
        PictureShape* holder = &request;
        EXPECT_FALSE(PictureShape::GetOrBuild(holder, crop[0], crop[1], crop[2], crop[3], &image, cache));
    }
    EXPECT_EQ(cache.mCount, 0);
    PictureShape request;
    request.SetDefaults(false, 1.0f, 1.0f, 1.0f);
    PictureShape* holder = &request;
    EXPECT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, hi, hi, &image, cache));
    EXPECT_GT(holder->mOutline.mCount, 0);
}

TEST(PictureShapeTest, EqualRequestsShareOneShape) {
    Image image;
    MakeBlock(image, 24, 16, RectI(2, 2, 20, 14));
    PtrArray<PictureShape> cache;

    PictureShape first;
    first.SetDefaults(false, 1.0f, 1.0f, 1.0f);
    PictureShape second;
    second.SetDefaults(false, 1.0f, 1.0f, 1.0f);
    // The pointer is both input and output: it goes in pointing at the request and, on success,
    // comes back pointing at the shape in the cache. It therefore has to be aimed at a request
    // again before each new lookup.
    PictureShape* holder = &first;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    PictureShape* built = holder;
    EXPECT_NE(built, &first);
    holder = &second;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    EXPECT_EQ(holder, built);
    EXPECT_EQ(cache.mCount, 1);
    // A second request through the cached shape itself finds it too.
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, nullptr, cache));
    // The null image in this call shows that a hit is answered from the cache without needing any
    // pixels.
    EXPECT_EQ(holder, built);

    // Another scale gets its own shape, with smoothing on and off.
    PictureShape scaled;
    scaled.SetDefaults(false, 1.0f, 2.0f, 1.0f);
    holder = &scaled;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    EXPECT_NE(holder, built);
    RawRequest raw;
    RawRequest rawScaled;
    rawScaled.mSettings.mScale = VectorF(2.0f, 2.0f);
    holder = &raw;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    PictureShape* rawBuilt = holder;
    holder = &rawScaled;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    EXPECT_NE(holder, rawBuilt);
    // The four entries are the smoothed shapes at scales (1, 1) and (2, 1) and the raw ones at (1,
    // 1) and (2, 2).
    EXPECT_EQ(cache.mCount, 4);
    EXPECT_EQ(PictureShapeCache::Find(cache, raw), rawBuilt);

    // The newest equal entry wins; deleting closes the gap.
    PictureShape* duplicate = PictureShapeCache::New(cache);
    ShapeSettings::CopyFrom(raw, *duplicate);
    EXPECT_EQ(PictureShapeCache::Find(cache, raw), duplicate);
    // Delete takes an index. Removing the last entry lowers mCount, so the next call, with mCount
    // itself, asks for one past the end and is refused, as is -1.
    EXPECT_TRUE(PictureShapeCache::Delete(cache.mCount - 1, cache));
    EXPECT_FALSE(PictureShapeCache::Delete(cache.mCount, cache));
    EXPECT_FALSE(PictureShapeCache::Delete(-1, cache));
    EXPECT_EQ(PictureShapeCache::Find(cache, raw), rawBuilt);
}

TEST(PictureShapeTest, TheCentreIsReportedInUnscaledPixels) {
    Image image;
    MakeBlock(image, 20, 10, RectI(5, 0, 15, 10));  // corners (5, 0)-(15, 10)
    PtrArray<PictureShape> cache;
    RawRequest request;
    request.mSettings.mScale = VectorF(2.0f, 2.0f);
    PictureShape* holder = &request;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    const Array<VectorF>& outline = holder->mOutline;
    // The block is 10 x 10 pixels, so its edge passes 40 pixel corners, and leaving out the start
    // makes 39. The start is (5, 0); the next corner, (6, 0), becomes point 0 and is doubled by
    // the scale to (12, 0).
    EXPECT_EQ(outline.mCount, 39);  // every pixel corner along the edge but the start
    EXPECT_EQ(outline[0], VectorF(12.0f, 0.0f));
    RectF bounds = RectF::BoundsOfPoints(outline.mItems, outline.mCount);
    EXPECT_EQ(bounds.mP1, VectorF(10.0f, 0.0f));
    EXPECT_EQ(bounds.mP2, VectorF(30.0f, 20.0f));
    // The traced outline leaves out its start corner, so its centroid lies a
    // little inside the corner of (20, 10); the centre is that centroid unscaled.
    VectorF centroid = PolygonCentroid(outline, PolygonArea(outline));
    EXPECT_NEAR(centroid.mX, 20.0f, 0.05f);
    EXPECT_NEAR(centroid.mY, 10.0f, 0.05f);
    // The outline is stored scaled but the centre is not, so a centroid near (20, 10) gives a
    // centre near (10, 5).
    EXPECT_EQ(holder->mCentre, centroid / 2.0f);
    // Despite its name, this shape has a scale of 2 as well. It is kept as the one that is not
    // centred, for comparison with the centred shape built next.
    PictureShape* unscaled = holder;
    // The closed outline keeps a copy of its first point past the last one.
    ASSERT_GE(outline.mCapacity, outline.mCount + 1);
    // The copy lies outside mCount, so it is read through mItems. The last edge can then be read
    // as points i and i + 1 like the others, but code that changes point 0 must update the copy
    // too.
    EXPECT_EQ(outline.mItems[outline.mCount], outline[0]);

    // Centred, the outline's own centroid is the origin; the centre stays in pixels.
    RawRequest centred;
    centred.mSettings.mScale = VectorF(2.0f, 2.0f);
    centred.mSettings.mCentred = true;
    holder = &centred;
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, cache));
    EXPECT_EQ(holder->mCentre, unscaled->mCentre);
    VectorF origin = PolygonCentroid(holder->mOutline, PolygonArea(holder->mOutline));
    EXPECT_NEAR(origin.mX, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.mY, 0.0f, 1e-4f);
    // Moving the outline to the origin has to move the closing copy as well, or the last edge
    // would end at the old position.
    EXPECT_EQ(holder->mOutline.mItems[holder->mOutline.mCount], holder->mOutline[0]);
}

TEST(PictureShapeTest, TheCropRectangleLimitsTheTrace) {
    Image image;
    PicturePixels pixels(20, 10);
    pixels.Fill(1, 1, 4, 4, 255, 255, 255, 255);    // left blob
    pixels.Fill(12, 2, 18, 8, 255, 255, 255, 255);  // right blob
    FillImage(pixels, image);

    // The two builds use the same request and differ in the rectangle alone.
    // PictureShapeCache::Find takes no rectangle, so each crop gets a cache of its own.
    PtrArray<PictureShape> whole, cropped;
    RawRequest request;
    PictureShape* holder = &request;
    // Four zeros stand for the whole picture. The left blob starts in row 1 and the right one in
    // row 2, so the trace meets the left one first; its start corner (1, 1) is left out and (2, 1)
    // becomes point 0.
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &image, whole));
    EXPECT_EQ(holder->mOutline[0], VectorF(2.0f, 1.0f));  // the first blob from the top
    holder = &request;
    // The numbers are x, y, width and height, so this crop covers columns 10 to 19 and leaves out
    // the left blob. The outline still comes back in coordinates of the whole picture: the blob
    // begins at x = 12, not 2.
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 10, 0, 10, 10, &image, cropped));
    RectF bounds = RectF::BoundsOfPoints(holder->mOutline.mItems, holder->mOutline.mCount);
    EXPECT_EQ(bounds.mP1, VectorF(12.0f, 2.0f));
    EXPECT_EQ(bounds.mP2, VectorF(18.0f, 8.0f));
}

// A circle is derived from the traced outline: the same number of points, placed around the
// outline's mean point at the average distance of its points from there. The test recomputes both
// values from a separately built raw outline.
TEST(PictureShapeTest, CirclesKeepThePointCountAtTheMeanRadius) {
    Image image;
    MakeBlock(image, 30, 20, RectI(3, 2, 27, 18));
    PtrArray<PictureShape> cache;
    RawRequest outlineRequest;
    RawRequest circleRequest;
    circleRequest.mSettings.mCircle = true;
    PictureShape* outline = &outlineRequest;
    PictureShape* circle = &circleRequest;
    ASSERT_TRUE(PictureShape::GetOrBuild(outline, 0, 0, 0, 0, &image, cache));
    ASSERT_TRUE(PictureShape::GetOrBuild(circle, 0, 0, 0, 0, &image, cache));
    const int32_t n = circle->mOutline.mCount;
    ASSERT_EQ(n, outline->mOutline.mCount);

    VectorF mean = VectorFArray::Mean(outline->mOutline.mItems, n);
    float radius = 0.0f;
    for (int32_t i = 0; i < n; ++i) radius += VectorF::Distance(mean, outline->mOutline[i]);
    radius /= static_cast<float>(n);
    EXPECT_NEAR(circle->mCentre.mX, mean.mX, 1e-4f);
    EXPECT_NEAR(circle->mCentre.mY, mean.mY, 1e-4f);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_NEAR(VectorF::Distance(mean, circle->mOutline[i]), radius, 1e-3f) << i;
    // Point 0 lies straight below the centre; the points then turn clockwise on screen.
    EXPECT_NEAR(circle->mOutline[0].mX, mean.mX, 1e-3f);
    // Y grows downwards, so mean.mY + radius is the lowest point. A quarter of the way round, the
    // points must be left of the centre, which is clockwise from the bottom.
    EXPECT_NEAR(circle->mOutline[0].mY, mean.mY + radius, 1e-3f);
    EXPECT_LT(circle->mOutline[n / 4].mX, mean.mX);
}

TEST(PictureShapeTest, SmoothingARectangleKeepsCornersAndShortSegments) {
    Image image;
    MakeBlock(image, 48, 24, RectI(4, 2, 44, 22));  // corners (4, 2)-(44, 22)
    PtrArray<PictureShape> cache;
    RawRequest raw;
    PictureShape smoothRequest;
    // The limit is lowered from its default of 32 so that the long straight sides must be split as
    // well.
    smoothRequest.mSettings.mMaxSegment = 6;
    PictureShape* traced = &raw;
    PictureShape* smooth = &smoothRequest;
    ASSERT_TRUE(PictureShape::GetOrBuild(traced, 0, 0, 0, 0, &image, cache));
    ASSERT_TRUE(PictureShape::GetOrBuild(smooth, 0, 0, 0, 0, &image, cache));
    const Array<VectorF>& points = smooth->mOutline;
    // The rectangle is 40 x 20, so its edge has 2 * (40 + 20) = 120 pixel corners, less the start
    // corner. Steps of at most 6 need about 120 / 6 = 20 points to get round, which is the lower
    // bound below.
    ASSERT_EQ(traced->mOutline.mCount, 119);
    EXPECT_LT(points.mCount, 40);
    EXPECT_GE(points.mCount, 20);
    EXPECT_EQ(points[0], traced->mOutline[0]);
    for (int32_t i = 0; i + 1 < points.mCount; ++i) {
        EXPECT_LE(VectorF::Distance(points[i], points[i + 1]), 6.0f) << i;
        // Every kept point lies on the rectangle's edge.
        bool onEdge = points[i].mX == 4.0f || points[i].mX == 44.0f || points[i].mY == 2.0f || points[i].mY == 22.0f;
        EXPECT_TRUE(onEdge) << i;
    }
    // The corner (4, 2) is missing from this list because the trace starts there and leaves it
    // out. The 1.5 pixels of slack let smoothing keep a neighbour in place of the exact corner.
    for (VectorF corner : {VectorF(44, 2), VectorF(44, 22), VectorF(4, 22)}) {
        int32_t nearest = VectorFArray::IndexOfNearest(points.mItems, points.mCount, corner);
        EXPECT_LE(VectorF::Distance(points[nearest], corner), 1.5f) << corner.mX << ", " << corner.mY;
    }
    EXPECT_EQ(points.mItems[points.mCount], points[0]);
}

// Each case breaks one condition and leaves the others valid. A refusal must also leave the number
// of points unchanged.
TEST(PictureShapeTest, SmoothPolygonRefusesBadInput) {
    struct Case {
        const char* name;
        int32_t points, minSegment, maxSegment;
        float tolerance;
    } cases[] = {
        {"two points", 2, 3, 6, 1.0f},       {"no minimum", 10, 0, 6, 1.0f},
        {"no maximum", 10, 3, 0, 1.0f},      {"no tolerance", 10, 3, 6, 0.0f},
        {"NaN tolerance", 10, 3, 6, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureShape shape;
        for (int32_t i = 0; i < c.points; ++i) shape.mOutline.Add(VectorF(static_cast<float>(i * 10), 0.0f));
        shape.mSettings.mMinSegment = c.minSegment;
        shape.mSettings.mMaxSegment = c.maxSegment;
        shape.mSettings.mTolerance = c.tolerance;
        EXPECT_FALSE(SmoothPolygon(shape));
        EXPECT_EQ(shape.mOutline.mCount, c.points);
    }
}

// A build can fail at several stages: no request, no image, nothing solid to trace, or a smoothing
// step that refuses its settings. Whatever the stage, the cache must not keep a half-made entry,
// because a later equal request would find it and take it for a finished shape.
TEST(PictureShapeTest, FailedBuildsLeaveNothingCached) {
    Image clear;
    MakeBlock(clear, 8, 8, RectI(0, 0, 0, 0));
    Image solid;
    MakeBlock(solid, 8, 8, RectI(2, 2, 6, 6));
    PtrArray<PictureShape> cache;
    PictureShape request;
    PictureShape* holder = nullptr;
    EXPECT_FALSE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &solid, cache));
    holder = &request;
    EXPECT_FALSE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, nullptr, cache));
    EXPECT_FALSE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &clear, cache));
    // The block covers pixels 2 to 5 in each direction, so the crop starting at (6, 6) just misses
    // it.
    EXPECT_FALSE(PictureShape::GetOrBuild(holder, 6, 6, 2, 2, &solid, cache));  // nothing solid in the crop
    PictureShape tooCoarse;
    // The picture has pixels to trace, but SmoothPolygon refuses a minimum segment of 0, so this
    // failure comes from the settings and not from the image.
    tooCoarse.mSettings.mMinSegment = 0;
    PictureShape* coarse = &tooCoarse;
    EXPECT_FALSE(PictureShape::GetOrBuild(coarse, 0, 0, 0, 0, &solid, cache));
    // On failure the caller's pointer stays on its own request, which is why the same holder can
    // be used again below.
    EXPECT_EQ(holder, &request);
    EXPECT_EQ(cache.mCount, 0);
    // The next request tries again.
    ASSERT_TRUE(PictureShape::GetOrBuild(holder, 0, 0, 0, 0, &solid, cache));
    EXPECT_EQ(cache.mCount, 1);
}

// Each cell is cut into two halves, so 2 x 2 cells give 8 halves and 3 x 3 = 9 grid corners. In
// mHalves 0 means solid and 1 means empty; mHalfTriangle gives a solid half its triangle number
// and an empty one -1.
TEST(PictureMaskTest, OpaqueAndTransparentPictures) {
    Image opaque;
    MakeBlock(opaque, 64, 64, RectI(0, 0, 64, 64));
    Image clear;
    MakeBlock(clear, 64, 64, RectI(0, 0, 0, 0));
    PtrArray<PictureMask> opaqueMasks, clearMasks;

    PictureMask* full = PictureMaskCache::GetOrBuild(VectorI(2, 2), opaqueMasks, &opaque);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->mColumns, 2);
    EXPECT_EQ(full->mRows, 2);
    EXPECT_EQ(full->mSolidHalves, 8);
    EXPECT_EQ(full->mEmptyHalves, 0);
    EXPECT_EQ(full->mVertexCount, 9);
    ASSERT_EQ(full->mHalfTriangle.mCount, 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(full->mHalves[i], 0);
        EXPECT_EQ(full->mHalfTriangle[i], i);
    }

    PictureMask* empty = PictureMaskCache::GetOrBuild(VectorI(2, 2), clearMasks, &clear);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mSolidHalves, 0);
    EXPECT_EQ(empty->mEmptyHalves, 8);
    EXPECT_EQ(empty->mVertexCount, 0);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(empty->mHalves[i], 1);
        EXPECT_EQ(empty->mHalfTriangle[i], -1);
    }
}

// The cut runs from a cell's top-left to its bottom-right corner. Entry 2 * cell holds the
// lower-left half and the next entry the upper-right one. Corners count when a solid half uses
// them: 3 for a single half, 4 for both, as the two share the ends of the cut.
TEST(PictureMaskTest, HalvesAndTheirCorners) {
    struct Case {
        const char* name;
        VectorI pixel;  // the one opaque pixel of a 64 x 64 picture
        uint8_t lower, upper;
        int32_t corners;
    } cases[] = {
        {"bottom-left pixel", VectorI(0, 63), 0, 1, 3},  // corners top-left, bottom-left, bottom-right
        {"top-right pixel", VectorI(63, 0), 1, 0, 3},    // corners top-left, top-right, bottom-right
        {"diagonal pixel", VectorI(30, 30), 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PicturePixels pixels(64, 64);
        pixels.Set(c.pixel.mX, c.pixel.mY, 0, 0, 0, 1);  // any alpha above 0 is solid
        PictureMask mask;
        ASSERT_TRUE(mask.Build(pixels.mBytes.mItems, 64, 64, 1, 1));
        EXPECT_EQ(mask.mHalves[0], c.lower);
        EXPECT_EQ(mask.mHalves[1], c.upper);
        EXPECT_EQ(mask.mVertexCount, c.corners);
        EXPECT_EQ(mask.mSolidHalves + mask.mEmptyHalves, 2);
    }

    // In a 2 x 1 grid a pixel near the shared edge reaches both cells (the boxes overlap).
    PicturePixels edge(64, 32);
    // The cells are 32 pixels wide, so column 32 is the first of the right cell. The left cell
    // counts it too, because its box reaches over the shared edge.
    edge.Set(32, 31, 0, 0, 0, 255);
    PictureMask mask;
    ASSERT_TRUE(mask.Build(edge.mBytes.mItems, 64, 32, 2, 1));
    EXPECT_EQ(mask.mHalves[0], 0);  // the left cell's lower-left half
    EXPECT_EQ(mask.mHalves[2], 0);  // the right cell's lower-left half
    EXPECT_EQ(mask.mHalves[3], 1);
    // Triangles are numbered over the solid halves alone. Half 0 takes number 0 and half 2 takes
    // number 1, which also shows that half 1, not checked directly, is empty.
    EXPECT_EQ(mask.mHalfTriangle[2], 1);
    EXPECT_EQ(mask.mHalfTriangle[3], -1);

    EXPECT_FALSE(mask.Build(edge.mBytes.mItems, 64, 32, 0, 1));
    EXPECT_FALSE(mask.Build(nullptr, 64, 32, 1, 1));
    // A refused build leaves the mask empty, not holding the halves of the earlier successful one.
    EXPECT_EQ(mask.mHalves.mCount, 0);
    // Resize alone yields a fully solid mask: 3 x 2 cells give 12 halves and 4 x 3 = 12 corners,
    // and the triangles are numbered straight through.
    EXPECT_TRUE(mask.Resize(3, 2));
    EXPECT_EQ(mask.mSolidHalves, 12);
    EXPECT_EQ(mask.mVertexCount, 12);
    EXPECT_EQ(mask.mHalfTriangle[11], 11);
}

TEST(PictureMaskTest, MasksAreCachedPerCellCounts) {
    Image image;
    MakeBlock(image, 16, 16, RectI(0, 0, 8, 16));
    PtrArray<PictureMask> masks;
    PictureMask* twoByTwo = PictureMaskCache::GetOrBuild(VectorI(2, 2), masks, &image);
    ASSERT_NE(twoByTwo, nullptr);
    // A hit needs no image, whereas the 3 x 3 request further down, a miss without an image,
    // returns null.
    EXPECT_EQ(PictureMaskCache::GetOrBuild(VectorI(2, 2), masks, nullptr), twoByTwo);
    PictureMask* fourByOne = PictureMaskCache::GetOrBuild(VectorI(4, 1), masks, &image);
    ASSERT_NE(fourByOne, nullptr);
    EXPECT_NE(fourByOne, twoByTwo);
    EXPECT_EQ(masks.mCount, 2);
    EXPECT_EQ(PictureMaskCache::Find(VectorI(4, 1), masks), fourByOne);
    EXPECT_EQ(PictureMaskCache::IndexOf(masks, fourByOne), 1);

    // A zero, a negative and an oversized count are refused by the lookup and the build alike, and
    // none of them leaves an entry behind.
    for (VectorI counts : {VectorI(0, 2), VectorI(2, -1), VectorI(5000, 1)}) {
        EXPECT_EQ(PictureMaskCache::Find(counts, masks), nullptr);
        EXPECT_EQ(PictureMaskCache::GetOrBuild(counts, masks, &image), nullptr);
    }
    EXPECT_EQ(PictureMaskCache::GetOrBuild(VectorI(3, 3), masks, nullptr), nullptr);
    EXPECT_EQ(masks.mCount, 2);

    // A picture without alpha: every half solid.
    Image rgb;
    MakeBlock(rgb, 4, 4, RectI(0, 0, 0, 0));
    // The picture was painted with alpha 0 throughout, so the channel count is what makes its
    // halves solid. With 3 x 3 cells that is 18 halves and 4 x 4 = 16 corners.
    rgb.mChannels = 3;
    PictureMask* solid = PictureMaskCache::GetOrBuild(VectorI(3, 3), masks, &rgb);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->mSolidHalves, 18);
    EXPECT_EQ(solid->mVertexCount, 16);

    // The new mask has no cells yet and goes to the end, at index 3 after the 2 x 2, 4 x 1 and 3 x
    // 3 masks.
    PictureMask* added = PictureMaskCache::Add(masks);
    EXPECT_EQ(added->mColumns, 0);
    EXPECT_EQ(PictureMaskCache::IndexOf(masks, added), 3);
    // Removing an entry shifts the later ones down, so indices held from before are stale: the 4 x
    // 1 mask moves from 1 to 0. From here on twoByTwo serves just as an address to search for.
    EXPECT_TRUE(PictureMaskCache::Remove(0, masks));
    EXPECT_EQ(PictureMaskCache::IndexOf(masks, twoByTwo), -1);
    EXPECT_EQ(PictureMaskCache::IndexOf(masks, fourByOne), 0);
    EXPECT_FALSE(PictureMaskCache::Remove(5, masks));
}

TEST(PictureMaskTest, AnImageIsDecodedOnceAndAFailureIsRemembered) {
    PictureTree tree;
    ASSERT_TRUE(tree.IsValid());
    PicturePixels pixels(8, 8);
    pixels.Fill(0, 0, 8, 8, 1, 2, 3, 255);
    ASSERT_TRUE(tree.WritePicture("Terrain\\rock.png", pixels));

    Image rock;
    rock.mName = "Terrain\\rock.png";  // named, not yet decoded
    PtrArray<PictureMask> masks;
    PictureMask* mask = PictureMaskCache::GetOrBuild(VectorI(1, 1), masks, &rock);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(rock.mLoaded, 1);
    EXPECT_EQ(mask->mSolidHalves, 2);

    Image missing;
    missing.mName = "Terrain\\later.png";
    PtrArray<PictureMask> missingMasks;
    EXPECT_EQ(PictureMaskCache::GetOrBuild(VectorI(1, 1), missingMasks, &missing), nullptr);
    // The failure is stored on the image, not in the mask cache. Writing the file afterwards
    // therefore does not help this Image object, and its mask cache stays empty.
    EXPECT_EQ(missing.mLoadFailed, 1);
    ASSERT_TRUE(tree.WritePicture("Terrain\\later.png", pixels));
    EXPECT_EQ(PictureMaskCache::GetOrBuild(VectorI(1, 1), missingMasks, &missing), nullptr);  // not retried
    EXPECT_EQ(missingMasks.mCount, 0);
    EXPECT_EQ(masks.mCount, 1);

    // Tracing decodes on demand in the same way.
    Image traced;
    traced.mName = "Terrain\\rock.png";
    Array<VectorF> points;
    EXPECT_TRUE(traced.TraceOutline(points, 128, RectI(0, 0, 8, 8)));
    // The opaque 8 x 8 square has 32 pixel corners along its edge, and the trace leaves out the
    // start.
    EXPECT_EQ(points.mCount, 31);
}
