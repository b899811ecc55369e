#include "render/vertex_array_record.h"

#include "render/draw_batch.h"

namespace ZRK {

namespace {

// Count := n, reallocating only when the buffer is too small.
template <typename T>
bool SizeTo(Array<T>& array, int32_t n) {
    if (array.mCapacity >= n) {
        array.mCount = n;
        return true;
    }
    return array.Resize(n, n);
}

template <typename T>
bool CopyArray(Array<T>& target, const Array<T>& source) {
    return SizeTo(target, source.mCount) && target.Write(0, source.mCount, source.mItems);
}

// Sizes a generated index list for n shapes (0 when negative, at most max) of
// trianglesPerShape triangles; the number of shapes to write, or -1 (and an
// empty list) when the list cannot be allocated.
int32_t SizeGeneratedList(Array<BatchTriangle>& indices, int32_t n, int32_t max, int32_t trianglesPerShape) {
    if (n < 0) n = 0;
    if (n > max) n = max;
    if (!SizeTo(indices, trianglesPerShape * n)) {
        indices.Empty();
        return -1;
    }
    return n;
}

// Whether there are colours and every one has alpha 255.
bool AllOpaque(const Array<ColorRGBA>& colors) {
    if (colors.mCount == 0) return false;
    for (const ColorRGBA& color : colors)
        if (color.mAlpha != 255) return false;
    return true;
}

bool IndicesInRange(const Array<BatchTriangle>& indices, int32_t vertexCount) {
    for (const BatchTriangle& t : indices)
        if (t.mA >= vertexCount || t.mB >= vertexCount || t.mC >= vertexCount) return false;
    return true;
}

}  // namespace

bool VertexArrayRecord::CopyFromBatch(DrawBatch& batch) {
    bool copied = false;
    if (batch.mVerticesDirty) {
        const int32_t n = batch.mVertices.mCount;
        if (n <= 0 || batch.mColors.mCount != n || batch.mTexCoords.mCount != n) return false;
        if (!CopyArray(mPositions, batch.mVertices) || !CopyArray(mColors, batch.mColors) ||
            !CopyArray(mTexCoords, batch.mTexCoords))
            return false;
        mOpaqueColors = AllOpaque(mColors) ? 1 : 0;
        batch.mVerticesDirty = 0;
        copied = true;
    }
    if (batch.mTrianglesDirty) {
        mQuadCount = -1;
        mFanCount = -1;
        if (!CopyArray(mIndices, batch.mTriangles)) return false;
        batch.mTrianglesDirty = 0;
        copied = true;
    }
    // OpenGL would read the client arrays past their end for an index beyond
    // the vertices: such a list is not kept, and the batch is copied again
    // once it changes.
    if (copied && !IndicesInRange(mIndices, mPositions.mCount)) {
        mIndices.Empty();
        batch.mTrianglesDirty = 1;
        return false;
    }
    mMaterial = batch.mMaterial;
    mKind = batch.mKind;
    return true;
}

void VertexArrayRecord::CopyPointsFromBatch(DrawBatch& batch) {
    if (batch.mVerticesDirty) {
        const int32_t n = batch.mVertices.mCount;
        if (CopyArray(mPositions, batch.mVertices)) {
            if (batch.mColors.mCount >= n && SizeTo(mColors, n))
                mColors.Write(0, n, batch.mColors.mItems);
            else
                mColors.Empty();
            mOpaqueColors = AllOpaque(mColors) ? 1 : 0;
            mTexCoords.Free();
            batch.mVerticesDirty = 0;
        }
    }
    mIndices.Free();
    mQuadCount = -1;
    mFanCount = -1;
    mMaterial = batch.mMaterial;
    mKind = batch.mKind;
}

bool VertexArrayRecord::SetQuadIndices(int32_t n) {
    if (n == mQuadCount) return true;
    const int32_t quads = SizeGeneratedList(mIndices, n, kMaxQuads, 2);
    mQuadCount = quads < 0 ? -1 : n;
    mFanCount = -1;
    for (int32_t q = 0; q < quads; ++q) {
        uint16_t b = static_cast<uint16_t>(4 * q);
        mIndices[2 * q] = {b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        mIndices[2 * q + 1] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)};
    }
    return quads >= 0;
}

bool VertexArrayRecord::SetFanIndices(int32_t n) {
    if (n == mFanCount) return true;
    const int32_t fans = SizeGeneratedList(mIndices, n, kMaxFans, 5);
    mFanCount = fans < 0 ? -1 : n;
    mQuadCount = -1;
    for (int32_t f = 0; f < fans; ++f) {
        uint16_t b = static_cast<uint16_t>(6 * f);
        for (uint16_t k = 1; k <= 5; ++k) {
            uint16_t next = static_cast<uint16_t>(k == 5 ? 1 : k + 1);
            mIndices[5 * f + k - 1] = {b, static_cast<uint16_t>(b + k), static_cast<uint16_t>(b + next)};
        }
    }
    return fans >= 0;
}

}  // namespace ZRK
