// The grid of cells over a draw batch's triangles. Each cell's triangles are
// contiguous in the batch's triangle list and the cell carries up to eight
// lights, so that the renderer draws a batch cell run by cell run and switches
// lights only where the light set changes.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

class Light;

// One triangle of a batch: three vertex indices, as OpenGL reads them.
struct BatchTriangle {
    uint16_t mA;
    uint16_t mB;
    uint16_t mC;
};
static_assert(sizeof(BatchTriangle) == 6, "three packed 16-bit indices");

constexpr int32_t kCellMaxLights = 8;

struct TriangleGridCell {
    RectF mBounds;                  // grown to contain every triangle filed in the cell
    int32_t mFirstTriangle;         // index of the cell's first triangle in the batch's list
    int32_t mTriangleCount;
    int32_t mFillCounter;           // scratch counter while the triangles are ordered
    Light* mLights[kCellMaxLights];
    int32_t mLightCount;            // 0..8
    uint8_t mSameLightsAsPrevious;  // 1 when the light set equals the previous cell's
};

class TriangleGrid {
public:
    // Files every source triangle in one cell of a grid of square cells of the
    // given size over the bounds and writes the triangles to the output ordered
    // by cell, keeping their source order within a cell; empty cells are
    // dropped. A size of 0 or less gives one cell holding every triangle. False,
    // with no cells, when there is nothing to grid or a triangle names a vertex
    // that does not exist. Source and output may be the same list.
    static bool Build(const RectF& bounds, Array<TriangleGridCell>& cells, float cellSize,
                      const Array<VectorF>* vertices, const Array<BatchTriangle>* source,
                      Array<BatchTriangle>* output);
    // One cell over the bounds with every triangle; false when it cannot be allocated.
    static bool BuildSingleCell(Array<TriangleGridCell>& cells, const RectF& bounds, int32_t triangleCount);
    // Bounds, first triangle 0, the count, fill counter 0, no lights, same-as-previous 1.
    static void InitCell(TriangleGridCell& cell, const RectF& bounds, int32_t triangleCount);
    // Every cell's rectangle becomes the bounding box of the vertices of its triangles.
    static void UpdateBounds(Array<TriangleGridCell>& cells, const Array<VectorF>& vertices,
                             const Array<BatchTriangle>& triangles);
    // The first cell's same-lights flag is 0, every later cell's tells whether it
    // holds the previous cell's light set.
    static void MarkSameLightSets(Array<TriangleGridCell>& cells);
};

// Whether the cell holds exactly these n lights, in any order.
bool LightSetsEqual(int32_t n, const TriangleGridCell& cell, Light* const* lights);

}  // namespace ZRK
