// A pin between two toys, or between a toy and a world point, with motor,
// brake, angular spring, poses, friction, gear ratio and break force. Angles
// are in radians with y pointing down; a gear joint couples the angular
// velocities of its toys instead of pinning them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/fast_name.h"
#include "foundation/live_anchor.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/draw_batch.h"
#include "scene/pose_entry.h"

namespace ZRK {

class Toy;
class Robot;

// Line segments of one colour in world units, two points per line: the
// geometry of one of a joint's debug batches, ready to be handed to the batch
// as lines of one colour.
struct JointDebugLines {
    Array<VectorF> mPoints;
    ColorRGBA mColor = ColorRGBA(0, 0, 0, 0);

    JointDebugLines() : mPoints(16) {}
    int32_t GetLineCount() const { return mPoints.mCount / 2; }
};

class Joint {
public:
    Toy* mToyA = nullptr;                 // the only toy of a world joint
    Toy* mToyB = nullptr;                 // null for a world joint
    FastName mName;
    Array<PoseEntry> mPoses;              // named spring angles from the robot definition
    int32_t mPosesCurrent = -1;
    uint8_t mDead = 0;                    // a toy it needs is missing; the joint does nothing
    float mDt = 1.0f;
    float mInvDt = 1000.0f;
    Robot* mRobot = nullptr;              // owning robot, if any
    uint8_t mWorld = 0;
    VectorF mWorldPoint = VectorF(0, 0);  // the fixed point of a world joint
    VectorF mAnchorA = VectorF(0, 0);     // the pin in toy A's local frame
    VectorF mAnchorB = VectorF(0, 0);     // the pin in toy B's local frame
    float mInertiaA = 0;                  // toy A's moment of inertia about anchor A
    float mInverseInertiaA = 0;
    float mInertiaB = 0;
    float mInverseInertiaB = 0;
    VectorF mConstraint = VectorF(0, 0);  // the impulse that held the pin during the tick
    float mConstraintSquaredLength = 0;
    float mMaxConstraintSquaredLength = 0;
    VectorF mArmA = VectorF(0, 0);        // anchors turned by their toys' angles, once per tick
    VectorF mArmB = VectorF(0, 0);
    float mInverseMassSum = 0;            // 1/mass of A, plus 1/mass of B between two toys
    uint8_t mMotorEnabled = 0;
    float mMotorPower = 0.4f;
    float mMotorMaxSpeed = 5.0f;          // relative angular speed above which the motor stops pushing
    float mThrottle = 0;
    float mRequestedThrottle = 0;
    uint8_t mKeepThrottle = 0;            // 0: the request is cleared after each update
    float mThrottleFollowFactor = 1.0f;   // fraction of the gap to the request closed per update
    float mBrakePower = 1.0f;
    float mBrakeRequest = 0;              // used and cleared by the next drive solve
    float mAngularFriction = 0;
    float mSpringPower = 0;               // 0: no spring
    float mSpringAngle = 0;               // target angle of B relative to A
    float mSpringAngleAcceleration = 0;
    float mSpringAngleSpeed = 0;
    uint8_t mGear = 0;
    float mGearRatio = 1.0f;              // angular velocity of B = ratio x that of A
    DrawBatch mJointLinesBatch;
    DrawBatch mConstraintLineBatch;
    // The lines the two batches show.
    JointDebugLines mJointLines;
    JointDebugLines mConstraintLine;
    Timex mSpringFade;                    // progress of a spring-angle fade in ticks
    float mFadeStartAngle = 0;
    float mFadeTurn = 0;                  // the signed turn the fade makes
    uint8_t mFadeFinishedNow = 0;         // set on the tick a fade reaches its end
    float mBreakForce = 10000000.0f;      // constraint length above which the joint breaks
    uint8_t mChanged = 0;                 // a drive value changed this tick; wakes sleeping toys
    VectorF mBuildPosition = VectorF(0, 0);
    LiveAnchor mLiveAnchor;               // references held elsewhere (Lua) notice the joint's end

    Joint() : mPoses(1) {}
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    // Set-up.
    // Pins toy A at a local anchor to toy B at a local anchor; dead unless both
    // exist and differ.
    void Connect(Toy* toyA, VectorF anchorA, Toy* toyB, VectorF anchorB);
    // Pins toy A at a local anchor to a fixed world point; dead without toy A.
    void ConnectToWorld(Toy* toyA, VectorF anchorA, VectorF worldPoint);
    // Each toy's moment of inertia about its anchor, and its inverse (kept when the inertia is 0).
    void UpdateMassTerms();
    // Refreshes the inertia terms of whichever side the toy is on.
    void UpdateMassTermsForToy(Toy* toy);
    // Takes the joint out of both toys' joint lists and clears its toy pointers.
    void UnlinkFromToys();

    // Driving. The setters raise the changed flag only when they change a value;
    // NaN is ignored and other values are held inside +-1e6.
    // Requests a throttle (-1..1); with keep, the request stays for later updates.
    void DoMotorForce(float throttle, bool keep);
    // Requests braking for the next drive solve; two toys turning at nearly the
    // same speed (less than 0.02 apart) are locked together at once.
    void DoBrakeMotor(float request);
    void SetBrakePower(float power);
    void SetMotor(bool enabled, float power, float maxSpeed);
    void SetMotorEnabled(bool enabled);
    void SetMotorPower(float power);
    void SetMotorMaxSpeed(float maxSpeed);
    void SetAngularFriction(float friction);
    void SetAngularSpringPower(float power);
    void SetAngularSpringAngle(float angle);
    void SetAngularSpring(float power, float angle);
    // Makes the spring angle move on its own with this angular acceleration.
    void ShiftAngularSpring(float acceleration);
    // Turns the spring angle the short way round to the target over the given
    // seconds (at least one tick), one step per update.
    void FadeAngularSpring(float targetAngle, float seconds);
    // Fades to the angle of the named pose; nothing when the joint has no such pose.
    void FadeAngularSpringByPose(const FastName& pose, float seconds);
    // The gear ratio, held inside +-1000; NaN is ignored (changed is not set).
    void SetGearRatio(float ratio);
    void SetName(const std::string& name) { mName.SetByString(name); }
    // A force that is not finite is refused.
    void SetBreakJointMinForce(float force) {
        if (std::isfinite(force)) mBreakForce = force;
    }
    // Forgets the largest constraint measured so far.
    void NullMeasuredStuff() { mMaxConstraintSquaredLength = 0; }

    FastName GetName() const { return mName; }
    bool IsDead() const { return mDead != 0; }
    bool IsWorldJoint() const { return mWorld != 0; }
    bool IsGearJoint() const { return mGear != 0; }
    bool IsLinkedToRobot() const { return mRobot != nullptr; }
    bool IsToyA(const Toy* toy) const { return toy && toy == mToyA; }
    bool IsToyB(const Toy* toy) const { return toy && toy == mToyB; }
    // Toy B given toy A, toy A given toy B, null for any other toy.
    Toy* GetOtherToy(const Toy* toy) const;
    Toy* GetToyA() const { return mToyA; }
    Toy* GetToyB() const { return mToyB; }
    // Anchor A in world space; (0, 0) without toy A.
    VectorF GetWorldAnchorA() const;
    VectorF GetPointA() const { return mAnchorA; }
    VectorF GetPointB() const { return mAnchorB; }
    VectorF GetWorldPoint() const { return mWorldPoint; }
    VectorF GetConstraint() const { return mConstraint; }
    float GetConstraintSqrL() const { return mConstraintSquaredLength; }
    float GetMaxConstraintReachedSqrL() const { return mMaxConstraintSquaredLength; }
    float GetBreakJointMinForce() const { return mBreakForce; }
    float GetGearRatio() const { return mGearRatio; }
    float GetAngularSpringAngle() const { return mSpringAngle; }
    float GetAngularSpringPower() const { return mSpringPower; }
    bool GetAngularSpringAngleFadeFinishedNow() const { return mFadeFinishedNow != 0; }
    float GetAngularFriction() const { return mAngularFriction; }
    bool GetMotorEnabled() const { return mMotorEnabled != 0; }
    float GetMotorPower() const { return mMotorPower; }
    float GetMotorMaxSpeed() const { return mMotorMaxSpeed; }
    float GetBrakePower() const { return mBrakePower; }
    VectorF GetBuildPosition() const { return mBuildPosition; }

    // The tick, in its order.
    // Start of the tick (parallel): clears the constraint, moves the throttle
    // toward the request and advances a spring fade. Changes only this joint.
    void Update();
    // Motor, spring-angle motion, angular spring, friction and brake as torque
    // (angular acceleration) on the toys; stores dt and 1/dt first.
    void SolveDrives(float dt);
    // Stage 7 (parallel): the anchors turned by the toys' angles and the summed
    // inverse mass, for the velocity passes. Changes only this joint.
    void UpdateWorldAnchors();
    // One velocity pass: an impulse that stops the anchors moving apart (or, for
    // a gear joint, sets the toys' angular velocities to the ratio). Changes the
    // toys' work velocities at once; true when it applied anything.
    bool SolveVelocity();
    // The older velocity step: arms from the toys' current angles, the impulse
    // along the unit relative anchor velocity, handed to the toys' impulse
    // accumulators. True when it applied anything.
    bool SolveVelocityOld();
    // Stage 8: one impulse that pulls the anchors back together (drift correction).
    void PostSolve();
    // End of the tick (parallel): clears the changed flag, measures the
    // constraint's squared length and raises the running maximum.
    void Measure();
    // True when a toy was reduced to a triangle, a gear joint lost both toys,
    // or the constraint is longer than the break force.
    bool ShouldBreak() const;

    // Debug drawing (parallel over the joints); `selected` draws in the highlight colour.
    // Lines and markers around the anchors into the joint lines batch.
    void BuildDebugGeometry(bool selected);
    // One line from world anchor A along the constraint (x 0.01) into the constraint line batch.
    void BuildConstraintDebugLine(bool selected);
};

// Whether a gear between inertias A and B at this ratio is ill-conditioned:
// a negative ratio whose coupling denominator IA + ratio IB cancels to less
// than a quarter of the larger of IA and |ratio| IB, so that the coupling
// would multiply every impulse on the pair by more than four. Such a gear
// couples nothing.
bool IsIllConditionedGear(float inertiaA, float inertiaB, float ratio);

}  // namespace ZRK
