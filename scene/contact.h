// The records of what a toy touches in a tick: contacts (point and line
// contacts, and the crossings the grid's casts fill in), penetration piles,
// coverage records and explosion impulses.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

namespace ZRK {

class Toy;
class BendObject;
struct GridSegment;

// An outline index taken modulo the point count as a true modulo: -1 wraps to
// count - 1, so that chains of points across the outline's start count right.
// 0 for a count of 0 or less.
inline int32_t WrapOutlineIndex(int32_t index, int32_t count) {
    if (count <= 0) return 0;
    const int32_t r = index % count;
    return r < 0 ? r + count : r;
}

// The index after `index` on a closed outline of `count` points, for an index
// already in 0..count - 1: WrapOutlineIndex(index + 1, count) without the
// division.
inline int32_t NextOutlineIndex(int32_t index, int32_t count) { return index + 1 < count ? index + 1 : 0; }

// One toy edge in the grid: the outline index of the edge's start and its toy.
struct ToyEdge {
    int32_t mEdgeIndex;
    Toy* mToy;
};

// One contact of a toy. The grid's casts fill the crossing part; the contact
// code fills the rest.
struct ContactRecord {
    GridSegment* mTerrainEdge;  // the terrain edge hit, or null for a toy contact
    ToyEdge* mToyEdge;          // the other toy's edge hit, or null for terrain
    int32_t mPointIndex;        // this toy's outline point (the cast segment's index)
    float mFraction;            // where along the sweep the hit lies, 0..1
    VectorF mPoint;             // the contact point
    VectorF mResolved;          // where the point ends the tick
    VectorF mImpulse;           // impulse given at this contact during the tick
    VectorF mArmA;              // perpendicular of (point - this toy's position): (-r.y, r.x)
    VectorF mArmB;              // the same for the other toy
    VectorF mNormal;
    float mBounce;              // -(1 + restitution)
    float mSlip;                // blend factor of the response
    float mInverseMassSum;
    VectorF mScratchA;          // the responses' working point velocities
    VectorF mScratchB;
    // Line contacts only.
    int32_t mPartnerIndex;      // -1
    int32_t mEdgeIndex;         // this toy's crossing edge
    uint8_t mEntering;          // the cast enters the other body through the edge
    int32_t mPair;              // the exit crossing closing this one's span, -1 none
    VectorF mEdgeDirection;     // this toy's crossing edge, from its point to the next
};

// The chain of one toy's outline points that lies inside another toy or the terrain.
struct PenetrationPile {
    Toy* mOtherToy;             // null for a terrain pile
    GridSegment* mEntryEdge;    // terrain piles only
    GridSegment* mExitEdge;
    VectorF mEntryPoint;
    VectorF mExitPoint;
    int32_t mEntryIndex;        // this toy's outline index at the entry
    int32_t mExitIndex;         // and at the exit; the points after the entry up to the exit are inside
    int32_t mOtherExitIndex;
    int32_t mOtherEntryIndex;
    int32_t mUnused;            // -1
    float mDepth;
    float mSharedDepth;
    VectorF mImpulse;           // accumulated during the tick
};

// What one of the older contact responses gives: the impulse J for the toy
// that owns the contact (the other toy, if any, takes -J), and the angular
// impulses of both: r_A x J and -(r_B x J).
struct ContactImpulse {
    VectorF mImpulse;
    float mAngularA;
    float mAngularB;
};

// Which body covers an outline point, and whether the span to the next point
// lies wholly inside another body.
struct CoverageRecord {
    BendObject* mTerrain;
    Toy* mToy;
    uint8_t mCovered;
};

// An explosion impulse given to one outline point during the tick.
struct PointImpulse {
    int32_t mOutlineIndex;
    VectorF mImpulse;
};

// The extremes of the impulses of a tick, kept when impulses are collected.
struct ImpulseAccumulator {
    float mMostNegativeX, mMostNegativeY;
    float mMostPositiveX, mMostPositiveY;
    float mMostNegativeAngular, mMostPositiveAngular;

    // Keeps per axis and for the angular part only the extremes: a value > 0
    // replaces the most positive when larger, any other the most negative when smaller.
    void Add(const VectorF& impulse, float angular) {
        Keep(impulse.mX, mMostNegativeX, mMostPositiveX);
        Keep(impulse.mY, mMostNegativeY, mMostPositiveY);
        Keep(angular, mMostNegativeAngular, mMostPositiveAngular);
    }

private:
    static void Keep(float value, float& mostNegative, float& mostPositive) {
        if (value > 0.0f) {
            if (value > mostPositive) mostPositive = value;
        } else if (value < mostNegative) {
            mostNegative = value;
        }
    }
};

}  // namespace ZRK
