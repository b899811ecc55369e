/*
 * Finds where segments cross the edges of terrain outlines and toys by filing those edges in
 * square cells 8 units wide. Setup lays out the cells, objects are added with one link per edge,
 * and each link is entered in the cells near its edge; a cast then walks the cells near its own
 * segment and tests the edges entered there. Terrain edges are stored with their points, normals
 * and boxes, whereas toy edges refer to the toy's current world points, so a toy has to be filed
 * again after it moves. The crossings of a whole outline can be swept to find which of its spans
 * lie inside other bodies, which is how covered terrain edges are marked and then skipped.
 * Explosions and the debug meshes read the same lists.
 */
#include "scene/collision_grid.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "foundation/color.h"
#include "scene/explosion.h"
#include "scene/grid_layout.h"
#include "scene/mesh_geometry.h"
#include "scene/toy.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

// Grids above this many cells are refused (two stores of 4-byte cell heads each).
const int64_t kMaxCellCount = int64_t(1) << 24;
const float kEdgeTickLength = 3.0f;

// The cell coordinate of a world coordinate on one axis, not yet checked
// against the grid: ((int)v - origin) / 8, truncating. False for NaN; values
// beyond the int range are held far outside the grid instead of overflowing.
__attribute__((always_inline)) inline bool CellCoord(float v, int32_t origin, int32_t shift, int64_t& cell) {
    // Within +-2^30 (the whole world and far around it) the truncation and
    // the division stay within 32 bits, with the same results.
    if (v > -1073741824.0f && v < 1073741824.0f) {
        // The shift rounds down, so a negative offset gets 2^shift - 1 added first to round toward
        // zero. With shift 3, an offset of -7 becomes 0 >> 3 = 0 and -8 becomes -1 >> 3 = -1.
        // Points up to 7 whole units below the origin therefore still fall in cell 0.
        const int32_t offset = static_cast<int32_t>(v) - origin;
        const int32_t bias = (offset >> 31) & ((int32_t(1) << shift) - 1);
        cell = (offset + bias) >> shift;
        return true;
    }
    // NaN is the one value unequal to itself. It has no cell, and converting it to an integer
    // would be undefined.
    if (!(v == v)) return false;
    // The float compares match the double ones (no float lies between 1e15f
    // and 1e15), and a float converts to int64 as its double would.
    int64_t whole;
    // Holding the value at 1e15 keeps the conversion to int64 defined, for infinities too. The
    // resulting cell is still far outside the grid, so BlockOfCells can clip it like any other.
    if (v > 1e15f)
        whole = 1000000000000000;
    else if (v < -1e15f)
        whole = -1000000000000000;
    else
        whole = static_cast<int64_t>(v);
    // The truncating division by 2^shift, as shifts: negative values are
    // biased by 2^shift - 1 first, so that they round toward zero as well.
    const int64_t offset = whole - origin;
    const int64_t bias = (offset >> 63) & ((int64_t(1) << shift) - 1);
    cell = (offset + bias) >> shift;
    return true;
}

// CellCoord of the four coordinates of the lanes at once, for coordinates
// all within +-2^30 (its common case; false otherwise, nothing written): the
// same truncation, offset, bias and shift in each lane.
__attribute__((always_inline)) inline bool CellCoords4(__m128 v, __m128i origins, int32_t shift, int32_t* cells) {
    const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(v, _mm_set1_ps(-1073741824.0f)),
                                     _mm_cmplt_ps(v, _mm_set1_ps(1073741824.0f)));
    // All four lanes have to pass. A NaN fails both comparisons and so ends here as well, leaving
    // it to CellCoord to tell a NaN from a coordinate that is merely far away.
    if (_mm_movemask_ps(inside) != 0xF) return false;
    const __m128i offset = _mm_sub_epi32(_mm_cvttps_epi32(v), origins);
    const __m128i bias = _mm_and_si128(_mm_srai_epi32(offset, 31), _mm_set1_epi32((int32_t(1) << shift) - 1));
    // This form of the shift takes its count from a register, because the shift is a variable and
    // not a constant known when compiling.
    const __m128i cell = _mm_sra_epi32(_mm_add_epi32(offset, bias), _mm_cvtsi32_si128(shift));
    cells[0] = _mm_cvtsi128_si32(cell);
    cells[1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(cell, _MM_SHUFFLE(1, 1, 1, 1)));
    cells[2] = _mm_cvtsi128_si32(_mm_shuffle_epi32(cell, _MM_SHUFFLE(2, 2, 2, 2)));
    cells[3] = _mm_cvtsi128_si32(_mm_shuffle_epi32(cell, _MM_SHUFFLE(3, 3, 3, 3)));
    return true;
}

// Zeroing clears the edge pointers and the caster's fields, so a part that a cast does not fill
// reads as null or 0. The two indices need -1 because 0 is a valid crossing index.
void ClearRecord(ContactRecord& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.mPartnerIndex = -1;
    record.mPair = -1;
}

// Marks a link as tested by the current cast; false when this cast tested it
// already. Casts within one cell use no stamps.
inline bool FirstTestOfLink(GridCellLists& lists, int32_t link, bool stamped, const CastStamps& stamps) {
    // An edge can be entered in several cells, so a cast over more than one cell would otherwise
    // report it once for each cell. Within one cell each link is met once and the mark can be
    // spared. A stamp of 0 means that no marking is wanted.
    if (!stamped || stamps.mStamp == 0) return true;
    // The marks live in the table that came with the stamp if there is one, otherwise in the links
    // themselves. Only equality with this cast's stamp counts, so marks left by casts with other
    // stamps need no clearing.
    int32_t& mark = stamps.mLinkStamps ? stamps.mLinkStamps[link] : lists.mLinks[link].mStamp;
    if (mark == stamps.mStamp) return false;
    mark = stamps.mStamp;
    return true;
}

// The stamps of a cast on the thread of the given worker: none for a cast
// within one cell.
CastStamps StampsFor(GridCellLists& lists, bool stamped, int32_t worker) {
    return stamped ? lists.NewStamp(worker) : CastStamps{nullptr, 0};
}

// The crossing part every record shares: where the cast of direction d crosses
// the edge (its vector given), and whether it enters the body there.
void BeginCrossing(ContactRecord& record, VectorF point, float t, int32_t outlineIndex, VectorF edge, VectorF d) {
    ClearRecord(record);
    record.mPoint = point;
    record.mFraction = t;
    record.mPointIndex = outlineIndex;
    record.mEdgeIndex = outlineIndex;
    // Edge normals are (edge.y, -edge.x), so this cross product is the negated dot product of
    // normal and cast. A positive value means that the cast runs against the normal: an edge along
    // (1, 0) has the normal (0, -1), and a cast along (0, 1) enters. A cast parallel to the edge
    // counts as not entering.
    record.mEntering = Cross(edge, d) > 0.0f ? 1 : 0;
}

// Perpendicular of an arm: (-r.y, r.x).
VectorF Arm(const VectorF& point, const VectorF& position) {
    // This is the direction in which the point moves when the body turns by a positive angle about
    // its position. For an arm of (2, 0) it is (0, 2).
    VectorF r = point - position;
    return VectorF(-r.mY, r.mX);
}

// The entry from e on in its cell's list whose edge is not the caster's (nor,
// for no caster, of no toy's): the caster's own entries passed over a run at
// a time; -1 when none is left.
inline int32_t OtherOwnersEntry(const GridCellEntry* entries, int32_t e, const void* caster) {
    while (e >= 0 && entries[e].mOwner == caster) e = entries[e].mRunNext;
    return e;
}

}  // namespace

// The segment tests of one cast, counted as the statistics count them and
// added to the table once, when the cast ends.
struct CollisionGrid::CastCounts {
    int32_t mCalls = 0;
    int32_t mChecks = 0;

    // The segment test of the cast p0-p1 (box pBox) against the edge a-b
    // (box ab), as SegmentsIntersect does it.
    bool Cross(const VectorF& p0, const VectorF& p1, const SegmentBox& pBox, const VectorF& a, const VectorF& b,
               const SegmentBox& ab, VectorF& point, float& t) {
        // Calls count each edge offered to the test, checks only those whose boxes meet the cast's
        // box. After false the point and the fraction may be unset, so callers read them only
        // after true.
        ++mCalls;
        if (BoxesApart(pBox, ab)) return false;
        ++mChecks;
        return CrossOverlappingSegments(p0, p1, a, b, ab, point, t);
    }
    void Raise() const {
        // Nothing adds the counts automatically when the object goes away, so a cast has to reach
        // this call on its way out or its tests are missing from the statistics.
        if (mCalls) RaiseCounterBy(kProfilerLineIntersectCalls, mCalls);
        if (mChecks) RaiseCounterBy(kProfilerLineIntersectChecks, mChecks);
    }
};

// ---------------------------------------------------------------------------
// Setup and cells

bool CollisionGrid::Setup(const RectF& bounds) {
    // The grid is emptied before the bounds are looked at. If Setup then fails it stays at zero
    // cells, and with zero cells CellPointOf and BlockOf return false, so later casts find nothing
    // and no edge is filed.
    mCellsX = mCellsY = mCellCount = mXBits = 0;
    mOriginX = mOriginY = mEndX = mEndY = 0;
    mCellSize = 8;
    mCellShift = 3;
    mTerrainLists.Init(0);
    mToyLists.Init(0);
    mTerrainSegments.Free();
    mToyEdges.Free();

    // The stores need two cells at least.
    GridLayout layout;
    if (!LayOutGrid(bounds, mCellShift, 2, layout) || layout.mCellCount > kMaxCellCount) return false;
    const int64_t count = layout.mCellCount;

    // The segment and toy edge arrays run parallel to the link stores: the data of link l is
    // element l. They are therefore sized from the link counts that Init has just produced, and
    // this order matters.
    if (!mTerrainLists.Init(static_cast<int32_t>(count)) || !mToyLists.Init(static_cast<int32_t>(count)) ||
        !mTerrainSegments.Resize(mTerrainLists.mLinks.mCount, mTerrainLists.mLinks.mCount) ||
        !mToyEdges.Resize(mToyLists.mLinks.mCount, mToyLists.mLinks.mCount)) {
        mTerrainLists.Init(0);
        mToyLists.Init(0);
        return false;
    }
    // The layout is taken over only after all stores exist, so a nonzero mCellCount implies that
    // the cell heads and the edge arrays are there.
    mOriginX = layout.mX0;
    mOriginY = layout.mY0;
    mEndX = layout.mX1;
    mEndY = layout.mY1;
    mCellsX = layout.mCellsX;
    mCellsY = layout.mCellsY;
    mXBits = layout.mXBits;
    mCellCount = static_cast<int32_t>(count);
    return true;
}

// Gives the cell of a point without checking that it lies inside the grid; the callers clip or
// reject it. False means a grid without cells or a NaN coordinate. The point is passed twice to
// fill the four lanes, and CellCoord takes over for coordinates beyond 2^30.
__attribute__((always_inline)) inline bool CollisionGrid::CellPointOf(VectorF point, CellPoint& cell) const {
    int32_t cells[4];
    if (mCellCount != 0 && CellCoords4(_mm_setr_ps(point.mX, point.mY, point.mX, point.mY),
                                       _mm_setr_epi32(mOriginX, mOriginY, mOriginX, mOriginY), mCellShift, cells)) {
        cell = CellPoint{cells[0], cells[1]};
        return true;
    }
    return mCellCount != 0 && CellCoord(point.mX, mOriginX, mCellShift, cell.mX) &&
           CellCoord(point.mY, mOriginY, mCellShift, cell.mY);
}

// Turns two corner cells in either order into the clipped rectangle of cells between them. On a
// grid of 10 by 10 cells, (4, 5) and (-2, 3) give columns 0 to 4 and rows 3 to 5. False means that
// no cell of the rectangle is in the grid, and then the bounds of the block are not set.
__attribute__((always_inline)) inline bool CollisionGrid::BlockOfCells(const CellPoint& a, const CellPoint& b,
                                                                       CellBlock& block) const {
    // This compares the cells before clipping. A segment that leaves the grid may have its block
    // cut down to one cell and still count as a cast over several, which costs a stamp but changes
    // no result.
    block.mSingleCell = a.mX == b.mX && a.mY == b.mY;
    int64_t loX = a.mX < b.mX ? a.mX : b.mX, hiX = a.mX < b.mX ? b.mX : a.mX;
    int64_t loY = a.mY < b.mY ? a.mY : b.mY, hiY = a.mY < b.mY ? b.mY : a.mY;
    // Cells outside the grid have no index and are skipped.
    if (loX < 0) loX = 0;
    if (loY < 0) loY = 0;
    if (hiX > mCellsX - 1) hiX = mCellsX - 1;
    if (hiY > mCellsY - 1) hiY = mCellsY - 1;
    if (loX > hiX || loY > hiY) return false;
    block.mX0 = static_cast<int32_t>(loX);
    block.mY0 = static_cast<int32_t>(loY);
    block.mX1 = static_cast<int32_t>(hiX);
    block.mY1 = static_cast<int32_t>(hiY);
    return true;
}

// The block of a segment, or of a rectangle given by two opposite corners, as ApplyExplosion uses
// it. The common case finds both cells in one step; otherwise each end is looked up alone, and a
// NaN in either makes the whole block fail.
__attribute__((always_inline)) inline bool CollisionGrid::BlockOf(VectorF p0, VectorF p1, CellBlock& block) const {
    CellPoint a, b;
    int32_t cells[4];
    if (mCellCount != 0 && CellCoords4(_mm_setr_ps(p0.mX, p0.mY, p1.mX, p1.mY),
                                       _mm_setr_epi32(mOriginX, mOriginY, mOriginX, mOriginY), mCellShift, cells)) {
        a = CellPoint{cells[0], cells[1]};
        b = CellPoint{cells[2], cells[3]};
        return BlockOfCells(a, b, block);
    }
    return CellPointOf(p0, a) && CellPointOf(p1, b) && BlockOfCells(a, b, block);
}

int32_t CollisionGrid::CellIndexOf(VectorF point) const {
    CellPoint cell;
    if (!CellPointOf(point, cell)) return -1;
    // The check has to come before the index is formed, because a column at or past the row length
    // would run into the next row. Rows are 2^mXBits apart: with 5 bits, column 3 of row 2 is cell
    // 3 + 64 = 67.
    if (cell.mX < 0 || cell.mX >= mCellsX || cell.mY < 0 || cell.mY >= mCellsY) return -1;
    return static_cast<int32_t>(cell.mX) + (static_cast<int32_t>(cell.mY) << mXBits);
}

// Narrows the rows to visit in column x to those near the segment, so that a long diagonal does
// not touch its whole rectangle. Edges are filed and casts are walked through this same function,
// and both depend on its margins: a cast finds an edge only if the two share a visited cell. False
// means that the column can be skipped.
bool CollisionGrid::RowsNearSegment(const CellBlock& block, VectorF p0, VectorF p1, int32_t x, int32_t& y0,
                                    int32_t& y1) const {
    y0 = block.mY0;
    y1 = block.mY1;
    if (int64_t(block.mX1 - block.mX0 + 1) * (block.mY1 - block.mY0 + 1) <= kWholeBlockCells) return true;
    // Cell coordinates of the ends, in double precision; the column's slab
    // with one cell of margin on each side bounds the part of the segment
    // looked at, and a further cell of margin covers the truncation of
    // points near the origin and the rounding of the crossing tests.
    const double size = double(mCellSize);
    // Example with origin 0 and a block above kWholeBlockCells: the segment (4, 4)-(324, 164) runs
    // from cell (0.5, 0.5) to (40.5, 20.5). For x = 10 the part between columns 9 and 12 has
    // fractions 0.2125 to 0.2875 and rows 4.75 to 6.25. With the further margin this gives rows 3
    // to 7 instead of 0 to 20.
    const double ax = (double(p0.mX) - mOriginX) / size, ay = (double(p0.mY) - mOriginY) / size;
    const double bx = (double(p1.mX) - mOriginX) / size, by = (double(p1.mY) - mOriginY) / size;
    double lo = 0, hi = 1;
    const double dx = bx - ax;
    // A vertical segment has no fraction per column and would divide by zero. It keeps the full
    // range 0 to 1 and thus all the rows it spans.
    if (dx != 0) {
        double t0 = (double(x) - 1 - ax) / dx, t1 = (double(x) + 2 - ax) / dx;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > lo) lo = t0;
        if (t1 < hi) hi = t1;
        if (lo > hi) return false;
    }
    double v0 = ay + (by - ay) * lo, v1 = ay + (by - ay) * hi;
    if (v0 > v1) std::swap(v0, v1);
    const double first = std::floor(v0) - 1, last = std::floor(v1) + 1;
    // The comparison is made in double before any conversion, and in a form that NaN fails. The
    // casts below then only see values between y0 and y1, which fit an int32_t.
    if (!(first <= double(y1) && last >= double(y0))) return false;
    if (first > y0) y0 = static_cast<int32_t>(first);
    if (last < y1) y1 = static_cast<int32_t>(last);
    return y0 <= y1;
}

bool CollisionGrid::FileLink(GridCellLists& lists, int32_t link, VectorF p0, VectorF p1, void* owner) {
    CellBlock block;
    if (!BlockOf(p0, p1, block)) return true;  // wholly outside the grid: nothing to file
    return FileLinkIn(lists, link, block, p0, p1, owner);
}

// Enters the link in each cell of the block near its segment. False means that an entry could not
// be added; the entries made before it stay in their cells, and AddToy and AddTerrainObject clear
// them by removing the object.
__attribute__((always_inline)) inline bool CollisionGrid::FileLinkIn(GridCellLists& lists, int32_t link,
                                                                     const CellBlock& block, VectorF p0, VectorF p1,
                                                                     void* owner) {
    const bool whole = IsWholeBlock(block);
    for (int32_t x = block.mX0; x <= block.mX1; ++x) {
        int32_t y0 = block.mY0, y1 = block.mY1;
        if (!whole && !RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
        for (int32_t y = y0; y <= y1; ++y)
            if (!lists.AddEntry(link, x + (y << mXBits), owner)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Terrain side

void CollisionGrid::ResetTerrain() {
    // Drops the terrain objects with their edges and keeps the cell layout. The toys are held in
    // their own lists and stay filed.
    mTerrainLists.Init(mCellCount);
    mTerrainSegments.Resize(mTerrainLists.mLinks.mCount, mTerrainLists.mLinks.mCount);
}

// Gives a live object that has no links yet one edge per outline point, closing the outline from
// the last point to the first. The edges are only stored here; casts cannot meet them before
// FileTerrainEdges enters them in cells. False leaves the object without links.
bool CollisionGrid::AddTerrainEdges(int32_t object, const VectorF* points, int32_t count, float slippery,
                                    bool reversed) {
    if (!mTerrainLists.IsLiveObject(object) || mTerrainLists.mObjects[object].mLinkCount > 0) return false;
    if (!points || count <= 2) return false;
    if (!mTerrainLists.AddLinks(object, count)) return false;
    int32_t links = mTerrainLists.mLinks.mCount;
    // The links may have grown past the segment array, which has to reach the highest link index
    // before the loop below writes to it. Growing may move the segments, so pointers to them from
    // earlier contact records should not be kept across this call.
    if (mTerrainSegments.mCount < links && !mTerrainSegments.Resize(links, links)) {
        mTerrainLists.ReleaseLinks(object);
        return false;
    }
    BendObject* owner = static_cast<BendObject*>(mTerrainLists.mObjects[object].mData);
    // A slipperiness from a scene file or the editor is held inside [0, 1], like a toy's.
    float terrainSlippery = slippery;
    // A value that ClampSetting refuses is replaced by 0, so no edge carries an unusable number
    // into the contact records.
    if (!ClampSetting(terrainSlippery, 0, 1)) terrainSlippery = 0;
    int32_t k = 0;
    for (int32_t l = mTerrainLists.mObjects[object].mFirstLink; l >= 0; l = mTerrainLists.mLinks[l].mNext, ++k) {
        // A reversed outline is walked from its last point down, which also turns the normals to
        // the other side. With four points the edges run 3-2, 2-1, 1-0 and 0-3. Consecutive links
        // stay joined end to start, as MarkCoveredTerrainEdges requires when it rebuilds the
        // outline.
        int32_t first = reversed ? count - 1 - k : k;
        int32_t second = reversed ? WrapOutlineIndex(first - 1, count) : WrapOutlineIndex(first + 1, count);
        GridSegment& segment = mTerrainSegments[l];
        segment.mStart = points[first];
        segment.mEnd = points[second];
        segment.mBounds = RectF::BoundsOfPoints(&segment.mStart, 1);
        RectF::ExpandToPoint(segment.mEnd, segment.mBounds);
        segment.mBox = SegmentBox::Of(segment.mStart, segment.mEnd);
        segment.mCovered = 0;
        VectorF d = segment.mEnd - segment.mStart;
        d.MakeUnit();
        segment.mDirection = d;
        // The normal is the unit direction turned by a quarter: an edge along (1, 0) gets (0, -1).
        // BeginCrossing and CastNearest judge entering by the same convention, so a changed sign
        // here would no longer agree with their results.
        segment.mNormal = VectorF(d.mY, -d.mX);
        segment.mNormalAngle = segment.mNormal.GetAngle();
        float tangentAngle = segment.mNormalAngle + kHalfPi;
        segment.mTangentFromAngle = VectorF(CosF(tangentAngle), SinF(tangentAngle));
        segment.mSlippery = terrainSlippery;
        segment.mObject = owner;
        // This is the index of the edge's starting point in the caller's outline. For a reversed
        // outline it differs from the position of the link in the object's list.
        segment.mEdgeIndex = first;
    }
    return true;
}

// Enters the stored edges in the cells, reading the points from the segments and not from the
// owner. An edge wholly outside the grid is no failure and is simply not entered.
bool CollisionGrid::FileTerrainEdges(int32_t object) {
    if (!mTerrainLists.IsLiveObject(object)) return false;
    void* owner = mTerrainLists.mObjects[object].mData;
    for (int32_t l = mTerrainLists.mObjects[object].mFirstLink; l >= 0; l = mTerrainLists.mLinks[l].mNext) {
        const GridSegment& segment = mTerrainSegments[l];
        if (!FileLink(mTerrainLists, l, segment.mStart, segment.mEnd, owner)) return false;
    }
    return true;
}

int32_t CollisionGrid::AddTerrainObject(BendObject* owner, const VectorF* points, int32_t count, float slippery,
                                        bool reversed) {
    int32_t object = mTerrainLists.AddObject(owner);
    if (object < 0) return -1;
    // An object is filed completely or not at all. If a step fails, removing the object also takes
    // out the entries that were already made, and the caller gets -1.
    if (!AddTerrainEdges(object, points, count, slippery, reversed) || !FileTerrainEdges(object)) {
        mTerrainLists.RemoveObject(object);
        return -1;
    }
    return object;
}

// Marks the terrain edges that lie wholly inside other terrain, so that CastNearest, TerrainBlocks
// and the debug mesh pass over them. Each object's outline is cast against the terrain with the
// object itself excluded. The other objects must already be filed, since an object added later is
// not taken into account.
void CollisionGrid::MarkCoveredTerrainEdges() {
    for (int32_t o = mTerrainLists.mFirstLiveObject; o >= 0; o = mTerrainLists.mObjects[o].mNext) {
        const GridObject& object = mTerrainLists.mObjects[o];
        int32_t n = object.mLinkCount;
        if (n <= 0 || !mScratchOutline.Resize(n, 0)) continue;
        // The outline in the order of the object's links: edge k starts at point k.
        for (int32_t l = object.mFirstLink; l >= 0; l = mTerrainLists.mLinks[l].mNext)
            mScratchOutline.Add(mTerrainSegments[l].mStart);
        const BendObject* self = static_cast<const BendObject*>(object.mData);
        // A covered span needs an entry and an exit, so with fewer than two crossings there is
        // nothing to sweep and the marks keep the value they had.
        if (!CastPolyline(mScratchCrossings, mScratchOutline.mItems, mScratchOutline.mCount, true, false, self,
                          nullptr, nullptr) ||
            mScratchCrossings.mCount <= 1)
            continue;
        if (mScratchCoverage.mCapacity < n && !mScratchCoverage.Resize(n, 0)) continue;
        mScratchCoverage.mCount = n;
        std::memset(static_cast<void*>(mScratchCoverage.mItems), 0, sizeof(CoverageRecord) * size_t(n));
        OutlineCoverageSweep(mScratchCrossings, mScratchCoverage);
        // Coverage record k belongs to the k-th link of the object, because the outline was
        // collected in link order. The stored mEdgeIndex would be the wrong key for a reversed
        // outline.
        int32_t k = 0;
        for (int32_t l = object.mFirstLink; l >= 0 && k < n; l = mTerrainLists.mLinks[l].mNext, ++k)
            mTerrainSegments[l].mCovered = mScratchCoverage[k].mCovered;
    }
}

// ---------------------------------------------------------------------------
// Toy side

inline bool CollisionGrid::ToyEdgePoints(const ToyEdge& edge, VectorF& start, VectorF& end) const {
    // A toy edge holds only its toy and an index, and its ends are read from the current world
    // points each time. Casts thus see the toy's present shape, while the cells they look in are
    // those of the last filing. An index past the present point count gives false and the edge is
    // skipped.
    const Toy* toy = edge.mToy;
    if (!toy) return false;
    int32_t n = toy->mWorldPoints.mCount;
    if (n < 2 || edge.mEdgeIndex < 0 || edge.mEdgeIndex >= n) return false;
    start = toy->mWorldPoints[edge.mEdgeIndex];
    end = toy->mWorldPoints[NextOutlineIndex(edge.mEdgeIndex, n)];
    return true;
}

// Gives the toy one link per world point, where edge k runs from point k to the next. The number
// of edges is fixed here: filing again moves the existing links but adds none, so a toy that gains
// points has to be removed and added again.
bool CollisionGrid::AddToyEdges(int32_t object) {
    if (!mToyLists.IsLiveObject(object) || mToyLists.mObjects[object].mLinkCount > 0) return false;
    Toy* toy = static_cast<Toy*>(mToyLists.mObjects[object].mData);
    if (!toy) return false;
    int32_t n = toy->mWorldPoints.mCount;
    if (n <= 2) return false;
    if (!mToyLists.AddLinks(object, n)) return false;
    int32_t links = mToyLists.mLinks.mCount;
    if (mToyEdges.mCount < links && !mToyEdges.Resize(links, links)) {
        mToyLists.ReleaseLinks(object);
        return false;
    }
    int32_t k = 0;
    for (int32_t l = mToyLists.mObjects[object].mFirstLink; l >= 0; l = mToyLists.mLinks[l].mNext, ++k) {
        mToyEdges[l].mEdgeIndex = k;
        mToyEdges[l].mToy = toy;
    }
    return true;
}

// Enters the toy's edges in the cells of their current points. It does not take out earlier
// entries; RefileToy does that before calling it.
bool CollisionGrid::FileToyEdges(int32_t object) {
    if (!mToyLists.IsLiveObject(object)) return false;
    void* owner = mToyLists.mObjects[object].mData;
    // An edge's end is the next edge's start: the cell of the point found for
    // one edge is kept for the next.
    const Toy* lastToy = nullptr;
    int32_t lastIndex = -1;
    CellPoint lastCell{0, 0};
    bool lastValid = false;
    for (int32_t l = mToyLists.mObjects[object].mFirstLink; l >= 0; l = mToyLists.mLinks[l].mNext) {
        const ToyEdge& edge = mToyEdges[l];
        VectorF start, end;
        if (!ToyEdgePoints(edge, start, end)) continue;
        CellPoint a, b;
        // When this edge starts where the last one ended, the kept cell is copied and its validity
        // becomes the result; otherwise the point is looked up. For a toy of n points this makes
        // about n lookups instead of 2n.
        const bool startValid =
            edge.mToy == lastToy && edge.mEdgeIndex == lastIndex ? (a = lastCell, lastValid) : CellPointOf(start, a);
        const bool endValid = startValid && CellPointOf(end, b);
        if (startValid) {
            lastToy = edge.mToy;
            lastIndex = NextOutlineIndex(edge.mEdgeIndex, edge.mToy->mWorldPoints.mCount);
            lastCell = b;
            lastValid = endValid;
        } else {
            // Without a valid start the end was not looked up either, so there is no cell to pass
            // on and the next edge finds its own.
            lastToy = nullptr;
        }
        CellBlock block;
        if (!endValid || !BlockOfCells(a, b, block)) continue;  // wholly outside the grid: nothing to file
        if (!FileLinkIn(mToyLists, l, block, start, end, owner)) return false;
    }
    return true;
}

int32_t CollisionGrid::AddToy(Toy* toy) {
    if (!toy) return -1;
    int32_t handle = toy->mGridHandle;
    // A toy that is already filed here keeps its handle and its present cells; it is not filed
    // again. The handle alone proves nothing, since its number may belong to another object by
    // now, so the grid and the stored owner are compared too.
    if (toy->mGrid == this && mToyLists.IsLiveObject(handle) && mToyLists.mObjects[handle].mData == toy)
        return handle;
    int32_t object = mToyLists.AddObject(toy);
    if (object < 0) return -1;
    if (!AddToyEdges(object) || !FileToyEdges(object)) {
        mToyLists.RemoveObject(object);
        return -1;
    }
    // The toy learns its handle and grid only after all steps have succeeded. A failed call leaves
    // its earlier values untouched.
    toy->mGridHandle = object;
    toy->mGrid = this;
    return object;
}

// Brings the cells up to date after the toy's world points have changed. The object, its links and
// its handle stay; only the cell entries are replaced. Unlinking has to come first, or the edges
// would remain in the cells they have left and be entered a second time elsewhere.
bool CollisionGrid::RefileToy(Toy* toy) {
    if (!toy) return false;
    int32_t handle = toy->mGridHandle;
    if (!mToyLists.IsLiveObject(handle) || mToyLists.mObjects[handle].mData != toy) return false;
    mToyLists.UnlinkObject(handle);
    return FileToyEdges(handle);
}

void CollisionGrid::RemoveToy(Toy* toy) {
    if (!toy) return;
    // A toy filed in another grid is passed to that grid, since the handle has a meaning only
    // there. The call goes one step deep, because the other grid finds itself in toy->mGrid.
    if (toy->mGrid && toy->mGrid != this) {
        toy->mGrid->RemoveToy(toy);
        return;
    }
    int32_t handle = toy->mGridHandle;
    if (mToyLists.IsLiveObject(handle) && mToyLists.mObjects[handle].mData == toy) mToyLists.RemoveObject(handle);
    // Both fields are cleared even if the toy was not found in the lists, so no stale handle
    // survives.
    toy->mGridHandle = -1;
    toy->mGrid = nullptr;
}

// Decides whether a cast may hit this toy: not the caster itself, and no toy of the robot given as
// key. The permission is read from the toy that is hit, at the caster's id, and not the other way
// round. A caster whose id lies outside 0 to kMaxToys - 1 is not filtered by id.
inline bool CollisionGrid::AcceptsToy(const Toy* hit, const Toy* caster, const Robot* key) const {
    if (!hit || hit == caster) return false;
    if (caster && caster->mId >= 0 && caster->mId < kMaxToys && !hit->mCollideWithId[caster->mId]) return false;
    if (key && hit->mRobot == key) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Casts
//
// Every cast walks the cells of its block column by column (x outer, y
// inner, the cell index stepping by a row), each cell's terrain entries and
// then its toy entries, in the order of the cells' lists. An entry names the
// data of its edge's object, so that the caster's own edges are passed over
// without looking at them, the whole run of them in a cell at one step; a
// terrain edge carries the box the segment test compares first. The segment
// tests of a cast are counted as they run and reach the statistics once.

int32_t CollisionGrid::CastSegment(Toy* caster, VectorF p0, VectorF p1, ContactRecord* out, int32_t room,
                                   int32_t outlineIndex, bool testTerrain, bool testToys, const BendObject* excluded,
                                   const Robot* key) {
    // Returns the number of crossings found, which can be larger than room; only the first room
    // records are written. The records come in the order of the walk, not sorted along the
    // segment.
    if (!testTerrain && !testToys) return 0;
    CellBlock block;
    if (!BlockOf(p0, p1, block)) return 0;
    CastCounts counts;
    const int32_t found =
        CastSegmentIn(block, caster, p0, p1, out, room, outlineIndex, testTerrain, testToys, excluded, key, counts);
    counts.Raise();
    return found;
}

// The walk shared by CastSegment and CastPolyline, with the block already known. It goes on
// counting after the room is used up, so that a caller can enlarge its buffer to the returned
// number and cast again. Each run takes new stamps, which lets the second one meet the same edges
// anew. Covered terrain edges are tested here, unlike in CastNearest.
__attribute__((always_inline)) inline int32_t CollisionGrid::CastSegmentIn(const CellBlock& block, Toy* caster, VectorF p0, VectorF p1, ContactRecord* out,
                                     int32_t room, int32_t outlineIndex, bool testTerrain, bool testToys,
                                     const BendObject* excluded, const Robot* key, CastCounts& counts) {
    if (!out || room < 0) room = 0;
    const bool stamped = !block.mSingleCell;
    const int32_t worker = stamped ? GetWorkerIndex() : 0;
    const CastStamps terrainStamps = StampsFor(mTerrainLists, stamped && testTerrain, worker);
    const CastStamps toyStamps = StampsFor(mToyLists, stamped && testToys, worker);
    const VectorF d = p1 - p0;
    const SegmentBox box = SegmentBox::Of(p0, p1);
    // Contacts carry the direction of the caster's own outline edge. The cast vector stands in
    // when there is no caster or when outlineIndex is not one of its points.
    VectorF casterEdge = d;
    if (caster) {
        int32_t n = caster->mWorldPoints.mCount;
        if (n >= 2 && outlineIndex >= 0 && outlineIndex < n)
            casterEdge =
                caster->mWorldPoints[NextOutlineIndex(outlineIndex, n)] - caster->mWorldPoints[outlineIndex];
    }
    const GridCellEntry* terrainEntries = mTerrainLists.mEntries.mItems;
    const GridCellEntry* toyEntries = mToyLists.mEntries.mItems;
    const bool whole = IsWholeBlock(block);

    int32_t count = 0;
    for (int32_t x = block.mX0; x <= block.mX1; ++x) {
        int32_t y0 = block.mY0, y1 = block.mY1;
        if (!whole && !RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
        for (int32_t y = y0, cell = x + (y0 << mXBits); y <= y1; ++y, cell += int32_t(1) << mXBits) {
            if (testTerrain) {
                for (int32_t e = mTerrainLists.mCellHeads[cell]; e >= 0; e = terrainEntries[e].mNextInCell) {
                    const int32_t link = terrainEntries[e].mLink;
                    GridSegment* segment = &mTerrainSegments[link];
                    // The excluded object is passed over by its owner before the stamp and the
                    // segment test are spent on it.
                    if (excluded && segment->mObject == excluded) continue;
                    if (!FirstTestOfLink(mTerrainLists, link, stamped, terrainStamps)) continue;
                    VectorF point;
                    float t;
                    if (!counts.Cross(p0, p1, box, segment->mStart, segment->mEnd, segment->mBox, point, t)) continue;
                    // Past the room the crossing is only counted, and nothing is written behind
                    // the caller's buffer.
                    if (count < room) {
                        ContactRecord& record = out[count];
                        BeginCrossing(record, point, t, outlineIndex, segment->mEnd - segment->mStart, d);
                        record.mTerrainEdge = segment;
                        if (caster) {
                            record.mArmA = Arm(point, caster->mPosition);
                            // The factor is minus one minus the restitution: 0.5 gives -1.5.
                            // Terrain contacts leave mNormal, mArmB and mInverseMassSum at the
                            // zeros of ClearRecord; the normal is found through mTerrainEdge.
                            record.mBounce = -(caster->mRestitutionWithTerrain + 1.0f);
                            record.mSlip = caster->mSlippery;
                            record.mEdgeDirection = casterEdge;
                        }
                    }
                    ++count;
                }
            }
            if (testToys) {
                for (int32_t e = OtherOwnersEntry(toyEntries, mToyLists.mCellHeads[cell], caster); e >= 0;
                     e = OtherOwnersEntry(toyEntries, toyEntries[e].mNextInCell, caster)) {
                    const int32_t link = toyEntries[e].mLink;
                    ToyEdge* edge = &mToyEdges[link];
                    const Toy* hit = edge->mToy;
                    if (!AcceptsToy(hit, caster, key)) continue;
                    if (!FirstTestOfLink(mToyLists, link, stamped, toyStamps)) continue;
                    VectorF a, b, point;
                    float t;
                    if (!ToyEdgePoints(*edge, a, b)) continue;
                    // The box of a toy edge is made for each test because its points move, whereas
                    // terrain edges carry theirs ready.
                    if (!counts.Cross(p0, p1, box, a, b, SegmentBox::Of(a, b), point, t)) continue;
                    if (count < room) {
                        ContactRecord& record = out[count];
                        VectorF direction = b - a;
                        BeginCrossing(record, point, t, outlineIndex, direction, d);
                        record.mToyEdge = edge;
                        direction.MakeUnit();
                        record.mNormal = VectorF(direction.mY, -direction.mX);
                        record.mArmB = Arm(point, hit->mPosition);
                        if (caster) {
                            record.mArmA = Arm(point, caster->mPosition);
                            // For two toys the smaller restitution and the larger slipperiness
                            // decide. Restitutions of 0.2 and 0.6 give a bounce factor of -1.2.
                            float restitution =
                                caster->mRestitution < hit->mRestitution ? caster->mRestitution : hit->mRestitution;
                            record.mBounce = -(restitution + 1.0f);
                            record.mSlip = caster->mSlippery > hit->mSlippery ? caster->mSlippery : hit->mSlippery;
                            record.mInverseMassSum = caster->mInverseMass + hit->mInverseMass;
                            record.mEdgeDirection = casterEdge;
                        }
                    }
                    ++count;
                }
            }
        }
    }
    return count;
}

// Casts each edge of the closed outline, the last point joining the first, and collects the
// crossings edge by edge with rising fraction within each edge. OutlineCoverageSweep relies on
// that order. The buffer is emptied first, and fewer than two points give an empty result and
// true. False means that the buffer could not grow and the result is cut short.
bool CollisionGrid::CastPolyline(Array<ContactRecord>& out, const VectorF* points, int32_t count, bool testTerrain,
                                 bool testToys, const BendObject* excluded, Toy* caster, const Robot* key) {
    out.Empty();
    if (!points || count < 2) return true;
    CastCounts counts;
    // Each point's cell is found once: an edge's end is the next edge's start.
    CellPoint first{0, 0}, start{0, 0}, end{0, 0};
    bool firstValid = CellPointOf(points[0], first);
    bool startValid = firstValid;
    start = first;
    bool grown = true;
    for (int32_t i = 0; i < count && grown; ++i) {
        const int32_t next = NextOutlineIndex(i, count);
        const VectorF p0 = points[i];
        const VectorF p1 = points[next];
        bool endValid;
        if (next == 0) {
            end = first;
            endValid = firstValid;
        } else {
            endValid = CellPointOf(p1, end);
        }
        CellBlock block;
        const bool cast = (testTerrain || testToys) && startValid && endValid && BlockOfCells(start, end, block);
        // The end is handed on before an edge can be skipped, so that an edge without a block does
        // not leave the next one with a wrong start cell.
        start = end;
        startValid = endValid;
        if (!cast) continue;
        const int32_t at = out.mCount;
        int32_t room = out.mCapacity - at;
        int32_t found = CastSegmentIn(block, caster, p0, p1, out.mItems + at, room, i, testTerrain, testToys,
                                      excluded, key, counts);
        // The records did not fit, so the buffer grows by its step or to the need, whichever is
        // larger, and the edge is cast again. With a capacity of 16, 14 records held, 5 found and
        // a step of 8, the need is 19 and the step gives 24, so it grows to 24.
        if (found > room) {
            int64_t needed = int64_t(at) + found;
            int64_t stepped = int64_t(out.mCapacity) + (out.mGrowBy > 0 ? out.mGrowBy : 1);
            int64_t capacity = needed > stepped ? needed : stepped;
            grown = capacity <= INT32_MAX && out.Resize(static_cast<int32_t>(capacity), at);
            if (grown) {
                room = out.mCapacity - at;
                found = CastSegmentIn(block, caster, p0, p1, out.mItems + at, room, i, testTerrain, testToys,
                                      excluded, key, counts);
            }
            // If growing failed, only the records that were written are kept. The loop ends after
            // this edge.
            if (found > room) found = room;
        }
        out.mCount = at + found;
        // Stable exchange sort of this edge's crossings by rising fraction.
        ContactRecord* records = out.mItems + at;
        // Only a strictly larger fraction is exchanged, so crossings at the same fraction keep the
        // order in which they were found. The few crossings of one edge are sorted, never those of
        // earlier edges.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (int32_t j = 0; j + 1 < found; ++j) {
                if (records[j].mFraction > records[j + 1].mFraction) {
                    ContactRecord swap = records[j];
                    records[j] = records[j + 1];
                    records[j + 1] = swap;
                    swapped = true;
                }
            }
        }
    }
    counts.Raise();
    return grown;
}

// Finds the nearest edge that the segment enters. The pointers choose the work: terrain is tested
// only with terrainHit given, toys only with toyHit, and leftTerrain is filled only along with
// terrainHit. At most one of the two hits is set. The hit point and the fraction are written only
// on success.
bool CollisionGrid::CastNearest(VectorF p0, VectorF p1, Toy* caster, const Robot* key, VectorF* hitPoint,
                                float* fraction, GridSegment** terrainHit, ToyEdge** toyHit, bool* leftTerrain) {
    if (terrainHit) *terrainHit = nullptr;
    if (toyHit) *toyHit = nullptr;
    if (leftTerrain) *leftTerrain = false;
    const bool testTerrain = terrainHit != nullptr;
    const bool testToys = toyHit != nullptr;
    if (!testTerrain && !testToys) return false;
    CellBlock block;
    if (!BlockOf(p0, p1, block)) return false;
    const bool stamped = !block.mSingleCell;
    const int32_t worker = stamped ? GetWorkerIndex() : 0;
    const CastStamps terrainStamps = StampsFor(mTerrainLists, stamped && testTerrain, worker);
    const CastStamps toyStamps = StampsFor(mToyLists, stamped && testToys, worker);
    const VectorF d = p1 - p0;
    const SegmentBox box = SegmentBox::Of(p0, p1);
    const GridCellEntry* terrainEntries = mTerrainLists.mEntries.mItems;
    const GridCellEntry* toyEntries = mToyLists.mEntries.mItems;
    const int32_t* terrainHeads = mTerrainLists.mCellHeads.mItems;
    const int32_t* toyHeads = mToyLists.mCellHeads.mItems;
    CastCounts counts;

    // The best hit so far, written out at the end.
    float best = 2.0f;
    VectorF bestPoint(0, 0);
    GridSegment* bestSegment = nullptr;
    ToyEdge* bestEdge = nullptr;
    bool found = false, left = false;
    // One cell's entries; a cast within one cell uses no stamps (Stamped false).
    auto walkCell = [&](int32_t cell, auto stampedTag) __attribute__((always_inline)) {
        constexpr bool kStamped = decltype(stampedTag)::value;
        if (testTerrain) {
            for (int32_t e = terrainHeads[cell]; e >= 0; e = terrainEntries[e].mNextInCell) {
                const int32_t link = terrainEntries[e].mLink;
                GridSegment* segment = &mTerrainSegments[link];
                // An edge inside other terrain is no surface that can be struck, so it counts
                // neither as a hit nor for leftTerrain.
                if (segment->mCovered) continue;
                if (!FirstTestOfLink(mTerrainLists, link, kStamped, terrainStamps)) continue;
                VectorF point;
                float t;
                // An edge crossed along its normal is left, not entered. It is tested only if the
                // caller wants to know about it, and it never changes the best hit.
                if (!(Cross(segment->mEnd - segment->mStart, d) > 0.0f)) {
                    // Crossed from the inner side: not a hit.
                    if (leftTerrain &&
                        counts.Cross(p0, p1, box, segment->mStart, segment->mEnd, segment->mBox, point, t))
                        left = true;
                    continue;
                }
                if (counts.Cross(p0, p1, box, segment->mStart, segment->mEnd, segment->mBox, point, t) && t < best) {
                    best = t;
                    bestPoint = point;
                    bestSegment = segment;
                    bestEdge = nullptr;
                    found = true;
                }
            }
        }
        if (testToys) {
            for (int32_t e = OtherOwnersEntry(toyEntries, toyHeads[cell], caster); e >= 0;
                 e = OtherOwnersEntry(toyEntries, toyEntries[e].mNextInCell, caster)) {
                const int32_t link = toyEntries[e].mLink;
                ToyEdge* edge = &mToyEdges[link];
                if (!AcceptsToy(edge->mToy, caster, key)) continue;
                if (!FirstTestOfLink(mToyLists, link, kStamped, toyStamps)) continue;
                VectorF a, b, point;
                float t;
                // The side is checked before the segment test, so edges the cast could only leave
                // cost no test and are not counted.
                if (!ToyEdgePoints(*edge, a, b) || !(Cross(b - a, d) > 0.0f)) continue;
                if (counts.Cross(p0, p1, box, a, b, SegmentBox::Of(a, b), point, t) && t < best) {
                    best = t;
                    bestPoint = point;
                    bestEdge = edge;
                    bestSegment = nullptr;
                    found = true;
                }
            }
        }
    };
    if (block.mSingleCell) {
        walkCell(block.mX0 + (block.mY0 << mXBits), std::false_type());
    } else {
        const bool whole = IsWholeBlock(block);
        for (int32_t x = block.mX0; x <= block.mX1; ++x) {
            int32_t y0 = block.mY0, y1 = block.mY1;
            if (!whole && !RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
            for (int32_t y = y0, cell = x + (y0 << mXBits); y <= y1; ++y, cell += int32_t(1) << mXBits)
                walkCell(cell, std::true_type());
        }
    }
    counts.Raise();
    if (leftTerrain) *leftTerrain = left;
    if (found) {
        if (terrainHit) *terrainHit = bestSegment;
        if (toyHit) *toyHit = bestEdge;
        if (hitPoint) *hitPoint = bestPoint;
        if (fraction) *fraction = best;
    }
    return found;
}

// Tests the segment against all edges of one toy directly, without using the cells, so it works
// for a toy that is not filed. Unlike CastNearest it accepts crossings in both directions. The
// point is written only when a crossing is found.
bool CollisionGrid::CastNearestFraction(VectorF p0, VectorF p1, const Toy* toy, VectorF& point,
                                        float* fraction) const {
    if (!toy) return false;
    const int32_t n = toy->mWorldPoints.mCount;
    if (n < 2) return false;
    const VectorF* points = toy->mWorldPoints.mItems;
    const SegmentBox box = SegmentBox::Of(p0, p1);
    CastCounts counts;
    float best = 2.0f;
    bool found = false;
    for (int32_t k = 0; k < n; ++k) {
        VectorF crossing;
        float t;
        const VectorF& a = points[k];
        const VectorF& b = points[k + 1 < n ? k + 1 : 0];
        if (counts.Cross(p0, p1, box, a, b, SegmentBox::Of(a, b), crossing, t) && t < best) {
            best = t;
            point = crossing;
            found = true;
        }
    }
    counts.Raise();
    if (found && fraction) *fraction = best;
    return found;
}

// Tells whether any uncovered terrain edge crosses the segment, in either direction. It uses no
// stamps: an edge filed in several cells may be tested more than once, which cannot change a yes
// or no answer.
bool CollisionGrid::TerrainBlocks(VectorF p0, VectorF p1) const {
    CellBlock block;
    if (!BlockOf(p0, p1, block)) return false;
    const SegmentBox box = SegmentBox::Of(p0, p1);
    const GridCellEntry* entries = mTerrainLists.mEntries.mItems;
    const bool whole = IsWholeBlock(block);
    CastCounts counts;
    bool blocked = false;
    for (int32_t x = block.mX0; x <= block.mX1 && !blocked; ++x) {
        int32_t y0 = block.mY0, y1 = block.mY1;
        if (!whole && !RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
        for (int32_t y = y0, cell = x + (y0 << mXBits); y <= y1 && !blocked; ++y, cell += int32_t(1) << mXBits) {
            for (int32_t e = mTerrainLists.mCellHeads[cell]; e >= 0 && !blocked; e = entries[e].mNextInCell) {
                const GridSegment& segment = mTerrainSegments[entries[e].mLink];
                if (segment.mCovered) continue;
                VectorF point;
                float t;
                // The first crossing settles the answer, and the condition in all three loops ends
                // the walk.
                blocked = counts.Cross(p0, p1, box, segment.mStart, segment.mEnd, segment.mBox, point, t);
            }
        }
    }
    counts.Raise();
    return blocked;
}

// ---------------------------------------------------------------------------
// Coverage sweep

namespace {

// The body a crossing enters or leaves: its terrain object or its toy.
struct Body {
    // Two crossings belong together when both the address and the kind agree. The sweep compares
    // bodies in this way because different edges of one object must count as the same body.
    const void* mPointer;
    bool mTerrain;
    bool operator==(const Body& o) const { return mPointer == o.mPointer && mTerrain == o.mTerrain; }
};

Body BodyOf(const ContactRecord& crossing) {
    if (crossing.mTerrainEdge) return Body{crossing.mTerrainEdge->mObject, true};
    if (crossing.mToyEdge) return Body{crossing.mToyEdge->mToy, false};
    return Body{nullptr, false};
}

// A stack of crossing indices on a local buffer, on the heap only for long
// outlines, so that the sweeps of several toys can run side by side.
class CrossingStack {
public:
    // Up to 256 indices stay in the local buffer. If a larger buffer cannot be had, the local one
    // remains in use and Push returns false once it is full.
    explicit CrossingStack(int32_t capacity) {
        if (capacity > kLocal && mHeap.Resize(capacity, capacity)) {
            mItems = mHeap.mItems;
            mCapacity = capacity;
        }
    }
    int32_t mCount = 0;
    int32_t operator[](int32_t i) const { return mItems[i]; }
    bool Push(int32_t value) {
        if (mCount >= mCapacity) return false;
        mItems[mCount++] = value;
        return true;
    }
    // The entries above move down and keep their order. Bodies can overlap, so the one left first
    // need not be the one entered last, and removal has to work in the middle.
    void RemoveAt(int32_t position) {
        for (int32_t i = position; i + 1 < mCount; ++i) mItems[i] = mItems[i + 1];
        --mCount;
    }
    // Position of the topmost entry that satisfies the test, or -1.
    template <typename Test>
    int32_t FindTopmost(Test test) const {
        for (int32_t i = mCount - 1; i >= 0; --i)
            if (test(mItems[i])) return i;
        return -1;
    }

private:
    static const int32_t kLocal = 256;
    int32_t mLocal[kLocal];
    Array<int32_t> mHeap;
    int32_t* mItems = mLocal;
    int32_t mCapacity = kLocal;
};

}  // namespace

// Pairs each entry into a body with its exit and derives from the pairs which spans of the outline
// lie inside some body. The crossings must be in outline order, as CastPolyline leaves them, and
// coverage must hold one record per outline point. With no crossings all records are cleared, so
// an outline wholly inside a body is not reported as covered.
void OutlineCoverageSweep(Array<ContactRecord>& crossings, Array<CoverageRecord>& coverage) {
    const int32_t m = crossings.mCount;
    const int32_t n = coverage.mCount;
    ContactRecord* c = crossings.mItems;
    for (int32_t i = 0; i < m; ++i) c[i].mPair = -1;
    if (m == 0) {
        for (int32_t k = 0; k < n; ++k) {
            coverage[k].mTerrain = nullptr;
            coverage[k].mToy = nullptr;
            coverage[k].mCovered = 0;
        }
        return;
    }

    // Both sides are released together, so that a pair is always mutual or absent.
    auto unpair = [&](int32_t i) {
        if (c[i].mPair >= 0) {
            c[c[i].mPair].mPair = -1;
            c[i].mPair = -1;
        }
    };

    // Two crossings form a pair if they concern one body and one enters while the other leaves.
    // The order does not matter: an exit followed by an entry is a span that runs over the first
    // point.
    if (m == 2) {
        if (BodyOf(c[0]) == BodyOf(c[1]) && c[0].mEntering != c[1].mEntering) {
            c[0].mPair = 1;
            c[1].mPair = 0;
        }
    } else {
        CrossingStack stack(m);
        // First pass: which entries are still open at the end of the outline.
        for (int32_t i = 0; i < m; ++i) {
            const Body body = BodyOf(c[i]);
            if (c[i].mEntering) {
                stack.Push(i);
            } else {
                int32_t at = stack.FindTopmost([&](int32_t s) { return BodyOf(c[s]) == body; });
                if (at >= 0) stack.RemoveAt(at);
            }
        }
        // Second pass, from those open entries: pair each exit with its entry.
        for (int32_t i = 0; i < m; ++i) {
            const Body body = BodyOf(c[i]);
            if (c[i].mEntering) {
                // A second entry into a body that is already open does not fit a closed outline.
                // Both entries are dropped and lose their partners, so no span is built on them.
                int32_t at = stack.FindTopmost([&](int32_t s) { return BodyOf(c[s]) == body; });
                if (at >= 0) {
                    const int32_t other = stack[at];
                    stack.RemoveAt(at);
                    unpair(other);
                    unpair(i);
                } else {
                    stack.Push(i);
                }
            } else {
                // An entry that already has its exit is passed over, and an exit without a free
                // entry stays unpaired. Unpaired crossings are ignored by the walk below.
                int32_t at =
                    stack.FindTopmost([&](int32_t s) { return c[s].mPair < 0 && BodyOf(c[s]) == body; });
                if (at >= 0) {
                    const int32_t entry = stack[at];
                    stack.RemoveAt(at);
                    c[entry].mPair = i;
                    c[i].mPair = entry;
                }
            }
        }
    }
    if (n == 0) return;

    // Walk the outline with the spans of the paired crossings.
    CrossingStack stack(2 * m);
    // An entry whose exit comes earlier in the list belongs to a span over the first point, so the
    // outline starts inside that body. Such an entry is put on the stack now and again when the
    // walk reaches it, which is why the stack has room for 2 * m.
    for (int32_t i = 0; i < m; ++i)
        if (c[i].mPair >= 0 && c[i].mEntering && c[i].mPair < i) stack.Push(i);
    auto step = [&](int32_t i, bool& stayed) {
        if (c[i].mPair < 0) return;
        if (c[i].mEntering) {
            stack.Push(i);
        } else {
            const int32_t partner = c[i].mPair;
            int32_t at = stack.FindTopmost([&](int32_t s) { return s == partner; });
            if (at >= 0) stack.RemoveAt(at);
        }
        // One moment with no body open is enough to make the span uncovered, even if another body
        // is entered further along the same edge.
        if (stack.mCount == 0) stayed = false;
    };
    int32_t next = 0;
    for (int32_t k = 0; k < n; ++k) {
        bool stayed = stack.mCount > 0;
        // Crossings on edges before point k are applied first, so the stack then shows the bodies
        // around point k. Example with four points, entering on edge 0 and leaving on edge 2:
        // points 1 and 2 get the body, and only span 1 is covered, because spans 0 and 2 are
        // partly outside.
        for (; next < m && c[next].mPointIndex < k; ++next) step(next, stayed);
        CoverageRecord& record = coverage[k];
        record.mTerrain = nullptr;
        record.mToy = nullptr;
        if (stack.mCount > 0) {
            // Where several bodies overlap, the point is given the one entered last among those
            // still open.
            const ContactRecord& top = c[stack[stack.mCount - 1]];
            if (top.mTerrainEdge)
                record.mTerrain = top.mTerrainEdge->mObject;
            else if (top.mToyEdge)
                record.mToy = top.mToyEdge->mToy;
        }
        if (k > 0) coverage[k - 1].mCovered = stayed ? 1 : 0;
    }
    // The last span, back to the first point: the crossings after the last
    // point alone decide it (an exit on the first edge lies beyond the span).
    bool stayed = stack.mCount > 0;
    for (; next < m; ++next) step(next, stayed);
    coverage[n - 1].mCovered = stayed ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Explosions

bool ExplosionPushAt(const Explosion& explosion, VectorF point, VectorF& push) {
    VectorF d = point - explosion.mCentre;
    // The squares are summed in double and rounded once at the end.
    const float distanceSquared = static_cast<float>(static_cast<double>(d.mX) * static_cast<double>(d.mX) +
                                                     static_cast<double>(d.mY) * static_cast<double>(d.mY));
    // Written in this form, the test refuses a NaN distance as well as a point exactly on the
    // radius. The push is left unchanged when the function returns false.
    if (!(explosion.mRadiusSquared > distanceSquared)) return false;
    const float inverseDistance = d.MakeUnitGetInverseLength();
    const float factor = 1.0f - inverseDistance / explosion.mRadius;
    VectorF result = (d * factor) * explosion.mStrength;
    // A push that overflowed has no meaning; one of strength 0 still reaches
    // the point (it wakes the toy) but pushes nothing.
    if (!std::isfinite(result.mX) || !std::isfinite(result.mY)) return false;
    push = result;
    return true;
}

// Pushes the toy points within reach. The block covers the square around the circle, so
// ExplosionPushAt still has to reject the points in its corners. All rows are visited, since a
// rectangle has no segment to narrow them by.
void CollisionGrid::ApplyExplosion(const Explosion& explosion) {
    const VectorF reach(explosion.mRadius, explosion.mRadius);
    CellBlock block;
    if (!BlockOf(explosion.mCentre - reach, explosion.mCentre + reach, block)) return;
    for (int32_t x = block.mX0; x <= block.mX1; ++x) {
        for (int32_t y = block.mY0; y <= block.mY1; ++y) {
            const int32_t cell = x + (y << mXBits);
            // An edge filed in several cells is visited once per cell.
            for (int32_t e = mToyLists.mCellHeads[cell]; e >= 0; e = mToyLists.mEntries[e].mNextInCell) {
                const ToyEdge& edge = mToyEdges[mToyLists.mEntries[e].mLink];
                Toy* toy = edge.mToy;
                if (!toy || edge.mEdgeIndex < 0 || edge.mEdgeIndex >= toy->mWorldPoints.mCount) continue;
                // An edge stands for its starting point alone. Its end is the start of the next
                // edge and is handled there, and the edge index doubles as the point index for the
                // impulse.
                const VectorF point = toy->mWorldPoints[edge.mEdgeIndex];
                // A point hidden from the centre by an uncovered terrain edge gets nothing, unless
                // the explosion skips this test. The test is a cast of its own for each visited
                // entry.
                if (!explosion.mSkipLineOfSight && TerrainBlocks(explosion.mCentre, point)) continue;
                VectorF push;
                if (!ExplosionPushAt(explosion, point, push)) continue;
                toy->AddPointImpulse(push, edge.mEdgeIndex);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Debug meshes

void CollisionGrid::BuildEdgeMesh() {
    const ColorRGBA startColour(255, 255, 255, 255);
    const ColorRGBA endColour(255, 100, 100, 255);
    Array<VectorF> vertices(4096);
    Array<ColorRGBA> colours(4096);
    for (int32_t o = mTerrainLists.mFirstLiveObject; o >= 0; o = mTerrainLists.mObjects[o].mNext) {
        for (int32_t l = mTerrainLists.mObjects[o].mFirstLink; l >= 0; l = mTerrainLists.mLinks[l].mNext) {
            const GridSegment& segment = mTerrainSegments[l];
            if (segment.mCovered) continue;
            const VectorF middle = (segment.mStart + segment.mEnd) * 0.5f;
            // Two lines are drawn per edge: the edge itself and a tick of kEdgeTickLength from its
            // middle along the normal. The colours run from white to red on both, so the direction
            // of the edge and its outer side can be read off.
            const VectorF line[4] = {segment.mStart, segment.mEnd, middle, middle + segment.mNormal * kEdgeTickLength};
            for (int32_t i = 0; i < 4; ++i) {
                vertices.Add(line[i]);
                colours.Add(i % 2 == 0 ? startColour : endColour);
            }
        }
    }
    // With no uncovered edge, or when the batch refuses the points, the mesh is emptied and does
    // not keep showing the former terrain.
    if (vertices.mCount == 0 ||
        !mEdgeMesh.SetPointsAndColours(kPrimitiveLines, vertices.mItems, vertices.mCount, colours.mItems,
                                       colours.mCount))
        mEdgeMesh.Reset(nullptr);
}

void CollisionGrid::BuildCellMesh() {
    if (mCellCount == 0) {
        mCellMesh.Reset(nullptr);
        return;
    }
    const float x0 = static_cast<float>(mOriginX);
    const float y0 = static_cast<float>(mOriginY);
    const float x1 = static_cast<float>(mOriginX + mCellsX * mCellSize);
    const float y1 = static_cast<float>(mOriginY + mCellsY * mCellSize);
    Array<VectorF> vertices(1024);
    // The grid has one line more than cells on each axis, with two points per line. A grid of 4 by
    // 3 cells needs 5 + 4 = 9 lines and (4 + 3 + 2) * 2 = 18 points.
    if (!vertices.Resize((mCellsX + mCellsY + 2) * 2, 0)) {
        mCellMesh.Reset(nullptr);
        return;
    }
    for (int32_t i = 0; i <= mCellsX; ++i) {
        const float x = static_cast<float>(mOriginX + i * mCellSize);
        vertices.Add(VectorF(x, y0));
        vertices.Add(VectorF(x, y1));
    }
    for (int32_t i = 0; i <= mCellsY; ++i) {
        const float y = static_cast<float>(mOriginY + i * mCellSize);
        vertices.Add(VectorF(x0, y));
        vertices.Add(VectorF(x1, y));
    }
    if (!mCellMesh.SetPointsOneColour(ColorRGBA(100, 100, 100, 255), kPrimitiveLines, vertices.mItems,
                                      vertices.mCount))
        mCellMesh.Reset(nullptr);
}

}  // namespace ZRK
