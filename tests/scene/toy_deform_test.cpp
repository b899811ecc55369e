#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/joint.h"
#include "scene/particle_system.h"
#include "scene/toy.h"
#include "tests/support/outline_toy.h"

using namespace ZRK;
using ZRK::test::CentredSquare;
using ZRK::test::MakeOutlineToy;
using ZRK::test::NearestOutlineVertex;

namespace {

// A square of side 32 (area and mass 1024, so that 1 / mass is exact) with
// points every 4 units and inner vertices from the refinement.
const float kSide = 32.0f;
const float kMass = 1024.0f;

ContactRecord PointContact(int32_t vertex, VectorF impulse) {
    ContactRecord contact{};
    contact.mPointIndex = vertex;
    contact.mImpulse = impulse;
    contact.mPartnerIndex = -1;
    contact.mPair = -1;
    return contact;
}

float TriangleTurn(const ToyMesh& m, const IndexTriangle& t) {
    return Orientation(m.mVertices[t.mIndex[0]], m.mVertices[t.mIndex[1]], m.mVertices[t.mIndex[2]]);
}

// Barycentric coordinates of p in triangle t of the given vertices.
VectorF Barycentric(const VectorF* v, const IndexTriangle& t, VectorF p) {
    const VectorF a = v[t.mIndex[0]], b = v[t.mIndex[1]], c = v[t.mIndex[2]];
    const float whole = Orientation(a, b, c);
    return VectorF(Orientation(p, b, c) / whole, Orientation(a, p, c) / whole);
}

class ToyDeformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeOutlineToy(toy, CentredSquare(kSide, 4), VectorF(100, 50)));
        ASSERT_EQ(toy.mMass, kMass);
        top = NearestOutlineVertex(toy.mMesh, VectorF(0, -kSide / 2));
    }
    Toy toy;
    int32_t top = -1;  // the middle of the top side
};

}  // namespace

// The dent comes at an impulse of exactly the minimal impulse x the mass
// (the test is "at most"), not just below it.
TEST_F(ToyDeformTest, DentsFromTheMinimalImpulseOn) {
    const float at = toy.mMinimalImpulseToDeform * kMass;
    for (float impulse : {at, std::nextafter(at, 0.0f)}) {
        SCOPED_TRACE(impulse);
        Toy t;
        ASSERT_TRUE(MakeOutlineToy(t, CentredSquare(kSide, 4), VectorF(0, 0)));
        t.mPointContacts.Add(PointContact(top, VectorF(0, impulse)));
        t.Deform();
        const bool dented = impulse == at;
        EXPECT_EQ(t.mDented, dented ? 1 : 0);
        EXPECT_EQ(t.mMesh.mDeformedCount, dented ? 1 : 0);
        EXPECT_EQ(t.mMaxImpulse, impulse);
        EXPECT_FALSE(t.HasBreakRequest());
    }
}

// The dent vector of an impulse J is J x 0.005 / mass grown by sqrt(L + 1) - 1
// (L its length), which stops growing at 2; an impulse over mass above the
// hull threshold asks for a break, above the core threshold for a core break.
TEST_F(ToyDeformTest, DentGrowthAndTheBreakThresholds) {
    struct Case {
        float length;  // L = 0.005 |J| / mass
        float growth;
        bool breaks;
        bool core;
    } cases[] = {
        {0.5f, std::sqrt(1.5f) - 1.0f, false, false},
        {3.0f, 1.0f, false, false},   // |J| / mass = 600
        {8.0f, 2.0f, true, false},    // 1600: above the hull's 1000
        {20.0f, 2.0f, true, false},
        {60.0f, 2.0f, true, true},    // 12000: above the core's 10000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Toy t;
        ASSERT_TRUE(MakeOutlineToy(t, CentredSquare(kSide, 4), VectorF(0, 0)));
        t.mMinimalImpulseToDeform = 0;
        const VectorF impulse(0, c.length / 0.005f * kMass);
        t.mPointContacts.Add(PointContact(top, impulse));
        t.Deform();
        EXPECT_NEAR(t.mMesh.mDeformedHowMuch, c.length * c.growth, 1e-4f * c.length);
        EXPECT_EQ(t.HasBreakRequest(), c.breaks);
        if (c.breaks) {
            EXPECT_EQ(t.mBreakRequest.mOutlineIndex, top);
            EXPECT_EQ(t.mBreakRequest.mImpulse, impulse * t.mInverseMass);
            EXPECT_EQ(t.mBreakToyCoreToo, c.core ? 1 : 0);
        }
    }
}

// Line contacts count like point contacts, each dent shared by the contacts
// of its kind; explosion pushes dent ten times as hard; the dent turns into
// the toy's axes.
TEST_F(ToyDeformTest, LineContactsAndExplosionPushesDentToo) {
    toy.mMinimalImpulseToDeform = 0;
    toy.mOrientation = kHalfPi;
    ContactRecord line = PointContact(-1, VectorF(0, 600 * kMass));  // L = 3: growth 1
    line.mEdgeIndex = top;
    toy.mLineContacts.Add(line);
    toy.mLineContacts.Add(line);
    toy.mPointImpulses.Add(PointImpulse{top, VectorF(0, 60)});  // 0.05 x 60 = 3
    toy.Deform();
    EXPECT_EQ(toy.mMesh.mDeformedCount, 3);
    // Each line dent of 3 is shared by the two contacts and then counted as
    // its share again: 3 / 2 / 2. The push x 0.05 / mass has L = 60 x 0.05 / 1024.
    const float pushL = 60.0f * 0.05f / kMass;
    const float pushDent = pushL * (std::sqrt(pushL + 1.0f) - 1.0f);
    EXPECT_NEAR(toy.mMesh.mDeformedHowMuch, 2 * (3.0f / 2 / 2) + pushDent, 1e-6f);
    EXPECT_GT(pushDent, 0.0f);
    // The strongest impulse: the line contacts' 614400 over the push x the mass, 61440.
    EXPECT_EQ(toy.mMaxImpulse, 600 * kMass);
}

// Piles and explosion pushes alone, without a contact in the tick, neither
// dent nor break.
TEST_F(ToyDeformTest, NothingWithoutContacts) {
    toy.mMinimalImpulseToDeform = 0;
    toy.mPointImpulses.Add(PointImpulse{top, VectorF(0, 1e6f)});
    PenetrationPile pile{};
    pile.mEntryIndex = top;
    pile.mImpulse = VectorF(0, 1e9f);
    toy.mPiles.Add(pile);
    toy.Deform();
    EXPECT_EQ(toy.mDented, 0);
    EXPECT_EQ(toy.mMaxImpulse, 0.0f);
    EXPECT_FALSE(toy.HasBreakRequest());
}

// A dent pushes the vertices within 15 units with a linear falloff; with a
// far range every vertex gets a share that falls with distance.
TEST(ToyMeshDentTest, PushesWithinTheDentRadiusAndFarRange) {
    for (float farRange : {0.0f, 30.0f}) {
        SCOPED_TRACE(farRange);
        ToyMesh mesh;
        ASSERT_TRUE(mesh.Build(CentredSquare(60, 4).data(), static_cast<int32_t>(CentredSquare(60, 4).size())));
        mesh.mDentFarRange = farRange;
        ASSERT_TRUE(mesh.SetupSprings());
        const int32_t corner = NearestOutlineVertex(mesh, VectorF(-30, -30));
        const VectorF dent(10, 5);
        mesh.DentAt(corner, dent);
        int32_t pushed = 0, beyond = 0;
        for (int32_t i = 0; i < mesh.mVertices.mCount; ++i) {
            const float h = (mesh.mVertices[i] - mesh.mVertices[corner]).GetLength();
            VectorF expected(0, 0);
            if (h < 15.0f) expected = expected + dent * 0.2f * (1.0f - h / 15.0f);
            if (farRange > 0) expected = expected + dent / (1.0f + h / farRange);
            EXPECT_EQ(mesh.mRelaxPush[i], expected) << "vertex " << i;
            pushed += h < 15.0f;
            beyond += h >= 15.0f;
        }
        EXPECT_GT(pushed, 5);
        EXPECT_GT(beyond, 50);
        EXPECT_EQ(mesh.mRelaxPush[corner], dent * 0.2f + (farRange > 0 ? dent : VectorF(0, 0)));
    }
}

// The move check: a lone triangle's corner may take it to 2.5 times its rest
// area in a dent and 3.5 times elastically; never inverted; the vertex is put back.
TEST(ToyMeshDentTest, MoveCheckBounds) {
    ToyMesh mesh;
    const test::Outline triangle = {{0, 0}, {10, 0}, {0, 10}};
    ASSERT_TRUE(mesh.Build(triangle.data(), 3));
    struct Case {
        VectorF offset;
        bool dent;
        bool elastic;
    } cases[] = {
        {{0, 2}, true, true},      // area x 1.2
        {{0, 14}, true, true},     // x 2.4
        {{0, 20}, false, true},    // x 3: beyond the dent's 2.5
        {{0, 30}, false, false},   // x 4: beyond 3.5 as well
        {{0, -9.9f}, false, false},  // x 0.01: squashed below 0.1
        {{20, -20}, false, false},   // past the opposite side: inverted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.mY));
        EXPECT_EQ(mesh.CanMoveVertex(2, c.offset), c.dent);
        EXPECT_EQ(mesh.CanMoveVertexElastic(2, c.offset), c.elastic);
        EXPECT_EQ(mesh.mVertices[2], VectorF(0, 10));
    }
    EXPECT_FALSE(mesh.CanMoveVertex(-1, VectorF(0, 1)));
    EXPECT_FALSE(mesh.CanMoveVertex(3, VectorF(0, 1)));
    EXPECT_FALSE(mesh.CanMoveVertexElastic(3, VectorF(0, 1)));

    // Core vertices never move in a dent, but do elastically.
    ToyMesh square;
    const test::Outline outline = CentredSquare(48, 4);
    ASSERT_TRUE(square.Build(outline.data(), static_cast<int32_t>(outline.size())));
    ASSERT_TRUE(square.ComputeCoreFlags());
    int32_t core = -1;
    for (int32_t i = 0; i < square.mVertices.mCount && core < 0; ++i)
        if (square.mCoreVertices[i]) core = i;
    ASSERT_GE(core, 0);
    EXPECT_FALSE(square.CanMoveVertex(core, VectorF(0.1f, 0)));
    EXPECT_TRUE(square.CanMoveVertexElastic(core, VectorF(0.1f, 0)));
}

// A hard dent spreads over the hull and leaves every triangle upright; the
// core keeps its shape, the mesh its centroid at the origin, and the inertia
// follows the new shape.
TEST_F(ToyDeformTest, RelaxedDentKeepsTheMeshUprightAndTheCoreRigid) {
    Toy t;
    ASSERT_TRUE(MakeOutlineToy(t, CentredSquare(48, 4), VectorF(0, 0)));
    const int32_t dentAt = NearestOutlineVertex(t.mMesh, VectorF(0, -24));
    const Array<VectorF>& v = t.mMesh.mVertices;
    std::vector<VectorF> before(v.begin(), v.end());
    t.mPointContacts.Add(PointContact(dentAt, VectorF(0, 1600.0f * t.mMass)));  // L = 8
    t.Deform();
    ASSERT_EQ(t.mDented, 1);
    for (const IndexTriangle& tri : t.mMesh.mTriangles) EXPECT_GT(TriangleTurn(t.mMesh, tri), 0.0f);
    int32_t firstCore = -1;
    for (int32_t i = 0; i < v.mCount; ++i) {
        if (!t.mMesh.mCoreVertices[i]) continue;
        if (firstCore < 0) {
            firstCore = i;
            continue;
        }
        const VectorF was = before[i] - before[firstCore];
        const VectorF now = v[i] - v[firstCore];
        EXPECT_NEAR(now.mX, was.mX, 1e-4f) << i;
        EXPECT_NEAR(now.mY, was.mY, 1e-4f) << i;
    }
    ASSERT_GE(firstCore, 0);
    // The struck vertex went into the toy, relative to the core.
    const float sank = (v[dentAt].mY - v[firstCore].mY) - (before[dentAt].mY - before[firstCore].mY);
    EXPECT_GT(sank, 0.5f);
    const VectorF centroid = t.mMesh.Centroid(t.mMesh.PolygonArea());
    EXPECT_NEAR(centroid.mX, 0.0f, 1e-3f);
    EXPECT_NEAR(centroid.mY, 0.0f, 1e-3f);
    EXPECT_EQ(t.mInertia, t.mMesh.MomentOfInertia(t.mMass, t.mArea));
    EXPECT_EQ(t.mMesh.mPreviousVertices.mCount, v.mCount);
}

TEST(ToyMeshDentTest, KeepAreaRecentresAndRescales) {
    ToyMesh mesh;
    const test::Outline outline = CentredSquare(32, 4);
    ASSERT_TRUE(mesh.Build(outline.data(), static_cast<int32_t>(outline.size())));
    for (bool rescale : {false, true}) {
        for (VectorF& p : mesh.mVertices) p = p * 1.25f + VectorF(3, -2);
        mesh.KeepArea(rescale);
        const float area = mesh.PolygonArea();
        const VectorF centroid = mesh.Centroid(area);
        EXPECT_NEAR(centroid.mX, 0.0f, 1e-4f);
        EXPECT_NEAR(centroid.mY, 0.0f, 1e-4f);
        EXPECT_NEAR(area, rescale ? mesh.mTotalArea : 1024.0f * 1.25f * 1.25f, 0.05f);
    }
}

// A bullet moves the nearest outline vertex by its hit vector (toy axes)
// times the resistance and a random factor in [0.5, 1), halving it when the
// move is refused; a move refused even at an eighth leaves the toy asleep.
TEST_F(ToyDeformTest, BulletHitMovesTheNearestVertex) {
    toy.Place(kHalfPi, true, toy.mPosition);
    toy.mBulletDeformResistance = 0.5f;
    toy.mSleeping = 1;
    RandomGenerator random = toy.mRandom;
    const float f = random.GetFloat() * 0.5f + 0.5f;
    const VectorF was = toy.mMesh.mVertices[top];
    ASSERT_TRUE(toy.BulletHit(toy.LocalToWorld(was + VectorF(0.3f, -1)), VectorF(-4, 0)));
    EXPECT_EQ(toy.mSleeping, 0);
    EXPECT_EQ(toy.mDented, 1);
    // (-4, 0) x 0.5 in the world is (0, -2) in the toy's axes: out of its top side.
    const VectorF moved = toy.mMesh.mVertices[top] - was;
    EXPECT_NEAR(moved.mX, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.mY, -2.0f * f, 1e-5f);

    Toy stuck;
    ASSERT_TRUE(MakeOutlineToy(stuck, CentredSquare(kSide, 4), VectorF(0, 0)));
    stuck.mSleeping = 1;
    const std::vector<VectorF> shape(stuck.mMesh.mVertices.begin(), stuck.mMesh.mVertices.end());
    EXPECT_FALSE(stuck.BulletHit(stuck.LocalToWorld(stuck.mMesh.mVertices[top]), VectorF(0, 400)));
    EXPECT_EQ(stuck.mSleeping, 1);
    EXPECT_EQ(stuck.mDented, 0);
    EXPECT_EQ(std::vector<VectorF>(stuck.mMesh.mVertices.begin(), stuck.mMesh.mVertices.end()), shape);
    EXPECT_NE(stuck.mRandom.mSeed, 1) << "the factor was drawn";
}

// After a dent a linked particle system and a joint keep their place on the
// same triangle of the dented shape.
TEST_F(ToyDeformTest, LinkedItemsKeepTheirTriangle) {
    const VectorF anchor = (toy.mMesh.mVertices[top] * 0.8f);  // inside, near the struck side
    ParticleSystem system;
    system.mLinkedToy = &toy;
    system.mLinkPoint = anchor;
    toy.mLinkedItems.Add(&system);
    Joint joint;
    joint.ConnectToWorld(&toy, anchor, toy.LocalToWorld(anchor));
    toy.AttachJoint(&joint);
    const float inertiaBefore = joint.mInertiaA;

    toy.mPointContacts.Add(PointContact(top, VectorF(0, 1600.0f * kMass)));
    toy.Deform();
    ASSERT_EQ(toy.mDented, 1);
    const ToyMesh& m = toy.mMesh;
    int32_t found = -1;
    for (int32_t t = 0; t < m.mTriangles.mCount && found < 0; ++t) {
        const IndexTriangle& tri = m.mTriangles[t];
        if (PointInTriangle(m.mPreviousVertices[tri.mIndex[0]], m.mPreviousVertices[tri.mIndex[1]],
                            m.mPreviousVertices[tri.mIndex[2]], anchor))
            found = t;
    }
    ASSERT_GE(found, 0);
    const VectorF was = Barycentric(m.mPreviousVertices.mItems, m.mTriangles[found], anchor);
    for (VectorF moved : {system.mLinkPoint, joint.mAnchorA}) {
        const VectorF now = Barycentric(m.mVertices.mItems, m.mTriangles[found], moved);
        EXPECT_NEAR(now.mX, was.mX, 1e-3f);
        EXPECT_NEAR(now.mY, was.mY, 1e-3f);
    }
    EXPECT_FALSE(system.mLinkPoint == anchor);
    EXPECT_NE(joint.mInertiaA, inertiaBefore) << "the joint's inertia terms follow the dent";

    // Outside every triangle a point stays; a corner goes with its corner.
    EXPECT_EQ(m.MapFromPreviousShape(VectorF(500, 500)), VectorF(500, 500));
    EXPECT_EQ(m.MapFromPreviousShape(m.mPreviousVertices[top]), m.mVertices[top]);
    toy.mLinkedItems.Empty();
    toy.mJoints.Empty();
}
