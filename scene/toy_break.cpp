// Breaking toys: the border triangle a bullet squashed, the split of a toy
// into two pieces and the pieces made into toys that carry on the parent's
// settings, motion, joints and linked particle systems.
#include "scene/break_polygon.h"
#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// An altitude shorter than this (squared) marks a squashed triangle.
const float kSquashedAltitudeSquared = 0.5f;

// Copies the first element just past the last counted one.
void CloseRing(Array<VectorF>& ring) {
    // The copy sits outside mCount, so code that reads point k + 1 of the last edge gets the first
    // point without wrapping. An empty ring, or one with no spare slot, is left as it is.
    if (ring.mCount > 0 && ring.mCapacity > ring.mCount) ring.mItems[ring.mCount] = ring.mItems[0];
}

// The piece whose mesh holds a world point: a when its mesh contains it, else b.
Toy* PieceHolding(Toy* a, Toy* b, const VectorF& world) {
    // A point that a's mesh doesn't hold goes to b untested, so the caller gets a piece even for a
    // point outside both. Both positions and orientations must be set before this is called.
    return a->mMesh.ContainsPoint(a->WorldToLocal(world)) ? a : b;
}

}  // namespace

// For every outline vertex, the triangles next to it along the outline: two
// outline corners among i - 2 .. i + 2 around it, or one outline neighbour
// and an inner vertex.
int32_t ToyMesh::PickBreakElement() const {
    const int32_t n = mOutlineCount;
    for (int32_t i = 0; i < n; ++i) {
        // With n = 8 and i = 0 these are m2 = 6, m1 = 7, p1 = 1 and p2 = 2.
        const int32_t m2 = WrapOutlineIndex(i - 2, n), m1 = WrapOutlineIndex(i - 1, n);
        const int32_t p1 = WrapOutlineIndex(i + 1, n), p2 = WrapOutlineIndex(i + 2, n);
        for (int32_t node = mVertexTriangles.First(i); node >= 0; node = mVertexTriangles.Next(node)) {
            const int32_t t = mVertexTriangles.mValues[node];
            if (t < 0 || t >= mTriangles.mCount) continue;
            const IndexTriangle& tri = mTriangles[t];
            int32_t others[2], k = 0;
            for (int32_t c = 0; c < 3 && k < 2; ++c)
                if (tri.mIndex[c] != i) others[k++] = tri.mIndex[c];
            if (k < 2) continue;
            const int32_t b = others[0], c = others[1];
            // Outline vertices come first in mVertices, so an index below n is on the outline and
            // the rest are inner.
            const bool bOutline = b < n, cOutline = c < n;
            if (!bOutline && !cOutline) continue;
            if (bOutline && cOutline) {
                auto pair = [&](int32_t x, int32_t y) { return (b == x && c == y) || (b == y && c == x); };
                // For i = 0 and n = 8 the pairs 6-7, 7-1 and 1-2 pass in either order; 2-6 does
                // not, as that triangle reaches across the toy.
                if (!pair(m2, m1) && !pair(m1, p1) && !pair(p1, p2)) continue;
            } else {
                const int32_t outline = bOutline ? b : c;
                if (outline != m1 && outline != p1) continue;
            }
            VectorF altitudes[3];
            if (!TriangleAltitudes(mVertices[tri.mIndex[0]], mVertices[tri.mIndex[1]], mVertices[tri.mIndex[2]],
                                   altitudes))
                continue;
            // The limit is squared, so an altitude below about 0.71 counts. The first such
            // triangle in outline order is returned, not the flattest one.
            for (const VectorF& altitude : altitudes)
                if (altitude.GetLengthSquared() < kSquashedAltitudeSquared) return t;
        }
    }
    return -1;
}

// Splits the mesh first, then sets up both pieces, and only then hands over joints and particle
// systems, which need the pieces' frames. Every false return comes before the handover, so the
// parent still has its joints and links.
bool Toy::BreakApart(Toy* a, Toy* b) {
    // The request is copied and cleared before any check, so a refused or failed split is not
    // tried again from the same request.
    const BreakRequest request = mBreakRequest;
    mBreakRequest.mOutlineIndex = -1;
    mBreakRequest.mElement = -1;
    if (!a || !b || a == b || a == this || b == this) return false;
    if (request.mOutlineIndex < 0 && request.mElement < 0) return false;
    // Only the upper bounds are tested here, because one of the two indices may be -1 as long as
    // the other is set.
    if (request.mOutlineIndex >= mMesh.mOutlineCount || request.mElement >= mMesh.mTriangles.mCount) return false;

    const BreakPolygonRequest split = {request.mOutlineIndex,     &a->mMesh,          &b->mMesh,
                                       mBreakLineDirectionShifter, mBreakLineRandomizer, mBreakToyCoreToo != 0,
                                       &mRandom,                   request.mImpulse};
    if (!BreakPolygon::Split(split, request.mElement, mMesh)) return false;
    // CopyFrom reads the piece's mesh, so it has to follow Split. It also creates the world points
    // that the loop below overwrites.
    a->CopyFrom(*this);
    b->CopyFrom(*this);

    // The pieces' outline points keep the parent's world places; the cut's
    // two ends only in piece 1.
    const int32_t n = mMesh.mOutlineCount < mWorldPoints.mCount ? mMesh.mOutlineCount : mWorldPoints.mCount;
    // UnPenetrate can move world points without moving the toy, so the parent's points may differ
    // from those CopyFrom worked out from the pose.
    for (int32_t i = 0; i < n && i < mMesh.mPieceMap.mCount; ++i) {
        const MeshIndexPair& map = mMesh.mPieceMap[i];
        if (map.mFirst != -1 && map.mFirst < a->mMesh.mOutlineCount && map.mFirst < a->mWorldPoints.mCount)
            a->mWorldPoints[map.mFirst] = mWorldPoints[i];
        else if (map.mSecond != -1 && map.mSecond < b->mMesh.mOutlineCount && map.mSecond < b->mWorldPoints.mCount)
            b->mWorldPoints[map.mSecond] = mWorldPoints[i];
    }
    // Point 0 may just have been overwritten, which would leave the closing copy from CopyFrom out
    // of date.
    CloseRing(a->mWorldPoints);
    CloseRing(b->mWorldPoints);

    // The two pieces are taken off the allowance and the rest is shared, with the odd one going to
    // b: 7 leaves 5, split into 2 and 3, while 2 or less leaves 0 for both.
    const int32_t budget = mBreakToyToMoreParts - 2 > 0 ? mBreakToyToMoreParts - 2 : 0;
    a->mBreakToyToMoreParts = budget / 2;
    b->mBreakToyToMoreParts = budget - budget / 2;

    // Each joint goes to the piece that holds its anchor, with the anchor in
    // that piece's frame and the inertia terms of the piece.
    for (Joint* joint : mJoints) {
        for (int32_t end = 0; end < 2; ++end) {
            Toy*& toy = end == 0 ? joint->mToyA : joint->mToyB;
            VectorF& anchor = end == 0 ? joint->mAnchorA : joint->mAnchorB;
            // The ends are handled separately because they may land in different pieces. End B of
            // a joint with mWorld set is skipped, so its anchor stays unchanged.
            if (toy != this || (end == 1 && joint->mWorld)) continue;
            const VectorF world = LocalToWorld(anchor);
            Toy* piece = PieceHolding(a, b, world);
            // When both ends land in the same piece, the joint is listed there once.
            if (piece->mJoints.IndexOf(joint) < 0) piece->mJoints.Add(joint);
            // toy and anchor are references into the joint, so these assignments change the joint
            // itself before its mass terms are updated.
            toy = piece;
            anchor = piece->WorldToLocal(world);
            joint->UpdateMassTermsForToy(piece);
        }
    }
    mJoints.Empty();

    // Counting down keeps the remaining indices valid if unlinking shortens the list.
    for (int32_t i = mLinkedItems.mCount - 1; i >= 0; --i) {
        ParticleSystem* system = mLinkedItems[i];
        // The link point is still in the parent's frame here, so it goes through world space
        // before the piece's frame replaces it.
        const VectorF world = LocalToWorld(system->mLinkPoint);
        system->mLinkedToy = nullptr;
        UnlinkItem(system);
        Toy* piece = PieceHolding(a, b, world);
        if (piece->mLinkedItems.IndexOf(system) < 0) piece->mLinkedItems.Add(system);
        system->mLinkedToy = piece;
        system->mLinkPoint = piece->WorldToLocal(world);
    }
    mLinkedItems.Empty();
    return true;
}

// Shape, area and mass come from this toy's own mesh, which must already be filled; the parent
// supplies settings, motion and pose.
void Toy::CopyFrom(const Toy& parent) {
    mMesh.mDeformedHowMuch = parent.mMesh.mDeformedHowMuch;
    mMesh.mDeformedCount = parent.mMesh.mDeformedCount;
    const int32_t n = mMesh.mOutlineCount;
    // Room for n + 1 points with n counted leaves the spare slot that CloseRing fills.
    if (mLocalPoints.Resize(n + 1, n)) {
        mLocalPoints.Write(0, n, mMesh.mVertices.mItems);
        CloseRing(mLocalPoints);
    }

    mAllowPlasticDeform = parent.mAllowPlasticDeform;
    mMinimalImpulseToDeform = parent.mMinimalImpulseToDeform;
    mMinimalImpulseToBreakHull = parent.mMinimalImpulseToBreakHull;
    mMinimalImpulseToBreakCore = parent.mMinimalImpulseToBreakCore;
    mMainTextureFn = parent.mMainTextureFn;
    mTexture = parent.mTexture;
    mDensity = parent.mDensity;
    mVolumeZ = parent.mVolumeZ;
    mOrigWeight = parent.mOrigWeight;
    mRestitution = parent.mRestitution;
    mSlippery = parent.mSlippery;
    mElasticity = parent.mElasticity;
    mName = parent.mName;
    mBalancer = parent.mBalancer;
    mBreakLineDirectionShifter = parent.mBreakLineDirectionShifter;
    mBreakLineRandomizer = parent.mBreakLineRandomizer;
    mBulletDeformResistance = parent.mBulletDeformResistance;
    mDontBounceOffToys = parent.mDontBounceOffToys;
    mDontBounceOffRobotLinked = parent.mDontBounceOffRobotLinked;
    mIsBullet = parent.mIsBullet;
    mBulletExplosion = parent.mBulletExplosion;
    mMaxSpeedSquared = parent.mMaxSpeedSquared;
    mMaxVelocityPlus = parent.mMaxVelocityPlus;
    mMaxVelocityMinus = parent.mMaxVelocityMinus;
    mMaxAngularVelocityPlus = parent.mMaxAngularVelocityPlus;
    mMaxAngularVelocityMinus = parent.mMaxAngularVelocityMinus;
    // Both pieces start with the parent's velocity and spin as they are, with no term added for
    // the distance between the centres.
    mVelocity = parent.mVelocity;
    mAngularVelocity = parent.mAngularVelocity;
    mWorkVelocity = parent.mWorkVelocity;
    mWorkAngularVelocity = parent.mWorkAngularVelocity;
    mPreviousVelocity = parent.mPreviousVelocity;
    mPreviousAngularVelocity = parent.mPreviousAngularVelocity;
    mAcceleration = parent.mAcceleration;
    mAngularAcceleration = parent.mAngularAcceleration;
    mForce = parent.mForce;
    mTorque = parent.mTorque;
    mGravity = parent.mGravity;
    SetDt(parent.mDt, parent.mInvDt, parent.mHalfDtSquared);
    // With no robot, SweepPoints passes a null key even when mDontBounceOffRobotLinked was copied
    // as set.
    mRobot = nullptr;

    mArea = mMesh.PolygonArea();
    UpdateMass();
    UpdateInertia();

    // The offset is in the parent's frame. For an unrotated parent at (10, 5), an offset of (3, 0)
    // puts the piece at (13, 5).
    mPosition = parent.LocalToWorld(mMesh.mPieceOffset);
    mOrientation = parent.mOrientation;
    mNewPosition = mPosition;
    mNewOrientation = mOrientation;
    SetOutline(mLocalPoints.mItems, n);
    // Rotation comes before the shift, because turning points already moved to mPosition would
    // swing them around the world origin.
    VectorFArray::Rotate(mWorldPoints.mItems, mWorldPoints.mCount, SinCosPair(mOrientation));
    VectorFArray::AddVector(mWorldPoints.mItems, mWorldPoints.mCount, mPosition);
    CloseRing(mWorldPoints);

    // ResetPiles returns at once while this flag is set. It sizes the hit-by list from the world
    // point count, so it must run after the outline is in place.
    mPilesReady = 0;
    ResetPiles();
    mBreakRequest.mOutlineIndex = -1;
    mBreakRequest.mElement = -1;
    mBreakRequest.mImpulse = VectorF(0, 0);
    // This covers joints the toy already lists; those BreakApart hands over later are updated
    // there.
    for (Joint* joint : mJoints) joint->UpdateMassTermsForToy(this);
    mDented = 1;
    UpdateSprite();
}

}  // namespace ZRK
