// The scene's owning list of at most 512 toys with their pool of toy ids and
// the island tables rebuilt every tick.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "render/draw_batch.h"
#include "scene/toy.h"

namespace ZRK {

class CollisionGrid;
class DrawOptions;

class ToyList {
public:
    PtrArray<Toy> mToys;         // the current index is the selected toy
    IndexList mIds;              // toy ids 0..511; freed ids come back last-freed-first
    IndexListPool mIslands;      // bucket k holds the nodes of island k
    Array<Toy*> mIslandToys;     // the toy of each island node
    Array<Toy*> mIslandQueue;    // breadth-first queue of the island builder
    Array<int32_t> mIslandOrder; // the islands' groups, largest first, as the team takes them
    Array<int32_t> mIslandGroup; // each island's group: its root island, or the next island of its group
    int32_t mIslandCount = 0;
    int32_t mIslandBucketsUsed = 0;  // buckets and nodes the last build wrote, so that the
    int32_t mIslandNodesUsed = 0;    // next one rewrites only those
    DrawBatch mIslandOverlay;    // lines between the toys of each island

    ToyList();
    ~ToyList();

    int32_t GetCount() const { return mToys.mCount; }
    Toy* operator[](int32_t i) const { return mToys[i]; }

    // A new empty toy with a fresh id, inserted right after `after` (at the
    // front when `after` is not in the list); null when no id is left.
    Toy* AddToy(Toy* after);
    // A new empty toy appended; the caller gives it an id.
    Toy* NewToy();
    // Frees the toy's id and deletes it; false for a null toy or one not in the list.
    bool RemoveToy(Toy* toy);
    // Deletes every toy, first to last, taking each out of the grid and freeing its id.
    void Clear(CollisionGrid* grid);
    // Lets the toy and every toy of the list collide with each other.
    void EnableCollisionsWith(Toy* toy);
    int32_t CountOuterPoints() const;
    int32_t CountPenContacts() const;
    // Bounds, visibility and batches of every toy (parallel); then, with the
    // option mToyPiles, the island overlay.
    void PrepareDraw(const DrawOptions& options);
    // One line from each toy of an island to the next in the island's list, in
    // the island's colour (red, yellow, green, cyan, blue, magenta, repeating).
    void BuildIslandOverlay();
};

}  // namespace ZRK
