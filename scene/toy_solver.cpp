// The impulse side of a toy: one velocity pass of the island solve over the
// toy's contacts, joints and piles, and the impulse accumulator.
//
// The contact and pile responses are not built yet: the five contact loops
// below give no impulse and report no work, so a pass does the joints alone.
// What the island solve expects of them:
// - SolveLineContacts / SolvePointContacts (first pass flag, running largest
//   squared approach speed of the pass, raised by every response): change the
//   work velocities of this toy and of the toy it touches at once; true when a
//   response gave an impulse.
// - SolveLineContactsOld / SolvePointContactsOld: the same for the older
//   response set, their impulses through AddImpulse.
// - SolvePiles: the pile impulses through AddImpulse; true when any was given.
#include "foundation/profiler.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"

namespace ZRK {

void AddToImpulseAccumulator(ImpulseAccumulator& acc, VectorF impulse, float angular) {
    if (impulse.mX > 0) {
        if (impulse.mX > acc.mMostPositiveX) acc.mMostPositiveX = impulse.mX;
    } else if (impulse.mX < acc.mMostNegativeX) {
        acc.mMostNegativeX = impulse.mX;
    }
    if (impulse.mY > 0) {
        if (impulse.mY > acc.mMostPositiveY) acc.mMostPositiveY = impulse.mY;
    } else if (impulse.mY < acc.mMostNegativeY) {
        acc.mMostNegativeY = impulse.mY;
    }
    if (angular > 0) {
        if (angular > acc.mMostPositiveAngular) acc.mMostPositiveAngular = angular;
    } else if (angular < acc.mMostNegativeAngular) {
        acc.mMostNegativeAngular = angular;
    }
}

void Toy::AddImpulse(float angular, VectorF impulse) {
    AddToImpulseAccumulator(mImpulseAccumulator, impulse, angular);
    if (gPhysicsSettings && gPhysicsSettings->mImmediateImpulses) ApplyImpulses();
}

void Toy::ApplyImpulses() {
    ImpulseAccumulator& acc = mImpulseAccumulator;
    const VectorF net(acc.mMostNegativeX + acc.mMostPositiveX, acc.mMostNegativeY + acc.mMostPositiveY);
    mWorkVelocity = mWorkVelocity + net * mInverseMass;
    mWorkAngularVelocity -= mInverseInertia * (acc.mMostNegativeAngular + acc.mMostPositiveAngular);
    acc = ImpulseAccumulator{0, 0, 0, 0, 0, 0};
    ClampVelocity(mWorkVelocity, mWorkAngularVelocity);
}

bool Toy::SolveVelocities(bool firstPass, float& maxApproach) {
    RaiseCounter(kProfilerSolverStepsCount);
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
        if (settings.mSolveJoints)
            for (Joint* joint : mJoints)
                if (joint->SolveVelocity()) work = true;
    }
    if (SolvePiles()) work = true;
    return work;
}

bool Toy::SolveLineContacts(bool firstPass, float& maxApproach) { return false; }

bool Toy::SolvePointContacts(bool firstPass, float& maxApproach) { return false; }

bool Toy::SolvePiles() { return false; }

bool Toy::SolveLineContactsOld(float& maxApproach) { return false; }

bool Toy::SolvePointContactsOld(bool firstPass, float& maxApproach) { return false; }

}  // namespace ZRK
