// The shapes toys and bend objects take from their pictures: a PictureShape is
// the picture's outline traced at an alpha threshold, scaled, simplified,
// optionally replaced by a circle and centred; a PictureMask is the picture cut
// into a grid of cells whose two triangle halves are solid or empty. Both
// depend only on the picture and a few settings, so every texture caches them
// (Texture::mPictureShapes, Texture::mPictureMasks); requests search a cache
// from its end, so the newest entry wins, and a cached entry is never rebuilt.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/vector.h"
#include "render/triangle_grid.h"
#include "scene/toy_mesh.h"

namespace ZRK {

class Image;
class PictureShape;

// What an outline is built with. A new shape gets the bend objects' values;
// SetDefaults gives the toys' values.
class ShapeSettings {
public:
    uint8_t mThreshold = 128;         // alpha threshold of the tracer
    bool mCentred = false;            // subtract the centre from every outline point
    VectorF mScale = VectorF(1.0f, 1.0f); // multiplies every outline point
    bool mCircle = false;             // replace the outline by a circle
    bool mSmoothing = true;           // simplify the outline
    int32_t mMinSegment = 3;          // shortest kept segment, outline units
    int32_t mMaxSegment = 32;         // longest segment that may absorb further points
    float mTolerance = 1.0f;          // largest distance of an absorbed point from its segment

    // The toy settings: threshold 10, centred, smoothing, segments 3 to 6, and
    // the given circle flag, tolerance and scale.
    void SetDefaults(bool circle, float tolerance, float scaleX, float scaleY);
    // Copies the centre and every setting of one shape into another.
    static void CopyFrom(const PictureShape& source, PictureShape& target);
    // Equal thresholds, smoothing, scales, centred and circle flags, and, with
    // smoothing on, equal segment lengths and tolerance.
    static bool Equals(const ShapeSettings& a, const ShapeSettings& b);
};

class PictureShape {
public:
    Array<VectorF> mOutline = Array<VectorF>(1); // n closed-outline points, a copy of point 0 just past them
    ToyMesh mMesh;                    // built and cached by the toy code; bend objects leave it empty
    VectorF mCentre = VectorF(0.0f, 0.0f); // the centre found by the build, unscaled picture pixels
    ShapeSettings mSettings;
    uint8_t mMeshRefused = 0;         // no toy mesh can be built from the outline: toys of it fail at once

    // The toy settings (ShapeSettings::SetDefaults), and the outline freed.
    void SetDefaults(bool circle, float tolerance, float scaleX, float scaleY);

    // The cached shape for the request that holder points to, built from the
    // image inside the crop rectangle (full-picture pixels; a width or height
    // below 1 means the whole picture) when missing. On success holder points
    // to the cached shape; a failed build leaves nothing in the list. A request
    // whose scale or tolerance is not finite is refused before the cache is
    // searched, so that it never enters it.
    static bool GetOrBuild(PictureShape*& holder, int32_t cropX, int32_t cropY, int32_t cropWidth,
                           int32_t cropHeight, Image* image, PtrArray<PictureShape>& list);
    // Carries the cached outline (picture pixels) into a bent fill: each point
    // keeps its place inside the fill triangle of its half-cell, moved from the
    // triangle's picture points to its bent points. The outline is built aside
    // and replaces out's (which takes the cached settings) only on success;
    // false for a point outside the picture or in an empty half-cell.
    static bool MapIntoBentFill(PictureShape& out, const PictureShape& cached, const VectorI& cellCounts,
                                const VectorI& pictureSize, const Array<BatchTriangle>& triangles,
                                const Array<int32_t>& halfTriangle, const Array<VectorF>& picturePoints,
                                const Array<VectorF>& bentPoints);
};

// A texture's list of picture shapes.
class PictureShapeCache {
public:
    // The last shape of the list whose settings equal the request's, or null.
    static PictureShape* Find(const PtrArray<PictureShape>& list, const PictureShape& request);
    // Appends a shape with the default settings; null when the list cannot grow.
    static PictureShape* New(PtrArray<PictureShape>& list);
    // Deletes the shape at index and closes the gap; false for a bad index.
    static bool Delete(int32_t index, PtrArray<PictureShape>& list);
};

// The shoelace area of the closed outline (the edge from the last point to the
// first included), always positive.
float PolygonArea(const Array<VectorF>& outline);
// The centroid of the closed outline of the given area; the mean point when
// the area is 0.
VectorF PolygonCentroid(const Array<VectorF>& outline, float area);
// Simplifies the outline in place, keeping points at most maxSegment apart
// whose chords pass every dropped point within the tolerance; false, outline
// unchanged, for fewer than 3 points or bad settings.
bool SmoothPolygon(PictureShape& shape);

// A picture cut into columns x rows cells, each split by its diagonal from the
// top-left to the bottom-right corner into a lower-left and an upper-right half.
class PictureMask {
public:
    Array<uint8_t> mHalves;           // per cell, row by row: lower-left then upper-right; 1 empty, 0 solid
    int32_t mColumns = 0;
    int32_t mRows = 0;
    int32_t mEmptyHalves = 0;
    int32_t mSolidHalves = 0;         // the number of fill triangles
    int32_t mVertexCount = 0;         // cell corners that belong to at least one solid half
    Array<int32_t> mHalfTriangle = Array<int32_t>(1); // per half: -1 when empty, else its solid index

    // Marks each half solid when any pixel of its (slightly enlarged) box on its
    // side of the diagonal has an alpha other than 0; width x height RGBA pixels.
    // False, mask emptied, for bad counts or a failed allocation.
    bool Build(const uint8_t* pixels, int32_t width, int32_t height, int32_t columns, int32_t rows);
    // Every half solid.
    bool Resize(int32_t columns, int32_t rows);

private:
    bool Prepare(int32_t columns, int32_t rows);
    void CountVertices();
};

// A texture's list of picture masks.
class PictureMaskCache {
public:
    // The last mask with these cell counts (mX columns, mY rows); null when a
    // count is below 1.
    static PictureMask* Find(const VectorI& counts, const PtrArray<PictureMask>& list);
    // The cached mask, or one built from the image (decoded once if needed;
    // every half solid for a picture without alpha); null without an image,
    // when it cannot be decoded or has no pixels, or for bad counts.
    static PictureMask* GetOrBuild(const VectorI& counts, PtrArray<PictureMask>& list, Image* image);
    // Appends an empty mask; null when the list cannot grow.
    static PictureMask* Add(PtrArray<PictureMask>& list);
    // Deletes the mask at index and closes the gap; false for a bad index.
    static bool Remove(int32_t index, PtrArray<PictureMask>& list);
    // The mask's index, or -1.
    static int32_t IndexOf(const PtrArray<PictureMask>& list, const PictureMask* mask);
};

}  // namespace ZRK
