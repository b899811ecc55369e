// The editing overlays of a bend object: its bent outline, bounding box, fill
// cells, bend-grid edges and handle vectors, each rebuilt from scratch when
// the object's geometry changes.
#include "render/texture.h"
#include "scene/bend_object.h"

namespace ZRK {

namespace {

const ColorRGBA kBorderColor(255, 255, 0, 255);
const ColorRGBA kBoundBoxColor(255, 255, 255, 200);
const ColorRGBA kCellColor(255, 255, 255, 25);
const ColorRGBA kStartColor(200, 100, 100, 255);
const ColorRGBA kEndColor(200, 190, 190, 255);
const int32_t kEdgeSamples = 20;
const float kBarbLength = 10.0f;
// In radians, about 155 degrees: turned this far from the vector's direction, the barbs point back
// from the tip.
const float kBarbAngle = 2.7f;

// Appends a vector drawn from its base: the line to its tip and two barbs.
void AddArrow(const VectorF& base, const VectorF& vector, const ColorRGBA& color, Array<VectorF>& points,
              Array<ColorRGBA>& colors) {
    const VectorF tip = base + vector;
    // Only the direction is made unit length, so the barbs stay 10 units long however long the
    // vector is.
    VectorF direction = vector;
    direction.MakeUnit();
    const VectorF ends[3][2] = {{base, tip},
                                {tip, tip + direction.Rotated(kBarbAngle) * kBarbLength},
                                {tip, tip + direction.Rotated(-kBarbAngle) * kBarbLength}};
    for (const auto& segment : ends) {
        points.Add(segment[0]);
        points.Add(segment[1]);
        colors.Add(color);
        colors.Add(color);
    }
}

}  // namespace

// The outline has to come before the border, which draws mShape.mOutline. Its result is ignored:
// when mapping is not possible, the border shows the outline mShape still has. The fill must
// already be bent, as the outline, box and cells are taken from it.
void BendObject::RebuildOverlays() {
    BuildOutlineShape();
    BuildBoundBoxBatch();
    BuildGridCellsBatch();
    BuildBeziersBatch();
    BuildBezierVectorsBatch();
    BuildBorderBatch();
}

bool BendObject::BuildOutlineShape() {
    if (!mTexture) return false;
    // The pointer goes in as this object's own shape, carrying the outline settings, and should
    // come back pointing to the texture's cached shape. If it still points to mShape there is no
    // separate source to map from.
    PictureShape* cached = &mShape;
    if (!PictureShape::GetOrBuild(cached, mTexture->mCropX, mTexture->mCropY, mTexture->mCropWidth,
                                  mTexture->mCropHeight, mTexture->mImage, mTexture->mPictureShapes) ||
        cached == &mShape)
        return false;
    // The flat outline is carried over by the fill triangles: mPicturePoints gives their corners
    // in the picture, mFillBatch.mVertices the same corners after bending. Both arrays must
    // therefore belong to the same mesh.
    return PictureShape::MapIntoBentFill(mShape, *cached, mCellCounts, GetPictureSize(), mTriangles, mHalfTriangle,
                                         mPicturePoints, mFillBatch.mVertices);
}

void BendObject::BuildBorderBatch() {
    const Array<VectorF>& outline = mShape.mOutline;
    // With 40 points and a capacity of at least 41, 41 points are drawn and the strip closes; with
    // a capacity of just 40, the extra point is not read.
    const int32_t n = outline.mCount;
    // The closing copy of the first point sits just past the last counted one.
    if (n < 1 || !mBorderBatch.SetPointsOneColour(kBorderColor, kPrimitiveLineStrip, outline.mItems,
                                                  outline.mCapacity > n ? n + 1 : n))
        mBorderBatch.FreeArrays();
}

void BendObject::BuildBoundBoxBatch() {
    if (mFillBatch.mVertices.mCount == 0) {
        mBoundBoxBatch.FreeArrays();
        return;
    }
    const RectF& b = mFillBatch.mBounds;
    // The first corner is repeated because a line strip does not close by itself.
    const VectorF points[5] = {b.mP1, VectorF(b.mP2.mX, b.mP1.mY), b.mP2, VectorF(b.mP1.mX, b.mP2.mY), b.mP1};
    mBoundBoxBatch.SetPointsOneColour(kBoundBoxColor, kPrimitiveLineStrip, points, 5);
}

void BendObject::BuildGridCellsBatch() {
    // These are the cells of the fill batch's own triangle grid, not the cells of the bend grid.
    // Each needs four lines of two points, so 3 cells reserve 24 points.
    const int32_t cells = mFillBatch.mCells.mCount;
    Array<VectorF> points;
    Array<ColorRGBA> colors;
    if (cells == 0 || !points.Resize(8 * cells, 0) || !colors.Resize(8 * cells, 0)) {
        mTrianglesBatch.FreeArrays();
        return;
    }
    for (const TriangleGridCell& cell : mFillBatch.mCells) {
        const RectF& b = cell.mBounds;
        const VectorF corners[4] = {b.mP1, VectorF(b.mP2.mX, b.mP1.mY), b.mP2, VectorF(b.mP1.mX, b.mP2.mY)};
        for (int32_t k = 0; k < 4; ++k) {
            points.Add(corners[k]);
            points.Add(corners[(k + 1) % 4]);
        }
    }
    // The count is set directly, which the equal reservation above allows, so that Fill colours
    // exactly one entry per point.
    colors.mCount = points.mCount;
    colors.Fill(kCellColor);
    mTrianglesBatch.SetPointsAndColours(kPrimitiveLines, points.mItems, points.mCount, colors.mItems, colors.mCount);
}

void BendObject::BuildBeziersBatch() {
    VectorF points[4 * kEdgeSamples + 1];
    ColorRGBA colors[4 * kEdgeSamples + 1];
    int32_t n = 0;
    for (const Bezier& edge : mGrid.mEdges) {
        for (int32_t j = 0; j < kEdgeSamples; ++j) {
            // t runs from 0 to 0.95 and leaves out the edge's end, because the next edge starts at
            // that corner and would repeat it.
            const float t = static_cast<float>(j) / static_cast<float>(kEdgeSamples);
            points[n] = edge.GetPoint(t);
            colors[n] = ColorRGBA::Lerp(kStartColor, kEndColor, t);
            ++n;
        }
    }
    // The last edge also stops short of its end, so the top edge's start closes the loop.
    points[n] = mGrid.mEdges[kBendEdgeTop].mStart;
    colors[n] = kStartColor;
    ++n;
    mBeziersBatch.SetPointsAndColours(kPrimitiveLineStrip, points, n, colors, n);
}

void BendObject::BuildBezierVectorsBatch() {
    Array<VectorF> points;
    Array<ColorRGBA> colors;
    // Four edges with two arrows each, three lines per arrow and two points per line make 48.
    if (!points.Resize(48, 0) || !colors.Resize(48, 0)) return;
    for (const Bezier& edge : mGrid.mEdges) {
        AddArrow(edge.mStart, edge.mStartVector, kStartColor, points, colors);
        AddArrow(edge.mEnd, edge.mEndVector, kEndColor, points, colors);
    }
    mBezierVectorsBatch.SetPointsAndColours(kPrimitiveLines, points.mItems, points.mCount, colors.mItems,
                                            colors.mCount);
}

}  // namespace ZRK
