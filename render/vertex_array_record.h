// The renderer's copy of a draw batch in the layout OpenGL's client arrays
// read, refreshed only when the batch marks its data dirty. Records live in the
// renderer's pool for the life of the renderer and hold no OpenGL objects, so
// they survive a rebuilt context.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/vector.h"
#include "render/material.h"
#include "render/triangle_grid.h"

namespace ZRK {

class DrawBatch;

// Quads and fans whose vertices can all be named by 16-bit indices.
constexpr int32_t kMaxQuads = 65536 / 4;
constexpr int32_t kMaxFans = 65536 / 6;

class VertexArrayRecord {
public:
    Array<VectorF> mPositions;
    Array<ColorRGBA> mColors;         // one per position, or empty
    Array<VectorF> mTexCoords;        // one per position, or empty
    Array<BatchTriangle> mIndices;    // the batch's triangles, or a generated quad or fan list
    int32_t mKind = 0;
    Material mMaterial;
    int32_t mQuadCount = -1;          // quads the generated list was made for, -1 none
    int32_t mFanCount = -1;           // six-vertex fans the generated list was made for, -1 none
    uint8_t mOpaqueColors = 0;        // there are colours, and every one has alpha 255

    // Copies what the batch marks dirty, then its material and kind. The vertex
    // count must be positive and equal to the colour and texture-coordinate
    // counts, and every triangle must name an existing vertex; false otherwise
    // (the batch stays dirty).
    bool CopyFromBatch(DrawBatch& batch);
    // For batches drawn without indices: positions (with their colours when
    // there is one per vertex), no texture coordinates, no index list.
    void CopyPointsFromBatch(DrawBatch& batch);
    // Index list of n quads of four vertices: (b, b+2, b+3), (b, b+1, b+2) with b = 4q.
    bool SetQuadIndices(int32_t n);
    // Index list of n fans of six vertices (centre, then five rim vertices).
    bool SetFanIndices(int32_t n);
};

}  // namespace ZRK
