/*
 * Builds a toy's shape, mass and pose from a texture, and keeps those values consistent when
 * settings change later. CreateFromTexture takes the outline and mesh through the texture's shape
 * cache, fills the outline arrays, computes area, mass and inertia in that order, and ends in
 * Place, which makes the world outline from the local one. Mass and inertia are stored with their
 * inverses, and density and thickness changes share one rescale that also informs the joints.
 * Outline arrays keep a copy of the first point past their count, which must be renewed whenever
 * the points move. Break requests are only recorded here, and PrepareDraw refreshes the bounds
 * before rebuilding what is drawn.
 */
#include "scene/toy.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "foundation/text.h"
#include "render/texture.h"
#include "render/texture_library.h"
#include "scene/collision_grid.h"
#include "scene/draw_options.h"
#include "scene/joint.h"
#include "scene/mesh_geometry.h"
#include "scene/picture_shape.h"
#include "scene/toy_grid.h"
#include "scene/value_limits.h"

namespace ZRK {

namespace {

// Mass and inertia never fall below this, so that their inverses stay finite.
const float kMinMassTerm = 1e-8f;
// How far the simplified outline of a toy's picture may stray from the traced one.
const float kToyShapeTolerance = 1.0f;

// A mass or inertia kept inside [1e-8, FLT_MAX]: nothing made from a density
// or thickness can give an infinite, negative or NaN mass.
float KeepMassTerm(float value) {
    // The comparison is negated so that NaN, for which every ordered comparison is false, also
    // ends at the lower limit. Writing value < kMinMassTerm would let NaN through.
    if (!(value >= kMinMassTerm)) return kMinMassTerm;
    if (value > FLT_MAX) return FLT_MAX;
    return value;
}

// Resizes the array to n zeroed elements with room for n + 1.
template <typename T>
bool SizeZeroed(Array<T>& array, int32_t n) {
    if (!array.Resize(n + 1, n)) return false;
    // Clears the spare closing element too: for n = 4, five elements are zeroed. Bytes are
    // overwritten without running constructors, so T must be a plain type for which all zero bits
    // are a valid value.
    std::memset(static_cast<void*>(array.mItems), 0, sizeof(T) * static_cast<size_t>(n + 1));
    return true;
}

// Copies the first element just past the last counted one.
void CloseRing(Array<VectorF>& ring) {
    // Lets an edge loop read points i and i + 1 without wrapping: with 4 points, element 4 equals
    // element 0. An array without spare room is left alone, as the write would fall outside its
    // storage.
    if (ring.mCount > 0 && ring.mCapacity > ring.mCount) ring.mItems[ring.mCount] = ring.mItems[0];
}

// The comparisons include equality, so rectangles that share only an edge or a corner meet. mP1
// must be the corner with the smaller coordinates.
bool RectsMeet(const RectF& a, const RectF& b) {
    return a.mP1.mX <= b.mP2.mX && a.mP2.mX >= b.mP1.mX && a.mP1.mY <= b.mP2.mY && a.mP2.mY >= b.mP1.mY;
}

}  // namespace

// A new toy may collide with every id until entries are cleared. The ring starts at zero because
// GetAverageVelocity reads all five entries, including those not yet written.
Toy::Toy() : mJoints(4), mLinkedItems(4) {
    std::memset(mCollideWithId, 1, sizeof(mCollideWithId));
    for (int i = 0; i < kVelocityRingSize; ++i) {
        mVelocityRing[i] = VectorF(0, 0);
        mAngularVelocityRing[i] = 0;
    }
}

// The arrays, batches and mesh free themselves; the joints and particle systems
// they point at belong to the scene.
Toy::~Toy() {}

// ---------------------------------------------------------------------------
// Creation and placement

bool Toy::CreateFromTexture(const std::string& textureName, VectorF position, bool relative, float orientation,
                            float slippery, VectorF shapeScale, float density, bool circleShape,
                            bool allowPlasticDeform, float coreRadius) {
    // Densities and slipperiness beyond their ranges are held at the limit; a
    // shape scale outside its range (or NaN) makes no toy and never reaches
    // the picture's shape cache.
    if (density > kMaxDensity) density = kMaxDensity;
    // There is no lower limit here: a density of 0 or below is stored as given, and KeepMassTerm
    // then lifts the resulting mass to 1e-8.
    mDensity = density;
    Texture* texture = gTextureLibrary ? gTextureLibrary->GetLoadedTexture(textureName) : nullptr;
    if (!texture || !texture->mLoaded) return false;
    // A false return after this point leaves the density and texture set on the toy. AddToy
    // removes such a toy, while AddRobotToy keeps it.
    mTexture = texture;

    mMainTextureFn = textureName;
    if (!(shapeScale.mX >= kMinShapeScale && shapeScale.mX <= kMaxShapeScale && shapeScale.mY >= kMinShapeScale &&
          shapeScale.mY <= kMaxShapeScale))
        return false;
    PictureShape request;
    request.SetDefaults(circleShape, kToyShapeTolerance, shapeScale.mX, shapeScale.mY);
    // The pointer goes in aimed at the request, and after GetOrBuild it is used as the cached
    // shape. That is why mMeshRefused and mMesh, written through it further down, last for later
    // toys.
    PictureShape* shape = &request;
    if (!PictureShape::GetOrBuild(shape, texture->mCropX, texture->mCropY, texture->mCropWidth,
                                  texture->mCropHeight, texture->mImage, texture->mPictureShapes) ||
        shape->mOutline.mCount < 3)
        return false;

    mCircleShape = circleShape ? 1 : 0;
    // The core settings this toy asks for: the mesh's own near-vertex radius,
    // or only the core radius when one is given.
    float nearVertexRadius = mMesh.mNearVertexRadius;
    float meshCoreRadius = mMesh.mCoreRadius;
    if (coreRadius > 0) {
        nearVertexRadius = 0;
        meshCoreRadius = coreRadius;
    }
    const VectorF pictureCorner(static_cast<float>(texture->mPictureRect.mP1.mX),
                                static_cast<float>(texture->mPictureRect.mP1.mY));
    if (shape->mMesh.mOutlineCount >= 3) {
        if (!mMesh.CopyFrom(shape->mMesh)) {
            mMesh.Free();
            return false;
        }
        // The cached mesh carries the core flags of the toy that built it; a
        // toy asking for other core settings gets its own.
        if (mMesh.mNearVertexRadius != nearVertexRadius || mMesh.mCoreRadius != meshCoreRadius) {
            // Only this toy's copy is changed, so the cached mesh keeps its own settings. The
            // exact float comparison above works because equal settings are copied values, not
            // recomputed ones.
            mMesh.mNearVertexRadius = nearVertexRadius;
            mMesh.mCoreRadius = meshCoreRadius;
            mMesh.ComputeCoreFlags();
        }
    } else {
        // An outline that gave no mesh once gives none again: it is not rebuilt for every toy.
        if (shape->mMeshRefused || !mMesh.Build(shape->mOutline.mItems, shape->mOutline.mCount)) {
            shape->mMeshRefused = 1;
            mMesh.Free();
            return false;
        }
        mMesh.mNearVertexRadius = nearVertexRadius;
        mMesh.mCoreRadius = meshCoreRadius;
        mMesh.ComputeCoreFlags();
        // A vertex v gets (v / scale + shape centre + picture corner - source
        // corner) x texture-coordinate size / crop size.
        const VectorF sourceCorner(static_cast<float>(texture->mSourceRect.mP1.mX),
                                   static_cast<float>(texture->mSourceRect.mP1.mY));
        // With a shape scale of 2, centre plus corner minus source corner of 10 and 1/64
        // coordinate per pixel, the offset is 20 and the final scale 1/128. Vertex 8 then gets (8
        // + 20) / 128 = 0.21875, the same as (8 / 2 + 10) / 64.
        const VectorF offset = ((shape->mCentre + pictureCorner) - sourceCorner) * shapeScale;
        const VectorF cropSize(static_cast<float>(texture->mCropSize.mX), static_cast<float>(texture->mCropSize.mY));
        // A crop size of 0 gives a scale of 0 on that axis instead of an infinite one.
        VectorF scale(cropSize.mX != 0 ? texture->mUVSize.mX / cropSize.mX : 0,
                      cropSize.mY != 0 ? texture->mUVSize.mY / cropSize.mY : 0);
        scale = VectorF(shapeScale.mX != 0 ? scale.mX / shapeScale.mX : 0,
                        shapeScale.mY != 0 ? scale.mY / shapeScale.mY : 0);
        mMesh.ComputeTexCoords(offset, scale);
        // Stored only after the core flags and texture coordinates are made, so the copying branch
        // above needs to recompute nothing unless the core settings differ.
        shape->mMesh.CopyFrom(mMesh);  // every later toy of this picture and settings copies it
    }

    const int32_t n = mMesh.mOutlineCount;
    if (!mWorldPoints.Resize(n + 1, n) || !mLocalPoints.Resize(n + 1, n)) {
        mMesh.Free();
        mWorldPoints.Free();
        mLocalPoints.Free();
        return false;
    }
    // The mesh's first n vertices are its outline, so an outline index below n is also a vertex
    // index. RequestBreak and GetOutlinePoint rely on this.
    mWorldPoints.Write(0, n, mMesh.mVertices.mItems);
    CloseRing(mWorldPoints);
    // Copies n + 1 elements, so the closing point written just above comes along.
    mLocalPoints.Write(0, n + 1, mWorldPoints.mItems);

    mArea = mMesh.PolygonArea();
    mPictureCentre = pictureCorner + shape->mCentre;
    // The area must be set before this call, and the mass before UpdateInertia, which reads both.
    UpdateMass();
    UpdateInertia();
    mOrigWeight = mMass;
    // Where SetSlippery keeps the old value when ClampSetting refuses, a new toy falls back to 0,
    // full friction.
    if (!ClampSetting(slippery, 0, 1)) slippery = 0;
    mSlippery = slippery;
    mAllowPlasticDeform = allowPlasticDeform ? 1 : 0;

    Place(orientation, true, relative ? position + mPictureCentre : position);
    mBatches[kToyBatchOutline].SetPointsOneColour(ColorRGBA(255, 255, 255, 255), kPrimitivePoints,
                                                  mWorldPoints.mItems, mWorldPoints.mCount);
    return true;
}

// The force, torque, previous velocities and sleep state are not reset, so a caller that needs a
// toy at rest and awake must handle those itself.
void Toy::Place(float orientation, bool resetShape, VectorF position) {
    mPosition = position;
    mNewPosition = position;
    mOrientation = orientation;
    mNewOrientation = orientation;
    mVelocity = VectorF(0, 0);
    mAngularVelocity = 0;
    mWorkVelocity = VectorF(0, 0);
    mWorkAngularVelocity = 0;
    mAcceleration = VectorF(0, 0);
    mAngularAcceleration = 0;
    mMesh.ResetToRest(resetShape);
    // Follows the mesh reset because the inertia depends on where the vertices lie.
    UpdateInertia();
    SetOutline(mLocalPoints.mItems, mLocalPoints.mCount);
    const int32_t n = mWorldPoints.mCount;
    // The turn must come before the shift, since it goes round the origin, which is still the
    // toy's centre here. Turning after the shift would swing the whole outline round the world
    // origin.
    VectorFArray::Rotate(mWorldPoints.mItems, n, SinCosPair(mOrientation));
    VectorFArray::AddVector(mWorldPoints.mItems, n, mPosition);
    // The turn and shift covered only the n counted points, so the closing copy made by SetOutline
    // is still in local coordinates until this call.
    CloseRing(mWorldPoints);
}

// The points must not lie inside mWorldPoints, which is resized before they are read. Place passes
// mLocalPoints for that reason.
void Toy::SetOutline(const VectorF* points, int32_t n) {
    // A negative count or missing points is treated as an empty outline, which also empties the
    // contact lists.
    if (n < 0 || (n > 0 && !points)) n = 0;
    if (mWorldPoints.Resize(n + 1, n)) {
        mWorldPoints.Write(0, n, points);
        CloseRing(mWorldPoints);
    }
    SizeZeroed(mPointMotion, n);
    SizeZeroed(mPredictedPoints, n);
    SizeZeroed(mDeformMotion, n);
    SizeZeroed(mPointRecords, n);
    mPointContacts.Resize(n + 1, 0);
    mHitBy.Resize(2 * n, 0);
    mHitBy.mGrowBy = 32;
    // An empty outline would give a grow step of 0, so in that case the list is only emptied and
    // its step is kept.
    if (n > 0) {
        mLineContacts.Resize(n, 0);
        mLineContacts.mGrowBy = n;
    } else {
        mLineContacts.Empty();
    }
    mPointImpulses.Resize(2 * n, 0);
    if (n > 0) mPointImpulses.mGrowBy = 2 * n;
}

// ---------------------------------------------------------------------------
// Mass

void Toy::UpdateMass() {
    // Thickness 1, area 2000 and density 0.5 give mass 1000 and inverse 0.001.
    mMass = KeepMassTerm(mVolumeZ * mArea * mDensity);
    mInverseMass = 1.0f / mMass;
}

void Toy::UpdateInertia() {
    mInertia = KeepMassTerm(mMesh.MomentOfInertia(mMass, mArea));
    mInverseInertia = 1.0f / mInertia;
}

// Shifts the mesh so that the point becomes the origin, lets UpdateInertia measure it there, then
// puts everything back. The toy's vertices and inertia are wrong while this runs, so no other
// thread may read the toy meanwhile.
float Toy::InertiaAbout(VectorF localPoint) {
    // A toy without triangles (made by hand, or whose picture failed) has no
    // mesh to shift: the parallel-axis rule about its own inertia stands in.
    if (mMesh.mTriangles.mCount == 0) return mInertia + mMass * localPoint.GetLengthSquared();
    Array<VectorF> saved;
    // When the vertices cannot be saved the mesh is not touched and the parallel-axis rule
    // answers: inertia 10, mass 2 and point (3, 4) give 10 + 2 x 25 = 60.
    if (!saved.Assign(mMesh.mVertices)) return mInertia + mMass * localPoint.GetLengthSquared();
    const float inertia = mInertia;
    const float inverseInertia = mInverseInertia;
    VectorFArray::SubVector(mMesh.mVertices.mItems, mMesh.mVertices.mCount, localPoint);
    UpdateInertia();
    const float about = mInertia;
    // Restored from the copy, not by adding the point back: subtracting and adding floats can
    // round, and repeated calls would slowly change the shape.
    mMesh.mVertices.Write(0, saved.mCount, saved.mItems);
    mInertia = inertia;
    mInverseInertia = inverseInertia;
    return about;
}

namespace {

// Mass and inertia times the ratio of a new to an old density or thickness; a
// toy made with a density of 0 or below has no ratio to scale by, so its mass
// is computed afresh.
void RescaleMass(Toy& toy, float oldValue, float newValue) {
    if (oldValue > 0) {
        const float ratio = newValue / oldValue;
        // Both terms are linear in density and thickness, so the mesh need not be measured again.
        // Density 2 to 3 has ratio 1.5, taking mass 10 to 15 and inertia 40 to 60.
        toy.mMass = KeepMassTerm(toy.mMass * ratio);
        toy.mInertia = KeepMassTerm(toy.mInertia * ratio);
        toy.mInverseMass = 1.0f / toy.mMass;
        toy.mInverseInertia = 1.0f / toy.mInertia;
    } else {
        // Reads the toy's density and thickness, so the caller must have stored the new value
        // already. The mass comes first because the inertia uses it.
        toy.UpdateMass();
        toy.UpdateInertia();
    }
    toy.mOrigWeight = toy.mMass;
    // Joints keep terms derived from the toy's mass, so they are told after both mass and inertia
    // have their new values.
    for (Joint* joint : toy.mJoints) joint->UpdateMassTermsForToy(&toy);
}

// False for NaN, 0, negative values and infinity. An infinite density is therefore refused
// outright, while a finite 2e5 passes and KeepPositiveValue lowers it to 1e5.
bool IsPositiveValue(float value) { return value > 0 && value <= FLT_MAX; }

// A finite density or thickness above 0, held at the largest one.
bool KeepPositiveValue(float& value) {
    if (!IsPositiveValue(value)) return false;
    if (value > kMaxDensity) value = kMaxDensity;
    return true;
}

}  // namespace

void Toy::SetDensity(float density) {
    if (!KeepPositiveValue(density)) return;
    // The old value is kept for the ratio, and the new one is stored before RescaleMass because
    // its fallback computes from the member.
    const float old = mDensity;
    mDensity = density;
    RescaleMass(*this, old, density);
}

void Toy::SetVolumeZ(float volumeZ) {
    if (!KeepPositiveValue(volumeZ)) return;
    const float old = mVolumeZ;
    mVolumeZ = volumeZ;
    RescaleMass(*this, old, volumeZ);
}

void Toy::SetSlippery(float slippery) {
    // Values outside the range are stored at the nearer limit. When ClampSetting returns false the
    // earlier setting stays.
    if (ClampSetting(slippery, 0, 1)) mSlippery = slippery;
}

void Toy::SetRestitution(float restitution) {
    if (ClampSetting(restitution, 0, 1)) mRestitution = restitution;
}

void Toy::SetRestitutionWithTerrain(float restitution) {
    if (ClampSetting(restitution, 0, 1)) mRestitutionWithTerrain = restitution;
}

void Toy::SetVelocity(VectorF velocity) {
    if (!IsFiniteVector(velocity)) return;
    // The sleep state is left alone, so setting a velocity does not wake a sleeping toy.
    mVelocity = mWorkVelocity = velocity;
}

void Toy::SetAngularVelocity(float w) {
    if (!IsFiniteValue(w)) return;
    mAngularVelocity = mWorkAngularVelocity = w;
}

// ---------------------------------------------------------------------------
// Coordinates and velocities

VectorF Toy::WorldToLocal(VectorF world) const { return (world - mPosition).Rotated(-mOrientation); }

// Turns first and shifts second, the exact reverse of WorldToLocal. Swapping the steps in one of
// them would break the round trip.
VectorF Toy::LocalToWorld(VectorF local) const { return local.Rotated(mOrientation) + mPosition; }

VectorF Toy::GetOutlinePointVelocity(int32_t index) const {
    if (index < 0 || index >= mWorldPoints.mCount) return mWorkVelocity;
    return GetPointVelocity(mWorldPoints[index]);
}

// The point is turned but not shifted, because the velocity formula needs the arm from the toy's
// centre, not a world position.
VectorF Toy::GetLocalPointVelocity(VectorF local) const { return GetVelocityAtArm(local.Rotated(mOrientation)); }

// The factor 0.2 is one fifth and must change with kVelocityRingSize. Entries still at zero count
// too: one of 100 and four of 0 average to 20.
VectorF Toy::GetAverageVelocity() const { return VectorFArray::Sum(mVelocityRing, kVelocityRingSize) * 0.2f; }

VectorF Toy::GetOutlinePoint(int32_t k) const {
    if (k < 0 || k >= mMesh.mCutPath.mCount) return mPosition;
    const int32_t v = mMesh.mCutPath[k];
    // The cut path holds vertex numbers. Outline vertices already have world positions, while
    // inner ones exist only in the mesh and are converted by the next line.
    if (v >= 0 && v < mWorldPoints.mCount) return mWorldPoints[v];
    if (v >= 0 && v < mMesh.mVertices.mCount) return LocalToWorld(mMesh.mVertices[v]);
    return mPosition;
}

// ---------------------------------------------------------------------------
// Relations

bool Toy::IsJointedWith(const Toy* toy) const {
    for (Joint* joint : mJoints)
        if (joint->GetOtherToy(this) == toy && toy) return true;
    return false;
}

bool Toy::IsJointedTo(const Toy* toy) const {
    if (!toy || mJoints.mCount == 0) return false;
    // Serves both as the queue of a breadth-first search and as the list of visited toys, which
    // stops loops of joints from running forever. The starting toy is not entered, so a toy joined
    // to a neighbour finds itself through that neighbour and counts as jointed to itself.
    Array<const Toy*> reached(64);
    auto visit = [&](const Toy* from) {
        for (Joint* joint : from->mJoints) {
            // Gear joints are skipped along the whole way, so two toys linked only through a gear
            // count as separate.
            if (joint->IsGearJoint()) continue;
            const Toy* other = joint->GetOtherToy(from);
            if (!other || reached.IndexOf(other) >= 0) continue;
            reached.Add(other);
            if (other == toy) return true;
        }
        return false;
    };
    if (visit(this)) return true;
    // The count is read again each round because visit appends to the list. The search ends when a
    // full pass adds no new toy.
    for (int32_t i = 0; i < reached.mCount; ++i)
        if (visit(reached[i])) return true;
    return false;
}

void Toy::UnlinkItem(ParticleSystem* system) {
    if (system) mLinkedItems.Remove(system);
}

void Toy::Teleport(VectorF position, float orientation) {
    const VectorF shift = position - mPosition;
    VectorFArray::AddVector(mWorldPoints.mItems, mWorldPoints.mCount, shift);
    CloseRing(mWorldPoints);
    mPosition = position;
    mNewPosition = position;
    mOrientation = orientation;
    mNewOrientation = orientation;
    // Comes last because the grid must file the edges where the moved outline now lies. A toy that
    // is in no grid skips it.
    if (mGrid) RefileToyEdges(*mGrid, *this);
}

// ---------------------------------------------------------------------------
// Breaking

void Toy::RequestBreak(int32_t outlineIndex, VectorF impulse, bool coreToo) {
    // Clearing the element keeps a single kind of break pending, and a later request replaces an
    // earlier one. Nothing is cut here, so the mesh stays whole until BreakApart.
    mBreakRequest.mElement = -1;
    mBreakRequest.mOutlineIndex = outlineIndex;
    // A zero impulse cuts from the point toward the toy's origin.
    if (impulse.IsZero() && outlineIndex >= 0 && outlineIndex < mMesh.mVertices.mCount)
        impulse = -mMesh.mVertices[outlineIndex];
    // For a vertex at local (3, 4) a zero impulse has become (-3, -4), which points at the local
    // origin. An index outside the mesh leaves it zero.
    mBreakRequest.mImpulse = impulse;
    mBreakRequest.mVelocity = mPreviousVelocity;
    mBreakRequest.mAngularVelocity = mPreviousAngularVelocity;
    mBreakToyCoreToo = coreToo ? 1 : 0;
}

void Toy::RequestBreakAtElement(int32_t element, bool coreToo) {
    mBreakRequest.mOutlineIndex = -1;
    mBreakRequest.mElement = element >= 0 && element < mMesh.mTriangles.mCount ? element : 0;
    mBreakRequest.mImpulse = VectorF(0, 0);
    mBreakRequest.mVelocity = mPreviousVelocity;
    mBreakRequest.mAngularVelocity = mPreviousAngularVelocity;
    mBreakToyCoreToo = coreToo ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Settings

float Toy::GetMaxVelocityReached() const { return std::sqrt(mMaxSpeedSquared); }

void Toy::NullMeasuredStuff() {
    mMaxSpeedSquared = 0;
    mMaxVelocityPlus = VectorF(0, 0);
    mMaxVelocityMinus = VectorF(0, 0);
    mMaxAngularVelocityPlus = 0;
    mMaxAngularVelocityMinus = 0;
    mMaxImpulse = 0;
}

void Toy::SetEDFrequency(float frequency) {
    if (!IsPositiveValue(frequency)) return;
    mMesh.EDFrequency.mFrequency = frequency;
    mMesh.EDFrequency.mStepLength = 1.0f / frequency;
}

void Toy::SetEDDeformImpulseRange(float range) {
    if (!IsPositiveValue(range)) return;
    MeshImpulseRange& r = mMesh.EDDeformImpulseRange;
    r.mRange = range;
    r.mInverse = 1.0f / range;
    r.mSquared = range * range;
    r.mInverseSquared = 1.0f / r.mSquared;
}

void Toy::PullTest(VectorF target, bool strong) {
    if (!IsFiniteVector(target)) return;
    VectorF pull = target - mPosition;
    pull.Normalize(2500.0f);
    if (strong) pull = pull * 10.0f;
    mForce = mForce + pull;
    ClampVelocityVector(mVelocity);
    Wake();
}

void Toy::PullTest2(VectorF point) {
    // A toy exactly at the point's x takes the negative branch. The torque is added to what is
    // already there, so repeated calls before it is used build up.
    if (mPosition.mX > point.mX)
        mTorque += 50.0f;
    else
        mTorque -= 50.0f;
    Wake();
}

void Toy::PullTest3(bool positive) {
    Wake();
    if (positive)
        mTorque += 50.0f;
    else
        mTorque -= 50.0f;
}

void Toy::PullTest4(VectorF force) {
    if (!IsFiniteVector(force)) return;
    mForce = mForce + force;
    ClampVelocity(mWorkVelocity, mWorkAngularVelocity);
    Wake();
}

bool Toy::IsStateFinite() const {
    if (!AllFinite(mPosition.mX, mPosition.mY, mOrientation, mVelocity.mX, mVelocity.mY, mAngularVelocity,
                    mWorkVelocity.mX, mWorkVelocity.mY, mWorkAngularVelocity))
        return false;
    // Checks the counted points only, as the closing element is a copy of the first.
    for (const VectorF& point : mWorldPoints)
        if (!IsFiniteVector(point)) return false;
    return true;
}

int32_t Toy::StateHash() const {
    // fmod keeps the sign of x; each product is a float before it is rounded.
    const float x = std::fmod(mPosition.mX, 1.0f) * 10000.0f;
    // Only the fraction counts: 12.34567 gives about 3456.7, which rounds to 3457, and -12.34567
    // gives -3457. Positions a whole number of units apart therefore add the same amount.
    const float y = std::fmod(mPosition.mY, 1.0f) * 10000.0f;
    const float a = std::fmod(mOrientation, 1.0f) * 10000.0f;
    // The sum is unsigned because it may exceed 32 bits: unsigned addition wraps in a defined way,
    // while signed overflow would be undefined.
    uint32_t sum = static_cast<uint32_t>(mRandom.mSeed);
    sum += static_cast<uint32_t>(RoundToInt(x));
    sum += static_cast<uint32_t>(RoundToInt(y));
    sum += static_cast<uint32_t>(RoundToInt(a));
    return static_cast<int32_t>(sum);
}

void Toy::PrepareDraw(const DrawOptions& options, const RectF& view) {
    // Computed before the visibility test, which needs it, so an invisible toy has current bounds
    // too.
    mBounds = RectF::BoundsOfPoints(mWorldPoints.mItems, mWorldPoints.mCount);
    // With the test off, mVisible keeps its last value and everything below is still built. With
    // it on, an invisible toy keeps the batches of an earlier call.
    if (options.mTestVisible) {
        mVisible = RectsMeet(mBounds, view) ? 1 : 0;
        if (!mVisible) return;
    }
    UpdateSprite();
    if (options.mToyPoints) {
        BuildOutlineOverlay();
        BuildPointsOverlay(false);
    }
    if (options.mToyMoveVectors) BuildMoveVectorsOverlay();
    if (options.mToySprings) BuildSpringsOverlay();
    if (options.mToyImpulses) BuildImpulsesOverlay();
    if (options.mToyContacts) BuildContactsOverlay();
    if (options.mToyDiagonals)
        mBatches[kToyBatchMeshEdges].BuildToyMeshEdges(mWorldPoints, mMesh, mPosition, mOrientation);
    if (options.mToyMeshSprings) BuildToyMeshSpringsOverlay();
    if (options.mToyMeshVelocities) BuildToyMeshVelocitiesOverlay();
}

}  // namespace ZRK
