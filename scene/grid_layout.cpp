/*
 * Turns a float rectangle into whole-number grid corners and power-of-two cell counts. The
 * rectangle is checked, widened to integers, measured in cells, and the grid then centred on it;
 * layout is written only on success.
 */
#include "scene/grid_layout.h"

namespace ZRK {

bool LayOutGrid(const RectF& bounds, int32_t cellShift, int32_t minCells, GridLayout& layout) {
    const float limit = 536870912.0f;  // 2^29: the corners and sizes stay well within int32
    const float corners[4] = {bounds.mP1.mX, bounds.mP1.mY, bounds.mP2.mX, bounds.mP2.mY};
    // Written as a negated range test so that NaN, which fails both comparisons, is refused before
    // the casts to int32.
    for (float c : corners)
        if (!(c > -limit && c < limit)) return false;
    int32_t x0 = static_cast<int32_t>(bounds.mP1.mX) - 1;
    int32_t y0 = static_cast<int32_t>(bounds.mP1.mY) - 1;
    int32_t x1 = static_cast<int32_t>(bounds.mP2.mX) + 1;
    int32_t y1 = static_cast<int32_t>(bounds.mP2.mY) + 1;
    const int32_t sizeX = x1 - x0;
    const int32_t sizeY = y1 - y0;
    if (sizeX <= 0 || sizeY <= 0) return false;

    int32_t cellsX = 1, cellsY = 1, xBits = 0;
    while (cellsX < (sizeX >> cellShift)) {
        cellsX <<= 1;
        ++xBits;
    }
    while (cellsY < (sizeY >> cellShift)) cellsY <<= 1;
    while (int64_t(cellsX) * cellsY < minCells) {
        cellsX <<= 1;
        ++xBits;
    }

    // Centred on the requested rectangle.
    const int32_t cellSize = 1 << cellShift;
    // With 64-unit cells, x from 0 to 1000 becomes -1 to 1001, size 1002. 1002 >> 6 is 15, raised
    // to 16 cells or 1024 units, so each side moves by (1024 - 1002) / 2 = 11.
    const int32_t halfAddedX = static_cast<int32_t>((int64_t(cellsX) * cellSize - sizeX) / 2);
    const int32_t halfAddedY = static_cast<int32_t>((int64_t(cellsY) * cellSize - sizeY) / 2);
    layout.mX0 = x0 - halfAddedX;
    layout.mX1 = x1 + halfAddedX;
    layout.mY0 = y0 - halfAddedY;
    layout.mY1 = y1 + halfAddedY;
    layout.mCellsX = cellsX;
    layout.mCellsY = cellsY;
    layout.mXBits = xBits;
    layout.mCellCount = int64_t(cellsX) * cellsY;
    return true;
}

}  // namespace ZRK
