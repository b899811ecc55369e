#include "scene/toy_step.h"

#include "foundation/profiler.h"
#include "scene/collision_grid.h"
#include "scene/explosion.h"
#include "scene/island_solver.h"
#include "scene/joint.h"
#include "scene/parallel.h"
#include "scene/physics_settings.h"
#include "scene/toy_grid.h"
#include "scene/toy_list.h"

namespace ZRK {

namespace {

bool StageOn(int stage) { return gPhysicsSettings->mToyStageEnabled[stage - 1] != 0; }

// The stage's timer runs whether or not the stage is switched on.
template <typename Work>
void RunStage(int stage, const Work& work) {
    const int item = kProfilerToysStage1 + stage - 1;
    gProfiler->BeginTime(item);
    if (StageOn(stage)) work();
    gProfiler->EndTime(item);
}

// Gives an unvisited neighbour a node of the island and queues it.
void Reach(ToyList& list, Toy* toy, int32_t island) {
    if (!toy || toy->mIslandVisited) return;
    const int32_t node = list.mIslands.TakeNode(island);
    if (node < 0 || node >= list.mIslandToys.mCount) return;
    list.mIslandToys[node] = toy;
    toy->mIslandVisited = 1;
    toy->mIsland = island;
    list.mIslandQueue.Add(toy);
}

Toy* ContactToy(const ContactRecord& contact) { return contact.mToyEdge ? contact.mToyEdge->mToy : nullptr; }

// Calls f(other) for every toy the island builder reaches from the toy (null
// included), in the builder's order: the toys its point contacts hit, the
// toys that hit it, its piles' other toys, the toys its outline crosses and
// its joints' other toys. These are also every toy the toy's velocity passes
// touch.
template <typename F>
void ForEachNeighbour(Toy& t, const F& f) {
    for (const ContactRecord& contact : t.mPointContacts) f(ContactToy(contact));
    for (Toy* hit : t.mHitBy) f(hit);
    for (const PenetrationPile& pile : t.mPiles) f(pile.mOtherToy);
    for (const ContactRecord& contact : t.mLineContacts) f(ContactToy(contact));
    for (Joint* joint : t.mJoints) f(joint->GetOtherToy(&t));
}

// A toy whose first stage changes what it shares with other toys: its dents
// carry the anchors and mass terms of its joints and the anchors of its
// particle systems, and its elastic step reads its joints.
bool SharesInPrePlay(const Toy& toy) { return toy.mJoints.mCount > 0 || toy.mLinkedItems.mCount > 0; }

// Stage 1. A toy's forces, dents, elastic step and outline cast change only
// the toy and read of other toys only what no toy changes in this stage
// (their outlines, positions and material), so the toys that share nothing
// step side by side; the others follow in list order, as they would have
// stepped among themselves. The dent timer then shows the last dent step in
// list order of the first group, or else of the second.
void PrePlayToys(VectorF gravity, Toy** items, int32_t n) {
    if (n > kMaxToys || !UseParallelLoop(n)) {
        for (int32_t i = 0; i < n; ++i) items[i]->PrePlay(gravity);
        return;
    }
    // Each toy's dent time on a cache line of its own.
    struct alignas(64) DeformTime {
        ProfilerTimeRecord mRecord;
    };
    DeformTime deformTimes[kMaxToys];
    ParallelFor(n, [&](int32_t i) {
        deformTimes[i].mRecord.mSamples = 0;
        if (SharesInPrePlay(*items[i])) return;
        SetDeformTimer(&deformTimes[i].mRecord);
        items[i]->PrePlay(gravity);
        SetDeformTimer(nullptr);
    });
    for (int32_t i = n - 1; i >= 0; --i) {
        if (!deformTimes[i].mRecord.mSamples) continue;
        gProfiler->mItems[kProfilerDeformationsPlaytime].AsTime() = deformTimes[i].mRecord;
        break;
    }
    for (int32_t i = 0; i < n; ++i)
        if (SharesInPrePlay(*items[i])) items[i]->PrePlay(gravity);
}

// Stage 6: the predicted outlines, the point sweeps and their resolved ends,
// then each toy filed in the hit-by lists of the toys it hit. The first three
// change only their own toy and read of other toys only their current
// outlines, so they run side by side; the filing follows in list order.
void CollideToys(Toy** items, int32_t n) {
    if (!UseParallelLoop(n)) {
        for (int32_t i = 0; i < n; ++i) items[i]->PredictWorldPoints();
        for (int32_t i = 0; i < n; ++i) {
            items[i]->CollideTerrainPoints();
            items[i]->RespondTerrainContacts();
        }
        return;
    }
    ParallelFor(n, [items](int32_t i) {
        items[i]->PredictWorldPoints();
        items[i]->SweepPoints();
        items[i]->RespondTerrainContacts();
    });
    for (int32_t i = 0; i < n; ++i) items[i]->FileHitBy();
}

// Stage 11: the impulses left, the sleep test and the new pose, then every
// awake toy's edges filed again at its new place, in list order (which keeps
// every cell's list in the order the casts depend on). Serial: the filing is
// most of the stage's work and must run in order, and the little that could
// run side by side would leave the toys' new outlines in other cores' caches
// just before the filing reads them.
void EndPlayToys(CollisionGrid& grid, Toy** items, int32_t n) {
    for (int32_t i = 0; i < n; ++i) items[i]->EndPlay();
    for (int32_t i = 0; i < n; ++i)
        if (!items[i]->mSleeping) RefileToyEdges(grid, *items[i]);
}

}  // namespace

void UpdateJointAnchors(PtrArray<Joint>& joints) {
    Joint** items = joints.mItems;
    ParallelFor(joints.mCount, [items](int32_t i) { items[i]->UpdateWorldAnchors(); }, kParallelMinimumTiny);
}

namespace {

// Puts the island tables back as IndexListPool::Init(kMaxToys, kMaxToys)
// leaves them, rewriting only what the last build wrote: the buckets of its
// islands, the nodes it took (in order from node 0) and the node after them,
// whose back link the last take cleared.
void ResetIslandTables(ToyList& list) {
    IndexListPool& pool = list.mIslands;
    if (pool.mBucketHeads.mCount != kMaxToys || pool.GetSize() != kMaxToys) {
        pool.Init(kMaxToys, kMaxToys);
    } else {
        const int32_t buckets = list.mIslandBucketsUsed < kMaxToys ? list.mIslandBucketsUsed : kMaxToys;
        const int32_t nodes = list.mIslandNodesUsed < kMaxToys ? list.mIslandNodesUsed : kMaxToys;
        for (int32_t b = 0; b < buckets; ++b) pool.mBucketHeads[b] = -1;
        for (int32_t k = 0; k <= nodes; ++k) {
            pool.mNodes[k].mNext = k + 1;
            pool.mNodes[k].mPrev = k - 1;
        }
        pool.mFreeHead = 0;
    }
    list.mIslandBucketsUsed = 0;
    list.mIslandNodesUsed = 0;
}

}  // namespace

void BuildIslands(ToyList& list) {
    ResetIslandTables(list);
    list.mIslandCount = 0;
    for (Toy* toy : list.mToys) {
        toy->mIslandVisited = 0;
        toy->mIsland = -1;
    }

    for (Toy* start : list.mToys) {
        if (start->mIslandVisited) continue;
        const int32_t island = list.mIslandCount;
        list.mIslandQueue.Empty();
        list.mIslandQueue.Add(start);
        while (list.mIslandQueue.mCount > 0) {
            Toy* t = list.mIslandQueue[0];
            list.mIslandQueue.RemoveAt(0);
            if (!t->mIslandVisited) {
                const int32_t node = list.mIslands.TakeNode(island);
                if (node >= 0 && node < list.mIslandToys.mCount) {
                    list.mIslandToys[node] = t;
                    t->mIsland = island;
                }
                t->mIslandVisited = 1;
            }
            ForEachNeighbour(*t, [&list, island](Toy* other) { Reach(list, other, island); });
        }
        ++list.mIslandCount;
    }
    list.mIslandBucketsUsed = list.mIslandCount;
    list.mIslandNodesUsed = list.mIslands.mFreeHead;
}

void SolveIsland(ToyList& list, int32_t island) {
    if (island < 0 || island >= list.mIslandCount || island >= list.mIslands.mBucketHeads.mCount) return;
    const int32_t head = list.mIslands.mBucketHeads[island];
    auto next = [&list](int32_t node) { return list.mIslands.mNodes[node].mNext; };

    // Sleep check: an island whose toys all sleep, none woken by a changed
    // joint, stays at rest; a lone sleeping toy is still solved.
    int32_t count = 0;
    bool solve = false;
    for (int32_t node = head; node >= 0; node = next(node)) {
        ++count;
        Toy* toy = list.mIslandToys[node];
        if (!toy->mSleeping || toy->WakeJointed()) {
            solve = true;
            break;
        }
    }
    if (!solve && count > 1) {
        for (int32_t node = head; node >= 0; node = next(node)) {
            Toy* toy = list.mIslandToys[node];
            toy->mVelocity = VectorF(0, 0);
            toy->mAngularVelocity = 0;
            toy->mWorkVelocity = VectorF(0, 0);
            toy->mWorkAngularVelocity = 0;
        }
        return;
    }

    // The toys in solve order: from the bucket's head.
    Toy* toys[kMaxToys];
    int32_t solved = 0;
    for (int32_t node = head; node >= 0 && solved < kMaxToys; node = next(node)) toys[solved++] = list.mIslandToys[node];
    RunVelocityPasses(toys, solved);
}

namespace {

// The root of an island's group (its smallest island), halving the path.
int32_t GroupRoot(int32_t* parent, int32_t island) {
    while (parent[island] != island) {
        parent[island] = parent[parent[island]];
        island = parent[island];
    }
    return island;
}

}  // namespace

int32_t GroupIslands(const ToyList& list, int32_t* next, int32_t* order) {
    const int32_t count = list.mIslandCount;
    if (count <= 0 || count > kMaxToys || list.mIslands.mBucketHeads.mCount < count) return 0;
    const IndexListPool& pool = list.mIslands;
    int32_t parent[kMaxToys];
    for (int32_t k = 0; k < count; ++k) parent[k] = k;
    bool complete = true;
    for (int32_t k = 0; k < count && complete; ++k) {
        for (int32_t node = pool.mBucketHeads[k]; node >= 0 && complete; node = pool.mNodes[node].mNext) {
            ForEachNeighbour(*list.mIslandToys[node], [&](Toy* other) {
                if (!other) return;
                const int32_t j = other->mIsland;
                if (j < 0 || j >= count) {
                    complete = false;
                    return;
                }
                const int32_t a = GroupRoot(parent, k);
                const int32_t b = GroupRoot(parent, j);
                if (a < b)
                    parent[b] = a;
                else if (b < a)
                    parent[a] = b;
            });
        }
    }
    if (!complete) return 0;

    // A root is its group's smallest island, so it comes before the rest.
    int32_t sizes[kMaxToys];
    int32_t tails[kMaxToys];
    int32_t groups = 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t size = 0;
        for (int32_t node = pool.mBucketHeads[k]; node >= 0; node = pool.mNodes[node].mNext) ++size;
        next[k] = -1;
        const int32_t root = GroupRoot(parent, k);
        if (root != k) {
            next[tails[root]] = k;
            tails[root] = k;
            sizes[root] += size;
            continue;
        }
        tails[k] = k;
        sizes[k] = size;
        order[groups++] = k;
    }
    // The largest first, so that no thread is left with a big one at the end
    // and the largest stays on the calling thread: a stable insertion sort,
    // cheap for the few groups of a heap and the many single toys of a
    // scattered scene.
    for (int32_t g = 1; g < groups; ++g) {
        const int32_t root = order[g];
        int32_t at = g;
        while (at > 0 && sizes[order[at - 1]] < sizes[root]) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = root;
    }
    return groups;
}

namespace {

// An island of at least this many toys has rows enough for its passes to
// run side by side on the team.
const int32_t kTeamIslandToys = 320;

int32_t IslandSize(const ToyList& list, int32_t island) {
    int32_t size = 0;
    for (int32_t node = list.mIslands.mBucketHeads[island]; node >= 0; node = list.mIslands.mNodes[node].mNext) ++size;
    return size;
}

}  // namespace

void SolveIslands(ToyList& list) {
    const int32_t count = list.mIslandCount;
    int32_t groups = 0;
    if (count >= 2 && count <= kMaxToys && UseParallelLoop(list.GetCount()) && list.mIslandOrder.mCount >= count &&
        list.mIslandGroup.mCount >= count)
        groups = GroupIslands(list, list.mIslandGroup.mItems, list.mIslandOrder.mItems);
    if (groups < 2) {
        for (int32_t k = 0; k < count; ++k) SolveIsland(list, k);
        return;
    }
    // A group that holds a large island and outweighs all the others goes
    // first, its islands' passes side by side on the team; the other groups
    // then side by side.
    int32_t* order = list.mIslandOrder.mItems;
    const int32_t* next = list.mIslandGroup.mItems;
    int32_t firstSize = 0, restSize = 0;
    bool large = false;
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t k = order[g]; k >= 0; k = next[k]) {
            const int32_t size = IslandSize(list, k);
            if (g > 0) {
                restSize += size;
                continue;
            }
            firstSize += size;
            if (size >= kTeamIslandToys) large = true;
        }
    }
    if (large && firstSize > 2 * restSize) {
        for (int32_t k = order[0]; k >= 0; k = next[k]) SolveIsland(list, k);
        ++order;
        --groups;
        if (groups < 2) {
            if (groups == 1)
                for (int32_t k = order[0]; k >= 0; k = next[k]) SolveIsland(list, k);
            return;
        }
    }
    struct Context {
        ToyList* mList;
        const int32_t* mOrder;
        const int32_t* mNext;
    } context = {&list, order, next};
    // One group per chunk, claimed in order; its islands in rising order, as
    // they would be solved one after another.
    RunParallelRanges(
        groups, groups,
        [](const void* data, int32_t begin, int32_t end) {
            const Context& c = *static_cast<const Context*>(data);
            for (int32_t i = begin; i < end; ++i)
                for (int32_t k = c.mOrder[i]; k >= 0; k = c.mNext[k]) SolveIsland(*c.mList, k);
        },
        &context);
}

void ToysStep(VectorF gravity, ToyList& toys, CollisionGrid& grid, PtrArray<Joint>& joints,
              PtrArray<Explosion>& explosions) {
    gProfiler->BeginTime(kProfilerToysPlaytime);
    // The counters raised by the stages (a few per cast and per contact)
    // are summed on this thread and reach the table once, at the end.
    BeginCounterSums();
    Toy** items = toys.mToys.mItems;
    const int32_t n = toys.GetCount();
    CollisionGrid* gridPointer = &grid;

    RunStage(1, [&] { PrePlayToys(gravity, items, n); });
    RunStage(2, [&] { ParallelFor(n, [items, gridPointer](int32_t i) { SweepOutlineCoverage(*gridPointer, *items[i]); }, kParallelMinimumFollowing); });
    RunStage(3, [&] { ParallelFor(n, [items](int32_t i) { items[i]->BuildPiles(); }, kParallelMinimumFollowing); });
    RunStage(4, [&] { ParallelFor(n, [items](int32_t i) { items[i]->SharePiles(); }, kParallelMinimumLight); });
    RunStage(5, [&] {
        for (int32_t i = 0; i < n; ++i) items[i]->UnPenetrate();
    });

    gProfiler->BeginTime(kProfilerToysStage1 + 5);
    if (StageOn(6)) CollideToys(items, n);
    // Built even with the stage off, from the contact lists left by the last tick.
    BuildIslands(toys);
    gProfiler->EndTime(kProfilerToysStage1 + 5);

    RunStage(7, [&] {
        // Too little work per toy for the team.
        for (int32_t i = 0; i < n; ++i) {
            items[i]->mImpulseAccumulator = ImpulseAccumulator{0, 0, 0, 0, 0, 0};
            items[i]->mPointImpulses.Empty();
        }
        for (Explosion* explosion : explosions) ApplyExplosionInGrid(grid, *explosion);
        UpdateJointAnchors(joints);
        SolveIslands(toys);
    });
    RunStage(8, [&] {
        for (Joint* joint : joints) joint->PostSolve();
        ParallelFor(n, [items](int32_t i) { items[i]->Integrate(); }, kParallelMinimumTiny);
    });
    RunStage(9, [&] { ParallelFor(n, [items](int32_t i) { items[i]->PostIntegrate(); }, kParallelMinimumLight); });
    // Stage 10 has no work; only its timer runs.
    gProfiler->BeginTime(kProfilerToysStage1 + 9);
    gProfiler->EndTime(kProfilerToysStage1 + 9);
    RunStage(11, [&] { EndPlayToys(grid, items, n); });
    RunStage(12, [&] { ParallelFor(n, [items](int32_t i) { items[i]->StepVelocityRing(); }, kParallelMinimumTiny); });
    EndCounterSums();
    gProfiler->EndTime(kProfilerToysPlaytime);
}

}  // namespace ZRK
