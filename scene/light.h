// A flickering point light, and the spatial grid that files the scene's
// lights by their reach, so that each cell of a lit draw batch can be given the
// lights that reach it.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/random_generator.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

class Light {
public:
    ColorRGBAF mColor = ColorRGBAF(0.5f, 0.5f, 0.5f, 0.0f);        // the current colour, as the renderer uses it
    VectorF mPosition = VectorF(0.0f, 0.0f);                        // world position
    float mRadius = 400.0f;                                         // reach: filed over the square of this half-size
    ColorRGBAF mFlickerLow = ColorRGBAF(0.2f, 0.2f, 0.2f, 0.0f);    // one end of the flicker range
    ColorRGBAF mFlickerHigh = ColorRGBAF(0.5f, 0.7f, 0.5f, 0.0f);   // the other end
    ColorRGBAF mFlickerFrom = ColorRGBAF(0.2f, 0.2f, 0.2f, 0.0f);   // the colour the current move starts from
    ColorRGBAF mFlickerTo = ColorRGBAF(0.5f, 0.7f, 0.5f, 0.0f);     // and the one it ends at
    uint8_t mFlickerOn = 1;
    int32_t mShortestPeriod = 20;                                   // ticks a move may take
    int32_t mLongestPeriod = 60;
    uint32_t mCounter = 0;                                          // ticks into the current move
    uint32_t mPeriod = 20;                                          // ticks of the current move
    RandomGenerator mRandom;                                        // the light's own, seed 1

    // One tick of the flicker: the colour moves from the last state toward the
    // next; when a move is complete the next target and period are drawn.
    // Nothing while the flicker is off.
    void StepFlicker();
};

// Cells of 256 x 256 units over an integer rectangle, each holding a list of
// items (the indices of the scene's lights) in pooled nodes.
class SpatialGrid {
public:
    NodePool mPool;                 // {item, prev, next}; free nodes are chained from mFreeHead
    int32_t mFreeHead = 0;
    Array<int32_t> mCellHeads;      // first node of each cell, -1 = empty
    int32_t mX0 = 0;                // bounds; cell (0, 0) starts at (x0, y0)
    int32_t mY0 = 0;
    int32_t mX1 = 0;
    int32_t mY1 = 0;
    int32_t mCellSize = 256;
    int32_t mCellShift = 8;
    int32_t mCellsX = 0;            // powers of two
    int32_t mCellsY = 0;
    int32_t mCellCount = 0;         // 0 until SetBounds succeeded: nothing is filed or found
    int32_t mXBits = 0;             // cell index = cx + (cy << mXBits)

    // Sizes the grid over the rectangle (grown to powers of two of cells per
    // axis and centred on it), empties every cell and chains 8 free nodes per
    // cell. False, with an empty grid, for a rectangle that is not finite,
    // empty or too large.
    bool SetBounds(const RectF& bounds);
    // Pushes the item on the front of the list of every cell the rectangle
    // covers (rounded outward to integers, clamped to the bounds); false when
    // it misses the bounds or no node could be had.
    bool Insert(const RectF& rect, int32_t item);
    // The items of the cells the rectangle covers, each once, in rising order;
    // the output is emptied first.
    void Query(const RectF& rect, Array<int32_t>& output) const;

private:
    // The block of cells the rectangle covers; false when it misses the bounds.
    bool CellBlock(const RectF& rect, int32_t& cx0, int32_t& cy0, int32_t& cx1, int32_t& cy1) const;
    // A free node, the pool grown by 8 nodes per cell when none is left; -1 on failure.
    int32_t TakeNode();
};

}  // namespace ZRK
