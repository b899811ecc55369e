#include <gtest/gtest.h>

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

namespace {

// A heap of toys in a pit, two of them pinned together, one elastic, stepped
// until they press on the floor, the walls and each other: point and line
// contacts against terrain and toys, piles and a joint.
void BuildHeap(ToyWorld& world) {
    ASSERT_TRUE(world.UsePictures(ZRK::test::NewToyPictures()));
    world.AddTerrainBox(-400, 0, 400, 100);
    world.AddTerrainBox(-500, -800, -300, 100);
    world.AddTerrainBox(300, -800, 500, 100);
    std::vector<Toy*> toys;
    for (int i = 0; i < 14; ++i) {
        const VectorF at(-120.0f + 120.0f * (i % 3) + 7.0f * (i % 2), -80.0f - 90.0f * (i / 3));
        Toy* toy = world.AddToy(ZRK::test::kNewToyPictures[i % ZRK::test::kNewToyPictureCount], at, 0.3f * i,
                                0.1f * (i % 4), VectorF(20.0f * (i % 3 - 1), 0));
        ASSERT_NE(toy, nullptr);
        toy->mAllowSleep = 0;
        toys.push_back(toy);
    }
    toys[2]->mAllowElasticDeform = 1;  // on the floor: terrain contacts of an elastic toy
    const VectorF middle = (toys[0]->mPosition + toys[1]->mPosition) * 0.5f;
    world.mScene.AddJointBetweenToys(toys[0], toys[0]->WorldToLocal(middle), toys[1], FastName("pin"), nullptr,
                                     toys[1]->WorldToLocal(middle), false, false, false);
    world.Steps(160);
}

// The largest island's toys in solve order.
std::vector<Toy*> LargestIsland(ToyList& list) {
    std::vector<Toy*> best;
    for (int32_t k = 0; k < list.mIslandCount; ++k) {
        std::vector<Toy*> toys;
        for (int32_t node = list.mIslands.mBucketHeads[k]; node >= 0; node = list.mIslands.mNodes[node].mNext)
            toys.push_back(list.mIslandToys[node]);
        if (toys.size() > best.size()) best = toys;
    }
    return best;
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

}  // namespace

// The island passes over the contacts laid out once per tick give the same
// bits as the toys' own solve functions, pass for pass, under every switch of
// the solver.
TEST(IslandSolverTest, PassesGiveTheBitsOfTheToysOwnSolve) {
    struct Case {
        const char* name;
        void (*set)(PhysicsSettings&);
    } cases[] = {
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
        {"older responses", [](PhysicsSettings& s) { s.mOldResponseFunctions = 1; }},
    };
    const PhysicsSettings saved = *gPhysicsSettings;
    gPhysicsSettings->mParallelism = 0;
    // One world after the other: each takes its own picture tree while it is built.
    std::unique_ptr<ToyWorld> laidOutWorld(new ToyWorld);
    BuildHeap(*laidOutWorld);
    std::unique_ptr<ToyWorld> referenceWorld(new ToyWorld);
    BuildHeap(*referenceWorld);
    ToyWorld& laidOut = *laidOutWorld;
    ToyWorld& reference = *referenceWorld;
    for (const Case& c : cases) {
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
