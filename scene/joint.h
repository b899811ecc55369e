// A pin between two toys, or between a toy and a world point, with motor,
// brake, angular spring, poses, friction, gear ratio and break force.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

namespace ZRK {

class Toy;
class Robot;

class Joint {
public:
    Toy* mToyA = nullptr;
    Toy* mToyB = nullptr;  // null for a world joint
    uint8_t mDead = 0;
    float mDt = 1.0f;
    float mInvDt = 1000.0f;
    Robot* mRobot = nullptr;
    uint8_t mWorld = 0;
    VectorF mConstraint = VectorF(0, 0);  // the impulse that held the pin during the tick
    float mConstraintSquaredLength = 0;
    float mMaxConstraintSquaredLength = 0;
    uint8_t mGear = 0;
    float mBreakForce = 10000000.0f;
    uint8_t mChanged = 0;

    bool IsWorldJoint() const { return mWorld != 0; }
    bool IsGearJoint() const { return mGear != 0; }
    // The other toy of the joint, seen from `toy`; null for a world joint.
    Toy* GetOtherToy(const Toy* toy) const { return toy == mToyA ? mToyB : mToyA; }

    void Update() {}
    void SolveDrives(float dt) {}
    // Clears the changed flag and measures the constraint of the tick.
    void Measure();
    bool ShouldBreak() const { return false; }
};

}  // namespace ZRK
