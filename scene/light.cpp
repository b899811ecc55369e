/*
 * Moves a light's colour between random flicker targets, and keeps a uniform grid that finds the
 * items filed near a rectangle. The two parts share no state. SetBounds has to succeed before the
 * grid is of use: it builds the cell heads and the node pool, and until then Insert files nothing
 * and Query gives an empty list. Both turn their rectangle into cells through CellBlock, so filing
 * and finding agree on rounding and clamping. Lists are linked by node index, not by pointer.
 */
#include "scene/light.h"

#include <cmath>

#include "scene/grid_layout.h"

namespace ZRK {

namespace {

const int32_t kNodesPerCell = 8;
const int64_t kMaxCells = int64_t(1) << 20;
// Bounds beyond this many units from the origin are refused: the corners and
// sizes stay well inside int32.
const float kBoundsLimit = 536870912.0f;

ColorRGBAF LerpChannels(const ColorRGBAF& from, const ColorRGBAF& to, float t) {
    return ColorRGBAF(from.mRed + (to.mRed - from.mRed) * t, from.mGreen + (to.mGreen - from.mGreen) * t,
                      from.mBlue + (to.mBlue - from.mBlue) * t, from.mAlpha + (to.mAlpha - from.mAlpha) * t);
}

// A rectangle's corners rounded outward to integers: truncated, then one lower
// for a negative minimum and one higher for a non-negative maximum.
bool RoundOutward(const RectF& rect, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
    const float corners[4] = {rect.mP1.mX, rect.mP1.mY, rect.mP2.mX, rect.mP2.mY};
    // Written as a negated test so that NaN is refused too; the casts below need values that fit
    // int32.
    for (float c : corners)
        if (!(c > -kBoundsLimit && c < kBoundsLimit)) return false;
    // Whole numbers move as well: a minimum of -3.0 gives -4 and a maximum of 5.0 gives 6, while a
    // maximum of -0.5 is cut to 0, already outward.
    x0 = static_cast<int32_t>(rect.mP1.mX) - (rect.mP1.mX < 0.0f ? 1 : 0);
    y0 = static_cast<int32_t>(rect.mP1.mY) - (rect.mP1.mY < 0.0f ? 1 : 0);
    x1 = static_cast<int32_t>(rect.mP2.mX) + (rect.mP2.mX >= 0.0f ? 1 : 0);
    y1 = static_cast<int32_t>(rect.mP2.mY) + (rect.mP2.mY >= 0.0f ? 1 : 0);
    return true;
}

}  // namespace

void Light::StepFlicker() {
    if (!mFlickerOn) return;
    if (mCounter < mPeriod) ++mCounter;
    // The tick that completes a move also starts the next one: with the counter back at 0, the
    // colour lands on the old target, now mFlickerFrom.
    if (mCounter >= mPeriod) {
        mFlickerFrom = mFlickerTo;
        // The colour is drawn before the period; swapping the draws would change the flicker that
        // a given seed produces.
        const float t = mRandom.GetFloat();
        mFlickerTo = LerpChannels(mFlickerLow, mFlickerHigh, t);
        const float t2 = mRandom.GetFloat();
        mCounter = 0;
        // With periods 20 and 60, a draw of 0.5 gives a span of 20 and so a move of 40 ticks.
        const float span = static_cast<float>(mLongestPeriod - mShortestPeriod) * t2;
        mPeriod = static_cast<uint32_t>(mShortestPeriod + static_cast<int32_t>(span));
    }
    // A period of 0 would divide 0 by 0, so it is given progress 0.
    float progress;
    if (mPeriod == 0)
        progress = 0.0f;
    else if (mCounter >= mPeriod)
        progress = 1.0f;
    else
        progress = static_cast<float>(mCounter) / static_cast<float>(mPeriod);
    mColor = LerpChannels(mFlickerFrom, mFlickerTo, progress);
}

bool SpatialGrid::SetBounds(const RectF& bounds) {
    mCellHeads.Free();
    mPool.mNodes.Free();
    mFreeHead = 0;
    mX0 = mY0 = mX1 = mY1 = 0;
    mCellsX = mCellsY = mCellCount = mXBits = 0;
    mCellSize = 256;
    mCellShift = 8;

    // Cells and nodes stay within what an Array can hold.
    GridLayout layout;
    // The count is compared before it is narrowed to int32; at the limit, 8 nodes per cell make
    // 8388608, which still fits.
    if (!LayOutGrid(bounds, mCellShift, 1, layout) || layout.mCellCount > kMaxCells) return false;
    const int32_t count = static_cast<int32_t>(layout.mCellCount);

    mPool.mNodes.mGrowBy = kNodesPerCell * count;
    if (!mCellHeads.Resize(count, count) || !mPool.Grow()) {
        mCellHeads.Free();
        mPool.mNodes.Free();
        return false;
    }
    mCellHeads.Fill(-1);
    mX0 = layout.mX0;
    mY0 = layout.mY0;
    mX1 = layout.mX1;
    mY1 = layout.mY1;
    mCellsX = layout.mCellsX;
    mCellsY = layout.mCellsY;
    mXBits = layout.mXBits;
    mCellCount = count;
    return true;
}

bool SpatialGrid::CellBlock(const RectF& rect, int32_t& cx0, int32_t& cy0, int32_t& cx1, int32_t& cy1) const {
    if (mCellCount == 0) return false;
    int32_t x0, y0, x1, y1;
    if (!RoundOutward(rect, x0, y0, x1, y1)) return false;
    // The upper bounds are exclusive: a rectangle starting at mX1 misses the grid.
    if (x1 < mX0 || y1 < mY0 || x0 >= mX1 || y0 >= mY1 || x1 < x0 || y1 < y0) return false;
    auto cell = [this](int32_t v, int32_t origin, int32_t cells) {
        // With origin 0 and 4 cells, 300 falls in cell 1, 1100 gives 4 and is clamped to 3, and -1
        // gives -1 and is clamped to 0.
        int32_t c = (v - origin) >> mCellShift;
        return c < 0 ? 0 : (c >= cells ? cells - 1 : c);
    };
    cx0 = cell(x0, mX0, mCellsX);
    cy0 = cell(y0, mY0, mCellsY);
    cx1 = cell(x1, mX0, mCellsX);
    cy1 = cell(y1, mY0, mCellsY);
    return true;
}

int32_t SpatialGrid::TakeNode() {
    if (mFreeHead < 0 || mFreeHead >= mPool.mNodes.mCapacity) {
        // Grow chains the new nodes on from the old capacity, where the free
        // chain ended.
        mFreeHead = mPool.mNodes.mCapacity;
        // The head already stands at the old capacity, so after a failed growth the next call
        // tries again.
        if (!mPool.Grow()) return -1;
    }
    const int32_t node = mFreeHead;
    mFreeHead = mPool.mNodes.mItems[node].mNext;
    return node;
}

bool SpatialGrid::Insert(const RectF& rect, int32_t item) {
    int32_t cx0, cy0, cx1, cy1;
    if (!CellBlock(rect, cx0, cy0, cx1, cy1)) return false;
    bool filed = false;
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
        for (int32_t cx = cx0; cx <= cx1; ++cx) {
            const int32_t node = TakeNode();
            // Cells filed before the pool ran out keep the item, so true means at least one cell,
            // not the whole block.
            if (node < 0) return filed;
            const int32_t cell = cx + (cy << mXBits);
            // Bound only after TakeNode, which may grow the pool, so the reference is never held
            // across a growth.
            PoolNode& n = mPool.mNodes.mItems[node];
            n.mValue = item;
            n.mPrev = -1;
            n.mNext = mCellHeads[cell];
            if (n.mNext >= 0) mPool.mNodes.mItems[n.mNext].mPrev = node;
            mCellHeads[cell] = node;
            filed = true;
        }
    }
    return filed;
}

void SpatialGrid::Query(const RectF& rect, Array<int32_t>& output) const {
    output.Empty();
    int32_t cx0, cy0, cx1, cy1;
    if (!CellBlock(rect, cx0, cy0, cx1, cy1)) return;
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
        for (int32_t cx = cx0; cx <= cx1; ++cx) {
            for (int32_t node = mCellHeads[cx + (cy << mXBits)]; node >= 0;
                 node = mPool.mNodes.mItems[node].mNext) {
                // Kept in rising order, each item once.
                const int32_t item = mPool.mNodes.mItems[node].mValue;
                // With {2, 5} in the output, item 3 steps back to index 1 and gives {2, 3, 5};
                // another 5 stops at its equal and is skipped.
                int32_t at = output.mCount;
                while (at > 0 && output[at - 1] > item) --at;
                if (at > 0 && output[at - 1] == item) continue;
                if (!output.InsertAt(at, item)) return;
            }
        }
    }
}

}  // namespace ZRK
