#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "scene/collision_grid.h"
#include "scene/explosion.h"
#include "scene/physics_settings.h"
#include "scene/toy_step.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::kCratePicture;
using ZRK::test::ToyWorld;

namespace {

// The crate's outline is 76 x 76 units around its origin: x and y in -38..38.
const float kHalfCrate = 38.0f;

bool IsFinite(const VectorF& v) { return std::isfinite(v.mX) && std::isfinite(v.mY); }

float LowestPoint(const Toy& toy) {
    float lowest = -1e30f;
    for (int32_t i = 0; i < toy.GetOutlinePointCount(); ++i) lowest = std::fmax(lowest, toy.mWorldPoints[i].mY);
    return lowest;
}

float SumOfImpulses(const Array<ContactRecord>& contacts) {
    float sum = 0;
    for (const ContactRecord& c : contacts) sum += c.mImpulse.GetLength();
    return sum;
}

// A toy of a hand-made outline, for the responses alone: unit mass and
// inertia, tick length 1.
std::unique_ptr<Toy> OutlineToy(const std::vector<VectorF>& outline, VectorF position) {
    std::unique_ptr<Toy> toy(new Toy());
    const int32_t n = static_cast<int32_t>(outline.size());
    toy->SetOutline(outline.data(), n);
    toy->mPosition = position;
    toy->mInverseMass = toy->mMass = 1;
    toy->mInverseInertia = toy->mInertia = 1;
    toy->SetDt(1, 1, 0.5f);
    return toy;
}

// Every contact test runs on the calling thread with the settings put back
// afterwards, in a world of crates over a floor whose top lies at y = 0.
class ContactTest : public ::testing::Test {
protected:
    ContactTest() : mSavedSettings(*gPhysicsSettings) {}
    void SetUp() override {
        gPhysicsSettings->mParallelism = 0;
        ASSERT_TRUE(mWorld.UsePictures({kCratePicture}));
    }
    void TearDown() override { *gPhysicsSettings = mSavedSettings; }

    Toy* Crate(VectorF position, float orientation = 0, float slippery = 0, VectorF velocity = VectorF(0, 0),
               float scale = 1) {
        Toy* toy = mWorld.AddToy(kCratePicture, position, orientation, slippery, velocity, scale);
        EXPECT_NE(toy, nullptr);
        EXPECT_GE(toy ? toy->mGridHandle : -1, 0);
        return toy;
    }
    void Floor() { ASSERT_TRUE(mWorld.AddTerrainBox(-2000, 0, 2000, 200)); }
    // Two crates without gravity: b's top-left corner has entered a's
    // bottom-right corner by 3 units on both axes, and a's corner b's. b's
    // chain inside a (points 51 and 0) runs across b's outline start.
    void CornerPair(Toy*& a, Toy*& b, VectorF velocityB = VectorF(0, 0)) {
        mWorld.mScene.mGravity = VectorF(0, 0);
        a = Crate(VectorF(0, 0));
        b = Crate(VectorF(73, 73), 0, 0, velocityB);
    }
    Scene& TheScene() { return mWorld.mScene; }

    PhysicsSettings mSavedSettings;
    ToyWorld mWorld;
};

}  // namespace

// Five crates stacked on the floor stand for 2000 ticks, each near its start
// and upright, whether they may fall asleep or not; allowed to, they all do.
TEST_F(ContactTest, StackOfFiveCratesStands) {
    for (bool sleep : {true, false}) {
        SCOPED_TRACE(sleep ? "sleep allowed" : "sleep denied");
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({kCratePicture}));
        ASSERT_TRUE(world.AddTerrainBox(-2000, 0, 2000, 200));
        std::vector<Toy*> stack;
        std::vector<float> startY;
        for (int i = 0; i < 5; ++i) {
            Toy* toy = world.AddToy(kCratePicture, VectorF(0, -(kHalfCrate + 0.1f) - 76.2f * i));
            ASSERT_NE(toy, nullptr);
            toy->mAllowSleep = sleep ? 1 : 0;
            stack.push_back(toy);
            startY.push_back(toy->mPosition.mY);
        }
        for (int tick = 0; tick < 2000; ++tick) {
            world.mScene.Step();
            for (int i = 0; i < 5; ++i) {
                const Toy& toy = *stack[i];
                // Awake all the time, the upper crates wander a little.
                ASSERT_LT(std::fabs(toy.mPosition.mX), sleep ? 2.0f : 6.0f) << i << " at " << tick;
                ASSERT_LT(std::fabs(toy.mOrientation), 0.05f) << i << " at " << tick;
                ASSERT_NEAR(toy.mPosition.mY, startY[i], 3.0f) << i << " at " << tick;
            }
        }
        for (Toy* toy : stack) {
            EXPECT_EQ(toy->mSleeping, sleep ? 1 : 0);
            EXPECT_GT(toy->mPointContacts.mCount + toy->mPiles.mCount, 0);
        }
        // One island: the crates touch each other.
        EXPECT_EQ(world.mScene.mToys.mIslandCount, 1);
    }
}

// A crate dropped onto the floor, flat or tilted, lands without passing
// through it, comes to rest on a side and falls asleep.
TEST_F(ContactTest, DroppedCrateComesToRestAndSleeps) {
    for (float tilt : {0.0f, 0.3f}) {
        SCOPED_TRACE(tilt);
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({kCratePicture}));
        ASSERT_TRUE(world.AddTerrainBox(-2000, 0, 2000, 200));
        Toy* toy = world.AddToy(kCratePicture, VectorF(0, -150), tilt);
        ASSERT_NE(toy, nullptr);
        toy->mAllowPlasticDeform = 0;  // a dented side need not lie flat
        float deepest = -1e30f;
        int asleepAt = -1;
        // Asleep for ten ticks in a row: rolling over a corner, a crate may
        // nod off for a tick or two at the top.
        int asleepFor = 0;
        for (int tick = 0; tick < 1500 && asleepAt < 0; ++tick) {
            world.mScene.Step();
            deepest = std::fmax(deepest, LowestPoint(*toy));
            asleepFor = toy->mSleeping ? asleepFor + 1 : 0;
            if (asleepFor == 10) asleepAt = tick;
        }
        EXPECT_GE(asleepAt, 0);
        EXPECT_LT(deepest, 3.0f);  // no point sank more than a few units into the floor
        EXPECT_NEAR(LowestPoint(*toy), 0.0f, 1.0f);
        const float quarter = 1.5707964f;
        const float turn = toy->mOrientation / quarter;
        EXPECT_NEAR(turn, std::round(turn), 0.05f / quarter);  // flat on a side
        EXPECT_LT(toy->mWorkVelocity.GetLengthSquared(), 40.0f);
        // At rest it stays: it may wake for a tick when its points lose the
        // floor and fall asleep again, but it goes nowhere.
        const VectorF where = toy->mPosition;
        const float orientation = toy->mOrientation;
        int asleep = 0;
        for (int tick = 0; tick < 300; ++tick) {
            world.mScene.Step();
            asleep += toy->mSleeping;
            ASSERT_LT((toy->mPosition - where).GetLength(), 0.5f) << tick;
            ASSERT_NEAR(toy->mOrientation, orientation, 0.01f) << tick;
        }
        EXPECT_GT(asleep, 250);
    }
}

// Two crates overlapping at a shallow corner: each makes one pile against
// the other, they are each other's partners, and after sharing both piles
// hold the sum of the two depths. b's chain runs across its outline start
// (from edge 50 to edge 0), which only a true modulo counts.
TEST_F(ContactTest, ShallowCornerOverlapMakesOnePileEach) {
    Toy *a, *b;
    CornerPair(a, b);
    TheScene().Step();
    ASSERT_EQ(a->mPiles.mCount, 1);
    ASSERT_EQ(b->mPiles.mCount, 1);
    const PenetrationPile& pa = a->mPiles[0];
    const PenetrationPile& pb = b->mPiles[0];
    EXPECT_EQ(pa.mOtherToy, b);
    EXPECT_EQ(pb.mOtherToy, a);
    EXPECT_EQ(pa.mEntryEdge, nullptr);
    EXPECT_EQ(pa.mUnused, -1);
    EXPECT_EQ(pb.mEntryIndex, 50);
    EXPECT_EQ(pb.mExitIndex, 0);
    EXPECT_EQ(pa.mOtherEntryIndex, 0);  // b's edges where a enters and leaves it
    EXPECT_EQ(pa.mOtherExitIndex, 50);
    EXPECT_EQ(a->FindPartnerPile(pa, *b), 0);
    EXPECT_EQ(b->FindPartnerPile(pb, *a), 0);
    // Both chains are a bevelled corner 1 unit deep across the chord x + y = 73.
    EXPECT_NEAR(pa.mDepth, 0.70710678f, 1e-4f);
    EXPECT_NEAR(pb.mDepth, 0.70710678f, 1e-4f);
    EXPECT_EQ(pa.mSharedDepth, pa.mDepth + pb.mDepth);
    EXPECT_EQ(pb.mSharedDepth, pa.mSharedDepth);
    EXPECT_EQ(pa.mEntryPoint, VectorF(38, 35));
    EXPECT_EQ(pa.mExitPoint, VectorF(35, 38));
    // A pile against the other toy's pile of another pair of edges is no partner.
    PenetrationPile other = pa;
    other.mOtherEntryIndex = 7;
    EXPECT_EQ(a->FindPartnerPile(other, *b), -1);
    // The toys touch, so they are one island.
    EXPECT_EQ(TheScene().mToys.mIslandCount, 1);
}

// No pile for a crate lying wholly inside another (nothing crosses), nor for
// a crate that has gone in so far that all but one corner is inside: its chain
// (across its outline start) is longer than two thirds of its outline, so
// neither crate makes a pile against the other.
TEST_F(ContactTest, NoPileForAToyInsideOrDeepInAnother) {
    TheScene().mGravity = VectorF(0, 0);
    Toy* big = Crate(VectorF(0, 0));
    Toy* inside = Crate(VectorF(0, 0), 0, 0, VectorF(0, 0), 0.5f);
    Toy* bigToo = Crate(VectorF(500, 0));
    // Turned by 45 degrees, its bottom-right corner points right; it pokes
    // 3 units out of the big crate's right side.
    Toy* deep = Crate(VectorF(500, 0), 0.7853982f, 0, VectorF(0, 0), 0.5f);
    float rightmost = -1e30f;
    for (int32_t i = 0; i < deep->GetOutlinePointCount(); ++i)
        rightmost = std::fmax(rightmost, deep->mWorldPoints[i].mX);
    deep->Teleport(deep->mPosition + VectorF(500 + kHalfCrate + 3 - rightmost, 0), deep->mOrientation);
    TheScene().Step();
    EXPECT_EQ(inside->mLineContacts.mCount, 0);
    EXPECT_EQ(inside->mPiles.mCount, 0);
    EXPECT_EQ(big->mPiles.mCount, 0);
    EXPECT_EQ(deep->mLineContacts.mCount, 2);  // it does cross the big crate's side twice
    EXPECT_EQ(deep->mPiles.mCount, 0);
    EXPECT_EQ(bigToo->mLineContacts.mCount, 2);
    EXPECT_EQ(bigToo->mPiles.mCount, 0);
}

// A crate sunk most of its height into the floor makes a terrain pile
// however long its chain: the two-thirds limit is for toys only.
TEST_F(ContactTest, TerrainPileHasNoTwoThirdsLimit) {
    Floor();
    Toy* toy = Crate(VectorF(0, 31));  // no outline point on the surface itself
    ASSERT_GT(toy->GetOutlinePointCount(), 3 * 13);
    TheScene().Step();
    ASSERT_EQ(toy->mPiles.mCount, 1);
    const PenetrationPile& pile = toy->mPiles[0];
    EXPECT_EQ(pile.mOtherToy, nullptr);
    EXPECT_NE(pile.mEntryEdge, nullptr);
    EXPECT_EQ(pile.mExitEdge, pile.mEntryEdge);
    EXPECT_EQ(pile.mOtherEntryIndex, -1);
    const int32_t n = toy->GetOutlinePointCount();
    EXPECT_GT(WrapOutlineIndex(pile.mExitIndex - pile.mEntryIndex, n), 2 * n / 3);
    EXPECT_NEAR(pile.mDepth, 69.0f, 0.01f);  // the bottom is 69 below the surface
    EXPECT_EQ(pile.mSharedDepth, pile.mDepth);
}

// UnPenetrate moves the points of each chain out of the other toy; switched
// off, the points stay. Only the stages up to the unpenetration run here.
TEST_F(ContactTest, UnPenetrateMovesChainPointsOut) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({kCratePicture}));
        world.mScene.mGravity = VectorF(0, 0);
        Toy* a = world.AddToy(kCratePicture, VectorF(0, 0));
        Toy* b = world.AddToy(kCratePicture, VectorF(73, 73));
        for (int stage = 6; stage <= 12; ++stage) gPhysicsSettings->SetToySubPlayEnabled(stage, false);
        gPhysicsSettings->mUnPenetrate = on ? 1 : 0;
        std::vector<VectorF> before(b->mWorldPoints.begin(), b->mWorldPoints.end());
        world.mScene.Step();
        ASSERT_EQ(b->mPiles.mCount, 1);
        for (int32_t i = 0; i < a->GetOutlinePointCount(); ++i) {
            const bool inChain = i == 25 || i == 26;
            const VectorF p = a->mWorldPoints[i];
            if (on && inChain)
                EXPECT_NEAR(p.mX + p.mY, 73.0f, 0.001f) << i;  // from x + y = 74 back to the chord
            else
                EXPECT_EQ(p, a->LocalToWorld(a->mLocalPoints[i])) << i;
        }
        for (int32_t i = 0; i < b->GetOutlinePointCount(); ++i) {
            const bool inChain = i == 51 || i == 0;
            if (!on || !inChain) {
                EXPECT_EQ(b->mWorldPoints[i], before[i]) << i;
                continue;
            }
            // Pushed out from x + y = 72 to the chord x + y = 73, where a's own
            // corner points now lie as well (a unpenetrated first).
            const VectorF p = b->mWorldPoints[i];
            EXPECT_NEAR(p.mX + p.mY, 73.0f, 0.001f) << i;
            EXPECT_NEAR(p.mX - p.mY, before[i].mX - before[i].mY, 1e-4f) << i;  // straight across the chord
        }
        EXPECT_EQ(b->mWorldPoints.mItems[b->GetOutlinePointCount()], b->mWorldPoints[0]);
        for (int stage = 6; stage <= 12; ++stage) gPhysicsSettings->SetToySubPlayEnabled(stage, true);
    }
}

// The solver switches, with one velocity pass: with SolveLineColToyToy off
// the line contacts give nothing, the point contacts and piles still do;
// SolvePntColToyToy and SolvePenContacts switch theirs off. Whatever acts,
// the two crates' momentum is kept.
TEST_F(ContactTest, SolverSwitches) {
    struct Case {
        const char* name;
        uint8_t line, point, piles;
        bool lineWorks, pointWorks, pileWorks;
    } cases[] = {
        {"all on", 1, 1, 1, true, true, false},
        {"line contacts off", 0, 1, 1, false, true, false},
        {"line and point contacts off", 0, 0, 1, false, false, true},
        {"everything off", 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({kCratePicture}));
        world.mScene.mGravity = VectorF(0, 0);
        Toy* a = world.AddToy(kCratePicture, VectorF(0, 0));
        Toy* b = world.AddToy(kCratePicture, VectorF(73, 73), 0, 0, VectorF(-50, -50));
        a->mAirFriction = b->mAirFriction = 0;
        gPhysicsSettings->mVelIterations = 1;
        gPhysicsSettings->mSolveLineColToyToy = c.line;
        gPhysicsSettings->mSolvePntColToyToy = c.point;
        gPhysicsSettings->mSolvePenContacts = c.piles;
        world.mScene.Step();
        ASSERT_GT(b->mLineContacts.mCount, 0);
        ASSERT_GT(b->mPointContacts.mCount, 0);
        ASSERT_EQ(b->mPiles.mCount, 1);
        EXPECT_EQ(SumOfImpulses(a->mLineContacts) + SumOfImpulses(b->mLineContacts) > 0, c.lineWorks);
        EXPECT_EQ(SumOfImpulses(a->mPointContacts) + SumOfImpulses(b->mPointContacts) > 0, c.pointWorks);
        EXPECT_EQ(a->mPiles[0].mImpulse.GetLength() + b->mPiles[0].mImpulse.GetLength() > 0, c.pileWorks);
        const bool anything = c.lineWorks || c.pointWorks || c.pileWorks;
        EXPECT_EQ(b->mWorkVelocity == VectorF(-50, -50), !anything);
        const VectorF momentum = (a->mWorkVelocity + b->mWorkVelocity) * a->mMass;
        EXPECT_NEAR(momentum.mX, -50 * a->mMass, 0.01f * a->mMass);
        EXPECT_NEAR(momentum.mY, -50 * a->mMass, 0.01f * a->mMass);
        *gPhysicsSettings = mSavedSettings;
        gPhysicsSettings->mParallelism = 0;
    }
}

// With ImmediateImpulses off an impulse waits in the accumulator, which keeps
// per axis only the extreme push of each sign, until ApplyImpulses; on, it
// acts at once. The piles reach their toys the same way.
TEST_F(ContactTest, ImmediateImpulsesOffCollectsExtremes) {
    auto toy = OutlineToy({VectorF(0, 0), VectorF(10, 0), VectorF(10, 10)}, VectorF(5, 5));
    toy->mInverseMass = 0.5f;
    toy->mInverseInertia = 0.25f;
    gPhysicsSettings->mImmediateImpulses = 0;
    toy->AddImpulse(2, VectorF(3, -1));
    toy->AddImpulse(-4, VectorF(5, -6));
    toy->AddImpulse(1, VectorF(-2, 4));
    EXPECT_EQ(toy->mWorkVelocity, VectorF(0, 0));
    const ImpulseAccumulator& acc = toy->mImpulseAccumulator;
    EXPECT_EQ(acc.mMostPositiveX, 5.0f);
    EXPECT_EQ(acc.mMostNegativeX, -2.0f);
    EXPECT_EQ(acc.mMostPositiveY, 4.0f);
    EXPECT_EQ(acc.mMostNegativeY, -6.0f);
    EXPECT_EQ(acc.mMostPositiveAngular, 2.0f);
    EXPECT_EQ(acc.mMostNegativeAngular, -4.0f);
    toy->ApplyImpulses();
    EXPECT_EQ(toy->mWorkVelocity, VectorF(1.5f, -1.0f));
    EXPECT_EQ(toy->mWorkAngularVelocity, 0.5f);  // -= 0.25 x (2 - 4)
    EXPECT_EQ(acc.mMostPositiveX, 0.0f);
    gPhysicsSettings->mImmediateImpulses = 1;
    toy->AddImpulse(0, VectorF(2, 0));
    EXPECT_EQ(toy->mWorkVelocity, VectorF(2.5f, -1.0f));
    EXPECT_EQ(acc.mMostPositiveX, 0.0f);

    // A pile's impulse between two crates waits too.
    Toy *a, *b;
    CornerPair(a, b, VectorF(-50, -50));
    TheScene().Step();
    ASSERT_EQ(b->mPiles.mCount, 1);
    b->SetVelocity(VectorF(-50, -50));
    a->SetVelocity(VectorF(0, 0));
    a->SetAngularVelocity(0);
    b->SetAngularVelocity(0);
    gPhysicsSettings->mImmediateImpulses = 0;
    ASSERT_TRUE(b->SolvePiles());
    EXPECT_EQ(b->mWorkVelocity, VectorF(-50, -50));
    EXPECT_EQ(a->mWorkVelocity, VectorF(0, 0));
    EXPECT_GT(b->mImpulseAccumulator.mMostPositiveX, 0.0f);
    EXPECT_LT(a->mImpulseAccumulator.mMostNegativeX, 0.0f);
    b->ApplyImpulses();
    a->ApplyImpulses();
    EXPECT_GT(b->mWorkVelocity.mX, -50.0f);
    EXPECT_LT(a->mWorkVelocity.mX, 0.0f);
}

// A contact whose approach velocity along the normal is exactly 0 gives no
// impulse, in every response; one approaching at all does.
TEST_F(ContactTest, ZeroApproachGivesNoImpulse) {
    auto a = OutlineToy({VectorF(0, 0), VectorF(10, 0), VectorF(10, 10)}, VectorF(0, 0));
    auto b = OutlineToy({VectorF(0, 20), VectorF(10, 20), VectorF(10, 30)}, VectorF(0, 30));
    ToyEdge edge = {0, b.get()};
    for (float approach : {0.0f, 1.0f}) {
        SCOPED_TRACE(approach);
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kind);
            a->SetVelocity(VectorF(7, approach));  // sliding along x, toward +y by `approach`
            a->SetAngularVelocity(0);
            b->SetVelocity(VectorF(0, 0));
            b->SetAngularVelocity(0);
            ContactRecord contact;
            std::memset(static_cast<void*>(&contact), 0, sizeof(contact));
            contact.mNormal = VectorF(0, -1);
            contact.mBounce = -1.13f;
            contact.mInverseMassSum = 2;
            contact.mArmA = VectorF(-10, 0);
            contact.mArmB = VectorF(10, 0);
            float maxApproach = 0;
            ContactImpulse response;
            bool gave = false;
            if (kind == 0) {
                contact.mToyEdge = &edge;
                gave = a->RespondToyContact(contact, false, maxApproach);
            } else if (kind == 1) {
                gave = a->RespondTerrainContact(contact, false, maxApproach);
            } else if (kind == 2) {
                gave = a->RespondContactOldA(*b, VectorF(0, 10), VectorF(7, approach), contact.mNormal,
                                             &contact.mImpulse, maxApproach, response);
            } else {
                gave = a->RespondContactOldB(VectorF(0, 10), VectorF(7, approach), contact.mNormal,
                                             &contact.mImpulse, maxApproach, response);
            }
            EXPECT_EQ(gave, approach > 0);
            EXPECT_EQ(contact.mImpulse.IsZero(), approach == 0);
            EXPECT_EQ(maxApproach > 0, approach > 0);
            if (kind < 2 && approach == 0) {
                EXPECT_EQ(a->mWorkVelocity, VectorF(7, 0));
                EXPECT_EQ(b->mWorkVelocity, VectorF(0, 0));
            }
        }
    }
}

// Slipperiness 0 pushes straight against the approaching point's own
// velocity, so a sliding contact stops sliding in one response (to -e times
// its speed); slipperiness 1 pushes along the normal alone and the sliding
// goes on. The toys here cannot turn, so the point moves with the toy.
TEST_F(ContactTest, FullFrictionStopsSlidingInOneResponse) {
    for (float slip : {0.0f, 1.0f}) {
        SCOPED_TRACE(slip);
        auto a = OutlineToy({VectorF(0, 0), VectorF(10, 0), VectorF(10, 10)}, VectorF(0, 0));
        auto b = OutlineToy({VectorF(0, 20), VectorF(10, 20), VectorF(10, 30)}, VectorF(0, 30));
        a->mInverseInertia = b->mInverseInertia = 0;
        a->mSlippery = b->mSlippery = slip;
        a->mRestitution = b->mRestitution = 0.13f;
        ToyEdge edge = {0, b.get()};
        ContactRecord contact;
        std::memset(static_cast<void*>(&contact), 0, sizeof(contact));
        contact.mToyEdge = &edge;
        contact.mNormal = VectorF(0, -1);
        contact.mBounce = -(1.0f + 0.13f);
        contact.mSlip = slip;
        contact.mInverseMassSum = 2;
        contact.mArmA = VectorF(-10, 0);
        contact.mArmB = VectorF(10, 0);
        a->SetVelocity(VectorF(40, 30));
        float maxApproach = 0;
        ASSERT_TRUE(a->RespondToyContact(contact, false, maxApproach));
        EXPECT_FLOAT_EQ(maxApproach, 2500.0f);
        const VectorF relative = a->mWorkVelocity - b->mWorkVelocity;
        if (slip == 0) {
            EXPECT_NEAR(relative.mX, -0.13f * 40, 1e-3f);
            EXPECT_NEAR(relative.mY, -0.13f * 30, 1e-3f);
        } else {
            EXPECT_NEAR(relative.mX, 40.0f, 1e-3f);
            EXPECT_NEAR(relative.mY, -0.13f * 30, 1e-3f);
        }
        // Equal and opposite.
        EXPECT_NEAR(a->mWorkVelocity.mX + b->mWorkVelocity.mX, 40.0f, 1e-3f);
        EXPECT_NEAR(a->mWorkVelocity.mY + b->mWorkVelocity.mY, 30.0f, 1e-3f);
    }
}

// Without gravity and air friction, a toy that touches nothing keeps its
// momentum exactly; two crates that meet head-on keep their sum.
TEST_F(ContactTest, MomentumKeptWithoutGravity) {
    TheScene().mGravity = VectorF(0, 0);
    Toy* lone = Crate(VectorF(-1000, 0), 0, 0, VectorF(30, -20));
    lone->mAirFriction = lone->mAirAngularFriction = 0;
    lone->SetAngularVelocity(0.5f);
    Toy* a = Crate(VectorF(0, 0), 0, 0, VectorF(200, 0));
    Toy* b = Crate(VectorF(200, 10), 0, 0, VectorF(-200, 0));
    for (Toy* toy : {a, b}) {
        toy->mAirFriction = toy->mAirAngularFriction = 0;
        toy->mAllowSleep = 0;
    }
    bool met = false;
    for (int tick = 0; tick < 300; ++tick) {
        TheScene().Step();
        if (a->mPointContacts.mCount + b->mPointContacts.mCount > 0) met = true;
        ASSERT_EQ(lone->mWorkVelocity, VectorF(30, -20)) << tick;
        ASSERT_EQ(lone->mWorkAngularVelocity, 0.5f) << tick;
        const VectorF sum = a->mWorkVelocity + b->mWorkVelocity;
        ASSERT_NEAR(sum.mX, 0.0f, 0.05f) << tick;
        ASSERT_NEAR(sum.mY, 0.0f, 0.05f) << tick;
    }
    EXPECT_TRUE(met);
    // They bounced apart.
    EXPECT_LT(a->mWorkVelocity.mX, 0.0f);
    EXPECT_GT(b->mWorkVelocity.mX, 0.0f);
    EXPECT_LT(a->mPosition.mX + 2 * kHalfCrate, b->mPosition.mX);
}

// An explosion of radius 100 and strength 1 gives a point 50 units away an
// impulse of 1 - 0.02 / 100 straight away from the centre (the toy's centre
// here, so the impulse is the push itself with unit mass and tick), and a
// point exactly 100 or more away nothing.
TEST_F(ContactTest, ExplosionPushFactorAndReach) {
    CollisionGrid& grid = TheScene().mCollisionGrid;
    auto toy = OutlineToy({VectorF(50, 0), VectorF(100, 0), VectorF(100, 60), VectorF(150, 60)}, VectorF(0, 0));
    toy->mSleeping = 1;
    ASSERT_GE(grid.AddToy(toy.get()), 0);
    Explosion explosion;
    explosion.mCentre = VectorF(0, 0);
    explosion.SetRadius(100);
    explosion.mStrength = 1;
    grid.ApplyExplosion(explosion);
    ASSERT_GT(toy->mPointImpulses.mCount, 0);
    for (const PointImpulse& p : toy->mPointImpulses) {
        EXPECT_EQ(p.mOutlineIndex, 0);
        EXPECT_NEAR(p.mImpulse.mX, 0.9998f, 1e-5f);
        EXPECT_EQ(p.mImpulse.mY, 0.0f);
    }
    EXPECT_EQ(toy->mSleeping, 0);
    EXPECT_NEAR(toy->mImpulseAccumulator.mMostPositiveX, 0.9998f, 1e-5f);
    EXPECT_EQ(toy->mWorkVelocity, VectorF(0, 0));  // collected, not applied
    grid.RemoveToy(toy.get());
}

// Explosions in the scene's tick: a sleeping crate next to one is woken and
// pushed away from the centre; one of strength 0 only wakes it, pushing
// nothing and leaving no NaN in the impulse records, however its push
// reaches the toy.
TEST_F(ContactTest, ExplosionsInTheTick) {
    Floor();
    Toy* toy = Crate(VectorF(0, -kHalfCrate));
    for (int tick = 0; tick < 400 && !toy->mSleeping; ++tick) TheScene().Step();
    ASSERT_EQ(toy->mSleeping, 1);

    TheScene().AddExplosion(VectorF(-60, -kHalfCrate), 100, 0, 0.01f);
    TheScene().Step();
    EXPECT_EQ(toy->mPointImpulses.mCount, 0);
    EXPECT_EQ(toy->mSleeping, 0);
    toy->mSleeping = 1;
    toy->mSleepCounter = 7;
    toy->AddPointImpulse(VectorF(0, 0), 0);
    EXPECT_EQ(toy->mSleeping, 0);
    EXPECT_EQ(toy->mSleepCounter, 0);
    toy->AddPointImpulse(VectorF(1e-30f, 0), 3);  // squares to 0 in float
    EXPECT_EQ(toy->mPointImpulses.mCount, 0);
    for (float v : {toy->mImpulseAccumulator.mMostPositiveX, toy->mImpulseAccumulator.mMostNegativeAngular})
        EXPECT_EQ(v, 0.0f);
    mWorld.Steps(3);

    TheScene().AddExplosion(VectorF(-60, -kHalfCrate), 100, 5e7f, 0.01f);
    TheScene().Step();
    EXPECT_EQ(toy->mSleeping, 0);
    ASSERT_GT(toy->mPointImpulses.mCount, 0);
    for (const PointImpulse& p : toy->mPointImpulses) {
        EXPECT_TRUE(IsFinite(p.mImpulse));
        EXPECT_GT(p.mImpulse.mX, 0.0f);
    }
    EXPECT_GT(toy->mWorkVelocity.mX, 10.0f);
}

// Outline points that hit the floor stop just short of it, moved back along
// their motion; a frictionless crate's points slide on by the tangential part
// of their motion. Points that hit another toy end where they were going.
TEST_F(ContactTest, ResolvedPointsStopOrSlide) {
    Floor();
    Toy* sticky = Crate(VectorF(0, -kHalfCrate - 1), 0, 0, VectorF(420, 420));
    Toy* slippery = Crate(VectorF(500, -kHalfCrate - 1), 0, 1, VectorF(420, 420));
    TheScene().Step();
    for (Toy* toy : {sticky, slippery}) {
        ASSERT_GT(toy->mPointContacts.mCount, 0);
        for (const ContactRecord& c : toy->mPointContacts) {
            ASSERT_NE(c.mTerrainEdge, nullptr);
            EXPECT_EQ(c.mNormal, VectorF(0, -1));
            EXPECT_EQ(c.mBounce, -(1.0f + toy->mRestitutionWithTerrain));
            EXPECT_EQ(c.mSlip, toy->mSlippery);
            EXPECT_GT(c.mFraction, 0.0f);
            EXPECT_LT(c.mFraction, 1.0f);
            EXPECT_LT(c.mResolved.mY, 0.0f);
            EXPECT_GT(c.mResolved.mY, -0.02f);
            if (toy == sticky) {
                EXPECT_NEAR(c.mResolved.mX, c.mPoint.mX - 0.01f * 0.7071f, 1e-3f);
            } else {
                EXPECT_GT(c.mResolved.mX, c.mPoint.mX + 0.5f);  // slid on along the floor
            }
        }
    }

    // Between toys the point is left where its motion takes it.
    Toy* lower = Crate(VectorF(-500, -kHalfCrate));
    Toy* upper = Crate(VectorF(-500, -3 * kHalfCrate - 0.5f), 0, 0, VectorF(0, 300));
    lower->mAllowSleep = 0;
    TheScene().Step();
    ASSERT_GT(upper->mPointContacts.mCount, 0);
    for (const ContactRecord& c : upper->mPointContacts) {
        ASSERT_NE(c.mToyEdge, nullptr);
        EXPECT_EQ(c.mToyEdge->mToy, lower);
        EXPECT_EQ(c.mInverseMassSum, upper->mInverseMass + lower->mInverseMass);
        EXPECT_EQ(c.mBounce, -(1.0f + upper->mRestitution));
    }
    // Committed, every contacted point of an awake toy is at its resolved place.
    for (Toy* toy : {sticky, slippery, upper}) {
        ASSERT_EQ(toy->mSleeping, 0);
        for (const ContactRecord& c : toy->mPointContacts) EXPECT_EQ(toy->mWorldPoints[c.mPointIndex], c.mResolved);
    }
}

// Gun pushes and particle hits: a push through the centre moves the toy
// along it without turning it; a projectile or particle of mass 0 does nothing;
// a particle bounces off an edge it approaches, both sharing the momentum.
TEST_F(ContactTest, GunPushesAndParticleHits) {
    auto toy = OutlineToy({VectorF(-10, -10), VectorF(10, -10), VectorF(10, 10), VectorF(-10, 10)}, VectorF(0, 0));
    toy->mInverseMass = 0.01f;
    toy->mInverseInertia = 0.001f;
    EXPECT_FALSE(toy->ApplyImpulseAt(VectorF(0, 0), VectorF(5, 0), 0));
    EXPECT_EQ(toy->mWorkVelocity, VectorF(0, 0));
    ASSERT_TRUE(toy->ApplyImpulseAt(VectorF(-10, 0), VectorF(5, 0), 1));
    EXPECT_GT(toy->mWorkVelocity.mX, 0.0f);
    EXPECT_EQ(toy->mWorkVelocity.mY, 0.0f);
    EXPECT_EQ(toy->mWorkAngularVelocity, 0.0f);
    // Off the centre it turns too; the local point form agrees with the world one.
    auto twin = OutlineToy({VectorF(-10, -10), VectorF(10, -10), VectorF(10, 10), VectorF(-10, 10)}, VectorF(0, 0));
    twin->mInverseMass = 0.01f;
    twin->mInverseInertia = 0.001f;
    twin->mOrientation = 0.5f;
    auto other = OutlineToy({VectorF(-10, -10), VectorF(10, -10), VectorF(10, 10), VectorF(-10, 10)}, VectorF(0, 0));
    other->mInverseMass = 0.01f;
    other->mInverseInertia = 0.001f;
    other->mOrientation = 0.5f;
    ASSERT_TRUE(twin->ApplyImpulseAtLocalPoint(VectorF(0, -10), VectorF(5, 0), 1));
    ASSERT_TRUE(other->ApplyImpulseAt(other->LocalToWorld(VectorF(0, -10)), VectorF(5, 0), 1));
    EXPECT_EQ(twin->mWorkVelocity, other->mWorkVelocity);
    EXPECT_EQ(twin->mWorkAngularVelocity, other->mWorkAngularVelocity);
    EXPECT_NE(twin->mWorkAngularVelocity, 0.0f);

    // The edge from point 0 to 1 is the top (y = -10), its normal (0, -1).
    toy->SetVelocity(VectorF(0, 0));
    toy->SetAngularVelocity(0);
    VectorF particle(3, 50);
    EXPECT_FALSE(toy->RespondHit(particle, 0, 0.5f, 0));
    EXPECT_FALSE(toy->RespondHit(particle, 7, 0.5f, 1));
    VectorF away(3, -50);
    EXPECT_FALSE(toy->RespondHit(away, 0, 0.5f, 1));  // leaving the edge
    EXPECT_EQ(away, VectorF(3, -50));
    toy->mSleeping = 1;
    toy->mSleepCounter = 10;
    ASSERT_TRUE(toy->RespondHit(particle, 0, 0.5f, 1));
    EXPECT_EQ(particle.mX, 3.0f);
    EXPECT_LT(particle.mY, 0.0f);                       // bounced back up
    EXPECT_GT(toy->mWorkVelocity.mY, 0.0f);             // the toy pushed down
    EXPECT_NEAR(particle.mY - 50 + toy->mWorkVelocity.mY * 100, 0.0f, 1e-3f);  // momentum shared
    EXPECT_EQ(toy->mSleeping, 0);                       // the calm test failed: no contact
}

// A piece of a broken toy gets its pile and hit-by room once.
TEST_F(ContactTest, ResetPilesSizesOnce) {
    auto toy = OutlineToy({VectorF(0, 0), VectorF(10, 0), VectorF(10, 10)}, VectorF(0, 0));
    toy->mImpulseAccumulator.mMostPositiveX = 3;
    toy->ResetPiles();
    EXPECT_EQ(toy->mPilesReady, 1);
    EXPECT_EQ(toy->mPiles.mCapacity, 32);
    EXPECT_EQ(toy->mPiles.mGrowBy, 32);
    EXPECT_EQ(toy->mHitBy.mCapacity, 6);
    EXPECT_EQ(toy->mHitBy.mGrowBy, 32);
    EXPECT_EQ(toy->mImpulseAccumulator.mMostPositiveX, 0.0f);
    toy->mImpulseAccumulator.mMostPositiveX = 3;
    PenetrationPile pile = {};
    toy->mPiles.Add(pile);
    toy->ResetPiles();
    EXPECT_EQ(toy->mPiles.mCount, 1);
    EXPECT_EQ(toy->mImpulseAccumulator.mMostPositiveX, 3.0f);
}
