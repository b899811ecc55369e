// The per-tick life of a particle system's particles: the effect list, the
// movement with its bounces off terrain and toys, the rest list, the size,
// alpha, swirl, colour and spin channels, the timed and burst emission with
// the emitter shapes, shard particles, the swirl tables, the bounds and the
// vertex geometry the renderer draws. Every random draw comes from the
// system's own generator, in the order below: the simulation's repeatability
// depends on it.
#include <cmath>
#include <cstdlib>

#include "foundation/profiler.h"
#include "render/texture.h"
#include "scene/bend_grid.h"
#include "scene/bend_object.h"
#include "scene/collision_grid.h"
#include "scene/particle_system.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// v turned by the angle whose sine is s and cosine c (x' = x c + y s, y' = y c - x s).
VectorF Turned(VectorF v, float s, float c) { return VectorF(v.mX * c + v.mY * s, v.mY * c - v.mX * s); }

ColorRGB RgbOf(const ColorRGBA& c) { return ColorRGB(c.mRed, c.mGreen, c.mBlue); }

// How far a cycle is through its period: 0 for a period of 0.
float CycleProgress(const CycleTimer& timer) {
    if (timer.mPeriod == 0) return 0.0f;
    // A counter of 3 in a period of 12 gives 0.25; a counter at or past its period is held at 1,
    // so a blend never runs beyond its target.
    if (timer.mCounter >= timer.mPeriod) return 1.0f;
    return static_cast<float>(timer.mCounter) / static_cast<float>(timer.mPeriod);
}

}  // namespace

// ---------------------------------------------------------------------------
// Effect list

void ParticleSystem::RebuildEffectList() {
    mEffects.Resize(32, 0);
    // The order of the codes is the order in which Update runs the steps. Codes 0, 1, 2, 5 and 8
    // have no step of their own there: acceleration and drag are worked into Move, which is code
    // 3.
    for (int32_t code = 0; code <= 3; ++code) mEffects.Add(code);
    if (mGrowOn) mEffects.Add(4);
    // Each channel is told its flag whether it is on or off, since the steps and EmitOne decide by
    // the channel array's count whether a particle has that value.
    SetGrowChannel(mGrowOn);
    if (mFadeOn) mEffects.Add(7);
    SetFadeChannel(mFadeOn);
    if (mAccelOn) mEffects.Add(5);
    if (mDragOn) mEffects.Add(8);
    SetDragChannel(mDragOn);
    if (mSwirlOn) mEffects.Add(9);
    SetSwirlChannel(mSwirlOn);
    if (mColourCycleOn) mEffects.Add(11);
    SetColourCycleChannel(mColourCycleOn);
    if (mAlphaCycleOn) mEffects.Add(12);
    SetAlphaCycleChannel(mAlphaCycleOn);
    SetShardChannel(mShardsOn);
    mEffects.Resize(mEffects.mCount, mEffects.mCount);
}

// ---------------------------------------------------------------------------
// Update

void ParticleSystem::Update(CollisionGrid& grid, ParticleList list) {
    // An empty list returns before any step, so it takes no random draws.
    if (HeadOf(list) < 0) return;
    // Each step reads the list's head again: the steps before it may have freed particles.
    for (int32_t e = 0; e < mEffects.mCount; ++e) {
        switch (mEffects[e]) {
            case 3:
                // Only live particles move. Those at rest still pass through the size, fade,
                // swirl, colour and alpha steps.
                if (list == kParticlesLive) Move(grid);
                break;
            case 4:
                ChangeSizes(list);
                break;
            case 7:
                FadeAlphas(list);
                break;
            case 9:
                if (mSwirlIndex.mCount > 0)
                    VectorFArray::RotateEach(HeadOf(list), mSwirlTable.mItems, mSwirlTable.mCount,
                                             mSwirlIndex.mItems, mVelocities.mItems, mNodes.mItems);
                break;
            case 11:
                CycleColours(list);
                break;
            case 12:
                CycleAlphas(list);
                break;
            default:
                break;
        }
    }
    // Spin has no effect code. It comes after the whole list, so it sees the velocities that
    // movement and swirl left behind.
    if (mOrientation == 1) Spin(list);
}

void ParticleSystem::Move(CollisionGrid& grid) {
    const bool perParticleDrag = mDrags.mCount > 0;
    // The acceleration of a particle of velocity v, with its drag.
    auto accelerationOf = [this, perParticleDrag](int32_t slot, VectorF v) {
        VectorF a = mAcceleration;
        // Drag pulls against the velocity in proportion to it. Without an array of drags, every
        // particle uses mDragMin.
        if (mDragOn) a = a - v * (perParticleDrag ? mDrags[slot] : mDragMin);
        return a;
    };

    // Nothing is freed or moved between lists on this path, so the links can be followed in place.
    // The rest countdown does not run here, as only a terrain hit starts it.
    if (!mCollideTerrain && !mCollideToys) {
        for (int32_t i = mLiveHead; i >= 0; i = mNodes[i].mNext) {
            const VectorF v = mVelocities[i];
            const VectorF a = accelerationOf(i, v);
            const VectorF d = v * mDt + a * mHalfDtSquared;
            mPositions[i] = mPositions[i] + d;
            mVelocities[i] = v + a * mDt;
        }
        return;
    }

    const bool counting = mRestDetection && mRestCounters.mCount > 0;
    const Robot* skipped = mIgnoreOwnRobot ? mRobot : nullptr;
    // Slots, never pointers, are kept across a hit: debris may grow a pool,
    // this one's too, and move its arrays.
    int32_t i = mLiveHead;
    while (i >= 0) {
        // The link is read before anything can free the slot or move it to the rest list.
        // MoveToRest and FreeLive return the slot to go on with instead.
        const int32_t next = mNodes[i].mNext;
        VectorF v = mVelocities[i];
        // A counter above kRestCountdown is idle. Once started by a terrain hit, it drops by one
        // on each tick that begins with both velocity components within 3, and a slow particle
        // whose counter is down to 1 goes to rest. From 3 it reads 3, 2, 1 and rests on the third
        // such tick.
        if (counting && mRestCounters[i] <= kRestCountdown) {
            if (std::fabs(v.mX) <= 3.0f && std::fabs(v.mY) <= 3.0f) {
                if (mRestCounters[i] <= 1) {
                    i = MoveToRest(i);
                    continue;
                }
                mRestCounters[i] = static_cast<uint8_t>(mRestCounters[i] - 1);
            } else {
                // Moving fast again cancels the countdown; another terrain hit is needed to start
                // it.
                mRestCounters[i] = kRestNotCounting;
            }
        }
        const VectorF a = accelerationOf(i, v);
        const VectorF d = v * mDt + a * mHalfDtSquared;
        const VectorF p = mPositions[i];

        VectorF hit(0, 0);
        float fraction = 0;
        GridSegment* segment = nullptr;
        ToyEdge* edge = nullptr;
        bool leftTerrain = false;
        // An output is passed only for the kinds of obstacle this system collides with. The local
        // of any other kind stays null, so its branch below is never entered.
        grid.CastNearest(p, p + d, nullptr, skipped, &hit, &fraction, mCollideTerrain ? &segment : nullptr,
                         mCollideToys ? &edge : nullptr, mShardsOn ? &leftTerrain : nullptr);

        if (segment) {
            // Only an idle counter is started. A particle that keeps touching the ground goes on
            // counting down instead of starting over at each bounce.
            if (counting && mRestCounters[i] > kRestCountdown) mRestCounters[i] = kRestCountdown;
            // Reversed, slowed to the fraction r and mirrored about the edge's
            // normal, turned by at most 0.75 radians.
            const float r = mRandom.GetFloatInRange(0.1f, 0.6f);
            v = v * -r;
            const float turn = 2.0f * (v.GetAngle() - segment->mNormalAngle) + mRandom.GetFloatInRange(-0.75f, 0.75f);
            RotateVectorF(turn, v);
            // The particle is set down slightly off the edge along its normal, so the next cast
            // does not start on the edge it has just hit. The rest of the tick's travel and its
            // acceleration are dropped on a hit.
            mPositions[i] = hit + segment->mNormal * 0.001f;
            mVelocities[i] = v;
            SpinAfterHit(i, v);
            if (mDebrisOnHit) EmitTerrainDebris(segment, hit, v);
        } else if (edge) {
            // A toy may move away, so a hit on one cancels the countdown: particles come to rest
            // on terrain only.
            if (counting) mRestCounters[i] = kRestNotCounting;
            // RespondHit changes v in place, and the debris needs the velocity of the impact as
            // well as that of the rebound.
            const VectorF before = v;
            Toy* toy = edge->mToy;
            const int32_t k = edge->mEdgeIndex;
            toy->RespondHit(v, k, 0.1f, mHitStrength);
            mVelocities[i] = v;
            // Debris is emitted before the spin is drawn, the reverse of the terrain branch. Both
            // take from this system's generator, so the order is part of the repeatable result.
            if (mDebrisOnHit) EmitToyDebris(toy, k, hit, before, v);
            SpinAfterHit(i, v);
        } else {
            if (leftTerrain) {
                // A shard crossed a terrain edge from inside.
                i = FreeLive(i);
                continue;
            }
            mPositions[i] = p + d;
            mVelocities[i] = v + a * mDt;
            i = next;
            continue;
        }
        // The slot is released only after the debris has been emitted. Until then it stays taken,
        // even when the debris comes from this same system.
        i = mDieOnHit ? FreeLive(i) : next;
    }
}

// Gives a particle that has hit something a new spin of up to 60, negative when it leaves towards
// negative x. Nothing is drawn unless the system is in orientation mode 1 and has spins.
void ParticleSystem::SpinAfterHit(int32_t slot, VectorF velocity) {
    if (mOrientation != 1 || mSpins.mCount == 0) return;
    float spin = mRandom.GetFloatScaled(60.0f);
    if (velocity.mX < 0.0f) spin = -spin;
    mSpins[slot] = spin;
}

// Throws shards of the terrain's own picture from the hit point. They come from the particle
// system linked to the object's texture for this owner; without an object, a texture or such a
// system, the hit makes no debris and takes no draw.
void ParticleSystem::EmitTerrainDebris(GridSegment* segment, VectorF hitPoint, VectorF velocity) {
    BendObject* object = segment->mObject;
    Texture* texture = object ? object->mCurrentTexture : nullptr;
    ParticleSystem* debris = texture ? texture->FindLinkedParticles(mOwner) : nullptr;
    if (!debris) return;
    // The start vector and emitter position are set on the shared debris system itself, so they
    // must be in place before the shards are emitted, and they stay set afterwards.
    debris->SetStartMoveVector(velocity * 0.9f);
    debris->mEmitterPos = hitPoint;
    const int32_t m = mRandom.GetInt(4);
    // The loop includes m, so a hit throws 1 to 4 shards, each with a texture point of its own.
    for (int32_t n = 0; n <= m; ++n) debris->EmitShardPaticle(object->RandomPointOnOutlineEdge(segment->mEdgeIndex));
}

// Picks a random spot beside an outline edge and returns it as a texture coordinate, which becomes
// the centre of a shard's picture. Without a shape, or with an edge out of range, it returns (0,
// 0) and draws nothing.
VectorF BendObject::RandomPointOnOutlineEdge(int32_t edge) {
    const Texture* texture = mCurrentTexture;
    const PictureShape* shape = texture ? PictureShapeCache::Find(texture->mPictureShapes, mShape) : nullptr;
    if (!shape) return VectorF(0, 0);
    const Array<VectorF>& outline = shape->mOutline;
    const int32_t n = outline.mCount;
    if (edge < 0 || edge >= n) return VectorF(0, 0);
    const VectorF a = outline[edge];
    // The outline is closed: the last edge runs from point n-1 back to point 0.
    const VectorF b = outline[edge + 1 == n ? 0 : edge + 1];
    const VectorF e = b - a;
    // The edge turned by a quarter: an edge of (10, 0) gives (0, 10), which becomes (0, 1) once
    // made a unit.
    VectorF u(-e.mY, e.mX);
    u.MakeUnit();
    // Along the edge, then 1 to 6 pixels off it.
    const float along = mRandom.GetFloat();
    const VectorF p = a + e * along + u + u * mRandom.GetFloatScaled(5.0f);
    // From pixels to the picture's part of the texture. In a 256 by 256 texture with UV size (1,
    // 1) and origin (0, 0), pixel (64, 128) becomes (0.25, 0.5).
    return p / texture->GetSizeF() * texture->mUVSize + texture->mUVOrigin;
}

void ParticleSystem::EmitToyDebris(Toy* toy, int32_t outlineIndex, VectorF hitPoint, VectorF velocityBefore,
                                   VectorF velocity) {
    // The push keeps the direction of the impact but takes its strength from mDebrisSpeed, however
    // fast the particle was. The toy receives it even when its texture has no linked debris
    // system.
    VectorF push = velocityBefore;
    push.Normalize(mDebrisSpeed);
    toy->BulletHit(hitPoint, push);
    ParticleSystem* debris = toy->mTexture ? toy->mTexture->FindLinkedParticles(mOwner) : nullptr;
    if (!debris) return;
    // Shards leave with 70 percent of the rebound velocity plus the toy's own velocity at that
    // outline point, so debris from a moving toy travels along with it.
    debris->SetStartMoveVector(velocity * 0.7f + toy->GetOutlinePointVelocity(outlineIndex));
    debris->mEmitterPos = hitPoint;
    const int32_t m = mRandom.GetInt(4);
    for (int32_t n = 0; n <= m; ++n) debris->EmitShardPaticle(toy->GetShapePointNear(outlineIndex));
}

// Grows or shrinks the particles, freeing those whose size reaches 0 or less. With an array of
// rates each particle follows its own; otherwise all share mGrowMin. A size of 1 at a rate of -4
// and an mDt of 0.25 ends at 0 and is freed.
void ParticleSystem::ChangeSizes(ParticleList list) {
    int32_t i = HeadOf(list);
    if (mGrowRates.mCount > 0) {
        while (i >= 0) {
            const int32_t next = mNodes[i].mNext;
            const float size = mSizes[i] + mGrowRates[i] * mDt;
            mSizes[i] = size;
            i = size <= 0.0f ? FreeFrom(list, i) : next;
        }
        return;
    }
    const float delta = mGrowMin * mDt;
    if (delta == 0.0f) return;
    // A shared growth above 0 skips the test for vanished particles, so nothing is freed and the
    // links can be read in the loop.
    if (delta > 0.0f) {
        for (; i >= 0; i = mNodes[i].mNext) mSizes[i] = mSizes[i] + delta;
        return;
    }
    while (i >= 0) {
        const int32_t next = mNodes[i].mNext;
        const float size = mSizes[i] + delta;
        mSizes[i] = size;
        i = size <= 0.0f ? FreeFrom(list, i) : next;
    }
}

// Fades through a float copy of the alpha, because the colour's byte drops fractions. At 0.25 a
// tick, an alpha of 200 shows 200 for three ticks and 201 on the fourth; adding to the byte itself
// would never move it.
void ParticleSystem::FadeAlphas(ParticleList list) {
    if (mAlphas.mCount == 0) return;
    const float in = mFadeInRate * mDt;
    const float out = mFadeOutRate * mDt;
    const bool fadeIn = mFadeInRate > 0.0f;
    const bool fadeOut = mFadeOutRate > 0.0f;
    int32_t i = HeadOf(list);
    // With both rates set, each particle first rises to 255 and then falls until it is freed;
    // mFadingIn tells which half it is in. At 250 with a step of 10 it is held at 255 and starts
    // to fall on the next tick.
    if (fadeIn && fadeOut) {
        if (mFadingIn.mCount == 0) return;
        while (i >= 0) {
            const int32_t next = mNodes[i].mNext;
            if (mFadingIn[i]) {
                const float f = mAlphas[i] + in;
                if (f >= 255.0f) {
                    mAlphas[i] = 255.0f;
                    mColours[i].mAlpha = 255;
                    mFadingIn[i] = 0;
                } else {
                    mAlphas[i] = f;
                    mColours[i].mAlpha = static_cast<uint8_t>(f);
                }
            } else {
                const float f = mAlphas[i] - out;
                // Freed only at 0 or below, so a particle at 0.5 lives on with a drawn alpha of 0.
                // Written as a negation, the test also frees a particle whose alpha is not a
                // number.
                if (!(f > 0.0f)) {
                    i = FreeFrom(list, i);
                    continue;
                }
                mAlphas[i] = f;
                mColours[i].mAlpha = static_cast<uint8_t>(f);
            }
            i = next;
        }
    } else if (fadeIn) {
        // Fading in alone frees nothing: a particle that reaches 255 stays there and is skipped
        // from then on.
        for (; i >= 0; i = mNodes[i].mNext) {
            if (mColours[i].mAlpha == 255) continue;
            const float f = mAlphas[i] + in;
            if (f >= 255.0f) {
                mAlphas[i] = 255.0f;
                mColours[i].mAlpha = 255;
            } else {
                mAlphas[i] = f;
                mColours[i].mAlpha = static_cast<uint8_t>(f);
            }
        }
    } else if (fadeOut) {
        while (i >= 0) {
            const int32_t next = mNodes[i].mNext;
            const float f = mAlphas[i] - out;
            // Below 1 the byte would be cut to 0 and the particle would be invisible, so it is
            // freed here already.
            if (f < 1.0f) {
                i = FreeFrom(list, i);
                continue;
            }
            mAlphas[i] = f;
            mColours[i].mAlpha = static_cast<uint8_t>(f);
            i = next;
        }
    }
}

// Takes a draw only when the limits differ, so making them equal shifts every later draw of the
// system. Limits of 10 and 20 with a draw of 0.55 give 15, as the fraction is cut off.
uint32_t ParticleSystem::DrawPeriod(int32_t min, int32_t max) {
    if (min == max) return static_cast<uint32_t>(min);
    const float f = mRandom.GetFloat();
    return static_cast<uint32_t>(min + static_cast<int32_t>(f * static_cast<float>(max - min)));
}

// Counts calls, not seconds, and returns true on the call that completes the period. It then flips
// the phase and draws the next period. A period of 3 counts 1, 2 and turns on the third call; a
// period of 0 turns on every call.
bool ParticleSystem::AdvanceCycle(CycleTimer& timer, uint8_t& phase, int32_t periodMin, int32_t periodMax) {
    timer.mCounter += 1;
    if (timer.mCounter > timer.mPeriod) timer.mCounter = timer.mPeriod;
    if (timer.mCounter < timer.mPeriod) return false;
    phase = phase ? 0 : 1;
    timer.mPeriod = DrawPeriod(periodMin, periodMax);
    timer.mCounter = 0;
    return true;
}

void ParticleSystem::CycleColours(ParticleList list) {
    if (mColourTimers.mCount == 0) return;
    for (int32_t i = HeadOf(list); i >= 0; i = mNodes[i].mNext) {
        if (AdvanceCycle(mColourTimers[i], mColourPhase[i], mColourPeriodMin, mColourPeriodMax)) {
            // The new blend starts from the old target, so the colour does not jump at a turn.
            // Phase 1 then picks its target by the second colour's settings, phase 0 by the
            // first's.
            mColourFrom[i] = mColourTo[i];
            const bool second = mColourPhase[i] == 1;
            if (second ? mColourRandom2 : mColourRandom1)
                mColourTo[i] = ColorRGB::Lerp(mColourLow, mColourHigh, mRandom.GetFloat());
            else
                mColourTo[i] = RgbOf(second ? mColour2 : mColour1);
        }
        // Right after a turn the counter is 0, so this gives the starting colour. Only red, green
        // and blue are written; the alpha belongs to the fade and alpha cycle steps.
        const ColorRGB colour = ColorRGB::Lerp(mColourFrom[i], mColourTo[i], CycleProgress(mColourTimers[i]));
        mColours[i].mRed = colour.mRed;
        mColours[i].mGreen = colour.mGreen;
        mColours[i].mBlue = colour.mBlue;
    }
}

// Works as CycleColours does, for the alpha byte alone. It follows the fade in the effect list, so
// when both are on, the alpha written here replaces the faded one, while the fade goes on freeing
// particles by its own float values.
void ParticleSystem::CycleAlphas(ParticleList list) {
    if (mAlphaTimers.mCount == 0) return;
    for (int32_t i = HeadOf(list); i >= 0; i = mNodes[i].mNext) {
        if (AdvanceCycle(mAlphaTimers[i], mAlphaPhase[i], mAlphaPeriodMin, mAlphaPeriodMax)) {
            mAlphaFrom[i] = mAlphaTo[i];
            const bool second = mAlphaPhase[i] == 1;
            // The added 1 makes both limits possible: 100 and 103 give 100, 101, 102 or 103.
            if (second ? mAlphaRandom2 : mAlphaRandom1)
                mAlphaTo[i] = static_cast<uint8_t>(mAlphaLow + mRandom.GetInt(mAlphaHigh - mAlphaLow + 1));
            else
                mAlphaTo[i] = second ? mColour2.mAlpha : mColour1.mAlpha;
        }
        // With a period of 0 the drawn alpha is left as it is, though the turn above has already
        // happened and may have taken a draw.
        if (mAlphaTimers[i].mPeriod == 0) continue;
        // The difference is signed so that the alpha can fall: from 200 to 50 it is -150, and
        // halfway through the period the alpha is 125.
        const int32_t difference = static_cast<int32_t>(mAlphaTo[i]) - static_cast<int32_t>(mAlphaFrom[i]);
        const float progress = CycleProgress(mAlphaTimers[i]);
        mColours[i].mAlpha =
            static_cast<uint8_t>(mAlphaFrom[i] + static_cast<int32_t>(static_cast<float>(difference) * progress));
    }
}

// Turns only particles with a velocity component above 3, the limit the rest countdown also uses.
// A slower one keeps its angle, so it does not spin on the spot.
void ParticleSystem::Spin(ParticleList list) {
    if (mAngles.mCount == 0 || mSpins.mCount == 0) return;
    for (int32_t i = HeadOf(list); i >= 0; i = mNodes[i].mNext) {
        const VectorF& v = mVelocities[i];
        if (std::fabs(v.mX) > 3.0f || std::fabs(v.mY) > 3.0f) mAngles[i] = mAngles[i] - mSpins[i] * mDt;
    }
}

// ---------------------------------------------------------------------------
// Emission

float ParticleSystem::DrawInterval() {
    float interval = mIntervalMin;
    if (mIntervalMin != mIntervalMax) interval = mIntervalMin + mRandom.GetFloat() * (mIntervalMax - mIntervalMin);
    // An interval of 0 or less would never end the emission loop: once a tick then.
    if (!(interval > 0.0f)) interval = mDt > 0.0f ? mDt : 1.0f;
    return interval;
}

// A requested burst goes out at once, even while timed emission is off, and the request is then
// cleared. The timed part runs a countdown that may fire several times in one tick.
void ParticleSystem::Emit() {
    if (mBurstRequest) {
        int32_t n = mBurstMin;
        if (mBurstMin != mBurstMax)
            n = mBurstMin + static_cast<int32_t>(mRandom.GetFloat() * static_cast<float>(mBurstMax - mBurstMin));
        for (int32_t k = 0; k < n; ++k) EmitOne();
        mBurstRequest = false;
    }
    if (!mEmitting) return;
    mEmitTimer = mEmitTimer - mDt;
    // Catches up on every interval that has ended. With a timer of 1, an mDt of 5 and intervals of
    // 2, the timer goes to -4, -2, 0 and 2, which makes three emissions.
    while (mEmitTimer <= 0.0f) {
        for (int32_t k = 0; k < mPerEmission; ++k) EmitOne();
        const float before = mEmitTimer;
        // The interval is added to the timer rather than replacing it, so lateness carries over
        // and the average rate does not depend on the tick length.
        mEmitTimer = mEmitTimer + DrawInterval();
        // A timer too far below 0 for the interval to move it.
        if (!(mEmitTimer > before)) mEmitTimer = DrawInterval();
    }
}

// Takes a free slot and fills in everything a new particle needs, returning the slot, or -1 with
// no draw taken when none is free. The draws follow the order of the code, and a channel that is
// off takes none, so switching one on changes the random values of all that follows.
int32_t ParticleSystem::EmitOne() {
    const int32_t slot = TakeFreeSlot();
    if (slot < 0) return -1;
    RaiseCounter(kProfilerParticlesEmittedLastFrame);

    const VectorF p = GetEmitterPoint();
    const VectorF s = mEmitterArea;
    VectorF position = p;
    switch (mShape) {
        case 1: {
            // A point on the line from the emitter to its far end: an area of (10, 4) and a draw
            // of 0.5 give an offset of (5, 2).
            const float f = mRandom.GetFloat();
            position = p + s * f;
            break;
        }
        case 2:
            // Places the particle as shape 3 does but still advances the generator, so removing
            // the step would shift all later draws.
            mRandom.Step();
            position = p + s;
            break;
        case 3:
            position = p + s;
            break;
        case 4: {
            // The two draws are separate statements because C++ does not fix the order in which
            // call arguments are evaluated.
            const float x = mRandom.GetFloatScaled(s.mX);
            const float y = mRandom.GetFloatScaled(s.mY);
            position = p + VectorF(x, y);
            break;
        }
        case 5: {
            // A point on the circle whose radius is the length of the area vector.
            const float f = mRandom.GetFloat();
            position = p + s.Rotated(f * kTwoPi);
            break;
        }
        case 6: {
            // A point within that circle. The distance is scaled evenly, not by area, so the
            // particles gather towards the middle.
            const float f = mRandom.GetFloat();
            const float g = mRandom.GetFloat();
            position = p + s.Rotated(g * kTwoPi) * f;
            break;
        }
        default:  // 0, 7, 8, 9, and unknown shapes: the emitter point
            break;
    }
    mPositions[slot] = position;

    ColorRGBA colour = mColour1;
    colour.LerpTo(mColour2, mRandom.GetFloat());
    mColours[slot] = colour;
    mSizes[slot] = mSizeMin + mRandom.GetFloat() * (mSizeMax - mSizeMin);

    VectorF v = GetStartMove();
    // The spread is the full angle of the cone: a spread of 1 turns the direction by up to 0.5
    // radians either way.
    if (mSpread != 0.0f) RotateVectorF(mRandom.GetFloatInRange(-mSpread / 2.0f, mSpread / 2.0f), v);
    if (mSpeedScaleOn) v = v * (mSpeedScaleMin + mRandom.GetFloat() * (mSpeedScaleMax - mSpeedScaleMin));
    // Added after the spread and the speed scale, so neither distorts the motion inherited from
    // the toy.
    if (mLinkedToy) v = v + mLinkedToy->GetLocalPointVelocity(mLinkPoint);
    mVelocities[slot] = v;

    // Slots are used again, so each channel the system has must be set here, or the new particle
    // would carry on with the values of the last one.
    if (mGrowRates.mCount > 0) mGrowRates[slot] = mGrowMin + mRandom.GetFloat() * (mGrowMax - mGrowMin);
    if (mFadingIn.mCount > 0) mFadingIn[slot] = 1;
    // The float alpha starts equal to the colour's byte; a fade in therefore begins at the drawn
    // alpha, not at 0.
    if (mAlphas.mCount > 0) mAlphas[slot] = static_cast<float>(colour.mAlpha);
    if (mDrags.mCount > 0) mDrags[slot] = mDragMin + mRandom.GetFloat() * (mDragMax - mDragMin);
    if (mSwirlIndex.mCount > 0) {
        const int32_t n = mSwirlTable.mCount;
        int32_t index = 0;
        // The remainder of a negative start is negative, and the absolute value brings it into the
        // table: -5 in a table of 16 gives 5.
        if (n > 0) index = mSwirlRandomStart ? mRandom.GetInt(n) : std::abs(mSwirlStart % n);
        mSwirlIndex[slot] = index;
    }
    if (mColourTimers.mCount > 0) {
        mColourTimers[slot].mPeriod = DrawPeriod(mColourPeriodMin, mColourPeriodMax);
        mColourTimers[slot].mCounter = 0;
        mColourPhase[slot] = 0;
        // The first blend runs from colour 1, or a random colour, to colour 2, or another random
        // one. The start is drawn before the target.
        mColourFrom[slot] =
            mColourRandom1 ? ColorRGB::Lerp(mColourLow, mColourHigh, mRandom.GetFloat()) : RgbOf(mColour1);
        mColourTo[slot] =
            mColourRandom2 ? ColorRGB::Lerp(mColourLow, mColourHigh, mRandom.GetFloat()) : RgbOf(mColour2);
    }
    if (mAlphaTimers.mCount > 0) {
        const int32_t span = mAlphaHigh - mAlphaLow + 1;
        mAlphaTimers[slot].mPeriod = DrawPeriod(mAlphaPeriodMin, mAlphaPeriodMax);
        mAlphaTimers[slot].mCounter = 0;
        mAlphaPhase[slot] = 0;
        mAlphaFrom[slot] =
            mAlphaRandom1 ? static_cast<uint8_t>(mAlphaLow + mRandom.GetInt(span)) : mColour1.mAlpha;
        mAlphaTo[slot] = mAlphaRandom2 ? static_cast<uint8_t>(mAlphaLow + mRandom.GetInt(span)) : mColour2.mAlpha;
    }
    if (mOrientation == 1 && mAngles.mCount > 0 && mSpins.mCount > 0) {
        mAngles[slot] = mRandom.GetFloatScaled(kTwoPi);
        mSpins[slot] = mRandom.GetFloatInRange(-60.0f, 60.0f);
    }
    if (mRestDetection && mRestCounters.mCount > 0) mRestCounters[slot] = kRestNotCounting;
    return slot;
}

VectorF ParticleSystem::GetEmitterPoint() {
    // The toy's position is stored, not just returned, so an emitter whose toy is unlinked stays
    // where it last was.
    if (mLinkedToy && mMoveWithToy != 0.0f) mEmitterPos = mLinkedToy->LocalToWorld(mLinkPoint);
    return mEmitterPos;
}

VectorF ParticleSystem::GetStartMove() {
    // While the emitter turns with its toy, the vector is rebuilt on every call, since the toy's
    // orientation may have changed. Otherwise the stored one serves until mStartMoveValid is
    // cleared.
    if (mLinkedToy && mRotateWithToy != 0.0f) {
        mStartAngle = mLinkedToy->mOrientation + mLinkAngle;
        RebuildStartMove();
    } else if (!mStartMoveValid) {
        RebuildStartMove();
    }
    return mStartMove;
}

void ParticleSystem::RebuildStartMove() {
    // An angle of 0 means along positive y.
    mStartMove = VectorF(0, mStartSpeed);
    RotateVectorF(mStartAngle, mStartMove);
    mStartMoveValid = true;
}

// ---------------------------------------------------------------------------
// Shards

int32_t ParticleSystem::EmitShardPaticle(const VectorF& textureCoordinate) {
    // All of this is checked before EmitOne, so a refused call leaves no particle behind and takes
    // no draw.
    if (!mShardsOn || mShards.mCount == 0 || !mTexture) return -1;
    const int32_t width = mTexture->mTextureSize.mX;
    const int32_t height = mTexture->mTextureSize.mY;
    if (width <= 0 || height <= 0) return -1;
    const int32_t slot = EmitOne();
    if (slot < 0 || slot >= mShards.mCount) return -1;
    const float size = mSizes[slot];
    // The size in pixels is divided by the texture's, so a shard shows its piece of the picture at
    // the picture's own scale: a size of 8 on a width of 256 covers 0.03125.
    MakeShardPolygon(mRandom, textureCoordinate, mShards[slot],
                     VectorF(size / static_cast<float>(width), size / static_cast<float>(height)));
    return slot;
}

void ParticleSystem::MakeShardPolygon(RandomGenerator& generator, VectorF centre, ShardRecord& record,
                                      VectorF extent) {
    static const VectorF kPentagon[5] = {VectorF(0, -1), VectorF(0.95f, -0.3f), VectorF(0.58f, 0.8f),
                                         VectorF(-0.58f, 0.8f), VectorF(-0.95f, -0.3f)};
    // Moves each corner by up to 0.2 on both axes; a draw of 0.75 shifts it by 0.1. With the
    // stretch below, a polygon takes 11 draws in all.
    for (int32_t k = 0; k < 5; ++k) {
        const float fx = generator.GetFloat();
        const float x = kPentagon[k].mX + (2.0f * fx - 1.0f) * 0.2f;
        const float fy = generator.GetFloat();
        const float y = kPentagon[k].mY + (2.0f * fy - 1.0f) * 0.2f;
        record.mRim[k] = VectorF(x, y);
    }
    // 0.59999996 is 1.3 - 0.7 in single precision: only x is stretched.
    const float stretch = 0.7f + generator.GetFloat() * 0.59999996f;
    VectorFArray::Scale(record.mRim, 5, VectorF(stretch, 1.0f));
    record.mCentreUV = centre;
    // Taken from the rim after the stretch, so the picture is cut to the shard's final shape
    // instead of being stretched with it.
    for (int32_t k = 0; k < 5; ++k) record.mRimUV[k] = centre + record.mRim[k] * extent;
}

// ---------------------------------------------------------------------------
// Swirl tables

void ParticleSystem::BuildSwirlTable() {
    // An unknown pattern would leave the table empty: pattern 0 then.
    const int32_t pattern = mSwirlPattern >= 0 && mSwirlPattern <= 6 ? mSwirlPattern : 0;
    const int32_t count = pattern == 0 ? 16 : 1024;
    // When the table cannot be had it is left empty, and EmitOne then gives new particles index 0.
    if (!mSwirlTable.Resize(count, count)) {
        mSwirlTable.Free();
        return;
    }
    const float w = mSwirlStep;
    // An entry holds the sine and cosine of one turn, ready for RotateEach, so no angles are
    // worked out while particles move.
    auto set = [this](int32_t j, float angle) { mSwirlTable[j] = VectorF(SinF(angle), CosF(angle)); };
    // A run's length: what is left when that is no more than the limit, else base + 2 GetInt(range).
    auto runLength = [this, count](int32_t filled, int32_t limit, int32_t base, int32_t range) {
        // Base plus twice the largest draw stays below the limit, so a run never passes the end of
        // the table: 88 and 55 give at most 196, against 222. All lengths are even, the last one
        // included, so the two halves of a run match.
        const int32_t left = count - filled;
        return left <= limit ? left : base + 2 * mRandom.GetInt(range);
    };

    switch (pattern) {
        case 0:
            // Eight turns one way and eight back, which cancel out over the 16 entries.
            for (int32_t j = 0; j < count; ++j) set(j, j < 8 ? 0.3f * w : -0.3f * w);
            break;
        case 1:
        case 2: {
            const bool long_ = pattern == 1;
            for (int32_t filled = 0; filled < count;) {
                const int32_t length = long_ ? runLength(filled, 222, 88, 55) : runLength(filled, 55, 18, 19);
                const int32_t half = length / 2;
                // The halves of a run turn opposite ways by equal amounts, so a particle weaves
                // but keeps its general direction.
                for (int32_t j = 0; j < length; ++j) set(filled + j, j < half ? 0.055f * w : -0.055f * w);
                filled += length;
            }
            break;
        }
        case 3:
            for (int32_t j = 0; j < count; ++j) {
                // Rises from 0 to 0.5 at entry 512, then continues from just below 0 down to
                // nearly -0.5, so the ease gets negative values in the second half.
                const float x = j <= 512 ? static_cast<float>(j) / 1024.0f : 0.5f - static_cast<float>(j) / 1024.0f;
                set(j, w * (0.01f + 0.01f * EaseInOut(x)));
            }
            break;
        case 4:
            for (int32_t filled = 0; filled < count;) {
                const int32_t length = runLength(filled, 222, 88, 55);
                const int32_t half = length / 2;
                const float l = static_cast<float>(length);
                for (int32_t j = 0; j < length; ++j) {
                    // The same course as in pattern 3, within each run: for a length of 100 it
                    // climbs to 0.5 at entry 50, and entry 51 is at -0.01.
                    const float x = j <= half ? static_cast<float>(j) / l : 0.5f - static_cast<float>(j) / l;
                    set(filled + j, w * 0.03f * EaseInOut(x));
                }
                filled += length;
            }
            break;
        case 5:
            set(0, -w);
            for (int32_t j = 1; j < count; ++j) set(j, 0.0f);
            break;
        case 6: {
            int32_t runs = 0;
            for (int32_t filled = 0; filled < count;) {
                const int32_t length = runLength(filled, 55, 20, 17);
                ++runs;
                // The count starts again after a drift, so the first run and the run after each
                // drift are always weaves. The coin is drawn only when a drift is allowed.
                if (runs > 1 && mRandom.GetInt(2) != 0) {
                    // A drift: one angle over the whole run.
                    runs = 0;
                    // Dividing by the length makes the whole drift turn by 0.5 to 1.5 times w,
                    // however long it is: a draw of 0.5 over 40 entries gives 0.025 each, 1 in
                    // all.
                    float b = (mRandom.GetFloat() + 0.5f) / static_cast<float>(length);
                    if (mRandom.GetInt(2) == 0) b = -b;
                    for (int32_t j = 0; j < length; ++j) set(filled + j, b * w);
                } else {
                    const float b = mRandom.GetFloat() * 0.025f + 0.05f;
                    const int32_t half = length / 2;
                    for (int32_t j = 0; j < length; ++j) set(filled + j, j < half ? b * w : -b * w);
                }
                filled += length;
            }
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Bounds and geometry

void ParticleSystem::UpdateBounds() {
    bool any = false;
    RectF bounds;
    auto add = [&](int32_t head) {
        for (int32_t i = head; i >= 0; i = mNodes[i].mNext) {
            // The first particle sets the box. Starting from an empty one at the origin would
            // stretch the bounds to (0, 0). Only positions count, not sizes.
            if (!any) {
                bounds = RectF(mPositions[i], mPositions[i]);
                any = true;
            } else {
                RectF::ExpandToPoint(mPositions[i], bounds);
            }
        }
    };
    add(mLiveHead);
    if (mRestDetection) add(mRestHead);
    mBounds = any ? bounds : RectF();
}

bool ParticleSystem::BuildQuads(Array<VectorF>& positions, Array<ColorRGBA>& colours,
                                Array<VectorF>& texCoords) const {
    const int32_t n = GetDrawnCount();
    if (!mTexture || n < 1) return false;
    // The caller must size the arrays beforehand, with four entries per drawn particle; if one is
    // too small, nothing is written.
    if (positions.mCount < 4 * n || colours.mCount < 4 * n || texCoords.mCount < 4 * n) return false;
    const Texture& texture = *mTexture;
    int32_t out = 0;
    auto write = [&](int32_t head) {
        // The second condition stops the writing at the counted particles, even if the lists held
        // more. Live particles come first, then those at rest.
        for (int32_t i = head; i >= 0 && out + 4 <= 4 * n; i = mNodes[i].mNext) {
            VectorF at = mPositions[i];
            const float size = mSizes[i];
            // In any other orientation mode the four corners stay on the position: the quad has no
            // area but still takes its four places.
            VectorF corners[4] = {at, at, at, at};
            if (mOrientation == 0 || mOrientation == 2) {
                // Along the direction of motion.
                VectorF d = mVelocities[i];
                d.Normalize(size);
                // Two turns of the motion vector give two neighbouring corners, and their
                // opposites give the other two, so the size is the distance from the centre to a
                // corner.
                const VectorF c1 = Turned(d, texture.mNegHalfDiagonalSin, texture.mNegHalfDiagonalCos);
                const VectorF c2 = Turned(c1, texture.mDiagonalSin, texture.mDiagonalCos);
                // Mode 2: the position is the middle of the first edge.
                if (mOrientation == 2) at = at - (c1 + c2) / 2.0f;
                corners[0] = at + c2;
                corners[1] = at + c1;
                corners[2] = at - c2;
                corners[3] = at - c1;
            } else if (mOrientation == 1) {
                VectorF d(size, 0);
                if (mAngles.mCount > 0) RotateVectorF(mAngles[i], d);
                const VectorF z = Turned(d, texture.mDiagonalSin, texture.mDiagonalCos);
                corners[0] = at + z;
                corners[1] = at + d;
                corners[2] = at - z;
                corners[3] = at - d;
            }
            for (int32_t k = 0; k < 4; ++k) {
                positions[out + k] = corners[k];
                colours[out + k] = mColours[i];
                texCoords[out + k] = texture.mCorners[k];
            }
            out += 4;
        }
    };
    write(mLiveHead);
    if (mRestDetection) write(mRestHead);
    return true;
}

bool ParticleSystem::BuildShardPolygons(Array<VectorF>& positions, Array<ColorRGBA>& colours,
                                        Array<VectorF>& texCoords) const {
    const int32_t n = GetDrawnCount();
    if (!mTexture || n < 1 || mShards.mCount == 0) return false;
    // Six entries per shard: the centre first, then its five rim points.
    if (positions.mCount < 6 * n || colours.mCount < 6 * n || texCoords.mCount < 6 * n) return false;
    int32_t out = 0;
    auto write = [&](int32_t head) {
        for (int32_t i = head; i >= 0 && out + 6 <= 6 * n; i = mNodes[i].mNext) {
            const VectorF at = mPositions[i];
            const float size = mSizes[i];
            const ShardRecord& shard = mShards[i];
            const float theta =
                mOrientation == 1 && mAngles.mCount > 0 ? mAngles[i] : mVelocities[i].GetAngle();
            const float s = SinF(theta);
            const float c = CosF(theta);
            ColorRGBA rim = mColours[i];
            // The rim is fully transparent, so a shard fades out from its centre to its edge.
            rim.mAlpha = 0;
            positions[out] = at;
            colours[out] = mColours[i];
            texCoords[out] = shard.mCentreUV;
            for (int32_t k = 0; k < 5; ++k) {
                // The rim points from the last to the first; their texture coordinates in record order.
                positions[out + 1 + k] = at + Turned(shard.mRim[4 - k] * size, s, c);
                colours[out + 1 + k] = rim;
                texCoords[out + 1 + k] = shard.mRimUV[k];
            }
            out += 6;
        }
    };
    write(mLiveHead);
    if (mRestDetection) write(mRestHead);
    return true;
}

}  // namespace ZRK
