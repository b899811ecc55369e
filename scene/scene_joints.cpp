// Making joints between toys and preparing the joints' debug drawing.
#include <cmath>

#include "scene/parallel.h"
#include "scene/scene.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

// The anchor in the toy's frame: picture pixels are taken relative to the
// toy's origin in its picture.
VectorF AnchorOnToy(const Toy* toy, VectorF position, bool byPicture) {
    return byPicture ? position - toy->mPictureCentre : position;
}

bool IsToyId(int32_t id) { return id >= 0 && id < kMaxToys; }

bool IsWithinReach(VectorF p) { return std::fabs(p.mX) <= kMaxJointReach && std::fabs(p.mY) <= kMaxJointReach; }

}  // namespace

Joint* Scene::AddJointBetweenToys(Toy* toyA, VectorF positionA, Toy* toyB, const FastName& name, Robot* robot,
                                  VectorF positionB, bool aByPicture, bool bByPicture, bool inBuilderLists) {
    if (!toyA) return nullptr;
    // Anchors and world points beyond the world's reach (or NaN) make no joint.
    if (!IsWithinReach(positionA) || !IsWithinReach(positionB)) return nullptr;
    Joint* joint = (inBuilderLists ? mBuilderJoints : mJoints).AddNew();
    if (!joint) return nullptr;
    joint->mName = name;
    // A joint made after the frequency was set takes the scene's tick length.
    if (mDt != 0) {
        joint->mDt = mDt;
        joint->mInvDt = 1.0f / mDt;
    }
    const VectorF anchorA = AnchorOnToy(toyA, positionA, aByPicture);
    if (toyB) {
        // A toy without an id has no collision byte to clear.
        if (IsToyId(toyB->mId)) toyA->mCollideWithId[toyB->mId] = 0;
        if (IsToyId(toyA->mId)) toyB->mCollideWithId[toyA->mId] = 0;
        joint->Connect(toyA, anchorA, toyB, AnchorOnToy(toyB, positionB, bByPicture));
        toyA->AttachJoint(joint);
        toyB->AttachJoint(joint);
    } else {
        joint->ConnectToWorld(toyA, anchorA, positionB);
        toyA->AttachJoint(joint);
    }
    if (robot) robot->AddJoint(joint);
    return joint;
}

void Scene::PrepareJointsDraw() {
    Joint** joints = mJoints.mItems;
    const int32_t selected = mJoints.mCurrent;
    ParallelFor(
        mJoints.mCount,
        [joints, selected](int32_t i) {
            joints[i]->BuildDebugGeometry(i == selected);
            joints[i]->BuildConstraintDebugLine(i == selected);
        },
        kParallelMinimumLight);
}

}  // namespace ZRK
