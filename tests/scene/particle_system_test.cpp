// Particle systems: the pool and its lists, the channels' arrays, the start
// velocity, the presets' values and effect lists, and the swirl tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/texture.h"
#include "scene/collision_grid.h"
#include "scene/particle_system.h"

using namespace ZRK;

namespace {

// The scene's tick of 1/210 second; tests that emit or step particles set it before the first
// emission.
const float kDt = 1.0f / 210.0f;

// Copies the engine's array so that gtest can compare it, order included, with a braced list and
// print both on failure.
std::vector<int32_t> Effects(const ParticleSystem& system) {
    return std::vector<int32_t>(system.mEffects.begin(), system.mEffects.end());
}

// The slots of a list from its head, following the next links.
std::vector<int32_t> Slots(const ParticleSystem& system, int32_t head) {
    std::vector<int32_t> slots;
    // A negative index ends a list. The size limit stops the walk if broken links ever form a
    // ring, so the test fails on a comparison instead of hanging.
    for (int32_t i = head; i >= 0 && slots.size() < 100000; i = system.mNodes[i].mNext) slots.push_back(i);
    return slots;
}

// A system with a pool of `size` slots and the scene's tick.
void MakePool(ParticleSystem& system, int32_t size) {
    // ASSERT_TRUE needs a function returning void, so the system is passed in by reference. The
    // size must be set before ResetPool, which builds the slots and channel arrays from it.
    system.SetTimeStep(kDt);
    system.mPoolSize = size;
    ASSERT_TRUE(system.ResetPool());
}

}  // namespace

TEST(ParticlePoolTest, EmissionNeedsAPoolAndGrowsIt) {
    ParticleSystem system;
    // -1 is the answer for "no slot". A pool that was never set up is not grown on demand, unlike
    // the full pool further down.
    EXPECT_EQ(system.EmitOne(), -1);  // a new system has no slots
    EXPECT_FALSE(system.GrowPool());

    system.mPoolGrowStep = 1;  // raised to 2
    MakePool(system, 3);
    // Only a range with two different ends needs a value per particle, so this default range
    // allocates one drag per slot.
    system.SetDragChannel(true);  // 0.9 .. 1.05: per-particle drags
    ASSERT_EQ(system.mDrags.mCount, 3);
    // After a reset the slots are chained in index order. The last one points to 3, one past the
    // pool, and not to -1.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(system.mNodes[i].mNext, i + 1);
        EXPECT_EQ(system.mNodes[i].mPrev, i - 1);
    }
    EXPECT_EQ(system.EmitOne(), 0);
    EXPECT_EQ(system.EmitOne(), 1);
    EXPECT_EQ(system.EmitOne(), 2);
    EXPECT_EQ(system.GetPoolSize(), 3);
    // With slots 0 to 2 taken, EmitOne grows the pool itself, 3 + 2 = 5, and hands out the first
    // new slot.
    EXPECT_EQ(system.EmitOne(), 3);  // the full pool grew by 2
    EXPECT_EQ(system.GetPoolSize(), 5);
    EXPECT_EQ(system.mPositions.mCount, 5);
    EXPECT_EQ(system.mDrags.mCount, 5);  // with every present channel array
    // Growing resizes only arrays that already exist; a channel that is off stays without one.
    EXPECT_EQ(system.mGrowRates.mCount, 0);
    EXPECT_EQ(system.EmitOne(), 4);
    EXPECT_EQ(system.mLiveCount, 5);
    // New particles are pushed at the front of the live list.
    EXPECT_EQ(Slots(system, system.mLiveHead), (std::vector<int32_t>{4, 3, 2, 1, 0}));

    // Freeing returns the follower; freed slots come back last-freed-first.
    EXPECT_EQ(system.FreeLive(2), 1);
    // The live list is now 4, 3, 1, 0, so the follower of 3 is 1. Returning it lets a caller
    // remove slots while walking the list.
    EXPECT_EQ(system.MoveToRest(3), 1);
    // Slot 0 is the tail, so there is no follower to return.
    EXPECT_EQ(system.FreeLive(0), -1);
    EXPECT_EQ(Slots(system, system.mLiveHead), (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(Slots(system, system.mRestHead), (std::vector<int32_t>{3}));
    EXPECT_EQ(system.FreeResting(3), -1);
    EXPECT_EQ(system.mRestHead, -1);
    // Slots were freed in the order 2, 0, 3 and so return as 3, 0, 2. Resting slot 3 became free
    // only through FreeResting, not when it was moved to rest.
    EXPECT_EQ(system.EmitOne(), 3);
    EXPECT_EQ(system.EmitOne(), 0);
    EXPECT_EQ(system.EmitOne(), 2);
    // Live slots 4, 1, 3, 0 and 2 fill the pool of 5, so this call grows it to 7 and takes slot 5.
    EXPECT_EQ(system.EmitOne(), 5);
    EXPECT_EQ(system.mLiveCount + system.mRestCount, 6);

    // Negative indices and one beyond the 7 slots must be ignored. The -1 is the same answer as
    // for a tail, so the unchanged live count below is what shows that nothing was freed.
    for (int32_t bad : {-1, -7, 99}) {
        EXPECT_EQ(system.FreeLive(bad), -1);
        EXPECT_EQ(system.FreeResting(bad), -1);
        EXPECT_EQ(system.MoveToRest(bad), -1);
    }
    EXPECT_EQ(system.mLiveCount, 6);
}

TEST(ParticlePoolTest, ChannelArraysFollowTheirSwitches) {
    ParticleSystem system;
    MakePool(system, 8);
    EXPECT_EQ(system.mRestCounters.mCount, 8);  // rest detection is on by default
    EXPECT_EQ(system.mAngles.mCount, 0);

    system.mGrowMin = system.mGrowMax = 3;
    system.SetGrowChannel(true);
    EXPECT_EQ(system.mGrowRates.mCount, 0);  // one rate for all
    system.mGrowMax = 4;
    // Whether an array is needed is decided inside the call, so a changed range takes effect only
    // when the switch is applied again.
    system.SetGrowChannel(true);
    EXPECT_EQ(system.mGrowRates.mCount, 8);

    system.mFadeOutRate = 10;
    system.SetFadeChannel(true);
    EXPECT_EQ(system.mAlphas.mCount, 8);
    EXPECT_EQ(system.mFadingIn.mCount, 0);  // only with both rates
    // A particle needs its own fading-in flag only when it can be in either phase, that is, when
    // both rates are set.
    system.mFadeInRate = 10;
    system.SetFadeChannel(true);
    EXPECT_EQ(system.mFadingIn.mCount, 8);

    system.SetOrientationMode(1);
    EXPECT_EQ(system.mAngles.mCount, 8);
    EXPECT_EQ(system.mSpins.mCount, 8);
    // Mode 1 keeps an angle and a spin per slot; leaving it frees the angles again.
    system.SetOrientationMode(2);
    EXPECT_EQ(system.mAngles.mCount, 0);

    system.SetColourCycleChannel(true);
    system.SetAlphaCycleChannel(true);
    EXPECT_EQ(system.mColourTimers.mCount, 8);
    EXPECT_EQ(system.mAlphaPhase.mCount, 8);

    // The effect list re-applies every switch: off frees.
    system.mGrowOn = false;
    // These switches are written directly, so nothing is allocated or freed until
    // RebuildEffectList applies them.
    system.mColourCycleOn = false;
    system.mSwirlOn = true;
    system.RebuildEffectList();
    // 0 to 3 open every list expected in these tests; what follows depends on the channels that
    // are on.
    EXPECT_EQ(Effects(system), (std::vector<int32_t>{0, 1, 2, 3, 7, 9, 12}));
    // The list is built to its exact size, with no spare capacity.
    EXPECT_EQ(system.mEffects.mCapacity, system.mEffects.mCount);
    EXPECT_EQ(system.mGrowRates.mCount, 0);
    EXPECT_EQ(system.mColourTimers.mCount, 0);
    EXPECT_EQ(system.mSwirlIndex.mCount, 8);
    EXPECT_EQ(system.mAlphaTimers.mCount, 8);
    // Switching swirl off releases both the per-slot indices and the table that the particles
    // share.
    system.SetSwirlChannel(false);
    EXPECT_EQ(system.mSwirlIndex.mCount, 0);
    EXPECT_EQ(system.mSwirlTable.mCount, 0);
}

TEST(ParticleStartTest, StartVectorAndItsDefault) {
    ParticleSystem system;
    // A 3-4-5 triangle makes the speed exactly 5. The stored angle is measured from the x axis, as
    // atan2(y, x).
    system.SetStartMoveVector(VectorF(3, 4));
    EXPECT_EQ(system.mStartSpeed, 5.0f);
    EXPECT_EQ(system.mStartAngle, std::atan2(4.0f, 3.0f));
    EXPECT_EQ(system.GetStartMove(), VectorF(3, 4));

    // Without a call: (0, speed) turned by the angle, straight down by default.
    ParticleSystem fresh;
    fresh.mStartSpeed = 7;
    EXPECT_EQ(fresh.GetStartMove(), VectorF(0, 7));
    // GetStartMove built the vector from speed and angle and marked it valid.
    EXPECT_TRUE(fresh.mStartMoveValid);

    system.SetDoMoveByLinkedToy(false);
    system.SetDoRotateByLinkedToy(true);
    // The switches are stored as float factors, 0 for off and 1 for on.
    EXPECT_EQ(system.mMoveWithToy, 0.0f);
    EXPECT_EQ(system.mRotateWithToy, 1.0f);
}

// The preset values that the rest of the program relies on, and their
// switched channels with the arrays those need.
TEST(ParticlePresetTest, ScenePresetsAndTheirChannels) {
    ParticleSystem rocks;
    rocks.SetTimeStep(kDt);
    // A preset creates its own pool and arrays, so MakePool is not called first.
    rocks.SetupRocks();
    EXPECT_EQ(rocks.GetPoolSize(), 1024);
    EXPECT_EQ(rocks.mEmitterPos, VectorF(2596, 896));
    EXPECT_EQ(rocks.mShape, 1);
    EXPECT_EQ(rocks.mEmitterArea, VectorF(10, 0));
    EXPECT_EQ(rocks.mStartMove, VectorF(0.35f, 0));
    // A spread of 2 pi covers the full circle.
    EXPECT_EQ(rocks.mSpread, 6.2831855f);
    EXPECT_TRUE(rocks.mSpeedScaleOn);
    EXPECT_EQ(rocks.mIntervalMin, 0.006f);
    EXPECT_EQ(rocks.mIntervalMax, 0.015f);
    EXPECT_EQ(rocks.mColour1.mAlpha, 25);
    EXPECT_EQ(rocks.mColour2.mAlpha, 40);
    EXPECT_EQ(rocks.mAcceleration, VectorF(0, -200));
    // The order is part of the expectation and is not numeric: 7 comes before 5.
    EXPECT_EQ(Effects(rocks), (std::vector<int32_t>{0, 1, 2, 3, 4, 7, 5, 8, 9}));
    EXPECT_EQ(rocks.mGrowRates.mCount, 0);  // +10 .. +10
    EXPECT_EQ(rocks.mDrags.mCount, 0);      // 0.95 .. 0.95
    EXPECT_EQ(rocks.mAlphas.mCount, 1024);
    EXPECT_EQ(rocks.mFadingIn.mCount, 0);
    // The table length comes from the swirl pattern, not the pool. Both are 1024 here, while the
    // soldier preset below has 16 entries.
    EXPECT_EQ(rocks.mSwirlTable.mCount, 1024);
    EXPECT_EQ(rocks.mAngles.mCount, 0);
    EXPECT_EQ(rocks.mBatch.mMaterial.mBlendIndex, 0);
    EXPECT_EQ(rocks.mLiveCount, 0);  // timed emission starts with the first step

    ParticleSystem toyRocks;
    toyRocks.SetupToyRocks(VectorF(0, 1000));
    // Three quarters of pi.
    EXPECT_EQ(toyRocks.mSpread, 2.3561945f);
    EXPECT_EQ(toyRocks.mSpeedScaleMin, 0.2f);
    EXPECT_FALSE(toyRocks.mEmitting);
    EXPECT_EQ(toyRocks.mBurstMax, 3);
    EXPECT_EQ(toyRocks.mGrowMin, -0.2f);
    EXPECT_EQ(toyRocks.mAcceleration, VectorF(0, 1000));
    EXPECT_EQ(Effects(toyRocks), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(toyRocks.mShards.mCount, 1024);
    EXPECT_EQ(toyRocks.mAngles.mCount, 1024);
    EXPECT_EQ(toyRocks.mOrientation, 1);

    ParticleSystem shot;
    shot.SetTimeStep(kDt);
    // The setup call emits the burst itself, so the time step has to be set before it.
    shot.SetupBulletShot(VectorF(10, 20), VectorF(0, 1000));
    EXPECT_GE(shot.mLiveCount, 15);  // the burst comes at once
    EXPECT_LE(shot.mLiveCount, 20);
    // The request is used up by the burst. With timed emission off as well, no more particles
    // follow, and the system can be removed once it is empty.
    EXPECT_FALSE(shot.mBurstRequest);
    EXPECT_FALSE(shot.mEmitting);
    EXPECT_TRUE(shot.mRemoveWhenEmpty);
    EXPECT_EQ(shot.mOrientation, 2);
    EXPECT_EQ(shot.mFadeOutRate, 100.0f);
    // Only slots on the live list hold particles, so the check follows the links instead of
    // scanning the whole pool.
    for (int32_t i = shot.mLiveHead; i >= 0; i = shot.mNodes[i].mNext) {
        EXPECT_EQ(shot.mPositions[i], VectorF(10, 20));
        // The limit is twice the start speed of 1000, with 0.5 as slack for rounding.
        EXPECT_LE(shot.mVelocities[i].GetLength(), 2000.5f);
    }

    ParticleSystem heat;
    heat.SetTimeStep(kDt);
    heat.SetupBulletHeat(VectorF(0, 0));
    EXPECT_EQ(heat.mLiveCount, 10);
    EXPECT_FALSE(heat.mCollideTerrain || heat.mCollideToys || heat.mDebrisOnHit);
    EXPECT_EQ(heat.mGrowRates.mCount, 1024);  // +1000 .. +1500
    // Both fade rates are set here, so the flags exist, unlike in the rocks preset.
    EXPECT_EQ(heat.mFadingIn.mCount, 1024);   // in and out 5000
    EXPECT_EQ(heat.mBatch.mMaterial.mBlendIndex, 1);
    EXPECT_EQ(heat.mAcceleration, VectorF(0, 0));

    ParticleSystem gunHeat;
    gunHeat.SetTimeStep(kDt);
    gunHeat.SetupShotHeat(VectorF(5, 5), VectorF(0, 40));
    EXPECT_EQ(gunHeat.mLiveCount, 10);
    // The speed is the length of the given vector (0, 40).
    EXPECT_EQ(gunHeat.mStartSpeed, 40.0f);
    EXPECT_EQ(gunHeat.mSpread, 0.1f);
    EXPECT_EQ(gunHeat.mOrientation, 1);
    EXPECT_TRUE(gunHeat.mRemoveWhenEmpty);
}

TEST(ParticlePresetTest, RobotPresets) {
    ParticleSystem soldier;
    soldier.TestParticles_Soldier_Jet();
    EXPECT_EQ(soldier.mTextureFn, "Particles\\rock.png");
    EXPECT_EQ(soldier.mStartMove, VectorF(0, 200));
    EXPECT_EQ(soldier.mIntervalMin, 0.005f);
    EXPECT_EQ(soldier.mColour2.mGreen, 55);
    EXPECT_EQ(soldier.mColour2.mAlpha, 100);
    EXPECT_EQ(soldier.mHitStrength, 100.0f);
    EXPECT_EQ(soldier.mGrowMin, -20.0f);
    EXPECT_EQ(soldier.mFadeOutRate, 300.0f);
    EXPECT_EQ(soldier.mSwirlTable.mCount, 16);
    // Each entry is a (sin, cos) pair. The first turn is 0.3 times a step of 0.05, or 0.015
    // radians; using the engine's SinF and CosF allows an exact comparison.
    EXPECT_EQ(soldier.mSwirlTable[0], VectorF(SinF(0.3f * 0.05f), CosF(0.3f * 0.05f)));
    EXPECT_EQ(soldier.mBatch.mMaterial.mBlendIndex, 1);
    EXPECT_EQ(Effects(soldier), (std::vector<int32_t>{0, 1, 2, 3, 4, 7, 5, 9}));

    ParticleSystem ship;
    ship.TestParticles_BigShip_Jet();
    EXPECT_EQ(ship.mEmitterArea, VectorF(10, 0));
    EXPECT_EQ(ship.mStartMove, VectorF(0, 500));
    EXPECT_EQ(ship.mSizeMin, 30.0f);
    EXPECT_EQ(ship.mColour1.mAlpha, 250);
    EXPECT_EQ(ship.mDebrisSpeed, 0.0f);
    EXPECT_EQ(ship.mHitStrength, 1000.0f);
    EXPECT_EQ(ship.mFadeOutRate, 1000.0f);

    ParticleSystem bullets;
    bullets.TestParticles_Bullets();
    EXPECT_EQ(bullets.mTextureFn, "Particles\\shot.png");
    EXPECT_TRUE(bullets.mDieOnHit && bullets.mDebrisOnHit);
    EXPECT_EQ(bullets.mSizeMax, 30.0f);
    EXPECT_EQ(bullets.mAcceleration, VectorF(0, 0));
    EXPECT_EQ(bullets.mOrientation, 2);
    EXPECT_EQ(Effects(bullets), (std::vector<int32_t>{0, 1, 2, 3}));
}

// The tables of the seven patterns: their sizes, the unit (sin, cos) pairs of
// their angles times the step, and the runs of turns one way and back.
TEST(ParticleSwirlTest, Tables) {
    const float w = 0.2f;
    // 7 lies one past the last pattern and tests the fallback.
    for (int32_t pattern = 0; pattern <= 7; ++pattern) {
        SCOPED_TRACE(pattern);
        ParticleSystem system;
        MakePool(system, 4);
        system.mSwirlPattern = pattern;
        // The step is multiplied into the angles while the table is built, so it must be set
        // before the channel is switched on.
        system.mSwirlStep = w;
        system.SetSwirlChannel(true);
        const Array<VectorF>& table = system.mSwirlTable;
        // A pattern outside 0..6 builds pattern 0 instead of an empty table.
        ASSERT_EQ(table.mCount, pattern == 0 || pattern == 7 ? 16 : 1024);
        // Unit length means that an entry turns a velocity without changing its speed.
        for (const VectorF& entry : table) EXPECT_NEAR(entry.GetLengthSquared(), 1.0f, 1e-6f);
        std::vector<float> angles;
        // mX holds the sine and mY the cosine, hence the swapped look of the atan2 arguments.
        for (const VectorF& entry : table) angles.push_back(std::atan2(entry.mX, entry.mY));
        switch (pattern) {
            case 0:
            case 7:
                // Eight turns of +0.06 radians are followed by eight of -0.06, so a full pass
                // restores the direction.
                for (int j = 0; j < 16; ++j) EXPECT_EQ(table[j].mX, SinF(j < 8 ? 0.3f * w : -0.3f * w)) << j;
                break;
            case 1:
            case 2: {
                // Runs of even length, each half one way, half back.
                const int32_t lo = pattern == 1 ? 88 : 18;
                const int32_t hi = pattern == 1 ? 196 : 54;
                int32_t start = 0;
                int32_t runs = 0;
                while (start < 1024) {
                    int32_t j = start;
                    while (j < 1024 && angles[j] > 0) ++j;
                    const int32_t half = j - start;
                    while (j < 1024 && angles[j] < 0) ++j;
                    const int32_t length = j - start;
                    // The run that reaches the end of the table may be cut short, so the length
                    // limits skip it. Its halves are still compared, with length / 2 rounding
                    // down.
                    if (j < 1024) {
                        EXPECT_GE(length, lo);
                        EXPECT_LE(length, hi);
                        EXPECT_EQ(length % 2, 0);
                    }
                    EXPECT_EQ(half, length / 2);
                    EXPECT_NEAR(angles[start], 0.055f * w, 1e-6f);
                    start = j;
                    ++runs;
                }
                // With at most 196 entries in a run, 1024 entries cannot be a single run.
                EXPECT_GT(runs, 1);
                break;
            }
            case 3:
                EXPECT_NEAR(angles[0], 0.01f * w, 1e-7f);
                EXPECT_NEAR(angles[512], 0.015f * w, 1e-7f);  // EaseInOut(0.5) = 0.5
                for (float a : angles) EXPECT_GE(a, 0.01f * w - 1e-7f);
                break;
            case 5:
                // Only the first entry turns, by the whole step backwards; the others are (0, 1),
                // a turn of zero. A particle thus gets one kick per pass.
                EXPECT_EQ(table[0], VectorF(SinF(-w), CosF(-w)));
                for (int j = 1; j < 1024; ++j) EXPECT_EQ(table[j], VectorF(0, 1)) << j;
                break;
            default:
                // Patterns 4 and 6 are held only to a bound: less than 0.02 radians either way.
                for (float a : angles) EXPECT_LT(std::fabs(a), 0.1f * w);
                break;
        }
    }
}

// A swirling particle turns by its own table entry each tick and walks the table.
TEST(ParticleSwirlTest, VelocitiesTurnThroughTheTable) {
    ParticleSystem system;
    MakePool(system, 4);
    system.mSwirlPattern = 0;
    // With the random start off, mSwirlStart alone decides the first index.
    system.mSwirlRandomStart = false;
    system.mSwirlStart = -21;  // |-21 mod 16| = 5
    system.mSwirlOn = true;
    // Collisions and acceleration would also change the velocity, so they are off and only the
    // swirl acts on it.
    system.mCollideTerrain = system.mCollideToys = false;
    system.mAcceleration = VectorF(0, 0);
    system.RebuildEffectList();
    const int32_t slot = system.EmitOne();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(system.mSwirlIndex[slot], 5);
    // Replaces the emitted velocity with a known one along the x axis, whose angle is 0.
    system.mVelocities[slot] = VectorF(10, 0);
    CollisionGrid grid;
    // Entries 5, 6, 7 turn by +0.3, entries 8 to 15 by -0.3; then the index wraps.
    for (int tick = 0; tick < 11; ++tick) system.Update(grid, kParticlesLive);
    // Three ticks use entries 5 to 7 and eight use 8 to 15, which brings the index from 16 back to
    // 0.
    EXPECT_EQ(system.mSwirlIndex[slot], 0);
    const VectorF v = system.mVelocities[slot];
    EXPECT_NEAR(v.GetLength(), 10.0f, 1e-4f);
    // The table angles add up to 3 * 0.3 - 8 * 0.3 = -1.5. A positive entry lowers the atan2
    // angle, so the result is +1.5.
    EXPECT_NEAR(std::atan2(v.mY, v.mX), 1.5f, 1e-5f);  // turned by -1.5 in the engine's sense
}
