// A pooled particle emitter with an ordered list of effect codes, optionally
// linked to a toy.
#pragma once

#include <cstdint>

#include "foundation/random_generator.h"
#include "foundation/vector.h"

namespace ZRK {

class Robot;
class Toy;

class ParticleSystem {
public:
    Robot* mRobot = nullptr;
    Toy* mLinkedToy = nullptr;
    VectorF mLinkPoint = VectorF(0, 0);  // emitter point in the linked toy's local frame
    int32_t mLayer = 0;
    uint8_t mFinished = 0;
    float mDt = 0;
    float mInvDt = 0;
    float mHalfDtSquared = 0;
    RandomGenerator mRandom;  // every random draw of the system
    // The particle pool's bookkeeping: the moving and the resting list (first
    // slot, -1 when empty, and size) and the next free slot.
    int32_t mLiveHead = -1;
    int32_t mLiveCount = 0;
    int32_t mRestHead = -1;
    int32_t mRestCount = 0;
    int32_t mFreeHead = 0;

    void SetDt(float dt, float invDt, float halfDtSquared) {
        mDt = dt;
        mInvDt = invDt;
        mHalfDtSquared = halfDtSquared;
    }
};

}  // namespace ZRK
