// Parts of robot definitions made in tests: joints with their anchors in
// world units and pose lists of named angles.
#pragma once

#include <string>

#include "robots/robot_def.h"

namespace ZRK {
namespace test {

// Appends a pose of that name and angle to the joint's list.
inline void AddPose(RobotJointDef& joint, const std::string& name, float angle) {
    PoseEntry pose;
    pose.mName.SetByString(name);
    pose.mAngle = angle;
    joint.mPoses.Add(pose);
}

// A joint of the definition between the objects named a and b, its anchors
// in world units (not picture pixels), without poses.
inline RobotJointDef* AddWorldUnitJoint(RobotDef& def, const std::string& name, const std::string& a,
                                        VectorF positionA, const std::string& b, VectorF positionB) {
    RobotJointDef* joint = def.mJoints.AddNew();
    joint->mName.SetByString(name);
    joint->mObjectA.SetByString(a);
    joint->mObjectB.SetByString(b);
    joint->mPositionA = positionA;
    joint->mPositionB = positionB;
    joint->mAByPicture = joint->mBByPicture = false;
    return joint;
}

// The poses "basic", "pose1", "pose2" ... of angle 0, the first selected.
inline void AddNumberedPoses(RobotJointDef& joint, int count) {
    for (int k = 0; k < count; ++k) AddPose(joint, k == 0 ? "basic" : "pose" + std::to_string(k), 0.0f);
    joint.mPosesCurrent = 0;
}

}  // namespace test
}  // namespace ZRK
