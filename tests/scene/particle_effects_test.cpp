// Particle effects: the effect codes' steps, the bounces and the rest list,
// emission with its random-draw order and its shapes, shards, bounds and the
// geometry the renderer draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/texture.h"
#include "scene/bend_object.h"
#include "scene/collision_grid.h"
#include "scene/particle_system.h"

using namespace ZRK;

namespace {

// Rates in these tests are per second, so a rate of 210 changes a value by 1 each tick.
const float kDt = 1.0f / 210.0f;

// A system with a pool of 16 slots, the scene's tick, no acceleration and no collisions.
class ParticleEffectsTest : public ::testing::Test {
protected:
    // The test framework runs this before each test, and several tests call it again for an empty
    // pool. It writes only the fields below: other settings, and whatever mGrid holds, are not
    // touched here, so a test that calls it again must set what it varies.
    void SetUp() override {
        mSystem.SetTimeStep(kDt);
        mSystem.mPoolSize = 16;
        // The pool takes its size from mPoolSize, so the size is set first. The reset also empties
        // the live list.
        ASSERT_TRUE(mSystem.ResetPool());
        mSystem.mAcceleration = VectorF(0, 0);
        mSystem.mCollideTerrain = mSystem.mCollideToys = false;
        mSystem.mEmitting = false;
        // The flags are plain fields, and the update works from a list built from them. After a
        // flag is changed, the list has to be rebuilt before the next tick.
        mSystem.RebuildEffectList();
    }
    // One tick takes two passes, since live and resting particles are kept in separate lists.
    void Tick() {
        mSystem.Update(mGrid, kParticlesLive);
        mSystem.Update(mGrid, kParticlesResting);
    }
    // A particle that comes to rest still exists, so both lists count.
    int32_t Alive() const { return mSystem.mLiveCount + mSystem.mRestCount; }

    ParticleSystem mSystem;
    CollisionGrid mGrid;
};

}  // namespace

TEST_F(ParticleEffectsTest, BareSystemOnlyAccelerates) {
    mSystem.mAcceleration = VectorF(0, 0.01f);  // the default
    const int32_t slot = mSystem.EmitOne();
    // Emission may place and launch the particle by its own settings; overwriting both values
    // gives a known start. The slot stays the particle's index into all the per-particle arrays.
    mSystem.mPositions[slot] = VectorF(0, 0);
    mSystem.mVelocities[slot] = VectorF(0, 0);
    for (int tick = 0; tick < 1000; ++tick) Tick();
    EXPECT_EQ(Alive(), 1);
    // 0.01 x 1000 / 210 is about 0.048, a little above the bound.
    EXPECT_GT(mSystem.mVelocities[slot].mY, 0.04f);
    EXPECT_GT(mSystem.mPositions[slot].mY, 0.0f);
    EXPECT_EQ(mSystem.mPositions[slot].mX, 0.0f);
}

// The steps that free particles: size change, one-way and two-way fading.
TEST_F(ParticleEffectsTest, SizeAndAlphaEnds) {
    struct Case {
        const char* name;
        // Equal growth limits give one fixed rate. The third case makes them differ by a hair,
        // which selects a rate for each particle: about -2 a tick takes size 3 to 1 and then to
        // -1, freed in tick 2.
        float growMin, growMax, fadeIn, fadeOut;
        float size;
        uint8_t alpha;
        int expectedTicks;  // the tick that frees the particle, 0 = never within 500
    };
    // With dt = 1/210: 210 x dt = 1.
    const Case cases[] = {
        {"negative fixed size change", -210, -210, 0, 0, 2.5f, 255, 3},  // 1.5, 0.5, freed at -0.5
        {"positive fixed size change", 210, 210, 0, 0, 2.5f, 255, 0},
        {"per-particle shrink", -420, -420.0001f, 0, 0, 3, 255, 2},
        {"fade out below 1", 0, 0, 0, 2100, 5, 100, 10},   // 10 a tick: freed at 0
        {"fade out kept at 2", 0, 0, 0, 2058, 5, 100, 11},  // 9.8 a tick: 2 stays, then freed
        {"two-way fade", 0, 0, 21000, 21000, 5, 200, 4},    // 255, then 155, 55, freed at -45
        {"fade in only", 0, 0, 2100, 0, 5, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the pool of any particle that outlived the previous case. The growth and fade
        // settings would otherwise carry over, which is why every one of them is assigned again
        // below.
        SetUp();
        mSystem.mGrowOn = c.growMin != 0;
        mSystem.mGrowMin = c.growMin;
        mSystem.mGrowMax = c.growMax;
        mSystem.mFadeOn = c.fadeIn != 0 || c.fadeOut != 0;
        mSystem.mFadeInRate = c.fadeIn;
        mSystem.mFadeOutRate = c.fadeOut;
        // Two equal colours make the start alpha independent of the random blend between them.
        mSystem.mColour1 = mSystem.mColour2 = ColorRGBA(255, 255, 255, c.alpha);
        mSystem.mSizeMin = mSystem.mSizeMax = c.size;
        mSystem.RebuildEffectList();
        ASSERT_GE(mSystem.EmitOne(), 0);
        int freedAt = 0;
        // Stops at the first tick that leaves nothing alive, so freedAt is the exact tick and 0
        // means the particle outlasted all 500.
        for (int tick = 1; tick <= 500 && freedAt == 0; ++tick) {
            Tick();
            if (Alive() == 0) freedAt = tick;
        }
        if (c.expectedTicks == 0) {
            EXPECT_EQ(freedAt, 0);
        } else {
            EXPECT_EQ(freedAt, c.expectedTicks);
        }
    }
}

TEST_F(ParticleEffectsTest, TwoWayFadeRisesToFullThenFalls) {
    mSystem.mFadeOn = true;
    mSystem.mFadeInRate = 2100;  // 10 a tick
    mSystem.mFadeOutRate = 4200;  // 20 a tick
    mSystem.mColour1 = mSystem.mColour2 = ColorRGBA(255, 255, 255, 230);
    mSystem.RebuildEffectList();
    const int32_t slot = mSystem.EmitOne();
    // The alpha is also kept as a float, so that fractional steps such as 9.8 a tick are not lost
    // in the colour's byte.
    EXPECT_EQ(mSystem.mAlphas[slot], 230.0f);
    // With both rates set, a new particle starts in the rising phase.
    EXPECT_EQ(mSystem.mFadingIn[slot], 1);
    std::vector<int> alphas;
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        alphas.push_back(mSystem.mColours[slot].mAlpha);
    }
    // 250 + 10 is held at 255, which also ends the rise. From the next tick 20 is taken off: 235,
    // then 215.
    EXPECT_EQ(alphas, (std::vector<int>{240, 250, 255, 235, 215}));
}

// Fixed colours cycle colour 1 -> colour 2, hold colour 2, then alternate;
// a period of 0 sets the last target every tick, an alpha period of 0 leaves the alpha.
TEST_F(ParticleEffectsTest, ColourAndAlphaCycles) {
    mSystem.mColourCycleOn = true;
    // With the random switches off, the two ends of the cycle are exactly colour 1 and colour 2.
    mSystem.mColourRandom1 = mSystem.mColourRandom2 = false;
    // Equal limits fix the period at 4 ticks, so a change of 200 moves by 50 a tick.
    mSystem.mColourPeriodMin = mSystem.mColourPeriodMax = 4;
    mSystem.mAlphaCycleOn = true;
    mSystem.mAlphaRandom1 = mSystem.mAlphaRandom2 = false;
    mSystem.mAlphaPeriodMin = mSystem.mAlphaPeriodMax = 4;
    mSystem.mColour1 = ColorRGBA(0, 0, 0, 0);
    mSystem.mColour2 = ColorRGBA(200, 100, 40, 200);
    mSystem.RebuildEffectList();
    const int32_t slot = mSystem.EmitOne();
    std::vector<int> reds, alphas;
    for (int tick = 0; tick < 16; ++tick) {
        Tick();
        reds.push_back(mSystem.mColours[slot].mRed);
        alphas.push_back(mSystem.mColours[slot].mAlpha);
    }
    // Four moves of four ticks: up to 200, a hold at 200, down to 0 and up again. Alpha runs
    // through the same values because it has the same ends and period.
    const std::vector<int> expected = {50, 100, 150, 200, 200, 200, 200, 200, 150, 100, 50, 0, 50, 100, 150, 200};
    EXPECT_EQ(reds, expected);
    EXPECT_EQ(alphas, expected);

    SetUp();
    mSystem.mColourCycleOn = mSystem.mAlphaCycleOn = true;
    mSystem.mColourRandom1 = mSystem.mColourRandom2 = false;
    mSystem.mColourPeriodMin = mSystem.mColourPeriodMax = 0;
    mSystem.mAlphaRandom1 = mSystem.mAlphaRandom2 = false;
    mSystem.mAlphaPeriodMin = mSystem.mAlphaPeriodMax = 0;
    mSystem.mColour1 = ColorRGBA(10, 10, 10, 10);
    mSystem.mColour2 = ColorRGBA(90, 90, 90, 90);
    mSystem.RebuildEffectList();
    const int32_t other = mSystem.EmitOne();
    // Taken after emission and before any tick, as the value that a zero alpha period must
    // preserve.
    const uint8_t alpha = mSystem.mColours[other].mAlpha;
    std::vector<int> zeroPeriodReds;
    for (int tick = 0; tick < 4; ++tick) {
        Tick();
        zeroPeriodReds.push_back(mSystem.mColours[other].mRed);
        EXPECT_EQ(mSystem.mColours[other].mAlpha, alpha);
    }
    // Each tick completes a whole move, so the same four moves shrink to one value each: to 90,
    // hold 90, to 10, to 90.
    EXPECT_EQ(zeroPeriodReds, (std::vector<int>{90, 90, 10, 90}));
}

// EmitOne draws in the documented order: position by shape, colour, size,
// spread, speed factor, the channel states, the cycles, angle and spin.
TEST_F(ParticleEffectsTest, EmissionDrawsInItsOrder) {
    // The settings switch on as many random channels as possible, so that nearly each line of the
    // replay below stands for one draw made by EmitOne.
    mSystem.mShape = 4;
    mSystem.mEmitterPos = VectorF(100, 50);
    mSystem.mEmitterArea = VectorF(10, 20);
    mSystem.mColour1 = ColorRGBA(0, 0, 0, 0);
    mSystem.mColour2 = ColorRGBA(200, 200, 200, 200);
    mSystem.mSizeMin = 1;
    mSystem.mSizeMax = 5;
    mSystem.mStartSpeed = 10;
    mSystem.mSpread = 1;
    mSystem.SetSpeedScale(0.5f, 2);
    mSystem.mGrowOn = true;
    mSystem.mGrowMin = 1;
    mSystem.mGrowMax = 3;
    mSystem.mDragOn = true;
    mSystem.mSwirlOn = true;
    mSystem.mSwirlPattern = 0;
    mSystem.mAlphaCycleOn = true;
    mSystem.mAlphaLow = 10;
    mSystem.mAlphaHigh = 20;
    mSystem.mAlphaRandom1 = true;
    mSystem.mAlphaRandom2 = false;
    mSystem.SetOrientationMode(1);
    mSystem.RebuildEffectList();

    // A copy of the generator replays the draws without disturbing the system's own. Each draw has
    // its own statement, which fixes the order. If EmitOne gains, loses or moves a draw, every
    // value after that point differs, so the two must be changed together.
    RandomGenerator r = mSystem.mRandom;
    const float x = r.GetFloatScaled(10);
    const float y = r.GetFloatScaled(20);
    ColorRGBA colour = mSystem.mColour1;
    colour.LerpTo(mSystem.mColour2, r.GetFloat());
    const float size = 1 + r.GetFloat() * 4;
    VectorF v(0, 10);
    // A spread of 1 turns the start velocity (0, 10) by up to half a radian to either side.
    RotateVectorF(r.GetFloatInRange(-0.5f, 0.5f), v);
    // One factor for both components, from 0.5 up to 2, as given to SetSpeedScale.
    v = v * (0.5f + r.GetFloat() * 1.5f);
    const float grow = 1 + r.GetFloat() * 2;
    // The width is written as a difference, so that it rounds to the same float as in the code
    // under test; the result is compared for exact equality.
    const float drag = 0.9f + r.GetFloat() * (1.05f - 0.9f);
    const int32_t swirl = r.GetInt(16);
    // The draw is cut to a whole number before 5 is added, giving periods of 5 to 9 ticks.
    const uint32_t period = static_cast<uint32_t>(5 + static_cast<int32_t>(r.GetFloat() * 5));
    // GetInt(11) yields 0 to 10, so both limits, 10 and 20, can occur.
    const uint8_t from = static_cast<uint8_t>(10 + r.GetInt(11));
    const float angle = r.GetFloatScaled(6.2831855f);
    const float spin = r.GetFloatInRange(-60, 60);

    const int32_t slot = mSystem.EmitOne();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(mSystem.mPositions[slot], VectorF(100 + x, 50 + y));
    EXPECT_EQ(std::memcmp(&mSystem.mColours[slot], &colour, 4), 0);
    EXPECT_EQ(mSystem.mSizes[slot], size);
    EXPECT_EQ(mSystem.mVelocities[slot], v);
    EXPECT_EQ(mSystem.mGrowRates[slot], grow);
    // Fading is off, so its array is not even allocated and no draw is made for it.
    EXPECT_EQ(mSystem.mAlphas.mCount, 0);
    EXPECT_EQ(mSystem.mDrags[slot], drag);
    EXPECT_EQ(mSystem.mSwirlIndex[slot], swirl);
    EXPECT_EQ(mSystem.mAlphaTimers[slot].mPeriod, period);
    EXPECT_EQ(mSystem.mAlphaFrom[slot], from);
    EXPECT_EQ(mSystem.mAlphaTo[slot], 200);  // colour 2's alpha, no draw
    EXPECT_EQ(mSystem.mAngles[slot], angle);
    EXPECT_EQ(mSystem.mSpins[slot], spin);
    EXPECT_EQ(mSystem.mRestCounters[slot], kRestNotCounting);
    // Equal seeds prove that EmitOne drew exactly as often as the replay. A surplus draw at the
    // end would show nowhere else.
    EXPECT_EQ(mSystem.mRandom.mSeed, r.mSeed);
}

TEST_F(ParticleEffectsTest, EmitterShapes) {
    const VectorF p(100, 50);
    const VectorF s(10, 20);
    struct Case {
        int32_t shape;
        // How many random numbers the shape itself uses up before colour and size are drawn.
        int draws;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 2}, {5, 1}, {6, 2}, {7, 0}, {8, 0}, {9, 0}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        mSystem.mShape = c.shape;
        mSystem.mEmitterPos = p;
        mSystem.mEmitterArea = s;
        RandomGenerator r = mSystem.mRandom;
        // A second copy, left at the shape's first draw, so that shape 1 can be recomputed after r
        // has moved on.
        RandomGenerator shapeDraws = r;
        for (int k = 0; k < c.draws; ++k) r.Step();
        // The speed factor is off (1 .. 1): colour, size and nothing more.
        r.Step();
        r.Step();
        const int32_t slot = mSystem.EmitOne();
        ASSERT_GE(slot, 0);
        EXPECT_EQ(mSystem.mRandom.mSeed, r.mSeed);
        const VectorF at = mSystem.mPositions[slot];
        switch (c.shape) {
            // One fraction scales both axes, so the point lies on the line from p to p + s.
            case 1:
                EXPECT_EQ(at, p + s * shapeDraws.GetFloat());
                break;
            // Shapes 2 and 3 both land on p + s and differ only in that shape 2 uses up a draw.
            case 2:
            case 3:
                EXPECT_EQ(at, p + s);
                break;
            // On a circle around p whose radius is the length of s, here about 22.36. Shape 6
            // fills the disc of that radius.
            case 5:
                EXPECT_NEAR((at - p).GetLength(), s.GetLength(), 1e-3f);
                break;
            case 6:
                EXPECT_LE((at - p).GetLength(), s.GetLength() + 1e-3f);
                break;
            case 4:
                EXPECT_TRUE(at.mX >= p.mX && at.mX <= p.mX + s.mX && at.mY >= p.mY && at.mY <= p.mY + s.mY);
                break;
            default:
                EXPECT_EQ(at, p);
                break;
        }
        // Gives the slot back, so each shape starts without live particles. The random state, in
        // contrast, runs on from case to case.
        mSystem.FreeLive(slot);
    }
}

TEST_F(ParticleEffectsTest, BurstAndTimedEmission) {
    // Emission is off since SetUp, so all five particles come from the burst. Emit serves the
    // request once and clears it.
    mSystem.mBurstMin = mSystem.mBurstMax = 5;
    mSystem.EmitBoom();
    mSystem.Emit();
    EXPECT_EQ(mSystem.mLiveCount, 5);
    EXPECT_FALSE(mSystem.mBurstRequest);

    // Intervals shorter than the tick: several batches in one tick, the timer
    // carrying the remainder.
    SetUp();
    mSystem.mEmitting = true;
    mSystem.mPerEmission = 2;
    mSystem.mIntervalMin = mSystem.mIntervalMax = 0.002f;
    mSystem.Emit();  // timer 0 - dt: three batches bring it to 0.0012
    EXPECT_EQ(mSystem.mLiveCount, 6);
    EXPECT_NEAR(mSystem.mEmitTimer, 3 * 0.002f - kDt, 1e-6f);
    // The timer goes from 0.0012 to -0.0035, and two more batches of two lift it above 0 again.
    mSystem.Emit();
    EXPECT_EQ(mSystem.mLiveCount, 10);

    // An interval of 0 or less emits about once a tick instead of for ever.
    for (float interval : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(interval);
        SetUp();
        mSystem.mEmitting = true;
        mSystem.mPerEmission = 1;
        // Adding such an interval never brings the timer above 0: 0 leaves it where it is, -1
        // lowers it, and NaN makes every comparison false.
        mSystem.mIntervalMin = mSystem.mIntervalMax = interval;
        for (int tick = 0; tick < 5; ++tick) mSystem.Emit();
        EXPECT_GE(mSystem.mLiveCount, 5);
        // The pool has 16 slots, so a count this low cannot simply be the pool running full.
        EXPECT_LE(mSystem.mLiveCount, 6);
    }
}

// A particle sinking onto a terrain floor bounces and comes to rest in the
// twentieth slow tick after the hit; a fast tick stops the countdown.
TEST_F(ParticleEffectsTest, TerrainBounceAndRestCountdown) {
    ASSERT_TRUE(mGrid.Setup(RectF(-100, -100, 100, 100)));
    BendObject floorOwner;
    // y grows downward, so the floor's surface is the edge at y = 0 and its body reaches down to
    // 20.
    const VectorF floor[4] = {VectorF(-50, 0), VectorF(50, 0), VectorF(50, 20), VectorF(-50, 20)};
    ASSERT_GE(mGrid.AddTerrainObject(&floorOwner, floor, 4, 0, false), 0);
    mSystem.mCollideTerrain = true;
    mSystem.RebuildEffectList();

    const int32_t slot = mSystem.EmitOne();
    // Just above the surface, so the first tick already carries the particle into it.
    mSystem.mPositions[slot] = VectorF(0, -0.01f);
    mSystem.mVelocities[slot] = VectorF(0, 4);
    Tick();  // the hit
    EXPECT_EQ(mSystem.mRestCounters[slot], kRestCountdown);
    // The particle is set down 0.001 above the surface, not on it.
    EXPECT_NEAR(mSystem.mPositions[slot].mY, -0.001f, 1e-5f);
    EXPECT_LT(mSystem.mVelocities[slot].mY, 0.0f);  // bounced up
    // A bounce keeps between 0.1 and 0.6 of the incoming speed, so 4 becomes something from 0.4 to
    // 2.4. The exact share is not fixed here, only its limits.
    EXPECT_LE(mSystem.mVelocities[slot].GetLength(), 0.6f * 4 + 1e-5f);
    EXPECT_GE(mSystem.mVelocities[slot].GetLength(), 0.1f * 4 - 1e-5f);
    for (int tick = 1; tick < 20; ++tick) {
        Tick();
        ASSERT_EQ(mSystem.mLiveCount, 1) << tick;
    }
    // Nineteen slow ticks have counted down to 1 and the particle is still live; the next one
    // moves it to the rest list.
    EXPECT_EQ(mSystem.mRestCounters[slot], 1);
    const VectorF at = mSystem.mPositions[slot];
    Tick();  // the twentieth slow tick
    EXPECT_EQ(mSystem.mLiveCount, 0);
    EXPECT_EQ(mSystem.mRestCount, 1);
    Tick();
    EXPECT_EQ(mSystem.mPositions[slot], at);  // resting particles do not move

    // A fast tick between hit and rest stops the countdown.
    SetUp();
    mSystem.mCollideTerrain = true;
    mSystem.RebuildEffectList();
    const int32_t other = mSystem.EmitOne();
    mSystem.mPositions[other] = VectorF(0, -0.01f);
    mSystem.mVelocities[other] = VectorF(0, 4);
    Tick();
    for (int tick = 0; tick < 5; ++tick) Tick();
    // Sideways and fast: no new hit, but a speed that no longer counts as slow.
    mSystem.mVelocities[other] = VectorF(-40, 0);
    Tick();
    EXPECT_EQ(mSystem.mRestCounters[other], kRestNotCounting);
    // Slow again, but moving up and away with no acceleration to bring it back. Without a new hit
    // no countdown starts, so it stays live through 40 ticks, twice the time needed to rest.
    mSystem.mVelocities[other] = VectorF(0, -1);
    for (int tick = 0; tick < 40; ++tick) Tick();
    EXPECT_EQ(mSystem.mLiveCount, 1);
}

// A shard whose path leaves a terrain object from inside is freed; one
// dying on hits is freed at the hit.
TEST_F(ParticleEffectsTest, ShardsLeavingTerrainAndDyingParticles) {
    ASSERT_TRUE(mGrid.Setup(RectF(-100, -100, 100, 100)));
    BendObject owner;
    const VectorF box[4] = {VectorF(-50, 0), VectorF(50, 0), VectorF(50, 20), VectorF(-50, 20)};
    ASSERT_GE(mGrid.AddTerrainObject(&owner, box, 4, 0, false), 0);
    mSystem.mCollideTerrain = true;
    mSystem.mShardsOn = true;
    mSystem.RebuildEffectList();
    const int32_t inside = mSystem.EmitOne();
    // Half a unit below the top edge, within the box.
    mSystem.mPositions[inside] = VectorF(0, 0.5f);
    mSystem.mVelocities[inside] = VectorF(0, -210);  // up through the top edge from inside
    Tick();
    EXPECT_EQ(mSystem.mLiveCount, 0);

    // The box stays in the grid; only the way particles end is changed, and the effect list is
    // rebuilt to match.
    mSystem.mShardsOn = false;
    mSystem.mDieOnHit = true;
    mSystem.RebuildEffectList();
    const int32_t falling = mSystem.EmitOne();
    mSystem.mPositions[falling] = VectorF(0, -0.5f);
    mSystem.mVelocities[falling] = VectorF(0, 210);
    Tick();
    EXPECT_EQ(mSystem.mLiveCount, 0);
}

TEST_F(ParticleEffectsTest, ShardsAreCutFromTheTexture) {
    // A refused shard returns -1 and takes no slot.
    EXPECT_EQ(mSystem.EmitShardPaticle(VectorF(0.5f, 0.5f)), -1);  // shards off
    EXPECT_EQ(mSystem.mLiveCount, 0);
    mSystem.SetShardChannel(true);
    EXPECT_EQ(mSystem.EmitShardPaticle(VectorF(0.5f, 0.5f)), -1);  // no texture
    Texture texture;
    // Width and height differ on purpose of the check below: a size of 8 spans 8 / 64 = 0.125 of
    // the width but 8 / 32 = 0.25 of the height, so swapped axes would fail.
    ASSERT_TRUE(texture.CreateBlank(64, 32));
    mSystem.mTexture = &texture;
    mSystem.mSizeMin = mSystem.mSizeMax = 8;
    RandomGenerator r = mSystem.mRandom;
    r.Step();  // colour
    r.Step();  // size
    std::vector<float> f;
    // Two draws for each of the five rim corners and an eleventh for the stretch.
    for (int k = 0; k < 11; ++k) f.push_back(r.GetFloat());
    const int32_t slot = mSystem.EmitShardPaticle(VectorF(0.5f, 0.25f));
    ASSERT_GE(slot, 0);
    const ShardRecord& shard = mSystem.mShards[slot];
    // The stretch runs from 0.7 to 1.3 and applies to x only. The literal is the rounded float
    // difference of those limits, which the next line confirms, so the exact comparisons can hold.
    const float stretch = 0.7f + f[10] * 0.59999996f;
    EXPECT_EQ(0.59999996f, 1.3f - 0.7f);
    // Each coordinate is moved by up to 0.2 either way from a fixed shape, whose first corner is
    // (0, -1). Corner k uses draws 2k and 2k + 1, so the y of corner 2 comes from f[5].
    EXPECT_EQ(shard.mRim[0].mX, (0.0f + (2.0f * f[0] - 1.0f) * 0.2f) * stretch);
    EXPECT_EQ(shard.mRim[0].mY, -1.0f + (2.0f * f[1] - 1.0f) * 0.2f);
    EXPECT_EQ(shard.mRim[2].mY, 0.8f + (2.0f * f[5] - 1.0f) * 0.2f);
    EXPECT_EQ(shard.mCentreUV, VectorF(0.5f, 0.25f));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(shard.mRimUV[k], VectorF(0.5f, 0.25f) + shard.mRim[k] * VectorF(8.0f / 64, 8.0f / 32)) << k;
    EXPECT_EQ(mSystem.mRandom.mSeed, r.mSeed);
    // The fixture's system outlives this local texture, so the pointer is taken back before the
    // texture goes away.
    mSystem.mTexture = nullptr;
}

TEST_F(ParticleEffectsTest, BoundsAndQuads) {
    // With no particles the bounds collapse to a zero rectangle.
    mSystem.UpdateBounds();
    EXPECT_EQ(mSystem.mBounds.mP1, VectorF(0, 0));
    EXPECT_EQ(mSystem.mBounds.mP2, VectorF(0, 0));

    Texture texture;
    ASSERT_TRUE(texture.CreateBlank(32, 32));  // square: the diagonal angle is pi/2
    Array<VectorF> positions, texCoords;
    Array<ColorRGBA> colours;
    // Room for four quads of four corners; the two particles below fill the first eight entries.
    positions.Resize(16, 16);
    texCoords.Resize(16, 16);
    colours.Resize(16, 16);
    EXPECT_FALSE(mSystem.BuildQuads(positions, colours, texCoords));  // no texture, no particles
    mSystem.mTexture = &texture;
    EXPECT_FALSE(mSystem.BuildQuads(positions, colours, texCoords));

    const int32_t moving = mSystem.EmitOne();
    mSystem.mPositions[moving] = VectorF(10, 10);
    mSystem.mVelocities[moving] = VectorF(3, 0);
    mSystem.mSizes[moving] = 2;
    const int32_t resting = mSystem.EmitOne();
    mSystem.mPositions[resting] = VectorF(-5, 40);
    mSystem.mVelocities[resting] = VectorF(0, 0);
    mSystem.mSizes[resting] = 1;
    mSystem.MoveToRest(resting);
    mSystem.UpdateBounds();
    // The bounds span the positions in both lists. Sizes are not added: the particle at x = 10 has
    // size 2, yet the right edge stays at 10.
    EXPECT_EQ(mSystem.mBounds.mP1, VectorF(-5, 10));
    EXPECT_EQ(mSystem.mBounds.mP2, VectorF(10, 40));

    ASSERT_TRUE(mSystem.BuildQuads(positions, colours, texCoords));
    // Mode 0: along the motion, every corner s away from the position.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR((positions[k] - VectorF(10, 10)).GetLength(), 2.0f, 1e-5f);
        EXPECT_EQ(texCoords[k], texture.mCorners[k]);
        EXPECT_NEAR((positions[4 + k] - VectorF(-5, 40)).GetLength(), 1.0f, 1e-5f);  // the resting one, once
    }
    // Corners 0 and 2 lie opposite each other, so their average is the particle's position.
    EXPECT_NEAR(positions[0].mX + positions[2].mX, 20.0f, 1e-5f);

    // Mode 2: the position is the middle of the first edge.
    mSystem.SetOrientationMode(2);
    ASSERT_TRUE(mSystem.BuildQuads(positions, colours, texCoords));
    const VectorF middle = (positions[0] + positions[1]) / 2.0f;
    EXPECT_NEAR(middle.mX, 10.0f, 1e-5f);
    EXPECT_NEAR(middle.mY, 10.0f, 1e-5f);

    // Without rest detection only the live list is drawn.
    mSystem.mRestDetection = false;
    EXPECT_EQ(mSystem.GetDrawnCount(), 1);
    mSystem.UpdateBounds();
    EXPECT_EQ(mSystem.mBounds.mP1, VectorF(10, 10));
    // Four entries are just enough for the one live quad. With rest detection back on, the resting
    // particle needs four more and the call refuses.
    positions.Resize(4, 4);
    EXPECT_TRUE(mSystem.BuildQuads(positions, colours, texCoords));
    mSystem.mRestDetection = true;
    EXPECT_FALSE(mSystem.BuildQuads(positions, colours, texCoords));  // the arrays are too short now
    mSystem.mTexture = nullptr;
}

TEST_F(ParticleEffectsTest, ShardPolygons) {
    Texture texture;
    ASSERT_TRUE(texture.CreateBlank(32, 32));
    mSystem.mTexture = &texture;
    mSystem.SetShardChannel(true);
    mSystem.mColour1 = mSystem.mColour2 = ColorRGBA(9, 8, 7, 200);
    const int32_t slot = mSystem.EmitShardPaticle(VectorF(0.5f, 0.5f));
    ASSERT_GE(slot, 0);
    mSystem.mPositions[slot] = VectorF(4, 5);
    // Straight along +y, so the polygon is turned by a quarter circle.
    mSystem.mVelocities[slot] = VectorF(0, 10);  // theta = pi/2
    mSystem.mSizes[slot] = 2;
    Array<VectorF> positions, texCoords;
    Array<ColorRGBA> colours;
    // One centre point and five rim points for each shard.
    positions.Resize(6, 6);
    texCoords.Resize(6, 6);
    colours.Resize(6, 6);
    ASSERT_TRUE(mSystem.BuildShardPolygons(positions, colours, texCoords));
    const ShardRecord& shard = mSystem.mShards[slot];
    EXPECT_EQ(positions[0], VectorF(4, 5));
    EXPECT_EQ(colours[0].mAlpha, 200);
    EXPECT_EQ(texCoords[0], shard.mCentreUV);
    for (int k = 0; k < 5; ++k) {
        // The rim is stored for size 1 and unrotated. It is scaled by the particle's size, turned
        // to the direction of motion and only then moved to the position; moving it first would
        // swing the shard around the origin.
        VectorF rim = shard.mRim[4 - k] * 2.0f;
        RotateVectorF(std::atan2(10.0f, 0.0f), rim);
        EXPECT_NEAR(positions[1 + k].mX, 4 + rim.mX, 1e-5f) << k;
        EXPECT_NEAR(positions[1 + k].mY, 5 + rim.mY, 1e-5f) << k;
        // The centre keeps the particle's alpha of 200 and the rim drops to 0 with the colour
        // unchanged, so the shard fades out toward its edge.
        EXPECT_EQ(colours[1 + k].mAlpha, 0);
        EXPECT_EQ(colours[1 + k].mRed, 9);
        EXPECT_EQ(texCoords[1 + k], shard.mRimUV[k]);
    }
    mSystem.mTexture = nullptr;
}
