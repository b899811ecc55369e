// A drawable unit: primitive kind, vertex, colour, texture-coordinate and index
// arrays, texture, bounds, the draw state and the grid of cells over its
// triangles. Owners embed their batches and refill them when their shape
// changes; the renderer copies a batch into its record only when it is dirty.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/material.h"
#include "render/triangle_grid.h"

namespace ZRK {

class Texture;
class VertexArrayRecord;

// Primitive kinds of a batch, in the order of the command list's primitive table.
enum PrimitiveKind {
    kPrimitivePoints = 0,
    kPrimitiveLines = 1,
    kPrimitiveLineStrip = 2,
    kPrimitiveTriangles = 3,
    kPrimitiveTriangleStrip = 4,
    kPrimitiveTriangleFan = 5,
    kPrimitiveKindCount = 6,
};

class DrawBatch {
public:
    int32_t mKind;                       // primitive kind 0..5
    Array<VectorF> mVertices;            // world (or screen) units
    uint8_t mVerticesDirty;              // vertices, colours or texture coordinates changed
    Array<ColorRGBA> mColors;            // one per vertex, or empty
    Array<VectorF> mTexCoords;           // one per vertex, or empty
    Array<BatchTriangle> mTriangles;     // the index list of triangle kinds
    uint8_t mTrianglesDirty;
    Texture* mTexture;                   // not owned; null for untextured batches
    Material mMaterial;
    RectF mBounds;                       // bounding rectangle of the vertices
    Array<TriangleGridCell> mCells;      // consecutive triangle ranges with their lights
    VertexArrayRecord* mRecord;          // the renderer's copy, owned by its pool

    DrawBatch();
    // Arrays own their memory and cannot be copied; neither can a batch.
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;

    // Frees vertices, colours, texture coordinates, triangles and cells; marks both dirty.
    void FreeArrays();
    // Texture := the given one; blend and texture environment 0, unlit, triangles;
    // every array freed, both dirty bytes and the bounds cleared. Colour, fog and
    // alpha reference stay as they were.
    void Reset(Texture* texture);
    // Material := the defaults.
    void ResetDrawState();
    // An untextured, unlit batch of the points in one colour; false for no points.
    bool SetPointsOneColour(const ColorRGBA& color, int32_t kind, const VectorF* points, int32_t count);
    // As SetPointsOneColour with one colour per point (the material colour stays
    // white); false when there are fewer colours than points.
    bool SetPointsAndColours(int32_t kind, const VectorF* points, int32_t count, const ColorRGBA* colors,
                             int32_t colorCount);
    // Triangle list := triangles (which may be this batch's own list), ordered by
    // the cells of the given square size over the bounds; false when there is
    // nothing to grid.
    bool BuildTriangleGrid(const Array<BatchTriangle>& triangles, float cellSize);
    // Moves every vertex; the bounds and the cell rectangles follow.
    void Translate(const VectorF& offset);
    // Bounds := the bounding box of the vertices (all zero when there are none).
    void UpdateBounds();

private:
    // The rest of a point batch once its points (and colours) are in: kind,
    // default unlit material, no texture, coordinates, triangles or cells.
    void FinishPointBatch(int32_t kind);
};

}  // namespace ZRK
