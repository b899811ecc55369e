// The per-toy steps of a tick that are not contacts or impulses: gravity and
// forces into the work velocity, the limits, the predicted outline, the
// commit of the new pose, sleep and the velocity measurements. Each changes
// only its own toy (apart from the statistics counters), so the stages run
// them in parallel loops.
#include <emmintrin.h>

#include <cmath>
#include <utility>

#include "foundation/profiler.h"
#include "foundation/text.h"
#include "scene/joint.h"
#include "scene/mesh_geometry.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"
#include "scene/toy_grid.h"

namespace ZRK {

namespace {

const float kMaxSpeed = Toy::kMaxSpeed;
const float kMaxAngularSpeed = Toy::kMaxAngularSpeed;
// Calm enough to count toward sleep: squared speed and angular speed.
const float kSleepSpeedSquared = 40.0f;
const float kSleepAngularSpeed = 0.15f;
// Torque per radian that turns a balancer toy back upright.
const float kBalancerTorque = 1000.0f;

}  // namespace

void ClampVelocityVector(VectorF& velocity) {
    if (velocity.GetLengthSquared() > kMaxSpeed * kMaxSpeed) {
        const double x = velocity.mX, y = velocity.mY;
        const double length = std::sqrt(x * x + y * y);
        if (std::isinf(velocity.GetLengthSquared()) && std::isfinite(length)) {
            // The squared length overflowed: the direction is taken in double precision.
            velocity = VectorF(static_cast<float>(x / length * kMaxSpeed), static_cast<float>(y / length * kMaxSpeed));
        } else {
            velocity.Normalize(kMaxSpeed);
        }
        RaiseCounter(kProfilerToysLimitedVelocityCount);
    }
}

void Toy::ClampVelocity(VectorF& velocity, float& angularVelocity) {
    ClampVelocityVector(velocity);
    if (angularVelocity < -kMaxAngularSpeed) {
        angularVelocity = -kMaxAngularSpeed;
        RaiseCounter(kProfilerToysLimitedAngVelocityCount);
    } else if (angularVelocity > kMaxAngularSpeed) {
        angularVelocity = kMaxAngularSpeed;
        RaiseCounter(kProfilerToysLimitedAngVelocityCount);
    }
}

void Toy::PrePlay(VectorF gravity) {
    mGravity = gravity;
    if (mBalancer) {
        // Back toward orientation 0 the short way.
        const float a = WrapToRange(mNewOrientation, 0, kTwoPi);
        if (a < kPi)
            mTorque -= kBalancerTorque * a;
        else
            mTorque += kBalancerTorque * (kTwoPi - a);
    }
    Deform();
    RefitShape();
    IntegrateForces();
    CastOutlineInGrid(*this);
}

void Toy::IntegrateForces() {
    mPreviousVelocity = mVelocity;
    mPreviousAngularVelocity = mAngularVelocity;
    mVelocity = mWorkVelocity;
    mAngularVelocity = mWorkAngularVelocity;

    // Forces are accelerations: nothing here is divided by the mass.
    mAcceleration = mForce + mGravity - mVelocity * mAirFriction;
    mAngularAcceleration = mTorque - mAirAngularFriction * mAngularVelocity;
    mForce = VectorF(0, 0);
    mTorque = 0;

    mWorkVelocity = mWorkVelocity + mAcceleration * mDt;
    mWorkAngularVelocity += mAngularAcceleration * mDt;
    ClampVelocity(mWorkVelocity, mWorkAngularVelocity);

    mDisplacement = mWorkVelocity * mDt;
    mRotation = mDt * mWorkAngularVelocity;
    mNewPosition = mPosition + mDisplacement;
    mNewOrientation = mOrientation + mRotation;
}

void Toy::Integrate() {
    mDisplacement = mWorkVelocity * mDt;
    mRotation = mWorkAngularVelocity * mDt;
    mNewPosition = mPosition + mDisplacement;
    mNewOrientation = mOrientation + mRotation;
}

void Toy::PostIntegrate() {
    PredictWorldPoints();
    mHitBy.Empty();
}

void Toy::PredictWorldPoints() {
    const int32_t n = mWorldPoints.mCount;
    if (n == 0) return;
    if (mPointMotion.mCount != n || mPredictedPoints.mCount != n || mDeformMotion.mCount != n ||
        mPredictedPoints.mCapacity < n + 1)
        return;
    // The current local shape: the mesh's outline, or the rest outline of a
    // toy without a mesh.
    const VectorF* local = mMesh.mVertices.mCount >= n ? mMesh.mVertices.mItems
                           : mLocalPoints.mCount >= n  ? mLocalPoints.mItems
                                                       : nullptr;
    if (!local) return;
    const VectorF* world = mWorldPoints.mItems;
    VectorF* motion = mPointMotion.mItems;
    VectorF* shape = mDeformMotion.mItems;
    VectorF* predicted = mPredictedPoints.mItems;
    const VectorF turn = SinCosPair(mNewOrientation - mOrientation);
    const VectorF pose = SinCosPair(mNewOrientation);
    const VectorF position = mPosition;
    const VectorF newPosition = mNewPosition;
    // Each point in one pass, each value computed as by whole-array steps;
    // two points at a time in the four lanes (x0, y0, x1, y1), with the same
    // operations on each value as the single point below.
    int32_t i = 0;
    const __m128 turnSin = _mm_set1_ps(turn.mX), turnCos = _mm_set1_ps(turn.mY);
    const __m128 poseSin = _mm_set1_ps(pose.mX), poseCos = _mm_set1_ps(pose.mY);
    const __m128 centre = _mm_setr_ps(position.mX, position.mY, position.mX, position.mY);
    const __m128 target = _mm_setr_ps(newPosition.mX, newPosition.mY, newPosition.mX, newPosition.mY);
    // (x c + y s, y c - x s) of each point.
    auto rotated = [](__m128 v, __m128 s, __m128 c) {
        const __m128 straight = _mm_mul_ps(v, c);
        const __m128 crossed = _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)), s);
        const __m128 sums = _mm_add_ps(straight, crossed);
        const __m128 differences = _mm_sub_ps(straight, crossed);
        const __m128 mixed = _mm_shuffle_ps(sums, differences, _MM_SHUFFLE(3, 1, 2, 0));  // s0 s2 d1 d3
        return _mm_shuffle_ps(mixed, mixed, _MM_SHUFFLE(3, 1, 2, 0));
    };
    for (; i + 1 < n; i += 2) {
        const __m128 w = _mm_loadu_ps(&world[i].mX);
        const __m128 rigid = _mm_add_ps(rotated(_mm_sub_ps(w, centre), turnSin, turnCos), target);
        const __m128 now = _mm_add_ps(rotated(_mm_loadu_ps(&local[i].mX), poseSin, poseCos), target);
        const __m128 change = _mm_sub_ps(now, rigid);
        const __m128 moved = _mm_add_ps(_mm_sub_ps(rigid, w), change);
        _mm_storeu_ps(&shape[i].mX, change);
        _mm_storeu_ps(&motion[i].mX, moved);
        _mm_storeu_ps(&predicted[i].mX, _mm_add_ps(w, moved));
    }
    for (; i < n; ++i) {
        // Rigid prediction: the outline turned about the position by this
        // tick's rotation and moved to the new position.
        const VectorF rigid = RotatedBySinCos(world[i] - position, turn) + newPosition;
        // Shape prediction: the mesh's current outline at the new pose.
        const VectorF now = RotatedBySinCos(local[i], pose) + newPosition;
        // What the shape change adds, and the rigid motion; their sum is the point's motion.
        const VectorF change = now - rigid;
        const VectorF moved = (rigid - world[i]) + change;
        shape[i] = change;
        motion[i] = moved;
        predicted[i] = world[i] + moved;
    }
    predicted[n] = predicted[0];
}

void Toy::EndPlay() {
    ApplyImpulses();
    if (gPhysicsSettings && gPhysicsSettings->mSleepingEnabled)
        SleepTest();
    else
        mSleeping = 0;
    if (mSleeping) return;  // a sleeping toy keeps its pose
    CommitPoints();
    mPosition = mNewPosition;
    mOrientation = mNewOrientation;
}

void Toy::CommitPoints() {
    const int32_t n = mWorldPoints.mCount;
    if (n == 0 || mPredictedPoints.mCount != n) return;
    std::swap(mWorldPoints, mPredictedPoints);
    for (const ContactRecord& contact : mPointContacts)
        if (contact.mPointIndex >= 0 && contact.mPointIndex < n) mWorldPoints[contact.mPointIndex] = contact.mResolved;
    if (mWorldPoints.mCapacity > n) mWorldPoints.mItems[n] = mWorldPoints[0];
}

void Toy::SleepTest() {
    if (!mAllowSleep || (mDenySleepIfJointed && mJoints.mCount > 0)) {
        mSleeping = 0;  // the counter is kept
        return;
    }
    const bool touching =
        mPointContacts.mCount > 0 || mLineContacts.mCount > 0 || mPiles.mCount > 0 || mJoints.mCount > 0;
    if (touching && mWorkVelocity.GetLengthSquared() < kSleepSpeedSquared &&
        std::fabs(mWorkAngularVelocity) < kSleepAngularSpeed) {
        if (mSleepCounter < mTicksToSleep) ++mSleepCounter;
        if (mSleepCounter >= mTicksToSleep) mSleeping = 1;
        return;
    }
    mSleepCounter = 0;
    mSleeping = 0;
}

bool Toy::WakeJointed() {
    bool woke = false;
    for (int32_t i = mJoints.mCount - 1; i >= 0; --i) {
        Joint* joint = mJoints[i];
        if (!joint->mChanged) continue;
        if (joint->mToyA) joint->mToyA->Wake();
        if (joint->mToyB) joint->mToyB->Wake();
        woke = true;
    }
    return woke;
}

void Toy::StepVelocityRing() {
    ++mVelocityRingIndex;
    if (mVelocityRingIndex >= kVelocityRingSize || mVelocityRingIndex < 0) mVelocityRingIndex = 0;
    mVelocityRing[mVelocityRingIndex] = mWorkVelocity;
    mAngularVelocityRing[mVelocityRingIndex] = mWorkAngularVelocity;
    MeasureVelocities();
}

void Toy::MeasureVelocities() {
    if (mSleeping) return;
    const VectorF v = mVelocity;
    const float w = mAngularVelocity;
    const float speedSquared = v.GetLengthSquared();
    if (speedSquared > mMaxSpeedSquared) mMaxSpeedSquared = speedSquared;
    if (v.mX > 0) {
        if (v.mX > mMaxVelocityPlus.mX) mMaxVelocityPlus.mX = v.mX;
    } else if (v.mX < mMaxVelocityMinus.mX) {
        mMaxVelocityMinus.mX = v.mX;
    }
    if (v.mY > 0) {
        if (v.mY > mMaxVelocityPlus.mY) mMaxVelocityPlus.mY = v.mY;
    } else if (v.mY < mMaxVelocityMinus.mY) {
        mMaxVelocityMinus.mY = v.mY;
    }
    if (w > 0 && w > mMaxAngularVelocityPlus) mMaxAngularVelocityPlus = w;
    if (w < mMaxAngularVelocityMinus) mMaxAngularVelocityMinus = w;
}

}  // namespace ZRK
