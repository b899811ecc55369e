/*
 * Checks how triangles are sorted into the cells of a grid and how cells with equal light sets are
 * marked. The grid tests build a vertex list and an index list, pass them through
 * TriangleGrid::Build, and then compare the cells with the reordered triangle list. Each cell
 * names its triangles as a first index and a count in that list, so the cells and the list are
 * only meaningful together. The last test skips Build, fills the cells' lights by hand and
 * compares them.
 */
#include <gtest/gtest.h>

#include "render/triangle_grid.h"
#include "scene/light.h"

using namespace ZRK;

namespace {

// A vertex list with one small triangle around each given centre.
struct Triangles {
    Array<VectorF> mVertices;
    // Each entry holds three indices into mVertices, so vertices must not be removed or reordered
    // once triangles use them.
    Array<BatchTriangle> mList;

    // The corners span cx - 1 to cx + 1 and cy - 1 to cy + 1, so the middle of the bounding box is
    // exactly (cx, cy). The mean of the corners would lie a third of a unit off in y.
    void Add(float cx, float cy) {
        // Taken before the vertices are added, so n is the index of the first new one: 0, 3, 6 and
        // so on.
        uint16_t n = static_cast<uint16_t>(mVertices.mCount);
        mVertices.Add(VectorF(cx - 1, cy - 1));
        mVertices.Add(VectorF(cx + 1, cy - 1));
        mVertices.Add(VectorF(cx, cy + 1));
        mList.Add({n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2)});
    }
};

}  // namespace

TEST(TriangleGrid, FilesTrianglesByCentreAndOrdersThemByCell) {
    // 2500 x 900 with cells of 1000: 2 x 1 cells of 1250 x 900.
    Triangles t;
    t.Add(2000, 450);  // right cell
    t.Add(100, 100);   // left cell
    t.Add(1300, 800);  // right cell
    t.Add(1200, 10);   // left cell
    Array<TriangleGridCell> cells;
    Array<BatchTriangle> out;
    const RectF bounds(0, 0, 2500, 900);
    ASSERT_TRUE(TriangleGrid::Build(bounds, cells, 1000.0f, &t.mVertices, &t.mList, &out));
    ASSERT_EQ(cells.mCount, 2);
    EXPECT_EQ(cells[0].mBounds.mP1, VectorF(0, 0));
    EXPECT_EQ(cells[0].mBounds.mP2, VectorF(1250, 900));
    EXPECT_EQ(cells[1].mBounds.mP1, VectorF(1250, 0));
    EXPECT_EQ(cells[1].mBounds.mP2, VectorF(2500, 900));
    // The ranges follow each other without a gap: the left cell owns entries 0 and 1, the right
    // cell 2 and 3.
    EXPECT_EQ(cells[0].mFirstTriangle, 0);
    EXPECT_EQ(cells[0].mTriangleCount, 2);
    EXPECT_EQ(cells[1].mFirstTriangle, 2);
    EXPECT_EQ(cells[1].mTriangleCount, 2);
    // Source order within each cell: triangles 1, 3 then 0, 2.
    ASSERT_EQ(out.mCount, 4);
    // No two triangles share a vertex, so mA alone identifies one. The source has mA 0, 3, 6, 9
    // and the expected order is 3, 9, 0, 6.
    EXPECT_EQ(out[0].mA, t.mList[1].mA);
    EXPECT_EQ(out[1].mA, t.mList[3].mA);
    EXPECT_EQ(out[2].mA, t.mList[0].mA);
    EXPECT_EQ(out[3].mA, t.mList[2].mA);

    // Built again over its own, already ordered list: unchanged.
    ASSERT_TRUE(TriangleGrid::Build(bounds, cells, 1000.0f, &t.mVertices, &out, &out));
    // Input and output were the same array here, so Build must not overwrite entries it still has
    // to read. t.mList is untouched and still serves as the reference.
    EXPECT_EQ(out[0].mA, t.mList[1].mA);
    EXPECT_EQ(out[1].mA, t.mList[3].mA);
    EXPECT_EQ(out[2].mA, t.mList[0].mA);
    EXPECT_EQ(out[3].mA, t.mList[2].mA);
}

TEST(TriangleGrid, EdgeCentresGoToTheLastCellAndEmptyCellsAreDropped) {
    Triangles t;
    t.mVertices.Add(VectorF(300, 0));
    t.mVertices.Add(VectorF(300, 300));
    t.mVertices.Add(VectorF(299, 300));
    t.mList.Add({0, 1, 2});  // centre x 299.5: the last column; centre y 150: the middle row
    Array<TriangleGridCell> cells;
    Array<BatchTriangle> out;
    ASSERT_TRUE(TriangleGrid::Build(RectF(0, 0, 300, 300), cells, 100.0f, &t.mVertices, &t.mList, &out));
    // Of the 3 x 3 cells only the one holding the triangle is listed.
    ASSERT_EQ(cells.mCount, 1);
    EXPECT_EQ(cells[0].mBounds.mP1, VectorF(200, 0));  // cell (2, 1) grown to the triangle
    EXPECT_EQ(cells[0].mBounds.mP2, VectorF(300, 300));

    // 300 / 100 gives column and row 3, one past the last index 2, so the centre has to be held to
    // cell (2, 2), which starts at (200, 200).
    t.mVertices[0] = VectorF(300, 300);  // centre exactly on the far corner
    t.mVertices[2] = VectorF(300, 300);
    t.mVertices[1] = VectorF(300, 300);
    ASSERT_TRUE(TriangleGrid::Build(RectF(0, 0, 300, 300), cells, 100.0f, &t.mVertices, &t.mList, &out));
    ASSERT_EQ(cells.mCount, 1);
    EXPECT_EQ(cells[0].mBounds.mP1, VectorF(200, 200));
}

TEST(TriangleGrid, NothingToGridGivesNoCells) {
    Triangles t;
    t.Add(10, 10);
    Array<TriangleGridCell> cells;
    Array<BatchTriangle> out;
    Array<BatchTriangle> none;
    // Puts a cell in the list first, so that the count of 0 below shows the failed Build emptied
    // it.
    ASSERT_TRUE(TriangleGrid::BuildSingleCell(cells, RectF(0, 0, 1, 1), 1));
    EXPECT_FALSE(TriangleGrid::Build(RectF(0, 0, 20, 20), cells, 5.0f, &t.mVertices, &none, &out));
    EXPECT_EQ(cells.mCount, 0);
    EXPECT_FALSE(TriangleGrid::Build(RectF(0, 0, 0, 20), cells, 5.0f, &t.mVertices, &t.mList, &out));
    EXPECT_FALSE(TriangleGrid::Build(RectF(0, 0, 20, 20), cells, 5.0f, nullptr, &t.mList, &out));
    EXPECT_FALSE(TriangleGrid::Build(RectF(0, 0, 20, 20), cells, 5.0f, &t.mVertices, &t.mList, nullptr));
    // A triangle naming a vertex that does not exist is refused, not read.
    t.mList.Add({0, 1, 40});
    // The first triangle is valid, yet one bad index among only three vertices refuses the whole
    // build.
    EXPECT_FALSE(TriangleGrid::Build(RectF(0, 0, 20, 20), cells, 5.0f, &t.mVertices, &t.mList, &out));
    EXPECT_EQ(cells.mCount, 0);
}

TEST(TriangleGrid, NonPositiveCellSizeGivesOneCellAndTinyCellsAreBounded) {
    Triangles t;
    t.Add(10, 10);
    t.Add(90, 90);
    Array<TriangleGridCell> cells;
    Array<BatchTriangle> out;
    ASSERT_TRUE(TriangleGrid::Build(RectF(0, 0, 100, 100), cells, 0.0f, &t.mVertices, &t.mList, &out));
    ASSERT_EQ(cells.mCount, 1);
    EXPECT_EQ(cells[0].mTriangleCount, 2);
    // A freshly built cell has this flag set and no lights, even when there is no cell before it.
    EXPECT_EQ(cells[0].mSameLightsAsPrevious, 1);
    EXPECT_EQ(cells[0].mLightCount, 0);
    EXPECT_EQ(out.mCount, 2);

    // A cell size far below the bounds does not make billions of cells.
    ASSERT_TRUE(TriangleGrid::Build(RectF(0, 0, 100, 100), cells, 1e-9f, &t.mVertices, &t.mList, &out));
    // Taken literally, 100 / 1e-9 would be 1e11 cells a side. The two triangles must still land in
    // separate cells.
    EXPECT_EQ(cells.mCount, 2);
    EXPECT_EQ(cells[0].mTriangleCount + cells[1].mTriangleCount, 2);
}

TEST(TriangleGrid, LightSetsCompareInAnyOrder) {
    Light l1, l2, l3;
    TriangleGridCell cells[3];
    Array<TriangleGridCell> list;
    for (TriangleGridCell& c : cells) {
        TriangleGrid::InitCell(c, RectF(0, 0, 1, 1), 1);
        list.Add(c);
    }
    list[0].mLights[0] = &l1;
    list[0].mLights[1] = &l2;
    list[0].mLightCount = 2;
    list[1].mLights[0] = &l2;
    list[1].mLights[1] = &l1;
    list[1].mLightCount = 2;
    list[2].mLights[0] = &l2;
    list[2].mLights[1] = &l3;
    list[2].mLightCount = 2;
    EXPECT_TRUE(LightSetsEqual(2, list[1], list[0].mLights));
    // Both sets have two lights and share l2, so only comparing every member tells them apart.
    EXPECT_FALSE(LightSetsEqual(2, list[2], list[1].mLights));
    // l1 is in both sets, so it is the differing count, 1 against 2, that makes this false.
    EXPECT_FALSE(LightSetsEqual(1, list[1], list[0].mLights));
    TriangleGrid::MarkSameLightSets(list);
    // The first cell has no predecessor to match, so its flag ends at 0.
    EXPECT_EQ(list[0].mSameLightsAsPrevious, 0);
    EXPECT_EQ(list[1].mSameLightsAsPrevious, 1);
    EXPECT_EQ(list[2].mSameLightsAsPrevious, 0);
}
