// The scene's particle systems in the tick: the debris systems of pictures,
// bursts that remove themselves, particles coming to rest on terrain and
// pushing toys, and the same particles bit for bit with and without threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/profiler.h"
#include "render/texture.h"
#include "scene/bend_object.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::PicturePixels;
using ZRK::test::ToyWorld;

namespace {

// A system of the scene's own with a pool of 256, gravity, terrain and toy
// collisions and nothing else switched on.
ParticleSystem* AddPlainSystem(Scene& scene, VectorF at, VectorF startMove, float spread) {
    ParticleSystem* system = scene.AddSceneParticles("", -2);
    system->mPoolSize = 256;
    system->ResetPool();
    system->mEmitterPos = at;
    system->SetStartMoveVector(startMove);
    system->mSpread = spread;
    system->mEmitting = false;
    system->mAccelOn = true;
    system->mAcceleration = scene.mGravity;
    system->RebuildEffectList();
    return system;
}

}  // namespace

TEST(SceneParticlesTest, OneDebrisSystemPerPictureAndNoStaleLinkAfterARestart) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
    Scene& scene = world.mScene;
    EXPECT_FALSE(scene.AddTextureParticles(nullptr));
    Texture unloaded;
    EXPECT_FALSE(scene.AddTextureParticles(&unloaded));

    Toy* first = world.AddToy(ZRK::test::kCratePicture, VectorF(0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(scene.mParticleSystems.mCount, 1);  // made with the first toy of the picture
    world.AddToy(ZRK::test::kCratePicture, VectorF(200, 0));
    Texture* crate = first->mTexture;
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(scene.AddTextureParticles(crate));
    ASSERT_EQ(scene.mParticleSystems.mCount, 1);
    ParticleSystem* debris = scene.mParticleSystems[0];
    EXPECT_EQ(crate->FindLinkedParticles(&scene), debris);
    EXPECT_EQ(debris->mOwner, &scene);
    EXPECT_EQ(debris->mLayer, -2);
    EXPECT_EQ(debris->mTextureFn, crate->mFullName);
    EXPECT_TRUE(debris->mShardsOn);
    EXPECT_EQ(debris->mDt, scene.mDt);

    // A restart deletes every system and the picture forgets its system with
    // it; then the world comes back: the test toy of this picture brings a
    // new debris system (a stale link would have made none), the smoke follows.
    scene.Clear(false);
    ASSERT_EQ(scene.mParticleSystems.mCount, 2);
    EXPECT_EQ(crate->FindLinkedParticles(&scene), scene.mParticleSystems[0]);
    EXPECT_EQ(scene.mParticleSystems[1]->mEmitterPos, VectorF(2596, 896));
    EXPECT_TRUE(scene.AddTextureParticles(crate));
    EXPECT_EQ(scene.mParticleSystems.mCount, 2);
}

// Both bursts of a bullet are emitted at once and each system goes in the
// tick its last particle dies, never lingering empty.
TEST(SceneParticlesTest, BulletBurstsRemoveThemselvesWhenEmpty) {
    Scene scene;
    scene.SetPhysicsFrequency(210);
    Toy bullet;
    bullet.mPosition = VectorF(10, 20);
    scene.AddBulletBursts(bullet);
    ASSERT_EQ(scene.mParticleSystems.mCount, 2);
    EXPECT_EQ(scene.mParticleSystems[0]->mLayer, -2);
    EXPECT_EQ(scene.mParticleSystems[1]->mLayer, 0);
    EXPECT_EQ(scene.mParticleSystems[1]->mLiveCount, 10);
    int ticks = 0;
    while (scene.mParticleSystems.mCount > 0 && ticks < 2000) {
        const int32_t before = scene.mParticleSystems.mCount;
        scene.Step();
        ++ticks;
        int32_t total = 0;
        for (ParticleSystem* system : scene.mParticleSystems) {
            EXPECT_GT(system->mLiveCount + system->mRestCount, 0) << ticks;
            total += system->mLiveCount + system->mRestCount;
        }
        EXPECT_EQ(gProfiler->mItems[kProfilerParticlesTotalCount].AsInt(), total);
        EXPECT_LE(scene.mParticleSystems.mCount, before);
    }
    EXPECT_EQ(scene.mParticleSystems.mCount, 0);
    EXPECT_GT(ticks, 100);  // the shot's particles fade over two seconds
}

// Particles thrown down at a floor bounce, slow down and come to rest on it.
TEST(SceneParticlesTest, ParticlesComeToRestOnTerrain) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({}));
    ASSERT_TRUE(world.AddTerrainBox(-400, 0, 400, 100));
    ParticleSystem* system = AddPlainSystem(world.mScene, VectorF(0, -60), VectorF(0, 150), 2.0f);
    system->mBurstMin = system->mBurstMax = 60;
    system->EmitBoom();
    world.Steps(1);
    EXPECT_EQ(system->mLiveCount, 60);
    bool bounced = false;
    for (int tick = 0; tick < 3 * 210; ++tick) {
        world.Steps(1);
        for (int32_t i = system->mLiveHead; i >= 0; i = system->mNodes[i].mNext)
            if (system->mVelocities[i].mY < -20.0f) bounced = true;
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(system->mLiveCount, 0);
    EXPECT_EQ(system->mRestCount, 60);
    for (int32_t i = system->mRestHead; i >= 0; i = system->mNodes[i].mNext) {
        EXPECT_LT(system->mPositions[i].mY, 0.0f);
        EXPECT_GT(system->mPositions[i].mY, -2.0f);
    }
    EXPECT_GE(system->mBounds.mP1.mY, -2.0f);
    EXPECT_LT(system->mBounds.mP2.mY, 0.0f);
}

// Particles shot at a toy push it, dent it and knock shards out of its
// picture into the picture's debris system, until it breaks.
TEST(SceneParticlesTest, HitsOnToysPushAndDentThemAndMakeDebris) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
    ASSERT_TRUE(world.AddTerrainBox(-1000, 100, 1000, 200));
    Toy* crate = world.AddToy(ZRK::test::kCratePicture, VectorF(0, 60));
    ASSERT_NE(crate, nullptr);
    crate->mAllowSleep = 0;
    ParticleSystem* debris = crate->mTexture->FindLinkedParticles(&world.mScene);
    ASSERT_NE(debris, nullptr);
    world.Steps(100);  // settled on the floor
    const float x = crate->mPosition.mX;

    ParticleSystem* gun = AddPlainSystem(world.mScene, VectorF(-300, 60), VectorF(2000, 0), 0.05f);
    gun->mAccelOn = false;
    gun->mAcceleration = VectorF(0, 0);
    gun->mCollideTerrain = false;
    gun->mDieOnHit = true;
    gun->mDebrisOnHit = true;
    gun->mDebrisSpeed = 0.5f;
    gun->mHitStrength = 50;
    gun->mEmitting = true;
    gun->mIntervalMin = gun->mIntervalMax = 0.01f;
    int32_t shards = 0;
    bool dented = false;
    for (int tick = 0; tick < 60; ++tick) {
        world.Steps(1);
        shards = std::max(shards, debris->mLiveCount + debris->mRestCount);
        for (Toy* toy : world.mScene.mToys.mToys) dented = dented || toy->mDented;
    }
    EXPECT_GT(shards, 0);
    EXPECT_TRUE(dented || world.mScene.mToys.GetCount() > 1);
    float sum = 0;  // the crate, or its pieces, went away from the gun
    for (Toy* toy : world.mScene.mToys.mToys) sum += toy->mPosition.mX;
    EXPECT_GT(sum / static_cast<float>(world.mScene.mToys.GetCount()), x + 1.0f);
    EXPECT_LT(gun->mLiveCount, 20);  // the bullets died on their hits
}

// A breaking bullet leaves an explosion, a shot burst and a heat burst, and
// the cut of any broken toy sends shards from its picture's debris system.
TEST(SceneParticlesTest, BreakingBulletsBurstAndCutsShed) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
    Toy* crate = world.AddToy(ZRK::test::kCratePicture, VectorF(0, 0));
    ASSERT_NE(crate, nullptr);
    ParticleSystem* debris = crate->mTexture->FindLinkedParticles(&world.mScene);
    ASSERT_EQ(world.mScene.mParticleSystems.mCount, 1);
    crate->mIsBullet = 1;
    int32_t top = 0;  // a cut from the top point straight down
    for (int32_t k = 1; k < crate->GetOutlinePointCount(); ++k)
        if (crate->mWorldPoints[k].mY < crate->mWorldPoints[top].mY) top = k;
    crate->RequestBreak(top, VectorF(0, 1), true);
    world.Steps(1);
    ASSERT_GE(world.mScene.mToys.GetCount(), 2);  // it broke
    // Every split of a bullet (its pieces are bullets too) adds its explosion and two bursts.
    const int32_t splits = world.mScene.mExplosions.mCount;
    EXPECT_GE(splits, 1);
    ASSERT_EQ(world.mScene.mParticleSystems.mCount, 1 + 2 * splits);
    ParticleSystem* shot = world.mScene.mParticleSystems[1];
    ParticleSystem* heat = world.mScene.mParticleSystems[2];
    EXPECT_EQ(shot->mTextureFn, "Particles\\shot.png");
    EXPECT_EQ(heat->mTextureFn, "Particles\\heat01.png");
    EXPECT_TRUE(shot->mRemoveWhenEmpty && heat->mRemoveWhenEmpty);
    EXPECT_GT(shot->mLiveCount, 0);
    EXPECT_GT(debris->mLiveCount, 0);  // shards along the cut
}

// A toy too small to stay leaves one shard of its picture at its position.
TEST(SceneParticlesTest, RemovedSmallToyLeavesAShard) {
    ToyWorld world;
    ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
    Toy* crate = world.AddToy(ZRK::test::kCratePicture, VectorF(30, 40));
    ASSERT_NE(crate, nullptr);
    ParticleSystem* debris = crate->mTexture->FindLinkedParticles(&world.mScene);
    crate->mArea = 10;
    world.Steps(1);
    EXPECT_EQ(world.mScene.mToys.GetCount(), 0);
    ASSERT_EQ(debris->mLiveCount, 1);
    EXPECT_LT((debris->mPositions[debris->mLiveHead] - VectorF(30, 40)).GetLength(), 5.0f);
}

// The scene's systems are filed on their layers and leave them when they
// finish; a terrain picture gets its debris system with the terrain refresh,
// shots at the terrain knock shards out of it, and the shards bounce on the
// bend object's outline and come to rest on it.
TEST(SceneParticlesTest, TerrainDebrisRestsOnTheBendObject) {
    ToyWorld world;
    PicturePixels ground(1024, 64);
    ground.Fill(0, 0, 1024, 64, 90, 70, 50, 255);
    ASSERT_TRUE(world.mPictures.Tree().WritePicture("Terrain\\ground.png", ground));
    ASSERT_TRUE(world.UsePictures({}));
    Scene& scene = world.mScene;
    scene.mLayers.ResetDefaults();
    BendObject* floor = scene.mBendObjects.AddNew();
    ASSERT_TRUE(floor->LoadPicture("Terrain\\ground.png"));
    floor->TranslateGrid(VectorF(-512, 0));
    scene.RefreshTerrainObjects();
    ASSERT_GE(floor->mCollisionSlot, 0);
    ASSERT_EQ(scene.mParticleSystems.mCount, 1);
    ParticleSystem* debris = scene.mParticleSystems[0];
    EXPECT_EQ(floor->mCurrentTexture->FindLinkedParticles(&scene), debris);
    EXPECT_EQ(scene.mLayers.GetLayer(-2)->mParticleSystems.IndexOf(debris), 0);
    scene.RefreshTerrainObjects();
    EXPECT_EQ(scene.mParticleSystems.mCount, 1);  // one per picture

    // Texture coordinates just off an outline edge, none off a missing one.
    const int32_t edges = floor->GetCollisionOutline().mCount;
    ASSERT_GT(edges, 2);
    for (int32_t edge : {-1, edges}) EXPECT_EQ(floor->RandomPointOnOutlineEdge(edge), VectorF(0, 0));
    for (int32_t edge = 0; edge < edges; ++edge) {
        const VectorF uv = floor->RandomPointOnOutlineEdge(edge);
        EXPECT_TRUE(uv.mX > -0.01f && uv.mX < 1.01f && uv.mY > -0.1f && uv.mY < 1.1f) << edge;
    }

    ParticleSystem* gun = AddPlainSystem(scene, VectorF(0, -200), VectorF(0, 1500), 0.3f);
    EXPECT_EQ(scene.mLayers.GetLayer(-2)->mParticleSystems.IndexOf(gun), 1);
    gun->mDieOnHit = true;
    gun->mDebrisOnHit = true;
    gun->mRemoveWhenEmpty = true;
    gun->mBurstMin = gun->mBurstMax = 20;
    gun->EmitBoom();
    int32_t most = 0;
    for (int tick = 0; tick < 40; ++tick) {
        world.Steps(1);
        most = std::max(most, debris->mLiveCount + debris->mRestCount);
    }
    EXPECT_GE(most, 20);  // one to four shards a hit
    // The gun emptied and left the scene and its layer.
    ASSERT_EQ(scene.mParticleSystems.mCount, 1);
    EXPECT_EQ(scene.mLayers.GetLayer(-2)->mParticleSystems.mCount, 1);

    world.Steps(3 * 210);
    EXPECT_GT(debris->mRestCount, 0);
    for (int32_t i = debris->mRestHead; i >= 0; i = debris->mNodes[i].mNext) {
        EXPECT_LT(debris->mPositions[i].mY, 0.0f);
        EXPECT_GT(debris->mPositions[i].mY, -3.0f);
    }
}

namespace {

// Every particle's state (and every toy's pose) after a run: toys pelted by a
// jet of swirling, fading particles whose hits make shards, over terrain.
std::vector<float> RunPelting() {
    ToyWorld world;
    if (!world.UsePictures(ZRK::test::NewToyPictures())) return {};
    world.AddTerrainBox(-400, 0, 400, 100);
    for (int i = 0; i < 5; ++i)
        world.AddToy(ZRK::test::kNewToyPictures[i], VectorF(-100.0f + 60.0f * i, -60.0f - 30.0f * (i % 2)), 0.2f * i);
    Scene& scene = world.mScene;
    ParticleSystem* jet = AddPlainSystem(scene, VectorF(-300, -150), VectorF(600, 200), 0.6f);
    jet->mEmitting = true;
    jet->mIntervalMin = 0.002f;
    jet->mIntervalMax = 0.02f;
    jet->mShape = 6;
    jet->mEmitterArea = VectorF(20, 5);
    jet->SetSpeedScale(0.5f, 1.5f);
    jet->mDebrisOnHit = true;
    jet->mHitStrength = 5;
    jet->mSwirlOn = true;
    jet->mSwirlPattern = 6;
    jet->mFadeOn = true;
    jet->mFadeOutRate = 60;
    jet->mColourCycleOn = true;
    jet->SetOrientationMode(1);
    jet->RebuildEffectList();
    world.Steps(300);

    std::vector<float> state;
    for (ParticleSystem* system : scene.mParticleSystems) {
        for (int32_t head : {system->mLiveHead, system->mRestHead}) {
            for (int32_t i = head; i >= 0; i = system->mNodes[i].mNext) {
                float colour;
                std::memcpy(&colour, &system->mColours[i], 4);
                for (float value : {static_cast<float>(i), system->mPositions[i].mX, system->mPositions[i].mY,
                                    system->mVelocities[i].mX, system->mVelocities[i].mY, system->mSizes[i], colour})
                    state.push_back(value);
            }
        }
        state.push_back(static_cast<float>(system->mRandom.mSeed));
    }
    for (Toy* toy : scene.mToys.mToys)
        for (float value : {toy->mPosition.mX, toy->mPosition.mY, toy->mOrientation, toy->mVelocity.mX})
            state.push_back(value);
    return state;
}

}  // namespace

// The same emission replayed gives the same particles bit for bit, with the
// parallel loops off and on.
TEST(SceneParticlesTest, SameParticlesWithAndWithoutThreads) {
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    const int threads = omp_get_max_threads();
    struct Setting {
        uint8_t parallelism;
        int threads;
    } settings[] = {{0, 1}, {1, 4}};
    std::vector<float> reference;
    for (const Setting& setting : settings) {
        SCOPED_TRACE(std::to_string(setting.parallelism) + " / " + std::to_string(setting.threads) + " threads");
        gPhysicsSettings->mParallelism = setting.parallelism;
        omp_set_num_threads(setting.threads);
        const std::vector<float> state = RunPelting();
        ASSERT_FALSE(state.empty());
        if (reference.empty()) {
            reference = state;
            EXPECT_GT(state.size(), 700u);  // a good number of particles took part
            continue;
        }
        ASSERT_EQ(state.size(), reference.size());
        EXPECT_EQ(std::memcmp(state.data(), reference.data(), state.size() * sizeof(float)), 0);
    }
    gPhysicsSettings->mParallelism = parallelism;
    omp_set_num_threads(threads);
}
