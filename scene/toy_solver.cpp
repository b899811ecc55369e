// The impulse side of a toy: one velocity pass of the island solve over the
// toy's contacts, joints and piles, the contact responses old and new, the
// impulse accumulator, and the pushes from outside the solve (explosions, gun
// shots, particle hits).
//
// The solver is sequential: every response reads the work velocities the one
// before it left, and the responses between two toys change both, so the toys
// of an island are solved in a fixed order; an island touches only its own
// toys. The island passes themselves (scene/island_solver.cpp) run the same
// responses over the contacts laid out once per tick.
#include <cmath>

#include "foundation/profiler.h"
#include "scene/collision_grid.h"
#include "scene/contact_response.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// Both components must be finite, so one overflowed or NaN component rejects the whole vector.
bool IsFinite(const VectorF& v) { return std::isfinite(v.mX) && std::isfinite(v.mY); }

}  // namespace

// ---------------------------------------------------------------------------
// Accumulator

void Toy::AddImpulse(float angular, VectorF impulse) {
    // Impulses can be added before any settings exist: they then go straight to the accumulator.
    // Note that Add takes the linear part first, while this method takes the angular part first.
    if (gPhysicsSettings)
        AddToyImpulse(*this, angular, impulse, *gPhysicsSettings);
    else
        mImpulseAccumulator.Add(impulse, angular);
}

void Toy::ApplyImpulses() { ApplyAccumulatedImpulses(*this); }

// ---------------------------------------------------------------------------
// One velocity pass

bool Toy::SolveVelocities(bool firstPass, float& maxApproach) {
    RaiseCounter(kProfilerSolverStepsCount);
    // A pass needs the settings to exist: unlike AddImpulse, nothing from here down has a path for
    // a null pointer.
    const PhysicsSettings& settings = *gPhysicsSettings;
    bool work = false;
    if (settings.mOldResponseFunctions) {
        if (SolveLineContactsOld(maxApproach)) work = true;
        if (SolvePointContactsOld(firstPass, maxApproach)) work = true;
        if (settings.mSolveJoints) {
            for (Joint* joint : mJoints) joint->SolveVelocityOld();
            if (mJoints.mCount > 0) work = true;  // the older joint step always counts as work
        }
    } else {
        if (SolveLineContacts(firstPass, maxApproach)) work = true;
        if (SolvePointContacts(firstPass, maxApproach)) work = true;
        // Here a joint counts as work only when it reports some, so a toy whose joints are
        // satisfied can end its pass with no work.
        if (settings.mSolveJoints)
            for (Joint* joint : mJoints)
                if (joint->SolveVelocity()) work = true;
    }
    // Piles are solved after either response set, under their own switch.
    if (SolvePiles()) work = true;
    return work;
}

// Gives the velocity of the contact's point on this toy, v - w * mArmA, from the work velocities
// as they stand now. The caller keeps scratch in the contact's mScratchA.
VectorF Toy::ContactPointVelocity(const ContactRecord& contact, bool firstPass, bool withElastic,
                                  VectorF& scratch) const {
    // The scratch value is the negated velocity, w x arm - v.
    scratch = contact.mArmA * mWorkAngularVelocity - mWorkVelocity;
    VectorF a = -scratch;
    const int32_t i = contact.mPointIndex;
    // Only the first pass adds the dent motion; later passes would otherwise respond to the same
    // motion again. The index test covers contacts with no outline point and toys with a shorter
    // motion list.
    if (firstPass && i >= 0 && i < mDeformMotion.mCount) {
        // Multiplying by mInvDt turns a displacement into a velocity: a dent motion of 0.02 with
        // elasticity 0.5 and mInvDt 60 adds 0.6.
        a = a + (mDeformMotion[i] * mElasticity) * mInvDt;
        // The elastic term sits inside the dent test, so a point without a dent motion entry gets
        // neither. The vertex velocity is turned by mOrientation before it is added, and the
        // mesh's list has its own length to check.
        if (withElastic && mAllowElasticDeform && i < mMesh.mVertexVelocity.mCount)
            a = a + (mMesh.mVertexVelocity[i] * mMesh.EDFrequency.mFrequency).Rotated(mOrientation);
    }
    return a;
}

bool Toy::RespondToyContact(ContactRecord& contact, bool firstPass, float& maxApproach) {
    if (!contact.mToyEdge || !contact.mToyEdge->mToy) return false;
    // Contacts between toys leave out the elastic vertex velocity; terrain contacts ask for it.
    const VectorF a = ContactPointVelocity(contact, firstPass, false, contact.mScratchA);
    return RespondBetweenToys(*this, *contact.mToyEdge->mToy, a, contact.mArmA, contact.mArmB, contact.mNormal,
                              contact.mBounce, contact.mSlip, contact.mInverseMassSum, *gPhysicsSettings,
                              contact.mImpulse, contact.mScratchB, maxApproach);
}

bool Toy::RespondTerrainContact(ContactRecord& contact, bool firstPass, float& maxApproach) {
    const VectorF a = ContactPointVelocity(contact, firstPass, true, contact.mScratchA);
    return RespondAgainstTerrain(*this, a, contact.mArmA, contact.mNormal, contact.mBounce, contact.mSlip,
                                 *gPhysicsSettings, contact.mImpulse, maxApproach);
}

bool Toy::SolveLineContacts(bool firstPass, float& maxApproach) {
    // This switch also stops the terrain contacts here, whereas SolveLineContactsOld applies it to
    // toy contacts alone.
    if (!gPhysicsSettings->mSolveLineColToyToy) return false;
    bool work = false;
    for (ContactRecord& contact : mLineContacts) {
        const VectorF v = GetPointVelocity(contact.mPoint);
        // Only a point moving against the edge is answered: for edge direction (1, 0), a velocity
        // of (0, -1) gives -1 and goes on. The negated comparison also skips NaN.
        if (!(Cross(contact.mEdgeDirection, v) < 0.0f)) continue;
        if (contact.mToyEdge) {
            // A toy contact must approach along the stored normal as well as pass the edge test
            // above.
            if (!(Dot(contact.mNormal, v) < 0.0f)) continue;
            // Both calls pass false instead of firstPass, so line contacts get no dent motion,
            // even on the first pass.
            if (RespondToyContact(contact, false, maxApproach)) work = true;
        } else if (contact.mTerrainEdge) {
            if (RespondTerrainContact(contact, false, maxApproach)) work = true;
        }
    }
    return work;
}

bool Toy::SolvePointContacts(bool firstPass, float& maxApproach) {
    // As with the line contacts, the switch stops terrain contacts too, which
    // SolvePointContactsOld keeps solving.
    if (!gPhysicsSettings->mSolvePntColToyToy) return false;
    bool work = false;
    // Walks from the last contact to the first, the reverse of SolvePointContactsOld. The order
    // shows in the result because each response changes what the next one reads.
    for (int32_t i = mPointContacts.mCount - 1; i >= 0; --i) {
        ContactRecord& contact = mPointContacts[i];
        if (contact.mTerrainEdge) {
            if (RespondTerrainContact(contact, firstPass, maxApproach)) work = true;
        } else if (contact.mToyEdge) {
            if (RespondToyContact(contact, firstPass, maxApproach)) work = true;
        }
    }
    return work;
}

// Pushes the two toys of each pile apart across the chord between its entry and exit points. It
// uses the older response between toys, whichever set solved the contacts.
bool Toy::SolvePiles() {
    if (!gPhysicsSettings->mSolvePenContacts) return false;
    bool work = false;
    float ownMaxApproach = 0;  // the piles do not raise the pass's running maximum
    for (PenetrationPile& pile : mPiles) {
        const VectorF chord = pile.mExitPoint - pile.mEntryPoint;
        // Cleared before the tests, so a pile that is skipped keeps no impulse from an earlier
        // pass.
        pile.mImpulse = VectorF(0, 0);
        // A chord of no length has no direction to push along.
        if (!pile.mOtherToy || chord.IsZero()) continue;
        // The chord turned a quarter: from entry (0, 0) to exit (4, 0) it gives (0, 4), made unit
        // (0, 1), and the push acts at the middle, (2, 0).
        VectorF normal(-chord.mY, chord.mX);
        normal.MakeUnit();
        const VectorF middle = (pile.mEntryPoint + pile.mExitPoint) * 0.5f;
        Toy& b = *pile.mOtherToy;
        ContactImpulse response;
        if (!RespondContactOldA(b, middle, GetPointVelocity(middle), normal, &pile.mImpulse, ownMaxApproach, response))
            continue;
        AddImpulse(response.mAngularA, response.mImpulse);
        // Only the linear part is negated here; mAngularB goes to b as the response left it.
        b.AddImpulse(response.mAngularB, -response.mImpulse);
        work = true;
    }
    return work;
}

// ---------------------------------------------------------------------------
// The older response set

bool Toy::RespondContactOldA(Toy& b, VectorF point, VectorF velocity, VectorF normal, VectorF* slot,
                             float& maxApproach, ContactImpulse& response) const {
    return RespondOldBetweenToys(*this, b, point - mPosition, point - b.mPosition, velocity, normal,
                                 MaxF(mSlippery, b.mSlippery), -(1.0f + MinF(mRestitution, b.mRestitution)),
                                 mInverseMass + b.mInverseMass, *gPhysicsSettings, slot, maxApproach, response);
}

// The response against something that cannot move, so only this toy's mass and inertia count. The
// caller adds the result; false means there is nothing to add and slot is unchanged.
bool Toy::RespondContactOldB(VectorF point, VectorF velocity, VectorF normal, VectorF* slot, float& maxApproach,
                             ContactImpulse& response) const {
    const VectorF rA = point - mPosition;
    const VectorF g = velocity;
    if (!(Dot(normal, g) < 0.0f)) return false;
    // Raised before the impulse is worked out, so an approach counts even if ImpulseMagnitude then
    // refuses it.
    RaiseMaxApproach(maxApproach, g);
    const VectorF o = ShapeResponseDirection(-g, normal, mSlippery, *gPhysicsSettings);
    const float crossA = Cross(rA, o);
    float j;
    // The squared length of o is in the divisor because the shaped direction need not be unit.
    // With o = (0, 1), no arm, inverse mass 0.5, restitution 0.5 and g = (0, -2), the terms are 3
    // and 0.5; their quotient 6 changes the velocity by 3, from -2 to 1, half the speed back.
    if (!ImpulseMagnitude(-(1.0f + mRestitutionWithTerrain) * Dot(o, g),
                          mInverseMass * o.GetLengthSquared() + mInverseInertia * (crossA * crossA), j))
        return false;
    const VectorF impulse = o * j;
    // Adds to the slot instead of replacing it, so a caller that wants one pass's impulse must
    // clear it first.
    if (slot) *slot = *slot + impulse;
    response.mImpulse = impulse;
    response.mAngularA = Cross(rA, impulse);
    response.mAngularB = 0;
    return true;
}

bool Toy::SolvePointContactsOld(bool firstPass, float& maxApproach) {
    const bool toyContacts = gPhysicsSettings->mSolvePntColToyToy != 0;
    bool work = false;
    for (ContactRecord& contact : mPointContacts) {
        const int32_t i = contact.mPointIndex;
        VectorF u = GetOutlinePointVelocity(i);
        // The same first-pass dent term as in ContactPointVelocity, without the elastic vertex
        // velocity.
        if (firstPass && i >= 0 && i < mDeformMotion.mCount) u = u + (mDeformMotion[i] * mElasticity) * mInvDt;
        ContactImpulse response;
        if (contact.mTerrainEdge) {
            // Terrain contacts take the normal from the terrain edge; toy contacts below use the
            // one stored in the contact.
            if (!RespondContactOldB(contact.mPoint, u, contact.mTerrainEdge->mNormal, &contact.mImpulse, maxApproach,
                                    response))
                continue;
            AddImpulse(response.mAngularA, response.mImpulse);
            work = true;
        } else if (contact.mToyEdge && contact.mToyEdge->mToy && toyContacts) {
            Toy& b = *contact.mToyEdge->mToy;
            if (!RespondContactOldA(b, contact.mPoint, u, contact.mNormal, &contact.mImpulse, maxApproach, response))
                continue;
            AddImpulse(response.mAngularA, response.mImpulse);
            b.AddImpulse(response.mAngularB, -response.mImpulse);
            work = true;
        }
    }
    return work;
}

bool Toy::SolveLineContactsOld(float& maxApproach) {
    const bool toyContacts = gPhysicsSettings->mSolveLineColToyToy != 0;
    const int32_t n = mWorldPoints.mCount;
    bool work = false;
    for (ContactRecord& contact : mLineContacts) {
        const int32_t k = contact.mEdgeIndex;
        // An edge needs two outline points and a valid start index; contacts without one are
        // passed over.
        if (n < 2 || k < 0 || k >= n) continue;
        const VectorF u = GetPointVelocity(contact.mPoint);
        // The edge is rebuilt from the current outline, where SolveLineContacts reads the stored
        // mEdgeDirection. Its length does not matter to the test below, which uses only the sign.
        const VectorF e = mWorldPoints[NextOutlineIndex(k, n)] - mWorldPoints[k];
        const bool against = Cross(e, u) < 0.0f;
        ContactImpulse response;
        if (contact.mTerrainEdge) {
            if (!against) continue;
            // For e = (2, 0) this gives (0, 1), so a velocity of (0, -1) is against both the edge
            // and the normal.
            VectorF normal(-e.mY, e.mX);
            normal.MakeUnit();
            if (RespondContactOldB(contact.mPoint, u, normal, &contact.mImpulse, maxApproach, response)) {
                AddImpulse(response.mAngularA, response.mImpulse);
                work = true;
            } else {
                contact.mImpulse = VectorF(0, 0);
            }
        } else if (contact.mToyEdge && contact.mToyEdge->mToy && toyContacts) {
            Toy& b = *contact.mToyEdge->mToy;
            // Cleared before the tests, so the contact holds this pass's impulse or zero.
            contact.mImpulse = VectorF(0, 0);
            const int32_t bn = b.mWorldPoints.mCount;
            const int32_t bk = contact.mToyEdge->mEdgeIndex;
            if (!against || bn < 2 || bk < 0 || bk >= bn) continue;
            VectorF r = b.mWorldPoints[NextOutlineIndex(bk, bn)] - b.mWorldPoints[bk];
            r.MakeUnit();
            // The edge of b is read with the opposite hand: for r = (1, 0) the normal below is (0,
            // -1), so u = (0, 1) passes here and also moves against that normal.
            if (!(Cross(r, u) > 0.0f)) continue;
            if (RespondContactOldA(b, contact.mPoint, u, VectorF(r.mY, -r.mX), &contact.mImpulse, maxApproach,
                                   response)) {
                AddImpulse(response.mAngularA, response.mImpulse);
                b.AddImpulse(response.mAngularB, -response.mImpulse);
                work = true;
            } else {
                contact.mImpulse = VectorF(0, 0);
            }
        }
    }
    return work;
}

// ---------------------------------------------------------------------------
// Pushes from outside the solve

void Toy::AddPointImpulse(VectorF push, int32_t outlineIndex) {
    if (outlineIndex < 0 || outlineIndex >= mWorldPoints.mCount) return;
    Wake();
    const VectorF r = mWorldPoints[outlineIndex] - mPosition;
    // The velocity change the push would give over one step if it acted on the mass alone.
    const VectorF u = (push * mInverseMass) * mDt;
    const float uu = u.GetLengthSquared();
    const VectorF perpendicular(r.mY, -r.mX);
    const float along = Dot(perpendicular, u);
    const float denominator = mInverseInertia * (along * along) + mInverseMass * uu;
    // A zero push (or a toy that cannot move) would divide 0 by 0 and carry
    // NaN into the accumulator and the dents: it only wakes the toy.
    if (!(uu > 0.0f) || !(denominator > 0.0f)) return;
    // With no lever arm this is push * mDt: push (20, 0), inverse mass 0.5 and mDt 0.1 give u =
    // (1, 0) and impulse (2, 0). With r = (0, 1) and inverse inertia 0.5 the divisor doubles to 1
    // and the impulse halves to (1, 0).
    const VectorF impulse = (u * uu) / denominator;
    if (!IsFinite(impulse)) return;
    PointImpulse record;
    record.mOutlineIndex = outlineIndex;
    record.mImpulse = impulse;
    // Kept per point beside the accumulated total; stage 7 of ToysStep clears both together,
    // before the explosions are applied.
    mPointImpulses.Add(record);
    mImpulseAccumulator.Add(impulse, -Cross(perpendicular, impulse));
}

// Treats push as the velocity of a projectile striking the toy, without subtracting the toy's own
// motion. It writes the work velocities directly, bypassing the accumulator, and returns false
// with nothing changed if the mass is not positive or j is not finite.
bool Toy::ApplyImpulseAt(VectorF worldPoint, VectorF push, float projectileMass) {
    if (!(projectileMass > 0.0f)) return false;
    VectorF n = push;
    n.MakeUnit();
    const VectorF r = worldPoint - mPosition;
    const float arm = Cross(r, n);
    // A fully elastic hit: the factor 2 of (1 + 1).
    const float j =
        -2.0f * Dot(push, n) / (mInverseInertia * (arm * arm) + 1.0f / projectileMass + mInverseMass);
    if (!std::isfinite(j)) return false;
    // j is negative, so subtracting moves the toy along the push. For push (10, 0) through the
    // centre, projectile mass 1 and inverse mass 0.25, j = -20 / 1.25 = -16 and the toy gains 4.
    mWorkVelocity = mWorkVelocity - (n * j) * mInverseMass;
    mWorkAngularVelocity += (mInverseInertia * arm) * j;
    return true;
}

bool Toy::ApplyImpulseAtLocalPoint(VectorF localPoint, VectorF push, float projectileMass) {
    return ApplyImpulseAt(LocalToWorld(localPoint), push, projectileMass);
}

// Bounces a particle off the outline edge that starts at outlineIndex, changing the toy and the
// particle together. Every false return comes before the first write, so a refused hit leaves both
// as they were.
bool Toy::RespondHit(VectorF& particleVelocity, int32_t outlineIndex, float restitution, float particleMass) {
    const int32_t n = mWorldPoints.mCount;
    if (!(particleMass > 0.0f) || n < 2 || outlineIndex < 0 || outlineIndex >= n) return false;
    const VectorF point = mWorldPoints[outlineIndex];
    const VectorF r = point - mPosition;
    VectorF normal = mWorldPoints[NextOutlineIndex(outlineIndex, n)] - point;
    normal = VectorF(normal.mY, -normal.mX);
    normal.MakeUnit();
    // The particle's velocity relative to the outline point; a particle already leaving along the
    // normal is refused below.
    const VectorF g = particleVelocity - GetOutlinePointVelocity(outlineIndex);
    if (!(Dot(normal, g) < 0.0f)) return false;
    const float arm = Cross(r, normal);
    const float k = 1.0f / particleMass + mInverseMass;
    float j;
    // With no arm, restitution 0.5, both masses 1 and an approach speed of 2, the terms are 3 and
    // 2, so j = 1.5: the toy and the particle each change by 1.5 in opposite directions, and the
    // relative speed goes from -2 to 1.
    if (!ImpulseMagnitude(-(1.0f + restitution) * Dot(g, normal),
                          mInverseInertia * (arm * arm) + k * normal.GetLengthSquared(), j))
        return false;
    mWorkVelocity = mWorkVelocity - (normal * j) * mInverseMass;
    mWorkAngularVelocity += (mInverseInertia * j) * arm;
    SleepTest();
    particleVelocity = particleVelocity + (normal * j) / particleMass;
    return true;
}

}  // namespace ZRK
