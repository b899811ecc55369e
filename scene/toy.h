// The scene's deformable body: a picture turned into a polygon, the polygon
// turned into a triangulated mesh, and the rigid-body state that moves it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/fast_name.h"
#include "foundation/random_generator.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/draw_batch.h"
#include "scene/contact.h"
#include "scene/toy_mesh.h"

namespace ZRK {

class Joint;
class Robot;
class ParticleSystem;
class CollisionGrid;
class Texture;

enum { kMaxToys = 512, kToyBatchCount = 11, kVelocityRingSize = 5 };

// A pending break: at an outline point (cut toward the piece's origin when the
// impulse is zero) or of a loose mesh element.
struct BreakRequest {
    int32_t mOutlineIndex;  // -1: none
    VectorF mImpulse;
    int32_t mElement;       // -1: none
    VectorF mVelocity;
    float mAngularVelocity;
};

// The explosion a bullet makes when it breaks.
struct BulletExplosion {
    float mRadius;
    float mStrength;
    float mLifetime;
};

class Toy {
public:
    // Identity and collision filtering.
    uint8_t mCollideWithId[kMaxToys];  // 1: may collide with the toy of that id
    uint8_t mDontBounceOffToys = 0;
    uint8_t mDontBounceOffRobotLinked = 1;
    int32_t mId = -1;
    FastName mName;
    RandomGenerator mRandom;

    // Deformation switches and mesh.
    uint8_t mAllowPlasticDeform = 1;
    uint8_t mAllowElasticDeform = 0;
    ToyMesh mMesh;
    std::string mMainTextureFn;
    Texture* mTexture = nullptr;  // not owned
    uint8_t mCircleShape = 0;
    uint8_t mMaster = 0;

    // Mass properties and material.
    float mDensity = 1.0f;
    float mArea = 0;
    VectorF mPictureCentre = VectorF(0, 0);
    float mVolumeZ = 1.0f;
    float mMass = 0;
    float mInverseMass = 0;
    float mInertia = 0;
    float mInverseInertia = 0;
    float mRestitution = 0.13f;  // toy against toy
    float mRestitutionWithTerrain = 0.13f;
    float mSlippery = 0;         // 0 full friction, 1 frictionless
    float mElasticity = 0.2f;
    float mDeformPower = 1.0f;
    float mMinimalImpulseToDeform = 100;
    float mMinimalImpulseToBreakHull = 1000;
    float mMinimalImpulseToBreakCore = 10000;
    float mOrigWeight = 0;

    // Pose, motion and the terms of the tick (world space, y down, radians).
    VectorF mPosition = VectorF(0, 0);
    float mOrientation = 0;
    VectorF mVelocity = VectorF(0, 0);       // committed velocity of the last tick
    float mAngularVelocity = 0;
    VectorF mAcceleration = VectorF(0, 0);
    float mAngularAcceleration = 0;
    VectorF mDisplacement = VectorF(0, 0);   // mWorkVelocity * dt
    float mRotation = 0;
    VectorF mNewPosition = VectorF(0, 0);
    float mNewOrientation = 0;
    VectorF mWorkVelocity = VectorF(0, 0);   // what the solver works on during the tick
    float mWorkAngularVelocity = 0;
    VectorF mForce = VectorF(0, 0);          // accelerations asked for this tick
    float mTorque = 0;
    VectorF mGravity = VectorF(0, 0);
    float mDt = 0;
    float mInvDt = 0;
    float mHalfDtSquared = 0;
    float mAirFriction = 0.2f;
    float mAirAngularFriction = 0.2f;

    // Sleep.
    uint8_t mAllowSleep = 1;
    uint8_t mDenySleepIfJointed = 0;
    uint8_t mSleeping = 0;
    int32_t mSleepCounter = 0;
    int32_t mTicksToSleep = 10;
    VectorF mPreviousVelocity = VectorF(0, 0);
    float mPreviousAngularVelocity = 0;

    // Outline and contact arrays; the point arrays keep room for a closing element.
    Array<VectorF> mWorldPoints;
    Array<VectorF> mLocalPoints;
    Array<VectorF> mPointMotion;
    Array<VectorF> mPredictedPoints;
    Array<VectorF> mDeformMotion;
    Array<CoverageRecord> mPointRecords;
    Array<ContactRecord> mPointContacts;
    Array<Toy*> mHitBy;
    Array<ContactRecord> mLineContacts;
    Array<PenetrationPile> mPiles;
    Array<PointImpulse> mPointImpulses;
    ImpulseAccumulator mImpulseAccumulator = {0, 0, 0, 0, 0, 0};

    // Joints, balancer and measurements.
    Array<Joint*> mJoints;  // not owned
    FastName mBuildJointName;
    uint8_t mBalancer = 0;
    float mMaxSpeedSquared = 0;
    VectorF mMaxVelocityPlus = VectorF(0, 0);
    VectorF mMaxVelocityMinus = VectorF(0, 0);
    float mMaxAngularVelocityPlus = 0;
    float mMaxAngularVelocityMinus = 0;
    float mMaxImpulse = 0;

    // Break settings and request.
    BreakRequest mBreakRequest = {-1, VectorF(0, 0), -1, VectorF(0, 0), 0};
    uint8_t mBreakToyCoreToo = 0;
    float mBreakLineDirectionShifter = 0.1f;
    float mBreakLineRandomizer = 0.5f;
    int32_t mBreakToyToMoreParts = 5;  // further breaks the pieces may still make

    // Velocity ring.
    int32_t mVelocityRingIndex = 0;
    VectorF mVelocityRing[kVelocityRingSize];
    float mAngularVelocityRing[kVelocityRingSize];

    // Drawing, bullets, robot and grid.
    uint8_t mDented = 0;
    float mMotionBlurIntensity = 1.0f;
    RectF mBounds;
    uint8_t mVisible = 0;
    uint8_t mIsBullet = 0;
    uint8_t mBulletHit = 0;  // a bullet hit the toy; the bullet-break pass looks for a loose element
    BulletExplosion mBulletExplosion = {1.0f, 0, 0};
    float mBulletDeformResistance = 1.0f;
    Robot* mRobot = nullptr;              // not owned
    Array<ParticleSystem*> mLinkedItems;  // not owned
    DrawBatch mBatches[kToyBatchCount];
    uint8_t mIslandVisited = 0;
    int32_t mGridHandle = -1;
    CollisionGrid* mGrid = nullptr;
    uint8_t mPilesReady = 0;

    Toy();
    ~Toy();
    Toy(const Toy&) = delete;
    Toy& operator=(const Toy&) = delete;

    // The tick length, its reciprocal and dt * dt / 2.
    void SetDt(float dt, float invDt, float halfDtSquared) {
        mDt = dt;
        mInvDt = invDt;
        mHalfDtSquared = halfDtSquared;
    }
    int32_t GetOutlinePointCount() const { return mWorldPoints.mCount; }
    int32_t GetPileCount() const { return mPiles.mCount; }

    bool HasBreakRequest() const { return mBreakRequest.mOutlineIndex >= 0 || mBreakRequest.mElement >= 0; }
    // Asks for a break at an outline point; a zero impulse cuts toward the origin.
    void RequestBreak(int32_t outlineIndex, VectorF impulse, bool coreToo);
    // Asks for the loose mesh element to break off.
    void RequestBreakAtElement(int32_t element, bool coreToo);
    // The mesh element a bullet hit should break off, or -1.
    int32_t PickBreakElement() { return -1; }
    // Splits this toy into the two new toys a and b; clears the break request
    // first, so a split that fails leaves the toy whole without a request.
    bool BreakApart(Toy* a, Toy* b);
    // Moment of inertia about a point in toy-local coordinates.
    float InertiaAbout(VectorF localPoint);
    // Appends a joint to the toy's joint list.
    void AttachJoint(Joint* joint) { mJoints.Add(joint); }
    // True when one of the toy's joints has `toy` as its other end.
    bool IsJointedWith(const Toy* toy) const;
    // True when `toy` is reachable through joints, gear joints excluded.
    bool IsJointedTo(const Toy* toy) const;
};

}  // namespace ZRK
