#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/profiler.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "scene/toy_step.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;
using ZRK::test::ToyPictureTree;

namespace {

const char* const kToyPicture = "Toys\\new\\NewToys_02.png";

// A scene at 210 ticks per second whose toys are made from a picture of the
// project, stepped on the calling thread (a team of threads for a handful of
// toys only adds waiting; the threaded loops have their own test). The physics
// settings are put back after each test.
class ToyStepTest : public ::testing::Test {
protected:
    // A copy of the global settings (the copy does not become the global object).
    ToyStepTest() : mSavedSettings(*gPhysicsSettings) {}
    void SetUp() override {
        gPhysicsSettings->mParallelism = 0;
        ASSERT_TRUE(mPictures.IsValid());
        ASSERT_TRUE(mPictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", kToyPicture));
        mPictures.Library();
        ASSERT_TRUE(mScene.SetPhysicsFrequency(210));
        mDt = mScene.mDt;
    }
    void TearDown() override { *gPhysicsSettings = mSavedSettings; }

    Toy* Make(VectorF position, VectorF velocity = VectorF(0, 0), float angularVelocity = 0) {
        Toy* toy = mScene.AddToy("", nullptr, kToyPicture, position, 0, velocity, angularVelocity, 0, VectorF(1, 1), 1,
                                 true, 0);
        EXPECT_NE(toy, nullptr);
        EXPECT_GE(toy->GetOutlinePointCount(), 3);
        return toy;
    }
    // A pin of toy a (at its local anchor) to toy b (at its local anchor), or
    // to a world point when b is null.
    Joint* Pin(Toy* a, VectorF anchorA, Toy* b, VectorF anchorBOrWorldPoint) {
        return mScene.AddJointBetweenToys(a, anchorA, b, FastName("pin"), nullptr, anchorBOrWorldPoint, false, false,
                                          false);
    }
    void Steps(int ticks) {
        for (int i = 0; i < ticks; ++i) mScene.Step();
    }
    // The toys of island k from the bucket's head.
    std::vector<Toy*> Island(int32_t k) {
        std::vector<Toy*> toys;
        ToyList& list = mScene.mToys;
        for (int32_t node = list.mIslands.mBucketHeads[k]; node >= 0; node = list.mIslands.mNodes[node].mNext)
            toys.push_back(list.mIslandToys[node]);
        return toys;
    }
    static int32_t SolverSteps() { return gProfiler->mItems[kProfilerSolverStepsCount].AsInt(); }

    PhysicsSettings mSavedSettings;
    ToyPictureTree mPictures;
    Scene mScene;
    float mDt = 0;
};

}  // namespace

// After one tick of free fall the work velocity has taken gravity while the
// committed velocity is still that of the tick before.
TEST_F(ToyStepTest, FreeFallTakesGravityIntoTheWorkVelocity) {
    Toy* toy = Make(VectorF(0, 0));
    mScene.Step();
    EXPECT_EQ(toy->mWorkVelocity.mX, 0.0f);
    EXPECT_EQ(toy->mWorkVelocity.mY, 1000.0f * mDt);
    EXPECT_FLOAT_EQ(toy->mWorkVelocity.mY, 1000.0f / 210.0f);
    EXPECT_EQ(toy->mVelocity, VectorF(0, 0));
    EXPECT_EQ(toy->mPosition, VectorF(0, 0) + toy->mWorkVelocity * mDt);
    EXPECT_EQ(toy->mVelocityRing[1], toy->mWorkVelocity);
    mScene.Step();
    EXPECT_EQ(toy->mVelocity.mY, 1000.0f * mDt);
    // Every outline point moved with the toy.
    for (int32_t i = 0; i < toy->GetOutlinePointCount(); ++i)
        EXPECT_NEAR((toy->mWorldPoints[i] - toy->LocalToWorld(toy->mLocalPoints[i])).GetLength(), 0.0f, 1e-3f);
}

// A toy that touches nothing never sleeps, falling or at rest; two toys held
// together by a joint fall asleep after ten calm ticks and then stay put.
TEST_F(ToyStepTest, SleepNeedsSomethingToTouch) {
    Toy* falling = Make(VectorF(0, 0));
    Steps(300);
    EXPECT_EQ(falling->mSleeping, 0);
    EXPECT_EQ(falling->mSleepCounter, 0);

    mScene.mGravity = VectorF(0, 0);
    Toy* resting = Make(VectorF(1000, 0));
    Toy* a = Make(VectorF(2000, 0));
    Toy* b = Make(VectorF(2100, 0));
    Pin(a, VectorF(50, 0), b, VectorF(-50, 0));
    for (int tick = 1; tick <= 12; ++tick) {
        mScene.Step();
        EXPECT_EQ(a->mSleeping, tick >= 10 ? 1 : 0) << tick;
        EXPECT_EQ(b->mSleeping, tick >= 10 ? 1 : 0) << tick;
        EXPECT_EQ(resting->mSleeping, 0);
    }
    // The sleeping pair is not solved and keeps its pose.
    const VectorF where = a->mPosition;
    const int32_t steps = SolverSteps();
    a->mWorkVelocity = VectorF(5, 0);  // a small push left over: the island's rest clears it
    mScene.Step();
    EXPECT_EQ(a->mPosition, where);
    EXPECT_EQ(a->mWorkVelocity, VectorF(0, 0));
    EXPECT_EQ(a->mVelocity, VectorF(0, 0));
    EXPECT_EQ(SolverSteps() - steps, 2);  // only the resting toy and the falling toy were solved

    // A changed joint wakes both toys.
    a->mJoints[0]->SetMotorEnabled(true);
    mScene.Step();
    EXPECT_EQ(a->mSleeping, 0);
    EXPECT_EQ(b->mSleeping, 0);
}

// A toy hung from a world point swings for seconds and keeps its anchor on the point.
TEST_F(ToyStepTest, WorldJointPendulumKeepsItsAnchor) {
    Toy* toy = Make(VectorF(100, 0));
    Joint* joint = Pin(toy, VectorF(-100, 0), nullptr, VectorF(0, 0));
    ASSERT_TRUE(joint->IsWorldJoint());
    float lowest = 0;
    float drift = 0;
    for (int tick = 0; tick < 2000; ++tick) {
        mScene.Step();
        drift = std::fmax(drift, joint->GetWorldAnchorA().GetLength());
        lowest = std::fmax(lowest, toy->mPosition.mY);
    }
    EXPECT_LT(drift, 0.5f);
    EXPECT_GT(lowest, 90.0f);  // it swung down
    EXPECT_NEAR(toy->mPosition.GetLength(), 100.0f, 0.5f);
    EXPECT_EQ(toy->mSleeping, 0);
}

// A gear of ratio 2 turns the second toy twice as fast as the first after
// every tick's velocity pass.
TEST_F(ToyStepTest, GearOfRatioTwo) {
    Toy* a = Make(VectorF(0, 0), VectorF(0, 0), 1.0f);
    Toy* b = Make(VectorF(300, 0));
    Pin(a, VectorF(0, 0), nullptr, a->mPosition);
    Pin(b, VectorF(0, 0), nullptr, b->mPosition);
    Joint* gear = Pin(a, VectorF(0, 0), b, VectorF(0, 0));
    gear->mGear = 1;
    gear->SetGearRatio(2.0f);
    for (int tick = 0; tick < 50; ++tick) {
        mScene.Step();
        ASSERT_NEAR(b->mWorkAngularVelocity, 2.0f * a->mWorkAngularVelocity, 1e-5f) << tick;
    }
    EXPECT_GT(std::fabs(a->mWorkAngularVelocity), 0.1f);
    EXPECT_NEAR(b->mOrientation, 2.0f * a->mOrientation, 0.02f);
}

// A motor pushes until the relative spin reaches its max speed and no further.
TEST_F(ToyStepTest, MotorStopsAtItsMaxSpeed) {
    mScene.mGravity = VectorF(0, 0);
    Toy* a = Make(VectorF(0, 0));
    Toy* b = Make(VectorF(0, 0));
    Joint* motor = Pin(a, VectorF(0, 0), b, VectorF(0, 0));
    motor->SetMotor(true, 100.0f, 5.0f);
    motor->DoMotorForce(-1.0f, true);
    float fastest = 0;
    for (int tick = 0; tick < 300; ++tick) {
        mScene.Step();
        fastest = std::fmax(fastest, a->mAngularVelocity - b->mAngularVelocity);
    }
    // The motor reads the committed spins, two integrations behind the work
    // spins it pushes: it may overshoot by up to three ticks' pushes.
    const float push = (motor->mInertiaA + motor->mInertiaB) * 100.0f *
                       (motor->mInverseInertiaA + motor->mInverseInertiaB) * mDt;
    const float relative = a->mAngularVelocity - b->mAngularVelocity;
    EXPECT_GT(relative, 4.5f);
    EXPECT_LT(fastest, 5.0f + 3 * push);
    EXPECT_LT(3 * push, 8.0f);
    // Spinning the other way round, the motor drives it back up to the limit.
    motor->DoMotorForce(1.0f, true);
    Steps(300);
    EXPECT_LT(a->mAngularVelocity - b->mAngularVelocity, -4.5f);
}

// A spring fade moves the spring angle one step per tick to its target, and
// the spring turns the second toy to that angle relative to the first.
TEST_F(ToyStepTest, SpringFadesOverTicksAndTheToysFollow) {
    mScene.mGravity = VectorF(0, 0);
    Toy* a = Make(VectorF(0, 0));
    Toy* b = Make(VectorF(0, 0));
    Joint* joint = Pin(a, VectorF(0, 0), b, VectorF(0, 0));
    a->mAllowSleep = 0;  // calm toys would fall asleep before the spring has quite arrived
    b->mAllowSleep = 0;
    joint->SetAngularSpring(20.0f, 0.0f);
    joint->SetAngularFriction(4.0f);
    joint->FadeAngularSpring(0.5f, 0.1f);  // 21 ticks at 210 per second
    for (int tick = 1; tick <= 21; ++tick) {
        mScene.Step();
        EXPECT_EQ(joint->GetAngularSpringAngleFadeFinishedNow(), tick == 21) << tick;
        EXPECT_NEAR(joint->GetAngularSpringAngle(), 0.5f * tick / 21, 1e-5f) << tick;
    }
    mScene.Step();
    EXPECT_FALSE(joint->GetAngularSpringAngleFadeFinishedNow());
    EXPECT_NEAR(joint->GetAngularSpringAngle(), 0.5f, 1e-6f);
    Steps(1000);
    EXPECT_NEAR(b->mOrientation - a->mOrientation, 0.5f, 0.01f);
}

// Toys that neither touch nor are jointed form islands of their own; a joint
// or any kind of contact joins them, and an island lists its toys in reverse
// order of discovery.
TEST_F(ToyStepTest, IslandsFollowJointsAndContacts) {
    mScene.mGravity = VectorF(0, 0);
    Toy* t[6];
    for (int i = 0; i < 6; ++i) t[i] = Make(VectorF(200.0f * i, 0));
    mScene.Step();
    EXPECT_EQ(mScene.mToys.mIslandCount, 6);

    Pin(t[0], VectorF(0, 0), t[1], VectorF(0, 0));
    ToyEdge edge = {0, t[3]};
    ContactRecord contact = {};
    contact.mToyEdge = &edge;
    t[2]->mPointContacts.Add(contact);  // t2 touches t3
    t[4]->mHitBy.Add(t[5]);            // t5 hit t4
    BuildIslands(mScene.mToys);
    ASSERT_EQ(mScene.mToys.mIslandCount, 3);
    EXPECT_EQ(Island(0), (std::vector<Toy*>{t[1], t[0]}));
    EXPECT_EQ(Island(1), (std::vector<Toy*>{t[3], t[2]}));
    EXPECT_EQ(Island(2), (std::vector<Toy*>{t[5], t[4]}));

    t[2]->mPointContacts.Empty();
    t[4]->mHitBy.Empty();
    PenetrationPile pile = {};
    pile.mOtherToy = t[4];
    t[3]->mPiles.Add(pile);
    edge.mToy = t[5];
    t[4]->mLineContacts.Add(contact);  // a line contact with t5
    t[1]->mJoints[0]->mGear = 1;       // gear joints count too
    BuildIslands(mScene.mToys);
    ASSERT_EQ(mScene.mToys.mIslandCount, 3);
    EXPECT_EQ(Island(0), (std::vector<Toy*>{t[1], t[0]}));
    EXPECT_EQ(Island(1), (std::vector<Toy*>{t[2]}));
    EXPECT_EQ(Island(2), (std::vector<Toy*>{t[5], t[4], t[3]}));
    t[3]->mPiles.Empty();
    t[4]->mLineContacts.Empty();

    // With stage 6 off the islands are still built each tick.
    gPhysicsSettings->SetToySubPlayEnabled(6, false);
    t[1]->mJoints[0]->mGear = 0;
    mScene.Step();
    EXPECT_EQ(mScene.mToys.mIslandCount, 5);
}

// A toy whose outline crosses the edge of a toy of an earlier island joins
// that island's group (its passes push that toy too), while islands that share
// nothing stay apart; the groups come largest first and in island order among
// equals, and a neighbour in no island leaves nothing to group.
TEST_F(ToyStepTest, IslandsThatPushEachOtherAreGrouped) {
    mScene.mGravity = VectorF(0, 0);
    Toy* t[6];
    for (int i = 0; i < 6; ++i) t[i] = Make(VectorF(200.0f * i, 0));
    mScene.Step();
    ToyEdge edgeOf0 = {0, t[0]}, edgeOf3 = {0, t[3]}, edgeOf4 = {0, t[4]};
    ContactRecord crossing = {};
    crossing.mToyEdge = &edgeOf0;
    t[1]->mLineContacts.Add(crossing);  // t1 crosses t0, which does not touch t1 back
    crossing.mToyEdge = &edgeOf3;
    t[2]->mLineContacts.Add(crossing);  // t2 reaches t3, a later toy: one island
    crossing.mToyEdge = &edgeOf4;
    t[5]->mLineContacts.Add(crossing);  // t5 crosses t4
    BuildIslands(mScene.mToys);
    ASSERT_EQ(mScene.mToys.mIslandCount, 5);
    EXPECT_EQ(Island(0), (std::vector<Toy*>{t[0]}));
    EXPECT_EQ(Island(1), (std::vector<Toy*>{t[1]}));
    EXPECT_EQ(Island(2), (std::vector<Toy*>{t[3], t[2]}));
    EXPECT_EQ(Island(3), (std::vector<Toy*>{t[4]}));
    EXPECT_EQ(Island(4), (std::vector<Toy*>{t[5]}));
    EXPECT_EQ(t[3]->mIsland, 2);

    int32_t next[kMaxToys], order[kMaxToys];
    ASSERT_EQ(GroupIslands(mScene.mToys, next, order), 3);
    // {0, 1} and {2} hold two toys each, {3, 4} two as well: island order.
    EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(std::vector<int32_t>(next, next + 5), (std::vector<int32_t>{1, -1, -1, 4, -1}));

    // A bigger group goes first.
    crossing.mToyEdge = &edgeOf3;
    t[4]->mLineContacts.Add(crossing);  // t4 is in island 3 and crosses t3 of island 2
    BuildIslands(mScene.mToys);
    ASSERT_EQ(GroupIslands(mScene.mToys, next, order), 2);
    EXPECT_EQ(std::vector<int32_t>(order, order + 2), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(next[2], 3);
    EXPECT_EQ(next[3], 4);

    t[0]->mIsland = -1;  // as a toy that found no room in the island tables
    EXPECT_EQ(GroupIslands(mScene.mToys, next, order), 0);
}

// The velocity passes of an island: at most VelIterations, stopping when a
// pass did no work or met no approach above MaxvABPSquared.
TEST_F(ToyStepTest, VelocityPassesPerIsland) {
    Toy* toy = Make(VectorF(0, 0));
    Pin(toy, VectorF(0, 0), nullptr, VectorF(0, 0));  // holds the toy against gravity every tick
    Make(VectorF(500, 0));  // an island without joints: one pass that does nothing
    struct Case {
        int32_t iterations;
        float maxApproach;
        int32_t steps;
    } cases[] = {{100, 0.4f, 2}, {7, -1.0f, 8}, {1, -1.0f, 2}, {0, 0.4f, 0}};
    for (const Case& c : cases) {
        gPhysicsSettings->mVelIterations = c.iterations;
        gPhysicsSettings->mMaxvABPSquared = c.maxApproach;
        const int32_t before = SolverSteps();
        mScene.Step();
        EXPECT_EQ(SolverSteps() - before, c.steps) << c.iterations << " " << c.maxApproach;
    }
}

// Stage switches: without stage 1 nothing falls; without stage 11 nothing is
// committed; without stage 12 the ring stands still.
TEST_F(ToyStepTest, StageSwitches) {
    struct Case {
        int stage;
        bool moves;
        bool ringMoves;
    } cases[] = {{1, false, true}, {11, false, true}, {12, true, false}, {10, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        for (int stage = 1; stage <= 12; ++stage) gPhysicsSettings->SetToySubPlayEnabled(stage, stage != c.stage);
        Toy* toy = Make(VectorF(0, 1000.0f * c.stage));
        const VectorF start = toy->mPosition;
        Steps(3);
        EXPECT_EQ(!(toy->mPosition == start), c.moves);
        EXPECT_EQ(toy->mVelocityRingIndex != 0, c.ringMoves);
    }
}

// The 513th toy is refused; a removed toy's id goes to the next toy.
TEST_F(ToyStepTest, AtMost512ToysAndIdsAreReused) {
    for (int i = 0; i < 512; ++i) {
        Toy* toy = mScene.AddToy("", nullptr, kToyPicture, VectorF(0, 0), 0, VectorF(0, 0), 0, 0, VectorF(1, 1), 1,
                                 true, 0);
        ASSERT_NE(toy, nullptr) << i;
        ASSERT_EQ(toy->mId, i);
    }
    EXPECT_EQ(mScene.AddToy("", nullptr, kToyPicture, VectorF(0, 0), 0, VectorF(0, 0), 0, 0, VectorF(1, 1), 1, true,
                            0),
              nullptr);
    EXPECT_EQ(mScene.mToys.GetCount(), 512);
    Toy* gone = mScene.mToys[100];
    const int32_t id = gone->mId;
    ASSERT_TRUE(mScene.mToys.RemoveToy(gone));
    Toy* next = mScene.AddToy("next", nullptr, kToyPicture, VectorF(0, 0), 0, VectorF(0, 0), 0, 0, VectorF(1, 1), 1,
                              true, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->mId, id);
    EXPECT_EQ(mScene.mToys[511], next);
    EXPECT_EQ(std::string(next->mName.mChars, 4), "next");
}

// Preparing the toys for drawing: bounds of the world outline, visibility in
// the view, and the island overlay joining the toys of each island in the
// island's colour.
TEST_F(ToyStepTest, PrepareDrawBoundsVisibilityAndIslandOverlay) {
    mScene.mGravity = VectorF(0, 0);
    Toy* a = Make(VectorF(0, 0));
    Toy* b = Make(VectorF(100, 0));
    Toy* c = Make(VectorF(5000, 0));
    Toy* d = Make(VectorF(5100, 0));
    Pin(a, VectorF(50, 0), b, VectorF(-50, 0));
    Pin(c, VectorF(50, 0), d, VectorF(-50, 0));
    mScene.Step();
    DrawOptions options;
    options.mToyPiles = true;
    options.mVisibleRect = RectF(-200, -200, 200, 200);
    mScene.mToys.PrepareDraw(options);
    const RectF bounds = RectF::BoundsOfPoints(a->mWorldPoints.mItems, a->mWorldPoints.mCount);
    EXPECT_EQ(a->mBounds.mP1, bounds.mP1);
    EXPECT_EQ(a->mBounds.mP2, bounds.mP2);
    EXPECT_EQ(a->mVisible, 1);
    EXPECT_EQ(b->mVisible, 1);
    EXPECT_EQ(c->mVisible, 0);

    const DrawBatch& overlay = mScene.mToys.mIslandOverlay;
    ASSERT_EQ(overlay.mVertices.mCount, 4);  // one line per island of two
    EXPECT_EQ(overlay.mKind, kPrimitiveLines);
    EXPECT_EQ(overlay.mVertices[0], b->mPosition);  // the later-found toy heads its island's list
    EXPECT_EQ(overlay.mVertices[1], a->mPosition);
    ASSERT_EQ(overlay.mColors.mCount, 4);
    EXPECT_EQ(overlay.mColors[0].mRed, 255);
    EXPECT_EQ(overlay.mColors[0].mGreen, 0);
    EXPECT_EQ(overlay.mColors[2].mGreen, 255);  // island 1 is yellow
    EXPECT_EQ(overlay.mColors[2].mRed, 255);

    // Without the view test the visibility stays as it was.
    options.mTestVisible = false;
    mScene.mToys.PrepareDraw(options);
    EXPECT_EQ(c->mVisible, 0);
}
