/*
 * Keeps pooled, index-linked lists that file objects in the cells of a grid: an object owns a
 * chain of links, a link owns a chain of entries, and an entry also sits in the doubly linked list
 * of its cell. Each pool hands out slots from a free list and grows when that list runs short, so
 * an index stays valid across growth while a reference may not. Init must succeed before objects
 * are added. Removal works downwards, entries first, then links, then the object. The stamps let a
 * cast recognise a link it has already met.
 */
#include "scene/grid_cell_lists.h"

#include <climits>

namespace ZRK {

namespace {

// The pool growths of an initialised store.
const int32_t kEntryGrowth = 10000;
const int32_t kLinkGrowth = 10000;
const int32_t kObjectGrowth = 1000;

}  // namespace

// Leaves the stamps alone: they keep rising across a new Init, so marks from before cannot match a
// later cast.
void GridCellLists::FreeAll() {
    mCellHeads.Free();
    mEntries.Free();
    mLinks.Free();
    mObjects.Free();
    mEntryFreeHead = -1;
    mEntriesInUse = 0;
    mLinkFreeHead = -1;
    mLinksInUse = 0;
    mFirstLiveObject = -1;
    mObjectFreeHead = -1;
    mObjectsInUse = 0;
    mCellCount = 0;
}

bool GridCellLists::Init(int32_t cellCount) {
    FreeAll();
    // A refused count still leaves the store empty, since the previous contents are already freed.
    if (cellCount < 2) return false;
    // Set before the pools grow, because the Grow functions read them.
    mEntryGrowth = kEntryGrowth;
    mLinkGrowth = kLinkGrowth;
    mObjectGrowth = kObjectGrowth;
    if (!mCellHeads.Resize(cellCount, cellCount) || !GrowEntries() || !GrowLinks(0) || !GrowObjects()) {
        FreeAll();
        return false;
    }
    mCellHeads.Fill(-1);
    mCellCount = cellCount;
    return true;
}

// Grows a pool by step slots, chained in front of the free list so that the
// lowest new index is handed out first.
template <typename T, typename Reset>
bool GrowPool(Array<T>& pool, int32_t step, int32_t& freeHead, Reset reset) {
    const int32_t old = pool.mCount;
    // The middle test keeps old + step from overflowing int32_t; on failure the pool's free list
    // is unchanged.
    if (step < 1 || old > INT32_MAX - step || !pool.Resize(old + step, old + step)) return false;
    // With old 4, step 3 and freeHead 2, slot 4 leads to 5, 5 to 6 and 6 to 2, and the head
    // becomes 4.
    for (int32_t i = old; i < old + step; ++i) reset(pool[i], i + 1 < old + step ? i + 1 : freeHead);
    freeHead = old;
    return true;
}

bool GridCellLists::GrowEntries() {
    return GrowPool(
        mEntries, mEntryGrowth > 2 ? mEntryGrowth : 2, mEntryFreeHead,
        [](GridCellEntry& entry, int32_t next) { entry = GridCellEntry{-1, -1, -1, next, -1, -1, nullptr}; });
}

bool GridCellLists::GrowLinks(int32_t atLeast) {
    int32_t step = mLinkGrowth > 1 ? mLinkGrowth : 1;
    if (step < atLeast) step = atLeast;
    return GrowPool(mLinks, step, mLinkFreeHead, [](GridLink& link, int32_t next) {
        link = GridLink{-1, next, -1, 0};
    });
}

bool GridCellLists::GrowObjects() {
    return GrowPool(mObjects, mObjectGrowth > 1 ? mObjectGrowth : 1, mObjectFreeHead,
                    [](GridObject& object, int32_t next) { object = GridObject{nullptr, -1, 0, -1, next, 0}; });
}

int32_t GridCellLists::AddObject(void* data) {
    // The head is read only after this, since growing replaces it.
    if (mObjectFreeHead < 0 && !GrowObjects()) return -1;
    int32_t index = mObjectFreeHead;
    GridObject& object = mObjects[index];
    mObjectFreeHead = object.mNext;
    object.mData = data;
    object.mFirstLink = -1;
    object.mLinkCount = 0;
    object.mLive = 1;
    object.mPrev = -1;
    object.mNext = mFirstLiveObject;
    if (mFirstLiveObject >= 0) mObjects[mFirstLiveObject].mPrev = index;
    mFirstLiveObject = index;
    ++mObjectsInUse;
    return index;
}

// Gives a live object its whole chain at once; an object that still has links is refused and must
// go through ReleaseLinks first. A count of 0 succeeds and adds none.
bool GridCellLists::AddLinks(int32_t object, int32_t count) {
    if (!IsLiveObject(object) || count < 0 || mObjects[object].mLinkCount > 0) return false;
    int32_t free = 0;
    // Counts free links only as far as needed. With 3 free and 5 wanted, the pool grows by at
    // least 2, so the loop below cannot run out and a failure leaves the object untouched.
    for (int32_t l = mLinkFreeHead; l >= 0 && free < count; l = mLinks[l].mNext) ++free;
    if (free < count && !GrowLinks(count - free)) return false;
    int32_t previous = -1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = mLinkFreeHead;
        GridLink& link = mLinks[index];
        mLinkFreeHead = link.mNext;
        link.mPrev = previous;
        link.mNext = -1;
        link.mFirstEntry = -1;
        link.mStamp = 0;
        if (previous >= 0)
            mLinks[previous].mNext = index;
        else
            mObjects[object].mFirstLink = index;
        previous = index;
    }
    mObjects[object].mLinkCount = count;
    mLinksInUse += count;
    return true;
}

// Takes all entries of one link out of their cells and frees them; the link itself stays with its
// object. Neighbouring entries of one owner form a run in a cell, and the run's first entry holds
// in mRunNext the entry after the run.
void GridCellLists::UnlinkEntries(int32_t link) {
    int32_t e = mLinks[link].mFirstEntry;
    while (e >= 0) {
        GridCellEntry& entry = mEntries[e];
        // Saved first, because mNextOfLink is reused below to chain the free list.
        int32_t next = entry.mNextOfLink;
        const int32_t before = entry.mPrevInCell, after = entry.mNextInCell;
        // For a cell holding A1 A2 B1 B2, removing B1 hands its mRunNext to B2, then walks back
        // from A2 to A1 and points A1 at B2. Removing B2 instead changes no mRunNext, as it is not
        // first in its run.
        if (before < 0 || mEntries[before].mOwner != entry.mOwner) {
            // The first entry of its run leaves: the next entry of the run, if
            // any, becomes the first and knows what follows the run; the run
            // before (another object's) is now followed by the entry after.
            if (after >= 0 && mEntries[after].mOwner == entry.mOwner) mEntries[after].mRunNext = entry.mRunNext;
            if (before >= 0) {
                const void* owner = mEntries[before].mOwner;
                int32_t first = before;
                while (mEntries[first].mPrevInCell >= 0 && mEntries[mEntries[first].mPrevInCell].mOwner == owner)
                    first = mEntries[first].mPrevInCell;
                mEntries[first].mRunNext = after;
            }
        }
        if (entry.mPrevInCell >= 0)
            mEntries[entry.mPrevInCell].mNextInCell = entry.mNextInCell;
        else if (entry.mCell >= 0 && entry.mCell < mCellCount)
            mCellHeads[entry.mCell] = entry.mNextInCell;
        if (entry.mNextInCell >= 0) mEntries[entry.mNextInCell].mPrevInCell = entry.mPrevInCell;
        entry.mLink = -1;
        entry.mCell = -1;
        entry.mOwner = nullptr;
        entry.mRunNext = -1;
        entry.mPrevInCell = -1;
        entry.mNextInCell = -1;
        entry.mNextOfLink = mEntryFreeHead;
        mEntryFreeHead = e;
        --mEntriesInUse;
        e = next;
    }
    mLinks[link].mFirstEntry = -1;
}

// Empties the object's links but keeps them, so the object stays live with the same link count.
bool GridCellLists::UnlinkObject(int32_t object) {
    if (!IsLiveObject(object)) return false;
    for (int32_t l = mObjects[object].mFirstLink; l >= 0; l = mLinks[l].mNext) UnlinkEntries(l);
    return true;
}

bool GridCellLists::ReleaseLinks(int32_t object) {
    // Entries must go first, or they would still name links that are already free.
    if (!UnlinkObject(object)) return false;
    GridObject& record = mObjects[object];
    int32_t l = record.mFirstLink;
    while (l >= 0) {
        int32_t next = mLinks[l].mNext;
        mLinks[l].mPrev = -1;
        mLinks[l].mNext = mLinkFreeHead;
        mLinkFreeHead = l;
        --mLinksInUse;
        l = next;
    }
    record.mFirstLink = -1;
    record.mLinkCount = 0;
    return true;
}

// The freed index goes to the front of the free list, so the next AddObject returns it again; an
// index kept after removal may then name another object.
bool GridCellLists::RemoveObject(int32_t object) {
    if (!ReleaseLinks(object)) return false;
    GridObject& record = mObjects[object];
    if (record.mPrev >= 0)
        mObjects[record.mPrev].mNext = record.mNext;
    else
        mFirstLiveObject = record.mNext;
    if (record.mNext >= 0) mObjects[record.mNext].mPrev = record.mPrev;
    record.mData = nullptr;
    record.mLive = 0;
    record.mPrev = -1;
    record.mNext = mObjectFreeHead;
    mObjectFreeHead = object;
    --mObjectsInUse;
    return true;
}

int32_t GridCellLists::NewStamp() {
    // On wrapping, every link is reset to 0 so that no old mark equals a stamp from the restarted
    // count.
    if (mStamp == INT32_MAX) {
        mStamp = 1;
        for (GridLink& link : mLinks) link.mStamp = 0;
    } else {
        ++mStamp;
    }
    return mStamp;
}

CastStamps GridCellLists::NewStampSlow(int32_t worker) {
    // Other worker numbers share the stamps stored in the links themselves, which the null array
    // signals. Workers from 1 up mark their own arrays, so parallel casts do not write to the same
    // marks.
    if (worker <= 0 || worker >= kMaxParallelThreads) return CastStamps{nullptr, NewStamp()};
    WorkerStamps& stamps = mWorkerStamps[worker];
    Array<int32_t>& links = stamps.mLinks;
    const int32_t count = mLinks.mCount;
    if (links.mCount < count) {
        // Links are added only between the parallel loops; the array grows
        // once to the link pool's size and keeps its room.
        const int32_t old = links.mCount;
        // Without room the worker's casts go unstamped: an edge filed in
        // several cells may then be met more than once.
        if (links.mCapacity < count && !links.Resize(mLinks.mCapacity > count ? mLinks.mCapacity : count, old))
            return CastStamps{nullptr, 0};
        links.mCount = count;
        // New places start at 0, which matches none of the worker's stamps, as these are at least
        // 1 after the step below.
        for (int32_t i = old; i < count; ++i) links[i] = 0;
    }
    if (stamps.mStamp == INT32_MAX) {
        stamps.mStamp = 1;
        links.Fill(0);
    } else {
        ++stamps.mStamp;
    }
    return CastStamps{links.mItems, stamps.mStamp};
}

}  // namespace ZRK
