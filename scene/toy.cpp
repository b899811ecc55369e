#include "scene/toy.h"

#include <cstring>

#include "scene/joint.h"

namespace ZRK {

Toy::Toy() : mJoints(4), mLinkedItems(4) {
    std::memset(mCollideWithId, 1, sizeof(mCollideWithId));
    for (int i = 0; i < kVelocityRingSize; ++i) {
        mVelocityRing[i] = VectorF(0, 0);
        mAngularVelocityRing[i] = 0;
    }
}

Toy::~Toy() {}

void Toy::RequestBreak(int32_t outlineIndex, VectorF impulse, bool coreToo) {
    mBreakRequest.mOutlineIndex = outlineIndex;
    mBreakRequest.mImpulse = impulse;
    mBreakRequest.mVelocity = mVelocity;
    mBreakToyCoreToo = coreToo ? 1 : 0;
}

void Toy::RequestBreakAtElement(int32_t element, bool coreToo) {
    mBreakRequest.mElement = element;
    mBreakRequest.mVelocity = mVelocity;
    mBreakToyCoreToo = coreToo ? 1 : 0;
}

bool Toy::BreakApart(Toy* a, Toy* b) {
    mBreakRequest.mOutlineIndex = -1;
    mBreakRequest.mElement = -1;
    return false;
}

float Toy::InertiaAbout(VectorF localPoint) {
    // The mesh's own inertia about a shifted centre comes with the mesh; until
    // then the parallel-axis rule about the toy's origin.
    return mInertia + mMass * localPoint.GetLengthSquared();
}

bool Toy::IsJointedWith(const Toy* toy) const {
    for (Joint* joint : mJoints)
        if (joint->GetOtherToy(this) == toy && toy) return true;
    return false;
}

bool Toy::IsJointedTo(const Toy* toy) const {
    if (!toy || mJoints.mCount == 0) return false;
    Array<const Toy*> reached(64);
    auto visit = [&](const Toy* from) {
        for (Joint* joint : from->mJoints) {
            if (joint->IsGearJoint()) continue;
            const Toy* other = joint->GetOtherToy(from);
            if (!other || reached.IndexOf(other) >= 0) continue;
            reached.Add(other);
            if (other == toy) return true;
        }
        return false;
    };
    if (visit(this)) return true;
    for (int32_t i = 0; i < reached.mCount; ++i)
        if (visit(reached[i])) return true;
    return false;
}

}  // namespace ZRK
