// A store of filed bodies for a uniform grid: each object (a terrain object or
// a toy) owns a chain of links (its edges), each link a chain of entries (the
// cells it is filed in), and each cell a list of entries. Everything lives in
// pooled arrays with free lists, so that bodies can be re-filed every tick
// without allocation.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "scene/parallel.h"

namespace ZRK {

// One (edge, cell) pair. Free entries are chained through mNextOfLink.
//
// An object's entries in a cell lie side by side in the cell's list (an
// object is filed whole, at the front, and unfiled whole): a run. The first
// entry of a run knows the entry that follows the run, so that a cast passes
// over the caster's own edges at one step, reading only the entry it reached.
struct GridCellEntry {
    int32_t mLink;
    int32_t mPrevInCell;
    int32_t mNextInCell;
    int32_t mNextOfLink;
    int32_t mCell;
    int32_t mRunNext;   // in the first entry of its object's run in the cell: the entry after the run, -1 for none
    void* mOwner;       // the data of the link's object, so that a cast tells whose edge it is from the cell's list
};

// One edge of an object. Free links are chained through mNext.
struct GridLink {
    int32_t mPrev;
    int32_t mNext;
    int32_t mFirstEntry;
    int32_t mStamp;  // the last query that tested this link
};

// One filed body. Live objects form a list; free ones are chained through mNext.
struct GridObject {
    void* mData;  // the BendObject or Toy
    int32_t mFirstLink;
    int32_t mLinkCount;
    int32_t mPrev;
    int32_t mNext;
    uint8_t mLive;
};

// The stamps one cast marks its tested links with: the links' own stamps
// for the calling thread, an array of its own for each worker of the parallel
// loops, so that casts may run on several threads at once.
struct CastStamps {
    int32_t* mLinkStamps;  // indexed by link number; null: the links' own mStamp
    int32_t mStamp;        // 0: no stamps (a worker without room for them)
};

class GridCellLists {
public:
    int32_t mStamp = 0;
    Array<int32_t> mCellHeads;  // first entry of each cell, -1 = empty
    Array<GridCellEntry> mEntries;
    int32_t mEntryFreeHead = -1;
    int32_t mEntriesInUse = 0;
    Array<GridLink> mLinks;
    int32_t mLinkFreeHead = -1;
    int32_t mLinksInUse = 0;
    Array<GridObject> mObjects;
    int32_t mFirstLiveObject = -1;
    int32_t mObjectFreeHead = -1;
    int32_t mObjectsInUse = 0;
    int32_t mCellCount = 0;
    int32_t mEntryGrowth = 4096;
    int32_t mLinkGrowth = 4096;
    int32_t mObjectGrowth = 256;

    // Frees everything, sizes the cell heads (all -1) and grows each pool once
    // by its growth. False (and an empty store) for fewer than 2 cells or no memory.
    bool Init(int32_t cellCount);
    // A new live object carrying data; -1 when the object pool cannot grow.
    int32_t AddObject(void* data);
    // Unlinks the object from every cell and returns its links and itself to
    // the free lists; false for a number that is not a live object.
    bool RemoveObject(int32_t object);
    // Takes every entry of every link of the object out of its cell; the links
    // stay. False for a number that is not a live object.
    bool UnlinkObject(int32_t object);
    // The next query stamp. Past the largest int32 the counter restarts at 1 and
    // every link's stamp is cleared.
    int32_t NewStamp();
    // The next stamp of the thread of a parallel loop's worker (0: the calling
    // thread, whose stamps are the links' own), its stamp array sized to the
    // links first; stamp 0 when that array cannot grow.
    CastStamps NewStamp(int32_t worker) {
        if (worker <= 0 && mStamp != INT32_MAX) return CastStamps{nullptr, ++mStamp};
        return NewStampSlow(worker);
    }

    bool IsLiveObject(int32_t object) const {
        return object >= 0 && object < mObjects.mCount && mObjects[object].mLive;
    }
    // Gives an object without links `count` new links, chained in order; false
    // when it already has links or the link pool cannot grow.
    bool AddLinks(int32_t object, int32_t count);
    // Returns every link of the object to the free list (their entries
    // unlinked first); the object stays live without links.
    bool ReleaseLinks(int32_t object);
    // Files a link in a cell: a new entry at the front of the cell's list and of
    // the link's entry chain, carrying the data of the link's object. False for
    // a bad link or cell or when the entry pool cannot grow.
    inline bool AddEntry(int32_t link, int32_t cell, void* owner = nullptr);

private:
    // A worker's stamps, one per link, on cache lines of its own.
    struct alignas(64) WorkerStamps {
        int32_t mStamp = 0;
        Array<int32_t> mLinks;
    };
    WorkerStamps mWorkerStamps[kMaxParallelThreads];  // entry 0 is unused

    // NewStamp(worker) past its common case: a worker's stamp, or the calling
    // thread's counter restarting.
    CastStamps NewStampSlow(int32_t worker);
    bool GrowEntries();
    bool GrowLinks(int32_t atLeast);
    bool GrowObjects();
    void UnlinkEntries(int32_t link);
    void FreeAll();
};

inline bool GridCellLists::AddEntry(int32_t link, int32_t cell, void* owner) {
    if (link < 0 || link >= mLinks.mCount || cell < 0 || cell >= mCellCount) return false;
    if (mEntryFreeHead < 0 && !GrowEntries()) return false;
    int32_t index = mEntryFreeHead;
    GridCellEntry& entry = mEntries[index];
    mEntryFreeHead = entry.mNextOfLink;
    entry.mLink = link;
    entry.mCell = cell;
    entry.mOwner = owner;
    entry.mPrevInCell = -1;
    entry.mNextInCell = mCellHeads[cell];
    // The new first entry of its object's run (taking over what follows the
    // run from the old first), or a run of its own before the old head.
    const int32_t head = entry.mNextInCell;
    entry.mRunNext = head >= 0 && mEntries[head].mOwner == owner ? mEntries[head].mRunNext : head;
    if (entry.mNextInCell >= 0) mEntries[entry.mNextInCell].mPrevInCell = index;
    mCellHeads[cell] = index;
    entry.mNextOfLink = mLinks[link].mFirstEntry;
    mLinks[link].mFirstEntry = index;
    ++mEntriesInUse;
    return true;
}

}  // namespace ZRK
