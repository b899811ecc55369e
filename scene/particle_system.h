// A pooled particle emitter with an ordered list of effect codes, optionally
// linked to a toy. Every particle lives at a slot index of parallel arrays;
// the slots are chained into the live list (moving particles), the rest list
// (particles that settled after a terrain hit) and the free chain. A channel's
// per-particle arrays exist only while the channel is on.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/fast_name.h"
#include "foundation/live_anchor.h"
#include "foundation/random_generator.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/draw_batch.h"

namespace ZRK {

class CollisionGrid;
struct GridSegment;
class Robot;
class Scene;
class Texture;
class Toy;

// The polygon of a shard particle and where it lies in the picture.
struct ShardRecord {
    VectorF mRim[5];        // the shard's outline at unit size, in the particle's frame
    VectorF mCentreUV;      // texture coordinate of the shard's centre
    VectorF mRimUV[5];      // texture coordinate of each rim point
};

// The counter of a colour or alpha cycle and the length of its period, in ticks.
struct CycleTimer {
    uint32_t mCounter;
    uint32_t mPeriod;
};

// Which of the two particle lists an update works on.
enum ParticleList {
    kParticlesLive = 0,
    kParticlesResting = 1,
};

// A rest counter of this value is not counting down; a terrain hit starts the
// countdown at kRestCountdown.
constexpr uint8_t kRestNotCounting = 21;
constexpr uint8_t kRestCountdown = 20;

class ParticleSystem {
public:
    // Identity, drawing and links.
    FastName mName;
    DrawBatch mBatch;
    std::string mTextureFn;
    Texture* mTexture = nullptr;       // not owned; nothing is drawn without it
    int32_t mLayer = 0;
    RandomGenerator mRandom;
    Scene* mOwner = nullptr;
    Toy* mLinkedToy = nullptr;         // not owned
    VectorF mLinkPoint = VectorF(0, 0);
    float mLinkAngle = 0;
    float mMoveWithToy = 1.0f;
    float mRotateWithToy = 1.0f;
    Robot* mRobot = nullptr;           // the robot whose particle system this is
    float mDt = 0;
    float mInvDt = 0;
    float mHalfDtSquared = 0;
    RectF mBounds;
    uint8_t mFinished = 0;             // set by the scene's particle stage; the scene deletes the system
    bool mRemoveWhenEmpty = false;

    // Pool.
    Array<IndexListNode> mNodes;       // one {next, prev} pair per slot
    int32_t mLiveHead = -1;
    int32_t mLiveCount = 0;
    int32_t mRestHead = -1;
    int32_t mRestCount = 0;
    int32_t mFreeHead = 0;             // the free chain ends in the index equal to the pool size
    int32_t mPoolSize = 1024;          // the size a preset gives the pool
    int32_t mPoolGrowStep = 1024;

    // Per-particle arrays, indexed by slot.
    Array<VectorF> mPositions;
    Array<VectorF> mVelocities;        // units per second
    Array<float> mSizes;               // half-diagonal of the quad
    Array<ColorRGBA> mColours;
    Array<float> mAngles;              // orientation mode 1
    Array<float> mSpins;               // radians per second
    Array<uint8_t> mRestCounters;      // rest detection
    Array<ShardRecord> mShards;        // shard channel
    Array<float> mGrowRates;           // size change with min != max
    Array<uint8_t> mFadingIn;          // alpha fade with both rates != 0
    Array<float> mAlphas;              // alpha fade
    Array<float> mDrags;               // drag with min != max
    Array<int32_t> mSwirlIndex;        // swirl
    Array<ColorRGB> mColourFrom;       // colour cycle
    Array<ColorRGB> mColourTo;
    Array<CycleTimer> mColourTimers;
    Array<uint8_t> mColourPhase;
    Array<uint8_t> mAlphaFrom;         // alpha cycle
    Array<uint8_t> mAlphaTo;
    Array<CycleTimer> mAlphaTimers;
    Array<uint8_t> mAlphaPhase;

    // Emitter and emission.
    VectorF mEmitterPos = VectorF(0, 0);
    VectorF mEmitterArea = VectorF(0, 0);
    int32_t mShape = 0;
    float mStartSpeed = 1.0f;
    float mStartAngle = 0;
    VectorF mStartMove = VectorF(1, 0);
    bool mStartMoveValid = false;
    float mSpread = 0;
    float mSpeedScaleMin = 1.0f;
    float mSpeedScaleMax = 1.0f;
    bool mSpeedScaleOn = false;
    float mSizeMin = 1.0f;
    float mSizeMax = 1.0f;
    ColorRGBA mColour1 = ColorRGBA(255, 255, 255, 255);
    ColorRGBA mColour2 = ColorRGBA(255, 255, 255, 255);
    float mHitStrength = 0.1f;
    bool mEmitting = true;
    float mEmitTimer = 0;
    float mIntervalMin = 0.1f;
    float mIntervalMax = 0.1f;
    int32_t mPerEmission = 1;
    bool mBurstRequest = false;
    int32_t mBurstMin = 100;
    int32_t mBurstMax = 200;
    int32_t mOrientation = 0;
    bool mCollideTerrain = true;
    bool mCollideToys = true;
    bool mIgnoreOwnRobot = true;
    bool mDieOnHit = false;
    bool mDebrisOnHit = false;
    float mDebrisSpeed = 2.0f;
    bool mRestDetection = true;
    bool mShardsOn = false;
    Array<int32_t> mEffects;

    // Channels.
    bool mGrowOn = false;
    float mGrowMin = 2.0f;
    float mGrowMax = 2.0f;
    bool mAccelOn = false;
    VectorF mAcceleration = VectorF(0, 0.01f);
    bool mFadeOn = false;
    float mFadeInRate = 0;
    float mFadeOutRate = 0;
    bool mDragOn = false;
    float mDragMin = 0.9f;
    float mDragMax = 1.05f;
    bool mSwirlOn = false;
    int32_t mSwirlPattern = 6;
    Array<VectorF> mSwirlTable;        // (sin a, cos a) per entry
    float mSwirlStep = 1.0f;
    int32_t mSwirlStart = 0;
    bool mSwirlRandomStart = true;
    bool mColourCycleOn = false;
    int32_t mColourPeriodMin = 5;
    int32_t mColourPeriodMax = 10;
    bool mColourRandom1 = false;
    bool mColourRandom2 = true;
    ColorRGB mColourLow = ColorRGB(0, 0, 0);
    ColorRGB mColourHigh = ColorRGB(255, 255, 255);
    bool mAlphaCycleOn = false;
    int32_t mAlphaPeriodMin = 5;
    int32_t mAlphaPeriodMax = 10;
    bool mAlphaRandom1 = true;
    bool mAlphaRandom2 = true;
    uint8_t mAlphaLow = 0;
    uint8_t mAlphaHigh = 255;
    LiveAnchor mLiveAnchor;  // references held elsewhere (Lua) notice the system's end

    ParticleSystem();
    // Frees every array and withdraws the system from its texture's linked systems.
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // --- Lua-facing methods ----------------------------------------------------

    // Emits one particle; its slot, or -1 when the pool is full and cannot grow.
    int32_t EmitOne();
    // Requests a burst for the next emission step.
    void EmitBoom() { mBurstRequest = true; }
    // Emits one shard cut from the texture around a texture coordinate; its
    // slot, or -1 when shards are off or the texture is missing.
    int32_t EmitShardPaticle(const VectorF& textureCoordinate);
    void SwitchONParticleEmitting() { mEmitting = true; }
    void SwitchOFFParticleEmitting() { mEmitting = false; }
    // Start velocity v: angle atan2(v.y, v.x), speed |v|, the vector itself.
    void SetStartMoveVector(VectorF v);
    void SetDoMoveByLinkedToy(bool on) { mMoveWithToy = on ? 1.0f : 0.0f; }
    void SetDoRotateByLinkedToy(bool on) { mRotateWithToy = on ? 1.0f : 0.0f; }
    // Presets of robot jets and bullets.
    void TestParticles_Bullets();
    void TestParticles_Soldier_Jet();
    void TestParticles_BigShip_Jet();

    // --- Engine operations -----------------------------------------------------

    // The texture of that name from the texture library (added when missing,
    // loaded when not yet loaded); null when it does not load.
    void SetTexture(const std::string& name);
    // The tick length in seconds, 1/tick (0 for a zero tick) and tick² / 2.
    void SetTimeStep(float dt);
    void SetDt(float dt, float invDt, float halfDtSquared) {
        mDt = dt;
        mInvDt = invDt;
        mHalfDtSquared = halfDtSquared;
    }
    // Every slot into the free chain, both lists emptied, the arrays of the
    // particles and of the switched-on channels sized to the pool. False when
    // memory runs out.
    bool InitPool();
    // Sizes the pool to mPoolSize slots and runs InitPool.
    bool ResetPool();
    // Grows the pool by mPoolGrowStep slots (at least 2); false when the pool
    // has no slots yet or memory runs out.
    bool GrowPool();
    // Takes the free head (growing when the chain is used up) and pushes it at
    // the front of the live list; -1 when no slot can be had.
    int32_t TakeFreeSlot();
    // Number of particle slots.
    int32_t GetPoolSize() const { return mNodes.mCount; }
    // Number of particles that are drawn: the live ones and, with rest
    // detection, the resting ones.
    int32_t GetDrawnCount() const { return mLiveCount + (mRestDetection ? mRestCount : 0); }

    // Channel switches: on allocates the channel's arrays at the pool size
    // (size change and drag only when their min != max, the fading-in flags
    // only when both fade rates are != 0; swirl also builds its table), off
    // frees them.
    void SetGrowChannel(bool on);
    void SetAccelChannel(bool on) { mAccelOn = on; }
    void SetFadeChannel(bool on);
    void SetDragChannel(bool on);
    void SetSwirlChannel(bool on);
    void SetColourCycleChannel(bool on);
    void SetAlphaCycleChannel(bool on);
    // Rest detection with its counters.
    void SetRestDetection(bool on);
    // Mode 1 allocates the angles and spins, any other mode frees them.
    void SetOrientationMode(int32_t mode);
    // Shard records on or off; off also withdraws the system from its texture.
    void SetShardChannel(bool on);
    // The random speed factor; on unless the range is exactly 1..1.
    void SetSpeedScale(float min, float max);
    // The effect codes from the channel switches, each channel's arrays
    // allocated again to its switch.
    void RebuildEffectList();

    // Presets of the scene's own systems.
    void SetupRocks();
    void SetupToyRocks(VectorF gravity);
    void SetupBulletShot(VectorF position, VectorF gravity);
    void SetupBulletHeat(VectorF position);
    void SetupShotHeat(VectorF position, VectorF moveVector);

    // --- Update, emission and geometry ------------------------------------------

    // Applies the effect codes to one list, then the spin.
    void Update(CollisionGrid& grid, ParticleList list);
    // Burst emission, then timed emission.
    void Emit();
    // Fills a shard record around the centre texture coordinate; extent is the
    // particle's size in texture coordinates.
    static void MakeShardPolygon(RandomGenerator& generator, VectorF centre, ShardRecord& record, VectorF extent);
    // The emitter point, moved with the linked toy.
    VectorF GetEmitterPoint();
    // The start velocity, turned with the linked toy.
    VectorF GetStartMove();
    // mStartMove := (0, mStartSpeed) turned by mStartAngle.
    void RebuildStartMove();
    // Unlinks a live particle and pushes it at the front of the rest list; the
    // live particle that followed it, -1 at the end or for a negative slot.
    int32_t MoveToRest(int32_t slot);
    // Unlink a particle from its list and push it on the free chain; the
    // particle that followed it, -1 at the end or for a negative slot.
    int32_t FreeLive(int32_t slot);
    int32_t FreeResting(int32_t slot);
    // mBounds := the bounding box of the drawn particles, zero without any.
    void UpdateBounds();
    // Four vertices per drawn particle into arrays of at least 4 x drawn count
    // (counts kept); false without a texture or particles, or when they are short.
    bool BuildQuads(Array<VectorF>& positions, Array<ColorRGBA>& colours, Array<VectorF>& texCoords) const;
    // Six vertices per shard particle (centre, then the rim) into arrays of at
    // least 6 x drawn count; false as for BuildQuads and without shard records.
    bool BuildShardPolygons(Array<VectorF>& positions, Array<ColorRGBA>& colours, Array<VectorF>& texCoords) const;

private:
    // The per-particle arrays that exist, for growing them with the pool.
    bool ResizePresentArrays(int32_t size);
    // The slot's list links: unlink from the list with head `head`.
    void Unlink(int32_t slot, int32_t& head, int32_t& count);
    // Frees a particle of the given list.
    int32_t FreeFrom(ParticleList list, int32_t slot);
    int32_t& HeadOf(ParticleList list) { return list == kParticlesLive ? mLiveHead : mRestHead; }
    // The swirl table of the current pattern (pattern 0 for an unknown one).
    void BuildSwirlTable();
    // A new period of a cycle: min when it equals max, else drawn between them.
    uint32_t DrawPeriod(int32_t min, int32_t max);
    // Counts one tick of a cycle; at the end of its period flips the phase and
    // starts a new period. True when the period ended.
    bool AdvanceCycle(CycleTimer& timer, uint8_t& phase, int32_t periodMin, int32_t periodMax);
    // The interval until the next timed emission, never 0 or less.
    float DrawInterval();
    // The steps of the effect codes.
    void Move(CollisionGrid& grid);
    void ChangeSizes(ParticleList list);
    void FadeAlphas(ParticleList list);
    void CycleColours(ParticleList list);
    void CycleAlphas(ParticleList list);
    void Spin(ParticleList list);
    // The debris of a hit: the linked system of the hit picture emits m + 1 shards.
    void EmitTerrainDebris(GridSegment* segment, VectorF hitPoint, VectorF velocity);
    void EmitToyDebris(Toy* toy, int32_t outlineIndex, VectorF hitPoint, VectorF velocityBefore, VectorF velocity);
    // A random spin for a particle that hit something (orientation mode 1).
    void SpinAfterHit(int32_t slot, VectorF velocity);
    // The values both heat bursts share: ten particles at the position that
    // grow and flash in and out, touching nothing.
    void SetupHeatBurst(VectorF position, float sizeMin, float sizeMax, uint8_t grey, float growMin, float growMax);
    // Ends a preset: orientation, effect list, batch and draw state.
    void FinishPreset(int32_t orientation, int32_t blendIndex);
    // Ends a burst preset: emission off, the burst emitted now, removal when empty.
    void FinishBurstPreset();
};

}  // namespace ZRK
