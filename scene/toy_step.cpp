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
    list.mIslandQueue.Add(toy);
}

Toy* ContactToy(const ContactRecord& contact) { return contact.mToyEdge ? contact.mToyEdge->mToy : nullptr; }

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
// awake toy's edges filed again at its new place. Working out the cells of a
// toy's edges reads only the toy, so that part runs side by side with the
// rest of the toy's work; the cell lists themselves are changed in list
// order, which keeps every cell's list in the order of a serial run.
void EndPlayToys(CollisionGrid& grid, Toy** items, int32_t n) {
    if (!UseParallelLoop(n)) {
        for (int32_t i = 0; i < n; ++i) items[i]->EndPlay();
        for (int32_t i = 0; i < n; ++i)
            if (!items[i]->mSleeping) RefileToyEdges(grid, *items[i]);
        return;
    }
    ParallelFor(n, [items](int32_t i) {
        items[i]->EndPlay();
        if (!items[i]->mSleeping) PlanToyRefile(*items[i]);
    });
    for (int32_t i = 0; i < n; ++i)
        if (!items[i]->mSleeping) RefilePlannedToy(grid, *items[i]);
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
    for (Toy* toy : list.mToys) toy->mIslandVisited = 0;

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
                if (node >= 0 && node < list.mIslandToys.mCount) list.mIslandToys[node] = t;
                t->mIslandVisited = 1;
            }
            for (const ContactRecord& contact : t->mPointContacts) Reach(list, ContactToy(contact), island);
            for (Toy* hit : t->mHitBy) Reach(list, hit, island);
            for (const PenetrationPile& pile : t->mPiles) Reach(list, pile.mOtherToy, island);
            for (const ContactRecord& contact : t->mLineContacts) Reach(list, ContactToy(contact), island);
            for (Joint* joint : t->mJoints) Reach(list, joint->GetOtherToy(t), island);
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

void SolveIslands(ToyList& list) {
    const int32_t count = list.mIslandCount;
    if (count < 2 || count > kMaxToys || !UseParallelLoop(list.GetCount()) || list.mIslandOrder.mCount < count) {
        for (int32_t k = 0; k < count; ++k) SolveIsland(list, k);
        return;
    }
    // The largest islands first, so that no thread is left with a big one at
    // the end: a stable insertion sort by toy count, which is cheap for the
    // few islands of a heap and the many single toys of a scattered scene.
    int32_t* order = list.mIslandOrder.mItems;
    int32_t sizes[kMaxToys];
    for (int32_t k = 0; k < count; ++k) {
        int32_t size = 0;
        for (int32_t node = list.mIslands.mBucketHeads[k]; node >= 0; node = list.mIslands.mNodes[node].mNext) ++size;
        sizes[k] = size;
        int32_t at = k;
        while (at > 0 && sizes[order[at - 1]] < size) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = k;
    }
    struct Context {
        ToyList* mList;
        const int32_t* mOrder;
    } context = {&list, order};
    // One island per chunk, claimed in order.
    RunParallelRanges(
        count, count,
        [](const void* data, int32_t begin, int32_t end) {
            const Context& c = *static_cast<const Context*>(data);
            for (int32_t i = begin; i < end; ++i) SolveIsland(*c.mList, c.mOrder[i]);
        },
        &context);
}

void ToysStep(VectorF gravity, ToyList& toys, CollisionGrid& grid, PtrArray<Joint>& joints,
              PtrArray<Explosion>& explosions) {
    gProfiler->BeginTime(kProfilerToysPlaytime);
    Toy** items = toys.mToys.mItems;
    const int32_t n = toys.GetCount();
    CollisionGrid* gridPointer = &grid;

    RunStage(1, [&] { PrePlayToys(gravity, items, n); });
    RunStage(2, [&] { ParallelFor(n, [items, gridPointer](int32_t i) { SweepOutlineCoverage(*gridPointer, *items[i]); }, kParallelMinimumLight); });
    RunStage(3, [&] { ParallelFor(n, [items](int32_t i) { items[i]->BuildPiles(); }, kParallelMinimumLight); });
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
    gProfiler->EndTime(kProfilerToysPlaytime);
}

}  // namespace ZRK
