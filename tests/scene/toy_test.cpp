#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "foundation/profiler.h"
#include "render/texture.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/picture_shape.h"
#include "scene/scene.h"
#include "tests/support/toy_picture_tree.h"

using namespace ZRK;
using ZRK::test::PicturePixels;
using ZRK::test::ToyPictureTree;

namespace {

const char* const kToyPicture = "Toys\\new\\NewToys_02.png";

// A scene with the toy pictures of the project and two of its own: a 40 x 40
// opaque square and a fully transparent picture.
class ToyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mPictures.IsValid());
        ASSERT_TRUE(mPictures.CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", kToyPicture));
        PicturePixels square(40, 40);
        square.Fill(0, 0, 40, 40, 200, 100, 50, 255);
        ASSERT_TRUE(mPictures.Tree().WritePicture("Toys\\square.png", square));
        PicturePixels clear(16, 16);
        ASSERT_TRUE(mPictures.Tree().WritePicture("Toys\\clear.png", clear));
        mPictures.Library();
        ASSERT_TRUE(mScene.SetPhysicsFrequency(210));
    }

    // A toy of the scene made from a picture, at rest.
    Toy* Make(const char* picture = kToyPicture, VectorF position = VectorF(0, 0), float density = 1.0f,
              float coreRadius = 0, float orientation = 0) {
        return mScene.AddToy("", nullptr, picture, position, orientation, VectorF(0, 0), 0, 0, VectorF(1, 1),
                             density, true, coreRadius);
    }
    Texture* TextureOf(const char* picture) { return gTextureLibrary->FindTexture(picture); }

    ToyPictureTree mPictures;
    Scene mScene;
};

}  // namespace

// A toy from a picture: a closed outline placed at its pose, the mass terms of
// its mesh, and its origin at the picture's shape centre.
TEST_F(ToyTest, CreatedFromAPictureWithItsMassAndOutline) {
    Toy* toy = Make(kToyPicture, VectorF(100, -50), 1.5f, 0, 0.7f);
    ASSERT_NE(toy, nullptr);
    const int32_t n = toy->GetOutlinePointCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(toy->mMesh.mOutlineCount, n);
    EXPECT_EQ(toy->mMainTextureFn, kToyPicture);
    EXPECT_EQ(toy->mTexture, TextureOf(kToyPicture));
    EXPECT_EQ(toy->mDt, mScene.mDt);

    EXPECT_GT(toy->mArea, 80.0f);
    EXPECT_EQ(toy->mArea, toy->mMesh.PolygonArea());
    EXPECT_EQ(toy->mMass, 1.0f * toy->mArea * 1.5f);
    EXPECT_EQ(toy->mInverseMass, 1.0f / toy->mMass);
    EXPECT_EQ(toy->mInertia, toy->mMesh.MomentOfInertia(toy->mMass, toy->mArea));
    EXPECT_EQ(toy->mInverseInertia, 1.0f / toy->mInertia);
    EXPECT_EQ(toy->mOrigWeight, toy->mMass);

    // The world outline is the local one turned and moved, with the closing copy.
    for (int32_t i = 0; i < n; ++i) {
        const VectorF expected = toy->mLocalPoints[i].Rotated(0.7f) + VectorF(100, -50);
        EXPECT_EQ(toy->mWorldPoints[i], expected) << i;
        EXPECT_EQ(toy->LocalToWorld(toy->mLocalPoints[i]), expected);
        EXPECT_NEAR((toy->WorldToLocal(expected) - toy->mLocalPoints[i]).GetLength(), 0.0f, 1e-3f);
    }
    EXPECT_EQ(toy->mWorldPoints.mItems[n], toy->mWorldPoints[0]);
    EXPECT_EQ(toy->mPointMotion.mCount, n);
    EXPECT_EQ(toy->mPredictedPoints.mCapacity, n + 1);
    EXPECT_EQ(toy->mBatches[kToyBatchOutline].mVertices.mCount, n);

    // The origin lies at the shape centre inside the picture's opaque rectangle.
    const Texture* texture = toy->mTexture;
    const PictureShape* shape = texture->mPictureShapes[0];
    EXPECT_EQ(toy->mPictureCentre, VectorF(static_cast<float>(texture->mPictureRect.mP1.mX),
                                           static_cast<float>(texture->mPictureRect.mP1.mY)) +
                                       shape->mCentre);

    // Relative placement adds the picture centre.
    Toy relative;
    ASSERT_TRUE(relative.CreateFromTexture(kToyPicture, VectorF(10, 20), true, 0, 0, VectorF(1, 1), 1, false, true, 0));
    EXPECT_EQ(relative.mPosition, VectorF(10, 20) + relative.mPictureCentre);
}

// Texture coordinates map the opaque 40 x 40 square onto its part of the
// 64 x 64 texture: a vertex v gets (v + centre) / 64.
TEST_F(ToyTest, TextureCoordinatesCoverThePicture) {
    Toy* toy = Make("Toys\\square.png", VectorF(0, 0));
    ASSERT_GE(toy->GetOutlinePointCount(), 3);
    const PictureShape* shape = TextureOf("Toys\\square.png")->mPictureShapes[0];
    EXPECT_EQ(toy->mMesh.mTexCoords.mCount, toy->mMesh.mVertices.mCount);
    for (int32_t i = 0; i < toy->mMesh.mVertices.mCount; ++i) {
        const VectorF uv = (toy->mMesh.mVertices[i] + shape->mCentre) * (40.0f / 64.0f / 40.0f);
        EXPECT_NEAR(toy->mMesh.mTexCoords[i].mX, uv.mX, 1e-6f);
        EXPECT_NEAR(toy->mMesh.mTexCoords[i].mY, uv.mY, 1e-6f);
        EXPECT_GE(toy->mMesh.mTexCoords[i].mX, -1e-6f);
        EXPECT_LE(toy->mMesh.mTexCoords[i].mX, 0.625f + 1e-6f);
    }
}

// The second toy of a picture copies the mesh cached by the first.
TEST_F(ToyTest, ToysOfOnePictureShareTheCachedMesh) {
    Toy* first = Make(kToyPicture, VectorF(0, 0));
    Toy* second = Make(kToyPicture, VectorF(500, 0));
    const Texture* texture = TextureOf(kToyPicture);
    ASSERT_EQ(texture->mPictureShapes.mCount, 1);
    const ToyMesh& cached = texture->mPictureShapes[0]->mMesh;
    for (const ToyMesh* mesh : {&first->mMesh, &second->mMesh}) {
        ASSERT_EQ(mesh->mVertices.mCount, cached.mVertices.mCount);
        EXPECT_EQ(std::memcmp(mesh->mVertices.mItems, cached.mVertices.mItems,
                              sizeof(VectorF) * static_cast<size_t>(cached.mVertices.mCount)),
                  0);
        ASSERT_EQ(mesh->mTriangles.mCount, cached.mTriangles.mCount);
        EXPECT_EQ(mesh->mTexCoords.mCount, cached.mTexCoords.mCount);
    }
    EXPECT_EQ(first->mMass, second->mMass);
    EXPECT_EQ(first->mInertia, second->mInertia);
    // Another shape scale is another shape.
    Toy scaled;
    ASSERT_TRUE(scaled.CreateFromTexture(kToyPicture, VectorF(0, 0), false, 0, 0, VectorF(0.5f, 0.5f), 1, false,
                                         true, 0));
    EXPECT_EQ(texture->mPictureShapes.mCount, 2);
    EXPECT_LT(scaled.mArea, first->mArea * 0.3f);
}

// A toy made from a cached mesh with another core radius gets the core flags
// of its own radius; the cache and the first toy keep theirs.
TEST_F(ToyTest, CachedMeshTakesEachToysCoreRadius) {
    Toy* hulled = Make(kToyPicture, VectorF(0, 0), 1, 0);
    Toy* cored = Make(kToyPicture, VectorF(0, 0), 1, 10.0f);
    Toy* again = Make(kToyPicture, VectorF(0, 0), 1, 0);
    ASSERT_GT(hulled->mMesh.mEdges.mCount, 0);
    EXPECT_EQ(cored->mMesh.mNearVertexRadius, 0.0f);
    EXPECT_EQ(cored->mMesh.mCoreRadius, 10.0f);
    ASSERT_EQ(cored->mMesh.mCoreEdges.mCount, cored->mMesh.mEdges.mCount);
    // Radius rule alone: hull exactly when both ends lie beyond 10 from the origin.
    int32_t differing = 0;
    for (int32_t e = 0; e < cored->mMesh.mEdges.mCount; ++e) {
        const MeshEdge& edge = cored->mMesh.mEdges[e];
        const bool outside = cored->mMesh.mVertices[edge.mVertex0].GetLength() > 10.0f &&
                             cored->mMesh.mVertices[edge.mVertex1].GetLength() > 10.0f;
        EXPECT_EQ(cored->mMesh.mCoreEdges[e], outside ? 0 : 1) << e;
        if (cored->mMesh.mCoreEdges[e] != hulled->mMesh.mCoreEdges[e]) ++differing;
    }
    EXPECT_GT(differing, 0);
    EXPECT_EQ(hulled->mMesh.mNearVertexRadius, 8.0f);
    const ToyMesh& cached = TextureOf(kToyPicture)->mPictureShapes[0]->mMesh;
    EXPECT_EQ(cached.mCoreRadius, 0.0f);
    ASSERT_EQ(again->mMesh.mCoreEdges.mCount, hulled->mMesh.mCoreEdges.mCount);
    EXPECT_EQ(std::memcmp(again->mMesh.mCoreEdges.mItems, hulled->mMesh.mCoreEdges.mItems,
                          static_cast<size_t>(hulled->mMesh.mCoreEdges.mCount)),
              0);
}

// A picture that cannot be loaded or yields no outline makes a toy without a
// mesh; the scene does not keep such a toy.
TEST_F(ToyTest, FailedPicturesMakeEmptyToysThatTheSceneDoesNotKeep) {
    struct Case {
        const char* picture;
        const char* storedName;
    } cases[] = {{"Toys\\missing.png", ""}, {"Toys\\clear.png", "Toys\\clear.png"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Toy toy;
        EXPECT_FALSE(toy.CreateFromTexture(c.picture, VectorF(5, 5), false, 0, 0, VectorF(1, 1), 1, false, true, 0));
        EXPECT_EQ(toy.mMainTextureFn, c.storedName);
        EXPECT_EQ(toy.mArea, 0.0f);
        EXPECT_EQ(toy.GetOutlinePointCount(), 0);
        EXPECT_EQ(toy.mMesh.mVertices.mCount, 0);
        EXPECT_EQ(toy.mMesh.mTriangles.mCount, 0);
    }
    EXPECT_EQ(TextureOf("Toys\\clear.png")->mPictureShapes.mCount, 0);  // a failed shape is not kept

    // The scene keeps no toy of a picture that fails, and its id is free again.
    Toy* kept = Make(kToyPicture, VectorF(0, 0));
    EXPECT_EQ(Make("Toys\\missing.png", VectorF(0, 0)), nullptr);
    ASSERT_EQ(mScene.mToys.GetCount(), 1);
    EXPECT_EQ(mScene.mToys[0], kept);
    EXPECT_EQ(mScene.mToys.mIds.mCount, 1);
}

// SetDensity and SetVolumeZ rescale mass and inertia by the ratio; values of
// 0 or below change nothing; a toy made with a density of 0 or below has the
// floor mass and gets a real one once a density is set.
TEST_F(ToyTest, DensityAndThicknessRescaleTheMass) {
    Toy* toy = Make(kToyPicture, VectorF(0, 0));
    Toy* other = Make(kToyPicture, VectorF(0, 200));
    Joint* joint = mScene.AddJointBetweenToys(toy, VectorF(5, 3), other, FastName("j"), nullptr, VectorF(0, 0), false,
                                              false, false);
    const float mass = toy->mMass;
    const float inertia = toy->mInertia;
    toy->mOrigWeight = 123.0f;  // as a piece keeps its parent's
    toy->SetDensity(2.0f);
    EXPECT_EQ(toy->mDensity, 2.0f);
    EXPECT_EQ(toy->mMass, mass * 2.0f);
    EXPECT_EQ(toy->mInertia, inertia * 2.0f);
    EXPECT_EQ(toy->mInverseMass, 1.0f / toy->mMass);
    EXPECT_EQ(toy->mInverseInertia, 1.0f / toy->mInertia);
    EXPECT_EQ(toy->mOrigWeight, toy->mMass);
    EXPECT_EQ(joint->mInertiaA, toy->InertiaAbout(VectorF(5, 3)));  // the joint follows the new mass

    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        toy->SetDensity(bad);
        toy->SetVolumeZ(bad);
        EXPECT_EQ(toy->mDensity, 2.0f);
        EXPECT_EQ(toy->mVolumeZ, 1.0f);
        EXPECT_EQ(toy->mMass, mass * 2.0f);
    }
    toy->SetVolumeZ(0.5f);
    EXPECT_EQ(toy->mMass, mass);
    EXPECT_EQ(toy->mOrigWeight, mass);

    for (float density : {0.0f, -3.0f, NAN}) {
        SCOPED_TRACE(density);
        Toy* weightless = Make(kToyPicture, VectorF(0, 0), density);
        EXPECT_EQ(weightless->mMass, 1e-8f);
        EXPECT_EQ(weightless->mInverseMass, 1.0f / 1e-8f);
        EXPECT_GE(weightless->mInertia, 1e-8f);
        EXPECT_TRUE(std::isfinite(weightless->mInverseInertia));
        weightless->SetDensity(2.0f);
        EXPECT_EQ(weightless->mMass, weightless->mArea * 2.0f);
        EXPECT_EQ(weightless->mInertia, weightless->mMesh.MomentOfInertia(weightless->mMass, weightless->mArea));
        EXPECT_TRUE(std::isfinite(weightless->mInverseMass));
    }
}

// The inertia about a point follows the parallel-axis rule about the toy's
// centroid, and asking for it leaves the mesh and the toy's terms as they were.
TEST_F(ToyTest, InertiaAboutAPointLeavesTheToyUnchanged) {
    Toy* toy = Make(kToyPicture, VectorF(0, 0));
    const float inertia = toy->mInertia;
    Array<VectorF> before;
    ASSERT_TRUE(before.Assign(toy->mMesh.mVertices));
    EXPECT_NEAR(toy->InertiaAbout(VectorF(0, 0)), inertia, inertia * 1e-5f);
    const VectorF point(20, -15);
    const float about = toy->InertiaAbout(point);
    EXPECT_NEAR(about, inertia + toy->mMass * point.GetLengthSquared(), about * 2e-3f);
    EXPECT_EQ(toy->mInertia, inertia);
    EXPECT_EQ(toy->mInverseInertia, 1.0f / inertia);
    EXPECT_EQ(std::memcmp(before.mItems, toy->mMesh.mVertices.mItems, sizeof(VectorF) * before.mCount), 0);

    Toy bare;  // no mesh: the parallel-axis rule about its own inertia
    bare.mMass = 2;
    bare.mInertia = 3;
    EXPECT_EQ(bare.InertiaAbout(VectorF(1, 2)), 3.0f + 2.0f * 5.0f);
}

TEST(ToyStateHashTest, FractionsOfThePoseAndTheGeneratorState) {
    struct Case {
        float x, y, orientation;
        int32_t seed;
        int32_t hash;
    } cases[] = {
        {12.5f, -3.25f, 0, 1, 2501},
        {0, 0, 0, 1, 1},
        {-7.00005f, 0.99995f, 0.25f, 1, 1 - 1 + 10000 + 2500},  // fmod keeps the sign; halves round away from 0
        {1.5f, 0, -2.75f, 42, 42 + 5000 - 7500},
        {0.5f, 0, 0, 2147483647, static_cast<int32_t>(2147483647u + 5000u)},  // wraps as 32 bits
    };
    for (const Case& c : cases) {
        Toy toy;
        toy.mPosition = VectorF(c.x, c.y);
        toy.mOrientation = c.orientation;
        toy.mRandom.mSeed = c.seed;
        EXPECT_EQ(toy.StateHash(), c.hash) << c.x << ", " << c.y << ", " << c.orientation;
    }
}

TEST(ToySettingsTest, SettersWithMoreThanAStoredValue) {
    Toy toy;
    for (int32_t parts : {-3, 0, 4}) {
        toy.SetBreakToyToMoreParts(parts);
        EXPECT_EQ(toy.GetBreakToyToMoreParts(), parts < 0 ? 0 : parts);
    }
    toy.SetVelocity(VectorF(3, 4));
    toy.SetAngularVelocity(2);
    EXPECT_EQ(toy.mVelocity, VectorF(3, 4));
    EXPECT_EQ(toy.mWorkVelocity, VectorF(3, 4));
    EXPECT_EQ(toy.mWorkAngularVelocity, 2.0f);

    toy.mMaxSpeedSquared = 25;
    toy.mMaxImpulse = 7;
    toy.mMaxAngularVelocityMinus = -1;
    EXPECT_EQ(toy.GetMaxVelocityReached(), 5.0f);
    toy.NullMeasuredStuff();
    EXPECT_EQ(toy.mMaxSpeedSquared, 0.0f);
    EXPECT_EQ(toy.mMaxImpulse, 0.0f);
    EXPECT_EQ(toy.mMaxAngularVelocityMinus, 0.0f);

    for (float bad : {0.0f, -5.0f}) toy.SetEDFrequency(bad);
    EXPECT_EQ(toy.GetEDFrequency(), 200.0f);
    toy.SetEDFrequency(400);
    EXPECT_EQ(toy.mMesh.EDFrequency.mStepLength, 1.0f / 400.0f);
    toy.SetEDDeformImpulseRange(4);
    EXPECT_EQ(toy.mMesh.EDDeformImpulseRange.mInverse, 0.25f);
    EXPECT_EQ(toy.mMesh.EDDeformImpulseRange.mSquared, 16.0f);
    EXPECT_EQ(toy.mMesh.EDDeformImpulseRange.mInverseSquared, 1.0f / 16.0f);
    toy.mMesh.mSpringsBuilt = 1;
    toy.SetEDDoSprings12(true);
    EXPECT_EQ(toy.mMesh.EDDoSprings12, 1);
    toy.SetEDBorderSprings3Power(0.5f);
    EXPECT_EQ(toy.mMesh.EDBorderSprings3Power, 0.5f);

    // Pull tests push and wake.
    toy.mSleeping = 1;
    toy.mSleepCounter = 10;
    toy.mPosition = VectorF(0, 0);
    toy.mVelocity = VectorF(5000, 0);
    toy.PullTest(VectorF(0, 10), true);
    EXPECT_EQ(toy.mForce, VectorF(0, 25000));
    EXPECT_EQ(toy.mVelocity, VectorF(4000, 0));
    EXPECT_EQ(toy.mSleeping, 0);
    EXPECT_EQ(toy.mSleepCounter, 0);
    toy.PullTest2(VectorF(-1, 99));
    toy.PullTest3(false);
    toy.PullTest3(false);
    EXPECT_EQ(toy.mTorque, -50.0f);
    toy.mWorkAngularVelocity = 80;
    toy.PullTest4(VectorF(1, 1));
    EXPECT_EQ(toy.mForce, VectorF(1, 25001));
    EXPECT_EQ(toy.mWorkAngularVelocity, 50.0f);
}

TEST(ToyVelocityTest, PointVelocitiesAndTheLimits) {
    Toy toy;
    const VectorF outline[3] = {VectorF(10, 0), VectorF(0, 10), VectorF(-10, 0)};
    toy.SetOutline(outline, 3);
    toy.mPosition = VectorF(0, 0);
    toy.mWorkVelocity = VectorF(1, 2);
    toy.mWorkAngularVelocity = 0.5f;
    EXPECT_EQ(toy.GetOutlinePointVelocity(1), VectorF(1 + 0.5f * 10, 2));
    EXPECT_EQ(toy.GetOutlinePointVelocity(0), VectorF(1, 2 - 0.5f * 10));
    for (int32_t outside : {-1, 3, 1000}) EXPECT_EQ(toy.GetOutlinePointVelocity(outside), VectorF(1, 2));
    toy.mOrientation = kPi * 0.5f;  // the local (10, 0) points along (0, -10) in the world
    const VectorF local = toy.GetLocalPointVelocity(VectorF(10, 0));
    EXPECT_NEAR(local.mX, 1 - 0.5f * 10, 1e-5f);
    EXPECT_NEAR(local.mY, 2, 1e-5f);

    const int32_t limited = gProfiler->mItems[kProfilerToysLimitedVelocityCount].AsInt();
    const int32_t angular = gProfiler->mItems[kProfilerToysLimitedAngVelocityCount].AsInt();
    VectorF v(3000, 3000);
    float w = -60;
    Toy::ClampVelocity(v, w);
    EXPECT_NEAR(v.GetLength(), 4000.0f, 0.01f);
    EXPECT_EQ(v.mX, v.mY);
    EXPECT_EQ(w, -50.0f);
    EXPECT_EQ(gProfiler->mItems[kProfilerToysLimitedVelocityCount].AsInt(), limited + 1);
    EXPECT_EQ(gProfiler->mItems[kProfilerToysLimitedAngVelocityCount].AsInt(), angular + 1);
    VectorF slow(100, 0);
    float spin = 50;
    Toy::ClampVelocity(slow, spin);
    EXPECT_EQ(slow, VectorF(100, 0));
    EXPECT_EQ(spin, 50.0f);
    EXPECT_EQ(gProfiler->mItems[kProfilerToysLimitedVelocityCount].AsInt(), limited + 1);
}

// The balancer turns the toy back upright the short way round.
TEST(ToyForcesTest, BalancerTorque) {
    struct Case {
        float orientation;
        float torque;
    } cases[] = {
        {3 * kPi / 2, 1000 * (kPi / 2)},
        {kPi / 2, -1000 * (kPi / 2)},
        {kPi, 1000 * kPi},
        {-kPi / 2, 1000 * (kPi / 2)},
        {0, 0},
    };
    for (const Case& c : cases) {
        Toy toy;
        toy.SetDt(1.0f / 210, 210, 0);
        toy.SetBalancer(true);
        toy.mNewOrientation = c.orientation;
        toy.PrePlay(VectorF(0, 0));
        // The torque became this tick's angular acceleration (the toy is not spinning).
        EXPECT_NEAR(toy.mAngularAcceleration, c.torque, 0.01f) << c.orientation;
        EXPECT_EQ(toy.mTorque, 0.0f);
    }
}

// Forces are accelerations: the work velocity changes by (force + gravity -
// air friction x velocity) x dt, whatever the mass; the committed velocity
// takes the work velocity of the last tick.
TEST(ToyForcesTest, IntegrateForcesIntoTheWorkVelocity) {
    Toy toy;
    const float dt = 1.0f / 210;
    toy.SetDt(dt, 210, dt * (dt * 0.5f));
    toy.mMass = 1000;
    toy.mWorkVelocity = VectorF(10, 0);
    toy.mForce = VectorF(0, -500);
    toy.mTorque = 3;
    toy.mGravity = VectorF(0, 1000);
    toy.mPosition = VectorF(1, 1);
    toy.IntegrateForces();
    EXPECT_EQ(toy.mVelocity, VectorF(10, 0));
    EXPECT_EQ(toy.mPreviousVelocity, VectorF(0, 0));
    EXPECT_EQ(toy.mAcceleration, VectorF(0 - 10 * 0.2f, 500));
    EXPECT_EQ(toy.mAngularAcceleration, 3.0f);
    EXPECT_EQ(toy.mWorkVelocity, VectorF(10 + (-2.0f) * dt, 500 * dt));
    EXPECT_EQ(toy.mWorkAngularVelocity, 3 * dt);
    EXPECT_EQ(toy.mForce, VectorF(0, 0));
    EXPECT_EQ(toy.mTorque, 0.0f);
    EXPECT_EQ(toy.mNewPosition, VectorF(1, 1) + toy.mWorkVelocity * dt);
    EXPECT_EQ(toy.mNewOrientation, dt * toy.mWorkAngularVelocity);
}

// The predicted outline turns about the position by the tick's rotation; the
// commit swaps it in and puts contacted points where their contact resolved.
TEST(ToyForcesTest, PredictAndCommitTheOutline) {
    Toy toy;
    const VectorF square[4] = {VectorF(-5, -5), VectorF(5, -5), VectorF(5, 5), VectorF(-5, 5)};
    ASSERT_TRUE(toy.mLocalPoints.Resize(5, 4));
    toy.mLocalPoints.Write(0, 4, square);
    toy.Place(0, true, VectorF(100, 0));
    toy.mNewPosition = VectorF(101, 0);
    toy.mNewOrientation = 0.1f;
    toy.PredictWorldPoints();
    for (int32_t i = 0; i < 4; ++i) {
        const VectorF expected = square[i].Rotated(0.1f) + VectorF(101, 0);
        EXPECT_NEAR((toy.mPredictedPoints[i] - expected).GetLength(), 0.0f, 1e-4f) << i;
        EXPECT_EQ(toy.mDeformMotion[i], VectorF(0, 0));  // no mesh: the rest outline is the shape
        EXPECT_EQ(toy.mPredictedPoints[i], toy.mWorldPoints[i] + toy.mPointMotion[i]);
    }
    EXPECT_EQ(toy.mPredictedPoints.mItems[4], toy.mPredictedPoints[0]);

    ContactRecord contact = {};
    contact.mPointIndex = 0;
    contact.mResolved = VectorF(7, 7);
    toy.mPointContacts.Add(contact);
    const VectorF predicted2 = toy.mPredictedPoints[2];
    toy.mSleeping = 0;
    toy.mAllowSleep = 0;
    toy.EndPlay();
    EXPECT_EQ(toy.mWorldPoints[0], VectorF(7, 7));
    EXPECT_EQ(toy.mWorldPoints[2], predicted2);
    EXPECT_EQ(toy.mWorldPoints.mItems[4], VectorF(7, 7));
    EXPECT_EQ(toy.mPosition, VectorF(101, 0));
    EXPECT_EQ(toy.mOrientation, 0.1f);

    // Teleporting moves the outline without turning it.
    const VectorF before1 = toy.mWorldPoints[1];
    toy.Teleport(VectorF(0, 50), 2.0f);
    EXPECT_EQ(toy.mWorldPoints[1], before1 + (VectorF(0, 50) - VectorF(101, 0)));
    EXPECT_EQ(toy.mNewPosition, VectorF(0, 50));
    EXPECT_EQ(toy.mNewOrientation, 2.0f);
}

// The predicted outline, worked out two points at a time, holds the very bits
// of the one-point formula for every point: outlines of odd and even counts,
// bent away from their rest shape, at random poses and turns.
TEST(ToyForcesTest, PredictedOutlineMatchesThePointByPointFormula) {
    struct Case {
        int32_t points;
        float orientation, turn;
    };
    const Case cases[] = {{3, 0.0f, 0.0f}, {4, 0.3f, -0.02f}, {5, -2.5f, 0.5f}, {8, 3.1f, 1e-6f}, {17, 100.0f, -3.0f}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    for (const Case& c : cases) {
        Toy toy;
        Array<VectorF> rest;
        for (int32_t i = 0; i < c.points; ++i) rest.Add(VectorF(spread(random), spread(random)));
        ASSERT_TRUE(toy.mLocalPoints.Resize(c.points + 1, c.points));
        toy.mLocalPoints.Write(0, c.points, rest.mItems);
        toy.Place(c.orientation, true, VectorF(spread(random) * 10, spread(random) * 10));
        for (int32_t i = 0; i < c.points; ++i) toy.mWorldPoints[i] = toy.mWorldPoints[i] + VectorF(spread(random), spread(random)) * 0.01f;
        toy.mNewPosition = toy.mPosition + VectorF(spread(random), spread(random)) * 0.1f;
        toy.mNewOrientation = toy.mOrientation + c.turn;
        toy.PredictWorldPoints();
        ASSERT_EQ(toy.mPredictedPoints.mCount, c.points);
        const VectorF turn = SinCosPair(toy.mNewOrientation - toy.mOrientation);
        const VectorF pose = SinCosPair(toy.mNewOrientation);
        for (int32_t i = 0; i < c.points; ++i) {
            const VectorF world = toy.mWorldPoints[i];
            const VectorF rigid = RotatedBySinCos(world - toy.mPosition, turn) + toy.mNewPosition;
            const VectorF change = (RotatedBySinCos(toy.mLocalPoints[i], pose) + toy.mNewPosition) - rigid;
            const VectorF moved = (rigid - world) + change;
            const VectorF got[3] = {toy.mDeformMotion[i], toy.mPointMotion[i], toy.mPredictedPoints[i]};
            const VectorF want[3] = {change, moved, world + moved};
            EXPECT_EQ(std::memcmp(got, want, sizeof(got)), 0) << c.points << " points, point " << i;
        }
        EXPECT_EQ(toy.mPredictedPoints.mItems[c.points], toy.mPredictedPoints[0]);
    }
}

// Ten calm tests with something touching the toy put it to sleep; without a
// contact, pile or joint it never sleeps, however slow.
TEST(ToySleepTest, CalmAndTouchingTicksPutAToyToSleep) {
    Joint joint;
    struct Case {
        const char* name;
        bool contact, withJoint, denyIfJointed, allowSleep;
        VectorF velocity;
        float spin;
        bool sleeps;
    } cases[] = {
        {"free", false, false, false, true, VectorF(0, 0), 0, false},
        {"contact", true, false, false, true, VectorF(6, 0), 0.1f, true},
        {"joint", false, true, false, true, VectorF(0, 0), 0, true},
        {"too fast", true, false, false, true, VectorF(6.4f, 0), 0, false},
        {"spinning", true, false, false, true, VectorF(0, 0), -0.15f, false},
        {"deny if jointed", false, true, true, true, VectorF(0, 0), 0, false},
        {"no sleep", true, false, false, false, VectorF(0, 0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toy toy;
        if (c.contact) toy.mPointContacts.Add(ContactRecord{});
        if (c.withJoint) toy.mJoints.Add(&joint);
        toy.mDenySleepIfJointed = c.denyIfJointed;
        toy.mAllowSleep = c.allowSleep;
        toy.mWorkVelocity = c.velocity;
        toy.mWorkAngularVelocity = c.spin;
        for (int tick = 1; tick <= 12; ++tick) {
            toy.SleepTest();
            EXPECT_EQ(toy.mSleeping, c.sleeps && tick >= 10 ? 1 : 0) << tick;
        }
        EXPECT_EQ(toy.mSleepCounter, c.sleeps ? 10 : 0);
    }
    // A refused toy keeps its counter; a failed calm test clears it.
    Toy toy;
    toy.mJoints.Add(&joint);
    for (int i = 0; i < 5; ++i) toy.SleepTest();
    toy.mDenySleepIfJointed = 1;
    toy.mSleeping = 1;
    toy.SleepTest();
    EXPECT_EQ(toy.mSleeping, 0);
    EXPECT_EQ(toy.mSleepCounter, 5);
    toy.mDenySleepIfJointed = 0;
    toy.mWorkVelocity = VectorF(100, 0);
    toy.SleepTest();
    EXPECT_EQ(toy.mSleepCounter, 0);
}

// Stage 12: five runs fill the ring from index 1 round to 0; the measurements
// keep the extremes of the committed velocity, except while asleep.
TEST(ToyForcesTest, VelocityRingAndMeasurements) {
    Toy toy;
    const VectorF velocities[5] = {VectorF(1, -2), VectorF(3, 4), VectorF(-5, 6), VectorF(7, -8), VectorF(-9, 1)};
    for (const VectorF& v : velocities) {
        toy.mWorkVelocity = v;
        toy.mWorkAngularVelocity = v.mX;
        toy.mVelocity = v;
        toy.mAngularVelocity = v.mY;
        toy.StepVelocityRing();
    }
    EXPECT_EQ(toy.mVelocityRingIndex, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(toy.mVelocityRing[(i + 1) % 5], velocities[i]);
        EXPECT_EQ(toy.mAngularVelocityRing[(i + 1) % 5], velocities[i].mX);
    }
    EXPECT_EQ(toy.GetAverageVelocity(), (((((velocities[4] + velocities[0]) + velocities[1]) + velocities[2]) +
                                          velocities[3])) *
                                            0.2f);
    EXPECT_EQ(toy.mMaxSpeedSquared, 113.0f);
    EXPECT_EQ(toy.mMaxVelocityPlus, VectorF(7, 6));
    EXPECT_EQ(toy.mMaxVelocityMinus, VectorF(-9, -8));
    EXPECT_EQ(toy.mMaxAngularVelocityPlus, 6.0f);
    EXPECT_EQ(toy.mMaxAngularVelocityMinus, -8.0f);
    toy.mSleeping = 1;
    toy.mVelocity = VectorF(100, 100);
    toy.StepVelocityRing();
    EXPECT_EQ(toy.mMaxSpeedSquared, 113.0f);
}
