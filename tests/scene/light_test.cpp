/*
 * Covers the path from a flickering light to the lights stored in each drawable cell. A Light
 * steps its own colour; a SpatialGrid files item numbers under the cells their rectangles touch
 * and returns them for a queried area; the Scene builds such a grid from its lights and then gives
 * terrain and toy cells the lights that reach them. The order matters: lights are placed first,
 * the grid is rebuilt next, and only then are cells assigned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "scene/light.h"
#include "scene/scene.h"

using namespace ZRK;

namespace {

// The two ends may come in either order, since a flicker can move down as well as up. The small
// margin absorbs float rounding in the blend.
bool Between(float value, float a, float b) {
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return value >= lo - 1e-6f && value <= hi + 1e-6f;
}

// The items filed in one cell.
std::vector<int32_t> CellItems(const SpatialGrid& grid, int32_t cx, int32_t cy) {
    std::vector<int32_t> items;
    // Cells are stored row by row with a row length of 2 to the power mXBits. With 7 bits, cell
    // (62, 62) is head 62 + 62 x 128 = 7998. From there the nodes form a linked list that ends at
    // a negative index.
    for (int32_t node = grid.mCellHeads[cx + (cy << grid.mXBits)]; node >= 0;
         node = grid.mPool.mNodes.mItems[node].mNext)
        items.push_back(grid.mPool.mNodes.mItems[node].mValue);
    return items;
}

// A lit batch whose cells are the given rectangles.
void MakeCells(DrawBatch& batch, const std::vector<RectF>& rects) {
    // Drops earlier cells, so a second call replaces them.
    batch.mCells.Free();
    for (const RectF& rect : rects) {
        TriangleGridCell cell;
        TriangleGrid::InitCell(cell, rect, 1);
        batch.mCells.Add(cell);
    }
}

}  // namespace

TEST(Light, FlickerMovesBetweenDrawnStatesOverItsPeriods) {
    Light light;
    // The first move uses this default period, since a new period is taken only when a move ends.
    // It has to be 20 for the tick arithmetic below to hold from the start.
    EXPECT_EQ(light.mPeriod, 20u);
    light.mShortestPeriod = 20;
    // Equal limits leave one possible period, so 200 ticks hold exactly ten moves.
    light.mLongestPeriod = 20;
    // Kept from before the first step, because the target is overwritten as soon as the move ends.
    ColorRGBAF from = light.mFlickerFrom;
    ColorRGBAF to = light.mFlickerTo;
    for (int32_t tick = 1; tick <= 200; ++tick) {
        light.StepFlicker();
        if (tick % 20 == 0) {
            // A new move: it starts where the last one ended, toward a new target.
            EXPECT_EQ(light.mCounter, 0u) << tick;
            EXPECT_EQ(light.mPeriod, 20u) << tick;
            EXPECT_EQ(light.mFlickerFrom.mGreen, to.mGreen) << tick;
            EXPECT_EQ(light.mColor.mGreen, to.mGreen) << tick;
            // Remembered for the next twenty ticks, whose colours must lie between these two.
            from = light.mFlickerFrom;
            to = light.mFlickerTo;
            EXPECT_TRUE(Between(to.mGreen, 0.2f, 0.7f)) << tick;
            EXPECT_TRUE(Between(to.mRed, 0.2f, 0.5f)) << tick;
            EXPECT_EQ(to.mAlpha, 0.0f);
        } else {
            EXPECT_EQ(light.mCounter, static_cast<uint32_t>(tick % 20)) << tick;
            EXPECT_TRUE(Between(light.mColor.mGreen, from.mGreen, to.mGreen)) << tick;
        }
    }

    // Periods fall in shortest .. longest - 1, and the draws repeat run after run.
    Light a, b;
    // Both lights start from the same random state and are stepped together, so their colours and
    // periods must stay equal.
    for (int32_t tick = 0; tick < 5000; ++tick) {
        a.StepFlicker();
        b.StepFlicker();
        ASSERT_GE(a.mPeriod, 20u);
        ASSERT_LT(a.mPeriod, 60u);
    }
    EXPECT_EQ(a.mColor.mRed, b.mColor.mRed);
    EXPECT_EQ(a.mPeriod, b.mPeriod);

    Light off;
    off.mFlickerOn = 0;
    off.mColor = ColorRGBAF(0.9f, 0.9f, 0.9f, 0);
    off.StepFlicker();
    EXPECT_EQ(off.mColor.mRed, 0.9f);
    EXPECT_EQ(off.mCounter, 0u);
}

TEST(SpatialGrid, BoundsFilingAndQueries) {
    SpatialGrid grid;
    EXPECT_FALSE(grid.Insert(RectF(0, 0, 1, 1), 0));  // not set up
    // The requested 20000 units grow to 32768 on each axis, which is 128 cells of 256 units,
    // centred on the same point.
    ASSERT_TRUE(grid.SetBounds(RectF(-10000, -10000, 10000, 10000)));
    EXPECT_EQ(grid.mCellsX, 128);
    EXPECT_EQ(grid.mCellsY, 128);
    EXPECT_EQ(grid.mXBits, 7);
    EXPECT_EQ(grid.mX0, -16384);
    EXPECT_EQ(grid.mY0, -16384);
    EXPECT_EQ(grid.mX1, 16384);
    EXPECT_EQ(grid.mY1, 16384);
    EXPECT_EQ(grid.mPool.mNodes.mCapacity, 8 * 128 * 128);

    // A light of radius 400 at the origin: columns and rows 62 to 65.
    ASSERT_TRUE(grid.Insert(RectF(-400, -400, 400, 400), 3));
    int32_t filed = 0;
    for (int32_t cy = 0; cy < 128; ++cy) {
        for (int32_t cx = 0; cx < 128; ++cx) {
            const std::vector<int32_t> items = CellItems(grid, cx, cy);
            const bool inside = cx >= 62 && cx <= 65 && cy >= 62 && cy <= 65;
            EXPECT_EQ(items.size(), inside ? 1u : 0u) << cx << "," << cy;
            filed += static_cast<int32_t>(items.size());
        }
    }
    EXPECT_EQ(filed, 16);

    // Queries list each item once, in rising order, whatever the filing order.
    ASSERT_TRUE(grid.Insert(RectF(0, 0, 1000, 1000), 1));
    ASSERT_TRUE(grid.Insert(RectF(-300, -300, -100, -100), 7));
    ASSERT_TRUE(grid.Insert(RectF(-20000, -20000, -9000, -9000), 2));  // clamped to the bounds
    EXPECT_FALSE(grid.Insert(RectF(20000, 0, 30000, 10), 5));          // misses them
    // NaN bounds cannot be turned into cell numbers and are refused.
    EXPECT_FALSE(grid.Insert(RectF(std::nanf(""), 0, 10, 10), 5));
    Array<int32_t> found;
    found.Add(42);  // emptied first
    // The query covers columns and rows 62 to 65. Item 3 sits in all sixteen of those cells, yet
    // it may be reported only once.
    grid.Query(RectF(-500, -500, 500, 500), found);
    ASSERT_EQ(found.mCount, 3);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[1], 3);
    EXPECT_EQ(found[2], 7);
    grid.Query(RectF(-16384, -16384, -16000, -16000), found);
    ASSERT_EQ(found.mCount, 1);
    EXPECT_EQ(found[0], 2);
    grid.Query(RectF(30000, 30000, 30001, 30001), found);
    EXPECT_EQ(found.mCount, 0);

    // More items than the pool was sized for: it grows.
    SpatialGrid small;
    ASSERT_TRUE(small.SetBounds(RectF(0, 0, 100, 100)));
    const int32_t capacity = small.mPool.mNodes.mCapacity;
    for (int32_t i = 0; i < capacity + 5; ++i) ASSERT_TRUE(small.Insert(RectF(10, 10, 20, 20), i));
    small.Query(RectF(0, 0, 100, 100), found);
    EXPECT_EQ(found.mCount, capacity + 5);
    // The right edge lies left of the left edge. The failed call also discards the earlier setup,
    // leaving a grid of no cells.
    EXPECT_FALSE(small.SetBounds(RectF(0, 0, -5, 10)));
    EXPECT_EQ(small.mCellCount, 0);
}

TEST(SceneLights, CellsGetTheLightsThatReachThemAtMostEight) {
    Scene scene;
    // Ten lights over the same spot, one far away.
    for (int32_t i = 0; i < 10; ++i) {
        Light* light = scene.mLights.AddNew();
        // The centres run from x = 100 to 109, so all ten reach the first two cells.
        light->mPosition = VectorF(100.0f + i, 100);
        light->mRadius = 300;
    }
    Light* far = scene.mLights.AddNew();
    far->mPosition = VectorF(5000, 5000);
    far->mRadius = 100;
    scene.RebuildLightGrid();

    BendObject* lit = scene.mBendObjects.AddNew();
    BendObject* unlit = scene.mBendObjects.AddNew();
    // Two cells near the group, one at the far light and two that nothing reaches, in an order
    // that lets each be compared with its predecessor.
    MakeCells(lit->mFillBatch, {RectF(0, 0, 100, 100), RectF(100, 0, 200, 100), RectF(4990, 4990, 5000, 5000),
                                RectF(-3000, -3000, -2900, -2900), RectF(-3100, -3000, -3050, -2900)});
    MakeCells(unlit->mFillBatch, {RectF(0, 0, 100, 100)});
    // Same rectangle as the first lit cell, which gets eight lights, so a count of 0 here comes
    // from the lighting switch alone.
    unlit->mFillBatch.mMaterial.mLighting = 0;
    scene.AssignLightsToTerrainCells();

    const Array<TriangleGridCell>& cells = lit->mFillBatch.mCells;
    ASSERT_EQ(cells[0].mLightCount, 8);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(cells[0].mLights[i], scene.mLights[i]);  // the first eight of the list
    // The first cell has no predecessor, so its flag stays 0.
    EXPECT_EQ(cells[0].mSameLightsAsPrevious, 0);
    EXPECT_EQ(cells[1].mLightCount, 8);
    EXPECT_EQ(cells[1].mSameLightsAsPrevious, 1);
    ASSERT_EQ(cells[2].mLightCount, 1);
    EXPECT_EQ(cells[2].mLights[0], far);
    EXPECT_EQ(cells[2].mSameLightsAsPrevious, 0);
    // An empty cell after one with a light counts as a change.
    EXPECT_EQ(cells[3].mLightCount, 0);
    EXPECT_EQ(cells[3].mSameLightsAsPrevious, 0);
    EXPECT_EQ(cells[4].mSameLightsAsPrevious, 1);  // no lights, like the cell before
    EXPECT_EQ(unlit->mFillBatch.mCells[0].mLightCount, 0);

    // Toys: only visible ones whose sprite has cells.
    Toy* toy = scene.mToys.mToys.AddNew();
    MakeCells(toy->mBatches[kToyBatchSprite], {RectF(90, 90, 110, 110)});
    scene.AssignLightsToToyCells();
    // A new toy starts invisible, so it is skipped until mVisible is set.
    EXPECT_EQ(toy->mBatches[kToyBatchSprite].mCells[0].mLightCount, 0);
    toy->mVisible = 1;
    scene.AssignLightsToToyCells();
    EXPECT_EQ(toy->mBatches[kToyBatchSprite].mCells[0].mLightCount, 8);
}
