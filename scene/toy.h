// The scene's deformable body: a picture turned into a polygon and a
// triangulated mesh, with the rigid-body state that moves it.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/fast_name.h"
#include "foundation/random_generator.h"
#include "foundation/vector.h"

namespace ZRK {

class Joint;
class Robot;
class ParticleSystem;
class CollisionGrid;

enum { kMaxToys = 512 };

// A pending break: at an outline point (cut toward the piece's origin when the
// impulse is zero) or of a loose mesh element.
struct BreakRequest {
    int32_t mOutlineIndex;  // -1: none
    VectorF mImpulse;
    int32_t mElement;       // -1: none
    VectorF mVelocity;
    float mAngularVelocity;
};

struct BulletExplosion {
    float mRadius;
    float mStrength;
    float mLifetime;
};

class Toy {
public:
    uint8_t mCollideWithId[kMaxToys];  // 1: may collide with the toy of that id
    int32_t mId = -1;
    FastName mName;
    RandomGenerator mRandom;
    float mArea = 0;
    float mRestitution = 0.13f;  // toy against toy
    float mRestitutionWithTerrain = 0.13f;
    float mElasticity = 0.2f;
    VectorF mPosition = VectorF(0, 0);
    float mOrientation = 0;
    VectorF mVelocity = VectorF(0, 0);
    float mDt = 0;
    float mInvDt = 0;
    float mHalfDtSquared = 0;
    Array<Joint*> mJoints;  // not owned
    BreakRequest mBreakRequest = {-1, VectorF(0, 0), -1, VectorF(0, 0), 0};
    uint8_t mBreakToyCoreToo = 0;
    int32_t mBreakToyToMoreParts = 5;  // further breaks the pieces may still make
    uint8_t mDented = 0;
    uint8_t mIsBullet = 0;
    uint8_t mBulletHit = 0;
    BulletExplosion mBulletExplosion = {1.0f, 0, 0};
    Robot* mRobot = nullptr;
    Array<ParticleSystem*> mLinkedItems;  // not owned
    uint8_t mIslandVisited = 0;
    int32_t mGridHandle = -1;
    CollisionGrid* mGrid = nullptr;

    Toy();

    // The tick length, its reciprocal and dt * dt / 2.
    void SetDt(float dt, float invDt, float halfDtSquared) {
        mDt = dt;
        mInvDt = invDt;
        mHalfDtSquared = halfDtSquared;
    }
    int32_t GetOutlinePointCount() const { return 0; }
    int32_t GetPileCount() const { return 0; }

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
    // True when `toy` is reachable through joints, gear joints excluded.
    bool IsJointedTo(const Toy* toy) const;
};

}  // namespace ZRK
