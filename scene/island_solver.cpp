#include "scene/island_solver.h"

#include "foundation/array.h"
#include "foundation/profiler.h"
#include "scene/contact_response.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// The contact kinds come first (IsContactRow).
enum SolverRowKind : uint8_t {
    kRowLineToy,
    kRowLineTerrain,
    kRowPointToy,
    kRowPointTerrain,
    kRowJoint,
    kRowPile,
};

// One response of a pass, with its terms for the tick (88 bytes, so that the
// rows of a large island stay in the core's cache from pass to pass).
struct SolverRow {
    uint8_t mKind;
    uint8_t mDeformTerm;   // point rows: the deformation velocity counts on the first pass
    uint8_t mElasticTerm;  // terrain point rows: and then also the mesh's vertex velocity
    float mBounce;         // piles: -(1 + the smaller restitution)
    Toy* mA;               // the toy that owns the contact or pile
    Toy* mB;               // the other toy; null against terrain and for joints
    void* mItem;           // the ContactRecord, Joint or PenetrationPile
    VectorF mArmA;  // contacts: the perpendicular arms; piles: the lever arms of the chord's middle
    VectorF mArmB;
    VectorF mNormal;
    float mSlip;
    float mInverseMassSum;
    VectorF mImpulse;  // the contact's or pile's accumulated impulse, written back after the passes
    VectorF mTermA;    // line rows: the contact point - A's position; point rows: the deformation velocity
    VectorF mTermB;    // line rows: A's own crossing edge; terrain point rows: the elastic vertex velocity
};

bool IsContactRow(const SolverRow& row) { return row.mKind <= kRowPointTerrain; }

float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// The rows of the island being solved on this thread; their room stays.
thread_local Array<SolverRow> tRows(256);

static_assert(sizeof(SolverRow) == 88, "a row's size");

void ContactRow(SolverRow& row, uint8_t kind, Toy& a, Toy* b, ContactRecord& contact) {
    row.mKind = kind;
    row.mDeformTerm = 0;
    row.mElasticTerm = 0;
    row.mA = &a;
    row.mB = b;
    row.mItem = &contact;
    row.mArmA = contact.mArmA;
    row.mArmB = contact.mArmB;
    row.mNormal = contact.mNormal;
    row.mBounce = contact.mBounce;
    row.mSlip = contact.mSlip;
    row.mInverseMassSum = contact.mInverseMassSum;
    row.mImpulse = contact.mImpulse;
    row.mTermA = VectorF(0, 0);
    row.mTermB = VectorF(0, 0);
}

Toy* OtherToy(const ContactRecord& contact) { return contact.mToyEdge ? contact.mToyEdge->mToy : nullptr; }

// The rows of one toy, in the order of Toy::SolveVelocities; false when the
// array cannot grow.
bool AddToyRows(Array<SolverRow>& rows, Toy& toy, const PhysicsSettings& settings) {
    SolverRow row;
    if (settings.mSolveLineColToyToy) {
        for (ContactRecord& contact : toy.mLineContacts) {
            if (contact.mToyEdge) {
                Toy* other = OtherToy(contact);
                if (!other) continue;  // the response would do nothing
                ContactRow(row, kRowLineToy, toy, other, contact);
            } else if (contact.mTerrainEdge) {
                ContactRow(row, kRowLineTerrain, toy, nullptr, contact);
            } else {
                continue;
            }
            row.mTermA = contact.mPoint - toy.mPosition;  // GetPointVelocity's lever arm
            row.mTermB = contact.mEdgeDirection;
            if (!rows.Add(row)) return false;
        }
    }
    if (settings.mSolvePntColToyToy) {
        for (int32_t i = toy.mPointContacts.mCount - 1; i >= 0; --i) {
            ContactRecord& contact = toy.mPointContacts[i];
            if (contact.mTerrainEdge) {
                ContactRow(row, kRowPointTerrain, toy, nullptr, contact);
            } else if (contact.mToyEdge) {
                Toy* other = OtherToy(contact);
                if (!other) continue;
                ContactRow(row, kRowPointToy, toy, other, contact);
            } else {
                continue;
            }
            // The first pass's terms, as ContactPointVelocity adds them.
            const int32_t k = contact.mPointIndex;
            if (k >= 0 && k < toy.mDeformMotion.mCount) {
                row.mDeformTerm = 1;
                row.mTermA = (toy.mDeformMotion[k] * toy.mElasticity) * toy.mInvDt;
                if (row.mKind == kRowPointTerrain && toy.mAllowElasticDeform && k < toy.mMesh.mVertexVelocity.mCount) {
                    row.mElasticTerm = 1;
                    row.mTermB = (toy.mMesh.mVertexVelocity[k] * toy.mMesh.EDFrequency.mFrequency).Rotated(toy.mOrientation);
                }
            }
            if (!rows.Add(row)) return false;
        }
    }
    if (settings.mSolveJoints) {
        for (Joint* joint : toy.mJoints) {
            row = SolverRow{};
            row.mKind = kRowJoint;
            row.mA = &toy;
            row.mItem = joint;
            if (!rows.Add(row)) return false;
        }
    }
    if (settings.mSolvePenContacts) {
        for (PenetrationPile& pile : toy.mPiles) {
            // Every pass clears a pile's impulse first; piles against terrain
            // and chords of no length stop there.
            pile.mImpulse = VectorF(0, 0);
            const VectorF chord = pile.mExitPoint - pile.mEntryPoint;
            if (!pile.mOtherToy || chord.IsZero()) continue;
            Toy& other = *pile.mOtherToy;
            row = SolverRow{};
            row.mKind = kRowPile;
            row.mA = &toy;
            row.mB = &other;
            row.mItem = &pile;
            VectorF normal(-chord.mY, chord.mX);
            normal.MakeUnit();
            const VectorF middle = (pile.mEntryPoint + pile.mExitPoint) * 0.5f;
            row.mNormal = normal;
            row.mArmA = middle - toy.mPosition;
            row.mArmB = middle - other.mPosition;
            row.mSlip = MaxF(toy.mSlippery, other.mSlippery);
            row.mBounce = -(1.0f + MinF(toy.mRestitution, other.mRestitution));
            row.mInverseMassSum = toy.mInverseMass + other.mInverseMass;
            if (!rows.Add(row)) return false;
        }
    }
    return true;
}

// One pass over the rows; true when any response did work.
bool RunPass(SolverRow* rows, int32_t count, bool firstPass, const PhysicsSettings& settings, float& maxApproach) {
    bool work = false;
    VectorF scratchB;
    for (int32_t r = 0; r < count; ++r) {
        SolverRow& row = rows[r];
        Toy& a = *row.mA;
        switch (row.mKind) {
            case kRowLineToy: {
                const VectorF v = a.GetVelocityAtArm(row.mTermA);
                if (!(Cross(row.mTermB, v) < 0.0f) || !(Dot(row.mNormal, v) < 0.0f)) break;
                const VectorF point = -ResponseScratch(a, row.mArmA);
                if (RespondBetweenToys(a, *row.mB, point, row.mArmA, row.mArmB, row.mNormal, row.mBounce, row.mSlip,
                                       row.mInverseMassSum, settings, row.mImpulse, scratchB, maxApproach))
                    work = true;
                break;
            }
            case kRowLineTerrain: {
                const VectorF v = a.GetVelocityAtArm(row.mTermA);
                if (!(Cross(row.mTermB, v) < 0.0f)) break;
                const VectorF point = -ResponseScratch(a, row.mArmA);
                if (RespondAgainstTerrain(a, point, row.mArmA, row.mNormal, row.mBounce, row.mSlip, settings,
                                          row.mImpulse, maxApproach))
                    work = true;
                break;
            }
            case kRowPointToy: {
                VectorF point = -ResponseScratch(a, row.mArmA);
                if (firstPass && row.mDeformTerm) point = point + row.mTermA;
                if (RespondBetweenToys(a, *row.mB, point, row.mArmA, row.mArmB, row.mNormal, row.mBounce, row.mSlip,
                                       row.mInverseMassSum, settings, row.mImpulse, scratchB, maxApproach))
                    work = true;
                break;
            }
            case kRowPointTerrain: {
                VectorF point = -ResponseScratch(a, row.mArmA);
                if (firstPass && row.mDeformTerm) {
                    point = point + row.mTermA;
                    if (row.mElasticTerm) point = point + row.mTermB;
                }
                if (RespondAgainstTerrain(a, point, row.mArmA, row.mNormal, row.mBounce, row.mSlip, settings,
                                          row.mImpulse, maxApproach))
                    work = true;
                break;
            }
            case kRowJoint:
                if (static_cast<Joint*>(row.mItem)->SolveVelocity()) work = true;
                break;
            case kRowPile: {
                Toy& b = *row.mB;
                row.mImpulse = VectorF(0, 0);
                float ownMaxApproach = 0;  // the piles do not raise the pass's running maximum
                ContactImpulse response;
                if (!RespondOldBetweenToys(a, b, row.mArmA, row.mArmB, a.GetVelocityAtArm(row.mArmA), row.mNormal,
                                           row.mSlip, row.mBounce, row.mInverseMassSum, settings, &row.mImpulse,
                                           ownMaxApproach, response))
                    break;
                AddToyImpulse(a, response.mAngularA, response.mImpulse, settings);
                AddToyImpulse(b, response.mAngularB, -response.mImpulse, settings);
                work = true;
                break;
            }
        }
    }
    return work;
}

// The older response set, toy by toy through Toy::SolveVelocities.
int32_t RunOlderPasses(Toy* const* toys, int32_t count, const PhysicsSettings& settings) {
    bool didWork = false;  // not cleared between passes
    int32_t pass = 0;
    while (pass < settings.mVelIterations) {
        float maxApproach = 0;
        for (int32_t i = 0; i < count; ++i)
            if (toys[i]->SolveVelocities(pass == 0, maxApproach)) didWork = true;
        if (!settings.mImmediateImpulses && didWork)
            for (int32_t i = 0; i < count; ++i) toys[i]->ApplyImpulses();
        ++pass;
        if (settings.mMaxvABPSquared > maxApproach || !didWork) break;
    }
    return pass;
}

}  // namespace

int32_t RunVelocityPasses(Toy* const* toys, int32_t count) {
    const PhysicsSettings& settings = *gPhysicsSettings;
    if (count <= 0 || settings.mVelIterations <= 0) return 0;
    Array<SolverRow>& rows = tRows;
    rows.Empty();
    bool laidOut = !settings.mOldResponseFunctions;
    for (int32_t i = 0; laidOut && i < count; ++i) laidOut = AddToyRows(rows, *toys[i], settings);
    // Without room for the rows the toys solve themselves, as they would anyway.
    if (!laidOut) return RunOlderPasses(toys, count, settings);

    bool didWork = false;  // not cleared between passes
    int32_t pass = 0;
    while (pass < settings.mVelIterations) {
        float maxApproach = 0;
        if (RunPass(rows.mItems, rows.mCount, pass == 0, settings, maxApproach)) didWork = true;
        if (!settings.mImmediateImpulses && didWork)
            for (int32_t i = 0; i < count; ++i) toys[i]->ApplyImpulses();
        ++pass;
        if (settings.mMaxvABPSquared > maxApproach || !didWork) break;
    }
    RaiseCounterBy(kProfilerSolverStepsCount, count * pass);

    for (const SolverRow& row : rows) {
        if (IsContactRow(row))
            static_cast<ContactRecord*>(row.mItem)->mImpulse = row.mImpulse;
        else if (row.mKind == kRowPile)
            static_cast<PenetrationPile*>(row.mItem)->mImpulse = row.mImpulse;
    }
    return pass;
}

}  // namespace ZRK
