// The scene's deformable body: a picture turned into a polygon, the polygon
// turned into a triangulated mesh, and the rigid-body state that moves it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/fast_name.h"
#include "foundation/live_anchor.h"
#include "foundation/random_generator.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/draw_batch.h"
#include "scene/contact.h"
#include "scene/toy_mesh.h"

namespace ZRK {

class Joint;
class Robot;
struct ProfilerTimeRecord;
class ParticleSystem;
class CollisionGrid;
class Texture;
class DrawOptions;

enum { kMaxToys = 512, kToyBatchCount = 11, kVelocityRingSize = 5 };

// The toy's draw batches: the textured sprite and the debug overlays.
enum ToyBatch {
    kToyBatchPoints = 0,      // outline edges (lines)
    kToyBatchOutline,         // outline points, inner vertices and position (points)
    kToyBatchPositionMarker,
    kToyBatchMoveVectors,
    kToyBatchSprite,
    kToyBatchMeshEdges,
    kToyBatchContacts,
    kToyBatchSprings,
    kToyBatchImpulses,
    kToyBatchMeshSprings,
    kToyBatchMeshVelocities,
};

// A pending break: at an outline point (cut toward the piece's origin when the
// impulse is zero) or of a loose mesh element.
struct BreakRequest {
    int32_t mOutlineIndex;  // -1: none
    VectorF mImpulse;
    int32_t mElement;       // -1: none
    VectorF mVelocity;
    float mAngularVelocity;
};

// The explosion a bullet makes when it breaks.
struct BulletExplosion {
    float mRadius;
    float mStrength;
    float mLifetime;
};

class Toy {
public:
    // Identity and collision filtering.
    uint8_t mCollideWithId[kMaxToys];  // 1: may collide with the toy of that id
    uint8_t mDontBounceOffToys = 0;
    uint8_t mDontBounceOffRobotLinked = 1;
    int32_t mId = -1;
    FastName mName;
    RandomGenerator mRandom;

    // Deformation switches and mesh.
    uint8_t mAllowPlasticDeform = 1;
    uint8_t mAllowElasticDeform = 0;
    ToyMesh mMesh;
    std::string mMainTextureFn;
    Texture* mTexture = nullptr;  // not owned
    uint8_t mCircleShape = 0;
    uint8_t mMaster = 0;

    // Mass properties and material.
    float mDensity = 1.0f;
    float mArea = 0;
    VectorF mPictureCentre = VectorF(0, 0);
    float mVolumeZ = 1.0f;
    float mMass = 0;
    float mInverseMass = 0;
    float mInertia = 0;
    float mInverseInertia = 0;
    float mRestitution = 0.13f;  // toy against toy
    float mRestitutionWithTerrain = 0.13f;
    float mSlippery = 0;         // 0 full friction, 1 frictionless
    float mElasticity = 0.2f;
    float mDeformPower = 1.0f;
    float mMinimalImpulseToDeform = 100;
    float mMinimalImpulseToBreakHull = 1000;
    float mMinimalImpulseToBreakCore = 10000;
    float mOrigWeight = 0;

    // Pose, motion and the terms of the tick (world space, y down, radians).
    VectorF mPosition = VectorF(0, 0);
    float mOrientation = 0;
    VectorF mVelocity = VectorF(0, 0);       // committed velocity of the last tick
    float mAngularVelocity = 0;
    VectorF mAcceleration = VectorF(0, 0);
    float mAngularAcceleration = 0;
    VectorF mDisplacement = VectorF(0, 0);   // mWorkVelocity * dt
    float mRotation = 0;
    VectorF mNewPosition = VectorF(0, 0);
    float mNewOrientation = 0;
    VectorF mWorkVelocity = VectorF(0, 0);   // what the solver works on during the tick
    float mWorkAngularVelocity = 0;
    VectorF mForce = VectorF(0, 0);          // accelerations asked for this tick
    float mTorque = 0;
    VectorF mGravity = VectorF(0, 0);
    float mDt = 0;
    float mInvDt = 0;
    float mHalfDtSquared = 0;
    float mAirFriction = 0.2f;
    float mAirAngularFriction = 0.2f;

    // Sleep.
    uint8_t mAllowSleep = 1;
    uint8_t mDenySleepIfJointed = 0;
    uint8_t mSleeping = 0;
    int32_t mSleepCounter = 0;
    int32_t mTicksToSleep = 10;
    VectorF mPreviousVelocity = VectorF(0, 0);
    float mPreviousAngularVelocity = 0;

    // Outline and contact arrays; the point arrays keep room for a closing element.
    Array<VectorF> mWorldPoints;
    Array<VectorF> mLocalPoints;
    Array<VectorF> mPointMotion;
    Array<VectorF> mPredictedPoints;
    Array<VectorF> mDeformMotion;
    Array<CoverageRecord> mPointRecords;
    Array<ContactRecord> mPointContacts;
    Array<Toy*> mHitBy;
    Array<ContactRecord> mLineContacts;
    Array<PenetrationPile> mPiles;
    Array<PointImpulse> mPointImpulses;
    ImpulseAccumulator mImpulseAccumulator = {0, 0, 0, 0, 0, 0};

    // Joints, balancer and measurements.
    Array<Joint*> mJoints;  // not owned
    FastName mBuildJointName;
    uint8_t mBalancer = 0;
    float mMaxSpeedSquared = 0;
    VectorF mMaxVelocityPlus = VectorF(0, 0);
    VectorF mMaxVelocityMinus = VectorF(0, 0);
    float mMaxAngularVelocityPlus = 0;
    float mMaxAngularVelocityMinus = 0;
    float mMaxImpulse = 0;

    // Break settings and request.
    BreakRequest mBreakRequest = {-1, VectorF(0, 0), -1, VectorF(0, 0), 0};
    uint8_t mBreakToyCoreToo = 0;
    float mBreakLineDirectionShifter = 0.1f;
    float mBreakLineRandomizer = 0.5f;
    int32_t mBreakToyToMoreParts = 5;  // further breaks the pieces may still make

    // Velocity ring.
    int32_t mVelocityRingIndex = 0;
    VectorF mVelocityRing[kVelocityRingSize];
    float mAngularVelocityRing[kVelocityRingSize];

    // Drawing, bullets, robot and grid.
    uint8_t mDented = 0;  // dented or made as a piece; the bullet-break pass looks for a loose element
    float mMotionBlurIntensity = 1.0f;
    RectF mBounds;
    uint8_t mVisible = 0;
    uint8_t mIsBullet = 0;
    BulletExplosion mBulletExplosion = {1.0f, 0, 0};
    float mBulletDeformResistance = 1.0f;
    Robot* mRobot = nullptr;              // not owned
    Array<ParticleSystem*> mLinkedItems;  // not owned
    DrawBatch mBatches[kToyBatchCount];
    uint8_t mIslandVisited = 0;
    int32_t mIsland = -1;  // the island of this toy in the last build, -1 for none
    int32_t mGridHandle = -1;
    CollisionGrid* mGrid = nullptr;
    uint8_t mPilesReady = 0;
    LiveAnchor mLiveAnchor;  // references held elsewhere (Lua) notice the toy's end

    Toy();
    ~Toy();
    Toy(const Toy&) = delete;
    Toy& operator=(const Toy&) = delete;

    // --- Creation and placement ------------------------------------------

    // Builds the toy from a picture of the texture library: the picture's
    // outline from the texture's picture-shape cache, the mesh copied from the
    // cache or built (and then cached), the mass terms, and the toy placed at
    // the position (plus the picture centre when relative). False, with no
    // mesh, when the picture cannot be loaded or gives no outline of 3 points,
    // when its outline gives no mesh (remembered in the cached shape, so that
    // it is not built again), or when the shape scale lies outside
    // [0.01, 100]. A density above 1e5 is held at 1e5 and the slipperiness
    // inside [0, 1].
    bool CreateFromTexture(const std::string& textureName, VectorF position, bool relative, float orientation,
                           float slippery, VectorF shapeScale, float density, bool circleShape,
                           bool allowPlasticDeform, float coreRadius);
    // Sets the pose (current and new), zeroes every velocity and acceleration,
    // resets the mesh to its rest shape when asked, recomputes the inertia and
    // rebuilds the outline arrays and the world outline from the local outline.
    void Place(float orientation, bool resetShape, VectorF position);
    // Sizes every outline and contact array for an outline of n points: the
    // world outline takes the points (with room for the closing copy of the
    // first), the per-point arrays are zeroed, the contact lists emptied.
    void SetOutline(const VectorF* points, int32_t n);

    // The tick length, its reciprocal and dt * dt / 2.
    void SetDt(float dt, float invDt, float halfDtSquared) {
        mDt = dt;
        mInvDt = invDt;
        mHalfDtSquared = halfDtSquared;
    }
    int32_t GetOutlinePointCount() const { return mWorldPoints.mCount; }
    int32_t GetPileCount() const { return mPiles.mCount; }

    // --- Mass --------------------------------------------------------------

    // Mass = volume z x area x density, never below 1e-8; and its inverse.
    void UpdateMass();
    // Inertia from the mesh for the mass and area, never below 1e-8; and its inverse.
    void UpdateInertia();
    // Moment of inertia about a point in toy-local coordinates.
    float InertiaAbout(VectorF localPoint);
    // Stores a density above 0 (held at 1e5 at most) and rescales mass and
    // inertia by the ratio to the old one; the original weight becomes the new
    // mass. Other values are ignored.
    void SetDensity(float density);
    // The same for the toy's thickness.
    void SetVolumeZ(float volumeZ);

    // --- Coordinates and velocities ----------------------------------------

    // World point -> toy-local point: minus the position, turned by -orientation.
    VectorF WorldToLocal(VectorF world) const;
    // Toy-local point -> world point: turned by the orientation, plus the position.
    VectorF LocalToWorld(VectorF local) const;
    // A rest-shape point carried into the elastically deformed shape; the
    // point itself while the toy does not deform elastically.
    VectorF ToShapeSpace(VectorF point) const;
    // Work velocity of the toy's point at lever arm `arm` (world orientation)
    // from its centre: (v.x + w arm.y, v.y - w arm.x).
    VectorF GetVelocityAtArm(VectorF arm) const {
        const float w = mWorkAngularVelocity;
        return VectorF(mWorkVelocity.mX + w * arm.mY, mWorkVelocity.mY - w * arm.mX);
    }
    // Work velocity of the toy's point at a world position.
    VectorF GetPointVelocity(VectorF world) const { return GetVelocityAtArm(world - mPosition); }
    // Work velocity at outline point index; the work velocity for an index outside the outline.
    VectorF GetOutlinePointVelocity(int32_t index) const;
    // Work velocity at a toy-local point (turned into world orientation as the lever arm).
    VectorF GetLocalPointVelocity(VectorF local) const;
    // The mean of the five velocities of the ring (motion blur).
    VectorF GetAverageVelocity() const;
    // World position of vertex k of the cut path the last split left in the
    // mesh; the toy's position for a k outside the path.
    VectorF GetOutlinePoint(int32_t k) const;
    // A texture coordinate near a mesh vertex, drawn with the toy's generator.
    VectorF GetShapePointNear(int32_t vertex) { return mMesh.RandomPointNear(mRandom, vertex); }
    // The mean texture coordinate of the mesh's first triangle.
    VectorF GetShapeCentre() const { return mMesh.FirstTriangleCentre(); }

    // --- Relations ---------------------------------------------------------

    // Appends a joint to the toy's joint list.
    void AttachJoint(Joint* joint) { mJoints.Add(joint); }
    // True when one of the toy's joints has `toy` as its other end.
    bool IsJointedWith(const Toy* toy) const;
    // True when `toy` is reachable through joints, gear joints excluded.
    bool IsJointedTo(const Toy* toy) const;
    // Forgets a linked particle system; nothing when absent or null.
    void UnlinkItem(ParticleSystem* system);
    // After a dent: carries the anchors of linked particle systems and joints
    // from the shape before the dent to the current one.
    void UpdateLinkedItems();
    // Moves the toy without turning its outline: out of the collision grid,
    // outline moved by the change of position, pose set, filed again.
    void Teleport(VectorF position, float orientation);

    // --- Breaking ----------------------------------------------------------

    bool HasBreakRequest() const { return mBreakRequest.mOutlineIndex >= 0 || mBreakRequest.mElement >= 0; }
    // Asks for a break at an outline point; a zero impulse cuts toward the
    // origin. The request keeps the velocities from before the last force integration.
    void RequestBreak(int32_t outlineIndex, VectorF impulse, bool coreToo);
    // Asks for a mesh triangle to break off (triangle 0 for an index out of range).
    void RequestBreakAtElement(int32_t element, bool coreToo);
    // The mesh element a bullet hit should break off, or -1.
    int32_t PickBreakElement() const { return mMesh.PickBreakElement(); }
    // Splits this toy into the two new toys a and b; clears the break request
    // first, so a split that fails leaves the toy whole without a request.
    // The pieces take the toy's settings, motion, joints and linked particle
    // systems and share its remaining break count.
    bool BreakApart(Toy* a, Toy* b);
    // Turns a freshly split mesh (this toy's own) into a toy that inherits the
    // parent's settings and motion, placed where the piece lay in the parent.
    void CopyFrom(const Toy& parent);
    // A bullet's dent: the hit vector (world axes) x the bullet resistance x
    // a random factor in [0.5, 1) moves the outline vertex nearest to the
    // world point; true when a vertex moved, which wakes the toy.
    bool BulletHit(VectorF worldPoint, VectorF hit);

    // --- Settings with more to them than a stored value ---------------------

    void SetName(const std::string& name) { mName.SetByString(name); }
    void SetBalancer(bool on) { mBalancer = on ? 1 : 0; }
    // Negative counts are stored as 0.
    void SetBreakToyToMoreParts(int32_t parts) { mBreakToyToMoreParts = parts < 0 ? 0 : parts; }
    int32_t GetBreakToyToMoreParts() const { return mBreakToyToMoreParts; }
    // Write both the committed and the work value; infinite or NaN values are ignored.
    void SetVelocity(VectorF velocity);
    void SetAngularVelocity(float w);
    // Slipperiness (0 full friction, 1 frictionless) and the restitutions
    // against toys and terrain, each held inside [0, 1]; NaN is ignored.
    void SetSlippery(float slippery);
    float GetSlippery() const { return mSlippery; }
    void SetRestitution(float restitution);
    float GetRestitution() const { return mRestitution; }
    void SetRestitutionWithTerrain(float restitution);
    float GetRestitutionWithTerrain() const { return mRestitutionWithTerrain; }
    float GetDensity() const { return mDensity; }
    float GetVolumeZ() const { return mVolumeZ; }
    float GetWeight() const { return mMass; }
    float GetOrigWeight() const { return mOrigWeight; }
    float GetMomentOfInertia() const { return mInertia; }
    // The square root of the largest squared speed measured.
    float GetMaxVelocityReached() const;
    // Zeroes the measurements, mMaxSpeedSquared to mMaxImpulse.
    void NullMeasuredStuff();
    // The mesh's rest shape restored and its spring network dropped.
    void EDResetDeform();
    // Only frequencies above 0; the step length 1 / frequency is kept with it
    // (the network runs at most ToyMesh::kMaxElasticStepsPerUpdate steps a tick).
    void SetEDFrequency(float frequency);
    float GetEDFrequency() const { return mMesh.EDFrequency.mFrequency; }
    // Keeps range, 1 / range, range squared and 1 / range squared; only
    // ranges above 0, as a range of 0 would spread NaN through the network.
    void SetEDDeformImpulseRange(float range);
    float GetEDDeformImpulseRange() const { return mMesh.EDDeformImpulseRange.mRange; }
    // The settings of the spring network: each stores its value and rebuilds
    // the network at once, whether or not elastic deformation is on.
    void SetEDDoRK4(bool on) { SetSpringSetting(mMesh.EDDoRK4, on); }
    void SetEDSpringsPowerMultiplier(float v) { SetSpringSetting(mMesh.EDSpringsPowerMultiplier, v); }
    void SetEDDoBorderSprings1(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings1, on); }
    void SetEDDoBorderSprings2(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings2, on); }
    void SetEDDoBorderSprings3(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings3, on); }
    void SetEDDoBorderSprings4(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings4, on); }
    void SetEDDoBorderSprings5(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings5, on); }
    void SetEDDoBorderSprings6(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings6, on); }
    void SetEDDoBorderSprings7(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings7, on); }
    void SetEDDoBorderSprings8(bool on) { SetSpringSetting(mMesh.EDDoBorderSprings8, on); }
    void SetEDBorderSprings1Power(float v) { SetSpringSetting(mMesh.EDBorderSprings1Power, v); }
    void SetEDBorderSprings2Power(float v) { SetSpringSetting(mMesh.EDBorderSprings2Power, v); }
    void SetEDBorderSprings3Power(float v) { SetSpringSetting(mMesh.EDBorderSprings3Power, v); }
    void SetEDBorderSprings4Power(float v) { SetSpringSetting(mMesh.EDBorderSprings4Power, v); }
    void SetEDBorderSprings5Power(float v) { SetSpringSetting(mMesh.EDBorderSprings5Power, v); }
    void SetEDBorderSprings6Power(float v) { SetSpringSetting(mMesh.EDBorderSprings6Power, v); }
    void SetEDBorderSprings7Power(float v) { SetSpringSetting(mMesh.EDBorderSprings7Power, v); }
    void SetEDBorderSprings8Power(float v) { SetSpringSetting(mMesh.EDBorderSprings8Power, v); }
    void SetEDDoSprings1(bool on) { SetSpringSetting(mMesh.EDDoSprings1, on); }
    void SetEDDoSprings2(bool on) { SetSpringSetting(mMesh.EDDoSprings2, on); }
    void SetEDDoSprings3(bool on) { SetSpringSetting(mMesh.EDDoSprings3, on); }
    void SetEDDoSprings4(bool on) { SetSpringSetting(mMesh.EDDoSprings4, on); }
    void SetEDDoSprings8(bool on) { SetSpringSetting(mMesh.EDDoSprings8, on); }
    void SetEDDoSprings12(bool on) { SetSpringSetting(mMesh.EDDoSprings12, on); }
    void SetEDSprings1Power(float v) { SetSpringSetting(mMesh.EDSprings1Power, v); }
    void SetEDSprings2Power(float v) { SetSpringSetting(mMesh.EDSprings2Power, v); }
    void SetEDSprings3Power(float v) { SetSpringSetting(mMesh.EDSprings3Power, v); }
    void SetEDSprings4Power(float v) { SetSpringSetting(mMesh.EDSprings4Power, v); }
    void SetEDSprings8Power(float v) { SetSpringSetting(mMesh.EDSprings8Power, v); }
    void SetEDSprings12Power(float v) { SetSpringSetting(mMesh.EDSprings12Power, v); }
    // Rebuilds the mesh's spring network from the toy's settings.
    void RebuildSprings();
    // An acceleration of 2500 (25000 when strong) toward the target; the
    // committed velocity limited to 4000; wakes the toy. A target or force
    // that is not finite does nothing, here and in PullTest4.
    void PullTest(VectorF target, bool strong);
    // Torque 50 one way or the other by which side of the point's x the toy is; wakes.
    void PullTest2(VectorF point);
    // Wakes; torque +50 with the flag, -50 without.
    void PullTest3(bool positive);
    // Adds the acceleration, limits the work velocities and wakes.
    void PullTest4(VectorF force);
    // Sleeping 0 and the sleep counter 0.
    void Wake() {
        mSleeping = 0;
        mSleepCounter = 0;
    }

    // Whether the pose, the committed and work velocities and every world
    // outline point are finite; a toy that is not leaves the scene.
    bool IsStateFinite() const;

    // The toy's share of the determinism checksum: the generator's state plus
    // the fractions of x, y and orientation, each x 10000 and rounded.
    int32_t StateHash() const;
    // Bounds of the world outline and, with the view test on, visibility in
    // the view; an invisible toy builds nothing more. Then the sprite and the
    // debug overlays the options switch on are rebuilt.
    void PrepareDraw(const DrawOptions& options, const RectF& view);

    // --- Drawing (each builder replaces the whole content of its batch) -----

    // The textured sprite from the mesh at the toy's pose, its triangles in
    // cells of 1000 units, lit; nothing without a texture.
    void UpdateSprite();
    // The outline edges as lines, yellow when highlighted, else faint white;
    // edges with a line contact red (toy) or violet (terrain).
    void BuildPointsOverlay(bool highlight);
    // Points: the outline coloured by coverage, contact and sleep, the inner
    // mesh vertices grey and the position red.
    void BuildOutlineOverlay();
    // Points: a red five-point cross of 2 units round the position.
    void BuildPositionMarker();
    // Each outline point's motion of the tick (green) and a heading line of
    // 10 units toward the toy's own negative y (yellow).
    void BuildMoveVectorsOverlay();
    // Each outline point's deformation motion and their sum, magnified 100 times.
    void BuildSpringsOverlay();
    // The impulses of the point contacts, line contacts and piles, scaled by 0.001.
    void BuildImpulsesOverlay();
    // Every penetration pile's chord and the depth line of each point of its
    // chain; empty without piles.
    void BuildContactsOverlay();
    // The elastic network's springs between the placed mesh vertices.
    void BuildToyMeshSpringsOverlay();
    // The elastic network's vertex velocities (x 10) from the placed vertices.
    void BuildToyMeshVelocitiesOverlay();

    // --- The tick (in the order of the toy stages) --------------------------

    // Stage 1: gravity, balancer torque, dents, force integration and the cast
    // of the outline against the collision grid.
    void PrePlay(VectorF gravity);
    // The dent step of the tick (plastic deformation).
    void Deform();
    // The elastic network's step of the tick (elastic deformation).
    void RefitShape();
    // Accelerations and air friction into the work velocities, limited; the
    // predicted pose.
    void IntegrateForces();
    // Stage 3: the penetration piles rebuilt from the paired line contacts:
    // for every entry into another toy or the terrain with its exit, the
    // crossing points, the outline indices and the depth of the chain of
    // points between them. Against a toy, no pile when the chain is longer
    // than two thirds of either outline.
    void BuildPiles();
    // The index of the other toy's pile against this toy that covers the same
    // pair of edges as `pile` (its entry and exit indices are this pile's
    // other-toy indices, either way round), or -1.
    int32_t FindPartnerPile(const PenetrationPile& pile, const Toy& other) const;
    // Stage 4: each pile's partner depth added into its shared depth.
    void SharePiles();
    // Stage 5 (with UnPenetrate on): the points of every pile's chain that lie
    // on the inner side of its chord are moved just past the chord, or just
    // out of the pile's other toy when that comes first.
    void UnPenetrate();
    // The one-time room of a piece's piles (32, grow step 32) and hit-by list
    // (twice the outline), with the accumulator cleared; nothing once done.
    void ResetPiles();
    // Stages 6 and 9: per-point motion and the predicted outline.
    void PredictWorldPoints();
    // Stage 6: every outline point swept to its predicted place; the point
    // contacts; then the toy filed in the hit-by list of every toy it hit.
    void CollideTerrainPoints();
    // The sweep of CollideTerrainPoints alone: changes only this toy.
    void SweepPoints();
    // The filing of CollideTerrainPoints alone: this toy added once to the
    // hit-by list of each toy its point contacts hit, in contact order.
    void FileHitBy();
    // Stage 6: the resolved end position of every point contact.
    void RespondTerrainContacts();
    // Island solve: one velocity pass over the toy's contacts, joints and
    // piles; raises maxApproach to the largest squared approach speed met.
    // True when anything gave an impulse.
    bool SolveVelocities(bool firstPass, float& maxApproach);
    // The line contacts in order (with SolveLineColToyToy), each only while
    // this toy's point moves against its own crossing edge (and, against a
    // toy, against the contact normal); never with the first-pass terms.
    bool SolveLineContacts(bool firstPass, float& maxApproach);
    // The point contacts from the last to the first (with SolvePntColToyToy).
    bool SolvePointContacts(bool firstPass, float& maxApproach);
    // The impulse between this toy and the toy the contact touches, at once
    // on both toys' work velocities; false when the point does not approach
    // along the normal. On the first pass the point's deformation velocity
    // counts too. Raises maxApproach to the squared approach speed.
    bool RespondToyContact(ContactRecord& contact, bool firstPass, float& maxApproach);
    // The same against terrain (with the elastic vertex velocity on the first pass).
    bool RespondTerrainContact(ContactRecord& contact, bool firstPass, float& maxApproach);
    // The penetration piles against toys (with SolvePenContacts): the older
    // two-body response at the chord's middle along the chord's normal, both
    // toys' impulses through AddImpulse. Their approach speeds stay out of
    // the pass's maximum.
    bool SolvePiles();
    // The older contact loops, every impulse through AddImpulse.
    bool SolveLineContactsOld(float& maxApproach);
    bool SolvePointContactsOld(bool firstPass, float& maxApproach);
    // The older responses: between this toy (point velocity `velocity`) and
    // toy b at a world point along a normal, and between this toy and the
    // terrain. False when the point does not approach; otherwise the impulse
    // (also added into `slot` when given) and the angular impulses.
    bool RespondContactOldA(Toy& b, VectorF point, VectorF velocity, VectorF normal, VectorF* slot,
                            float& maxApproach, ContactImpulse& response) const;
    bool RespondContactOldB(VectorF point, VectorF velocity, VectorF normal, VectorF* slot, float& maxApproach,
                            ContactImpulse& response) const;
    // An impulse and its angular impulse into the accumulator, applied at once
    // while immediate impulses are on.
    void AddImpulse(float angular, VectorF impulse);
    // Applies and clears the accumulator, then limits the work velocities.
    void ApplyImpulses();
    // An explosion's push at an outline point: wakes the toy, records the
    // impulse for the dent step and keeps it in the accumulator (not applied
    // at once). A zero push, or one on a toy that cannot move, only wakes
    // the toy; a bad index does nothing.
    void AddPointImpulse(VectorF push, int32_t outlineIndex);
    // A gun shot's (or a robot's) fully elastic push at a world point by a
    // projectile of the given mass, on the work velocities; false for a mass
    // of 0 or less.
    bool ApplyImpulseAt(VectorF worldPoint, VectorF push, float projectileMass);
    // The same at a toy-local point.
    bool ApplyImpulseAtLocalPoint(VectorF localPoint, VectorF push, float projectileMass);
    // A particle of the given mass bouncing off the outline edge that starts
    // at outline point `outlineIndex`: both velocities change and the toy's
    // sleep test runs. False when the particle does not approach the edge, or
    // for a mass of 0 or less or a bad index.
    bool RespondHit(VectorF& particleVelocity, int32_t outlineIndex, float restitution, float particleMass);
    // Stage 8: displacement and new pose from the solved work velocities.
    void Integrate();
    // Stage 9: the predicted outline; the hit-by list emptied.
    void PostIntegrate();
    // Stage 11: the impulses left applied, the sleep test, the pose committed.
    void EndPlay();
    // The predicted outline becomes the current one, contacted points at their
    // resolved places.
    void CommitPoints();
    // Counts calm ticks with something touching the toy; ten of them put it to sleep.
    void SleepTest();
    // Wakes both toys of every changed joint of this toy; true when any did.
    bool WakeJointed();
    // Stage 12: the ring of work velocities and the measurements.
    void StepVelocityRing();
    void MeasureVelocities();

    // Limits a velocity to length 4000 and an angular velocity to -50..50,
    // counting each limit in the statistics.
    static void ClampVelocity(VectorF& velocity, float& angularVelocity);
    // True when ClampVelocity would change something.
    static bool NeedsClamp(const VectorF& velocity, float angularVelocity) {
        return velocity.GetLengthSquared() > kMaxSpeed * kMaxSpeed || angularVelocity < -kMaxAngularSpeed ||
               angularVelocity > kMaxAngularSpeed;
    }
    static constexpr float kMaxSpeed = 4000.0f;
    static constexpr float kMaxAngularSpeed = 50.0f;

private:
    // The work velocity of the contact's point (its scratch value, the negated
    // velocity, stored), on the first pass with the point's deformation
    // velocity and, when asked and the toy deforms elastically, its mesh
    // vertex velocity.
    VectorF ContactPointVelocity(const ContactRecord& contact, bool firstPass, bool withElastic,
                                 VectorF& scratch) const;
    template <typename T, typename V>
    void SetSpringSetting(T& field, V value) {
        field = static_cast<T>(value);
        mMesh.mSpringsBuilt = 0;
        RebuildSprings();
    }
};

// Limits a velocity to length 4000, counting the limit in the statistics.
void ClampVelocityVector(VectorF& velocity);

// Times the calling thread's dent steps into the record (start, end, elapsed,
// one sample) instead of the statistics item "deformations playtime"; null
// goes back to the item. For the toy stages' parallel loops.
void SetDeformTimer(ProfilerTimeRecord* record);

}  // namespace ZRK
