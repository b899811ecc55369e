// The bend grid of a terrain object: a closed loop of four cubic Bezier edges
// around its picture (top, right, bottom, left) with twelve handles, and the
// family of curves interpolated between opposite edges, one per row or column
// of cells, that gives every grid corner its bent position. The pose cycle
// blends a grid between stored poses over time.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/bezier.h"
#include "foundation/random_generator.h"
#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

class ByteStream;

// The edges of a bend grid, clockwise from the top.
enum BendGridEdge {
    kBendEdgeTop = 0,     // top-left -> top-right
    kBendEdgeRight = 1,   // top-right -> bottom-right
    kBendEdgeBottom = 2,  // bottom-right -> bottom-left
    kBendEdgeLeft = 3,    // bottom-left -> top-left
};

// Handles 0..7 are the edges' start and end vectors (edge k: 2k start, 2k + 1
// end); 8..11 the corners top-left, top-right, bottom-right, bottom-left.
constexpr int32_t kBendGridHandleCount = 12;
constexpr int32_t kBendGridFirstCorner = 8;
// The most grid corners a fill can have: its triangles index them in 16 bits.
constexpr int32_t kMaxBendGridCorners = 32767;

// Whether a grid of columns x rows cells is possible: both counts at least 1
// and (columns + 1) x (rows + 1) corners at most kMaxBendGridCorners.
bool BendGridCountsFit(int32_t columns, int32_t rows);

class BendGrid {
public:
    Bezier mEdges[4];
    int32_t mColumns = 0;
    int32_t mRows = 0;
    Array<Bezier> mCurves = Array<Bezier>(1);  // the interpolated rows or columns
    bool mByRows = false;                        // the curves run across the rows (columns >= rows)
    bool mDirty = true;                          // the curves are rebuilt before the next use

    BendGrid() = default;
    BendGrid(const BendGrid&) = delete;
    BendGrid& operator=(const BendGrid&) = delete;

    // Straight edges along the rectangle's sides, their vectors at the thirds.
    void InitFromRect(const RectF& rect);
    // Stores the counts, marking the grid dirty when they changed; false when
    // the counts do not fit (BendGridCountsFit).
    bool SetCellCounts(const VectorI& counts);
    // The edges, the counts and the curve direction of the source (not its
    // curves); the grid is marked dirty.
    void CopyFrom(const BendGrid& source);
    // Evaluates the curves; false, the grid staying dirty, when the counts do not fit.
    bool Rebuild();
    // The bent position of grid corner (column, row); false for a corner
    // outside 0..columns x 0..rows or when the rebuild fails.
    bool MapPoint(const VectorI& corner, VectorF& point);
    // Moves the start and end of all four edges (the vectors stay).
    void Translate(const VectorF& delta);
    // Scales every edge about the centre component-wise.
    void ScaleAbout(const VectorF& factor, const VectorF& centre);
    // Turns every edge about the centre by the angle in radians.
    void RotateAbout(float angle, const VectorF& centre);
    // The mean of the four corners.
    VectorF GetCentre() const;
    // Corners and edge vectors of out between first (t = 0) and last (t = 1);
    // out's counts stay.
    static void Blend(float t, const BendGrid& first, const BendGrid& last, BendGrid& out);
    // The handle within the tolerance of the point: the nearest vector handle
    // when one is strictly nearer than the tolerance, else the nearest corner
    // so near; -1 when none is.
    int32_t PickHandle(const VectorF& point, float tolerance) const;
    // The position of a handle (the point PickHandle measures to); (0, 0) for
    // a bad handle.
    VectorF GetHandlePosition(int32_t handle) const;
    // Adds the delta to a vector handle, or to a corner (in both edges that
    // share it); false for a bad handle or a zero delta.
    bool MoveHandle(int32_t handle, const VectorF& delta);

    // Version 1, the four edges as Bezier records, columns and rows: 141 bytes.
    void Write(ByteStream& stream) const;
    // Reads what Write wrote; a version other than 1 reads nothing more, and
    // the counts are taken only while 4 bytes remain. The grid becomes dirty.
    void Read(ByteStream& stream);

private:
    // Writes a corner into both edges that share it (0 top-left .. 3 bottom-left).
    void SetCorner(int32_t corner, const VectorF& point);
    VectorF GetCorner(int32_t corner) const;
};

// 0.5 x (1 - cos(pi x)), evaluated as two quarter-waves that meet at 0.5.
float EaseInOut(float x);

// Blending of a grid between stored poses: each move goes from pose `from`
// to pose `to` over `period` ticks, the next pair and period chosen when a move
// ends.
class PoseCycle {
public:
    PtrArray<BendGrid> mPoses = PtrArray<BendGrid>(1);
    uint32_t mCounter = 0;
    uint32_t mPeriod = 60;     // ticks
    int32_t mFrom = 0;         // indices into the poses
    int32_t mTo = 1;
    int32_t mPeriodMin = 150;
    int32_t mPeriodMax = 250;
    RandomGenerator mRandom;   // seed 1

    // The counter up by one, held at the period; the next pair when it reaches it.
    void Advance();
    // From and to each move on by one (wrapping), the next period is drawn
    // (periodMin .. periodMax - 1 ticks) and the counter becomes 1. Nothing
    // without poses.
    void NextPair();
    // EaseInOut of counter / period: 1 once the counter reached the period,
    // EaseInOut(0) for a period of 0.
    float GetProgress() const;
    // Blends the grid between the current pair of poses; false without poses.
    bool Apply(BendGrid& grid);
};

}  // namespace ZRK
