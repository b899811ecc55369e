/*
 * Checks the bend grid, an area bounded by four curved edges and divided into columns and rows,
 * and the cycle that moves a grid from pose to pose. Changing the edges or counts marks the grid
 * dirty, and MapPoint, which turns a cell corner into a point, rebuilds the inner curves when it
 * finds the mark. The edges run clockwise and each ends where the next starts, so moving a corner
 * has to change two of them. The remaining tests cover picking handles, the 141-byte record and
 * its cuts, blending, and the easing and varying periods of PoseCycle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <set>

#include "foundation/byte_stream.h"
#include "scene/bend_grid.h"
#include "tests/foundation/byte_stream_helpers.h"
#include "tests/support/bend_grid_checks.h"

using namespace ZRK;
using ZRK::test::ExpectSameEdges;

namespace {

void ExpectNear(const VectorF& actual, const VectorF& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.mX, expected.mX, tolerance) << what;
    EXPECT_NEAR(actual.mY, expected.mY, tolerance) << what;
}

// A grid on (0, 0)-(300, 90) with one corner and a few vectors moved.
void MakeBent(BendGrid& grid) {
    grid.InitFromRect(RectF(0, 0, 300, 90));
    grid.SetCellCounts(VectorI(6, 3));
    // Handle 10 is the bottom-right corner, which goes to (320, 105). Handles 0 and 5 are vector
    // tips on the top and bottom edges.
    grid.MoveHandle(10, VectorF(20, 15));
    grid.MoveHandle(0, VectorF(-5, -30));
    grid.MoveHandle(5, VectorF(10, 40));
}

}  // namespace

TEST(BendGrid, StraightGridMapsCornersOntoTheRectangleInBothDirections) {
    BendGrid grid;
    grid.InitFromRect(RectF(0, 0, 300, 90));
    // Vectors are offsets from their own end of the edge, a third of the side long: 300 / 3 = 100.
    // The end vector points back along the edge, hence -100.
    EXPECT_EQ(grid.mEdges[kBendEdgeTop].mStartVector, VectorF(100, 0));
    EXPECT_EQ(grid.mEdges[kBendEdgeTop].mEndVector, VectorF(-100, 0));
    EXPECT_EQ(grid.mEdges[kBendEdgeBottom].mStart, VectorF(300, 90));
    EXPECT_EQ(grid.mEdges[kBendEdgeLeft].mEnd, VectorF(0, 0));
    VectorF point;
    EXPECT_FALSE(grid.MapPoint(VectorI(0, 0), point));  // no counts yet

    struct Case {
        int32_t columns, rows;
        bool byRows;
        // Curves run along the direction with fewer cells, one more than that count: 3 x 5 needs 4
        // curves down the columns, 6 x 2 needs 3 along the rows. Equal counts go by rows.
        int32_t curves;
    } cases[] = {{3, 5, false, 4}, {5, 5, true, 6}, {6, 2, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        ASSERT_TRUE(grid.SetCellCounts(VectorI(c.columns, c.rows)));
        EXPECT_TRUE(grid.mDirty);
        // Both loops include their upper bound, because a grid has one more corner than cells each
        // way: 3 x 5 cells have 4 x 6 = 24 corners.
        for (int32_t r = 0; r <= c.rows; ++r) {
            for (int32_t col = 0; col <= c.columns; ++col) {
                ASSERT_TRUE(grid.MapPoint(VectorI(col, r), point));
                ExpectNear(point, VectorF(300.0f * col / c.columns, 90.0f * r / c.rows), 1e-3f, "corner");
            }
        }
        // The first MapPoint rebuilt the curves and cleared the mark.
        EXPECT_FALSE(grid.mDirty);
        EXPECT_EQ(grid.mByRows, c.byRows);
        EXPECT_EQ(grid.mCurves.mCount, c.curves);
        ASSERT_TRUE(grid.MapPoint(VectorI(c.columns, c.rows), point));
        EXPECT_EQ(point, VectorF(300, 90));  // the bottom-right corner exactly
        EXPECT_FALSE(grid.MapPoint(VectorI(c.columns + 1, 0), point));
        EXPECT_FALSE(grid.MapPoint(VectorI(0, c.rows + 1), point));
        EXPECT_FALSE(grid.MapPoint(VectorI(-1, 0), point));
    }
    // Unchanged counts leave the curves valid.
    EXPECT_TRUE(grid.SetCellCounts(VectorI(6, 2)));
    EXPECT_FALSE(grid.mDirty);
}

TEST(BendGrid, CountsBeyondTheFillsIndicesAreRefused) {
    EXPECT_TRUE(BendGridCountsFit(1, 1));
    EXPECT_TRUE(BendGridCountsFit(180, 180));   // 181 x 181 = 32761 corners
    EXPECT_FALSE(BendGridCountsFit(181, 181));  // 182 x 182 = 33124
    // 32768 x 2 = 65536 corners, far too many although there is a single row.
    EXPECT_FALSE(BendGridCountsFit(32767, 1));
    EXPECT_FALSE(BendGridCountsFit(0, 4));
    EXPECT_FALSE(BendGridCountsFit(4, -1));
    // Adding 1 to such a count would overflow 32 bits, so it has to be refused without computing
    // the corners in that width.
    EXPECT_FALSE(BendGridCountsFit(2147483647, 2147483647));

    BendGrid grid;
    grid.InitFromRect(RectF(0, 0, 10, 10));
    ASSERT_TRUE(grid.SetCellCounts(VectorI(2, 2)));
    // A refused pair changes neither count, so the grid keeps its 2 x 2 cells.
    EXPECT_FALSE(grid.SetCellCounts(VectorI(0, 2)));
    EXPECT_FALSE(grid.SetCellCounts(VectorI(40000, 1)));
    EXPECT_EQ(grid.mColumns, 2);
    // Counts from a file are taken as they are; the rebuild refuses them.
    grid.mColumns = 2147483647;
    VectorF point;
    EXPECT_FALSE(grid.Rebuild());
    EXPECT_FALSE(grid.MapPoint(VectorI(1, 1), point));
    // A failed rebuild leaves the mark set, so the next MapPoint tries again instead of using
    // stale curves.
    EXPECT_TRUE(grid.mDirty);
}

TEST(BendGrid, HandlesArePickedVectorsFirstAndMovedWithTheirSharedCorners) {
    BendGrid grid;
    grid.InitFromRect(RectF(0, 0, 300, 90));
    grid.SetCellCounts(VectorI(3, 3));
    VectorF point;
    ASSERT_TRUE(grid.MapPoint(VectorI(1, 1), point));
    ASSERT_FALSE(grid.mDirty);

    // The handles of a straight grid: vector tips at the thirds of each side.
    struct Case {
        VectorF at;
        float tolerance;
        int32_t handle;
    } cases[] = {
        {VectorF(100, 0), 5, 0},   {VectorF(200, 1), 5, 1},   {VectorF(300, 30), 5, 2}, {VectorF(301, 60), 5, 3},
        {VectorF(200, 90), 5, 4},  {VectorF(100, 90), 5, 5},  {VectorF(0, 60), 5, 6},   {VectorF(0, 30), 5, 7},
        {VectorF(-2, -2), 5, 8},   {VectorF(300, 0), 5, 9},   {VectorF(300, 90), 5, 10}, {VectorF(0, 90), 5, 11},
        {VectorF(150, 45), 5, -1}, {VectorF(104, 0), 4, -1},  // exactly at the tolerance: too far
    };
    for (const Case& c : cases) EXPECT_EQ(grid.PickHandle(c.at, c.tolerance), c.handle) << c.at.mX << "," << c.at.mY;

    // A vector tip on a corner wins over the corner.
    ASSERT_TRUE(grid.MoveHandle(0, VectorF(-100, 0)));
    EXPECT_EQ(grid.PickHandle(VectorF(0, 0), 1), 0);

    // Handle 9 moves the top edge's end and the right edge's start together.
    ASSERT_TRUE(grid.MapPoint(VectorI(1, 1), point));
    ASSERT_TRUE(grid.MoveHandle(9, VectorF(10, -5)));
    EXPECT_EQ(grid.mEdges[kBendEdgeTop].mEnd, VectorF(310, -5));
    EXPECT_EQ(grid.mEdges[kBendEdgeRight].mStart, VectorF(310, -5));
    // Vectors are relative to their corner, so an unchanged vector means that its tip moved along
    // with the corner.
    EXPECT_EQ(grid.mEdges[kBendEdgeTop].mEndVector, VectorF(-100, 0));  // the vectors stay
    EXPECT_TRUE(grid.mDirty);
    ASSERT_TRUE(grid.MapPoint(VectorI(3, 0), point));
    EXPECT_EQ(point, VectorF(310, -5));

    // A zero move or a bad handle changes nothing and leaves the grid clean.
    EXPECT_FALSE(grid.MoveHandle(9, VectorF(0, 0)));
    EXPECT_FALSE(grid.MoveHandle(12, VectorF(1, 1)));
    EXPECT_FALSE(grid.MoveHandle(-1, VectorF(1, 1)));
    EXPECT_FALSE(grid.mDirty);
    EXPECT_EQ(grid.mEdges[kBendEdgeTop].mEnd, VectorF(310, -5));
}

TEST(BendGrid, RecordRoundTripAndShortReads) {
    BendGrid grid;
    MakeBent(grid);
    ByteStream out;
    grid.Write(out);
    // The two counts fill the last eight bytes: the columns end at byte 137 and the rows at 141.
    ASSERT_EQ(out.mCursor, 141);
    RewindForReading(out);
    BendGrid back;
    back.Read(out);
    EXPECT_EQ(out.GetBytesLeft(), 0);
    ExpectSameEdges(back, grid);
    EXPECT_EQ(back.mColumns, 6);
    EXPECT_EQ(back.mRows, 3);
    EXPECT_TRUE(back.mDirty);

    // Every cut keeps what could not be read; the counts need all four bytes.
    for (int32_t n = 0; n < 141; ++n) {
        ByteStream cut;
        LoadPrefix(out, n, cut);
        BendGrid partial;
        // 9 differs from the stored 6 and 3, so a count that was read can be told from one that
        // was kept. A cut at 138 bytes gives 6 columns and still 9 rows.
        partial.mColumns = 9;
        partial.mRows = 9;
        partial.Read(cut);
        EXPECT_EQ(partial.mColumns, n >= 137 ? 6 : 9) << n;
        EXPECT_EQ(partial.mRows, n >= 141 ? 3 : 9) << n;
    }

    // A version other than 1 reads nothing more.
    out.mData[0] = 2;
    out.mCursor = 0;
    BendGrid other;
    other.InitFromRect(RectF(1, 2, 3, 4));
    BendGrid expected;
    expected.InitFromRect(RectF(1, 2, 3, 4));
    other.Read(out);
    EXPECT_EQ(out.mCursor, 1);
    ExpectSameEdges(other, expected);
    EXPECT_EQ(other.mColumns, 0);
}

TEST(BendGrid, BlendGivesItsEndsExactlyAndCopiesKeepTheCounts) {
    BendGrid first, last, out;
    // Fractions such as 0.1 have no exact binary form, so a blend that only comes close to its
    // ends through rounding would fail the exact comparisons.
    first.InitFromRect(RectF(0.1f, 0.3f, 300.7f, 90.9f));
    MakeBent(last);
    last.Translate(VectorF(1234.567f, -89.1f));
    out.SetCellCounts(VectorI(4, 4));
    BendGrid::Blend(0.0f, first, last, out);
    ExpectSameEdges(out, first);
    BendGrid::Blend(1.0f, first, last, out);
    ExpectSameEdges(out, last);
    // The output keeps its own 4 columns although last has 6: a blend works on the edges, not on
    // the counts.
    EXPECT_EQ(out.mColumns, 4);
    EXPECT_TRUE(out.mDirty);
    // Halfway, each corner lies halfway and stays shared by its two edges.
    BendGrid::Blend(0.5f, first, last, out);
    for (int32_t k = 0; k < 4; ++k) {
        const VectorF expected = (first.mEdges[k].mStart + last.mEdges[k].mStart) * 0.5f;
        ExpectNear(out.mEdges[k].mStart, expected, 1e-3f, "corner");
        // (k + 3) % 4 is the edge before k; for k = 0 it is edge 3, the left one, which ends at
        // the top-left corner.
        EXPECT_EQ(out.mEdges[(k + 3) % 4].mEnd, out.mEdges[k].mStart) << k;
    }

    BendGrid copy;
    copy.CopyFrom(last);
    ExpectSameEdges(copy, last);
    EXPECT_EQ(copy.mColumns, 6);
    EXPECT_EQ(copy.mRows, 3);
    EXPECT_TRUE(copy.mDirty);
    // The centre is the mean of the four corners, so the bent edge vectors have no influence on
    // it.
    EXPECT_EQ(copy.GetCentre().mX, (last.mEdges[0].mStart.mX + last.mEdges[1].mStart.mX + last.mEdges[2].mStart.mX +
                                    last.mEdges[3].mStart.mX) *
                                       0.25f);
}

TEST(PoseCycle, EasingPeriodsAndPairs) {
    EXPECT_EQ(EaseInOut(0.0f), 0.0f);
    EXPECT_NEAR(EaseInOut(0.5f), 0.5f, 1e-7f);
    EXPECT_NEAR(EaseInOut(1.0f), 1.0f, 1e-7f);
    // The ease is half a cosine wave, slow at both ends: about 0.146 at a quarter and 0.854 at
    // three quarters.
    EXPECT_NEAR(EaseInOut(0.25f), 0.5f * (1.0f - std::cos(3.14159265f * 0.25f)), 1e-6f);
    EXPECT_NEAR(EaseInOut(0.75f), 0.5f * (1.0f - std::cos(3.14159265f * 0.75f)), 1e-6f);

    PoseCycle cycle;
    BendGrid grid;
    EXPECT_FALSE(cycle.Apply(grid));
    cycle.NextPair();  // nothing without poses
    EXPECT_EQ(cycle.mCounter, 0u);
    EXPECT_EQ(cycle.mPeriod, 60u);

    for (int32_t i = 0; i < 3; ++i) cycle.mPoses.AddNew()->InitFromRect(RectF(0, 0, 100.0f * (i + 1), 50));
    std::set<uint32_t> periods;
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t from = cycle.mFrom;
        cycle.NextPair();
        // Both ends of the pair move on by one and wrap: after pose 2 the pair is 0 and 1. The
        // counter restarts at 1, as the tick that changes the pair already counts.
        EXPECT_EQ(cycle.mFrom, (from + 1) % 3);
        EXPECT_EQ(cycle.mTo, (cycle.mFrom + 1) % 3);
        EXPECT_EQ(cycle.mCounter, 1u);
        ASSERT_GE(cycle.mPeriod, 150u);
        ASSERT_LE(cycle.mPeriod, 249u);
        periods.insert(cycle.mPeriod);
    }
    // There are 100 possible periods from 150 to 249. If they are drawn about evenly, 2000 draws
    // reach nearly all of them, so 90 leaves ample room.
    EXPECT_GT(periods.size(), 90u);  // the whole range is reached

    // A move runs its period, then the next pair begins.
    cycle.mFrom = 0;
    cycle.mTo = 1;
    cycle.mCounter = 0;
    // With a period of 4, three advances bring the counter to 3, and the fourth starts the pair 1
    // and 2 with the counter at 1.
    cycle.mPeriod = 4;
    EXPECT_EQ(cycle.GetProgress(), 0.0f);
    ASSERT_TRUE(cycle.Apply(grid));
    ExpectSameEdges(grid, *cycle.mPoses[0]);
    for (int32_t tick = 1; tick < 4; ++tick) {
        cycle.Advance();
        EXPECT_EQ(cycle.mCounter, static_cast<uint32_t>(tick));
    }
    cycle.Advance();
    EXPECT_EQ(cycle.mFrom, 1);
    EXPECT_EQ(cycle.mTo, 2);
    EXPECT_EQ(cycle.mCounter, 1u);
    // A counter equal to the period gives progress 1, where the grid must match the target pose
    // exactly.
    cycle.mCounter = cycle.mPeriod;
    EXPECT_EQ(cycle.GetProgress(), 1.0f);
    ASSERT_TRUE(cycle.Apply(grid));
    ExpectSameEdges(grid, *cycle.mPoses[2]);
    // Indices beyond the poses are held at the ends.
    cycle.mTo = 7;
    cycle.mFrom = -3;
    ASSERT_TRUE(cycle.Apply(grid));
    ExpectSameEdges(grid, *cycle.mPoses[2]);
    // A zero period must not be divided by; it counts as no progress.
    cycle.mPeriod = 0;
    EXPECT_EQ(cycle.GetProgress(), 0.0f);
}
