#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "foundation/profiler.h"
#include "scene/break_polygon.h"
#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/support/outline_toy.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::CentredSquare;
using ZRK::test::MakeOutlineToy;
using ZRK::test::NearestOutlineVertex;
using ZRK::test::Outline;
using ZRK::test::ToyWorld;

namespace {

int32_t LastError() { return gProfiler->mItems[kProfilerBreakPolygonLastError].AsInt(); }
int32_t SplitCalls() { return gProfiler->mItems[kProfilerBreakPolygonCalls].AsInt(); }

// Every triangle of the piece upright, its edge records and outline sides
// consistent, its centroid at its origin.
void ExpectValidPiece(const ToyMesh& m, const std::string& name) {
    SCOPED_TRACE(name);
    const int32_t n = m.mOutlineCount;
    ASSERT_GE(n, 3);
    ASSERT_GE(m.mTriangles.mCount, 1);
    EXPECT_EQ(3 * m.mTriangles.mCount, 2 * m.mEdges.mCount + n) << "inner sides twice, outline sides once";
    for (int32_t t = 0; t < m.mTriangles.mCount; ++t) {
        const IndexTriangle& tri = m.mTriangles[t];
        EXPECT_GT(Orientation(m.mVertices[tri.mIndex[0]], m.mVertices[tri.mIndex[1]], m.mVertices[tri.mIndex[2]]), 0.0f)
            << "triangle " << t;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t a = tri.mIndex[k], b = tri.mIndex[(k + 1) % 3];
            const int32_t e = m.mTriangleEdges[t].mIndex[k];
            if (e < 0) {
                EXPECT_TRUE(a < n && b == (a + 1) % n) << "outline side " << t << "/" << k;
            } else {
                const MeshEdge& edge = m.mEdges[e];
                EXPECT_TRUE((edge.mVertex0 == a && edge.mVertex1 == b) || (edge.mVertex0 == b && edge.mVertex1 == a));
                EXPECT_TRUE(edge.mTriangleA == t || edge.mTriangleB == t);
            }
        }
    }
    const VectorF centroid = m.Centroid(m.PolygonArea());
    EXPECT_NEAR(centroid.mX, 0.0f, 1e-3f);
    EXPECT_NEAR(centroid.mY, 0.0f, 1e-3f);
    EXPECT_NEAR(m.mTotalArea, m.PolygonArea(), m.PolygonArea() * 1e-4f);
    EXPECT_EQ(m.mRestVertices.mCount, m.mVertices.mCount);
    EXPECT_EQ(m.mCoreEdges.mCount, m.mEdges.mCount);
    EXPECT_EQ(m.mCoreVertices.mCount, m.mVertices.mCount);
}

// A parent square of side 40 away from the origin, turned, moving.
class ToyBreakTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeOutlineToy(parent, CentredSquare(40, 4), VectorF(200, 100), 0.3f));
        parent.SetVelocity(VectorF(3, 4));
        parent.SetAngularVelocity(0.5f);
        parent.mRestitution = 0.5f;
        parent.mRestitutionWithTerrain = 0.9f;
        parent.mAirFriction = 0.7f;
        parent.mMotionBlurIntensity = 0.3f;
        parent.mAllowElasticDeform = 1;
        parent.mMesh.mDeformedCount = 4;
        top = NearestOutlineVertex(parent.mMesh, VectorF(0, -20));
    }
    Toy parent, a, b;
    int32_t top = -1;
};

}  // namespace

// A cut from the top toward the bottom: two valid pieces that lie where they
// lay in the parent, with its mass between them and its settings and motion.
TEST_F(ToyBreakTest, SplitsIntoTwoPiecesThatStayInPlace) {
    parent.RequestBreak(top, VectorF(0, 1), true);
    const int32_t calls = SplitCalls();
    ASSERT_TRUE(parent.BreakApart(&a, &b));
    EXPECT_EQ(SplitCalls(), calls + 1);
    EXPECT_FALSE(parent.HasBreakRequest());
    ExpectValidPiece(a.mMesh, "piece 1");
    ExpectValidPiece(b.mMesh, "piece 2");
    EXPECT_NEAR(a.mMass + b.mMass, parent.mMass, parent.mMass * 1e-5f);

    // The cut runs from the top's vertex through inner vertices to the bottom half.
    const Array<int32_t>& path = parent.mMesh.mCutPath;
    const int32_t n = parent.mMesh.mOutlineCount;
    ASSERT_GE(path.mCount, 3);
    EXPECT_EQ(path[0], top);
    EXPECT_LT(path[path.mCount - 1], n);
    for (int32_t k = 1; k + 1 < path.mCount; ++k) EXPECT_GE(path[k], n);
    EXPECT_GT(parent.mMesh.mVertices[path[path.mCount - 1]].mY, 0.0f);
    EXPECT_EQ(a.mMesh.mOutlineCount + b.mMesh.mOutlineCount, n + 2 + 2 * (path.mCount - 2));

    for (Toy* piece : {&a, &b}) {
        SCOPED_TRACE(piece == &a ? "piece 1" : "piece 2");
        // Placed by its centroid, turned as the parent: its outline does not move.
        EXPECT_EQ(piece->mPosition, parent.LocalToWorld(piece->mMesh.mPieceOffset));
        EXPECT_EQ(piece->mOrientation, parent.mOrientation);
        for (int32_t i = 0; i < piece->mMesh.mOutlineCount; ++i) {
            const VectorF drawn = piece->LocalToWorld(piece->mLocalPoints[i]);
            EXPECT_NEAR(drawn.mX, piece->mWorldPoints[i].mX, 1e-3f);
            EXPECT_NEAR(drawn.mY, piece->mWorldPoints[i].mY, 1e-3f);
        }
        EXPECT_EQ(piece->mWorldPoints.mCount, piece->mMesh.mOutlineCount);
        EXPECT_EQ(piece->mVelocity, VectorF(3, 4));
        EXPECT_EQ(piece->mWorkAngularVelocity, 0.5f);
        EXPECT_EQ(piece->mRestitution, 0.5f);
        EXPECT_EQ(piece->mRestitutionWithTerrain, 0.13f);
        EXPECT_EQ(piece->mAirFriction, 0.2f);
        EXPECT_EQ(piece->mMotionBlurIntensity, 1.0f);
        EXPECT_EQ(piece->mAllowElasticDeform, 0);
        EXPECT_EQ(piece->mMesh.mDeformedCount, 4);
        EXPECT_EQ(piece->mDented, 1);
        EXPECT_EQ(piece->mDt, parent.mDt);
        EXPECT_FALSE(piece->HasBreakRequest());
    }
    // Every outline point of the parent lies on one piece's outline at the
    // parent's world place; the cut's two ends on both.
    int32_t onBoth = 0;
    for (int32_t i = 0; i < n; ++i) {
        const MeshIndexPair& map = parent.mMesh.mPieceMap[i];
        const bool first = map.mFirst >= 0 && map.mFirst < a.mMesh.mOutlineCount;
        const bool second = map.mSecond >= 0 && map.mSecond < b.mMesh.mOutlineCount;
        EXPECT_TRUE(first || second) << i;
        onBoth += first && second;
        if (first) {
            EXPECT_EQ(a.mWorldPoints[map.mFirst], parent.mWorldPoints[i]) << i;
        } else if (second) {
            EXPECT_EQ(b.mWorldPoints[map.mSecond], parent.mWorldPoints[i]) << i;
        }
    }
    EXPECT_EQ(onBoth, 2);
}

// The remaining break count: two go to this break, the rest is shared out,
// piece 2 taking the odd one.
TEST_F(ToyBreakTest, BreakBudgetIsSharedOut) {
    const struct {
        int32_t parts, first, second;
    } cases[] = {{5, 1, 2}, {6, 2, 2}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        Toy p, x, y;
        ASSERT_TRUE(MakeOutlineToy(p, CentredSquare(40, 4), VectorF(0, 0)));
        p.SetBreakToyToMoreParts(c.parts);
        p.RequestBreak(top, VectorF(0, 1), true);
        ASSERT_TRUE(p.BreakApart(&x, &y));
        EXPECT_EQ(x.mBreakToyToMoreParts, c.first);
        EXPECT_EQ(y.mBreakToyToMoreParts, c.second);
    }
}

// A zero impulse at an outline point cuts toward the toy's origin, so from
// the left side the cut ends on the right.
TEST_F(ToyBreakTest, ZeroImpulseCutsTowardTheOrigin) {
    const int32_t left = NearestOutlineVertex(parent.mMesh, VectorF(-20, 0));
    parent.mBreakLineDirectionShifter = 0;
    parent.RequestBreak(left, VectorF(0, 0), true);
    EXPECT_EQ(parent.mBreakRequest.mImpulse, -parent.mMesh.mVertices[left]);
    ASSERT_TRUE(parent.BreakApart(&a, &b));
    const Array<int32_t>& path = parent.mMesh.mCutPath;
    EXPECT_GT(parent.mMesh.mVertices[path[path.mCount - 1]].mX, 10.0f);
}

// A request keeps the velocities from before the last force integration; an
// element out of range asks for triangle 0.
TEST_F(ToyBreakTest, RequestsKeepThePreviousVelocities) {
    parent.mPreviousVelocity = VectorF(7, 8);
    parent.mPreviousAngularVelocity = 0.25f;
    parent.RequestBreak(top, VectorF(1, 2), false);
    EXPECT_EQ(parent.mBreakRequest.mVelocity, VectorF(7, 8));
    EXPECT_EQ(parent.mBreakRequest.mAngularVelocity, 0.25f);
    EXPECT_EQ(parent.mBreakRequest.mElement, -1);
    EXPECT_EQ(parent.mBreakToyCoreToo, 0);
    parent.RequestBreakAtElement(parent.mMesh.mTriangles.mCount, true);
    EXPECT_EQ(parent.mBreakRequest.mElement, 0);
    EXPECT_EQ(parent.mBreakRequest.mOutlineIndex, -1);
    EXPECT_EQ(parent.mBreakRequest.mImpulse, VectorF(0, 0));
    EXPECT_EQ(parent.mBreakRequest.mAngularVelocity, 0.25f);
    EXPECT_EQ(parent.mBreakToyCoreToo, 1);
}

// An element break of an ear (x, x + 1, x + 2) cuts along the diagonal
// x -> x + 2 and makes the ear one of the pieces.
TEST_F(ToyBreakTest, EarElementBreaksOffTheEar) {
    const ToyMesh& m = parent.mMesh;
    const int32_t n = m.mOutlineCount;
    int32_t ear = -1, x = -1;
    for (int32_t t = 0; t < m.mTriangles.mCount && ear < 0; ++t) {
        const IndexTriangle& tri = m.mTriangles[t];
        for (int32_t c = 0; c < 3; ++c)
            if (tri.mIndex[c] < n && tri.mIndex[(c + 1) % 3] == (tri.mIndex[c] + 1) % n &&
                tri.mIndex[(c + 2) % 3] == (tri.mIndex[c] + 2) % n) {
                ear = t;
                x = tri.mIndex[c];
            }
    }
    ASSERT_GE(ear, 0) << "the square's corners are ears";
    parent.RequestBreakAtElement(ear, true);
    ASSERT_TRUE(parent.BreakApart(&a, &b));
    ASSERT_EQ(m.mCutPath.mCount, 2);
    EXPECT_EQ(m.mCutPath[0], x);
    EXPECT_EQ(m.mCutPath[1], (x + 2) % n);
    EXPECT_EQ(b.mMesh.mVertices.mCount, 3);
    EXPECT_EQ(b.mMesh.mTriangles.mCount, 1);
    EXPECT_EQ(a.mMesh.mOutlineCount, n - 1);
    EXPECT_EQ(a.mMesh.mTriangles.mCount, m.mTriangles.mCount - 1);
    ExpectValidPiece(a.mMesh, "the rest");
    ExpectValidPiece(b.mMesh, "the ear");
}

// Without the core flag the cut keeps off core edges: here it runs along the
// hull band; with the whole mesh core there is no cut at all.
TEST_F(ToyBreakTest, WithoutTheCoreFlagTheCutAvoidsTheCore) {
    for (int32_t start : {top, 5, 17}) {
        SCOPED_TRACE(start);
        Toy p, x, y;
        ASSERT_TRUE(MakeOutlineToy(p, CentredSquare(40, 4), VectorF(0, 0)));
        p.RequestBreak(start, -p.mMesh.mVertices[start], false);
        const bool split = p.BreakApart(&x, &y);
        const ToyMesh& m = p.mMesh;
        for (int32_t k = 0; k + 1 < m.mCutPath.mCount; ++k) EXPECT_EQ(m.mCoreEdges[m.mEdgeQueue[k]], 0) << k;
        if (split) {
            ExpectValidPiece(x.mMesh, "piece 1");
            ExpectValidPiece(y.mMesh, "piece 2");
        } else {
            EXPECT_TRUE(LastError() == BreakPolygon::kErrorCutEndsInside || LastError() == BreakPolygon::kErrorShortCut);
        }
    }
    Toy core, x, y;
    ASSERT_TRUE(MakeOutlineToy(core, CentredSquare(40, 4), VectorF(0, 0)));
    core.mMesh.mNearVertexRadius = 0;
    ASSERT_TRUE(core.mMesh.ComputeCoreFlags());  // every edge core
    core.RequestBreak(top, VectorF(0, 1), false);
    EXPECT_FALSE(core.BreakApart(&x, &y));
    EXPECT_EQ(LastError(), BreakPolygon::kErrorShortCut);
    EXPECT_FALSE(core.HasBreakRequest()) << "a failed split leaves no request";
}

// The failures of the split, each with its code; the mesh stays as it was.
TEST_F(ToyBreakTest, SplitErrorCodes) {
    const int32_t n = parent.mMesh.mOutlineCount;
    ToyMesh piece1, piece2;
    RandomGenerator random;
    auto split = [&](ToyMesh& source, int32_t outlineIndex, int32_t element, bool coreToo) {
        gProfiler->SetInt(kProfilerBreakPolygonLastError, 0);
        BreakPolygonRequest request = {outlineIndex, &piece1, &piece2, 0.1f, 0.5f, coreToo, &random, VectorF(0, 1)};
        return BreakPolygon::Split(request, element, source);
    };
    auto fresh = [&](ToyMesh& mesh) {
        ASSERT_TRUE(mesh.CopyFrom(parent.mMesh));
    };
    {
        ToyMesh m;
        fresh(m);
        EXPECT_FALSE(split(m, -1, -1, true));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorIndexOutOfRange);
        EXPECT_FALSE(split(m, n, -1, true));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorIndexOutOfRange);
        EXPECT_FALSE(split(m, 0, m.mTriangles.mCount, true));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorIndexOutOfRange);
    }
    {
        // An edge list naming an edge that does not touch its vertex.
        ToyMesh m;
        fresh(m);
        const int32_t node = m.mVertexEdges.First(top);
        ASSERT_GE(node, 0);
        for (int32_t e = 0; e < m.mEdges.mCount; ++e)
            if (m.mEdges[e].mVertex0 != top && m.mEdges[e].mVertex1 != top) {
                m.mVertexEdges.mValues[node] = e;
                break;
            }
        EXPECT_FALSE(split(m, top, -1, true));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorBadEdgeList);
    }
    {
        // Only the edges from the start into the mesh are hull: the cut takes
        // one and then has nowhere to go, inside the mesh.
        ToyMesh m;
        fresh(m);
        for (int32_t e = 0; e < m.mEdges.mCount; ++e) {
            const MeshEdge& edge = m.mEdges[e];
            const bool fromStart = (edge.mVertex0 == top && edge.mVertex1 >= n) ||
                                   (edge.mVertex1 == top && edge.mVertex0 >= n);
            m.mCoreEdges[e] = fromStart ? 0 : 1;
        }
        EXPECT_FALSE(split(m, top, -1, false));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorCutEndsInside);
        ASSERT_EQ(m.mCutPath.mCount, 2);
        EXPECT_GE(m.mCutPath[1], n);
    }
    int32_t ear = -1;
    for (int32_t t = 0; t < parent.mMesh.mTriangles.mCount && ear < 0; ++t) {
        const IndexTriangle& tri = parent.mMesh.mTriangles[t];
        if (tri.mIndex[0] < n && tri.mIndex[1] < n && tri.mIndex[2] < n) ear = t;
    }
    ASSERT_GE(ear, 0);
    {
        // The cut edge claims a triangle that does not hold it.
        ToyMesh m;
        fresh(m);
        ASSERT_TRUE(split(m, 0, ear, true));
        const int32_t cut = m.mEdgeQueue[0];
        ToyMesh broken;
        fresh(broken);
        const int32_t far = broken.mEdges[cut].mTriangleA == 0 ? 1 : 0;
        broken.mEdges[cut].mTriangleB = far;
        broken.mEdges[cut].mTriangleA = far;
        EXPECT_FALSE(split(broken, 0, ear, true));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorTriangleMissesCutEdge);
    }
    {
        // An edge record no triangle reaches.
        ToyMesh m;
        fresh(m);
        m.mEdges.Add(MeshEdge{0, 1, 0, 1});
        EXPECT_FALSE(split(m, top, -1, true));
        EXPECT_EQ(LastError(), BreakPolygon::kErrorEdgeNeverReached);
    }
    {
        // A lone triangle cannot break, and says nothing.
        ToyMesh m;
        const Outline triangle = {{0, 0}, {10, 0}, {0, 10}};
        ASSERT_TRUE(m.Build(triangle.data(), 3));
        EXPECT_FALSE(split(m, 0, -1, true));
        EXPECT_EQ(LastError(), 0);
    }
}

// Joints and linked particle systems go to the piece that holds their anchor,
// which keeps its place in the world.
TEST_F(ToyBreakTest, JointsAndParticleSystemsFollowTheirAnchors) {
    Toy other;
    ASSERT_TRUE(MakeOutlineToy(other, CentredSquare(20, 4), VectorF(300, 100)));
    Joint world, pin;
    world.ConnectToWorld(&parent, VectorF(-10, 0), parent.LocalToWorld(VectorF(-10, 0)));
    pin.Connect(&other, VectorF(0, 0), &parent, VectorF(10, 3));
    parent.AttachJoint(&world);
    parent.AttachJoint(&pin);
    other.AttachJoint(&pin);
    ParticleSystem system;
    system.mLinkedToy = &parent;
    system.mLinkPoint = VectorF(-12, 5);
    parent.mLinkedItems.Add(&system);
    const VectorF worldAnchor = parent.LocalToWorld(world.mAnchorA);
    const VectorF pinAnchor = parent.LocalToWorld(pin.mAnchorB);
    const VectorF emitter = parent.LocalToWorld(system.mLinkPoint);

    parent.mBreakLineDirectionShifter = 0;
    parent.RequestBreak(top, VectorF(0, 1), true);  // straight down: left and right halves
    ASSERT_TRUE(parent.BreakApart(&a, &b));
    EXPECT_EQ(parent.mJoints.mCount, 0);
    EXPECT_EQ(parent.mLinkedItems.mCount, 0);
    Toy* left = a.mPosition.mX < b.mPosition.mX ? &a : &b;
    Toy* right = left == &a ? &b : &a;
    // In the parent's frame left is left: the parent is only turned by 0.3.
    EXPECT_EQ(world.mToyA, left);
    EXPECT_EQ(pin.mToyB, right);
    EXPECT_EQ(pin.mToyA, &other);
    EXPECT_EQ(system.mLinkedToy, left);
    EXPECT_EQ(left->mJoints.IndexOf(&world), 0);
    EXPECT_EQ(right->mJoints.IndexOf(&pin), 0);
    EXPECT_EQ(left->mLinkedItems.IndexOf(&system), 0);
    for (auto moved : {std::make_pair(left->LocalToWorld(world.mAnchorA), worldAnchor),
                       std::make_pair(right->LocalToWorld(pin.mAnchorB), pinAnchor),
                       std::make_pair(left->LocalToWorld(system.mLinkPoint), emitter)}) {
        EXPECT_NEAR(moved.first.mX, moved.second.mX, 1e-3f);
        EXPECT_NEAR(moved.first.mY, moved.second.mY, 1e-3f);
    }
    EXPECT_EQ(pin.mInertiaB, right->InertiaAbout(pin.mAnchorB)) << "the inertia terms are the piece's";
    left->mJoints.Empty();
    right->mJoints.Empty();
    other.mJoints.Empty();
    left->mLinkedItems.Empty();
}

// A squashed border triangle is the element a bullet breaks off; the scene's
// pass asks every dented toy and forgets the dent of a toy without one.
TEST(ToyBreakElementTest, SquashedBorderTrianglesBreakOff) {
    Scene scene;
    Toy* whole = scene.mToys.AddToy(nullptr);
    Toy* squashed = scene.mToys.AddToy(nullptr);
    ASSERT_TRUE(whole && squashed);
    ASSERT_TRUE(MakeOutlineToy(*whole, CentredSquare(40, 4), VectorF(0, 0)));
    ASSERT_TRUE(MakeOutlineToy(*squashed, CentredSquare(40, 4), VectorF(100, 0)));
    EXPECT_EQ(whole->PickBreakElement(), -1);
    // Pull a corner almost onto the diagonal of its ear.
    ToyMesh& m = squashed->mMesh;
    const int32_t corner = NearestOutlineVertex(m, VectorF(-20, -20));
    const int32_t n = m.mOutlineCount;
    const VectorF middle = (m.mVertices[(corner + n - 1) % n] + m.mVertices[(corner + 1) % n]) * 0.5f;
    m.mVertices[corner] = middle + (m.mVertices[corner] - middle) * 0.1f;
    const int32_t element = squashed->PickBreakElement();
    ASSERT_GE(element, 0);
    const IndexTriangle& tri = m.mTriangles[element];
    EXPECT_TRUE(tri.mIndex[0] == corner || tri.mIndex[1] == corner || tri.mIndex[2] == corner);

    whole->mDented = 1;
    squashed->mDented = 1;
    scene.RequestBulletBreaks();
    EXPECT_EQ(whole->mDented, 0);
    EXPECT_FALSE(whole->HasBreakRequest());
    EXPECT_EQ(squashed->mBreakRequest.mElement, element);
    EXPECT_EQ(squashed->mBreakToyCoreToo, 1);
}

// In the world: a heavy crate dropped on a light one dents it; a crate
// driven into the floor hard enough breaks, and its pieces share its mass.
TEST(ToyBreakSceneTest, HeavyToyDentsALightOneAndAHardHitBreaksAToy) {
    {
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
        ASSERT_TRUE(world.AddTerrainBox(-2000, 0, 2000, 200));
        Toy* light = world.AddToy(ZRK::test::kCratePicture, VectorF(0, -40));
        ASSERT_NE(light, nullptr);
        world.Steps(60);
        ASSERT_EQ(light->mMesh.mDeformedCount, 0) << "resting does not dent";
        Toy* heavy = world.AddToy(ZRK::test::kCratePicture, VectorF(0, -300));
        ASSERT_NE(heavy, nullptr);
        heavy->SetDensity(20);
        heavy->SetVelocity(VectorF(0, 400));
        int ticks = 0;
        while (light->mMesh.mDeformedCount == 0 && ticks < 300) {
            world.Steps(1);
            ++ticks;
        }
        EXPECT_GT(light->mMesh.mDeformedCount, 0);
        EXPECT_GT(light->mMesh.mDeformedHowMuch, 0.0f);
        EXPECT_EQ(light->mDented, 1);
    }
    {
        ToyWorld world;
        ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
        ASSERT_TRUE(world.AddTerrainBox(-2000, 0, 2000, 200));
        Toy* crate = world.AddToy(ZRK::test::kCratePicture, VectorF(0, -60), 0.2f, 0, VectorF(0, 3000));
        ASSERT_NE(crate, nullptr);
        // Velocities stop at 4000, so no contact reaches the default core
        // threshold: without a lower one the hit only chips the hull.
        crate->mMinimalImpulseToBreakCore = 1500;
        const float mass = crate->mMass;
        int ticks = 0;
        while (world.mScene.mToys.GetCount() == 1 && ticks < 30) {
            world.Steps(1);
            ++ticks;
        }
        ASSERT_GT(world.mScene.mToys.GetCount(), 1) << "the crate broke";
        float total = 0;
        for (Toy* piece : world.mScene.mToys.mToys) total += piece->mMass;
        EXPECT_NEAR(total, mass, mass * 0.01f);
        EXPECT_GE(world.mScene.mToys.GetCount(), 4) << "the pieces broke again as their budgets allow";
    }
}
