// Values that break float arithmetic, from files, scripts or a world gone
// wrong, are refused or held in range, solve no non-finite velocity and cost
// a bounded amount of grid work; ordinary values pass unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "render/texture.h"
#include "render/texture_library.h"
#include "scene/collision_grid.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/picture_shape.h"
#include "scene/scene.h"
#include "scene/value_limits.h"
#include "tests/support/random_world.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

bool Finite(const Toy& toy) {
    return AllFinite(toy.mWorkVelocity.mX, toy.mWorkVelocity.mY, toy.mWorkAngularVelocity);
}

class RobustnessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScene.SetPhysicsFrequency(210)); }
    // A toy of the scene with its pose and mass terms set by hand.
    Toy* MakeToy(VectorF position, float mass = 1.0f, float inertia = 1.0f) {
        const int32_t n = mScene.mToys.GetCount();
        Toy* toy = mScene.mToys.AddToy(n > 0 ? mScene.mToys[n - 1] : nullptr);
        toy->mPosition = toy->mNewPosition = position;
        toy->mMass = mass;
        toy->mInverseMass = 1.0f / mass;
        toy->mInertia = inertia;
        toy->mInverseInertia = 1.0f / inertia;
        toy->mArea = 1000;
        return toy;
    }
    Joint* Join(Toy* a, VectorF anchorA, Toy* b, VectorF anchorBOrWorldPoint) {
        return mScene.AddJointBetweenToys(a, anchorA, b, FastName("j"), nullptr, anchorBOrWorldPoint, false, false,
                                          false);
    }
    Scene mScene;
};

}  // namespace

// A gear whose negative ratio nearly cancels the inertias (the coupling would
// multiply every impulse by about -4.2) gives no impulse; gears that cancel
// less still couple, whatever their sign.
TEST_F(RobustnessTest, IllConditionedGearGivesNoImpulse) {
    struct Case {
        float ia, ib, ratio;
        bool couples;
    };
    const Case cases[] = {
        {420435, 191618, -2.716f, false},  // denominator -100007 against inertias of 420435 and 520434
        {1000, 1001, -1.0f, false},
        {2, 3, -0.6f, false},            // 0.2 against 2
        {420435, 191618, -0.3f, true},   // 362950 against 420435: no cancellation to speak of
        {2, 3, -0.5f, true},             // 0.5 against 2: amplified, but not ill-conditioned
        {420435, 191618, 2.63f, true},
        {2, 3, 0, true},
        {2, 3, -10, true},  // B's side dominates: 2 - 30 against 32
    };
    for (const Case& c : cases) {
        Toy* a = MakeToy(VectorF(0, 0));
        Toy* b = MakeToy(VectorF(100, 0));
        Joint* gear = Join(a, VectorF(0, 0), b, VectorF(0, 0));
        gear->mGear = 1;
        gear->SetGearRatio(c.ratio);
        gear->mInertiaA = c.ia;
        gear->mInertiaB = c.ib;
        EXPECT_EQ(IsIllConditionedGear(c.ia, c.ib, c.ratio), !c.couples) << c.ratio;
        for (bool old : {false, true}) {
            if (old && c.ratio == 0) continue;  // the older step leaves a ratio of 0 alone
            a->mWorkAngularVelocity = 1.0f;
            b->mWorkAngularVelocity = -3.0f;
            EXPECT_EQ(old ? gear->SolveVelocityOld() : gear->SolveVelocity(), c.couples) << c.ratio;
            if (c.couples) {
                EXPECT_FLOAT_EQ(b->mWorkAngularVelocity, c.ratio * a->mWorkAngularVelocity) << c.ratio;
            } else {
                EXPECT_EQ(a->mWorkAngularVelocity, 1.0f);
                EXPECT_EQ(b->mWorkAngularVelocity, -3.0f);
            }
        }
    }
}

// A pin or a drift correction whose result would overflow (an anchor a
// script put at 1e30, a toy of absurd mass) leaves the toys untouched; so do
// contact responses.
TEST_F(RobustnessTest, JointSolvesWriteNoNonFiniteVelocity) {
    Toy* a = MakeToy(VectorF(0, 0), 1e-8f, 1e-8f);
    Toy* b = MakeToy(VectorF(10, 0), 1.0f, 1.0f);
    Joint* pin = Join(a, VectorF(5, 0), b, VectorF(-5, 0));
    Joint* world = Join(b, VectorF(0, 0), nullptr, VectorF(10, 0));
    ASSERT_TRUE(pin && world);
    for (Joint* joint : {pin, world}) {
        joint->mAnchorA = VectorF(1e30f, -1e30f);
        joint->mAnchorB = VectorF(-1e30f, 1e30f);
        joint->UpdateWorldAnchors();
        a->mWorkVelocity = VectorF(3, 4);
        a->mWorkAngularVelocity = 40;
        b->mWorkVelocity = VectorF(-3, 1);
        b->mWorkAngularVelocity = -40;
        joint->SolveVelocity();
        joint->SolveVelocityOld();
        joint->PostSolve();
        EXPECT_TRUE(Finite(*a));
        EXPECT_TRUE(Finite(*b));
        EXPECT_TRUE(IsFiniteVector(joint->mConstraint));
    }
    // An accumulated impulse that overflows is dropped.
    b->mWorkVelocity = VectorF(1, 2);
    b->mImpulseAccumulator.mMostPositiveX = 3e38f;
    b->mInverseMass = 1e8f;
    b->ApplyImpulses();
    EXPECT_EQ(b->mWorkVelocity, VectorF(1, 2));
}

// Anchors that are not numbers or lie beyond the world's reach make no
// joint; a toy pinned to itself gets a dead joint, which does nothing.
TEST_F(RobustnessTest, JointsRefuseBrokenAnchorsAndSelfPins) {
    Toy* a = MakeToy(VectorF(0, 0));
    Toy* b = MakeToy(VectorF(10, 0));
    EXPECT_EQ(Join(a, VectorF(kNaN, 0), b, VectorF(0, 0)), nullptr);
    EXPECT_EQ(Join(a, VectorF(0, 0), nullptr, VectorF(0, 2e6f)), nullptr);
    EXPECT_EQ(Join(a, VectorF(-kInf, 0), nullptr, VectorF(0, 0)), nullptr);
    EXPECT_EQ(mScene.mJoints.mCount, 0);
    ASSERT_NE(Join(a, VectorF(0, 0), nullptr, VectorF(0, 1e6f)), nullptr);

    Joint* self = Join(a, VectorF(5, 0), a, VectorF(-5, 0));
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->IsDead());
    a->mWorkAngularVelocity = 2;
    EXPECT_FALSE(self->SolveVelocity());
    // Geared to itself, the toy would gain speed on every pass.
    self->mGear = 1;
    self->SetGearRatio(2.63f);
    EXPECT_FALSE(self->SolveVelocity());
    EXPECT_EQ(a->mWorkAngularVelocity, 2.0f);
}

// A small toy pinned to itself leaves with its joint, which stands twice in
// its joint list: the joint is deleted once and nothing is read after it.
TEST_F(RobustnessTest, ASmallToyPinnedToItselfLeavesWithItsJoint) {
    Toy* keep = MakeToy(VectorF(100, 0));
    keep->mArea = 1000;
    Toy* a = MakeToy(VectorF(0, 0));
    Joint* self = Join(a, VectorF(5, 0), a, VectorF(-5, 0));
    ASSERT_NE(self, nullptr);
    ASSERT_EQ(a->mJoints.mCount, 2);
    a->mArea = 10;
    mScene.RemoveSmallToys();
    EXPECT_EQ(mScene.mToys.GetCount(), 1);
    EXPECT_EQ(mScene.mToys[0], keep);
    EXPECT_EQ(mScene.mJoints.mCount, 0);
}

// The setters scripts and files reach hold their values in range and ignore
// NaN; ordinary values are stored as given.
TEST_F(RobustnessTest, SettersKeepValuesInRange) {
    Toy* toy = MakeToy(VectorF(0, 0));
    toy->mDensity = 1;
    struct Case {
        float value, slippery, restitution;
    };
    const Case cases[] = {
        {0.35f, 0.35f, 0.35f}, {1e30f, 1, 1}, {3.4e38f, 1, 1}, {-2, 0, 0}, {kNaN, 0, 0},  // NaN keeps the last
    };
    for (const Case& c : cases) {
        toy->SetSlippery(c.value);
        toy->SetRestitution(c.value);
        toy->SetRestitutionWithTerrain(c.value);
        EXPECT_EQ(toy->GetSlippery(), c.slippery) << c.value;
        EXPECT_EQ(toy->GetRestitution(), c.restitution) << c.value;
        EXPECT_EQ(toy->GetRestitutionWithTerrain(), c.restitution) << c.value;
    }

    toy->SetDensity(2.5f);
    EXPECT_EQ(toy->GetDensity(), 2.5f);
    toy->SetDensity(3.4e38f);
    EXPECT_EQ(toy->GetDensity(), kMaxDensity);
    EXPECT_TRUE(std::isfinite(toy->mMass) && std::isfinite(toy->mInertia));
    toy->SetVolumeZ(3.4e38f);
    EXPECT_EQ(toy->GetVolumeZ(), kMaxDensity);
    toy->SetDensity(kNaN);
    toy->SetDensity(kInf);
    EXPECT_EQ(toy->GetDensity(), kMaxDensity);

    toy->SetVelocity(VectorF(10, -20));
    toy->SetAngularVelocity(3);
    toy->SetVelocity(VectorF(kNaN, 1));
    toy->SetAngularVelocity(kInf);
    EXPECT_EQ(toy->mVelocity, VectorF(10, -20));
    EXPECT_EQ(toy->mWorkAngularVelocity, 3.0f);

    Toy* other = MakeToy(VectorF(10, 0));
    Joint* joint = Join(toy, VectorF(0, 0), other, VectorF(0, 0));
    joint->SetGearRatio(-2.5f);
    EXPECT_EQ(joint->GetGearRatio(), -2.5f);
    joint->SetGearRatio(kNaN);
    EXPECT_EQ(joint->GetGearRatio(), -2.5f);
    joint->SetGearRatio(1e30f);
    EXPECT_EQ(joint->GetGearRatio(), kMaxGearRatio);
    joint->SetAngularSpring(1e38f, kNaN);
    EXPECT_EQ(joint->GetAngularSpringPower(), kMaxDriveValue);
    EXPECT_EQ(joint->GetAngularSpringAngle(), 0.0f);
    joint->SetMotor(true, -kInf, 7);
    EXPECT_EQ(joint->GetMotorPower(), -kMaxDriveValue);
    EXPECT_EQ(joint->GetMotorMaxSpeed(), 7.0f);
    joint->FadeAngularSpring(kInf, 1);
    EXPECT_EQ(joint->mSpringFade.mTotal, 0u);

    Explosion* explosion = mScene.AddExplosion(VectorF(0, 0), 1e30f, kNaN, 0);
    EXPECT_EQ(explosion->mRadius, kMaxExplosionRadius);
    EXPECT_EQ(explosion->mStrength, 0.0f);
}

// Velocities whose squared length overflows are still limited along their own direction.
TEST(VelocityLimit, HugeVelocitiesKeepTheirDirection) {
    VectorF v(1e38f, 1e38f);
    ClampVelocityVector(v);
    EXPECT_NEAR(v.mX, 2828.427f, 0.01f);
    EXPECT_NEAR(v.mY, 2828.427f, 0.01f);
    VectorF ordinary(2400, 3200);
    ClampVelocityVector(ordinary);
    EXPECT_EQ(ordinary, VectorF(2400, 3200));
}

// A toy whose state is no longer finite leaves the scene with its joints at the
// start of the next tick, however large it is and whatever holds it; the
// toys it was jointed to stay.
TEST_F(RobustnessTest, NonFiniteToyLeavesWithItsJoints) {
    Toy* a = MakeToy(VectorF(0, 0));
    Toy* b = MakeToy(VectorF(10, 0));
    Toy* c = MakeToy(VectorF(20, 0));
    Join(a, VectorF(0, 0), b, VectorF(0, 0));
    Join(b, VectorF(0, 0), nullptr, VectorF(10, 0));
    Join(c, VectorF(0, 0), nullptr, VectorF(20, 0));
    b->mWorkAngularVelocity = kNaN;
    EXPECT_FALSE(b->IsStateFinite());
    mScene.RemoveSmallToys();
    ASSERT_EQ(mScene.mToys.GetCount(), 2);
    EXPECT_EQ(mScene.mToys[0], a);
    EXPECT_EQ(mScene.mToys[1], c);
    EXPECT_EQ(mScene.mJoints.mCount, 1);
    EXPECT_EQ(a->mJoints.mCount, 0);
    EXPECT_EQ(c->mJoints.mCount, 1);
}

// An edge across the whole grid (the outline of a toy blown up to 1e30) is
// filed only in the cells near it, not in the millions of its block; a cast
// along it still finds what it crosses, and an ordinary edge keeps its block.
TEST(RobustGrid, HugeEdgesAndCastsMeetOnlyTheCellsNearThem) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Setup(RectF(-5000, -5000, 5000, 5000)));
    std::unique_ptr<Toy> toy(new Toy());
    const VectorF outline[3] = {VectorF(-1e30f, -1e30f), VectorF(1e30f, 1e30f), VectorF(1e30f, -1e30f)};
    toy->SetOutline(outline, 3);
    ASSERT_GE(grid.AddToy(toy.get()), 0);
    // Two edges cross the grid (about 3 x 2048 cells each), one misses it.
    EXPECT_GT(grid.mToyLists.mEntriesInUse, 2048);
    EXPECT_LT(grid.mToyLists.mEntriesInUse, 2 * 6 * 2048);

    // A terrain slipperiness from a file is held inside [0, 1] on its edges.
    BendObject owner;
    const VectorF box[4] = {VectorF(100, 90), VectorF(140, 90), VectorF(140, 130), VectorF(100, 130)};
    ASSERT_GE(grid.AddTerrainObject(&owner, box, 4, 1e30f, false), 0);
    EXPECT_EQ(grid.mTerrainSegments[grid.mTerrainLists.mObjects[0].mFirstLink].mSlippery, 1.0f);
    VectorF hit;
    float fraction;
    GridSegment* segment = nullptr;
    EXPECT_TRUE(grid.CastNearest(VectorF(-4000, -4000), VectorF(4000, 4000), nullptr, nullptr, &hit, &fraction,
                                 &segment, nullptr));
    EXPECT_NEAR(hit.mX, 100, 1e-3);
    EXPECT_NEAR(hit.mY, 100, 1e-3);
    EXPECT_TRUE(grid.TerrainBlocks(VectorF(-4000, -3990), VectorF(4000, 4010)));
    EXPECT_FALSE(grid.TerrainBlocks(VectorF(-4000, -4100), VectorF(4000, 3900)));

    // An ordinary long edge is filed in its whole block of 8 x 8 cells.
    grid.RemoveToy(toy.get());
    const VectorF ordinary[3] = {VectorF(0, 0), VectorF(60, 60), VectorF(60, 0)};
    toy->SetOutline(ordinary, 3);
    ASSERT_GE(grid.AddToy(toy.get()), 0);
    EXPECT_EQ(grid.mToyLists.mEntriesInUse, 8 * 8 + 8 + 8);
}

// A shape scale that is not a number, or lies outside its range, makes no toy
// and adds nothing to the picture's shape cache, however often it is asked
// for; an outline that gives no mesh is remembered, not rebuilt for each toy.
TEST(RobustToyCreation, BrokenScalesAndRefusedMeshesStayOutOfTheCache) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
    Texture* texture = gTextureLibrary->GetLoadedTexture(ZRK::test::kCratePicture);
    ASSERT_NE(texture, nullptr);
    for (float scale : {kNaN, kInf, 0.0f, -1.0f, 1e-3f, 1e30f, 3.4e38f}) {
        for (int i = 0; i < 3; ++i) {
            // Refused at once: no toy without points, mass or place stays to be stepped.
            EXPECT_EQ(world.AddToy(ZRK::test::kCratePicture, VectorF(0, 0), 0, 0, VectorF(0, 0), scale), nullptr)
                << scale;
            EXPECT_EQ(world.mScene.mToys.GetCount(), 0);
            EXPECT_EQ(world.mScene.mToys.mIds.mCount, 0);
        }
    }
    EXPECT_EQ(texture->mPictureShapes.mCount, 0);

    // The crate's cached shape given an outline without area: the first toy
    // finds that it gives no mesh, the shape remembers, and later toys stop at once.
    Toy* first = world.AddToy(ZRK::test::kCratePicture, VectorF(0, 0));
    ASSERT_GT(first->GetOutlinePointCount(), 0);
    ASSERT_EQ(texture->mPictureShapes.mCount, 1);
    PictureShape* shape = texture->mPictureShapes[0];
    shape->mMesh.Free();
    const VectorF flat[4] = {VectorF(0, 0), VectorF(10, 0), VectorF(20, 0), VectorF(0, 0)};
    ASSERT_TRUE(shape->mOutline.Resize(4, 3));
    shape->mOutline.Write(0, 4, flat);
    EXPECT_EQ(shape->mMeshRefused, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(world.AddToy(ZRK::test::kCratePicture, VectorF(200, 0)), nullptr);
        EXPECT_EQ(shape->mMeshRefused, 1);
    }
    EXPECT_EQ(world.mScene.mToys.GetCount(), 1);
    EXPECT_EQ(texture->mPictureShapes.mCount, 1);
}
