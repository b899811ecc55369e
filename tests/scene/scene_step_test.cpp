#include <gtest/gtest.h>

#include "scene/physics_settings.h"
#include "scene/scene.h"

using namespace ZRK;

namespace {

class SceneStepTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScene.SetPhysicsFrequency(210)); }

    // A toy appended to the scene's list, with the given area.
    Toy* AddToy(float area) {
        int32_t n = mScene.mToys.GetCount();
        Toy* toy = mScene.mToys.AddToy(n > 0 ? mScene.mToys[n - 1] : nullptr);
        toy->mArea = area;
        return toy;
    }
    // A joint between two toys (or a world joint when b is null), held by both.
    Joint* Connect(Toy* a, Toy* b) {
        Joint* joint = mScene.mJoints.AddNew();
        joint->mToyA = a;
        joint->mToyB = b;
        joint->mWorld = b ? 0 : 1;
        a->mJoints.Add(joint);
        if (b) b->mJoints.Add(joint);
        return joint;
    }

    Scene mScene;
};

}  // namespace

TEST_F(SceneStepTest, TickCounterAndKeyBlocksWhileRecording) {
    mScene.mKeyBlock.mBytes[0] = 7;
    mScene.Step();
    EXPECT_EQ(mScene.mTick, 1);
    ASSERT_EQ(mScene.mRecordedKeyBlocks.mCount, 1);  // the first step appends block 0
    EXPECT_EQ(mScene.mRecordedKeyBlocks[0].mBytes[0], 7);
    for (int i = 0; i < 9; ++i) {
        mScene.mKeyBlock.mBytes[0] = static_cast<uint8_t>(10 + i);
        mScene.Step();
    }
    EXPECT_EQ(mScene.mTick, 10);
    EXPECT_EQ(mScene.mRecordedKeyBlocks.mCount, 10);

    // A replay takes block number tick; past the end the block stays as it was.
    mScene.Clear(true);
    EXPECT_EQ(mScene.mRecordedKeyBlocks.mCount, 10);
    EXPECT_TRUE(mScene.mReplaying);
    mScene.mKeyBlock.mBytes[0] = 99;
    mScene.Step();
    EXPECT_EQ(mScene.mKeyBlock.mBytes[0], 7);
    for (int i = 0; i < 9; ++i) mScene.Step();
    EXPECT_EQ(mScene.mKeyBlock.mBytes[0], 18);
    mScene.mKeyBlock.mBytes[0] = 55;
    mScene.Step();
    EXPECT_EQ(mScene.mKeyBlock.mBytes[0], 55);
    EXPECT_EQ(mScene.mRecordedKeyBlocks.mCount, 10);

    mScene.Clear(false);
    EXPECT_EQ(mScene.mRecordedKeyBlocks.mCount, 0);
    EXPECT_TRUE(mScene.mRecording);
    EXPECT_EQ(mScene.mTick, 0);
}

TEST_F(SceneStepTest, FrequencyReachesEveryObjectAndIsRefusedBelowOne) {
    Toy* toy = AddToy(1000);
    Joint* joint = Connect(toy, nullptr);
    ParticleSystem* system = mScene.mParticleSystems.AddNew();
    Toy* preview = mScene.mBuilderToys.AddToy(nullptr);  // the robot editor's lists are not visited
    ASSERT_TRUE(mScene.SetPhysicsFrequency(100));
    const float dt = 1.0f / 100.0f;
    EXPECT_EQ(mScene.mDt, dt);
    EXPECT_EQ(mScene.mFrequency, 1.0f / dt);
    EXPECT_EQ(toy->mDt, dt);
    EXPECT_EQ(toy->mInvDt, 1.0f / dt);
    EXPECT_EQ(toy->mHalfDtSquared, dt * (dt * 0.5f));
    EXPECT_EQ(joint->mDt, dt);
    EXPECT_EQ(system->mInvDt, 1.0f / dt);
    EXPECT_EQ(preview->mDt, 0.0f);

    for (int bad : {0, -1, -210}) {
        EXPECT_FALSE(mScene.SetPhysicsFrequency(bad));
        EXPECT_EQ(mScene.mDt, dt);
    }
}

TEST_F(SceneStepTest, ExplosionActsUntilItsLifetimeRunsOut) {
    Explosion* timed = mScene.AddExplosion(VectorF(0, 0), 100, 1, 0.01f);
    Explosion* lasting = mScene.AddExplosion(VectorF(5, 5), 0, 1, 0);
    EXPECT_EQ(lasting->mRadius, 0.00001f);
    EXPECT_EQ(lasting->mSkipLineOfSight, 0);
    // Lifetime 0.01 at 210 ticks per second: 0.01, 0.0052, 0.0005 before the
    // countdowns, so it acts on three ticks and goes at the start of the fourth.
    for (int tick = 1; tick <= 3; ++tick) {
        mScene.Step();
        ASSERT_EQ(mScene.mExplosions.mCount, 2) << tick;
    }
    EXPECT_TRUE(timed->mExpired);
    mScene.Step();
    ASSERT_EQ(mScene.mExplosions.mCount, 1);
    EXPECT_EQ(mScene.mExplosions[0], lasting);
    for (int i = 0; i < 100; ++i) mScene.Step();
    EXPECT_EQ(mScene.mExplosions.mCount, 1);  // no lifetime: it never expires
    mScene.Clear(false);
    EXPECT_EQ(mScene.mExplosions.mCount, 1);  // a restart keeps explosions
}

TEST_F(SceneStepTest, SmallToysLeaveUnlessALiveJointHoldsThem) {
    Toy* big = AddToy(500);
    AddToy(0);  // a toy whose picture failed
    Toy* held = AddToy(79.9f);
    Toy* deadHeld = AddToy(10);
    Joint* live = Connect(held, big);
    Joint* dead = Connect(deadHeld, big);
    dead->mDead = 1;
    Robot* robot = mScene.mRobots.AddNew();
    robot->AddToy(big);
    robot->AddJoint(dead);
    mScene.mToys.mToys.mCurrent = 1;  // the failed toy is selected

    mScene.Step();
    ASSERT_EQ(mScene.mToys.GetCount(), 2);
    EXPECT_EQ(mScene.mToys[0], big);
    EXPECT_EQ(mScene.mToys[1], held);
    EXPECT_EQ(mScene.mToys.mToys.mCurrent, 0);  // the selection becomes the first toy
    // The dead joint went with its toy, out of every list that held it.
    ASSERT_EQ(mScene.mJoints.mCount, 1);
    EXPECT_EQ(mScene.mJoints[0], live);
    EXPECT_EQ(robot->mJoints.mCount, 0);
    EXPECT_EQ(big->mJoints.mCount, 1);
    EXPECT_EQ(big->mJoints[0], live);
}

TEST_F(SceneStepTest, RemovingARobotsSmallToyDissolvesTheRobot) {
    Toy* small = AddToy(20);
    Toy* other = AddToy(400);
    Robot* robot = mScene.mRobots.AddNew();
    robot->AddToy(small);
    robot->AddToy(other);
    mScene.Step();
    EXPECT_EQ(mScene.mRobots.mCount, 0);
    ASSERT_EQ(mScene.mToys.GetCount(), 1);
    EXPECT_EQ(other->mRobot, nullptr);  // its members stay in the world
}

TEST_F(SceneStepTest, DeletingAJointLeavesNoHolderPointingAtIt) {
    Toy* a = AddToy(500);
    Toy* b = AddToy(500);
    Joint* joint = Connect(a, b);
    Robot* robot = mScene.mRobots.AddNew();
    robot->AddJoint(joint);
    mScene.DeleteJoint(joint);
    EXPECT_EQ(mScene.mJoints.mCount, 0);
    EXPECT_EQ(robot->mJoints.mCount, 0);
    EXPECT_EQ(a->mJoints.mCount, 0);
    EXPECT_EQ(b->mJoints.mCount, 0);
}

TEST_F(SceneStepTest, ClearRestartsTheWorldOnly) {
    AddToy(500);
    mScene.mBendObjects.AddNew();
    mScene.mLights.AddNew();
    mScene.mDrawOptions.mGrid = true;
    mScene.mCamera.mTarget = VectorF(7, 8);
    mScene.mRandom.GetInt(100);
    for (int i = 0; i < 5; ++i) mScene.Step();
    mScene.Clear(false);
    mScene.Clear(false);
    // Only the repopulated world is left: without their pictures here the
    // test toys are refused, so no toy and no id is left and no break budget
    // was drawn from the generator that the clear set back to its starting seed.
    EXPECT_EQ(mScene.mToys.GetCount(), 0);
    EXPECT_EQ(mScene.mToys.mIds.mCount, 0);
    EXPECT_EQ(mScene.mTick, 0);
    EXPECT_EQ(mScene.mRandom.mSeed, RandomGenerator().mSeed);
    EXPECT_EQ(mScene.mBendObjects.mCount, 1);
    EXPECT_EQ(mScene.mLights.mCount, 1);
    EXPECT_TRUE(mScene.mDrawOptions.mGrid);
    EXPECT_EQ(mScene.mCamera.mTarget.mX, 7.0f);
    EXPECT_EQ(mScene.mDeterminismOK, 1);
}

TEST(ToyList, IdsAndInsertion) {
    ToyList list;
    Toy* first = list.AddToy(nullptr);
    Toy* last = list.AddToy(first);
    Toy* middle = list.AddToy(first);  // right after `first`
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[1], middle);
    EXPECT_EQ(list[2], last);
    list.mToys.mCurrent = 1;
    list.AddToy(first);  // inserting at or below the current index moves it up
    EXPECT_EQ(list.mToys.mCurrent, 2);

    for (int i = list.GetCount(); i < kMaxToys; ++i) ASSERT_NE(list.AddToy(nullptr), nullptr);
    EXPECT_EQ(list.AddToy(nullptr), nullptr);  // the 513th toy is refused
    EXPECT_EQ(list.GetCount(), kMaxToys);
    int freed = middle->mId;
    EXPECT_TRUE(list.RemoveToy(middle));
    EXPECT_FALSE(list.RemoveToy(nullptr));
    EXPECT_EQ(list.AddToy(nullptr)->mId, freed);  // the next toy gets that id

    Toy* a = list[0];
    Toy* b = list[1];
    a->mCollideWithId[b->mId] = 0;
    b->mCollideWithId[a->mId] = 0;
    list.EnableCollisionsWith(a);
    EXPECT_EQ(a->mCollideWithId[b->mId], 1);
    EXPECT_EQ(b->mCollideWithId[a->mId], 1);
}

TEST(PhysicsSettings, Defaults) {
    PhysicsSettings* saved = gPhysicsSettings;
    {
        PhysicsSettings s;
        EXPECT_EQ(s.mParallelism, 1);
        EXPECT_EQ(s.mFrequency, 210);
        EXPECT_EQ(s.mGravity, 1000.0f);
        EXPECT_EQ(s.mJoints_SSP, 0.14f);
        EXPECT_EQ(s.mVelIterations, 100);
        EXPECT_EQ(s.mMaxvABPSquared, 0.4f);
        const uint8_t switches[] = {s.mSleepingEnabled, s.mSolvePntColToyToy, s.mSolveLineColToyToy,
                                    s.mSolvePenContacts, s.mSolveJoints, s.mUnPenetrate, s.mImmediateImpulses,
                                    s.mNormalizeResponseNormals1};
        for (uint8_t on : switches) EXPECT_EQ(on, 1);
        const uint8_t offs[] = {s.mPanelShown, s.mVectorAngleMorph, s.mNormalizeResponseNormals2, s.mColNormal2Negate,
                                s.mOldResponseFunctions};
        for (uint8_t off : offs) EXPECT_EQ(off, 0);
        for (int stage = 0; stage <= 13; ++stage) EXPECT_TRUE(s.GetToySubPlayEnabled(stage));

        s.SetMaxvABPSquared(40);
        EXPECT_EQ(s.mMaxvABPSquared, 0.4f);
        EXPECT_EQ(s.GetMaxvABPSquared(), 40.0f);
        s.SetToySubPlayEnabled(13, false);
        s.SetToySubPlayEnabled(0, false);
        for (int stage = 1; stage <= 12; ++stage) EXPECT_TRUE(s.GetToySubPlayEnabled(stage));
        s.SetToySubPlayEnabled(12, false);
        EXPECT_FALSE(s.GetToySubPlayEnabled(12));
    }
    gPhysicsSettings = saved;
}
