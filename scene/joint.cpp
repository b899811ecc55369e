/*
 * Holds two toys, or a toy and a fixed world point, together through the tick. Connect or
 * ConnectToWorld stores the toys and anchors and fills the inertia terms that the drives and the
 * gear coupling use. In a tick, Update settles throttle and spring angle, SolveDrives turns them
 * into torque, UpdateWorldAnchors caches the arms, and repeated SolveVelocity passes add up
 * mConstraint while changing the toys' work velocities. PostSolve then corrects drift, and Measure
 * and ShouldBreak read the accumulated mConstraint, so both must come before the next Update
 * clears it.
 */
#include "scene/joint.h"

#include <cmath>

#include "foundation/text.h"
#include "scene/toy.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

// Half the size of the cross drawn at an anchor, in world units.
const float kMarkerSize = 4.0f;

// Takes the vector by value, so the local anchor passed in keeps its unturned form for the next
// tick.
VectorF Turned(VectorF v, float angle) {
    RotateVectorF(angle, v);
    return v;
}

// Moment of inertia about a local anchor and its inverse; the inverse is kept
// when the inertia is 0.
void InertiaTerms(Toy& toy, const VectorF& anchor, float& inertia, float& inverse) {
    // The inertia is stored even when it is 0; only the division is skipped, so the inverse stays
    // at its last value, or at the initial 0 if none was ever worked out.
    inertia = toy.InertiaAbout(anchor);
    if (inertia != 0) inverse = 1.0f / inertia;
}

// Both value arguments must have the same type T, which is why callers with a bool cast it to
// uint8_t for the flag fields. Writing an equal value leaves the flag alone, so repeating a
// setting every tick does not count as a change.
template <typename T>
void SetAndFlag(T& field, T value, uint8_t& changed) {
    if (field == value) return;
    field = value;
    changed = 1;
}

// A drive setting from outside: NaN is ignored, anything else held inside
// +-kMaxDriveValue, so that no torque made from it overflows.
void SetDriveValue(float& field, float value, uint8_t& changed) {
    // NaN has to stop here: it compares unequal to everything, itself included, so SetAndFlag
    // would store it and raise the flag on every call.
    if (!ClampSetting(value, -kMaxDriveValue, kMaxDriveValue)) return;
    SetAndFlag(field, value, changed);
}

void AddLine(JointDebugLines& lines, const VectorF& from, const VectorF& to) {
    lines.mPoints.Add(from);
    lines.mPoints.Add(to);
}

// Two crossing lines, each 8 units long with the anchor in the middle.
void AddMarker(JointDebugLines& lines, const VectorF& at) {
    AddLine(lines, at - VectorF(kMarkerSize, 0), at + VectorF(kMarkerSize, 0));
    AddLine(lines, at - VectorF(0, kMarkerSize), at + VectorF(0, kMarkerSize));
}

// The lines into the batch, in their one colour; no lines leave it empty.
void ShowLines(DrawBatch& batch, const JointDebugLines& lines) {
    if (!batch.SetPointsOneColour(lines.mColor, kPrimitiveLines, lines.mPoints.mItems, lines.mPoints.mCount))
        batch.FreeArrays();
}

// Gear coupling: both toys take one angular velocity c, B at ratio x c.
bool CoupleGear(Joint& joint) {
    // A gear has no world form: without two toys there is no second speed to couple.
    if (joint.mDead || joint.mWorld || !joint.mToyA || !joint.mToyB) return false;
    Toy& a = *joint.mToyA;
    Toy& b = *joint.mToyB;
    const float denominator = joint.mInertiaA + joint.mGearRatio * joint.mInertiaB;
    // A ratio that cancels the inertias has no coupled speed.
    if (denominator == 0) return false;
    // A negative ratio that nearly cancels them multiplies every impulse on the
    // pair by the inertias over the denominator: such a coupling is refused.
    if (IsIllConditionedGear(joint.mInertiaA, joint.mInertiaB, joint.mGearRatio)) return false;
    // The inertia-weighted sum of the two speeds is the same before and after. With inertias 2 and
    // 1, ratio 2 and speeds 4 and 0, the denominator is 4 and c is 8 / 4 = 2, so A gets 2 and B
    // gets 4; the sum is 8 both times.
    const float c = (b.mWorkAngularVelocity * joint.mInertiaB + a.mWorkAngularVelocity * joint.mInertiaA) / denominator;
    // Both results are tested before either is written, so a refused coupling leaves the pair
    // untouched.
    if (!AllFinite(c, joint.mGearRatio * c)) return false;
    a.mWorkAngularVelocity = c;
    b.mWorkAngularVelocity = joint.mGearRatio * c;
    return true;
}

}  // namespace

// Only the joint's own side is set up here; the toys' mJoints lists are not touched. The toy
// pointers and mWorld must be stored before UpdateMassTerms, which reads them to decide which
// sides have inertia terms.
void Joint::Connect(Toy* toyA, VectorF anchorA, Toy* toyB, VectorF anchorB) {
    mWorld = 0;
    mToyA = toyA;
    mAnchorA = anchorA;
    mToyB = toyB;
    mAnchorB = anchorB;
    // A toy cannot be pinned to itself.
    mDead = toyA && toyB && toyA != toyB ? 0 : 1;
    UpdateMassTerms();
}

void Joint::ConnectToWorld(Toy* toyA, VectorF anchorA, VectorF worldPoint) {
    mWorld = 1;
    mToyA = toyA;
    // Clearing toy B drops the partner of an earlier Connect, so GetOtherToy and UnlinkFromToys
    // cannot reach it any more.
    mToyB = nullptr;
    mWorldPoint = worldPoint;
    mAnchorA = anchorA;
    mDead = toyA ? 0 : 1;
    UpdateMassTerms();
}

void Joint::UpdateMassTerms() {
    if (mToyA) InertiaTerms(*mToyA, mAnchorA, mInertiaA, mInverseInertiaA);
    if (!mWorld && mToyB) InertiaTerms(*mToyB, mAnchorB, mInertiaB, mInverseInertiaB);
}

// The inertia terms are cached, so they go stale when a toy's mass or shape changes; the drives
// and CoupleGear would keep using the old values until this is called for that toy.
void Joint::UpdateMassTermsForToy(Toy* toy) {
    if (!toy) return;
    if (toy == mToyA) InertiaTerms(*mToyA, mAnchorA, mInertiaA, mInverseInertiaA);
    if (!mWorld && toy == mToyB) InertiaTerms(*mToyB, mAnchorB, mInertiaB, mInverseInertiaB);
}

void Joint::DoMotorForce(float throttle, bool keep) {
    SetDriveValue(mRequestedThrottle, throttle, mChanged);
    SetAndFlag(mKeepThrottle, static_cast<uint8_t>(keep ? 1 : 0), mChanged);
}

void Joint::DoBrakeMotor(float request) {
    SetDriveValue(mBrakeRequest, request, mChanged);
    // When the speeds are this close, A simply takes B's speed and B is unchanged: 1.01 against
    // 1.00 becomes 1.00 for both. A gap of exactly 0.02 or more is left to the brake torque in
    // SolveDrives.
    if (mToyA && mToyB && std::fabs(mToyA->mAngularVelocity - mToyB->mAngularVelocity) < 0.02f)
        mToyA->mAngularVelocity = mToyB->mAngularVelocity;
}

void Joint::SetBrakePower(float power) { SetDriveValue(mBrakePower, power, mChanged); }

void Joint::SetMotor(bool enabled, float power, float maxSpeed) {
    SetMotorEnabled(enabled);
    SetMotorPower(power);
    SetMotorMaxSpeed(maxSpeed);
}

void Joint::SetMotorEnabled(bool enabled) { SetAndFlag(mMotorEnabled, static_cast<uint8_t>(enabled ? 1 : 0), mChanged); }

void Joint::SetMotorPower(float power) { SetDriveValue(mMotorPower, power, mChanged); }

void Joint::SetMotorMaxSpeed(float maxSpeed) { SetDriveValue(mMotorMaxSpeed, maxSpeed, mChanged); }

void Joint::SetAngularFriction(float friction) { SetDriveValue(mAngularFriction, friction, mChanged); }

void Joint::SetAngularSpringPower(float power) { SetDriveValue(mSpringPower, power, mChanged); }

void Joint::SetAngularSpringAngle(float angle) { SetDriveValue(mSpringAngle, angle, mChanged); }

void Joint::SetAngularSpring(float power, float angle) {
    SetAngularSpringPower(power);
    SetAngularSpringAngle(angle);
}

void Joint::ShiftAngularSpring(float acceleration) {
    // The changed flag is not raised here; SolveDrives raises it on each solve in which the
    // acceleration moves the angle.
    if (ClampSetting(acceleration, -kMaxDriveValue, kMaxDriveValue)) mSpringAngleAcceleration = acceleration;
}

void Joint::SetGearRatio(float ratio) {
    if (ClampSetting(ratio, -kMaxGearRatio, kMaxGearRatio)) mGearRatio = ratio;
}

bool IsIllConditionedGear(float inertiaA, float inertiaB, float ratio) {
    if (!(ratio < 0)) return false;
    const float denominator = inertiaA + ratio * inertiaB;
    const float otherTerm = -ratio * inertiaB;
    return std::fabs(denominator) < 0.25f * (inertiaA > otherTerm ? inertiaA : otherTerm);
}

// Only sets up the fade; Update moves the angle. The turn is measured from the present spring
// angle, so a new fade started during another one continues from where that one had got to.
void Joint::FadeAngularSpring(float targetAngle, float seconds) {
    if (!IsFiniteValue(targetAngle)) return;
    mFadeStartAngle = mSpringAngle;
    mChanged = 1;
    // The shortest way round, within [-pi, pi).
    float turn = std::fmod((targetAngle - mFadeStartAngle) + kPi, kTwoPi) - kPi;
    // fmod keeps the sign of its first operand, so a negative difference can land below -pi. From
    // 3 to -3 the sum is -2.858, which gives -6 after subtracting pi; adding a full turn makes it
    // about 0.283, the short way across pi.
    if (turn < -kPi) turn = turn + kTwoPi;
    mFadeTurn = turn;
    // Seconds become ticks through the 1/dt stored by the last SolveDrives: half a second at 60
    // ticks per second is 30 steps. The minimum of 1 also covers a stored 1/dt of 0.
    int32_t steps = RoundToInt(seconds * mInvDt);
    if (steps < 1) steps = 1;
    mSpringFade = Timex(0, static_cast<uint32_t>(steps));
}

void Joint::FadeAngularSpringByPose(const FastName& pose, float seconds) {
    const int32_t index = FindPoseIndex(mPoses, pose);
    if (index < 0) return;
    FadeAngularSpring(mPoses[index].mAngle, seconds);
}

// The lists are cleaned while the pointers still name the toys. mDead is not changed, but the
// drive and velocity steps do nothing once toy A is null, and a gear joint now reports true from
// ShouldBreak.
void Joint::UnlinkFromToys() {
    if (mToyA) mToyA->mJoints.Remove(this);
    if (mToyB) mToyB->mJoints.Remove(this);
    mToyA = nullptr;
    mToyB = nullptr;
}

Toy* Joint::GetOtherToy(const Toy* toy) const {
    if (!toy) return nullptr;
    if (toy == mToyA) return mToyB;
    if (toy == mToyB) return mToyA;
    return nullptr;
}

VectorF Joint::GetWorldAnchorA() const { return mToyA ? mToyA->LocalToWorld(mAnchorA) : VectorF(0, 0); }

void Joint::Update() {
    // Cleared before the dead test, so a dead joint measures a constraint of 0 rather than that of
    // an earlier tick.
    mConstraint = VectorF(0, 0);
    if (mDead) return;
    const double throttle = mThrottle;
    // With a follow factor of 0.25, a throttle of 0 and a kept request of 1, successive updates
    // give 0.25 and then 0.4375; a factor of 1 reaches the request at once.
    mThrottle = static_cast<float>(throttle - (throttle - static_cast<double>(mRequestedThrottle)) *
                                                  static_cast<double>(mThrottleFollowFactor));
    // Cleared only after the throttle has used it, so a request that is not kept pulls for one
    // update, and the throttle then moves back toward 0.
    if (!mKeepThrottle) mRequestedThrottle = 0;

    // Reset on each live update, so the finished flag lasts for one tick only.
    mFadeFinishedNow = 0;
    if (mSpringFade.mCurrent < mSpringFade.mTotal) {
        mChanged = 1;
        mSpringFade.mCurrent += 1;
        // Computed from the start angle and the whole turn rather than added step by step, so
        // rounding does not build up over a long fade.
        mSpringAngle = mFadeStartAngle + mSpringFade.GetProgress() * mFadeTurn;
        if (mSpringFade.mCurrent == mSpringFade.mTotal) mFadeFinishedNow = 1;
    }
}

void Joint::SolveDrives(float dt) {
    // Stored before the early returns because fades and PostSolve use 1/dt even when this joint
    // applies no drive. A dt of 0 gives an inverse of 0, which avoids a division by zero.
    mDt = dt;
    mInvDt = dt != 0 ? 1.0f / dt : 0.0f;
    if (mGear || mDead || !mToyA) return;
    const bool world = mWorld != 0;
    if (!world && !mToyB) return;
    Toy& a = *mToyA;
    Toy* b = world ? nullptr : mToyB;
    const float ia = mInertiaA;
    const float ib = mInertiaB;
    const float invIa = mInverseInertiaA;
    const float invIb = mInverseInertiaB;

    // Motor: pushes until the relative speed reaches the limit in the driven direction.
    if (mMotorEnabled) {
        // The minus sign makes a positive throttle with positive power drive A's spin in the
        // negative direction relative to B.
        const float m = -(mMotorPower * mThrottle);
        if (world) {
            const float e = ia * m;
            const float w = a.mAngularVelocity;
            if ((e < 0 && w > -mMotorMaxSpeed) || (e > 0 && w < mMotorMaxSpeed)) a.mTorque += e * ia;
        } else {
            // Each toy receives the same e divided by its own inertia, with opposite signs, so the
            // motor adds no net spin of its own. With inertias 1 and 3 and m = -0.4, e is -1.6: A
            // gets -1.6 and B gets +0.533.
            const float e = (ia + ib) * m;
            const float d = a.mAngularVelocity - b->mAngularVelocity;
            if ((e < 0 && d > -mMotorMaxSpeed) || (e > 0 && d < mMotorMaxSpeed)) {
                a.mTorque += e * invIa;
                b->mTorque -= e * invIb;
            }
        }
    }

    // The spring angle moving on its own.
    if (mSpringAngleAcceleration == 0) {
        mSpringAngleSpeed = 0;
    } else {
        const float acceleration = mSpringAngleAcceleration;
        // The angle is advanced with the speed from the start of the tick, so it must come before
        // the speed update; swapping them would count this tick's acceleration too often.
        mSpringAngle += acceleration * 0.5f * dt * dt + mSpringAngleSpeed * dt;
        mSpringAngleSpeed += acceleration * dt;
        mSpringAngle = WrapToRange(mSpringAngle, -kPi, kTwoPi);
        mChanged = 1;
    }

    // Angular spring toward the spring angle, on the angles predicted one tick ahead.
    if (mSpringPower != 0) {
        float error;
        if (world) {
            error = WrapToRange(-(a.mWorkAngularVelocity * dt + a.mOrientation + mSpringAngle), -kPi, kTwoPi);
        } else {
            // The error is B's predicted angle minus A's, minus the spring angle. With A at 0, B
            // at 0.5, both at rest and a spring angle of 0.2, it is 0.3, so A is pushed forward
            // and B back until they differ by 0.2. A world joint has no B and settles toward an
            // orientation of minus the spring angle.
            const float turnA = WrapToRange(-(a.mWorkAngularVelocity * dt + a.mOrientation + mSpringAngle), 0, kTwoPi);
            const float turnB = WrapToRange(b->mWorkAngularVelocity * dt + b->mOrientation, 0, kTwoPi);
            error = WrapToRange(turnA + turnB, -kPi, kTwoPi);
        }
        const float g = -(world ? ia : ia + ib) * mSpringPower * error;
        a.mTorque -= g * invIa;
        if (!world) b->mTorque += g * invIb;
    }

    // Friction and brake damp the relative spin; for a world joint the world
    // stands still, so they damp toy A's own spin.
    if (mAngularFriction != 0) {
        if (world) {
            const float g = ia * mAngularFriction * a.mWorkAngularVelocity;
            a.mTorque -= g * invIa;
        } else {
            const float g = (ia + ib) * mAngularFriction * (b->mWorkAngularVelocity - a.mWorkAngularVelocity);
            a.mTorque += g * invIa;
            b->mTorque -= g * invIb;
        }
    }
    if (mBrakeRequest != 0) {
        if (world) {
            const float g = ia * mBrakeRequest * mBrakePower * a.mWorkAngularVelocity;
            a.mTorque -= g * invIa;
        } else {
            const float g = (ia + ib) * mBrakeRequest * mBrakePower * (b->mWorkAngularVelocity - a.mWorkAngularVelocity);
            a.mTorque += g * invIa;
            b->mTorque -= g * invIb;
        }
        // One request brakes for one solve; lasting braking needs a new DoBrakeMotor call before
        // each solve.
        mBrakeRequest = 0;
    }
}

// The arms and the mass sum stay fixed during the velocity passes, so SolveVelocity can reuse them
// in every pass. They must be refreshed after the toys turn and before the first pass, or the
// impulses act at old arms.
void Joint::UpdateWorldAnchors() {
    if (mDead || !mToyA) return;
    const Toy& a = *mToyA;
    if (mWorld) {
        mArmA = Turned(mAnchorA, a.mOrientation);
        mInverseMassSum = a.mInverseMass;
    } else if (mToyB) {
        const Toy& b = *mToyB;
        mArmA = Turned(mAnchorA, a.mOrientation);
        mArmB = Turned(mAnchorB, b.mOrientation);
        mInverseMassSum = a.mInverseMass + b.mInverseMass;
    }
}

bool Joint::SolveVelocity() {
    if (mGear) return CoupleGear(*this);
    if (mDead || !mToyA) return false;
    // A world joint is a pin whose other end does not move.
    Toy& a = *mToyA;
    Toy* b = mWorld ? nullptr : mToyB;
    if (!mWorld && !b) return false;
    VectorF v = a.GetVelocityAtArm(mArmA);
    if (b) v = v - b->GetVelocityAtArm(mArmB);
    // Besides saving work, this keeps q above 0 for ordinary speeds and reports that the pass had
    // nothing to do here.
    if (v.IsZero()) return false;
    const float ka = v.mY * mArmA.mX - v.mX * mArmA.mY;
    const float q = v.GetLengthSquared();
    // Both the numerator and this sum carry the squared speed q, which gives the impulse along the
    // relative velocity without a square root or a unit vector. With zero arms, inverse masses of
    // 1 and v = (2, 0), q is 4, the denominator 8, s = -0.5 and j = (-1, 0): A loses 1, B gains 1
    // and the gap of 2 closes.
    float denominator = ka * ka * a.mInverseInertia + mInverseMassSum * q;
    float kb = 0;
    if (b) {
        kb = v.mY * mArmB.mX - v.mX * mArmB.mY;
        denominator = denominator + kb * kb * b->mInverseInertia;
    }
    // Zero means that neither side can give way, as when all inverse masses and inertias are 0.
    if (denominator == 0) return false;
    const float s = -q / denominator;
    const VectorF j = v * s;
    const VectorF velocityA = a.mWorkVelocity + j * a.mInverseMass;
    const float angularA = a.mWorkAngularVelocity - ka * s * a.mInverseInertia;
    VectorF velocityB(0, 0);
    float angularB = 0;
    if (b) {
        velocityB = b->mWorkVelocity - j * b->mInverseMass;
        angularB = b->mWorkAngularVelocity + kb * s * b->mInverseInertia;
    }
    // All results are worked out in locals first, so an overflow leaves both toys and mConstraint
    // exactly as they were.
    if (!AllFinite(j.mX, j.mY, velocityA.mX, velocityA.mY, angularA, velocityB.mX, velocityB.mY, angularB))
        return false;
    // Summed over the passes of the tick; this total is what Measure and ShouldBreak look at.
    mConstraint = mConstraint + j;
    a.mWorkVelocity = velocityA;
    a.mWorkAngularVelocity = angularA;
    if (b) {
        b->mWorkVelocity = velocityB;
        b->mWorkAngularVelocity = angularB;
    }
    return true;
}

bool Joint::SolveVelocityOld() {
    // Unlike SolveVelocity, this step also refuses a gear ratio of 0.
    if (mGear) return mGearRatio != 0 && CoupleGear(*this);
    if (mDead || !mToyA) return false;
    Toy& a = *mToyA;
    if (mWorld) {
        const VectorF r = Turned(a.ToShapeSpace(mAnchorA), a.mOrientation);
        const VectorF v = a.GetVelocityAtArm(r);
        // A zero vector has no direction, so this test must come before MakeUnit.
        if (v.IsZero()) return false;
        VectorF n = v;
        n.MakeUnit();
        const float rn = Cross(r, n);
        const float denominator = a.mInverseMass + a.mInverseInertia * (rn * rn);
        if (denominator == 0) return false;
        const VectorF impulse = n * (-Dot(v, n) / denominator);
        mConstraint = mConstraint + impulse;
        a.AddImpulse(Cross(r, impulse), impulse);
        return true;
    }
    if (!mToyB) return false;
    Toy& b = *mToyB;
    const VectorF ra = Turned(mAnchorA, a.mOrientation);
    const VectorF rb = Turned(mAnchorB, b.mOrientation);
    const VectorF v = a.GetVelocityAtArm(ra) - b.GetVelocityAtArm(rb);
    if (v.IsZero()) return false;
    VectorF n = v;
    n.MakeUnit();
    const float ran = Cross(ra, n);
    const float rbn = Cross(rb, n);
    const float denominator =
        (a.mInverseMass + b.mInverseMass) + a.mInverseInertia * (ran * ran) + b.mInverseInertia * (rbn * rbn);
    if (denominator == 0) return false;
    const VectorF impulse = n * (-Dot(v, n) / denominator);
    mConstraint = mConstraint + impulse;
    a.AddImpulse(Cross(ra, impulse), impulse);
    // B gets the exact opposite of A's impulse at its own arm, so the pair's total momentum does
    // not change.
    b.AddImpulse(-Cross(rb, impulse), -impulse);
    return true;
}

void Joint::PostSolve() {
    if (mGear || mDead || !mToyA) return;
    Toy& a = *mToyA;
    if (mWorld) {
        const VectorF r = Turned(a.ToShapeSpace(mAnchorA), a.mOrientation);
        const VectorF anchor = r + a.mPosition;
        const VectorF error = anchor - mWorldPoint;
        // The drift is turned into a speed that would close about a third of it in one tick. A gap
        // of 0.3 at 60 ticks per second adds 0.3 x 60 x 0.333, about 6 units per second, to the
        // velocity being cancelled.
        const VectorF c = a.GetPointVelocity(anchor) + error * mInvDt * 0.333f;
        VectorF n = c;
        n.MakeUnit();
        const float rn = Cross(r, n);
        const float denominator = a.mInverseMass + a.mInverseInertia * (rn * rn);
        if (denominator == 0) return;
        const VectorF nj = n * (-Dot(c, n) / denominator);
        const VectorF velocity = a.mWorkVelocity + nj * a.mInverseMass;
        const float angular = a.mWorkAngularVelocity - a.mInverseInertia * Cross(r, nj);
        if (!AllFinite(velocity.mX, velocity.mY, angular)) return;
        a.mWorkVelocity = velocity;
        a.mWorkAngularVelocity = angular;
        return;
    }
    if (!mToyB) return;
    Toy& b = *mToyB;
    const VectorF ra = Turned(mAnchorA, a.mOrientation);
    const VectorF rb = Turned(mAnchorB, b.mOrientation);
    const VectorF anchorA = ra + a.mPosition;
    const VectorF anchorB = rb + b.mPosition;
    const VectorF error = anchorA - anchorB;
    // Between two toys nearly the whole gap is taken in one tick: 0.3 at 60 ticks per second adds
    // about 17.8. This impulse is not added to mConstraint, so drift correction does not count
    // toward breaking.
    const VectorF c = (a.GetPointVelocity(anchorA) - b.GetPointVelocity(anchorB)) + error * mInvDt * 0.99f;
    VectorF n = c;
    n.MakeUnit();
    const float ran = Cross(ra, n);
    const float rbn = Cross(rb, n);
    const float denominator =
        a.mInverseMass + b.mInverseMass + a.mInverseInertia * (ran * ran) + b.mInverseInertia * (rbn * rbn);
    if (denominator == 0) return;
    const VectorF nj = n * (-Dot(c, n) / denominator);
    const VectorF velocityA = a.mWorkVelocity + nj * a.mInverseMass;
    const float angularA = a.mWorkAngularVelocity - a.mInverseInertia * Cross(ra, nj);
    const VectorF velocityB = b.mWorkVelocity - nj * b.mInverseMass;
    const float angularB = b.mWorkAngularVelocity + b.mInverseInertia * Cross(rb, nj);
    if (!AllFinite(velocityA.mX, velocityA.mY, angularA, velocityB.mX, velocityB.mY, angularB)) return;
    a.mWorkVelocity = velocityA;
    a.mWorkAngularVelocity = angularA;
    b.mWorkVelocity = velocityB;
    b.mWorkAngularVelocity = angularB;
}

void Joint::Measure() {
    // Drive changes made before this point are forgotten here, so whatever wakes toys on mChanged
    // has to read it earlier in the tick.
    mChanged = 0;
    mConstraintSquaredLength = mConstraint.mX * mConstraint.mX + mConstraint.mY * mConstraint.mY;
    if (mConstraintSquaredLength > mMaxConstraintSquaredLength) mMaxConstraintSquaredLength = mConstraintSquaredLength;
}

bool Joint::ShouldBreak() const {
    // A toy reduced to a triangle is what is left over from breaking.
    if (mToyA && mToyA->GetOutlinePointCount() == 3) return true;
    if (mToyB && mToyB->GetOutlinePointCount() == 3) return true;
    if (mGear && !mToyA && !mToyB) return true;
    const double x = mConstraint.mX;
    const double y = mConstraint.mY;
    // Squaring in double keeps a large float impulse from overflowing. A length equal to the break
    // force still holds. CoupleGear never adds to mConstraint, so a working gear gives a length of
    // 0.
    const float length = static_cast<float>(std::sqrt(x * x + y * y));
    return mBreakForce < length;
}

void Joint::BuildDebugGeometry(bool selected) {
    JointDebugLines& lines = mJointLines;
    lines.mPoints.Empty();
    lines.mColor = selected ? ColorRGBA(255, 255, 0, 255) : ColorRGBA(205, 200, 200, 255);
    // A plain world joint needs only toy A; a gear or a two-toy joint needs B as well, which is
    // what allows the dereference of mToyB below. Otherwise the line list stays empty and
    // ShowLines gets nothing to draw.
    if (mToyA && !((mGear || !mWorld) && !mToyB)) {
        const Toy& a = *mToyA;
        const VectorF anchorA = a.LocalToWorld(mAnchorA);
        AddLine(lines, a.mPosition, anchorA);
        AddMarker(lines, anchorA);
        if (mWorld && !mGear) {
            AddLine(lines, anchorA, mWorldPoint);
            AddMarker(lines, mWorldPoint);
        } else {
            const Toy& b = *mToyB;
            const VectorF anchorB = b.LocalToWorld(mAnchorB);
            AddLine(lines, b.mPosition, anchorB);
            AddMarker(lines, anchorB);
            if (mGear) AddLine(lines, a.mPosition, b.mPosition);
        }
    }
    ShowLines(mJointLinesBatch, lines);
}

void Joint::BuildConstraintDebugLine(bool selected) {
    JointDebugLines& lines = mConstraintLine;
    lines.mPoints.Empty();
    lines.mColor = selected ? ColorRGBA(0, 255, 255, 255) : ColorRGBA(0, 0, 255, 255);
    if (mToyA && !((mGear || !mWorld) && !mToyB)) {
        const VectorF anchorA = mToyA->LocalToWorld(mAnchorA);
        // Scaled down to fit the view: a constraint of length 500 draws a line of 5 units.
        AddLine(lines, anchorA, anchorA + mConstraint * 0.01f);
    }
    ShowLines(mConstraintLineBatch, lines);
}

}  // namespace ZRK
