/*
 * Checks a uniform collision grid through both its internal pools and the results it returns. An
 * outline goes in as an object with one link per edge, and a link has one entry for each cell it
 * is filed in; casts look edges up through those entries and report crossings. The cast tests set
 * a grid up, add terrain or toys, cast, and compare points, fractions and counts worked out by
 * hand. A toy has to be refiled after its points move, and terrain coverage is marked once the
 * outlines are in. The explosion push and the sweep that pairs crossings along an outline are also
 * tested without a grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "robots/robot.h"
#include "scene/bend_object.h"
#include "scene/collision_grid.h"
#include "scene/explosion.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "scene/toy_list.h"

using namespace ZRK;

namespace {

// Bounds whose grid starts at (0, 0): 128 x 128 cells over 0..1024.
const RectF kSmallWorld(1, 1, 1023, 1023);

// Edge k starts at corner k: edge 0 lies at y0, edge 1 at x1, edge 2 at y1 and edge 3 at x0.
// Expected edge indices further down rely on this numbering. Callers pass x0 < x1 and y0 < y1;
// swapping one of the pairs would reverse the winding and turn entering crossings into leaving
// ones.
std::vector<VectorF> Box(float x0, float y0, float x1, float y1) {
    // Wound so that the edge normals (d.y, -d.x) point out of the box.
    return {VectorF(x0, y0), VectorF(x1, y0), VectorF(x1, y1), VectorF(x0, y1)};
}

// Builds a toy by hand, without a toy list or a scene. The id matters when toys meet, because it
// is the index other toys use in their mCollideWithId table. The caller owns the toy and has to
// keep it alive while the grid refers to it.
std::unique_ptr<Toy> MakeToy(const std::vector<VectorF>& outline, int32_t id) {
    std::unique_ptr<Toy> toy(new Toy());
    const int32_t n = static_cast<int32_t>(outline.size());
    // Room is made for n + 1 points with n of them counted. Slot n then repeats the first point,
    // written through mItems because it lies beyond the counted ones, so that the closing edge
    // from point n - 1 has its end next to its start.
    toy->mWorldPoints.Resize(n + 1, n);
    for (int32_t i = 0; i < n; ++i) toy->mWorldPoints[i] = outline[i];
    toy->mWorldPoints.mItems[n] = outline[0];
    toy->mId = id;
    toy->mPosition = VectorFArray::Mean(toy->mWorldPoints.mItems, n);
    // Unit mass, inertia and time step make an impulse equal to the push that caused it, so the
    // explosion test can compare the two directly.
    toy->mInverseMass = 1.0f;
    toy->mInverseInertia = 1.0f;
    toy->mDt = 1.0f;
    return toy;
}

// Walks the chain of entries belonging to one link, which ends at a negative index. The count
// equals the number of cells the edge is filed in; when cells is given, their indices are appended
// in chain order, which is why a caller comparing them sorts first.
int32_t EntriesOfLink(const GridCellLists& lists, int32_t link, std::vector<int32_t>* cells = nullptr) {
    int32_t count = 0;
    for (int32_t e = lists.mLinks[link].mFirstEntry; e >= 0; e = lists.mEntries[e].mNextOfLink) {
        if (cells) cells->push_back(lists.mEntries[e].mCell);
        ++count;
    }
    return count;
}

int32_t FirstLink(const GridCellLists& lists, int32_t object) { return lists.mObjects[object].mFirstLink; }

bool IsFinite(const VectorF& v) { return std::isfinite(v.mX) && std::isfinite(v.mY); }

// Gives each test a fresh grid of 128 x 128 cells of 8 units, so pool counters start at zero and a
// cell index is x + y * 128.
class CollisionGridTest : public ::testing::Test {
protected:
    // The fatal assertion matters: when it fails in SetUp, GoogleTest skips the test body, so no
    // test runs on a grid without cells.
    void SetUp() override { ASSERT_TRUE(mGrid.Setup(kSmallWorld)); }
    // The segments hold the end points by value, so a temporary outline may be passed. The owner
    // is kept as a pointer and compared later, so it has to outlive the use of the grid. The
    // result is the object number, negative when nothing was added.
    int32_t AddTerrain(BendObject* owner, const std::vector<VectorF>& outline, bool reversed = false) {
        return mGrid.AddTerrainObject(owner, outline.data(), static_cast<int32_t>(outline.size()), 0.25f, reversed);
    }
    CollisionGrid mGrid;
};

}  // namespace

TEST(CollisionGridSetup, SizesCentresAndRefusesBadBounds) {
    struct Case {
        const char* name;
        RectF bounds;
        bool ok;
        int32_t cellsX, cellsY, originX, originY, endX, endY, xBits;
    };
    // Cell counts are the size divided by 8, rounded up to a power of two, and the grid is centred
    // on the bounds. For the uneven case 100 / 8 = 12.5 gives 16 columns, 128 units wide around x
    // = 50, so -14 to 114; 50 / 8 = 6.25 gives 8 rows, 64 units around y = 25, so -7 to 57. xBits
    // is the base-two logarithm of the column count, here 4. Refused bounds leave these values at
    // zero.
    const Case cases[] = {
        {"default scene", RectF(-5000, -5000, 5000, 5000), true, 2048, 2048, -8192, -8192, 8192, 8192, 11},
        {"already a power of two", kSmallWorld, true, 128, 128, 0, 0, 1024, 1024, 7},
        {"uneven", RectF(0, 0, 100, 50), true, 16, 8, -14, -7, 114, 57, 4},
        {"inverted", RectF(10, 10, -10, -10), false, 0, 0, 0, 0, 0, 0, 0},
        {"not finite", RectF(NAN, 0, 10, 10), false, 0, 0, 0, 0, 0, 0, 0},
        {"too large", RectF(-1e8f, -1e8f, 1e8f, 1e8f), false, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CollisionGrid grid;
        EXPECT_EQ(grid.Setup(c.bounds), c.ok) << c.name;
        EXPECT_EQ(grid.mCellsX, c.cellsX) << c.name;
        EXPECT_EQ(grid.mCellsY, c.cellsY) << c.name;
        EXPECT_EQ(grid.mCellCount, c.cellsX * c.cellsY) << c.name;
        EXPECT_EQ(grid.mOriginX, c.originX) << c.name;
        EXPECT_EQ(grid.mOriginY, c.originY) << c.name;
        EXPECT_EQ(grid.mEndX, c.endX) << c.name;
        EXPECT_EQ(grid.mEndY, c.endY) << c.name;
        EXPECT_EQ(grid.mXBits, c.xBits) << c.name;
        // The cell size and its shift, 8 = 1 << 3, are expected even after refused bounds, unlike
        // the counts and the origin.
        EXPECT_EQ(grid.mCellSize, 8);
        EXPECT_EQ(grid.mCellShift, 3);
        if (!c.ok) {
            // An unusable grid has no cells: nothing is filed or found, no cell is indexed.
            BendObject owner;
            std::vector<VectorF> box = Box(0, 0, 50, 50);
            grid.AddTerrainObject(&owner, box.data(), 4, 0, false);
            EXPECT_EQ(grid.mTerrainLists.mEntriesInUse, 0) << c.name;
            EXPECT_FALSE(grid.TerrainBlocks(VectorF(-10, 25), VectorF(60, 25))) << c.name;
            EXPECT_EQ(grid.CellIndexOf(VectorF(0, 0)), -1) << c.name;
        }
    }
    CollisionGrid grid;
    ASSERT_TRUE(grid.Setup(RectF(-5000, -5000, 5000, 5000)));
    EXPECT_EQ(grid.mTerrainLists.mCellHeads.mCount, 2048 * 2048);
    // The pools have fixed sizes that do not follow the number of cells. Terrain segments are
    // addressed by link number, so that pool has to be as large as the pool of terrain links.
    EXPECT_EQ(grid.mTerrainLists.mEntries.mCount, 10000);
    EXPECT_EQ(grid.mToyLists.mLinks.mCount, 10000);
    EXPECT_EQ(grid.mToyLists.mObjects.mCount, 1000);
    EXPECT_EQ(grid.mTerrainSegments.mCount, 10000);
    EXPECT_EQ(grid.mToyEdges.mCount, 10000);
    // Cells are numbered along x first: one cell of 8 units to the right adds 1, and one row down
    // adds the number of columns, 2048.
    EXPECT_EQ(grid.CellIndexOf(VectorF(-8192, -8192)), 0);
    EXPECT_EQ(grid.CellIndexOf(VectorF(-8184, -8192)), 1);
    EXPECT_EQ(grid.CellIndexOf(VectorF(-8192, -8184)), 2048);
}

TEST_F(CollisionGridTest, CellIndicesTruncateAndStayInsideTheGrid) {
    struct Case {
        VectorF point;
        int32_t cell;
    };
    // The point (7.9, 8) lies in column 0 of row 1, hence 128. Because the division truncates
    // toward zero, a strip just under 8 units wide before the origin still counts as the first
    // column, and -8 is the first value refused there. At the far side 1024 / 8 = 128 is already
    // one past the last column. NaN and 3e38 have no int32_t value, and converting them would be
    // undefined in C++, so they too must give -1.
    const Case cases[] = {
        {VectorF(0, 0), 0},
        {VectorF(8, 0), 1},
        {VectorF(7.9f, 8), 128},
        {VectorF(-3, 5), 0},  // truncating division: -3 / 8 is 0
        {VectorF(-8, 0), -1},
        {VectorF(1024, 0), -1},
        {VectorF(0, 1024), -1},
        {VectorF(NAN, 0), -1},
        {VectorF(3e38f, 0), -1},
        {VectorF(-INFINITY, 0), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mGrid.CellIndexOf(c.point), c.cell) << c.point.mX << ", " << c.point.mY;
}

TEST_F(CollisionGridTest, AnEdgeIsFiledInTheBlockOfItsEndCells) {
    struct Case {
        const char* name;
        VectorF a, b;
        int32_t entries;
    };
    // An edge is filed in the whole rectangle of cells spanned by its ends, not just those it
    // passes through. From (84,84) to (100,92) that is columns 10 to 12 and rows 10 to 11, so 3 *
    // 2 = 6 entries. Parts outside are clipped: -20 to 20 spans columns -2 to 2, of which 0 to 2
    // remain, giving 3. The far outside edge is clipped to one full row of 128.
    const Case cases[] = {
        {"one cell", VectorF(84, 84), VectorF(86, 87), 1},
        {"cells (10,10) to (12,11)", VectorF(84, 84), VectorF(100, 92), 6},
        {"reversed ends", VectorF(100, 92), VectorF(84, 84), 6},
        {"partly outside", VectorF(-20, 84), VectorF(20, 84), 3},
        {"wholly outside", VectorF(-100, -100), VectorF(-50, -90), 0},
        {"far outside", VectorF(-1e30f, 84), VectorF(1e30f, 84), 128},
        {"not a number", VectorF(NAN, 84), VectorF(20, 84), 0},
    };
    for (const Case& c : cases) {
        BendObject owner;
        // Edge 0 is the case; the others run back along it.
        std::vector<VectorF> outline = {c.a, c.b, c.a};
        // The first point is repeated because an outline needs at least three points to be
        // accepted.
        int32_t object = AddTerrain(&owner, outline);
        // The object is accepted even when its edges end up in no cell, as in the outside and NaN
        // cases; it then has links without entries.
        ASSERT_GE(object, 0) << c.name;
        std::vector<int32_t> cells;
        EXPECT_EQ(EntriesOfLink(mGrid.mTerrainLists, FirstLink(mGrid.mTerrainLists, object), &cells), c.entries)
            << c.name;
        for (int32_t cell : cells) {
            EXPECT_GE(cell, 0) << c.name;
            EXPECT_LT(cell, mGrid.mCellCount) << c.name;
        }
        // Both six-entry cases expect the same block, so the direction of an edge must not change
        // where it is filed. Sorting both lists leaves the order of the entry chain free.
        if (c.entries == 6) {
            std::vector<int32_t> expected;
            for (int32_t x = 10; x <= 12; ++x)
                for (int32_t y = 10; y <= 11; ++y) expected.push_back(x + y * 128);
            std::sort(cells.begin(), cells.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(cells, expected) << c.name;
        }
        // Removing the object in every round lets the zero counts after the loop show that its
        // links and entries went back to their pools.
        EXPECT_TRUE(mGrid.mTerrainLists.RemoveObject(object));
    }
    EXPECT_EQ(mGrid.mTerrainLists.mEntriesInUse, 0);
    EXPECT_EQ(mGrid.mTerrainLists.mLinksInUse, 0);
}

TEST_F(CollisionGridTest, TerrainSegmentsFollowTheWinding) {
    BendObject owner;
    std::vector<VectorF> box = Box(100, 100, 200, 150);
    int32_t forward = AddTerrain(&owner, box, false);
    int32_t backward = AddTerrain(&owner, box, true);
    ASSERT_GE(forward, 0);
    ASSERT_GE(backward, 0);
    const GridCellLists& lists = mGrid.mTerrainLists;
    // Forward: edge k from point k to k + 1; backward: from point n-1-k to the one before it, wrapping.
    const int32_t forwardFirst[4] = {0, 1, 2, 3}, forwardSecond[4] = {1, 2, 3, 0};
    // For n = 4 the backward walk starts at point 3 and goes 3 to 2, 2 to 1, 1 to 0 and 0 to 3.
    // Reversing the walk flips the direction of each edge and with it the side its normal points
    // to.
    const int32_t backwardFirst[4] = {3, 2, 1, 0}, backwardSecond[4] = {2, 1, 0, 3};
    int32_t k = 0;
    // A link number is also the index of its segment in mTerrainSegments. The loop relies on the
    // chain of an object keeping the order in which its edges were added, and k counts the links
    // so that a short or long chain fails afterwards.
    for (int32_t l = FirstLink(lists, forward); l >= 0; l = lists.mLinks[l].mNext, ++k) {
        const GridSegment& s = mGrid.mTerrainSegments[l];
        EXPECT_EQ(s.mStart, box[forwardFirst[k]]);
        EXPECT_EQ(s.mEnd, box[forwardSecond[k]]);
        // The edge index names the outline point where the segment starts. In the backward walk
        // the indices therefore run 3, 2, 1, 0 instead of counting up.
        EXPECT_EQ(s.mEdgeIndex, forwardFirst[k]);
        EXPECT_EQ(s.mObject, &owner);
        EXPECT_FLOAT_EQ(s.mSlippery, 0.25f);
        EXPECT_EQ(s.mCovered, 0);
    }
    EXPECT_EQ(k, 4);
    k = 0;
    for (int32_t l = FirstLink(lists, backward); l >= 0; l = lists.mLinks[l].mNext, ++k) {
        const GridSegment& s = mGrid.mTerrainSegments[l];
        EXPECT_EQ(s.mStart, box[backwardFirst[k]]);
        EXPECT_EQ(s.mEnd, box[backwardSecond[k]]);
        EXPECT_EQ(s.mEdgeIndex, backwardFirst[k]);
    }
    EXPECT_EQ(k, 4);
    // The top edge of the forward box: direction +x, normal up (out of the box).
    const GridSegment& top = mGrid.mTerrainSegments[FirstLink(lists, forward)];
    // The edge runs from (100,100) to (200,100), so its difference is (100,0) and its unit
    // direction (1,0). The normal (d.y, -d.x) is then (0,-1), which is up because y grows
    // downward.
    EXPECT_EQ(top.mDirection, VectorF(1, 0));
    EXPECT_EQ(top.mNormal, VectorF(0, -1));
    EXPECT_NEAR(top.mTangentFromAngle.mX, 1.0f, 1e-6f);
    EXPECT_NEAR(top.mTangentFromAngle.mY, 0.0f, 1e-6f);
    EXPECT_EQ(top.mBounds.mP1, VectorF(100, 100));
    EXPECT_EQ(top.mBounds.mP2, VectorF(200, 100));

    // Outlines of two points or fewer, and objects that already have edges, are refused.
    int32_t object = mGrid.mTerrainLists.AddObject(&owner);
    // The order of these three calls matters. The refused two-point outline has to leave the
    // object without edges, or the three-point outline would not be accepted; after that one the
    // object has edges, which is what the last call is refused for.
    EXPECT_FALSE(mGrid.AddTerrainEdges(object, box.data(), 2, 0, false));
    EXPECT_TRUE(mGrid.AddTerrainEdges(object, box.data(), 3, 0, false));
    EXPECT_FALSE(mGrid.AddTerrainEdges(object, box.data(), 4, 0, false));
}

TEST_F(CollisionGridTest, BadNumbersNeverIndexThePools) {
    GridCellLists& lists = mGrid.mToyLists;
    // The numbers lie below zero or far beyond the pools, which hold 1000 objects and 10000 links.
    // Object calls and link calls get the same set, and each has to fail by returning false.
    for (int32_t bad : {-1, -100, 999999}) {
        EXPECT_FALSE(lists.RemoveObject(bad));
        EXPECT_FALSE(lists.UnlinkObject(bad));
        EXPECT_FALSE(lists.AddLinks(bad, 3));
        EXPECT_FALSE(lists.AddEntry(bad, 0));
        EXPECT_FALSE(mGrid.FileToyEdges(bad));
        EXPECT_FALSE(mGrid.AddToyEdges(bad));
        EXPECT_FALSE(mGrid.FileTerrainEdges(bad));
    }
    // These are the two nearest cell numbers outside the valid range: -1, which CellIndexOf
    // returns for a point outside the grid, and the cell count, one past the last cell.
    EXPECT_FALSE(lists.AddEntry(0, -1));
    EXPECT_FALSE(lists.AddEntry(0, mGrid.mCellCount));
    // A removed object cannot be removed again.
    int32_t object = lists.AddObject(nullptr);
    EXPECT_TRUE(lists.RemoveObject(object));
    EXPECT_FALSE(lists.RemoveObject(object));
    // A toy without a handle, or whose handle names another toy, is left alone.
    auto toy = MakeToy(Box(10, 10, 30, 30), 0);
    auto other = MakeToy(Box(50, 10, 70, 30), 1);
    EXPECT_FALSE(mGrid.RefileToy(toy.get()));
    ASSERT_GE(mGrid.AddToy(other.get()), 0);
    // The borrowed handle names an object that belongs to other. RemoveToy clears the handle in
    // toy, but the object count has to stay at 1, since freeing that object would take other out
    // of the grid.
    toy->mGridHandle = other->mGridHandle;
    mGrid.RemoveToy(toy.get());
    EXPECT_EQ(toy->mGridHandle, -1);
    EXPECT_EQ(mGrid.mToyLists.mObjectsInUse, 1);
    // A toy with too few points stays out of the grid.
    auto line = MakeToy({VectorF(0, 0), VectorF(10, 0)}, 2);
    // The count afterwards is still 1, so a refused toy must not leave an object behind in the
    // pool.
    EXPECT_EQ(mGrid.AddToy(line.get()), -1);
    EXPECT_EQ(line->mGridHandle, -1);
    EXPECT_EQ(mGrid.mToyLists.mObjectsInUse, 1);
}

TEST_F(CollisionGridTest, StampsTestAnEdgeOncePerCast) {
    BendObject owner;
    AddTerrain(&owner, {VectorF(100, 100), VectorF(300, 300), VectorF(100, 300)});
    // The diagonal spans cells 12 to 37 in both directions, so it is filed in 26 * 26 = 676 cells
    // and a cast meets it in many of them. Marking the link with the stamp of the current cast
    // keeps it from being counted once per cell.
    ContactRecord records[8];
    // Both casts cross the diagonal once, whatever the number of cells both share.
    EXPECT_EQ(mGrid.CastSegment(nullptr, VectorF(110, 290), VectorF(290, 110), records, 8, 0, true, false, nullptr,
                                nullptr),
              1);
    EXPECT_EQ(records[0].mPoint, VectorF(200, 200));
    EXPECT_EQ(mGrid.CastSegment(nullptr, VectorF(150, 140), VectorF(150, 160), records, 8, 0, true, false, nullptr,
                                nullptr),
              1);
    // Past the largest stamp the counter restarts and every link's mark is cleared.
    mGrid.mTerrainLists.mStamp = INT32_MAX;
    EXPECT_EQ(mGrid.mTerrainLists.NewStamp(), 1);
    for (const GridLink& link : mGrid.mTerrainLists.mLinks) EXPECT_EQ(link.mStamp, 0);
    EXPECT_EQ(mGrid.CastSegment(nullptr, VectorF(110, 290), VectorF(290, 110), records, 8, 0, true, false, nullptr,
                                nullptr),
              1);
}

TEST_F(CollisionGridTest, CastSegmentFillsRecordsAndCountsPastTheRoom) {
    BendObject owner;
    AddTerrain(&owner, Box(200, 100, 300, 200));
    auto caster = MakeToy(Box(150, 140, 250, 160), 0);
    // The position is the mean of the four corners already; it is set again here because the
    // expected arm is measured from it.
    caster->mPosition = VectorF(200, 150);
    caster->mRestitutionWithTerrain = 0.5f;
    caster->mSlippery = 0.3f;
    // The caster's edge 0 runs from (150,140) to (250,140) and enters the box through its left side.
    ContactRecord record;
    // The left side is at x = 200, halfway along the 100 units of the cast, hence the fraction
    // 0.5. The room is for one record, and the 0 after it is the point index that comes back in
    // the record.
    EXPECT_EQ(mGrid.CastSegment(caster.get(), VectorF(150, 140), VectorF(250, 140), &record, 1, 0, true, true,
                                nullptr, nullptr),
              1);
    EXPECT_NE(record.mTerrainEdge, nullptr);
    EXPECT_EQ(record.mToyEdge, nullptr);
    EXPECT_EQ(record.mPoint, VectorF(200, 140));
    EXPECT_FLOAT_EQ(record.mFraction, 0.5f);
    EXPECT_EQ(record.mPointIndex, 0);
    // Both indices speak of the caster's edge, not of the terrain edge that was hit, which is edge
    // 3 of the box.
    EXPECT_EQ(record.mEdgeIndex, 0);
    EXPECT_EQ(record.mEntering, 1);
    // A cast leaves the pair and the partner at -1; pairing is the work of a later sweep over the
    // crossings.
    EXPECT_EQ(record.mPair, -1);
    EXPECT_EQ(record.mPartnerIndex, -1);
    EXPECT_EQ(record.mArmA, VectorF(10, 0));  // r = (0, -10) turned to (-r.y, r.x)
    // The bounce factor is -(1 + restitution) with the caster's 0.5 for terrain. The slip is the
    // caster's 0.3 rather than the terrain's 0.25, and the edge direction is the full difference
    // of the ends, not a unit vector.
    EXPECT_FLOAT_EQ(record.mBounce, -1.5f);
    EXPECT_FLOAT_EQ(record.mSlip, 0.3f);
    EXPECT_EQ(record.mEdgeDirection, VectorF(100, 0));
    // The excluded object is not tested; a cast through the whole box counts two
    // crossings with room for none.
    EXPECT_EQ(mGrid.CastSegment(nullptr, VectorF(150, 140), VectorF(250, 140), &record, 1, 0, true, false, &owner,
                                nullptr),
              0);
    // The result is the number of crossings found, not the number stored, so a null array with no
    // room is allowed and a caller can learn how many records it needs.
    EXPECT_EQ(mGrid.CastSegment(nullptr, VectorF(150, 140), VectorF(350, 140), nullptr, 0, 0, true, false, nullptr,
                                nullptr),
              2);
}

TEST_F(CollisionGridTest, ToyCastsFollowTheMaskAndTheRobotKey) {
    Robot robot;
    auto caster = MakeToy(Box(100, 100, 200, 200), 3);
    auto other = MakeToy(Box(150, 150, 250, 250), 7);
    caster->mRestitution = 0.4f;
    other->mRestitution = 0.2f;
    caster->mSlippery = 0.1f;
    other->mSlippery = 0.6f;
    caster->mInverseMass = 0.5f;
    other->mInverseMass = 0.25f;
    ASSERT_GE(mGrid.AddToy(caster.get()), 0);
    ASSERT_GE(mGrid.AddToy(other.get()), 0);
    struct Case {
        const char* name;
        uint8_t otherAcceptsCaster;
        uint8_t casterAcceptsOther;
        bool otherInRobot;
        bool keyGiven;
        int32_t casterSees;
        int32_t otherSees;
    };
    // A cast asks the table of the toy being hit, not that of the caster: when other refuses the
    // caster, the caster sees 0 while other still sees 2. The two settings are thus independent
    // and one-sided. A key robot hides toys that belong to it from that cast; the second cast
    // passes no key, so its result does not change. Where nothing is refused, the squares cross at
    // (200,150) and (150,200), which makes 2.
    const Case cases[] = {
        {"both accept", 1, 1, false, false, 2, 2},
        {"the other refuses the caster", 0, 1, false, false, 0, 2},
        {"the caster refuses the other", 1, 0, false, false, 2, 0},
        {"the other in the key robot", 1, 1, true, true, 0, 2},
        {"robot without a key", 1, 1, true, false, 2, 2},
    };
    for (const Case& c : cases) {
        other->mCollideWithId[caster->mId] = c.otherAcceptsCaster;
        caster->mCollideWithId[other->mId] = c.casterAcceptsOther;
        other->mRobot = c.otherInRobot ? &robot : nullptr;
        const Robot* key = c.keyGiven ? &robot : nullptr;
        Array<ContactRecord> records(8);
        mGrid.CastPolyline(records, caster->mWorldPoints.mItems, caster->mWorldPoints.mCount, true, true, nullptr,
                           caster.get(), key);
        EXPECT_EQ(records.mCount, c.casterSees) << c.name;
        for (const ContactRecord& r : records) EXPECT_EQ(r.mToyEdge->mToy, other.get()) << c.name;
        // The same array is used again, and the expected count covers this cast alone.
        // CastPolyline therefore has to start its results afresh; appending would give 4 when both
        // accept.
        mGrid.CastPolyline(records, other->mWorldPoints.mItems, other->mWorldPoints.mCount, true, true, nullptr,
                           other.get(), nullptr);
        EXPECT_EQ(records.mCount, c.otherSees) << c.name;
    }
    // The toy records: the caster's edge 1 enters the other toy through its top
    // edge at (200,150), its edge 2 leaves through its left edge.
    other->mCollideWithId[caster->mId] = 1;
    other->mRobot = nullptr;
    Array<ContactRecord> records(8);
    mGrid.CastPolyline(records, caster->mWorldPoints.mItems, 4, false, true, nullptr, caster.get(), nullptr);
    ASSERT_EQ(records.mCount, 2);
    // The toys' positions are (150,150) and (200,200), so the arms from them to (200,150) are
    // (50,0) and (0,-50). Each is turned a quarter, from (x, y) to (-y, x), before it is stored.
    const ContactRecord& in = records[0];
    EXPECT_EQ(in.mPointIndex, 1);
    EXPECT_EQ(in.mPoint, VectorF(200, 150));
    EXPECT_EQ(in.mEntering, 1);
    EXPECT_EQ(in.mToyEdge->mEdgeIndex, 0);
    EXPECT_EQ(in.mNormal, VectorF(0, -1));
    EXPECT_EQ(in.mArmA, VectorF(0, 50));   // r = (50, 0)
    EXPECT_EQ(in.mArmB, VectorF(50, 0));   // r = (0, -50)
    // The bounce is -(1 + 0.2), from the other toy's restitution and not the caster's 0.4; the
    // slip is that toy's 0.6 and not 0.1. The inverse masses add up as 0.5 + 0.25.
    EXPECT_FLOAT_EQ(in.mBounce, -1.2f);
    EXPECT_FLOAT_EQ(in.mSlip, 0.6f);
    EXPECT_FLOAT_EQ(in.mInverseMassSum, 0.75f);
    EXPECT_EQ(in.mEdgeDirection, VectorF(0, 100));
    EXPECT_EQ(records[1].mPointIndex, 2);
    EXPECT_EQ(records[1].mEntering, 0);
}

TEST_F(CollisionGridTest, CastNearestTakesTheNearestEnteringCrossing) {
    BendObject owner;
    AddTerrain(&owner, Box(200, 0, 300, 100));
    auto toy = MakeToy(Box(100, 25, 150, 75), 0);
    auto caster = MakeToy(Box(10, 10, 20, 20), 1);
    ASSERT_GE(mGrid.AddToy(toy.get()), 0);
    ASSERT_GE(mGrid.AddToy(caster.get()), 0);
    struct Case {
        const char* name;
        VectorF p0, p1;
        bool terrain, toys;
        bool hit;
        bool hitTerrain;
        VectorF point;
        float fraction;
    };
    // Along y = 50 the toy covers x 100 to 150 and the terrain 200 to 300. From 0 to 400 the toy
    // is met at 100 / 400 = 0.25 and the terrain at 200 / 400 = 0.5. Starting at 120, inside the
    // toy, the exit at 150 does not count, so the terrain is hit after 80 of 300 units. The start
    // at -100 still measures its fraction from there: 200 / 500 = 0.4. In the last case 97 and 103
    // both fall in column 12.
    const Case cases[] = {
        {"the toy comes first", VectorF(0, 50), VectorF(400, 50), true, true, true, false, VectorF(100, 50), 0.25f},
        {"terrain only", VectorF(0, 50), VectorF(400, 50), true, false, true, true, VectorF(200, 50), 0.5f},
        {"from the far side", VectorF(400, 50), VectorF(0, 50), true, true, true, true, VectorF(300, 50), 0.25f},
        {"out of the toy", VectorF(120, 50), VectorF(420, 50), true, true, true, true, VectorF(200, 50),
         80.0f / 300.0f},
        {"toys only, out of the toy", VectorF(120, 50), VectorF(420, 50), false, true, false, false, VectorF(), 0},
        {"short of everything", VectorF(0, 50), VectorF(90, 50), true, true, false, false, VectorF(), 0},
        {"from outside the grid", VectorF(-100, 50), VectorF(400, 50), true, true, true, false, VectorF(100, 50),
         0.4f},
        {"within one cell", VectorF(97, 50), VectorF(103, 50), true, true, true, false, VectorF(100, 50), 0.5f},
    };
    for (const Case& c : cases) {
        // The pointers start with a value that is not null and must not be followed. A cast that
        // misses, or hits the other kind, has to write null over it, or the checks below fail.
        GridSegment* segment = reinterpret_cast<GridSegment*>(1);
        ToyEdge* edge = reinterpret_cast<ToyEdge*>(1);
        VectorF point(-1, -1);
        float fraction = -1;
        // The result pointers also choose what is tested: a null segment pointer leaves terrain
        // out of the cast, and a null edge pointer leaves toys out.
        bool hit = mGrid.CastNearest(c.p0, c.p1, caster.get(), nullptr, &point, &fraction,
                                     c.terrain ? &segment : nullptr, c.toys ? &edge : nullptr);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (c.terrain) {
            EXPECT_EQ(segment != nullptr, c.hit && c.hitTerrain) << c.name;
        }
        if (c.toys) {
            EXPECT_EQ(edge != nullptr, c.hit && !c.hitTerrain) << c.name;
        }
        if (c.hit) {
            EXPECT_NEAR(point.mX, c.point.mX, 1e-4f) << c.name;
            EXPECT_NEAR(point.mY, c.point.mY, 1e-4f) << c.name;
            EXPECT_FLOAT_EQ(fraction, c.fraction) << c.name;
        }
        if (c.hit && !c.hitTerrain) {
            EXPECT_EQ(edge->mToy, toy.get()) << c.name;
        }
    }
    // The caster's own edges are never hit; the toy itself is, from any other caster.
    GridSegment* segment;
    ToyEdge* edge;
    VectorF point;
    // The fraction pointer may be null when the caller does not need it. The same cast is made
    // twice, and just the caster differs, so the miss comes from skipping the caster's own edges.
    EXPECT_FALSE(mGrid.CastNearest(VectorF(90, 50), VectorF(110, 50), toy.get(), nullptr, &point, nullptr, &segment,
                                   &edge));
    EXPECT_TRUE(mGrid.CastNearest(VectorF(90, 50), VectorF(110, 50), nullptr, nullptr, &point, nullptr, &segment,
                                  &edge));
}

TEST_F(CollisionGridTest, CoveredTerrainEdgesArePassedThrough) {
    BendObject left, right;
    int32_t a = AddTerrain(&left, Box(100, 100, 200, 200));
    int32_t b = AddTerrain(&right, Box(150, 80, 250, 220));
    // The boxes overlap for x from 150 to 200. The first point lies in both of them, the second in
    // the right box alone, so a cast from between to inside stays within terrain and crosses
    // nothing but the left box's side at x = 200.
    const VectorF inside(175, 150), between(225, 150);
    GridSegment* segment;
    VectorF point;
    // Before the coverage pass the left box's right side stops a cast from inside the right box.
    EXPECT_TRUE(mGrid.CastNearest(between, inside, nullptr, nullptr, &point, nullptr, &segment, nullptr));
    EXPECT_EQ(point, VectorF(200, 150));
    EXPECT_TRUE(mGrid.TerrainBlocks(between, inside));

    // Coverage depends on how outlines overlap, so it is worked out after both boxes are in. An
    // edge has to lie wholly inside another body to be marked: the left box's top runs from x =
    // 100 to 200 but is inside the right box from 150 on, so it stays uncovered.
    mGrid.MarkCoveredTerrainEdges();
    const uint8_t expectedLeft[4] = {0, 1, 0, 0};  // only its right side lies inside the other box
    const uint8_t expectedRight[4] = {0, 0, 0, 0};
    int32_t k = 0;
    const GridCellLists& lists = mGrid.mTerrainLists;
    for (int32_t l = FirstLink(lists, a); l >= 0; l = lists.mLinks[l].mNext, ++k)
        EXPECT_EQ(mGrid.mTerrainSegments[l].mCovered, expectedLeft[k]) << "left edge " << k;
    k = 0;
    for (int32_t l = FirstLink(lists, b); l >= 0; l = lists.mLinks[l].mNext, ++k)
        EXPECT_EQ(mGrid.mTerrainSegments[l].mCovered, expectedRight[k]) << "right edge " << k;

    EXPECT_FALSE(mGrid.CastNearest(between, inside, nullptr, nullptr, &point, nullptr, &segment, nullptr));
    EXPECT_FALSE(mGrid.TerrainBlocks(between, inside));
    // Casting in from outside still meets the right box's outer side.
    float fraction;
    EXPECT_TRUE(mGrid.CastNearest(VectorF(300, 150), inside, nullptr, nullptr, &point, &fraction, &segment, nullptr));
    EXPECT_EQ(point, VectorF(250, 150));
    EXPECT_EQ(segment->mObject, &right);
    // Leaving the terrain through an edge is no hit, but sets the left-terrain flag when asked.
    bool left_terrain = false;
    EXPECT_FALSE(mGrid.CastNearest(between, VectorF(300, 150), nullptr, nullptr, &point, nullptr, &segment, nullptr,
                                   &left_terrain));
    EXPECT_TRUE(left_terrain);
    // The flag still holds true from the call before, so this cast, which crosses nothing, has to
    // write false itself.
    EXPECT_FALSE(mGrid.CastNearest(VectorF(300, 150), VectorF(400, 150), nullptr, nullptr, &point, nullptr, &segment,
                                   nullptr, &left_terrain));
    EXPECT_FALSE(left_terrain);

    // The debug mesh draws the uncovered edges only: 7 edges with their normal ticks.
    mGrid.BuildEdgeMesh();
    // Of the 8 edges one is covered. Each of the other 7 gives two line ends for itself and two
    // for its normal tick, 28 vertices in all.
    EXPECT_EQ(mGrid.mEdgeMesh.mVertices.mCount, 7 * 4);
    EXPECT_EQ(mGrid.mEdgeMesh.mKind, kPrimitiveLines);
    mGrid.BuildCellMesh();
    // Separating 128 cells takes 129 lines in each direction, with two vertices per line.
    EXPECT_EQ(mGrid.mCellMesh.mVertices.mCount, (129 + 129) * 2);
}

TEST_F(CollisionGridTest, PolylineCastSortsEachEdgeAndGrowsItsArray) {
    // The farther box is added first, so the order in which edges were filed differs from their
    // order along the line and cannot pass for a sorted result by chance.
    BendObject first, second;
    AddTerrain(&first, Box(300, 100, 340, 300));
    AddTerrain(&second, Box(200, 100, 240, 300));
    // One long edge through both boxes, and back.
    const VectorF line[2] = {VectorF(150, 200), VectorF(400, 200)};
    Array<ContactRecord> records;  // no room at first
    // With two points the polyline has two edges, since the last point is joined back to the
    // first. Each edge passes through both boxes and makes four crossings, and the array has to
    // grow from nothing to hold all 8.
    ASSERT_TRUE(mGrid.CastPolyline(records, line, 2, true, false, nullptr, nullptr, nullptr));
    ASSERT_EQ(records.mCount, 8);
    const float xs[8] = {200, 240, 300, 340, 340, 300, 240, 200};
    const uint8_t entering[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(records[i].mPoint.mX, xs[i], 1e-3f) << i;
        EXPECT_EQ(records[i].mEntering, entering[i]) << i;
        EXPECT_EQ(records[i].mPointIndex, i < 4 ? 0 : 1) << i;
        // Fractions are compared within one edge, because they restart at the next. On the way out
        // they are 0.2, 0.36, 0.6 and 0.76 of the 250 units; the way back begins again at (400 -
        // 340) / 250 = 0.24.
        if (i % 4 > 0) {
            EXPECT_GE(records[i].mFraction, records[i - 1].mFraction) << i;
        }
    }
}

TEST(OutlineCoverageSweep, PairsCrossingsAndMarksCoveredSpans) {
    BendObject a, b;
    // Zeroed segments are enough here: to the sweep a body is the object its crossing's segment
    // points to, and two crossings can pair when that object is the same.
    GridSegment segA = {}, segB = {};
    segA.mObject = &a;
    segB.mObject = &b;
    struct Crossing {
        int32_t index;
        char body;  // 'a' or 'b'
        bool entering;
    };
    struct Case {
        const char* name;
        std::vector<Crossing> crossings;
        std::vector<int32_t> pairs;
        const char* bodies;   // per point: the covering body, '-' none
        const char* covered;  // per span k -> k + 1
    };
    // The outline is a ring of 6 points, and a crossing with index k lies between points k and k +
    // 1. Entering at 1 and leaving at 3 covers points 2 and 3, but just span 2 is covered from end
    // to end. An exit listed before its entry pairs across the start: in at 4 and out at 0 covers
    // points 5 and 0 and span 5. When spans are nested, the inner body is the one recorded at its
    // points. Crossings that find no partner get -1 and cover nothing.
    const std::vector<Case> cases = {
        {"nothing crosses", {}, {}, "------", "000000"},
        {"one entry and its exit", {{1, 'a', true}, {3, 'a', false}}, {1, 0}, "--aa--", "001000"},
        {"two bodies", {{1, 'a', true}, {3, 'b', false}}, {-1, -1}, "------", "000000"},
        {"both entering", {{1, 'a', true}, {3, 'a', true}}, {-1, -1}, "------", "000000"},
        {"lone entry", {{1, 'a', true}}, {-1}, "------", "000000"},
        {"across the start", {{0, 'a', false}, {4, 'a', true}}, {1, 0}, "a----a", "000001"},
        {"two spans",
         {{0, 'a', true}, {1, 'a', false}, {2, 'b', true}, {4, 'b', false}},
         {1, 0, 3, 2},
         "-a-bb-",
         "000100"},
        {"nested",
         {{0, 'a', true}, {1, 'b', true}, {3, 'b', false}, {4, 'a', false}},
         {3, 2, 1, 0},
         "-abba-",
         "011100"},
        {"across the start, three crossings",
         {{1, 'a', false}, {2, 'b', true}, {5, 'a', true}},
         {2, -1, 0},
         "aa----",
         "100000"},
    };
    for (const Case& c : cases) {
        Array<ContactRecord> crossings(8);
        for (const Crossing& x : c.crossings) {
            ContactRecord record = {};
            record.mTerrainEdge = x.body == 'a' ? &segA : &segB;
            record.mPointIndex = x.index;
            record.mEntering = x.entering ? 1 : 0;
            record.mPair = 7;  // stale: the sweep sets every pair
            crossings.Add(record);
        }
        Array<CoverageRecord> coverage(8);
        coverage.Resize(6, 6);
        // The records start out covered by b, so the sweep also has to clear the points and spans
        // that no pair covers.
        for (CoverageRecord& r : coverage) r = CoverageRecord{&b, nullptr, 1};
        OutlineCoverageSweep(crossings, coverage);
        for (int32_t i = 0; i < crossings.mCount; ++i) EXPECT_EQ(crossings[i].mPair, c.pairs[i]) << c.name << " " << i;
        for (int32_t k = 0; k < 6; ++k) {
            BendObject* expected = c.bodies[k] == 'a' ? &a : c.bodies[k] == 'b' ? &b : nullptr;
            EXPECT_EQ(coverage[k].mTerrain, expected) << c.name << " point " << k;
            EXPECT_EQ(coverage[k].mToy, nullptr) << c.name << " point " << k;
            EXPECT_EQ(coverage[k].mCovered, c.covered[k] == '1' ? 1 : 0) << c.name << " span " << k;
        }
    }
}

TEST(ExplosionPush, FactorRadiusAndStrength) {
    Explosion explosion;
    explosion.mCentre = VectorF(10, 20);
    explosion.SetRadius(100);
    explosion.mStrength = 1;
    struct Case {
        const char* name;
        VectorF offset;
        float strength;
        bool pushed;
        VectorF push;
    };
    // At 50 units with radius 100 the push is 1 - 0.02 / 100 = 0.9998 times the strength, pointing
    // away from the centre. At the centre itself there is no such direction, and (1, 0) is
    // expected in place of a division by zero. The radius is exclusive, so a point exactly 100
    // units away is out of reach. Strength 0 still returns true: the result tells whether the
    // point is in reach, not whether the push is nonzero.
    const Case cases[] = {
        {"50 units away", VectorF(50, 0), 1, true, VectorF(1.0f - 0.02f / 100.0f, 0)},
        {"50 units up", VectorF(0, -50), 2, true, VectorF(0, -2.0f * (1.0f - 0.02f / 100.0f))},
        {"at the centre", VectorF(0, 0), 1, true, VectorF(1, 0)},
        {"at the radius", VectorF(0, 100), 1, false, VectorF()},
        {"past the radius", VectorF(150, 0), 1, false, VectorF()},
        {"strength 0", VectorF(50, 0), 0, true, VectorF(0, 0)},
    };
    for (const Case& c : cases) {
        explosion.mStrength = c.strength;
        VectorF push(-7, -7);
        EXPECT_EQ(ExplosionPushAt(explosion, explosion.mCentre + c.offset, push), c.pushed) << c.name;
        if (c.pushed) {
            EXPECT_NEAR(push.mX, c.push.mX, 1e-6f) << c.name;
            EXPECT_NEAR(push.mY, c.push.mY, 1e-6f) << c.name;
        }
    }
    explosion.mStrength = 1;
    VectorF push;
    // The offset (30,40) is also 50 units long, so the length of the push must match that of the
    // case along the axis.
    ASSERT_TRUE(ExplosionPushAt(explosion, explosion.mCentre + VectorF(30, 40), push));
    EXPECT_NEAR(push.GetLength(), 0.9998f, 1e-6f);
}

TEST_F(CollisionGridTest, ExplosionsPushToyPointsWithinReach) {
    const VectorF centre(500, 500);
    struct Case {
        const char* name;
        float strength;
        bool wall;
        uint8_t skipLineOfSight;
        bool pushed;
        bool woken;
    };
    // Being in reach and in sight is what wakes the toy, while an impulse also needs a push that
    // is not zero; strength 0 separates the two. The wall covers x 520 to 530, between the centre
    // at 500 and the point at 550, so with the line of sight tested the toy is neither pushed nor
    // woken.
    const Case cases[] = {
        {"strength 1", 1, false, 1, true, true},
        {"strength 0: woken, not pushed", 0, false, 1, false, true},
        {"a wall hides the point", 1, true, 0, false, false},
        {"a wall, line of sight skipped", 1, true, 1, true, true},
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps the wall and the toy of one case from affecting the next,
        // so the fixture's own grid is not used here.
        CollisionGrid grid;
        ASSERT_TRUE(grid.Setup(kSmallWorld));
        BendObject wall;
        if (c.wall) {
            std::vector<VectorF> box = Box(520, 450, 530, 550);
            grid.AddTerrainObject(&wall, box.data(), 4, 0, false);
        }
        // Only point 0 lies within the radius, 50 units right of the centre.
        auto toy = MakeToy({VectorF(550, 500), VectorF(700, 500), VectorF(700, 650)}, 0);
        // The mean of the three points would be (650,550). Moving the position to the centre of
        // the explosion puts the arm to point 0 on the same line as the push, so there is no
        // turning part and the impulse can be predicted.
        toy->mPosition = centre;
        toy->mSleeping = 1;
        toy->mSleepCounter = 10;
        ASSERT_GE(grid.AddToy(toy.get()), 0);
        Explosion explosion;
        explosion.mCentre = centre;
        explosion.SetRadius(100);
        explosion.mStrength = c.strength;
        explosion.mSkipLineOfSight = c.skipLineOfSight;
        grid.ApplyExplosion(explosion);
        EXPECT_EQ(toy->mPointImpulses.mCount > 0, c.pushed) << c.name;
        EXPECT_EQ(toy->mSleeping, c.woken ? 0 : 1) << c.name;
        for (const PointImpulse& p : toy->mPointImpulses) {
            EXPECT_EQ(p.mOutlineIndex, 0) << c.name;
            EXPECT_TRUE(IsFinite(p.mImpulse)) << c.name;
            // With the toy's position at the centre the push is along the arm:
            // the impulse is the push itself (mass 1, dt 1).
            EXPECT_NEAR(p.mImpulse.mX, 0.9998f, 1e-5f) << c.name;
            EXPECT_NEAR(p.mImpulse.mY, 0.0f, 1e-6f) << c.name;
        }
        const ImpulseAccumulator& acc = toy->mImpulseAccumulator;
        EXPECT_NEAR(acc.mMostPositiveX, c.pushed ? 0.9998f : 0.0f, 1e-5f) << c.name;
        // A NaN in one of these extremes would spread into later sums, so each field is tested,
        // including those whose value is not compared above.
        for (float v : {acc.mMostNegativeX, acc.mMostNegativeY, acc.mMostPositiveX, acc.mMostPositiveY,
                        acc.mMostNegativeAngular, acc.mMostPositiveAngular})
            EXPECT_TRUE(std::isfinite(v)) << c.name;
    }
    // A zero push never divides 0 by 0, however it reaches a toy.
    auto toy = MakeToy(Box(0, 0, 10, 10), 0);
    // Each of these calls has to add nothing: a push of zero length, a toy whose inverse mass is
    // 0, and the outline indices -1 and 4, just outside the valid range 0 to 3.
    toy->AddPointImpulse(VectorF(0, 0), 0);
    toy->mInverseMass = 0;
    toy->AddPointImpulse(VectorF(1, 0), 0);
    toy->AddPointImpulse(VectorF(1, 0), -1);
    toy->AddPointImpulse(VectorF(1, 0), 4);
    EXPECT_EQ(toy->mPointImpulses.mCount, 0);
}

TEST_F(CollisionGridTest, AMovedToyIsRefiledInPlaceAndRemoved) {
    auto toy = MakeToy(Box(100, 100, 140, 140), 0);
    const int32_t handle = mGrid.AddToy(toy.get());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(toy->mGridHandle, handle);
    EXPECT_EQ(toy->mGrid, &mGrid);
    EXPECT_EQ(mGrid.AddToy(toy.get()), handle);  // already in
    // The counts before the move can be compared with those after it because each side spans six
    // cells in both places: 12 to 17 at x 100 to 140, and 75 to 80 at x 600 to 640. Equal counts
    // then show that refiling gave the old entries back and kept the links.
    const int32_t entries = mGrid.mToyLists.mEntriesInUse;
    const int32_t links = mGrid.mToyLists.mLinksInUse;
    ToyEdge* edge;
    VectorF point;
    const VectorF oldFrom(90, 120), oldTo(110, 120), newFrom(590, 120), newTo(610, 120);
    EXPECT_TRUE(mGrid.CastNearest(oldFrom, oldTo, nullptr, nullptr, &point, nullptr, nullptr, &edge));

    // This changes the toy's points alone; the grid's entries still name the old cells until
    // RefileToy runs.
    for (VectorF& p : toy->mWorldPoints) p = p + VectorF(500, 0);
    // Until it is refiled the toy is not found at its new place.
    EXPECT_FALSE(mGrid.CastNearest(newFrom, newTo, nullptr, nullptr, &point, nullptr, nullptr, &edge));
    ASSERT_TRUE(mGrid.RefileToy(toy.get()));
    EXPECT_TRUE(mGrid.CastNearest(newFrom, newTo, nullptr, nullptr, &point, nullptr, nullptr, &edge));
    EXPECT_EQ(point, VectorF(600, 120));
    EXPECT_FALSE(mGrid.CastNearest(oldFrom, oldTo, nullptr, nullptr, &point, nullptr, nullptr, &edge));
    EXPECT_EQ(mGrid.mToyLists.mEntriesInUse, entries);
    EXPECT_EQ(mGrid.mToyLists.mLinksInUse, links);
    float fraction = -1;
    // Either direction counts: this one leaves the toy.
    EXPECT_TRUE(mGrid.CastNearestFraction(VectorF(620, 120), VectorF(660, 120), toy.get(), point, &fraction));
    EXPECT_EQ(point, VectorF(640, 120));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_FALSE(mGrid.CastNearestFraction(VectorF(610, 120), VectorF(630, 120), toy.get(), point, &fraction));

    mGrid.RemoveToy(toy.get());
    EXPECT_EQ(toy->mGridHandle, -1);
    EXPECT_EQ(toy->mGrid, nullptr);
    EXPECT_FALSE(mGrid.CastNearest(newFrom, newTo, nullptr, nullptr, &point, nullptr, nullptr, &edge));
    EXPECT_EQ(mGrid.mToyLists.mEntriesInUse, 0);
    EXPECT_EQ(mGrid.mToyLists.mLinksInUse, 0);
    EXPECT_EQ(mGrid.mToyLists.mObjectsInUse, 0);
    // The first removal left the handle at -1, so a repeated call finds nothing to remove and must
    // not lower the counters again.
    mGrid.RemoveToy(toy.get());  // twice is harmless
    EXPECT_EQ(mGrid.mToyLists.mObjectsInUse, 0);
}

TEST(CollisionGridScene, ClearingTheToyListTakesToysOutOfTheGrid) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Setup(kSmallWorld));
    ToyList list;
    for (int32_t i = 0; i < 3; ++i) {
        Toy* toy = list.AddToy(nullptr);
        ASSERT_NE(toy, nullptr);
        const float x = 100.0f + 50.0f * static_cast<float>(i);
        const VectorF box[3] = {VectorF(x, 100), VectorF(x + 20, 100), VectorF(x, 120)};
        toy->mWorldPoints.Resize(4, 3);
        for (int32_t k = 0; k < 3; ++k) toy->mWorldPoints[k] = box[k];
        ASSERT_GE(grid.AddToy(toy), 0);
    }
    EXPECT_EQ(grid.mToyLists.mObjectsInUse, 3);
    // The list needs the grid to take its toys out. Otherwise the grid would keep objects that
    // refer to toys the list has let go of, and a later cast could follow them.
    list.Clear(&grid);
    EXPECT_EQ(grid.mToyLists.mObjectsInUse, 0);
    EXPECT_EQ(grid.mToyLists.mEntriesInUse, 0);
    // The live objects form a chain of their own, and -1 is its empty state; a zero counter alone
    // would not show that the last object was unlinked.
    EXPECT_EQ(grid.mToyLists.mFirstLiveObject, -1);
}

TEST(CollisionGridScene, RebuildTerrainCollisionFilesNothingForPlaceholderObjects) {
    std::unique_ptr<Scene> scene(new Scene());
    ASSERT_TRUE(scene->mCollisionGrid.Setup(kSmallWorld));
    std::vector<VectorF> box = Box(10, 10, 50, 50);
    // This object is filed straight into the grid with no owner, so no BendObject of the scene
    // accounts for it. The rebuild has to empty the terrain lists rather than remove what the
    // scene's objects name.
    scene->mCollisionGrid.AddTerrainObject(nullptr, box.data(), 4, 0, false);
    BendObject* object = scene->mBendObjects.AddNew();
    // The slot number is stale, since nothing was filed for this object. After the rebuild it must
    // read -1, or later code could take slot 5 for the object's own.
    object->mCollisionSlot = 5;
    scene->RebuildTerrainCollision();
    EXPECT_EQ(scene->mCollisionGrid.mTerrainLists.mObjectsInUse, 0);
    EXPECT_EQ(object->mCollisionSlot, -1);
}
