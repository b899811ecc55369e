// The layout shared by the scene's uniform grids (the collision grid and the
// light grid): square cells of a power-of-two size, a power-of-two number of
// them per axis, centred on the requested rectangle.
#pragma once

#include <cstdint>

#include "foundation/rect.h"

namespace ZRK {

struct GridLayout {
    int32_t mX0, mY0;        // the grid's corners: cell (0, 0) starts at (x0, y0)
    int32_t mX1, mY1;
    int32_t mCellsX, mCellsY;  // powers of two
    int32_t mXBits;            // log2 of mCellsX
    int64_t mCellCount;
};

// Corners (trunc(x0) - 1, trunc(y0) - 1) and (trunc(x1) + 1, trunc(y1) + 1);
// cells per axis = size >> cellShift raised to a power of two (x doubled when
// there would be fewer than minCells cells); both corners moved out by half of
// the size the rounding added. False for corners that are not finite or lie
// beyond 2^29, or for an empty rectangle.
bool LayOutGrid(const RectF& bounds, int32_t cellShift, int32_t minCells, GridLayout& layout);

}  // namespace ZRK
