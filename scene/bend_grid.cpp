/*
 * Bends a rectangular grid of cells by four cubic Bezier edges that form a closed loop, and eases
 * such a grid between stored poses. The edges and the cell counts are the source data; the curves
 * between opposite edges are derived from them. Methods that change the source set mDirty, and
 * MapPoint calls Rebuild when it finds the flag set, so several edits in a row cost one rebuild. A
 * PoseCycle picks a pair of poses and a progress value, then hands both to BendGrid::Blend, which
 * overwrites the edges of the target grid.
 */
#include "scene/bend_grid.h"

#include "foundation/byte_stream.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

const uint8_t kBendGridVersion = 1;
const float kOneThird = 0.33333334f;
const float kDegreesToRadians = 0.017453292f;

// The two edges that share each corner: the edge it starts and the edge it ends.
const int32_t kCornerStartsEdge[4] = {kBendEdgeTop, kBendEdgeRight, kBendEdgeBottom, kBendEdgeLeft};
const int32_t kCornerEndsEdge[4] = {kBendEdgeLeft, kBendEdgeTop, kBendEdgeRight, kBendEdgeBottom};

// a + (b - a) t, exactly a at 0 and exactly b at 1.
VectorF LerpPoint(const VectorF& a, const VectorF& b, float t) {
    if (t == 0.0f) return a;
    // In floating point a + (b - a) need not round to b, so the end value is returned directly.
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}

}  // namespace

bool BendGridCountsFit(int32_t columns, int32_t rows) {
    if (columns < 1 || rows < 1) return false;
    // The counts are widened before 1 is added, because neither the largest int32_t plus 1 nor the
    // product need fit 32 bits. 180 x 180 cells give 181 x 181 = 32761 corners and pass; 181 x 181
    // cells give 33124 and do not.
    return (static_cast<int64_t>(columns) + 1) * (static_cast<int64_t>(rows) + 1) <= kMaxBendGridCorners;
}

void BendGrid::InitFromRect(const RectF& rect) {
    const float x0 = rect.mP1.mX, y0 = rect.mP1.mY, x1 = rect.mP2.mX, y1 = rect.mP2.mY;
    Bezier& top = mEdges[kBendEdgeTop];
    Bezier& right = mEdges[kBendEdgeRight];
    Bezier& bottom = mEdges[kBendEdgeBottom];
    Bezier& left = mEdges[kBendEdgeLeft];
    top.mStart = VectorF(x0, y0);
    top.mEnd = VectorF(x1, y0);
    right.mStart = VectorF(x1, y0);
    right.mEnd = VectorF(x1, y1);
    bottom.mStart = VectorF(x1, y1);
    bottom.mEnd = VectorF(x0, y1);
    left.mStart = VectorF(x0, y1);
    left.mEnd = VectorF(x0, y0);
    // Edge vectors are offsets from their own end point, not positions. For a top edge from x = 0
    // to x = 300 the start vector is about +100 and the end vector -100, which puts the handles at
    // 100 and 200.
    top.mStartVector = (top.mEnd - top.mStart) * kOneThird;
    top.mEndVector = -top.mStartVector;
    right.mStartVector = (right.mEnd - right.mStart) * kOneThird;
    right.mEndVector = -right.mStartVector;
    // The bottom edge runs right to left, against the top edge, so it takes the top's two vectors
    // swapped. The left edge does the same with the right.
    bottom.mStartVector = top.mEndVector;
    bottom.mEndVector = top.mStartVector;
    left.mStartVector = right.mEndVector;
    left.mEndVector = right.mStartVector;
    mDirty = true;
}

bool BendGrid::SetCellCounts(const VectorI& counts) {
    if (!BendGridCountsFit(counts.mX, counts.mY)) return false;
    if (counts.mX != mColumns || counts.mY != mRows) {
        mColumns = counts.mX;
        mRows = counts.mY;
        mDirty = true;
    }
    return true;
}

void BendGrid::CopyFrom(const BendGrid& source) {
    if (&source == this) return;
    for (int32_t k = 0; k < 4; ++k) mEdges[k] = source.mEdges[k];
    mColumns = source.mColumns;
    mRows = source.mRows;
    mByRows = source.mByRows;
    mDirty = true;
}

bool BendGrid::Rebuild() {
    if (!BendGridCountsFit(mColumns, mRows)) {
        mDirty = true;
        return false;
    }
    // Curves run along the direction with more cells, which keeps their number small. For 8
    // columns and 3 rows, n is 3: four curves, each later evaluated at nine positions. Equal
    // counts go by rows.
    mByRows = mColumns >= mRows;
    const int32_t n = mByRows ? mRows : mColumns;
    if (!mCurves.Resize(n + 1, n + 1)) {
        mDirty = true;
        return false;
    }
    const Bezier& top = mEdges[kBendEdgeTop];
    const Bezier& right = mEdges[kBendEdgeRight];
    const Bezier& bottom = mEdges[kBendEdgeBottom];
    const Bezier& left = mEdges[kBendEdgeLeft];
    for (int32_t q = 0; q <= n; ++q) {
        // BendGridCountsFit has ensured that n is at least 1, so this never divides by zero.
        const float g = static_cast<float>(q) / static_cast<float>(n);
        Bezier& curve = mCurves[q];
        if (mByRows) {
            // The left edge runs upwards, so its parameter is reversed: at g = 0.25 the left is
            // read at 0.75 and the right, which runs downwards, at 0.25.
            curve.mStart = left.GetPoint(1.0f - g);
            curve.mEnd = right.GetPoint(g);
            // Vectors are paired by the side they sit on. The bottom edge ends at the left, so its
            // end vector belongs with the top's start vector.
            curve.mStartVector = VectorF::LerpAngle(top.mStartVector, bottom.mEndVector, g, true);
            curve.mEndVector = VectorF::LerpAngle(top.mEndVector, bottom.mStartVector, g, true);
        } else {
            curve.mStart = top.GetPoint(g);
            curve.mEnd = bottom.GetPoint(1.0f - g);
            curve.mStartVector = VectorF::LerpAngle(left.mEndVector, right.mStartVector, g, true);
            curve.mEndVector = VectorF::LerpAngle(left.mStartVector, right.mEndVector, g, true);
        }
    }
    mDirty = false;
    return true;
}

bool BendGrid::MapPoint(const VectorI& corner, VectorF& point) {
    const int32_t c = corner.mX, r = corner.mY;
    if (c < 0 || r < 0 || c > mColumns || r > mRows) return false;
    // Counts of 0 x 0 let corner (0, 0) through the range test, but Rebuild refuses them, which
    // keeps zero out of the divisions below.
    if (mDirty && !Rebuild()) return false;
    // In a grid of 8 columns and 3 rows, corner (2, 1) lies on curve 1 at 2 / 8 = 0.25.
    if (mByRows)
        point = mCurves[r].GetPoint(static_cast<float>(c) / static_cast<float>(mColumns));
    else
        point = mCurves[c].GetPoint(static_cast<float>(r) / static_cast<float>(mRows));
    return true;
}

void BendGrid::Translate(const VectorF& delta) {
    for (Bezier& edge : mEdges) {
        edge.mStart = edge.mStart + delta;
        edge.mEnd = edge.mEnd + delta;
    }
    mDirty = true;
}

void BendGrid::ScaleAbout(const VectorF& factor, const VectorF& centre) {
    for (Bezier& edge : mEdges) edge.ScaleAbout(factor, centre);
    mDirty = true;
}

void BendGrid::RotateAbout(float angle, const VectorF& centre) {
    for (Bezier& edge : mEdges) edge.RotateAbout(angle, centre);
    mDirty = true;
}

VectorF BendGrid::GetCentre() const {
    const VectorF sum = GetCorner(0) + GetCorner(1) + GetCorner(2) + GetCorner(3);
    return sum * 0.25f;
}

VectorF BendGrid::GetCorner(int32_t corner) const { return mEdges[kCornerStartsEdge[corner]].mStart; }

// Leaves mDirty alone; Blend and MoveHandle set it after calling this.
void BendGrid::SetCorner(int32_t corner, const VectorF& point) {
    mEdges[kCornerStartsEdge[corner]].mStart = point;
    mEdges[kCornerEndsEdge[corner]].mEnd = point;
}

void BendGrid::Blend(float t, const BendGrid& first, const BendGrid& last, BendGrid& out) {
    for (int32_t corner = 0; corner < 4; ++corner)
        out.SetCorner(corner, LerpPoint(first.GetCorner(corner), last.GetCorner(corner), t));
    for (int32_t k = 0; k < 4; ++k) {
        out.mEdges[k].mStartVector =
            VectorF::LerpAngle(first.mEdges[k].mStartVector, last.mEdges[k].mStartVector, t, true);
        out.mEdges[k].mEndVector = VectorF::LerpAngle(first.mEdges[k].mEndVector, last.mEdges[k].mEndVector, t, true);
    }
    out.mDirty = true;
}

VectorF BendGrid::GetHandlePosition(int32_t handle) const {
    if (handle < 0 || handle >= kBendGridHandleCount) return VectorF(0.0f, 0.0f);
    if (handle >= kBendGridFirstCorner) return GetCorner(handle - kBendGridFirstCorner);
    // Handle 5, for example, is edge 2 and odd, so it is the bottom edge's end vector.
    const Bezier& edge = mEdges[handle / 2];
    return handle % 2 == 0 ? edge.mStart + edge.mStartVector : edge.mEnd + edge.mEndVector;
}

int32_t BendGrid::PickHandle(const VectorF& point, float tolerance) const {
    const float limit = tolerance * tolerance;
    // The vector handles first: they win over a corner at the same place.
    const int32_t groups[2][2] = {{0, kBendGridFirstCorner}, {kBendGridFirstCorner, kBendGridHandleCount}};
    for (const auto& group : groups) {
        int32_t best = -1;
        float bestDistance = 0.0f;
        for (int32_t handle = group[0]; handle < group[1]; ++handle) {
            const float d = (GetHandlePosition(handle) - point).GetLengthSquared();
            // The strict comparison lets the lower handle number win a tie.
            if (best < 0 || d < bestDistance) {
                best = handle;
                bestDistance = d;
            }
        }
        // Distances are squared, so with a tolerance of 5 the limit is 25. A vector handle 4 away
        // is returned here even if a corner is only 1 away.
        if (bestDistance < limit) return best;
    }
    return -1;
}

bool BendGrid::MoveHandle(int32_t handle, const VectorF& delta) {
    if (handle < 0 || handle >= kBendGridHandleCount || delta.IsZero()) return false;
    if (handle >= kBendGridFirstCorner) {
        const int32_t corner = handle - kBendGridFirstCorner;
        // Vectors are offsets, so the handles of both edges at this corner move along with it.
        SetCorner(corner, GetCorner(corner) + delta);
    } else {
        Bezier& edge = mEdges[handle / 2];
        VectorF& vector = handle % 2 == 0 ? edge.mStartVector : edge.mEndVector;
        vector = vector + delta;
    }
    mDirty = true;
    return true;
}

void BendGrid::Write(ByteStream& stream) const {
    stream.WriteByte(kBendGridVersion);
    // The curves are not written, since Rebuild derives them from the edges and counts.
    for (const Bezier& edge : mEdges) edge.Write(stream);
    stream.WriteInt(mColumns);
    stream.WriteInt(mRows);
}

void BendGrid::Read(ByteStream& stream) {
    uint8_t version = 0;
    if (stream.ReadByte(version) && version == kBendGridVersion) {
        for (Bezier& edge : mEdges) {
            const Bezier before = edge;
            edge.Read(stream);
            // The handles a file gives stay within the terrain's reach; a
            // value that is not a number keeps the one the grid had.
            BoundTerrainPoint(edge.mStart, before.mStart);
            BoundTerrainPoint(edge.mEnd, before.mEnd);
            BoundTerrainPoint(edge.mStartVector, before.mStartVector);
            BoundTerrainPoint(edge.mEndVector, before.mEndVector);
        }
        stream.ReadInt(mColumns);
        stream.ReadInt(mRows);
    }
    mDirty = true;
}

float EaseInOut(float x) {
    // The halves mirror each other: 0.25 gives about 0.146 and 0.75 about 0.854.
    if (x < 0.5f) return 0.5f * (1.0f - CosF(2.0f * x * 90.0f * kDegreesToRadians));
    return 1.0f - 0.5f * (1.0f - SinF(2.0f * (x - 0.5f) * 90.0f * kDegreesToRadians));
}

void PoseCycle::Advance() {
    if (mCounter < mPeriod) ++mCounter;
    // The pair changes in the same call that reaches the period, so after tick 59 of 60 the next
    // progress seen is tick 1 of the new move.
    if (mCounter >= mPeriod) NextPair();
}

void PoseCycle::NextPair() {
    const int32_t n = mPoses.mCount;
    if (n <= 0) return;
    // Both indices step together, so three poses run (0, 1), (1, 2), (2, 0) and back to (0, 1).
    mFrom = mFrom + 1 >= n ? 0 : mFrom + 1;
    mTo = mTo + 1 >= n ? 0 : mTo + 1;
    const float u = mRandom.GetFloat();
    const float span = static_cast<float>(mPeriodMax - mPeriodMin) * u;
    // The cast drops the fraction: with limits 150 and 250, a draw of 0.5 gives 150 + 50 = 200
    // ticks.
    mPeriod = static_cast<uint32_t>(mPeriodMin + static_cast<int32_t>(span));
    mCounter = 1;
}

float PoseCycle::GetProgress() const {
    // Tested first, because a period of 0 would otherwise count as a finished move and return 1.
    if (mPeriod == 0) return EaseInOut(0.0f);
    if (mCounter >= mPeriod) return 1.0f;
    return EaseInOut(static_cast<float>(mCounter) / static_cast<float>(mPeriod));
}

bool PoseCycle::Apply(BendGrid& grid) {
    const int32_t n = mPoses.mCount;
    if (n <= 0) return false;
    // Indices are clamped because mTo starts at 1: with a single pose it becomes 0 and the pose is
    // blended with itself.
    const int32_t from = mFrom < 0 ? 0 : (mFrom >= n ? n - 1 : mFrom);
    const int32_t to = mTo < 0 ? 0 : (mTo >= n ? n - 1 : mTo);
    BendGrid::Blend(GetProgress(), *mPoses[from], *mPoses[to], grid);
    return true;
}

}  // namespace ZRK
