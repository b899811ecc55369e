// The triangulated shape of a toy, of a cached picture outline and of a bend
// object, in toy-local coordinates: the outline polygon cut into triangles by
// ear clipping, legalised by Delaunay edge flips and refined until no inner
// edge is longer than 10 units, with the tables that the mass properties, the
// dent relaxation, the elastic spring network and the break need.
//
// Vertices 0..mOutlineCount-1 are the outline ring in its traced order (the
// tracer's winding: cross products of consecutive edges are positive at convex
// corners); later vertices are inner vertices added by refinement. Every
// triangle lists its vertices in that same positive turning order, and side k
// of a triangle runs from its vertex k to its vertex k + 1 (mod 3).
//
// Indices are 16-bit: a mesh that would need more than 32768 vertices or edge
// records is refused by the build, never wrapped.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/random_generator.h"
#include "foundation/vector.h"
#include "scene/mesh_geometry.h"

namespace ZRK {

// An inner edge (a diagonal or a refinement edge). Triangle A and B are the
// triangles on its two sides, -1 for none. Outline edges have no record.
struct MeshEdge {
    int32_t mVertex0;
    int32_t mVertex1;
    int32_t mTriangleA;
    int32_t mTriangleB;
};

// A spring between two vertices (seven 32-bit words). The dent relaxation uses
// the first four, the elastic network all seven.
struct MeshSpring {
    int32_t mI;
    int32_t mJ;
    float mInverseRestLength;
    float mRestLength;
    VectorF mRestOffset;  // rest position of j minus rest position of i
    float mPower;
};

// Two indices: a vertex's index in the two pieces of a split, or an edge's or
// triangle's {index in its piece, state}.
struct MeshIndexPair {
    int32_t mFirst;
    int32_t mSecond;
};

// The reach of an elastic impulse with its derived values.
struct MeshImpulseRange {
    float mRange;
    float mInverse;
    float mSquared;
    float mInverseSquared;
};

// The elastic network's own fixed step.
struct MeshStepFrequency {
    float mFrequency;
    float mStepLength;   // 1 / frequency, seconds
    float mAccumulator;  // seconds not yet stepped
};

// One linked list of values per vertex in a shared node pool: the triangles
// that use a vertex, or the edge records that touch it. Each list reads in the
// order the values were added.
class MeshVertexLists {
public:
    IndexListPool mLists;     // one bucket per vertex
    Array<int32_t> mValues;   // per node: the triangle or edge record

    // One empty list per vertex with room for nodeCount entries in all.
    bool Init(int32_t vertexCount, int32_t nodeCount);
    // Puts a value at the front of a vertex's list; false when the room is used up.
    bool PushFront(int32_t vertex, int32_t value);
    // First node of a vertex's list, -1 when empty or out of range; the next node, -1 at the end.
    int32_t First(int32_t vertex) const;
    int32_t Next(int32_t node) const { return mLists.mNodes[node].mNext; }
    // The k-th value of a vertex's list, -1 when it has fewer entries.
    int32_t GetAt(int32_t vertex, int32_t k) const;
    int32_t Count(int32_t vertex) const;
    bool CopyFrom(const MeshVertexLists& other);
    void Free();
};

class ToyMesh {
public:
    static constexpr int32_t kMaxIndexCount = 32768;  // 16-bit indices 0..32767
    static constexpr int32_t kMaxRefineRounds = 100000;
    static constexpr int32_t kFlipSweeps = 10;
    static constexpr float kMaxEdgeLengthSquared = 100.0f;  // inner edges up to 10 units are kept
    // Elastic network steps one update may run, however high the frequency.
    static constexpr int32_t kMaxElasticStepsPerUpdate = 256;

    int32_t mOutlineCount = 0;
    Array<VectorF> mVertices{32};
    Array<VectorF> mRestVertices;
    Array<float> mEdgeAngles;  // per outline vertex: direction of the outline edge that ends there
    Array<float> mRestAngles;
    Array<VectorF> mTexCoords;
    Array<MeshEdge> mEdges{32};
    Array<IndexTriangle> mTriangles{32};
    MeshVertexLists mVertexTriangles;
    MeshVertexLists mVertexEdges;
    Array<IndexTriangle> mTriangleEdges{32};  // per triangle: edge record of side k, -1 on the outline
    Array<float> mTriangleAreas;              // rest areas
    float mTotalArea = 0.0f;
    float mBoundingRadius = 1.0f;
    Array<float> mEdgeInverseLengths;     // per edge record: 1 / rest length
    Array<float> mOutlineInverseLengths;  // per outline edge i -> i + 1: 1 / rest length
    float mNearVertexRadius = 8.0f;
    float mCoreRadius = 0.0f;
    Array<uint8_t> mCoreEdges;     // per edge record: 1 core, 0 hull
    Array<uint8_t> mCoreVertices;  // per vertex: 1 when it ends a core edge

    // Dent relaxation.
    uint8_t mRelaxSpringsReady = 0;
    Array<MeshSpring> mRelaxSprings;
    Array<VectorF> mRelaxVelocity;
    Array<VectorF> mRelaxPush;
    Array<VectorF> mDentPush;
    Array<VectorF> mPreviousVertices;
    float mDeformedHowMuch = 0.0f;
    int32_t mDeformedCount = 0;
    uint8_t mKeepArea = 0;
    float mDentRadius = 15.0f;
    float mDentFarRange = 0.0f;

    // Elastic spring network and its settings.
    uint8_t mSpringsBuilt = 0;
    Array<MeshSpring> mSprings{64};
    Array<VectorF> mVertexVelocity;
    Array<VectorF> mVertexForce;
    Array<VectorF> mForceMin;
    Array<VectorF> mForceMax;
    uint8_t EDForcesDoMinMax = 0;
    float EDDistPlusVelocityMul = 1.0f;
    uint8_t EDVectoredSprings = 0;
    uint8_t EDDoRK4 = 0;
    // Runge-Kutta scratch: start state and the four derivative pairs.
    Array<VectorF> mRKStartPositions;
    Array<VectorF> mRKStartVelocities;
    Array<VectorF> mRKVelocity1;
    Array<VectorF> mRKForce1;
    Array<VectorF> mRKVelocity2;
    Array<VectorF> mRKForce2;
    Array<VectorF> mRKVelocity3;
    Array<VectorF> mRKForce3;
    Array<VectorF> mRKVelocity4;
    Array<VectorF> mRKForce4;
    float EDDistributeVelocities = 0.0f;
    float EDSpringsPowerMultiplier = 1.0f;
    uint8_t EDDoBorderSprings1 = 0;
    float EDBorderSprings1Power = 0.01f;
    uint8_t EDDoBorderSprings2 = 0;
    float EDBorderSprings2Power = 0.01f;
    uint8_t EDDoBorderSprings3 = 0;
    float EDBorderSprings3Power = 0.01f;
    uint8_t EDDoBorderSprings4 = 0;
    float EDBorderSprings4Power = 0.01f;
    uint8_t EDDoBorderSprings5 = 0;
    float EDBorderSprings5Power = 0.01f;
    uint8_t EDDoBorderSprings6 = 0;
    float EDBorderSprings6Power = 0.01f;
    uint8_t EDDoBorderSprings7 = 0;
    float EDBorderSprings7Power = 0.01f;
    uint8_t EDDoBorderSprings8 = 0;
    float EDBorderSprings8Power = 0.01f;
    uint8_t EDDoSprings1 = 1;
    float EDSprings1Power = 0.01f;
    uint8_t EDDoSprings2 = 0;
    float EDSprings2Power = 0.01f;
    uint8_t EDDoSprings3 = 0;
    float EDSprings3Power = 0.01f;
    uint8_t EDDoSprings4 = 0;
    float EDSprings4Power = 0.01f;
    uint8_t EDDoSprings8 = 0;
    float EDSprings8Power = 0.01f;
    uint8_t EDDoSprings12 = 0;
    float EDSprings12Power = 0.01f;
    float EDDeformImpulsePower = 0.0005f;
    MeshImpulseRange EDDeformImpulseRange = {50.0f, 1.0f / 50.0f, 2500.0f, 1.0f / 2500.0f};
    int32_t EDDeformImpulseStyle = 0;
    float EDSpringsDumping = 0.99f;
    uint8_t EDAreaPreservationDeform = 0;
    MeshStepFrequency EDFrequency = {200.0f, 1.0f / 200.0f, 0.0f};

    // Build-time tables, freed by FreeTemporaries at the end of the build.
    Array<VectorI> mOutlineInt;          // outline with each coordinate truncated toward zero
    Array<VectorF> mRingEdgeVectors;     // per ring vertex i: next(i) - i
    Array<uint8_t> mReflex;              // per ring vertex
    Array<IndexListNode> mRing;          // the ring {next, previous} still to be clipped
    Array<int32_t> mPolylineEdges;       // per ring vertex: edge record of the edge starting there, -1 outline
    Array<uint64_t> mFlipPending;        // per edge record: may pass the Delaunay test now
    Array<uint64_t> mFlatFlipPending;    // per edge record: may pass the flat-triangle test now

    // After a break: the piece's centroid in the parent's local frame.
    VectorF mPieceOffset = VectorF(0.0f, 0.0f);

    // Tables of the last split.
    Array<int32_t> mCutPath;
    Array<MeshIndexPair> mPieceMap;
    Array<MeshIndexPair> mEdgeStates;
    Array<MeshIndexPair> mTriangleStates;
    Array<int32_t> mEdgeQueue;
    Array<uint8_t> mVisited;

    ToyMesh() = default;
    ToyMesh(const ToyMesh&) = delete;
    ToyMesh& operator=(const ToyMesh&) = delete;

    // --- Build -----------------------------------------------------------

    // Builds the mesh from an outline of count points. A point equal to the one
    // before it is dropped, and an outline wound against the traced winding is
    // turned round from its first point, so the mesh's outline ring may differ
    // from the input. False, with the mesh left empty, for fewer than 3 points
    // left, non-finite or huge coordinates, an outline without area (or with
    // one below 1e-6, or no larger than the rounding of its size: a millionth
    // of its point count times its extent squared), an outline on which the ear clipping
    // finds no ear, a mesh that would exceed 16-bit indices, or a mesh with a
    // flat or inverted triangle.
    bool Build(const VectorF* outline, int32_t count);
    // Copies every array and scalar of another mesh; false when memory runs out.
    bool CopyFrom(const ToyMesh& other);
    // Releases every table; the settings stay.
    void Free();

    // Build steps, in their order. BeginBuild: vertices, integer copy, ring
    // edge vectors and reflex flags.
    bool BeginBuild(const VectorF* outline, int32_t count);
    // Ear clipping of the ring; false when no ear is left to find.
    bool Triangulate();
    // Whether (b, next(b), c) is an ear: the diagonal b -> c lies inside both
    // corners and crosses no ring edge.
    bool IsEar(int32_t b, int32_t c) const;
    // No ring edge that does not touch b or c crosses the diagonal b -> c,
    // and no other ring vertex lies on it (within rounding).
    bool NoVertexInside(int32_t b, int32_t c) const;
    // Ten Delaunay sweeps over the edge records from the last to the first,
    // then one sweep that flips edges away from flat triangles.
    void FlipEdges();
    // The two flip tests of one edge record and the flip itself (the edge
    // becomes the other diagonal of its quadrilateral). Delaunay: the far
    // vertex of B is no farther from A's circumcentre than A's first corner
    // (four points on one circle thus flip back and forth, bounded by the
    // sweeps).
    // Flat: the quadrilateral is convex or straight at every corner and one of
    // the two triangles is flat. A flip is never made when a new triangle would
    // lose the positive orientation.
    bool ShouldFlipDelaunay(int32_t edge) const;
    bool ShouldFlipFlat(int32_t edge) const;
    void FlipEdge(int32_t edge);
    // Splits the longest inner edge and re-legalises, up to 100000 rounds,
    // until no inner edge is longer than 10 units or a split fails. False when
    // the mesh would exceed 16-bit indices.
    bool Refine();
    // Splits an edge record at its midpoint; false (mesh unchanged) when a
    // corner of its quadrilateral is straight or a half would not keep the
    // positive orientation.
    bool SplitEdge(int32_t edge);
    // Index of the longest edge record and its squared length; -1 when there
    // are none. Ties keep the first.
    int32_t FindLongestEdge(float& lengthSquared) const;
    void FreeTemporaries();
    // The vertex -> triangle and vertex -> edge lists.
    bool BuildAdjacency();
    // Rest area of every triangle (absolute cross product x 0.5) and their total.
    bool ComputeAreas();
    // 1 / rest length of every edge record and outline edge (a length that is
    // not > 0 counts as 1).
    bool ComputeEdgeLengths();
    // The largest distance of a vertex from the toy origin.
    void ComputeBoundingRadius();
    // Rest vertices and rest angles from the current shape.
    bool StoreRestShape();

    // --- Finished mesh ---------------------------------------------------

    // Every edge record is core (1) unless both its ends lie closer than
    // mNearVertexRadius to outline vertices, or (with mCoreRadius > 0) both lie
    // farther than mCoreRadius from the origin: then it is hull (0). Then the
    // core vertices, as ComputeCoreVertices.
    bool ComputeCoreFlags();
    // Marks every vertex that ends a core edge.
    bool ComputeCoreVertices();
    // Texture coordinates = (vertex + offset) x scale, component-wise.
    bool ComputeTexCoords(const VectorF& offset, const VectorF& scale);
    // Current direction (atan2, radians) of the outline edge ending at each outline vertex.
    bool ComputeEdgeAngles();
    // The same for the rest shape; the current angles start as a copy.
    bool StoreRestAngles();
    // With the flag set the rest shape is copied over the vertices; the
    // relaxation pushes and velocities are always cleared.
    void ResetToRest(bool toRestShape);
    // Relaxation springs along every edge record and outline edge at their
    // current lengths; clears the relaxation velocities and pushes.
    bool SetupSprings();

    // Shoelace area of the outline ring (absolute value x 0.5).
    float PolygonArea() const;
    // Centroid of the outline ring for its area; (0, 0) for an area of 0.
    VectorF Centroid(float area) const;
    // Moment of inertia about the toy origin of the given mass spread over the
    // triangles; 0 when mass or area is not > 0.
    float MomentOfInertia(float mass, float area) const;
    // Point-in-polygon over the outline ring by the nearest crossing.
    bool ContainsPoint(const VectorF& p) const;
    // True when p lies closer than the radius to an outline vertex.
    bool IsNearVertex(const VectorF& p, float radius) const;
    // A texture coordinate drawn inside a triangle of the vertex (see .cpp);
    // (0.5, 0.5) when there is no such triangle.
    VectorF RandomPointNear(RandomGenerator& generator, int32_t vertex) const;
    // Mean texture coordinate of triangle 0; (0, 0) without triangles.
    VectorF FirstTriangleCentre() const;

    // --- Dent relaxation (defined with the toy's deformation) -------------

    // Adds dent pushes around a vertex: within mDentRadius with a linear
    // falloff (x 0.2), and with mDentFarRange > 0 over every vertex by
    // 1 / (1 + distance / mDentFarRange).
    void DentAt(int32_t vertex, const VectorF& dent);
    // Three relaxation rounds of 15 steps, each ended by KeepArea; the
    // springs are set up again from the shape reached before the second and
    // third rounds, and the dent pushes act again in each.
    void Relax();
    // One relaxation step: pushes and springs into the velocities, the
    // vertices moved where CanMoveVertex allows, the pushes cleared.
    void RelaxStep();
    // Whether a dent may move the vertex by the offset: not a core vertex,
    // edges within their length bounds, triangles upright and within
    // [0.1, 2.5] times their rest area. The vertex is put back.
    bool CanMoveVertex(int32_t vertex, const VectorF& offset);
    // Moves the mesh so that the outline's centroid is at the origin; with
    // rescale set then scales it back to its total rest area.
    void KeepArea(bool rescale);
    // Moves the outline vertex nearest to the toy-local point by the offset,
    // halved up to three times until CanMoveVertex allows it; false when none is allowed.
    bool MoveNearestVertex(const VectorF& localPoint, const VectorF& offset);
    // A toy-local point carried from the shape before the last dent into the
    // same triangle of the current shape; unchanged in no triangle.
    VectorF MapFromPreviousShape(const VectorF& point) const;

    // --- Breaking (defined with the toy's break) --------------------------

    // The border triangle a bullet squashed (an altitude shorter than
    // sqrt(0.5)) next to an outline vertex, the first found; -1 none.
    int32_t PickBreakElement() const;

    // --- Elastic network (defined with the toy's elastic deformation) -----

    // Builds the spring network from the settings once (mSpringsBuilt).
    void RebuildSprings();
    // Springs from every vertex to every vertex exactly `ring` edges away.
    void BuildSprings(int32_t ring, float power);
    // Appends a spring i -> j with its rest length and offset from the rest shape.
    bool AddSpring(int32_t i, int32_t j, float power);
    // Spreads an impulse (toy-local axes) at a toy-local point over the vertex
    // forces by EDDeformImpulseStyle; styles above 3 do nothing.
    void ApplyImpulse(const VectorF& impulse, const VectorF& localPoint);
    // Advances the network by dt seconds, keeps the area, takes the mesh's
    // own turn off its vertices and velocities.
    void Update(float dt);
    // The fixed-step accumulator: steps while a whole step is due, at most
    // kMaxElasticStepsPerUpdate per call (the rest of a late accumulator is dropped).
    void Advance(float dt);
    // One network step: Runge-Kutta with EDDoRK4, the explicit step without.
    void Step();
    // Damped spring forces of the current state into mVertexForce.
    void ComputeSpringForces();
    // As CanMoveVertex, but core vertices move too and triangles may grow to
    // 3.5 times their rest area.
    bool CanMoveVertexElastic(int32_t vertex, const VectorF& offset);
    // The rest shape back; the network dropped (ClearSprings).
    void ResetDeform();
    // Drops the springs, the per-vertex state and the scratch; mSpringsBuilt 0.
    void ClearSprings();
    // A rest-shape point carried into the same triangle of the current shape;
    // unchanged in no triangle.
    VectorF MapFromRestShape(const VectorF& point) const;

private:
    // The two triangles of an edge record around the quadrilateral x, s, y, r:
    // A = (x, y, r) with the edge as its side mSideA, B = (y, x, s) with it as
    // mSideB; the four outer sides' edge records (-1 on the outline).
    struct EdgeQuad {
        int32_t mTriangleA, mTriangleB;
        int32_t mSideA, mSideB;
        int32_t mX, mY, mR, mS;
        int32_t mEdgeYR, mEdgeRX, mEdgeXS, mEdgeSY;
    };

    bool TakeOutline(const VectorF* outline, int32_t count);
    void UpdateReflex(int32_t i, bool zeroIsReflex);
    bool FindQuad(int32_t edge, EdgeQuad& quad) const;
    void QuadCorners(const EdgeQuad& quad, float corners[4]) const;
    bool FlipKeepsOrientation(const EdgeQuad& quad) const;
    void FlipPendingEdges();
    bool MarkPending(int32_t edge);
    void MarkQuadPending(int32_t edge, const EdgeQuad& quad);
    bool AddTriangle(const IndexTriangle& vertices, const IndexTriangle& edges);
    bool AddEdge(int32_t v0, int32_t v1, int32_t triangleA, int32_t triangleB);
    void SetTriangleOfEdge(int32_t edge, int32_t oldTriangle, int32_t newTriangle);
    void FreeGeometry();
    bool CanMoveVertexWithin(int32_t vertex, const VectorF& offset, float maxAreaRatio);
    VectorF MapFromShape(const Array<VectorF>& from, const VectorF& point) const;
    void DistributeVelocities();
    void SubtractMeanVelocity();
};

}  // namespace ZRK
