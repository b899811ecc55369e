// One physics tick, in the fixed order that determinism depends on, and the
// passes that break toys and joints, remove small toys, finished particle
// systems and expired explosions.
#include "foundation/profiler.h"
#include "scene/parallel.h"
#include "scene/scene.h"
#include "scene/toy_step.h"

namespace ZRK {

// The key block is indexed by the ticks already done, so the tick that starts with mTick 0 uses
// block 0. mTick is raised before the break passes, and everything from there on sees the raised
// number.
void Scene::Step() {
    ++mWorldBusy;  // a restart a script asks for waits until the tick has ended
    gProfiler->BeginTime(kProfilerLastFramePlaytime);
    gProfiler->BeginTime(kProfilerFramePlaytimeAvg);

    // A block is appended only when the list holds exactly one block per finished tick, which
    // keeps block i tied to tick i. With 3 blocks stored, only mTick 3 appends.
    if (mRecording && mTick == mRecordedKeyBlocks.mCount) {
        AppendKeyBlock(mRecordedKeyBlocks, mKeyBlock);
    } else if (mReplaying && mTick >= 0 && mTick < mRecordedKeyBlocks.mCount) {
        // Replaces the key block before ControlRobots and the robot selection read it, so both
        // follow the recording. Past the last recorded block mKeyBlock is used as it stands.
        mKeyBlock = mRecordedKeyBlocks[mTick];
    }

    ControlRobots(mKeyBlock);
    if (mKeyBlock.mBytes[kKeyBlockNextRobot]) SelectNextRobot();
    if (mKeyBlock.mBytes[kKeyBlockPrevRobot]) SelectPrevRobot();

    // The test at the end of the tick runs after the increment, so a count starting at 0 gets its
    // first sample here and later ones at 100, 200 and so on.
    if (mTick == 0) TakeDeterminismSample();
    ++mTick;

    BreakToys();
    RequestBulletBreaks();
    // The second pass lets requests filed by RequestBulletBreaks be carried out in this tick
    // instead of the next.
    BreakToys();
    BreakJoints();
    RemoveSmallToys();

    PlayLights();
    BendObjectsStep();
    ParticlesStep();
    RemoveFinishedParticleSystems();
    PlayJoints();

    // Runs from the end so that a removal does not shift an unvisited entry. mExpired was set by
    // CountDownExplosions a tick earlier: an explosion whose lifetime reaches 0 still goes into
    // that tick's ToysStep and leaves the list here on the next.
    for (int32_t i = mExplosions.mCount - 1; i >= 0; --i)
        if (mExplosions[i]->mExpired) mExplosions.RemoveAt(i);
    CountDownExplosions();

    SolveJointDrives();
    ToysStep(mGravity, mToys, mCollisionGrid, mJoints, mExplosions);
    MeasureJoints();
    RunRobotScripts();

    gProfiler->EndTime(kProfilerLastFramePlaytime);
    gProfiler->EndTimeAccumulate(kProfilerFramePlaytimeAvg);
    gProfiler->SetInt(kProfilerFrameNumber, mTick);
    gProfiler->SetInt(kProfilerToysCount, mToys.GetCount());
    gProfiler->SetInt(kProfilerToysOuterPointsCount, mToys.CountOuterPoints());
    gProfiler->SetInt(kProfilerToysPenContactsCount, mToys.CountPenContacts());
    gProfiler->SetInt(kProfilerJointsCount, mJoints.mCount);
    gProfiler->SetInt(kProfilerParticleSystemsCount, mParticleSystems.mCount);
    gProfiler->SetInt(kProfilerRobotsCount, mRobots.mCount);
    gProfiler->SetInt(kProfilerTerrainObjectsCount, mBendObjects.mCount);
    gProfiler->SetInt(kProfilerLightsCount, mLights.mCount);

    if (mTick % 100 == 0) TakeDeterminismSample();
    --mWorldBusy;
}

void Scene::PlayLights() {
    gProfiler->BeginTime(kProfilerLightsPlaytime);
    Light** lights = mLights.mItems;
    ParallelFor(mLights.mCount, [lights](int32_t i) { lights[i]->StepFlicker(); }, kParallelMinimumTiny);
    gProfiler->EndTime(kProfilerLightsPlaytime);
}

void Scene::BendObjectsStep() {
    gProfiler->BeginTime(kProfilerBendObjectsPlaytime);
    BendObject** objects = mBendObjects.mItems;
    ParallelFor(mBendObjects.mCount, [objects](int32_t i) { objects[i]->Step(); });
    gProfiler->EndTime(kProfilerBendObjectsPlaytime);
}

void Scene::RemoveFinishedParticleSystems() {
    for (int32_t i = mParticleSystems.mCount - 1; i >= 0; --i) {
        ParticleSystem* system = mParticleSystems[i];
        if (!system->mFinished) continue;
        mLayers.RemoveParticleSystem(system);
        if (system->mRobot) system->mRobot->RemoveParticles(system);
        // The toy holds only an unowned pointer in mLinkedItems, so it is cleared while the system
        // is still in the scene's list.
        if (system->mLinkedToy) system->mLinkedToy->mLinkedItems.Remove(system);
        mParticleSystems.RemoveAt(i);
    }
}

void Scene::PlayJoints() {
    gProfiler->BeginTime(kProfilerJointsPlaytime);
    Joint** joints = mJoints.mItems;
    ParallelFor(mJoints.mCount, [joints](int32_t i) { joints[i]->Update(); }, kParallelMinimumTiny);
    gProfiler->EndTime(kProfilerJointsPlaytime);
}

void Scene::CountDownExplosions() {
    Explosion** explosions = mExplosions.mItems;
    const float dt = mDt;
    ParallelFor(
        mExplosions.mCount,
        [explosions, dt](int32_t i) {
        Explosion* explosion = explosions[i];
        // An explosion without a lifetime keeps its mExpired value and is not counted down.
        if (!explosion->mHasLifetime) return;
        explosion->mLifetime -= dt;
        explosion->mExpired = explosion->mLifetime <= 0;
        },
        kParallelMinimumTiny);
}

void Scene::SolveJointDrives() {
    gProfiler->BeginTime(kProfilerJointsSolvePlaytime);
    // One thread takes the joints in list order, so joints that share a toy follow one another in
    // the same order on every run.
    for (Joint* joint : mJoints) joint->SolveDrives(mDt);
    gProfiler->EndTime(kProfilerJointsSolvePlaytime);
}

void Scene::MeasureJoints() {
    Joint** joints = mJoints.mItems;
    ParallelFor(mJoints.mCount, [joints](int32_t i) { joints[i]->Measure(); }, kParallelMinimumTiny);
}

void Scene::RunRobotScripts() {
    gProfiler->BeginTime(kProfilerLuaUpdateScripts);
    // mCount and the array are read again each round, so a robot appended by a script is called in
    // this same pass.
    for (int32_t i = 0; i < mRobots.mCount; ++i) mRobots[i]->CallUpdateScript();
    gProfiler->EndTime(kProfilerLuaUpdateScripts);
}

}  // namespace ZRK
