/*
 * Keeps a scene's toys in list order and gives those made by AddToy an id from a fixed pool,
 * separate from the list position, so an id stays put while other toys come and go. Removal
 * returns the id and sets the island count to 0, because the island tables hold plain toy
 * pointers. Drawing prepares the toys in parallel, then can trace each island as coloured lines.
 */
#include "scene/toy_list.h"

#include "scene/collision_grid.h"
#include "scene/draw_options.h"
#include "scene/parallel.h"

namespace ZRK {

ToyList::ToyList() : mToys(32), mIslandToys(1), mIslandQueue(1), mIslandOrder(1), mIslandGroup(1) {
    mIds.Init(kMaxToys);
    mIslands.Init(kMaxToys, kMaxToys);
    mIslandToys.Resize(kMaxToys, kMaxToys);
    mIslandQueue.Resize(kMaxToys, 0);
    mIslandOrder.Resize(kMaxToys, kMaxToys);
    mIslandGroup.Resize(kMaxToys, kMaxToys);
}

ToyList::~ToyList() { mToys.Clear(); }

Toy* ToyList::AddToy(Toy* after) {
    if (mIds.mCount >= kMaxToys) return nullptr;
    int32_t id = mIds.TakeNode();
    if (id < 0) return nullptr;
    Toy* toy = new (std::nothrow) Toy();
    if (!toy) {
        // Each failure path gives the id back, otherwise the pool would shrink by one for good.
        mIds.ReleaseNode(id);
        return nullptr;
    }
    toy->mId = id;
    int32_t index = mToys.IndexOf(after) + 1;  // 0 when not in the list
    if (!mToys.InsertAt(index, toy) && !mToys.Add(toy)) {
        delete toy;
        mIds.ReleaseNode(id);
        return nullptr;
    }
    // Keeps the same toy selected: with toy 2 current, an insert at index 1 moves it to 3, so the
    // current index follows.
    if (mToys.mCount > 1 && mToys.mCurrent >= index) ++mToys.mCurrent;
    return toy;
}

Toy* ToyList::NewToy() { return mToys.AddNew(); }

bool ToyList::RemoveToy(Toy* toy) {
    int32_t index = mToys.IndexOf(toy);
    if (!toy || index < 0) return false;
    if (toy->mId >= 0) mIds.ReleaseNode(toy->mId);
    mIslandCount = 0;  // the island tables must not keep pointing at the toy
    return mToys.RemoveAt(index);
}

void ToyList::Clear(CollisionGrid* grid) {
    while (mToys.mCount > 0) {
        Toy* toy = mToys[0];
        // The grid must let go of the toy while it still exists, so this comes before RemoveAt.
        // RemoveToy does not touch the grid.
        if (grid && toy->mGridHandle >= 0) grid->RemoveToy(toy);
        if (toy->mId >= 0) mIds.ReleaseNode(toy->mId);
        mToys.RemoveAt(0);
    }
    mIslandCount = 0;
}

void ToyList::EnableCollisionsWith(Toy* toy) {
    if (!toy) return;
    for (Toy* other : mToys) {
        // Flags are set on both sides, each indexed by the other toy's id. A toy without an id
        // yet, as NewToy returns it, gets no flag in the others.
        if (toy->mId >= 0 && toy->mId < kMaxToys) other->mCollideWithId[toy->mId] = 1;
        if (other->mId >= 0 && other->mId < kMaxToys) toy->mCollideWithId[other->mId] = 1;
    }
}

int32_t ToyList::CountOuterPoints() const {
    int32_t sum = 0;
    for (Toy* toy : mToys) sum += toy->GetOutlinePointCount();
    return sum;
}

int32_t ToyList::CountPenContacts() const {
    int32_t sum = 0;
    for (Toy* toy : mToys) sum += toy->GetPileCount();
    return sum;
}

void ToyList::PrepareDraw(const DrawOptions& options) {
    Toy** toys = mToys.mItems;
    const RectF view = options.mVisibleRect;
    ParallelFor(mToys.mCount, [toys, &options, view](int32_t i) { toys[i]->PrepareDraw(options, view); });
    if (options.mToyPiles) BuildIslandOverlay();
}

void ToyList::BuildIslandOverlay() {
    static const ColorRGBA kIslandColours[6] = {
        ColorRGBA(255, 0, 0, 255),   ColorRGBA(255, 255, 0, 255), ColorRGBA(0, 255, 0, 255),
        ColorRGBA(0, 255, 255, 255), ColorRGBA(0, 0, 255, 255),   ColorRGBA(255, 0, 255, 255),
    };
    Array<VectorF> points(64);
    Array<ColorRGBA> colours(64);
    for (int32_t k = 0; k < mIslandCount && k < mIslands.mBucketHeads.mCount; ++k) {
        const ColorRGBA colour = kIslandColours[k % 6];
        int32_t node = mIslands.mBucketHeads[k];
        while (node >= 0 && node < mIslandToys.mCount) {
            const int32_t next = mIslands.mNodes[node].mNext;
            // The last node has no successor, so an island of three toys gives two lines and a
            // lone toy none.
            if (next < 0 || next >= mIslandToys.mCount) break;
            points.Add(mIslandToys[node]->mPosition);
            points.Add(mIslandToys[next]->mPosition);
            colours.Add(colour);
            colours.Add(colour);
            node = next;
        }
    }
    if (!mIslandOverlay.SetPointsAndColours(kPrimitiveLines, points.mItems, points.mCount, colours.mItems,
                                            colours.mCount))
        mIslandOverlay.FreeArrays();
}

}  // namespace ZRK
