#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scene/island_solver.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;
using ZRK::test::LargestIsland;

namespace {

// A heap of toys in a pit, two of them pinned together, one elastic, stepped
// until they press on the floor, the walls and each other: point and line
// contacts against terrain and toys, piles and a joint. The pit holds the
// toys in rows of `columns`.
void BuildHeap(ToyWorld& world, int toys = 14, int columns = 3, int ticks = 160) {
    ASSERT_TRUE(world.UsePictures(ZRK::test::NewToyPictures()));
    const float half = 60.0f * columns + 220.0f;
    world.AddTerrainBox(-half, 0, half, 100);
    world.AddTerrainBox(-half - 200, -1200, -half + 100, 100);
    world.AddTerrainBox(half - 100, -1200, half + 200, 100);
    std::vector<Toy*> made;
    for (int i = 0; i < toys; ++i) {
        const VectorF at(-60.0f * (columns - 1) + 120.0f * (i % columns) + 7.0f * (i % 2),
                         -80.0f - 90.0f * (i / columns));
        Toy* toy = world.AddToy(ZRK::test::kNewToyPictures[i % ZRK::test::kNewToyPictureCount], at, 0.3f * i,
                                0.1f * (i % 4), VectorF(20.0f * (i % 3 - 1), 0));
        ASSERT_NE(toy, nullptr);
        toy->mAllowSleep = 0;
        made.push_back(toy);
    }
    made[2]->mAllowElasticDeform = 1;  // on the floor: terrain contacts of an elastic toy
    const VectorF middle = (made[0]->mPosition + made[1]->mPosition) * 0.5f;
    world.mScene.AddJointBetweenToys(made[0], made[0]->WorldToLocal(middle), made[1], FastName("pin"), nullptr,
                                     made[1]->WorldToLocal(middle), false, false, false);
    world.Steps(ticks);
}

// The passes as the velocity solver describes them: every toy of the island
// through Toy::SolveVelocities, pass after pass.
int32_t ReferencePasses(const std::vector<Toy*>& toys) {
    const PhysicsSettings& settings = *gPhysicsSettings;
    bool didWork = false;
    int32_t pass = 0;
    while (pass < settings.mVelIterations) {
        float maxApproach = 0;
        for (Toy* toy : toys)
            if (toy->SolveVelocities(pass == 0, maxApproach)) didWork = true;
        if (!settings.mImmediateImpulses && didWork)
            for (Toy* toy : toys) toy->ApplyImpulses();
        ++pass;
        if (settings.mMaxvABPSquared > maxApproach || !didWork) break;
    }
    return pass;
}

// What the passes leave: work velocities, contact and pile impulses and joint constraints, as raw bits.
std::vector<float> SolvedState(const std::vector<Toy*>& toys) {
    std::vector<float> state;
    for (Toy* toy : toys) {
        for (float v : {toy->mWorkVelocity.mX, toy->mWorkVelocity.mY, toy->mWorkAngularVelocity}) state.push_back(v);
        for (const ContactRecord& c : toy->mLineContacts) state.insert(state.end(), {c.mImpulse.mX, c.mImpulse.mY});
        for (const ContactRecord& c : toy->mPointContacts) state.insert(state.end(), {c.mImpulse.mX, c.mImpulse.mY});
        for (const PenetrationPile& p : toy->mPiles) state.insert(state.end(), {p.mImpulse.mX, p.mImpulse.mY});
        for (Joint* joint : toy->mJoints) state.insert(state.end(), {joint->mConstraint.mX, joint->mConstraint.mY});
    }
    return state;
}

// Every switch of the solver, one case at a time.
struct SolverCase {
    const char* name;
    void (*set)(PhysicsSettings&);
};
const SolverCase kSolverCases[] = {
    {"defaults", [](PhysicsSettings&) {}},
    {"impulses collected", [](PhysicsSettings& s) { s.mImmediateImpulses = 0; }},
    {"angle morph", [](PhysicsSettings& s) { s.mVectorAngleMorph = 1; }},
    {"second normalising, negated", [](PhysicsSettings& s) {
         s.mNormalizeResponseNormals1 = 0;
         s.mNormalizeResponseNormals2 = 1;
         s.mColNormal2Negate = 1;
     }},
    {"no joints, no piles", [](PhysicsSettings& s) {
         s.mSolveJoints = 0;
         s.mSolvePenContacts = 0;
     }},
    {"no line contacts", [](PhysicsSettings& s) { s.mSolveLineColToyToy = 0; }},
    {"no point contacts, one pass", [](PhysicsSettings& s) {
         s.mSolvePntColToyToy = 0;
         s.mVelIterations = 1;
     }},
    {"stopping early", [](PhysicsSettings& s) { s.mMaxvABPSquared = 50.0f; }},
    {"older responses", [](PhysicsSettings& s) { s.mOldResponseFunctions = 1; }},
};

}  // namespace

// The island passes over the contacts laid out once per tick give the same
// bits as the toys' own solve functions, pass for pass, under every switch of
// the solver.
TEST(IslandSolverTest, PassesGiveTheBitsOfTheToysOwnSolve) {
    const PhysicsSettings saved = *gPhysicsSettings;
    gPhysicsSettings->mParallelism = 0;
    // One world after the other: each takes its own picture tree while it is built.
    std::unique_ptr<ToyWorld> laidOutWorld(new ToyWorld);
    BuildHeap(*laidOutWorld);
    std::unique_ptr<ToyWorld> referenceWorld(new ToyWorld);
    BuildHeap(*referenceWorld);
    ToyWorld& laidOut = *laidOutWorld;
    ToyWorld& reference = *referenceWorld;
    for (const SolverCase& c : kSolverCases) {
        SCOPED_TRACE(c.name);
        *gPhysicsSettings = saved;
        gPhysicsSettings->mParallelism = 0;
        c.set(*gPhysicsSettings);
        const std::vector<Toy*> a = LargestIsland(laidOut.mScene.mToys);
        const std::vector<Toy*> b = LargestIsland(reference.mScene.mToys);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GE(a.size(), 4u);
        const std::vector<float> before = SolvedState(a);
        ASSERT_EQ(before.size(), SolvedState(b).size());
        ASSERT_EQ(std::memcmp(before.data(), SolvedState(b).data(), before.size() * sizeof(float)), 0);
        const int32_t passes = RunVelocityPasses(a.data(), static_cast<int32_t>(a.size()));
        EXPECT_EQ(passes, ReferencePasses(b));
        const std::vector<float> after = SolvedState(a);
        EXPECT_NE(after, before);  // the passes did something
        EXPECT_EQ(std::memcmp(after.data(), SolvedState(b).data(), after.size() * sizeof(float)), 0);
    }
    *gPhysicsSettings = saved;
}

// The passes split into parts that run side by side give the bits of one
// straight pass in order, for heaps of several sizes, under every switch of
// the solver, for several part counts, on the worker team and on the calling
// thread alone (which then takes the parts in turn).
TEST(IslandSolverTest, PassesInPartsGiveTheBitsOfAStraightPass) {
    struct Heap {
        int toys, columns, ticks;
    } heaps[] = {{14, 3, 160}, {48, 6, 200}, {120, 8, 240}};
    const PhysicsSettings saved = *gPhysicsSettings;
    const int threads = omp_get_max_threads();
    for (const Heap& heap : heaps) {
        SCOPED_TRACE(heap.toys);
        *gPhysicsSettings = saved;
        gPhysicsSettings->mParallelism = 0;
        std::unique_ptr<ToyWorld> partsWorld(new ToyWorld);
        BuildHeap(*partsWorld, heap.toys, heap.columns, heap.ticks);
        std::unique_ptr<ToyWorld> referenceWorld(new ToyWorld);
        BuildHeap(*referenceWorld, heap.toys, heap.columns, heap.ticks);
        int run = 0;
        for (const SolverCase& c : kSolverCases) {
            SCOPED_TRACE(c.name);
            for (int32_t parts : {2, 3, 7}) {
                SCOPED_TRACE(parts);
                *gPhysicsSettings = saved;
                gPhysicsSettings->mParallelism = 1;
                c.set(*gPhysicsSettings);
                omp_set_num_threads(++run % 2 ? 4 : 1);
                const std::vector<Toy*> a = LargestIsland(partsWorld->mScene.mToys);
                const std::vector<Toy*> b = LargestIsland(referenceWorld->mScene.mToys);
                ASSERT_EQ(a.size(), b.size());
                ASSERT_GE(a.size(), heap.toys > 14 ? 20u : 4u);
                const int32_t passes = RunVelocityPassesInParts(a.data(), static_cast<int32_t>(a.size()), parts);
                EXPECT_EQ(passes, ReferencePasses(b));
                const std::vector<float> mine = SolvedState(a), theirs = SolvedState(b);
                ASSERT_EQ(mine.size(), theirs.size());
                EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), mine.size() * sizeof(float)), 0);
            }
        }
    }
    *gPhysicsSettings = saved;
    omp_set_num_threads(threads);
}

// Rows of an island may name toys of other islands (a toy whose outline
// crosses an edge of a toy that does not touch it back): the parts order the
// rows that name such a toy as well, and every toy the passes push comes out
// as the straight pass leaves it.
TEST(IslandSolverTest, PartsOrderTheRowsOfToysOfOtherIslands) {
    const PhysicsSettings saved = *gPhysicsSettings;
    const int threads = omp_get_max_threads();
    gPhysicsSettings->mParallelism = 0;
    std::unique_ptr<ToyWorld> partsWorld(new ToyWorld);
    BuildHeap(*partsWorld, 48, 6, 200);
    std::unique_ptr<ToyWorld> referenceWorld(new ToyWorld);
    BuildHeap(*referenceWorld, 48, 6, 200);
    // Two lone toys away from the heap; every third toy of the island gets a
    // line contact against one of them, copied from a contact it has.
    std::vector<Toy*> outsiders[2];
    std::vector<ToyEdge> edges[2];
    ToyWorld* worlds[2] = {partsWorld.get(), referenceWorld.get()};
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < 2; ++i) {
            Toy* toy = worlds[w]->AddToy(ZRK::test::kCratePicture, VectorF(3000.0f + 400.0f * i, -500.0f), 0, 0,
                                         VectorF(30.0f - 60.0f * i, 10.0f));
            ASSERT_NE(toy, nullptr);
            toy->mWorkVelocity = VectorF(30.0f - 60.0f * i, 10.0f);
            outsiders[w].push_back(toy);
        }
        edges[w] = {ToyEdge{0, outsiders[w][0]}, ToyEdge{1, outsiders[w][1]}};
    }
    gPhysicsSettings->mParallelism = 1;
    omp_set_num_threads(4);
    std::vector<Toy*> a = LargestIsland(partsWorld->mScene.mToys);
    std::vector<Toy*> b = LargestIsland(referenceWorld->mScene.mToys);
    ASSERT_EQ(a.size(), b.size());
    int added = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        for (int w = 0; w < 2; ++w) {
            Toy& toy = *(w == 0 ? a : b)[i];
            for (const ContactRecord& contact : toy.mPointContacts) {
                if (!contact.mToyEdge) continue;
                ContactRecord copy = contact;
                Toy* outsider = outsiders[w][(i / 3) % 2];
                copy.mToyEdge = &edges[w][(i / 3) % 2];
                toy.mPointContacts.Add(copy);
                // Coming at the toy along the contact's normal, so that the responses do push it.
                if (i < 6) outsider->mWorkVelocity = copy.mNormal * 200.0f;
                if (w == 0) ++added;
                break;
            }
        }
    }
    ASSERT_GE(added, 4);
    std::vector<Toy*> touchedA = a, touchedB = b;
    touchedA.insert(touchedA.end(), outsiders[0].begin(), outsiders[0].end());
    touchedB.insert(touchedB.end(), outsiders[1].begin(), outsiders[1].end());
    for (int32_t parts : {2, 5}) {
        SCOPED_TRACE(parts);
        const std::vector<float> before = SolvedState(outsiders[0]);
        EXPECT_EQ(RunVelocityPassesInParts(a.data(), static_cast<int32_t>(a.size()), parts), ReferencePasses(b));
        EXPECT_NE(SolvedState(outsiders[0]), before);  // the outsiders were pushed
        const std::vector<float> mine = SolvedState(touchedA), theirs = SolvedState(touchedB);
        ASSERT_EQ(mine.size(), theirs.size());
        EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), mine.size() * sizeof(float)), 0);
    }
    *gPhysicsSettings = saved;
    omp_set_num_threads(threads);
}
