// The collision grid's casts against the straightforward walk they stand for:
// every cell of the block looked up from its end points' cells as 64-bit
// numbers, every entry's edge read from its record, every segment test a
// call of its own, written out here as the walk was first built. Random
// grids of overlapping terrain objects and toys (long edges among them, some
// reaching past the grid) and random segments (short, long, of no length,
// from edge ends, outside the grid) must give the same crossings in the same
// order, bit for bit, and the same counts of segment tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "foundation/profiler.h"
#include "scene/bend_object.h"
#include "scene/collision_grid.h"
#include "scene/toy.h"

using namespace ZRK;

namespace {

// ---------------------------------------------------------------------------
// The straightforward walk

struct Tests {
    // Goes up on entry to the segment test, before anything is rejected.
    int64_t mCalls = 0;
    // Goes up once the bounding boxes are found to overlap, so it never exceeds mCalls.
    int64_t mChecks = 0;
};

// On a tie or a NaN the second argument comes back, so swapping the arguments can change the bits
// of a result.
float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// Solves a + r * t against the line through c and d, where t is the fraction along a-b. For a =
// (0,0), b = (10,0), c = (4,-2), d = (4,2) the ratio is 16/40 = 0.4 and the crossing is (4,0).
// point and t are written on success alone, so callers must not read them after false.
bool CrossSegmentsWalk(const VectorF& a, const VectorF& b, const VectorF& c, const VectorF& d, VectorF& point,
                       float& t, Tests& tests) {
    ++tests.mCalls;
    // Boxes that merely touch are kept, because the comparison is strict. A pair rejected here
    // counts as a call but not as a check.
    if (MaxF(a.mX, b.mX) < MinF(c.mX, d.mX) || MaxF(c.mX, d.mX) < MinF(a.mX, b.mX)) return false;
    if (MaxF(a.mY, b.mY) < MinF(c.mY, d.mY) || MaxF(c.mY, d.mY) < MinF(a.mY, b.mY)) return false;
    ++tests.mChecks;
    VectorF r = b - a;
    VectorF s = d - c;
    float determinant = Cross(r, s);
    // Parallel segments, collinear overlaps and a segment of no length all end here without a
    // crossing, although they have already counted as a check.
    if (determinant == 0.0f) return false;
    float fraction = Cross(c - a, s) / determinant;
    // Written as a negated range so that a NaN fraction is rejected too; fraction < 0 || fraction
    // > 1 would let it through.
    if (!(fraction >= 0.0f && fraction <= 1.0f)) return false;
    VectorF crossing = a + r * fraction;
    // The crossing is held against c-d on the axis where c-d is longer. On the shorter axis an
    // upright or level edge has no extent, and the slightest rounding of the crossing would put it
    // outside.
    if (std::fabs(s.mX) > std::fabs(s.mY)) {
        if (crossing.mX < MinF(c.mX, d.mX) || crossing.mX > MaxF(c.mX, d.mX)) return false;
    } else {
        if (crossing.mY < MinF(c.mY, d.mY) || crossing.mY > MaxF(c.mY, d.mY)) return false;
    }
    point = crossing;
    t = fraction;
    return true;
}

// Turns a coordinate into a cell number that may lie outside the grid; the caller clips it. NaN is
// the one input that gives false, and cell is then left unset.
bool CellCoordWalk(float v, int32_t origin, int32_t shift, int64_t& cell) {
    if (!(v == v)) return false;
    int64_t whole;
    // The clamp comes before the cast because converting a float beyond the range of int64_t is
    // undefined. It also covers the infinities.
    if (v > 1e15f)
        whole = 1000000000000000;
    else if (v < -1e15f)
        whole = -1000000000000000;
    else
        whole = static_cast<int64_t>(v);
    const int64_t offset = whole - origin;
    // For a negative offset the sign shift yields all ones, so the bias is the cell size less one
    // and the shift below rounds toward zero instead of down. With shift 3, offset -7 becomes 0
    // and lands in cell 0, while -8 becomes -1 and lands in cell -1. Cell 0 therefore also takes
    // in offsets -7 to -1.
    const int64_t bias = (offset >> 63) & ((int64_t(1) << shift) - 1);
    cell = (offset + bias) >> shift;
    return true;
}

// A range of cells, both ends included, already clipped to the grid.
struct Block {
    int32_t mX0, mY0, mX1, mY1;
    // True when both end points fall in one cell before clipping. The casts then skip the stamps,
    // since an edge cannot be met again in a second cell.
    bool mSingleCell;
};

class Walk {
public:
    // Keeps a reference, so the grid must outlive the walk. The casts read the grid's own lists
    // and also write stamps into them, which is why hits can later be compared as pointers.
    explicit Walk(CollisionGrid& grid) : g(grid) {}

    // False means there is nothing to walk: a grid without cells, a NaN coordinate, or a block
    // that lies wholly outside the grid.
    bool BlockOf(VectorF p0, VectorF p1, Block& block) const {
        int64_t x0, y0, x1, y1;
        if (g.mCellCount == 0 || !CellCoordWalk(p0.mX, g.mOriginX, g.mCellShift, x0) ||
            !CellCoordWalk(p0.mY, g.mOriginY, g.mCellShift, y0) ||
            !CellCoordWalk(p1.mX, g.mOriginX, g.mCellShift, x1) ||
            !CellCoordWalk(p1.mY, g.mOriginY, g.mCellShift, y1))
            return false;
        // Taken from the unclipped cells. Two far points clipped into the same border cell still
        // count as separate cells, which costs a stamp but loses no edge.
        block.mSingleCell = x0 == x1 && y0 == y1;
        int64_t loX = x0 < x1 ? x0 : x1, hiX = x0 < x1 ? x1 : x0;
        int64_t loY = y0 < y1 ? y0 : y1, hiY = y0 < y1 ? y1 : y0;
        if (loX < 0) loX = 0;
        if (loY < 0) loY = 0;
        if (hiX > g.mCellsX - 1) hiX = g.mCellsX - 1;
        if (hiY > g.mCellsY - 1) hiY = g.mCellsY - 1;
        // A block wholly left of the grid has loX raised to 0 while hiX stays negative, so an
        // empty range shows up as lo above hi.
        if (loX > hiX || loY > hiY) return false;
        block = Block{int32_t(loX), int32_t(loY), int32_t(hiX), int32_t(hiY), block.mSingleCell};
        return true;
    }

    // Narrows column x of a large block to the rows the segment comes near, so that a long
    // diagonal does not visit the full rectangle. False means the segment misses the column. The
    // rows handed back never leave the block.
    bool RowsNearSegment(const Block& block, VectorF p0, VectorF p1, int32_t x, int32_t& y0, int32_t& y1) const {
        y0 = block.mY0;
        y1 = block.mY1;
        // Up to 4096 cells the full column is walked: 64 by 64 is taken whole, 65 by 64 makes 4160
        // and is narrowed. The product is formed in 64 bits so that it cannot overflow.
        if (int64_t(block.mX1 - block.mX0 + 1) * (block.mY1 - block.mY0 + 1) <= 4096) return true;
        const double size = double(g.mCellSize);
        const double ax = (double(p0.mX) - g.mOriginX) / size, ay = (double(p0.mY) - g.mOriginY) / size;
        const double bx = (double(p1.mX) - g.mOriginX) / size, by = (double(p1.mY) - g.mOriginY) / size;
        double lo = 0, hi = 1;
        const double dx = bx - ax;
        // An upright segment keeps the full 0 to 1 range here, as dividing by dx is impossible;
        // its rows then come from both end points.
        if (dx != 0) {
            // Column x spans x to x + 1, widened by one column on each side to leave slack for
            // rounding. For column 5 these are the fractions at which the segment passes 4 and 7.
            double t0 = (double(x) - 1 - ax) / dx, t1 = (double(x) + 2 - ax) / dx;
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > lo) lo = t0;
            if (t1 < hi) hi = t1;
            if (lo > hi) return false;
        }
        double v0 = ay + (by - ay) * lo, v1 = ay + (by - ay) * hi;
        if (v0 > v1) std::swap(v0, v1);
        // One more row of slack on each side, for the same reason as the columns.
        const double first = std::floor(v0) - 1, last = std::floor(v1) + 1;
        // The comparison is made in double and negated, so a NaN gives no rows. Past it, a bound
        // that gets cast below lies between the block's own rows and fits an int32_t.
        if (!(first <= double(y1) && last >= double(y0))) return false;
        if (first > y0) y0 = static_cast<int32_t>(first);
        if (last < y1) y1 = static_cast<int32_t>(last);
        return y0 <= y1;
    }

    // Lets an edge filed in several cells be tested once per cast: the first meeting writes the
    // cast's stamp on the link, and later ones find it there. Each cast has to draw a new stamp,
    // or marks left by an earlier cast would hide edges from it. Without stamping, each meeting is
    // accepted and nothing is written.
    static bool FirstTest(GridCellLists& lists, int32_t link, bool stamped, int32_t stamp) {
        if (!stamped) return true;
        if (lists.mLinks[link].mStamp == stamp) return false;
        lists.mLinks[link].mStamp = stamp;
        return true;
    }

    // Reads the end points from the toy's current outline rather than from a stored copy. An edge
    // without a toy, with an index outside the outline, or on an outline of fewer than two points
    // has no segment.
    static bool ToyEdgePoints(const ToyEdge& edge, VectorF& start, VectorF& end) {
        const Toy* toy = edge.mToy;
        if (!toy) return false;
        const int32_t n = toy->mWorldPoints.mCount;
        if (n < 2 || edge.mEdgeIndex < 0 || edge.mEdgeIndex >= n) return false;
        start = toy->mWorldPoints[edge.mEdgeIndex];
        // The last edge, n - 1, asks for point n, which wraps round to the first point and closes
        // the outline.
        end = toy->mWorldPoints[WrapOutlineIndex(edge.mEdgeIndex + 1, n)];
        return true;
    }

    // A toy does not hit itself, nor a toy whose own table holds 0 for the caster's id, nor one
    // that carries the key. The table belongs to the hit toy, so A may hit B while B passes
    // through A. A caster with an id outside the table skips that rule, and a null key excludes
    // nobody.
    static bool AcceptsToy(const Toy* hit, const Toy* caster, const Robot* key) {
        if (!hit || hit == caster) return false;
        if (caster && caster->mId >= 0 && caster->mId < kMaxToys && !hit->mCollideWithId[caster->mId]) return false;
        if (key && hit->mRobot == key) return false;
        return true;
    }

    // The offset from position to point, turned by a quarter: (3,4) becomes (-4,3).
    static VectorF Arm(const VectorF& point, const VectorF& position) {
        VectorF r = point - position;
        return VectorF(-r.mY, r.mX);
    }

    // Sets what terrain and toy hits share. Whatever a caller does not fill in afterwards stays
    // zero, such as mNormal and mArmB on a terrain hit.
    static void Begin(ContactRecord& record, VectorF point, float t, int32_t index, VectorF edge, VectorF d) {
        // Clears the padding along with the fields. ExpectSameRecords compares raw bytes, so
        // leftovers between the fields would make equal records differ.
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        record.mPartnerIndex = -1;
        record.mPair = -1;
        record.mPoint = point;
        record.mFraction = t;
        record.mPointIndex = index;
        record.mEdgeIndex = index;
        // 1 when the cast crosses the edge in the direction that CastNearest accepts as a hit, and
        // 0 when it crosses the other way.
        record.mEntering = Cross(edge, d) > 0.0f ? 1 : 0;
    }

    // Returns how many crossings there are, not how many were written: with room 2 and 5
    // crossings, two records are filled and 5 comes back, which tells CastPolyline to grow and
    // cast again. Records come in walk order (column, row, terrain before toys, list order) and
    // are not sorted by fraction.
    int32_t CastSegment(Toy* caster, VectorF p0, VectorF p1, ContactRecord* out, int32_t room, int32_t index,
                        bool testTerrain, bool testToys, const BendObject* excluded, const Robot* key) {
        if (!testTerrain && !testToys) return 0;
        Block block;
        if (!BlockOf(p0, p1, block)) return 0;
        // A null array turns the call into a pure count.
        if (!out || room < 0) room = 0;
        const bool stamped = !block.mSingleCell;
        // A stamp is drawn just for the lists this cast will read, and not at all for a single
        // cell.
        const int32_t terrainStamp = stamped && testTerrain ? g.mTerrainLists.NewStamp() : 0;
        const int32_t toyStamp = stamped && testToys ? g.mToyLists.NewStamp() : 0;
        const VectorF d = p1 - p0;
        // Without a caster, or with an index outside its outline, the cast segment stands in for
        // the edge. Otherwise the direction comes from the outline, which need not agree with p0
        // and p1.
        VectorF casterEdge = d;
        if (caster) {
            const int32_t n = caster->mWorldPoints.mCount;
            if (n >= 2 && index >= 0 && index < n)
                casterEdge = caster->mWorldPoints[WrapOutlineIndex(index + 1, n)] - caster->mWorldPoints[index];
        }
        int32_t count = 0;
        for (int32_t x = block.mX0; x <= block.mX1; ++x) {
            int32_t y0, y1;
            if (!RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
            for (int32_t y = y0; y <= y1; ++y) {
                // Rows lie a power of two apart: with mXBits at 6, column 3 of row 2 is cell 3 +
                // 128 = 131.
                const int32_t cell = x + (y << g.mXBits);
                if (testTerrain) {
                    for (int32_t e = g.mTerrainLists.mCellHeads[cell]; e >= 0;
                         e = g.mTerrainLists.mEntries[e].mNextInCell) {
                        const int32_t link = g.mTerrainLists.mEntries[e].mLink;
                        GridSegment* segment = &g.mTerrainSegments[link];
                        // Skipped before stamping and before the segment test, so edges of the
                        // excluded object do not show up in the counts.
                        if (excluded && segment->mObject == excluded) continue;
                        if (!FirstTest(g.mTerrainLists, link, stamped, terrainStamp)) continue;
                        VectorF point;
                        float t;
                        if (!CrossSegmentsWalk(p0, p1, segment->mStart, segment->mEnd, point, t, mTests)) continue;
                        // Past the room nothing is written, but the crossing is still counted
                        // below.
                        if (count < room) {
                            ContactRecord& record = out[count];
                            Begin(record, point, t, index, segment->mEnd - segment->mStart, d);
                            record.mTerrainEdge = segment;
                            if (caster) {
                                record.mArmA = Arm(point, caster->mPosition);
                                // A restitution of 0.5 gives -1.5. For terrain the caster's values
                                // alone decide; for toys both sides are combined.
                                record.mBounce = -(caster->mRestitutionWithTerrain + 1.0f);
                                record.mSlip = caster->mSlippery;
                                record.mEdgeDirection = casterEdge;
                            }
                        }
                        ++count;
                    }
                }
                if (testToys) {
                    for (int32_t e = g.mToyLists.mCellHeads[cell]; e >= 0; e = g.mToyLists.mEntries[e].mNextInCell) {
                        const int32_t link = g.mToyLists.mEntries[e].mLink;
                        ToyEdge* edge = &g.mToyEdges[link];
                        const Toy* hit = edge->mToy;
                        // Refused toys are dropped before they are stamped or tested, so they add
                        // nothing to the counts.
                        if (!AcceptsToy(hit, caster, key)) continue;
                        if (!FirstTest(g.mToyLists, link, stamped, toyStamp)) continue;
                        VectorF a, b, point;
                        float t;
                        if (!ToyEdgePoints(*edge, a, b)) continue;
                        if (!CrossSegmentsWalk(p0, p1, a, b, point, t, mTests)) continue;
                        if (count < room) {
                            ContactRecord& record = out[count];
                            VectorF direction = b - a;
                            Begin(record, point, t, index, direction, d);
                            record.mToyEdge = edge;
                            direction.MakeUnit();
                            // The unit edge turned by a quarter: an edge running along +x gets the
                            // normal (0,-1). MakeUnit changes direction in place, so it has to
                            // come before this line.
                            record.mNormal = VectorF(direction.mY, -direction.mX);
                            record.mArmB = Arm(point, hit->mPosition);
                            if (caster) {
                                record.mArmA = Arm(point, caster->mPosition);
                                // The less bouncy toy and the more slippery one decide:
                                // restitutions 0.2 and 0.6 give a bounce of -1.2.
                                const float restitution = MinF(caster->mRestitution, hit->mRestitution);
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

    // The polyline cast, each edge cast again when the array had to grow for it.
    bool CastPolyline(Array<ContactRecord>& out, const VectorF* points, int32_t count, bool testTerrain,
                      bool testToys, const BendObject* excluded, Toy* caster, const Robot* key) {
        // Old records are dropped even when there is nothing to cast. Fewer than two points is a
        // success with an empty array; false is kept for a failed Resize.
        out.Empty();
        if (!points || count < 2) return true;
        for (int32_t i = 0; i < count; ++i) {
            const VectorF p0 = points[i];
            // The polyline is closed, its last point joined to the first. Two points are therefore
            // cast twice, once in each direction.
            const VectorF p1 = points[WrapOutlineIndex(i + 1, count)];
            const int32_t start = out.mCount;
            // The cast writes straight into the unused capacity behind mCount, and mCount is
            // raised only after the final cast of this edge.
            int32_t room = out.mCapacity - start;
            int32_t found =
                CastSegment(caster, p0, p1, out.mItems + start, room, i, testTerrain, testToys, excluded, key);
            if (found > room) {
                const int64_t needed = int64_t(start) + found;
                // Growth takes the larger of what is needed and one ordinary step. With capacity
                // 4, 3 records held, 5 found and no step set, needed is 8 and stepped is 5, so the
                // array goes to 8.
                const int64_t stepped = int64_t(out.mCapacity) + (out.mGrowBy > 0 ? out.mGrowBy : 1);
                if (!out.Resize(int32_t(needed > stepped ? needed : stepped), start)) return false;
                room = out.mCapacity - start;
                // mItems and the capacity are read anew, since Resize may have changed both. The
                // repeat also repeats the segment tests, and the expected counts include them.
                found = CastSegment(caster, p0, p1, out.mItems + start, room, i, testTerrain, testToys, excluded, key);
            }
            out.mCount = start + found;
            ContactRecord* records = out.mItems + start;
            // Sorts this edge's records alone, so the array stays grouped by edge with rising
            // fractions inside each group. The strict comparison leaves equal fractions in walk
            // order, which the byte compare depends on.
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
        return true;
    }

    // A null terrainHit or toyHit switches that kind off. On return at most one of the two is set,
    // as a nearer hit of one kind clears the other. hitPoint and fraction keep the caller's values
    // on a miss.
    bool CastNearest(VectorF p0, VectorF p1, Toy* caster, const Robot* key, VectorF* hitPoint, float* fraction,
                     GridSegment** terrainHit, ToyEdge** toyHit, bool* leftTerrain) {
        if (terrainHit) *terrainHit = nullptr;
        if (toyHit) *toyHit = nullptr;
        if (leftTerrain) *leftTerrain = false;
        const bool testTerrain = terrainHit != nullptr;
        const bool testToys = toyHit != nullptr;
        if (!testTerrain && !testToys) return false;
        Block block;
        if (!BlockOf(p0, p1, block)) return false;
        const bool stamped = !block.mSingleCell;
        const int32_t terrainStamp = stamped && testTerrain ? g.mTerrainLists.NewStamp() : 0;
        const int32_t toyStamp = stamped && testToys ? g.mToyLists.NewStamp() : 0;
        const VectorF d = p1 - p0;
        // Higher than any fraction the segment test can give, so the first crossing is taken.
        // Later ones must be strictly nearer, which leaves a tie with the edge met first.
        float best = 2.0f;
        VectorF bestPoint(0, 0);
        bool found = false;
        for (int32_t x = block.mX0; x <= block.mX1; ++x) {
            int32_t y0, y1;
            if (!RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
            for (int32_t y = y0; y <= y1; ++y) {
                const int32_t cell = x + (y << g.mXBits);
                if (testTerrain) {
                    for (int32_t e = g.mTerrainLists.mCellHeads[cell]; e >= 0;
                         e = g.mTerrainLists.mEntries[e].mNextInCell) {
                        const int32_t link = g.mTerrainLists.mEntries[e].mLink;
                        GridSegment* segment = &g.mTerrainSegments[link];
                        // Covered edges cannot be hit here or in TerrainBlocks, whereas
                        // CastSegment does report them.
                        if (segment->mCovered) continue;
                        if (!FirstTest(g.mTerrainLists, link, stamped, terrainStamp)) continue;
                        VectorF point;
                        float t;
                        // Edges crossed the other way, parallel ones and edges of no length cannot
                        // be hits. They are tested just when the caller asks for leftTerrain, so
                        // passing that pointer raises the counts. Testing goes on after the flag
                        // is set, without an early exit.
                        if (!(Cross(segment->mEnd - segment->mStart, d) > 0.0f)) {
                            if (leftTerrain &&
                                CrossSegmentsWalk(p0, p1, segment->mStart, segment->mEnd, point, t, mTests))
                                *leftTerrain = true;
                            continue;
                        }
                        // t is read only after a successful test, which the order of the &&
                        // ensures; before that it holds nothing.
                        if (CrossSegmentsWalk(p0, p1, segment->mStart, segment->mEnd, point, t, mTests) && t < best) {
                            best = t;
                            bestPoint = point;
                            *terrainHit = segment;
                            if (toyHit) *toyHit = nullptr;
                            found = true;
                        }
                    }
                }
                if (testToys) {
                    for (int32_t e = g.mToyLists.mCellHeads[cell]; e >= 0; e = g.mToyLists.mEntries[e].mNextInCell) {
                        const int32_t link = g.mToyLists.mEntries[e].mLink;
                        ToyEdge* edge = &g.mToyEdges[link];
                        if (!AcceptsToy(edge->mToy, caster, key)) continue;
                        if (!FirstTest(g.mToyLists, link, stamped, toyStamp)) continue;
                        VectorF a, b, point;
                        float t;
                        // The direction is checked before the segment test, so toy edges facing
                        // the other way add nothing to the counts.
                        if (!ToyEdgePoints(*edge, a, b) || !(Cross(b - a, d) > 0.0f)) continue;
                        if (CrossSegmentsWalk(p0, p1, a, b, point, t, mTests) && t < best) {
                            best = t;
                            bestPoint = point;
                            *toyHit = edge;
                            if (terrainHit) *terrainHit = nullptr;
                            found = true;
                        }
                    }
                }
            }
        }
        if (found) {
            if (hitPoint) *hitPoint = bestPoint;
            if (fraction) *fraction = best;
        }
        return found;
    }

    // True at the first uncovered terrain edge crossed, in either direction. No stamps are used,
    // so an edge filed in three cells of the block can be tested and counted three times before
    // the answer is known.
    bool TerrainBlocks(VectorF p0, VectorF p1) {
        Block block;
        if (!BlockOf(p0, p1, block)) return false;
        for (int32_t x = block.mX0; x <= block.mX1; ++x) {
            int32_t y0, y1;
            if (!RowsNearSegment(block, p0, p1, x, y0, y1)) continue;
            for (int32_t y = y0; y <= y1; ++y) {
                const int32_t cell = x + (y << g.mXBits);
                for (int32_t e = g.mTerrainLists.mCellHeads[cell]; e >= 0;
                     e = g.mTerrainLists.mEntries[e].mNextInCell) {
                    const GridSegment& segment = g.mTerrainSegments[g.mTerrainLists.mEntries[e].mLink];
                    if (segment.mCovered) continue;
                    VectorF point;
                    float t;
                    if (CrossSegmentsWalk(p0, p1, segment.mStart, segment.mEnd, point, t, mTests)) return true;
                }
            }
        }
        return false;
    }

    // Goes through the toy's outline directly, without cells, stamps or the covering and collision
    // rules, and takes crossings in both directions. toy must not be null. point and fraction stay
    // as they were on a miss.
    bool CastNearestFraction(VectorF p0, VectorF p1, const Toy* toy, VectorF& point, float& fraction) {
        const int32_t n = toy->mWorldPoints.mCount;
        if (n < 2) return false;
        float best = 2.0f;
        bool found = false;
        for (int32_t k = 0; k < n; ++k) {
            VectorF crossing;
            float t;
            if (CrossSegmentsWalk(p0, p1, toy->mWorldPoints[k], toy->mWorldPoints[WrapOutlineIndex(k + 1, n)],
                                  crossing, t, mTests) &&
                t < best) {
                best = t;
                point = crossing;
                found = true;
            }
        }
        if (found) fraction = best;
        return found;
    }

    // Adds up over all casts until the caller resets it.
    Tests mTests;

private:
    CollisionGrid& g;
};

// ---------------------------------------------------------------------------
// Random worlds

// The grid's own counts of segment tests since the last reading.
class TestCounter {
public:
    // The first reading sets the base, so that counts made before this object existed are left
    // out.
    TestCounter() { Read(); }
    Tests Read() {
        const int64_t calls = gProfiler->mItems[kProfilerLineIntersectCalls].AsInt();
        const int64_t checks = gProfiler->mItems[kProfilerLineIntersectChecks].AsInt();
        // The profiler's totals keep rising, so a reading gives the difference and moves the base.
        // Reading just before and just after a grid call isolates that call; the walk counts in
        // mTests and leaves these totals alone.
        Tests since{calls - mCalls, checks - mChecks};
        mCalls = calls;
        mChecks = checks;
        return since;
    }

private:
    int64_t mCalls = 0;
    int64_t mChecks = 0;
};

// One generator feeds the world and the casts, so adding or removing a single draw changes
// everything that follows for that seed.
class RandomGrid {
public:
    explicit RandomGrid(uint32_t seed) : mRandom(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(mRandom); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRandom); }

    // A star-shaped outline around a centre: points at rising angles, at radii
    // of their own; now and then a point far out, giving long edges.
    std::vector<VectorF> Outline(VectorF centre, float radius, int points) {
        std::vector<VectorF> outline;
        const float step = 6.2831853f / float(points);
        for (int i = 0; i < points; ++i) {
            float r = radius * Uniform(0.3f, 1.0f);
            // About one point in 31 goes far out: a radius of 120 can become 960, well past the
            // border at 250.
            if (Int(0, 30) == 0) r *= 8;
            // The jitter stays below one step, which keeps the angles rising: with 4 points the
            // step is about 1.57, and point 1 falls between 1.57 and 2.98, short of point 2 at
            // 3.14.
            const float a = step * (float(i) + Uniform(0.0f, 0.9f));
            outline.push_back(centre + VectorF(std::cos(a) * r, std::sin(a) * r));
        }
        return outline;
    }

    // A grid over -250..250 with terrain objects and toys, some overlapping.
    void Build() {
        // ASSERT macros return from the function they stand in, so Build has to stay void.
        ASSERT_TRUE(mGrid.Setup(RectF(-250, -250, 250, 250)));
        const int terrains = Int(2, 6);
        for (int i = 0; i < terrains; ++i) {
            // An empty object is enough, as it serves as the identity that excluded is compared
            // with. Held by unique_ptr, its address stays put when the vector grows.
            mOwners.emplace_back(new BendObject());
            const std::vector<VectorF> outline =
                Outline(VectorF(Uniform(-200, 200), Uniform(-200, 200)), Uniform(10, 120), Int(3, 40));
            mGrid.AddTerrainObject(mOwners.back().get(), outline.data(), int32_t(outline.size()), Uniform(0, 1),
                                   Int(0, 1) == 1);
        }
        // Comes after the last terrain object, so that the whole terrain is there when edges are
        // marked.
        mGrid.MarkCoveredTerrainEdges();
        const int toys = Int(2, 9);
        for (int i = 0; i < toys; ++i) {
            const std::vector<VectorF> outline =
                Outline(VectorF(Uniform(-220, 220), Uniform(-220, 220)), Uniform(4, 60), Int(3, 30));
            std::unique_ptr<Toy> toy(new Toy());
            const int32_t n = int32_t(outline.size());
            // Room for n + 1 points with a count of n. The extra place holds a closing copy of the
            // first point, which loops up to mCount do not see.
            toy->mWorldPoints.Resize(n + 1, n);
            for (int32_t k = 0; k < n; ++k) toy->mWorldPoints[k] = outline[k];
            toy->mWorldPoints.mItems[n] = outline[0];
            // Ids run from 0 and index mCollideWithId in AcceptsToy.
            toy->mId = i;
            toy->mPosition = VectorFArray::Mean(toy->mWorldPoints.mItems, n);
            toy->mInverseMass = Uniform(0.1f, 2);
            toy->mRestitution = Uniform(0, 1);
            toy->mRestitutionWithTerrain = Uniform(0, 1);
            toy->mSlippery = Uniform(0, 1);
            toy->mRobot = Int(0, 2) == 0 ? Key() : nullptr;
            mToys.push_back(std::move(toy));
        }
        // Each table is filled before its toy is filed. About one entry in six is 0, drawn
        // separately for each toy, so refusals are often one-sided.
        for (auto& toy : mToys) {
            for (int32_t k = 0; k < kMaxToys; ++k) toy->mCollideWithId[k] = Int(0, 5) != 0 ? 1 : 0;
            ASSERT_GE(mGrid.AddToy(toy.get()), 0);
        }
    }

    // A point of the world, now and then an edge's end or outside the grid.
    VectorF Point() {
        const int kind = Int(0, 9);
        // Casts that begin exactly on a vertex exercise fractions of 0 and crossings shared by two
        // edges.
        if (kind == 0 && !mToys.empty()) {
            const Toy& toy = *mToys[size_t(Int(0, int(mToys.size()) - 1))];
            return toy.mWorldPoints[Int(0, toy.mWorldPoints.mCount - 1)];
        }
        if (kind == 1) return VectorF(Uniform(-400, 400), Uniform(-400, 400));
        return VectorF(Uniform(-250, 250), Uniform(-250, 250));
    }

    // A segment from a point: mostly a short step, sometimes long or of no length.
    VectorF End(VectorF start) {
        const int kind = Int(0, 9);
        // A segment of no length has a zero determinant, so it yields no crossing but can still
        // count as a check.
        if (kind == 0) return start;
        if (kind == 1) return Point();
        if (kind == 2) return start + VectorF(Uniform(-600, 600), Uniform(-600, 600));
        return start + VectorF(Uniform(-12, 12), Uniform(-12, 12));
    }

    // Null one time in four. It needs at least one toy, which Build provides.
    Toy* Caster() { return Int(0, 3) == 0 ? nullptr : mToys[size_t(Int(0, int(mToys.size()) - 1))].get(); }
    // A made-up pointer that is compared and never followed. Toys given it in Build are the ones a
    // cast with this key leaves out. It is the address of a member, so a RandomGrid must stay
    // where it was built.
    Robot* Key() { return reinterpret_cast<Robot*>(&mKeyPlace); }

    // Declared before the owners and toys and so destroyed after them.
    CollisionGrid mGrid;
    std::vector<std::unique_ptr<BendObject>> mOwners;
    std::vector<std::unique_ptr<Toy>> mToys;

private:
    std::mt19937 mRandom;
    int mKeyPlace = 0;
};

// Every cell's list holds each object's entries side by side, and the first
// entry of each run names the entry after the run.
void ExpectRunsKnowWhatFollows(const GridCellLists& lists) {
    for (int32_t cell = 0; cell < lists.mCellCount; ++cell) {
        std::vector<int32_t> entries;
        for (int32_t e = lists.mCellHeads[cell]; e >= 0; e = lists.mEntries[e].mNextInCell) entries.push_back(e);
        std::vector<const void*> seen;
        for (size_t i = 0; i < entries.size(); ++i) {
            const GridCellEntry& entry = lists.mEntries[entries[i]];
            // Entries inside a run are passed over; mRunNext is checked on the first entry of a
            // run alone.
            if (i > 0 && lists.mEntries[entries[i - 1]].mOwner == entry.mOwner) continue;
            // An owner that turns up again after its run has ended means that its entries are no
            // longer side by side.
            ASSERT_EQ(std::count(seen.begin(), seen.end(), entry.mOwner), 0) << "cell " << cell;
            seen.push_back(entry.mOwner);
            size_t after = i + 1;
            while (after < entries.size() && lists.mEntries[entries[after]].mOwner == entry.mOwner) ++after;
            // For owners A, A, B in entries 4, 7, 9, entry 4 must name 9 and entry 9 must hold -1.
            ASSERT_EQ(entry.mRunNext, after < entries.size() ? entries[after] : -1) << "cell " << cell;
        }
    }
}

// Compares bytes, so a last-bit difference in a float fails, as does 0 against -0. Both arrays
// need the same starting bytes wherever no record was written.
void ExpectSameRecords(const ContactRecord* a, const ContactRecord* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(ContactRecord)), 0) << "record " << i;
}

void ExpectSameTests(const Tests& grid, const Tests& walk) {
    EXPECT_EQ(grid.mCalls, walk.mCalls);
    EXPECT_EQ(grid.mChecks, walk.mChecks);
}

}  // namespace

TEST(GridCastWalk, SegmentAndPolylineCastsFindTheWalksCrossingsInItsOrder) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        RandomGrid world(seed);
        world.Build();
        Walk walk(world.mGrid);
        TestCounter counter;
        for (int cast = 0; cast < 400; ++cast) {
            const VectorF p0 = world.Point();
            const VectorF p1 = world.End(p0);
            Toy* caster = world.Caster();
            const bool terrain = world.Int(0, 4) != 0, toys = world.Int(0, 4) != 0;
            const BendObject* excluded = world.Int(0, 3) == 0 ? world.mOwners[0].get() : nullptr;
            const Robot* key = world.Int(0, 2) == 0 ? world.Key() : nullptr;
            // Below the 8 records allotted, and often too small for the crossings found, so the
            // cut-off at room is tried as well.
            const int32_t room = world.Int(0, 6);
            const int32_t index = caster ? world.Int(0, caster->mWorldPoints.mCount - 1) : 0;
            std::vector<ContactRecord> mine(8), theirs(8);
            // All 8 records are compared later, including those past room, so both sides start
            // from zero and a write beyond room shows up.
            std::memset(static_cast<void*>(mine.data()), 0, sizeof(ContactRecord) * 8);
            std::memset(static_cast<void*>(theirs.data()), 0, sizeof(ContactRecord) * 8);
            walk.mTests = Tests();
            // Drops whatever was counted since the last reading, leaving just the grid's cast in
            // the next one.
            counter.Read();
            const int32_t found =
                world.mGrid.CastSegment(caster, p0, p1, mine.data(), room, index, terrain, toys, excluded, key);
            const Tests tests = counter.Read();
            ASSERT_EQ(found,
                      walk.CastSegment(caster, p0, p1, theirs.data(), room, index, terrain, toys, excluded, key));
            ExpectSameRecords(mine.data(), theirs.data(), 8);
            ExpectSameTests(tests, walk.mTests);
        }
        // Every toy's outline and a few random polylines, through the grid's growing array.
        for (int polyline = 0; polyline < 30; ++polyline) {
            std::vector<VectorF> points;
            Toy* caster = world.Caster();
            if (caster && polyline % 2 == 0) {
                // Takes the mCount points without the closing copy, since the cast closes the
                // polyline itself.
                points.assign(caster->mWorldPoints.begin(), caster->mWorldPoints.end());
            } else {
                points.push_back(world.Point());
                for (int i = world.Int(1, 20); i > 0; --i) points.push_back(world.End(points.back()));
            }
            const int32_t n = int32_t(points.size());
            const bool terrain = world.Int(0, 4) != 0, toys = world.Int(0, 4) != 0;
            // Both arrays start with the same small capacity, so they have to grow at the same
            // edges. Otherwise the repeated casts would make the counts differ.
            Array<ContactRecord> mine(4), theirs(4);
            walk.mTests = Tests();
            counter.Read();
            ASSERT_TRUE(world.mGrid.CastPolyline(mine, points.data(), n, terrain, toys, nullptr, caster, nullptr));
            const Tests tests = counter.Read();
            ASSERT_TRUE(walk.CastPolyline(theirs, points.data(), n, terrain, toys, nullptr, caster, nullptr));
            ASSERT_EQ(mine.mCount, theirs.mCount);
            ExpectSameRecords(mine.mItems, theirs.mItems, mine.mCount);
            ExpectSameTests(tests, walk.mTests);
        }
    }
}

TEST(GridCastWalk, NearestCastsAndLineOfSightMatchTheWalk) {
    for (uint32_t seed = 101; seed <= 112; ++seed) {
        SCOPED_TRACE(seed);
        RandomGrid world(seed);
        world.Build();
        Walk walk(world.mGrid);
        TestCounter counter;
        for (int cast = 0; cast < 600; ++cast) {
            const VectorF p0 = world.Point();
            const VectorF p1 = world.End(p0);
            Toy* caster = world.Caster();
            const Robot* key = world.Int(0, 2) == 0 ? world.Key() : nullptr;
            const bool terrain = world.Int(0, 4) != 0, toys = world.Int(0, 3) != 0, left = world.Int(0, 1) == 1;
            // Values that mark an untouched output: on a miss both sides must leave the 7s alone,
            // and 7 cannot be a real fraction.
            VectorF myPoint(7, 7), theirPoint(7, 7);
            float myFraction = 7, theirFraction = 7;
            GridSegment *mySegment = nullptr, *theirSegment = nullptr;
            ToyEdge *myEdge = nullptr, *theirEdge = nullptr;
            bool myLeft = false, theirLeft = false;
            walk.mTests = Tests();
            counter.Read();
            const bool mine = world.mGrid.CastNearest(p0, p1, caster, key, &myPoint, &myFraction,
                                                      terrain ? &mySegment : nullptr, toys ? &myEdge : nullptr,
                                                      left ? &myLeft : nullptr);
            const Tests tests = counter.Read();
            const bool theirs = walk.CastNearest(p0, p1, caster, key, &theirPoint, &theirFraction,
                                                 terrain ? &theirSegment : nullptr, toys ? &theirEdge : nullptr,
                                                 left ? &theirLeft : nullptr);
            ASSERT_EQ(mine, theirs);
            EXPECT_EQ(std::memcmp(&myPoint, &theirPoint, sizeof(VectorF)), 0);
            EXPECT_EQ(std::memcmp(&myFraction, &theirFraction, sizeof(float)), 0);
            // Both sides point into the same grid's arrays, so equal pointers mean the same edge,
            // ties included.
            EXPECT_EQ(mySegment, theirSegment);
            EXPECT_EQ(myEdge, theirEdge);
            EXPECT_EQ(myLeft, theirLeft);
            ExpectSameTests(tests, walk.mTests);

            walk.mTests = Tests();
            counter.Read();
            EXPECT_EQ(world.mGrid.TerrainBlocks(p0, p1), walk.TerrainBlocks(p0, p1));
            // The walk has already run by now, but it does not touch the profiler, so the reading
            // holds the grid's tests alone.
            ExpectSameTests(counter.Read(), walk.mTests);

            // Any toy may be the target, even the caster, as this cast applies no collision rules.
            const Toy* target = world.mToys[size_t(world.Int(0, int(world.mToys.size()) - 1))].get();
            VectorF myCrossing(3, 3), theirCrossing(3, 3);
            float myAt = 3, theirAt = 3;
            walk.mTests = Tests();
            counter.Read();
            ASSERT_EQ(world.mGrid.CastNearestFraction(p0, p1, target, myCrossing, &myAt),
                      walk.CastNearestFraction(p0, p1, target, theirCrossing, theirAt));
            EXPECT_EQ(std::memcmp(&myCrossing, &theirCrossing, sizeof(VectorF)), 0);
            EXPECT_EQ(std::memcmp(&myAt, &theirAt, sizeof(float)), 0);
            ExpectSameTests(counter.Read(), walk.mTests);
        }
    }
}

// The cell of a coordinate, found in 32 bits (in the vector lanes) wherever
// that holds, is the one the walk finds in 64 bits, on the borders of that
// range, for NaN and for values far beyond the grid as well.
TEST(GridCastWalk, CellsOfCoordinatesMatchTheWalk) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Setup(RectF(-5000, -5000, 5000, 5000)));
    std::mt19937 random(5);
    // Holds whole cell borders and values just beside them, powers of two near the limits of 32
    // bits, and values that CellCoordWalk clamps or refuses.
    std::vector<float> values = {0.0f, -0.0f, 7.99f, 8.0f, -8.0f, -8.01f, -8192.0f, -8193.0f, 8191.9f,
                                 1073741823.0f, 1073741824.0f, -1073741824.0f, -1073741900.0f, 1e15f, -1e15f,
                                 3e38f, -3e38f, std::nanf(""), INFINITY, -INFINITY};
    for (int i = 0; i < 4000; ++i) {
        values.push_back(std::uniform_real_distribution<float>(-20000, 20000)(random));
        // Spreads magnitudes from below 1 up to 2 to the 39th, far beyond what 32 bits can hold.
        values.push_back(std::ldexp(std::uniform_real_distribution<float>(-1, 1)(random), int(random() % 40)));
    }
    for (float x : values)
        for (float y : {x, -x, 3.5f}) {
            int64_t cx = 0, cy = 0;
            // cx and cy are range-checked only after both conversions succeed, so a NaN on either
            // axis expects -1, the same as a point outside the grid.
            const bool inside = CellCoordWalk(x, grid.mOriginX, grid.mCellShift, cx) &&
                                CellCoordWalk(y, grid.mOriginY, grid.mCellShift, cy) && cx >= 0 &&
                                cx < grid.mCellsX && cy >= 0 && cy < grid.mCellsY;
            EXPECT_EQ(grid.CellIndexOf(VectorF(x, y)), inside ? int32_t(cx) + (int32_t(cy) << grid.mXBits) : -1)
                << x << " " << y;
        }
}

// Toys moved and filed again, taken out and put back, in random order: the
// runs of every cell keep knowing the entries that follow them, and the casts keep
// finding what the walk finds.
TEST(GridCastWalk, RunsStayRightAsToysAreFiledAgainAndTakenOut) {
    for (uint32_t seed = 201; seed <= 208; ++seed) {
        SCOPED_TRACE(seed);
        RandomGrid world(seed);
        world.Build();
        Walk walk(world.mGrid);
        for (int round = 0; round < 40; ++round) {
            Toy& toy = *world.mToys[size_t(world.Int(0, int(world.mToys.size()) - 1))];
            const int action = world.Int(0, 2);
            // mGrid is null while a toy is out, so removal is tried on filed toys alone, and a toy
            // that is out gets filed again whatever the action.
            if (action == 0 || !toy.mGrid) {
                // Moved by a step and filed again (or filed afresh).
                const VectorF step(world.Uniform(-9, 9), world.Uniform(-9, 9));
                // Runs to mCount inclusive, to move the closing copy of the first point along with
                // the rest.
                for (int32_t k = 0; k <= toy.mWorldPoints.mCount; ++k)
                    toy.mWorldPoints.mItems[k] = toy.mWorldPoints.mItems[k] + step;
                if (toy.mGrid)
                    world.mGrid.RefileToy(&toy);
                else
                    world.mGrid.AddToy(&toy);
            } else {
                world.mGrid.RemoveToy(&toy);
            }
            // Checked after each single change, so a failure points to the action that caused it.
            // The terrain lists are checked too, although no action here is meant for them.
            ExpectRunsKnowWhatFollows(world.mGrid.mToyLists);
            ExpectRunsKnowWhatFollows(world.mGrid.mTerrainLists);
            for (int cast = 0; cast < 30; ++cast) {
                const VectorF p0 = world.Point();
                const VectorF p1 = world.End(p0);
                // May be a toy that is out of the grid at the moment; it can still cast, though
                // its own edges are not there to be found.
                Toy* caster = world.Caster();
                ToyEdge *mine = nullptr, *theirs = nullptr;
                GridSegment *mySegment = nullptr, *theirSegment = nullptr;
                VectorF myPoint(1, 1), theirPoint(1, 1);
                EXPECT_EQ(world.mGrid.CastNearest(p0, p1, caster, nullptr, &myPoint, nullptr, &mySegment, &mine),
                          walk.CastNearest(p0, p1, caster, nullptr, &theirPoint, nullptr, &theirSegment, &theirs,
                                           nullptr));
                EXPECT_EQ(mine, theirs);
                EXPECT_EQ(mySegment, theirSegment);
                EXPECT_EQ(std::memcmp(&myPoint, &theirPoint, sizeof(VectorF)), 0);
                ContactRecord a[6], b[6];
                std::memset(static_cast<void*>(a), 0, sizeof(a));
                std::memset(static_cast<void*>(b), 0, sizeof(b));
                // Compares full counts even when there are more than 6 crossings; the records are
                // compared up to those 6.
                ASSERT_EQ(world.mGrid.CastSegment(caster, p0, p1, a, 6, 0, true, true, nullptr, nullptr),
                          walk.CastSegment(caster, p0, p1, b, 6, 0, true, true, nullptr, nullptr));
                ExpectSameRecords(a, b, 6);
            }
        }
    }
}

// Objects filed whole, their links in any order and into any cells, and
// taken out whole, link by link: whatever entry of a run leaves first, the
// runs keep knowing the entries that follow them.
TEST(GridCastWalk, RunsStayRightWhicheverEntryLeavesFirst) {
    std::mt19937 random(9);
    GridCellLists lists;
    ASSERT_TRUE(lists.Init(12));
    const int kObjects = 6, kLinks = 5;
    // Their addresses serve as owners; the values are never read.
    int tags[kObjects];
    int32_t objects[kObjects];
    bool filed[kObjects] = {};
    for (int i = 0; i < kObjects; ++i) {
        objects[i] = lists.AddObject(&tags[i]);
        ASSERT_TRUE(lists.AddLinks(objects[i], kLinks));
    }
    for (int round = 0; round < 600; ++round) {
        const int i = int(random() % kObjects);
        if (filed[i]) {
            // Takes the entries out of the cells but leaves the object its links, which the other
            // branch walks when it files the object again.
            ASSERT_TRUE(lists.UnlinkObject(objects[i]));
        } else {
            std::vector<int32_t> links;
            for (int32_t l = lists.mObjects[objects[i]].mFirstLink; l >= 0; l = lists.mLinks[l].mNext)
                links.push_back(l);
            // Shuffled so that entries of one object reach a cell in changing order, and the one
            // that leaves first may stand anywhere in its run.
            std::shuffle(links.begin(), links.end(), random);
            for (int32_t link : links)
                for (int32_t cell = 0; cell < 12; ++cell)
                    if (random() % 3 == 0) ASSERT_TRUE(lists.AddEntry(link, cell, &tags[i]));
        }
        filed[i] = !filed[i];
        ExpectRunsKnowWhatFollows(lists);
    }
}
