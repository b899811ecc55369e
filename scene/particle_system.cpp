// The particle system's pool, channel switches, presets and links. The
// per-tick life of the particles is in particle_effects.cpp.
#include "scene/particle_system.h"

#include <climits>
#include <cstring>

#include "render/texture.h"
#include "render/texture_library.h"

namespace ZRK {

namespace {

// Sizes an array to n elements, the new ones zeroed; n = 0 frees it.
template <typename T>
bool SizeZeroed(Array<T>& array, int32_t n) {
    // Resize changes mCount, so the old count is taken first. Growing from 1024 to 2048 clears
    // elements 1024 to 2047; at an unchanged size nothing is cleared and the slots keep their
    // former values.
    const int32_t old = array.mCount;
    if (!array.Resize(n, n)) return false;
    // The test also guards the cast: when shrinking, n - old is negative and would turn into a
    // huge byte count.
    if (n > old) std::memset(static_cast<void*>(array.mItems + old), 0, sizeof(T) * static_cast<size_t>(n - old));
    return true;
}

// Sizes a channel array to the pool when its channel is on, frees it otherwise.
template <typename T>
bool SizeChannel(Array<T>& array, bool on, int32_t poolSize) {
    return SizeZeroed(array, on ? poolSize : 0);
}

// Grows an array that exists to the new pool size.
template <typename T>
bool GrowPresent(Array<T>& array, int32_t size) {
    // A count of 0 means the channel is off. That is reported as success, so a pool can grow
    // without giving memory to channels nobody uses.
    return array.mCount == 0 || SizeZeroed(array, size);
}

}  // namespace

ParticleSystem::ParticleSystem() : mNodes(1), mEffects(32), mSwirlTable(1) {}

ParticleSystem::~ParticleSystem() {
    // A texture must not keep pointing at a deleted system: a restart deletes
    // every system, and the next one for the texture would reuse freed memory.
    if (mTexture) mTexture->RemoveLinkedParticles(this);
}

// ---------------------------------------------------------------------------
// Lua-facing methods

void ParticleSystem::SetStartMoveVector(VectorF v) {
    // Angle, speed and vector are written together so that they agree, and the flag marks the
    // vector as current. Code that writes mStartSpeed directly has to clear the flag, as
    // SetupBulletShot does.
    mStartAngle = v.GetAngle();
    mStartSpeed = v.GetLength();
    mStartMove = v;
    mStartMoveValid = true;
}

// ---------------------------------------------------------------------------
// Engine operations

void ParticleSystem::SetTexture(const std::string& name) {
    mTextureFn = name;
    // Without a library or a loadable picture this is null. The system then leaves its old texture
    // and holds none, while mTextureFn still keeps the requested name.
    Texture* texture = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(name) : nullptr;
    // The old picture must not keep this system as its debris system.
    if (mTexture && mTexture != texture) mTexture->RemoveLinkedParticles(this);
    mTexture = texture;
}

void ParticleSystem::SetTimeStep(float dt) {
    // A tick of 0.02 gives 0.02, 50 and 0.0002. A zero tick stores an inverse of 0 rather than
    // dividing by zero.
    SetDt(dt, dt != 0 ? 1.0f / dt : 0.0f, dt * (dt * 0.5f));
}

bool ParticleSystem::InitPool() {
    const int32_t n = mNodes.mCount;
    // Chains the slots in index order. With four slots the chain runs 0, 1, 2, 3 and ends in 4,
    // the pool size; the live and rest lists end in -1 instead. With no slots the free head 0
    // already equals the pool size, so the chain counts as used up.
    for (int32_t i = 0; i < n; ++i) {
        mNodes[i].mNext = i + 1;
        mNodes[i].mPrev = i - 1;
    }
    mFreeHead = 0;
    mLiveHead = -1;
    mLiveCount = 0;
    mRestHead = -1;
    mRestCount = 0;
    bool ok = SizeZeroed(mPositions, n) && SizeZeroed(mVelocities, n) && SizeZeroed(mSizes, n) &&
              SizeZeroed(mColours, n);
    // The call stands before "&& ok" so that it runs even after an earlier failure: each channel
    // is still sized or freed to match its switch, and the failure is kept in ok.
    ok = SizeChannel(mAngles, mOrientation == 1, n) && ok;
    ok = SizeChannel(mSpins, mOrientation == 1, n) && ok;
    ok = SizeChannel(mRestCounters, mRestDetection, n) && ok;
    ok = SizeChannel(mShards, mShardsOn, n) && ok;
    // A range with equal ends needs no value per particle, so it gets no array even though the
    // channel is on.
    ok = SizeChannel(mGrowRates, mGrowOn && mGrowMin != mGrowMax, n) && ok;
    // The flag tells a particle that is fading in from one that is fading out, which matters only
    // when both rates are in use. Rates 0 and 25 allocate nothing here, 5000 and 5000 do.
    ok = SizeChannel(mFadingIn, mFadeOn && mFadeInRate != 0 && mFadeOutRate != 0, n) && ok;
    ok = SizeChannel(mAlphas, mFadeOn, n) && ok;
    ok = SizeChannel(mDrags, mDragOn && mDragMin != mDragMax, n) && ok;
    ok = SizeChannel(mSwirlIndex, mSwirlOn, n) && ok;
    ok = SizeChannel(mColourFrom, mColourCycleOn, n) && ok;
    ok = SizeChannel(mColourTo, mColourCycleOn, n) && ok;
    ok = SizeChannel(mColourTimers, mColourCycleOn, n) && ok;
    ok = SizeChannel(mColourPhase, mColourCycleOn, n) && ok;
    ok = SizeChannel(mAlphaFrom, mAlphaCycleOn, n) && ok;
    ok = SizeChannel(mAlphaTo, mAlphaCycleOn, n) && ok;
    ok = SizeChannel(mAlphaTimers, mAlphaCycleOn, n) && ok;
    ok = SizeChannel(mAlphaPhase, mAlphaCycleOn, n) && ok;
    if (!ok) {
        // Without its arrays the pool cannot hold particles.
        mNodes.Free();
        // With no slots, a free head of 0 is the end of the chain. TakeFreeSlot then asks
        // GrowPool, which refuses an empty pool, and the result is -1.
        mFreeHead = 0;
    }
    return ok;
}

// Drops the particles of both lists. The presets call this first, while the channel switches still
// hold their previous values, so the channel arrays sized here are provisional until FinishPreset
// runs RebuildEffectList. A negative mPoolSize counts as 0.
bool ParticleSystem::ResetPool() {
    const int32_t size = mPoolSize > 0 ? mPoolSize : 0;
    if (!mNodes.Resize(size, size)) mNodes.Free();
    return InitPool();
}

// Names the same arrays as InitPool. A new per-slot array has to be added in both places, or its
// index would run past its end once the pool has grown. The chain stops at the first failure; a
// later attempt finds the arrays already enlarged at the right size and goes on from there.
bool ParticleSystem::ResizePresentArrays(int32_t size) {
    // The always-present arrays exist whenever the pool has slots.
    return GrowPresent(mPositions, size) && GrowPresent(mVelocities, size) && GrowPresent(mSizes, size) &&
           GrowPresent(mColours, size) && GrowPresent(mAngles, size) && GrowPresent(mSpins, size) &&
           GrowPresent(mRestCounters, size) && GrowPresent(mShards, size) && GrowPresent(mGrowRates, size) &&
           GrowPresent(mFadingIn, size) && GrowPresent(mAlphas, size) && GrowPresent(mDrags, size) &&
           GrowPresent(mSwirlIndex, size) && GrowPresent(mColourFrom, size) && GrowPresent(mColourTo, size) &&
           GrowPresent(mColourTimers, size) && GrowPresent(mColourPhase, size) && GrowPresent(mAlphaFrom, size) &&
           GrowPresent(mAlphaTo, size) && GrowPresent(mAlphaTimers, size) && GrowPresent(mAlphaPhase, size);
}

bool ParticleSystem::GrowPool() {
    const int32_t old = mNodes.mCount;
    // GrowPresent skips arrays with a count of 0, so growing from nothing would create slots
    // without positions, velocities, sizes or colours. An empty pool has to go through ResetPool.
    if (old <= 0) return false;
    const int32_t step = mPoolGrowStep < 2 ? 2 : mPoolGrowStep;
    // Written as a subtraction because old + step could itself overflow.
    if (old > INT32_MAX - step) return false;
    const int32_t size = old + step;
    // The particle arrays first: a failure leaves them merely larger than the pool.
    if (!ResizePresentArrays(size)) return false;
    // The node count is the pool size for the rest of the class, so it changes last, when the
    // other arrays can already hold the new slots.
    if (!mNodes.Resize(size, size)) return false;
    // The free chain ends in the old pool size, which is now the first new slot.
    for (int32_t i = old; i < size; ++i) {
        // From 1024 to 2048 slots, the old end marker 1024 becomes a real slot and the new last
        // slot, 2047, links to 2048. mFreeHead needs no change, even when it stood at 1024.
        mNodes[i].mNext = i + 1;
        mNodes[i].mPrev = i - 1;
    }
    return true;
}

int32_t ParticleSystem::TakeFreeSlot() {
    // Only a head equal to the pool size means that the chain is used up and may be extended;
    // another head outside the pool gives -1 at once. After a successful growth the unchanged head
    // is the first new slot.
    if (mFreeHead < 0 || mFreeHead >= mNodes.mCount) {
        if (mFreeHead != mNodes.mCount || !GrowPool()) return -1;
    }
    const int32_t slot = mFreeHead;
    // The free link must be read before mNext is reused for the live list. The slot's per-particle
    // values are not cleared here, so a reused slot still holds those of its previous particle
    // until the caller writes them.
    mFreeHead = mNodes[slot].mNext;
    mNodes[slot].mNext = mLiveHead;
    mNodes[slot].mPrev = -1;
    if (mLiveHead >= 0) mNodes[mLiveHead].mPrev = slot;
    mLiveHead = slot;
    ++mLiveCount;
    return slot;
}

// The slot must be in the list whose head and count are passed, otherwise the wrong list is
// changed. A negative mPrev marks the first element, and then the head moves on instead of a
// neighbour. The slot's own links stay as they were; the callers overwrite them.
void ParticleSystem::Unlink(int32_t slot, int32_t& head, int32_t& count) {
    const int32_t next = mNodes[slot].mNext;
    const int32_t prev = mNodes[slot].mPrev;
    if (prev >= 0)
        mNodes[prev].mNext = next;
    else
        head = next;
    if (next >= 0) mNodes[next].mPrev = prev;
    --count;
}

int32_t ParticleSystem::MoveToRest(int32_t slot) {
    if (slot < 0 || slot >= mNodes.mCount) return -1;
    // Read before the slot is linked into the rest list, since a loop over the live particles
    // would otherwise continue among the resting ones. With a live list 5, 3, 8, moving 3 returns
    // 8 and leaves 5, 8.
    const int32_t next = mNodes[slot].mNext;
    Unlink(slot, mLiveHead, mLiveCount);
    mNodes[slot].mNext = mRestHead;
    mNodes[slot].mPrev = -1;
    if (mRestHead >= 0) mNodes[mRestHead].mPrev = slot;
    mRestHead = slot;
    ++mRestCount;
    return next;
}

// Only the range of the slot is checked, so the caller must name the list that really holds it.
// The returned follower lets a loop free particles while it walks the list.
int32_t ParticleSystem::FreeFrom(ParticleList list, int32_t slot) {
    if (slot < 0 || slot >= mNodes.mCount) return -1;
    const int32_t next = mNodes[slot].mNext;
    if (list == kParticlesLive)
        Unlink(slot, mLiveHead, mLiveCount);
    else
        Unlink(slot, mRestHead, mRestCount);
    // Pushing at the front keeps the end marker at the tail, which GrowPool relies on, and makes
    // the slot freed last the first to be reused.
    mNodes[slot].mNext = mFreeHead;
    mNodes[slot].mPrev = -1;
    mFreeHead = slot;
    return next;
}

int32_t ParticleSystem::FreeLive(int32_t slot) { return FreeFrom(kParticlesLive, slot); }

int32_t ParticleSystem::FreeResting(int32_t slot) { return FreeFrom(kParticlesResting, slot); }

// ---------------------------------------------------------------------------
// Channels

void ParticleSystem::SetGrowChannel(bool on) {
    mGrowOn = on;
    // The range is compared at this moment, so mGrowMin and mGrowMax must be set before the call;
    // a later change does not resize the array by itself.
    SizeChannel(mGrowRates, on && mGrowMin != mGrowMax, mNodes.mCount);
}

void ParticleSystem::SetFadeChannel(bool on) {
    mFadeOn = on;
    // A newly created array is zeroed, so particles already alive when the channel goes on have an
    // entry of 0.
    SizeChannel(mAlphas, on, mNodes.mCount);
    SizeChannel(mFadingIn, on && mFadeInRate != 0 && mFadeOutRate != 0, mNodes.mCount);
}

void ParticleSystem::SetDragChannel(bool on) {
    mDragOn = on;
    SizeChannel(mDrags, on && mDragMin != mDragMax, mNodes.mCount);
}

void ParticleSystem::SetSwirlChannel(bool on) {
    mSwirlOn = on;
    SizeChannel(mSwirlIndex, on, mNodes.mCount);
    // The table belongs to the pattern, not to the slots, so neither InitPool nor GrowPool sizes
    // it. Set mSwirlPattern before switching on.
    if (on)
        BuildSwirlTable();
    else
        mSwirlTable.Free();
}

void ParticleSystem::SetColourCycleChannel(bool on) {
    mColourCycleOn = on;
    SizeChannel(mColourFrom, on, mNodes.mCount);
    SizeChannel(mColourTo, on, mNodes.mCount);
    SizeChannel(mColourTimers, on, mNodes.mCount);
    SizeChannel(mColourPhase, on, mNodes.mCount);
}

void ParticleSystem::SetAlphaCycleChannel(bool on) {
    mAlphaCycleOn = on;
    SizeChannel(mAlphaFrom, on, mNodes.mCount);
    SizeChannel(mAlphaTo, on, mNodes.mCount);
    SizeChannel(mAlphaTimers, on, mNodes.mCount);
    SizeChannel(mAlphaPhase, on, mNodes.mCount);
}

void ParticleSystem::SetRestDetection(bool on) {
    // Switching off leaves the rest list as it is, but GetDrawnCount then leaves its particles
    // out.
    mRestDetection = on;
    SizeChannel(mRestCounters, on, mNodes.mCount);
}

void ParticleSystem::SetOrientationMode(int32_t mode) {
    mOrientation = mode;
    SizeChannel(mAngles, mode == 1, mNodes.mCount);
    SizeChannel(mSpins, mode == 1, mNodes.mCount);
}

void ParticleSystem::SetShardChannel(bool on) {
    mShardsOn = on;
    SizeChannel(mShards, on, mNodes.mCount);
    // Switching on makes no link with the texture here; only switching off removes one.
    if (!on && mTexture) mTexture->RemoveLinkedParticles(this);
}

void ParticleSystem::SetSpeedScale(float min, float max) {
    mSpeedScaleMin = min;
    mSpeedScaleMax = max;
    mSpeedScaleOn = !(min == 1.0f && max == 1.0f);
}

// ---------------------------------------------------------------------------
// Presets

void ParticleSystem::FinishPreset(int32_t orientation, int32_t blendIndex) {
    // Call this after the preset has written its values: presets set switches such as mGrowOn
    // directly, and the effect list and channel arrays are made from them here.
    SetOrientationMode(orientation);
    RebuildEffectList();
    // The batch takes the texture held now, so SetTexture has to come earlier. The blend index
    // follows Reset so that Reset cannot undo it.
    mBatch.Reset(mTexture);
    mBatch.mMaterial.mBlendIndex = blendIndex;
}

void ParticleSystem::FinishBurstPreset() {
    // Timed emission would refill the system for ever and it would never be
    // removed: a burst system emits its burst alone.
    mEmitting = false;
    mBurstRequest = true;
    // The burst leaves with the values set so far, so the emitter settings and FinishPreset, with
    // its arrays and effect list, must come before.
    Emit();
    mRemoveWhenEmpty = true;
}

void ParticleSystem::SetupRocks() {
    ResetPool();
    mEmitterPos = VectorF(2596, 896);
    mShape = 1;
    mEmitterArea = VectorF(10, 0);
    SetStartMoveVector(VectorF(0.35f, 0));
    mSpread = kTwoPi;
    SetSpeedScale(1, 2);
    mEmitting = true;
    mPerEmission = 1;
    mIntervalMin = 0.006f;
    // One particle every 6 to 15 ms, roughly 67 to 167 per second.
    mIntervalMax = 0.015f;
    mSizeMin = 1;
    mSizeMax = 10;
    mColour1 = ColorRGBA(100, 100, 100, 25);
    mColour2 = ColorRGBA(255, 255, 255, 40);
    mHitStrength = 0.01f;
    mGrowOn = true;
    // Equal ends give one common rate, so no rate array is allocated; the drag below works the
    // same way.
    mGrowMin = mGrowMax = 10;
    mDragOn = true;
    mDragMin = mDragMax = 0.95f;
    mFadeOn = true;
    mFadeInRate = 0;
    mFadeOutRate = 25;
    mSwirlOn = true;
    mSwirlPattern = 1;
    mSwirlStep = 0.2f;
    mSwirlStart = 0;
    mSwirlRandomStart = true;
    mAccelOn = true;
    mAcceleration = VectorF(0, -200);  // the smoke rises
    FinishPreset(0, 0);
}

void ParticleSystem::SetupToyRocks(VectorF gravity) {
    ResetPool();
    mEmitterPos = VectorF(-510, 470);
    mShape = 0;
    mEmitterArea = VectorF(0, 5);
    SetStartMoveVector(VectorF(0, 1));
    mSpread = 2.3561945f;  // 3 pi / 4
    SetSpeedScale(0.2f, 1);
    // No timed emission: this system gives off particles only on request.
    mEmitting = false;
    mBurstMin = 0;
    mBurstMax = 3;
    mSizeMin = 2;
    mSizeMax = 4;
    mColour1 = ColorRGBA(255, 255, 255, 255);
    mColour2 = ColorRGBA(200, 200, 200, 255);
    mCollideTerrain = true;
    mHitStrength = 0.1f;
    mGrowOn = true;
    mGrowMin = mGrowMax = -0.2f;  // the shards shrink away
    mAccelOn = true;
    mAcceleration = gravity;
    mShardsOn = true;
    FinishPreset(1, 0);
}

namespace {

// The two jets of the robots: as their presets differ only in these values.
struct JetValues {
    // The presets fill this struct by position, so a field added or moved here means changing both
    // initialiser lists.
    VectorF mArea;
    VectorF mStartMove;
    float mSizeMin, mSizeMax;
    uint8_t mAlpha;
    bool mDebris;
    float mDebrisSpeed;
    float mHitStrength;
    float mGrow;
    float mFadeOut;
};

// Writes values and switches only, so the jet is not complete until the caller runs FinishPreset.
// That call is left to the member functions because FinishPreset is private.
void SetupJet(ParticleSystem& s, const JetValues& jet) {
    s.ResetPool();
    s.SetTexture("Particles\\rock.png");
    s.mEmitterPos = VectorF(-200, 100);
    s.mShape = 0;
    s.mEmitterArea = jet.mArea;
    s.SetStartMoveVector(jet.mStartMove);
    s.mSpread = 0;
    s.SetSpeedScale(1, 2);
    s.mEmitting = true;
    s.mPerEmission = 1;
    s.mIntervalMin = 0.005f;
    s.mIntervalMax = 0.01f;
    s.mSizeMin = jet.mSizeMin;
    s.mSizeMax = jet.mSizeMax;
    s.mColour1 = ColorRGBA(155, 100, 10, jet.mAlpha);
    s.mColour2 = ColorRGBA(155, 55, 10, jet.mAlpha);
    s.mDebrisOnHit = jet.mDebris;
    s.mDebrisSpeed = jet.mDebrisSpeed;
    s.mHitStrength = jet.mHitStrength;
    s.mGrowOn = true;
    s.mGrowMin = s.mGrowMax = jet.mGrow;
    s.mFadeOn = true;
    s.mFadeInRate = 0;
    s.mFadeOutRate = jet.mFadeOut;
    s.mSwirlOn = true;
    s.mSwirlPattern = 0;
    s.mSwirlStep = 0.05f;
    s.mSwirlStart = 0;
    s.mSwirlRandomStart = true;
    s.mAccelOn = true;
    s.mAcceleration = VectorF(0, -0.005f);
}

}  // namespace

void ParticleSystem::TestParticles_Soldier_Jet() {
    // The system's own debris settings are passed back in, so what was set before the call
    // survives the preset; the big ship's jet overwrites them. The speed factor of 1 to 2 turns
    // the start speed of 200 into 200 to 400.
    SetupJet(*this, JetValues{VectorF(0, 0), VectorF(0, 200), 10, 20, 100, mDebrisOnHit, mDebrisSpeed, 100, -20,
                              300});
    FinishPreset(1, 1);
}

void ParticleSystem::TestParticles_BigShip_Jet() {
    SetupJet(*this, JetValues{VectorF(10, 0), VectorF(0, 500), 30, 50, 250, false, 0, 1000, -40, 1000});
    FinishPreset(1, 1);
}

void ParticleSystem::TestParticles_Bullets() {
    // Resetting the pool does not restore emitter defaults. Fields this preset leaves alone, such
    // as the emission interval and the speed scale, keep their earlier values.
    ResetPool();
    SetTexture("Particles\\shot.png");
    mEmitterPos = VectorF(-510, 470);
    mShape = 0;
    mEmitterArea = VectorF(0, 0);
    SetStartMoveVector(VectorF(0, 1));
    mSpread = 0;
    mSizeMin = mSizeMax = 30;
    mColour1 = ColorRGBA(255, 255, 255, 255);
    mColour2 = ColorRGBA(225, 225, 225, 255);
    mDieOnHit = true;
    mDebrisOnHit = true;
    mHitStrength = 15;
    mAccelOn = false;
    mAcceleration = VectorF(0, 0);
    mSwirlOn = false;
    mFadeOn = false;
    FinishPreset(2, 0);
}

void ParticleSystem::SetupBulletShot(VectorF position, VectorF gravity) {
    ResetPool();
    mEmitterPos = position;
    mShape = 0;
    mEmitterArea = VectorF(0, 0);
    // The speed is written without its vector, so the flag is cleared to mark mStartMove as out of
    // date.
    mStartSpeed = 2000;
    mStartMoveValid = false;
    mSpread = kTwoPi;
    // Scales the speed of 2000 to between 2 and 2000, so the burst fills a disc instead of
    // spreading as a ring.
    SetSpeedScale(0.001f, 1);
    mBurstMin = 15;
    mBurstMax = 20;
    mSizeMin = 15;
    mSizeMax = 20;
    mColour1 = ColorRGBA(155, 155, 155, 255);
    mColour2 = ColorRGBA(225, 225, 225, 255);
    mHitStrength = 15;
    mDebrisOnHit = false;
    mAccelOn = true;
    mAcceleration = gravity;
    mFadeOn = true;
    mFadeInRate = 0;
    mFadeOutRate = 100;
    FinishPreset(2, 0);
    FinishBurstPreset();
}

void ParticleSystem::SetupHeatBurst(VectorF position, float sizeMin, float sizeMax, uint8_t grey, float growMin,
                                    float growMax) {
    // Sets the shared values only. The caller still has to give the start speed or vector and the
    // spread, then run FinishPreset and FinishBurstPreset in that order.
    ResetPool();
    mEmitterPos = position;
    mShape = 0;
    mBurstMin = mBurstMax = 10;
    mSizeMin = sizeMin;
    mSizeMax = sizeMax;
    mColour1 = ColorRGBA(255, 255, 255, 250);
    mColour2 = ColorRGBA(grey, grey, grey, 250);
    mCollideTerrain = false;
    mCollideToys = false;
    mDebrisOnHit = false;
    mGrowOn = true;
    // Both callers pass two different ends, so each particle gets its own rate and the rate array
    // is allocated.
    mGrowMin = growMin;
    mGrowMax = growMax;
    mFadeOn = true;
    mFadeInRate = 5000;
    mFadeOutRate = 5000;
    mAccelOn = false;
    mAcceleration = VectorF(0, 0);
}

void ParticleSystem::SetupBulletHeat(VectorF position) {
    SetupHeatBurst(position, 50, 100, 125, 1000, 1500);
    mStartSpeed = 100.1f;
    mStartMoveValid = false;
    mSpread = kTwoPi;
    FinishPreset(0, 1);
    FinishBurstPreset();
}

void ParticleSystem::SetupShotHeat(VectorF position, VectorF moveVector) {
    SetupHeatBurst(position, 20, 30, 225, 400, 600);
    SetStartMoveVector(moveVector);
    mSpread = 0.1f;
    // Speeds run from a twentieth of the vector's length to its full length: a length of 1000
    // gives 50 to 1000.
    SetSpeedScale(0.05f, 1);
    FinishPreset(1, 1);
    FinishBurstPreset();
}

}  // namespace ZRK
