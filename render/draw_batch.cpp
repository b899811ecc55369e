/*
 * Fills and moves the data of a drawable batch and keeps its derived state in step. The point
 * setters copy their input, then FinishPointBatch drops what belonged to an earlier textured or
 * indexed shape. Bounds come from the vertices and the grid is built over those bounds, so both
 * must be current before BuildTriangleGrid runs. The dirty bytes record which arrays changed.
 */
#include "render/draw_batch.h"

namespace ZRK {

namespace {

template <typename T>
bool CopyItems(Array<T>& target, const T* items, int32_t count) {
    if (count <= 0) {
        target.Free();
        return true;
    }
    // Resizing could release the memory the items are read from, so a list passed back to its own
    // batch is only shortened: asked for 6 of its 10 items, it keeps the first 6 in place.
    if (items == target.mItems && count <= target.mCount) {  // the batch's own list
        target.mCount = count;
        return true;
    }
    if (!target.Resize(count, count)) return false;
    return target.Write(0, count, items);
}

}  // namespace

DrawBatch::DrawBatch()
    : mKind(kPrimitiveTriangles),
      mVerticesDirty(0),
      mTrianglesDirty(0),
      mTexture(nullptr),
      mBounds(0.0f, 0.0f, 0.0f, 0.0f),
      mRecord(nullptr) {}

void DrawBatch::FreeArrays() {
    mVertices.Free();
    mColors.Free();
    mTexCoords.Free();
    mTriangles.Free();
    mCells.Free();
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
}

void DrawBatch::Reset(Texture* texture) {
    mTexture = texture;
    mMaterial.mBlendIndex = 0;
    mMaterial.mTexEnvIndex = 0;
    mMaterial.mLighting = 0;
    mKind = kPrimitiveTriangles;
    FreeArrays();
    // FreeArrays has just set both bytes, so they can only be cleared after it.
    mVerticesDirty = 0;
    mTrianglesDirty = 0;
    mBounds = RectF(0.0f, 0.0f, 0.0f, 0.0f);
}

void DrawBatch::ResetDrawState() { mMaterial.SetDefaults(); }

bool DrawBatch::SetPointsOneColour(const ColorRGBA& color, int32_t kind, const VectorF* points, int32_t count) {
    if (!points || count <= 0) return false;
    if (!CopyItems(mVertices, points, count)) return false;
    mColors.Free();
    FinishPointBatch(kind);
    // Set last, because FinishPointBatch resets the material to its defaults.
    mMaterial.mColor = color;
    return true;
}

bool DrawBatch::SetPointsAndColours(int32_t kind, const VectorF* points, int32_t count, const ColorRGBA* colors,
                                    int32_t colorCount) {
    if (!points || count <= 0 || !colors || colorCount < count) return false;
    if (!CopyItems(mVertices, points, count) || !CopyItems(mColors, colors, count)) return false;
    FinishPointBatch(kind);
    return true;
}

void DrawBatch::FinishPointBatch(int32_t kind) {
    mKind = kind;
    mMaterial.SetDefaults();
    mMaterial.mLighting = 0;
    mTexture = nullptr;
    mTexCoords.Free();
    mTriangles.Free();
    mCells.Free();
    UpdateBounds();
    mVerticesDirty = 1;
    mTrianglesDirty = 1;
}

bool DrawBatch::BuildTriangleGrid(const Array<BatchTriangle>& triangles, float cellSize) {
    mTrianglesDirty = 1;
    return TriangleGrid::Build(mBounds, mCells, cellSize, &mVertices, &triangles, &mTriangles);
}

void DrawBatch::Translate(const VectorF& offset) {
    for (VectorF& vertex : mVertices) vertex = vertex + offset;
    UpdateBounds();
    // Needs the vertices already moved. The indices stay the same, so mTrianglesDirty is left
    // alone.
    TriangleGrid::UpdateBounds(mCells, mVertices, mTriangles);
    mVerticesDirty = 1;
}

void DrawBatch::UpdateBounds() { mBounds = RectF::BoundsOfPoints(mVertices.mItems, mVertices.mCount); }

}  // namespace ZRK
