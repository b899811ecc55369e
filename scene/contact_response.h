// The impulse responses of the velocity solver, shared by the toy's own
// solve functions and by the island passes: the same float operations in the
// same order wherever a response is computed, with the terms that stay the
// same through the passes of a tick handed in by the caller.
#pragma once

#include <cmath>

#include "foundation/vector.h"
#include "scene/contact.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"
#include "scene/value_limits.h"

namespace ZRK {

// The direction of a response's impulse, from o (against the point's own
// velocity) blended toward the normal by the slip: 0 pushes straight against
// the motion (full friction), 1 along the normal alone.
inline VectorF ShapeResponseDirection(VectorF o, const VectorF& normal, float slip, const PhysicsSettings& settings) {
    if (settings.mColNormal2Negate) o = -o;
    if (settings.mNormalizeResponseNormals1) o.MakeUnit();
    if (settings.mVectorAngleMorph)
        o = VectorF::LerpAngle(o, normal, slip, false);
    else
        o = o + (normal - o) * slip;
    if (settings.mNormalizeResponseNormals2) o.MakeUnit();
    return o;
}

// A response's impulse magnitude, or false when it has no meaning (a zero
// direction divides 0 by 0).
inline bool ImpulseMagnitude(float numerator, float denominator, float& j) {
    if (!(denominator > 0.0f)) return false;
    j = numerator / denominator;
    return std::isfinite(j);
}

inline void RaiseMaxApproach(float& maxApproach, const VectorF& approach) {
    const float squared = approach.GetLengthSquared();
    if (squared > maxApproach) maxApproach = squared;
}

// The responses' scratch value of a toy's point at lever arm `arm` (the
// perpendicular arm of a contact): arm x w - v, the negated point velocity.
inline VectorF ResponseScratch(const Toy& toy, const VectorF& arm) {
    return arm * toy.mWorkAngularVelocity - toy.mWorkVelocity;
}

// The impulse of a contact between toy a, whose point moves at
// `pointVelocity`, and toy b: on both toys' work velocities at once and into
// `impulseSum`. False when the point does not approach b along the normal, or
// when the impulse has no meaning or would not leave everything finite.
// Raises maxApproach to the squared approach speed; b's scratch value is left
// in scratchB.
__attribute__((always_inline)) inline bool RespondBetweenToys(Toy& a, Toy& b, const VectorF& pointVelocity,
                                                              const VectorF& armA, const VectorF& armB,
                                                              const VectorF& normal, float bounce, float slip,
                                                              float inverseMassSum, const PhysicsSettings& settings,
                                                              VectorF& impulseSum, VectorF& scratchB,
                                                              float& maxApproach) {
    scratchB = ResponseScratch(b, armB);
    const VectorF d = pointVelocity - (-scratchB);
    if (!(Dot(normal, d) < 0.0f)) return false;
    RaiseMaxApproach(maxApproach, d);
    const VectorF o = ShapeResponseDirection(-pointVelocity, normal, slip, settings);
    const float oArmA = Dot(armA, o);
    const float oArmB = Dot(armB, o);
    float j;
    if (!ImpulseMagnitude(bounce * Dot(d, o),
                          (oArmA * oArmA) * a.mInverseInertia + inverseMassSum * o.GetLengthSquared() +
                              (oArmB * oArmB) * b.mInverseInertia,
                          j))
        return false;
    const VectorF impulse = o * j;
    const VectorF velocityA = a.mWorkVelocity + impulse * a.mInverseMass;
    const float angularA = a.mWorkAngularVelocity - (oArmA * j) * a.mInverseInertia;
    const VectorF velocityB = b.mWorkVelocity - impulse * b.mInverseMass;
    const float angularB = b.mWorkAngularVelocity + (oArmB * j) * b.mInverseInertia;
    if (!AllFinite(impulse.mX, impulse.mY, velocityA.mX, velocityA.mY, angularA, velocityB.mX, velocityB.mY, angularB))
        return false;
    impulseSum = impulseSum + impulse;
    a.mWorkVelocity = velocityA;
    a.mWorkAngularVelocity = angularA;
    b.mWorkVelocity = velocityB;
    b.mWorkAngularVelocity = angularB;
    return true;
}

// The same against terrain, which does not move.
__attribute__((always_inline)) inline bool RespondAgainstTerrain(Toy& a, const VectorF& pointVelocity,
                                                                 const VectorF& armA, const VectorF& normal,
                                                                 float bounce, float slip,
                                                                 const PhysicsSettings& settings, VectorF& impulseSum,
                                                                 float& maxApproach) {
    const VectorF d = pointVelocity;
    if (!(Dot(normal, d) < 0.0f)) return false;
    RaiseMaxApproach(maxApproach, d);
    const VectorF o = ShapeResponseDirection(-pointVelocity, normal, slip, settings);
    const float oArmA = Dot(armA, o);
    float j;
    if (!ImpulseMagnitude(bounce * Dot(d, o),
                          (oArmA * oArmA) * a.mInverseInertia + a.mInverseMass * o.GetLengthSquared(), j))
        return false;
    const VectorF impulse = o * j;
    const VectorF velocity = a.mWorkVelocity + impulse * a.mInverseMass;
    const float angular = a.mWorkAngularVelocity - (oArmA * j) * a.mInverseInertia;
    if (!AllFinite(impulse.mX, impulse.mY, velocity.mX, velocity.mY, angular)) return false;
    impulseSum = impulseSum + impulse;
    a.mWorkVelocity = velocity;
    a.mWorkAngularVelocity = angular;
    return true;
}

// Toy::ApplyImpulses: the accumulator's net impulse (the sum of the extremes
// per axis) on the work velocities, unless that would leave them not finite;
// the accumulator cleared and the velocities limited.
inline void ApplyAccumulatedImpulses(Toy& toy) {
    ImpulseAccumulator& acc = toy.mImpulseAccumulator;
    const VectorF net(acc.mMostNegativeX + acc.mMostPositiveX, acc.mMostNegativeY + acc.mMostPositiveY);
    const VectorF velocity = toy.mWorkVelocity + net * toy.mInverseMass;
    const float angular =
        toy.mWorkAngularVelocity - toy.mInverseInertia * (acc.mMostNegativeAngular + acc.mMostPositiveAngular);
    // Impulses that overflowed are dropped rather than written.
    if (AllFinite(velocity.mX, velocity.mY, angular)) {
        toy.mWorkVelocity = velocity;
        toy.mWorkAngularVelocity = angular;
    }
    acc = ImpulseAccumulator{0, 0, 0, 0, 0, 0};
    if (Toy::NeedsClamp(toy.mWorkVelocity, toy.mWorkAngularVelocity))
        Toy::ClampVelocity(toy.mWorkVelocity, toy.mWorkAngularVelocity);
}

// Toy::AddImpulse: into the accumulator, applied at once while immediate
// impulses are on.
inline void AddToyImpulse(Toy& toy, float angular, const VectorF& impulse, const PhysicsSettings& settings) {
    toy.mImpulseAccumulator.Add(impulse, angular);
    if (settings.mImmediateImpulses) ApplyAccumulatedImpulses(toy);
}

// The older two-body response at a world point whose lever arms from a's and
// b's positions are rA and rB, a's point moving at `velocity`: false when the
// point does not approach along the normal; otherwise the impulse for a (b
// takes its opposite) and both angular impulses, the impulse also added into
// `slot` when given. negatedBounce is -(1 + the smaller restitution),
// inverseMassSum the two inverse masses added.
__attribute__((always_inline)) inline bool RespondOldBetweenToys(const Toy& a, const Toy& b, const VectorF& rA,
                                                                 const VectorF& rB, const VectorF& velocity,
                                                                 const VectorF& normal, float slip, float negatedBounce,
                                                                 float inverseMassSum, const PhysicsSettings& settings,
                                                                 VectorF* slot, float& maxApproach,
                                                                 ContactImpulse& response) {
    const VectorF g = velocity - b.GetVelocityAtArm(rB);
    if (!(Dot(normal, g) < 0.0f)) return false;
    RaiseMaxApproach(maxApproach, g);
    const VectorF o = ShapeResponseDirection(-g, normal, slip, settings);
    const float crossA = Cross(rA, o);
    const float crossB = Cross(rB, o);
    float j;
    if (!ImpulseMagnitude(negatedBounce * Dot(o, g),
                          inverseMassSum * o.GetLengthSquared() + a.mInverseInertia * (crossA * crossA) +
                              b.mInverseInertia * (crossB * crossB),
                          j))
        return false;
    const VectorF impulse = o * j;
    if (slot) *slot = *slot + impulse;
    response.mImpulse = impulse;
    response.mAngularA = Cross(rA, impulse);
    response.mAngularB = -Cross(rB, impulse);
    return true;
}

}  // namespace ZRK
