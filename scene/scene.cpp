/*
 * Sets up, restarts and tears down the world, and hands the tick length to the objects in it. The
 * constructor leaves that length at 0, so SetPhysicsFrequency has to run before the first tick.
 * Clear empties the simulated lists, resets the seed, tick and samples, then populates the world
 * again. Order matters when emptying, because joints and robots point at toys and the toys are
 * cleared through the collision grid.
 */
#include "scene/scene.h"

#include "foundation/profiler.h"

namespace ZRK {

Scene::Scene()
    : mBendObjects(32),
      mRobots(32),
      mBuilderRobots(32),
      mBuilderToySelection(0),
      mJoints(32),
      mBuilderJoints(32),
      mParticleSystems(32),
      mBuilderParticleSystems(32),
      mPreviewRobot(nullptr),
      mRobotEditorEditingWhat(0),
      mPressedOnSelected(0),
      mPreviousMouseWorldPosition(0, 0),
      mTimelineDragStart(-1),
      mRobotThumbnailRequest(0),
      mCurrentScenario(nullptr),
      mLights(32),
      mExplosions(32),
      mRobotControlWhileEditing(0),
      mPaused(0),
      mGravity(0, 1000),
      mBreakWorkList(256),
      mMessagesStarted(0),
      mTick(0),
      mDeterminismSamples(65536),
      mDeterminismOK(1),
      mRecordedKeyBlocks(1),
      mRecording(1),
      mReplaying(0),
      mSceneSavedCounter(200),
      mSceneSavedLimit(200),
      mWorldBusy(0),
      mRestartsUnderWay(0),
      mPendingRestart(-1),
      mGunShotCounter(0),
      mGunShotDelay(0),
      mMouseWorldPosition(0, 0),
      mStatisticsOverlayKind(0),
      mOverlayDecimals(0),
      mLogPanelShown(0),
      mDt(0),
      mFrequency(0) {
    mBreakWorkList.Resize(256, 0);
    // Room for 65,536 samples at once, so that a long run never reallocates them.
    if (mDeterminismSamples.Resize(65536, 65536)) {
        std::memset(static_cast<void*>(mDeterminismSamples.mItems), 0,
                    sizeof(DeterminismSample) * static_cast<size_t>(mDeterminismSamples.mCapacity));
        // Only the storage is kept: the count must start at 0, since CheckDeterminism pairs
        // samples by index.
        mDeterminismSamples.Empty();
    }
    mKeyBlock.Clear();
}

// Members are destroyed in reverse order of declaration, so the collision grid would be gone
// before the toy lists; they are therefore cleared here, while it still exists.
Scene::~Scene() {
    for (DeterminismSample& sample : mDeterminismSamples) sample.FreeSystemSums();
    // The owning lists delete their objects; the toys go before the joints
    // and robots that point at them are deleted.
    mToys.Clear(&mCollisionGrid);
    mBuilderToys.Clear(&mCollisionGrid);
}

void Scene::Clear(bool replay) {
    // The robots' build scripts run inside: a restart they ask for is not run
    // from inside this one.
    ++mWorldBusy;
    ++mRestartsUnderWay;
    gProfiler->ClearTime(kProfilerFramePlaytimeAvg);
    gProfiler->SetInt(kProfilerFrameNumber, 0);
    bool terrainMoved = false;
    // The call stands left of the || so that every object is reset; the other way round, the first
    // moved one would stop the rest from being reset.
    for (BendObject* object : mBendObjects) terrainMoved = object->ResetForRestart() || terrainMoved;
    if (terrainMoved) {
        RebuildTerrainCollision();
        mCollisionGrid.BuildEdgeMesh();
    }
    mToys.Clear(&mCollisionGrid);
    mParticleSystems.Clear();
    mJoints.Clear();
    mRobots.Clear();
    mLayers.Clear(512, 512);
    // Rewound before the world is populated, so that a replay draws the same random numbers as the
    // recorded run from its first robot on.
    mRandom.mSeed = mRandom.mStartingSeed;
    mTick = 0;
    EmptySamples(mDeterminismSamples);
    mDeterminismOK = 1;
    if (replay) {
        mRecording = 0;
        mReplaying = 1;
    } else {
        // A fresh run drops the old keys; the replay branch leaves them, as they are its input.
        mRecordedKeyBlocks.Empty();
        mRecording = 1;
        mReplaying = 0;
    }
    // The world is populated again.
    SpawnScenarioRobots();
    CreateTestToys();
    AddRockParticles();
    AddTerrainParticles();
    // The bend objects outlive the restart, but the layers were cleared above and need them filed
    // again.
    AssignObjectsToLayers();
    --mRestartsUnderWay;
    --mWorldBusy;
}

// At 100 ticks per second dt is 0.01, its inverse 100 and half its square 0.00005. Toys, joints
// and particle systems hold their own copies, hence the walk over the lists; the builder lists are
// not visited.
bool Scene::SetPhysicsFrequency(int32_t ticksPerSecond) {
    // A frequency below 1 would divide by zero or stop time.
    if (ticksPerSecond < 1) return false;
    mDt = 1.0f / static_cast<float>(ticksPerSecond);
    mFrequency = 1.0f / mDt;
    float invDt = 1.0f / mDt;
    float halfDtSquared = mDt * (mDt * 0.5f);
    for (Toy* toy : mToys.mToys) toy->SetDt(mDt, invDt, halfDtSquared);
    for (Joint* joint : mJoints) {
        joint->mDt = mDt;
        joint->mInvDt = invDt;
    }
    for (ParticleSystem* system : mParticleSystems) system->SetDt(mDt, mDt != 0 ? invDt : 0, halfDtSquared);
    return true;
}

// Reads the world's list alone; unlike ST, it ignores the builder-toy selection.
Toy* Scene::GetSelectedToy() const { return mToys.mToys.Current(); }

Robot* Scene::GetCurrentRobot() const { return mRobots.Current(); }

Explosion* Scene::AddExplosion(VectorF centre, float radius, float strength, float lifetime) {
    Explosion* explosion = mExplosions.AddNew();
    if (!explosion) return nullptr;
    explosion->mCentre = centre;
    explosion->SetRadius(radius);
    explosion->SetStrength(strength);
    explosion->mSkipLineOfSight = 0;
    // A lifetime of 0 or less leaves both fields as the new explosion had them.
    if (lifetime > 0) {
        explosion->mHasLifetime = 1;
        explosion->mLifetime = lifetime;
    }
    return explosion;
}

}  // namespace ZRK
