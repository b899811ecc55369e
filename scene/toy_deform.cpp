// Plastic deformation: the dent step of a tick, bullet dents, and the mesh's
// dent pushes, relaxation and move checks. A dent pushes the vertices around
// the point of impact; the relaxation lets springs along every edge spread it
// over the mesh, three times against springs that hold the shape reached so
// far; the move check keeps every triangle upright and near its rest size.
#include <cmath>

#include "foundation/os_time.h"
#include "foundation/profiler.h"
#include "scene/particle_system.h"
#include "scene/joint.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// Dent vectors per unit of impulse over mass: contacts, and explosion pushes.
const float kContactDentFactor = 0.005f;
const float kExplosionDentFactor = 0.05f;
// The dent of a large impulse grows with sqrt(L + 1) - 1, up to this factor.
const float kMaxDentGrowth = 2.0f;
const int32_t kRelaxRounds = 3;
const int32_t kRelaxStepsPerRound = 15;
// Bounds of a vertex move: an edge's length over its rest length (the
// squares of 0.02 and 2, compared with the plain ratio), and a triangle's
// area over its rest area.
const float kMinEdgeRatio = 0.0004f;
const float kMaxEdgeRatio = 4.0f;
const float kMinAreaRatio = 0.1f;
const float kMaxDentAreaRatio = 2.5f;
// A bullet's offset is halved up to this many times until the vertex may move.
const int32_t kBulletHalvings = 3;

bool EdgeRatioAllowed(const VectorF& a, const VectorF& b, float inverseRestLength) {
    const float ratio = (b - a).GetLength() * inverseRestLength;
    return ratio >= kMinEdgeRatio && ratio <= kMaxEdgeRatio;
}

// The dent of one impulse as a toy-local vector: J x factor / mass, grown
// with sqrt(L + 1) - 1 (at most 2), times the toy's deform power, shared
// between `count` impulses of its kind.
VectorF DentVector(const Toy& toy, const VectorF& impulse, float factor, int32_t count) {
    VectorF u = impulse * factor * toy.mInverseMass;
    float growth = std::sqrt(u.GetLength() + 1.0f) - 1.0f;
    if (growth > kMaxDentGrowth) growth = kMaxDentGrowth;
    u = u * toy.mDeformPower * growth / static_cast<float>(count);
    return u.Rotated(-toy.mOrientation);
}

// Where this thread's dent steps are timed: the statistics item itself, or a
// record of the caller's while a parallel stage runs.
thread_local ProfilerTimeRecord* tDeformTimer = nullptr;

void BeginDeformTime() {
    if (tDeformTimer)
        tDeformTimer->mStart = QueryPerformanceCounter();
    else
        gProfiler->BeginTime(kProfilerDeformationsPlaytime);
}

void EndDeformTime() {
    if (!tDeformTimer) {
        gProfiler->EndTime(kProfilerDeformationsPlaytime);
        return;
    }
    tDeformTimer->mEnd = QueryPerformanceCounter();
    tDeformTimer->mElapsed = tDeformTimer->mEnd - tDeformTimer->mStart;
    tDeformTimer->mSamples = 1;
}

}  // namespace

void SetDeformTimer(ProfilerTimeRecord* record) { tDeformTimer = record; }

// ---------------------------------------------------------------------------
// The toy's dent step

void Toy::Deform() {
    if (!mAllowPlasticDeform) return;
    BeginDeformTime();
    if (mPointContacts.mCount == 0 && mLineContacts.mCount == 0) {
        EndDeformTime();
        return;
    }

    // The strongest impulse of the last solve and where it struck.
    float strongest = -1.0f;
    int32_t index = -1;
    VectorF winner(0, 0);
    auto consider = [&](const VectorF& impulse, int32_t at) {
        const float squared = impulse.GetLengthSquared();
        if (squared > strongest) {
            strongest = squared;
            winner = impulse;
            index = at;
        }
    };
    for (const ContactRecord& contact : mPointContacts) consider(contact.mImpulse, contact.mPointIndex);
    for (const ContactRecord& contact : mLineContacts) consider(contact.mImpulse, contact.mEdgeIndex);
    for (const PenetrationPile& pile : mPiles) consider(pile.mImpulse, pile.mEntryIndex);
    for (const PointImpulse& push : mPointImpulses) consider(push.mImpulse * mMass, push.mOutlineIndex);
    const float magnitude = std::sqrt(strongest);
    if (magnitude > mMaxImpulse) mMaxImpulse = magnitude;

    if (mMinimalImpulseToDeform <= magnitude * mInverseMass && mMesh.SetupSprings() &&
        mMesh.mPreviousVertices.Assign(mMesh.mVertices)) {
        auto dent = [&](const VectorF& impulse, float factor, int32_t count, int32_t vertex) {
            const VectorF u = DentVector(*this, impulse, factor, count);
            mMesh.mDeformedCount += 1;
            mMesh.mDeformedHowMuch += u.GetLength() / static_cast<float>(count);
            mMesh.DentAt(vertex, u);
        };
        for (const ContactRecord& contact : mPointContacts)
            dent(contact.mImpulse, kContactDentFactor, mPointContacts.mCount, contact.mPointIndex);
        for (const ContactRecord& contact : mLineContacts)
            dent(contact.mImpulse, kContactDentFactor, mLineContacts.mCount, contact.mEdgeIndex);
        for (const PointImpulse& push : mPointImpulses)
            dent(push.mImpulse, kExplosionDentFactor, mPointImpulses.mCount, push.mOutlineIndex);
        mMesh.Relax();
        UpdateInertia();
        UpdateLinkedItems();
        for (int32_t j = mJoints.mCount - 1; j >= 0; --j) mJoints[j]->UpdateMassTermsForToy(this);
        mDented = 1;
    }

    const float perMass = magnitude * mInverseMass;
    if (index >= 0 && perMass > mMinimalImpulseToBreakHull)
        RequestBreak(index, winner * mInverseMass, perMass > mMinimalImpulseToBreakCore);
    EndDeformTime();
}

bool Toy::BulletHit(VectorF worldPoint, VectorF hit) {
    VectorF offset = hit * mBulletDeformResistance;
    const float f = mRandom.GetFloat() * 0.5f + 0.5f;
    offset = offset.Rotated(-mOrientation) * f;
    if (!mMesh.MoveNearestVertex(WorldToLocal(worldPoint), offset)) return false;
    Wake();
    mDented = 1;
    return true;
}

void Toy::UpdateLinkedItems() {
    for (ParticleSystem* system : mLinkedItems) system->mLinkPoint = mMesh.MapFromPreviousShape(system->mLinkPoint);
    for (Joint* joint : mJoints) {
        if (joint->mToyA == this) joint->mAnchorA = mMesh.MapFromPreviousShape(joint->mAnchorA);
        if (!joint->mWorld && joint->mToyB == this) joint->mAnchorB = mMesh.MapFromPreviousShape(joint->mAnchorB);
    }
}

// ---------------------------------------------------------------------------
// The mesh's dents and relaxation

void ToyMesh::DentAt(int32_t vertex, const VectorF& dent) {
    const int32_t count = mVertices.mCount;
    if (vertex < 0 || vertex >= count || mRelaxPush.mCount != count) return;
    const VectorF centre = mVertices[vertex];
    for (int32_t i = 0; i < count; ++i) {
        const float h = (mVertices[i] - centre).GetLength();
        if (mDentRadius > 0.0f && h < mDentRadius) mRelaxPush[i] = mRelaxPush[i] + dent * 0.2f * (1.0f - h / mDentRadius);
        if (mDentFarRange > 0.0f) mRelaxPush[i] = mRelaxPush[i] + dent / (1.0f + h / mDentFarRange);
    }
}

void ToyMesh::Relax() {
    if (!mDentPush.Assign(mRelaxPush)) return;
    for (int32_t round = 0; round < kRelaxRounds; ++round) {
        if (round > 0 && !(SetupSprings() && mRelaxPush.Assign(mDentPush))) return;
        for (int32_t step = 0; step < kRelaxStepsPerRound; ++step) RelaxStep();
        KeepArea(mKeepArea != 0);
    }
}

void ToyMesh::RelaxStep() {
    const int32_t count = mVertices.mCount;
    if (mRelaxVelocity.mCount != count || mRelaxPush.mCount != count) return;
    VectorF* v = mVertices.mItems;
    VectorF* velocity = mRelaxVelocity.mItems;
    VectorF* push = mRelaxPush.mItems;
    for (int32_t i = 0; i < count; ++i) velocity[i] = velocity[i] + push[i] * 0.1f;
    for (const MeshSpring& spring : mRelaxSprings) {
        const int32_t i = spring.mI;
        const int32_t j = spring.mJ;
        if (i < 0 || i >= count || j < 0 || j >= count) continue;
        const VectorF d = (v[i] + velocity[i]) - (v[j] + velocity[j]);
        const float length = d.GetLength();
        if (!(length > 0.0f)) continue;
        const float stretch = length * spring.mInverseRestLength - 1.0f;
        push[i] = push[i] - d * stretch;
        push[j] = push[j] + d * stretch;
    }
    for (int32_t i = 0; i < count; ++i) velocity[i] = velocity[i] * 0.99f + push[i] * 0.005f;
    const VectorF mean = VectorFArray::Mean(velocity, count);
    VectorFArray::SubVector(velocity, count, mean);
    for (int32_t i = 0; i < count; ++i)
        if (CanMoveVertex(i, velocity[i])) v[i] = v[i] + velocity[i];
    mRelaxPush.Fill(VectorF(0, 0));
}

bool ToyMesh::CanMoveVertex(int32_t vertex, const VectorF& offset) {
    if (vertex < 0 || vertex >= mVertices.mCount) return false;
    if (vertex < mCoreVertices.mCount && mCoreVertices[vertex]) return false;
    return CanMoveVertexWithin(vertex, offset, kMaxDentAreaRatio);
}

// Tries the vertex at its new place and puts it back: every edge record that
// touches it and, on the outline, its two outline edges keep their length
// ratio within the bounds, and every triangle that uses it stays upright with
// an area within [0.1, maxAreaRatio] times its rest area.
bool ToyMesh::CanMoveVertexWithin(int32_t vertex, const VectorF& offset, float maxAreaRatio) {
    const VectorF saved = mVertices[vertex];
    mVertices[vertex] = saved + offset;
    bool allowed = true;
    for (int32_t node = mVertexEdges.First(vertex); allowed && node >= 0; node = mVertexEdges.Next(node)) {
        const int32_t e = mVertexEdges.mValues[node];
        if (e < 0 || e >= mEdges.mCount || e >= mEdgeInverseLengths.mCount) continue;
        allowed = EdgeRatioAllowed(mVertices[mEdges[e].mVertex0], mVertices[mEdges[e].mVertex1],
                                   mEdgeInverseLengths[e]);
    }
    const int32_t n = mOutlineCount;
    if (allowed && vertex < n && mOutlineInverseLengths.mCount == n) {
        const int32_t before = vertex == 0 ? n - 1 : vertex - 1;
        const int32_t after = vertex + 1 < n ? vertex + 1 : 0;
        allowed = EdgeRatioAllowed(mVertices[before], mVertices[vertex], mOutlineInverseLengths[before]) &&
                  EdgeRatioAllowed(mVertices[vertex], mVertices[after], mOutlineInverseLengths[vertex]);
    }
    for (int32_t node = mVertexTriangles.First(vertex); allowed && node >= 0; node = mVertexTriangles.Next(node)) {
        const int32_t t = mVertexTriangles.mValues[node];
        if (t < 0 || t >= mTriangles.mCount || t >= mTriangleAreas.mCount) continue;
        const IndexTriangle& tri = mTriangles[t];
        const float turn = Orientation(mVertices[tri.mIndex[0]], mVertices[tri.mIndex[1]], mVertices[tri.mIndex[2]]);
        const float area = turn * 0.5f;
        const float rest = mTriangleAreas[t];
        allowed = turn > 0.0f && area >= kMinAreaRatio * rest && area <= maxAreaRatio * rest;
    }
    mVertices[vertex] = saved;
    return allowed;
}

void ToyMesh::KeepArea(bool rescale) {
    const int32_t count = mVertices.mCount;
    const float area = PolygonArea();
    VectorFArray::SubVector(mVertices.mItems, count, Centroid(area));
    if (!rescale) return;
    const float now = PolygonArea();
    if (!(now > 0.0f) || !(mTotalArea > 0.0f)) return;
    const float scale = std::sqrt(mTotalArea / now);
    VectorFArray::Scale(mVertices.mItems, count, VectorF(scale, scale));
}

bool ToyMesh::MoveNearestVertex(const VectorF& localPoint, const VectorF& offset) {
    const int32_t nearest = VectorFArray::IndexOfNearest(mVertices.mItems, mOutlineCount, localPoint);
    if (nearest < 0) return false;
    VectorF tried = offset;
    for (int32_t attempt = 0; attempt <= kBulletHalvings; ++attempt) {
        if (CanMoveVertex(nearest, tried)) {
            mVertices[nearest] = mVertices[nearest] + tried;
            return true;
        }
        tried = tried * 0.5f;
    }
    return false;
}

// The first triangle whose corners (in `from`) hold the point, strictly inside
// or at a corner, carries it into the same triangle of the current shape.
VectorF ToyMesh::MapFromShape(const Array<VectorF>& from, const VectorF& point) const {
    if (from.mCount != mVertices.mCount) return point;
    const int32_t count = from.mCount;
    for (const IndexTriangle& tri : mTriangles) {
        const int32_t a = tri.mIndex[0];
        const int32_t b = tri.mIndex[1];
        const int32_t c = tri.mIndex[2];
        if (a < 0 || a >= count || b < 0 || b >= count || c < 0 || c >= count) continue;
        const bool corner = point == from[a] || point == from[b] || point == from[c];
        if (corner || PointInTriangle(from[a], from[b], from[c], point))
            return MapPointBetweenTriangles(point, from.mItems, mVertices.mItems, tri);
    }
    return point;
}

VectorF ToyMesh::MapFromPreviousShape(const VectorF& point) const { return MapFromShape(mPreviousVertices, point); }

}  // namespace ZRK
