// How a toy finds what it touches in a tick and keeps out of other toys: the
// point contacts of the outline's sweep, their resolved end positions, and the
// penetration piles built from the line contacts, shared with their partners
// and pushed back out.
//
// Where each runs (the toy stages):
// - BuildPiles (stage 3) and SharePiles (stage 4) run in parallel loops: they
//   read other toys but change only this toy.
// - UnPenetrate (stage 5) moves this toy's points and casts against the
//   points of other toys that move too: it runs serially in list order.
// - CollideTerrainPoints (stage 6) sweeps this toy's points, reading only what
//   no toy changes in the stage, and then files the toy in the hit-by lists of
//   the toys it hit. The sweeps and RespondTerrainContacts may run in a
//   parallel loop (the grid's casts keep stamps per thread); the filing then
//   follows serially in list order, which gives the lists the same order.
#include <cmath>
#include <cstring>

#include "scene/collision_grid.h"
#include "scene/mesh_geometry.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// How far a resolved point stays off the surface it hit.
const float kBackOff = 0.01f;
// An unpenetrated point ends just past the chord or just outside the other toy.
const float kUnPenetrateScale = 1.0001f;
const int32_t kPieceRoomForPiles = 32;

float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// Perpendicular of the lever arm from the position to the point: (-r.y, r.x).
VectorF ArmOf(const VectorF& point, const VectorF& position) {
    const VectorF r = point - position;
    return VectorF(-r.mY, r.mX);
}

// A toy's outline edge k (point k to k + 1, the last to the first).
bool EdgeOf(const Toy& toy, int32_t k, VectorF& start, VectorF& end) {
    const int32_t n = toy.mWorldPoints.mCount;
    if (n < 2 || k < 0 || k >= n) return false;
    start = toy.mWorldPoints[k];
    end = toy.mWorldPoints[NextOutlineIndex(k, n)];
    return true;
}

// The largest distance of the inside points (after the entry index up to the
// exit index) from the chord line entry -> exit; 0 when there is none.
float PileDepth(const Toy& toy, VectorF entry, VectorF exit, int32_t entryIndex, int32_t exitIndex) {
    const int32_t n = toy.mWorldPoints.mCount;
    const int32_t inside = WrapOutlineIndex(exitIndex - entryIndex, n);
    float largest = -1.0f;
    for (int32_t k = 1; k <= inside; ++k) {
        const VectorF q = toy.mWorldPoints[WrapOutlineIndex(entryIndex + k, n)];
        VectorF foot;
        if (!FootOfPerpendicular(entry, exit, q, foot)) continue;
        const float squared = (q - foot).GetLengthSquared();
        if (squared > largest) largest = squared;
    }
    return largest >= 0.0f ? std::sqrt(largest) : 0.0f;
}

}  // namespace

void Toy::ResetPiles() {
    if (mPilesReady) return;
    mImpulseAccumulator = ImpulseAccumulator{0, 0, 0, 0, 0, 0};
    mPiles.Resize(kPieceRoomForPiles, 0);
    mPiles.mGrowBy = kPieceRoomForPiles;
    mHitBy.Resize(2 * mWorldPoints.mCount, 0);
    mHitBy.mGrowBy = 32;
    mPilesReady = 1;
}

// ---------------------------------------------------------------------------
// Penetration piles

void Toy::BuildPiles() {
    mPiles.Empty();
    const int32_t n = mWorldPoints.mCount;
    if (n < 3) return;
    const int32_t count = mLineContacts.mCount;
    for (int32_t i = 0; i < count; ++i) {
        const ContactRecord& in = mLineContacts[i];
        if (!in.mEntering || in.mPair < 0 || in.mPair >= count) continue;
        const ContactRecord& out = mLineContacts[in.mPair];
        if (out.mEntering) continue;
        const int32_t aIn = in.mEdgeIndex;
        const int32_t aOut = out.mEdgeIndex;
        VectorF aInStart, aInEnd, aOutStart, aOutEnd;
        if (!EdgeOf(*this, aIn, aInStart, aInEnd) || !EdgeOf(*this, aOut, aOutStart, aOutEnd)) continue;

        PenetrationPile pile;
        std::memset(static_cast<void*>(&pile), 0, sizeof(pile));
        pile.mEntryIndex = aIn;
        pile.mExitIndex = aOut;
        pile.mOtherExitIndex = -1;
        pile.mOtherEntryIndex = -1;
        pile.mUnused = -1;
        if (in.mToyEdge) {
            if (!out.mToyEdge || out.mToyEdge->mToy != in.mToyEdge->mToy || !in.mToyEdge->mToy) continue;
            const Toy& other = *in.mToyEdge->mToy;
            const int32_t m = other.mWorldPoints.mCount;
            const int32_t bIn = in.mToyEdge->mEdgeIndex;
            const int32_t bOut = out.mToyEdge->mEdgeIndex;
            VectorF bInStart, bInEnd, bOutStart, bOutEnd;
            if (!EdgeOf(other, bIn, bInStart, bInEnd) || !EdgeOf(other, bOut, bOutStart, bOutEnd)) continue;
            if (!SegmentIntersection(aInStart, aInEnd, bInStart, bInEnd, pile.mEntryPoint) ||
                !SegmentIntersection(aOutStart, aOutEnd, bOutStart, bOutEnd, pile.mExitPoint))
                continue;
            // A chain longer than two thirds of either outline is a toy deep
            // inside the other, where the chord means nothing.
            if (WrapOutlineIndex(aOut - aIn, n) > 2 * n / 3 || WrapOutlineIndex(bIn - bOut, m) > 2 * m / 3) continue;
            pile.mOtherToy = in.mToyEdge->mToy;
            pile.mOtherExitIndex = bOut;
            pile.mOtherEntryIndex = bIn;
        } else if (in.mTerrainEdge) {
            if (!out.mTerrainEdge) continue;
            if (!SegmentIntersection(aInStart, aInEnd, in.mTerrainEdge->mStart, in.mTerrainEdge->mEnd,
                                     pile.mEntryPoint) ||
                !SegmentIntersection(aOutStart, aOutEnd, out.mTerrainEdge->mStart, out.mTerrainEdge->mEnd,
                                     pile.mExitPoint))
                continue;
            pile.mEntryEdge = in.mTerrainEdge;
            pile.mExitEdge = out.mTerrainEdge;
        } else {
            continue;
        }
        pile.mDepth = PileDepth(*this, pile.mEntryPoint, pile.mExitPoint, aIn, aOut);
        pile.mSharedDepth = pile.mDepth;
        mPiles.Add(pile);
    }
}

int32_t Toy::FindPartnerPile(const PenetrationPile& pile, const Toy& other) const {
    for (int32_t i = 0; i < other.mPiles.mCount; ++i) {
        const PenetrationPile& p = other.mPiles[i];
        if (p.mOtherToy != this) continue;
        if ((p.mEntryIndex == pile.mOtherExitIndex && p.mExitIndex == pile.mOtherEntryIndex) ||
            (p.mEntryIndex == pile.mOtherEntryIndex && p.mExitIndex == pile.mOtherExitIndex))
            return i;
    }
    return -1;
}

void Toy::SharePiles() {
    for (PenetrationPile& pile : mPiles) {
        if (!pile.mOtherToy) continue;
        const int32_t partner = FindPartnerPile(pile, *pile.mOtherToy);
        if (partner >= 0) pile.mSharedDepth += pile.mOtherToy->mPiles[partner].mDepth;
    }
}

void Toy::UnPenetrate() {
    if (!gPhysicsSettings || !gPhysicsSettings->mUnPenetrate) return;
    const int32_t n = mWorldPoints.mCount;
    if (n < 3) return;
    for (const PenetrationPile& pile : mPiles) {
        const VectorF d = pile.mExitPoint - pile.mEntryPoint;
        const VectorF across(-d.mY, d.mX);
        const int32_t inside = WrapOutlineIndex(pile.mExitIndex - pile.mEntryIndex, n);
        for (int32_t k = 1; k <= inside; ++k) {
            const int32_t index = WrapOutlineIndex(pile.mEntryIndex + k, n);
            const VectorF q = mWorldPoints[index];
            VectorF foot;
            if (!LineIntersectionPoint(pile.mEntryPoint, pile.mExitPoint, q, q + across, foot)) continue;
            if (!(Cross(d, foot - q) >= 0.0f)) continue;  // already on the outer side
            VectorF crossing;
            const bool leaves =
                pile.mOtherToy && mGrid && mGrid->CastNearestFraction(q, foot, pile.mOtherToy, crossing);
            const VectorF move = ((leaves ? crossing : foot) - q) * kUnPenetrateScale;
            mWorldPoints[index] = q + move;
        }
    }
    if (mWorldPoints.mCapacity > n) mWorldPoints.mItems[n] = mWorldPoints[0];
}

// ---------------------------------------------------------------------------
// Point contacts

void Toy::CollideTerrainPoints() {
    SweepPoints();
    FileHitBy();
}

void Toy::FileHitBy() {
    for (const ContactRecord& contact : mPointContacts) {
        if (!contact.mToyEdge || !contact.mToyEdge->mToy) continue;
        Toy* other = contact.mToyEdge->mToy;
        if (other->mHitBy.IndexOf(this) < 0) other->mHitBy.Add(this);
    }
}

void Toy::SweepPoints() {
    mPointContacts.Empty();
    const int32_t n = mWorldPoints.mCount;
    if (!mGrid || n == 0 || mPredictedPoints.mCount != n) return;
    const Robot* key = mDontBounceOffRobotLinked ? mRobot : nullptr;
    const bool testToys = !mDontBounceOffToys;
    for (int32_t i = n - 1; i >= 0; --i) {
        VectorF point;
        float fraction;
        GridSegment* terrainEdge;
        ToyEdge* toyEdge = nullptr;
        if (!mGrid->CastNearest(mWorldPoints[i], mPredictedPoints[i], this, key, &point, &fraction, &terrainEdge,
                                testToys ? &toyEdge : nullptr))
            continue;
        // A record only for a hit.
        ContactRecord contact;
        std::memset(static_cast<void*>(&contact), 0, sizeof(contact));
        contact.mPartnerIndex = -1;
        contact.mPair = -1;
        contact.mPoint = point;
        contact.mFraction = fraction;
        contact.mTerrainEdge = terrainEdge;
        contact.mToyEdge = toyEdge;
        if (contact.mToyEdge) {
            Toy* other = contact.mToyEdge->mToy;
            contact.mArmB = ArmOf(contact.mPoint, other->mPosition);
            VectorF start, end;
            VectorF direction(1, 0);
            if (EdgeOf(*other, contact.mToyEdge->mEdgeIndex, start, end)) direction = end - start;
            direction.MakeUnit();
            contact.mNormal = VectorF(direction.mY, -direction.mX);
            contact.mSlip = MaxF(mSlippery, other->mSlippery);
            contact.mBounce = -(1.0f + MinF(mRestitution, other->mRestitution));
            contact.mInverseMassSum = mInverseMass + other->mInverseMass;
        } else if (contact.mTerrainEdge) {
            contact.mNormal = contact.mTerrainEdge->mNormal;
            contact.mSlip = MaxF(mSlippery, contact.mTerrainEdge->mSlippery);
            contact.mBounce = -(1.0f + mRestitutionWithTerrain);
        } else {
            continue;
        }
        contact.mPointIndex = i;
        contact.mEdgeIndex = i;
        contact.mArmA = ArmOf(contact.mPoint, mPosition);
        mPointContacts.Add(contact);
    }
}

void Toy::RespondTerrainContacts() {
    const int32_t n = mWorldPoints.mCount;
    for (ContactRecord& contact : mPointContacts) {
        const int32_t b = contact.mPointIndex;
        if (b < 0 || b >= n || b >= mPointMotion.mCount || b >= mPredictedPoints.mCount) continue;
        if (!contact.mTerrainEdge) {
            contact.mResolved = mWorldPoints[b] + mPointMotion[b];
            continue;
        }
        VectorF backOff = mPointMotion[b];
        backOff.Normalize(kBackOff);
        VectorF start = contact.mPoint - backOff;
        const GridSegment* edge = contact.mTerrainEdge;
        // Slide along the surface by the tangential part of the motion, at
        // most twice meeting another edge on the way.
        for (int pass = 0; pass < 2; ++pass) {
            const VectorF d = mPredictedPoints[b] - start;
            const VectorF t = edge->mTangentFromAngle;
            const VectorF slide = (t * Dot(t, d)) * mSlippery;
            const VectorF target = start + slide;
            VectorF hit;
            GridSegment* hitEdge = nullptr;
            if (!mGrid || !mGrid->CastNearest(start, target, this, nullptr, &hit, nullptr, &hitEdge, nullptr)) {
                contact.mResolved = target;
                break;
            }
            edge = hitEdge;
            VectorF back = d;
            back.Normalize(kBackOff);
            start = hit - back;
            contact.mResolved = start;
        }
    }
}

}  // namespace ZRK
