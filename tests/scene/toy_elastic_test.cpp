#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text.h"
#include "scene/joint.h"
#include "scene/toy.h"
#include "tests/support/outline_toy.h"

using namespace ZRK;
using ZRK::test::CentredSquare;
using ZRK::test::MakeOutlineToy;
using ZRK::test::NearestOutlineVertex;
using ZRK::test::Outline;

namespace {

const float kDt = 1.0f / 210.0f;

bool BuildMesh(ToyMesh& mesh, const Outline& outline) {
    return mesh.Build(outline.data(), static_cast<int32_t>(outline.size()));
}

// A regular polygon of n corners, small enough that nothing is refined.
Outline SmallPolygon(int n) {
    Outline out;
    for (int i = 0; i < n; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(VectorF(4.0f * std::cos(a), 4.0f * std::sin(a)));
    }
    return out;
}

// The largest distance of a vertex from its rest place, once the rest
// shape's own centroid and the mesh's are laid over each other.
float LargestDeformation(const ToyMesh& m) {
    float largest = 0;
    for (int32_t i = 0; i < m.mVertices.mCount; ++i)
        largest = std::fmax(largest, (m.mVertices[i] - m.mRestVertices[i]).GetLength());
    return largest;
}

std::set<std::pair<int32_t, int32_t>> SpringPairs(const ToyMesh& m) {
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const MeshSpring& s : m.mSprings) pairs.insert({s.mI, s.mJ});
    return pairs;
}

}  // namespace

// With the defaults only ring 1 is on: one spring per edge record, then one
// per outline edge, each at the rest length with the power times the multiplier.
TEST(ToyElasticTest, DefaultNetworkFollowsTheEdges) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, CentredSquare(32, 4)));
    mesh.EDSpringsPowerMultiplier = 2.0f;
    mesh.EDBorderSprings1Power = 0.03f;
    mesh.RebuildSprings();
    const int32_t edges = mesh.mEdges.mCount;
    const int32_t n = mesh.mOutlineCount;
    ASSERT_EQ(mesh.mSprings.mCount, edges + n);
    for (int32_t k = 0; k < mesh.mSprings.mCount; ++k) {
        const MeshSpring& s = mesh.mSprings[k];
        if (k < edges) {
            EXPECT_EQ(s.mI, mesh.mEdges[k].mVertex0);
            EXPECT_EQ(s.mJ, mesh.mEdges[k].mVertex1);
            EXPECT_EQ(s.mPower, 0.01f * 2.0f);
        } else {
            const int32_t i = n - 1 - (k - edges);  // from the last outline vertex to the first
            EXPECT_EQ(s.mI, i);
            EXPECT_EQ(s.mJ, (i + 1) % n);
            EXPECT_EQ(s.mPower, 0.03f * 2.0f);
        }
        const VectorF offset = mesh.mRestVertices[s.mJ] - mesh.mRestVertices[s.mI];
        EXPECT_EQ(s.mRestOffset, offset);
        EXPECT_EQ(s.mRestLength, offset.GetLength());
        EXPECT_EQ(s.mInverseRestLength, 1.0f / offset.GetLength());
    }
    EXPECT_EQ(mesh.mVertexVelocity.mCount, mesh.mVertices.mCount);
    // Built once: a second call changes nothing.
    mesh.RebuildSprings();
    EXPECT_EQ(mesh.mSprings.mCount, edges + n);
}

// Border springs k places along the outline: 1 and 2 always, 3 to 7 only when
// there are more than k outline points, 8 only from 9 points on.
TEST(ToyElasticTest, BorderSpringsNeedEnoughOutlinePoints) {
    struct Case {
        int k;
        int n;
        bool made;
    } cases[] = {{1, 3, true}, {2, 3, true}, {3, 3, false}, {3, 4, true}, {5, 5, false},
                 {5, 6, true}, {7, 8, true}, {8, 8, false}, {8, 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " on " + std::to_string(c.n));
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, SmallPolygon(c.n)));
        ASSERT_EQ(mesh.mVertices.mCount, c.n);
        mesh.EDDoSprings1 = 0;
        uint8_t* flags[] = {&mesh.EDDoBorderSprings1, &mesh.EDDoBorderSprings2, &mesh.EDDoBorderSprings3,
                            &mesh.EDDoBorderSprings4, &mesh.EDDoBorderSprings5, &mesh.EDDoBorderSprings6,
                            &mesh.EDDoBorderSprings7, &mesh.EDDoBorderSprings8};
        *flags[c.k - 1] = 1;
        mesh.RebuildSprings();
        ASSERT_EQ(mesh.mSprings.mCount, c.made ? c.n : 0);
        for (const MeshSpring& s : mesh.mSprings) EXPECT_EQ(s.mJ, (s.mI + c.k) % c.n);
    }
}

// Ring springs join every vertex to every vertex exactly k edges away over
// the mesh graph (edge records and outline edges), from both ends.
TEST(ToyElasticTest, RingSpringsReachExactlyKEdgesAway) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, CentredSquare(24, 4)));
    const int32_t count = mesh.mVertices.mCount;
    const int32_t n = mesh.mOutlineCount;
    std::vector<std::set<int32_t>> next(count);
    for (const MeshEdge& e : mesh.mEdges) {
        next[e.mVertex0].insert(e.mVertex1);
        next[e.mVertex1].insert(e.mVertex0);
    }
    for (int32_t i = 0; i < n; ++i) {
        next[i].insert((i + 1) % n);
        next[(i + 1) % n].insert(i);
    }
    for (int ring : {2, 3}) {
        SCOPED_TRACE(ring);
        std::set<std::pair<int32_t, int32_t>> expected;
        for (int32_t i = 0; i < count; ++i) {
            std::vector<int> distance(count, -1);
            std::vector<int32_t> queue = {i};
            distance[i] = 0;
            for (size_t q = 0; q < queue.size(); ++q)
                for (int32_t j : next[queue[q]])
                    if (distance[j] < 0) {
                        distance[j] = distance[queue[q]] + 1;
                        queue.push_back(j);
                    }
            for (int32_t j = 0; j < count; ++j)
                if (distance[j] == ring) expected.insert({i, j});
        }
        mesh.ClearSprings();
        mesh.EDDoSprings1 = 0;
        mesh.EDDoSprings2 = ring == 2;
        mesh.EDDoSprings3 = ring == 3;
        mesh.RebuildSprings();
        EXPECT_EQ(static_cast<size_t>(mesh.mSprings.mCount), expected.size()) << "one spring per pair and direction";
        EXPECT_EQ(SpringPairs(mesh), expected);
    }
}

// The falloff of an impulse over distance, by style, with the range 50.
TEST(ToyElasticTest, ImpulseStyles) {
    struct Case {
        int style;
        float distance;
        float factor;
    } cases[] = {
        {0, 0, 1},    {0, 25, 0.5f},   {0, 50, 0},          {1, 25, 0.75f}, {1, 60, 0},
        {2, 25, 1 / 1.5f}, {2, 100, 1 / 3.0f}, {3, 50, 0.5f}, {3, 100, 0.2f}, {4, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.distance));
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, SmallPolygon(3)));
        mesh.RebuildSprings();
        mesh.EDDeformImpulseStyle = c.style;
        const VectorF impulse(1000, -2000);
        mesh.ApplyImpulse(impulse, mesh.mVertices[0] + VectorF(0, c.distance));
        const VectorF expected = (impulse * 0.0005f) * c.factor;
        EXPECT_NEAR(mesh.mVertexForce[0].mX, expected.mX, 1e-5f);
        EXPECT_NEAR(mesh.mVertexForce[0].mY, expected.mY, 1e-5f);
    }
}

// At 200 steps a second and 210 ticks a second the network steps on most
// ticks and skips one about every 21.
TEST(ToyElasticTest, FixedStepAgainstTheTick) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, CentredSquare(24, 4)));
    mesh.RebuildSprings();
    int steps = 0;
    std::vector<int> skipped;
    for (int tick = 0; tick < 210; ++tick) {
        const float before = mesh.EDFrequency.mAccumulator;
        mesh.Advance(kDt);
        const bool stepped = mesh.EDFrequency.mAccumulator < before + kDt * 0.5f;
        steps += stepped;
        if (!stepped) skipped.push_back(tick);
        ASSERT_LT(mesh.EDFrequency.mAccumulator, mesh.EDFrequency.mStepLength);
    }
    EXPECT_NEAR(steps, 200, 1);
    ASSERT_GE(skipped.size(), 9u);
    for (size_t k = 1; k < skipped.size(); ++k) EXPECT_NEAR(skipped[k] - skipped[k - 1], 21, 1);
}

// A frequency so high that its step cannot advance the accumulator runs a
// bounded number of steps; settings that would divide by zero are refused.
TEST(ToyElasticTest, HugeFrequencyAndBadRangesAreHarmless) {
    Toy toy;
    ASSERT_TRUE(MakeOutlineToy(toy, CentredSquare(24, 4), VectorF(0, 0)));
    toy.mAllowElasticDeform = 1;
    toy.SetEDFrequency(3e38f);
    EXPECT_EQ(toy.GetEDFrequency(), 3e38f);
    toy.RefitShape();  // returns
    EXPECT_EQ(toy.mMesh.EDFrequency.mAccumulator, 0.0f);
    for (float bad : {0.0f, -5.0f, std::nanf("")}) {
        toy.SetEDDeformImpulseRange(bad);
        EXPECT_EQ(toy.GetEDDeformImpulseRange(), 50.0f);
        EXPECT_EQ(toy.mMesh.EDDeformImpulseRange.mInverse, 1.0f / 50.0f);
    }
}

// The tick's impulses over mass, in the toy's axes, reach the vertex forces:
// a point contact at its outline vertex and a joint's impulse at its anchor
// (negated on the joint's second toy).
TEST(ToyElasticTest, RefitFeedsTheTicksImpulses) {
    Toy toy, other;
    ASSERT_TRUE(MakeOutlineToy(toy, CentredSquare(32, 4), VectorF(0, 0), kHalfPi));
    ASSERT_TRUE(MakeOutlineToy(other, CentredSquare(32, 4), VectorF(100, 0)));
    toy.mAllowElasticDeform = 1;
    toy.SetEDDeformImpulseRange(1.0f);  // each impulse reaches its own vertex only
    const int32_t top = NearestOutlineVertex(toy.mMesh, VectorF(0, -16));
    const int32_t right = NearestOutlineVertex(toy.mMesh, VectorF(16, 0));
    ContactRecord contact{};
    contact.mPointIndex = top;
    contact.mImpulse = VectorF(0, 2048);
    toy.mPointContacts.Add(contact);
    Joint joint;
    joint.Connect(&other, VectorF(-16, 0), &toy, toy.mMesh.mVertices[right]);
    joint.mConstraint = VectorF(1024, 0);
    toy.AttachJoint(&joint);
    toy.RefitShape();  // 1/210 s: no network step yet, the forces wait
    ASSERT_EQ(toy.mMesh.mSprings.mCount, toy.mMesh.mEdges.mCount + toy.mMesh.mOutlineCount);
    const VectorF expectedTop = (VectorF(0, 2048) * toy.mInverseMass).Rotated(-kHalfPi) * 0.0005f;
    const VectorF expectedRight = (VectorF(-1024, 0) * toy.mInverseMass).Rotated(-kHalfPi) * 0.0005f;
    EXPECT_EQ(toy.mMesh.mVertexForce[top], expectedTop);
    EXPECT_EQ(toy.mMesh.mVertexForce[right], expectedRight);
    toy.mJoints.Empty();
    other.mJoints.Empty();
}

// Excited by an impulse, the network wobbles and settles back toward the rest
// shape, with both step kinds; it does not spin on its own, its mean velocity
// stays 0, and with area preservation its area stays the rest area.
TEST(ToyElasticTest, NetworkSpringsBackWithoutSpinning) {
    for (bool rk4 : {false, true}) {
        SCOPED_TRACE(rk4 ? "Runge-Kutta" : "explicit");
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, CentredSquare(40, 4)));
        mesh.EDDoRK4 = rk4;
        mesh.EDAreaPreservationDeform = 1;
        mesh.EDSprings1Power = 0.05f;
        mesh.EDBorderSprings1Power = 0.05f;
        if (rk4) mesh.EDSpringsDumping = 0.3f;
        mesh.RebuildSprings();
        mesh.ApplyImpulse(VectorF(0, 400), VectorF(0, -20));
        float peak = 0;
        for (int tick = 0; tick < 80; ++tick) {
            mesh.Update(kDt);
            peak = std::fmax(peak, LargestDeformation(mesh));
        }
        EXPECT_GT(peak, 0.3f);
        for (int tick = 0; tick < 500; ++tick) mesh.Update(kDt);
        EXPECT_LT(LargestDeformation(mesh), peak * 0.5f);
        ASSERT_TRUE(mesh.ComputeEdgeAngles());
        float turn = 0;
        for (int32_t i = 0; i < mesh.mOutlineCount; ++i)
            turn += WrapToRange(mesh.mEdgeAngles[i] - mesh.mRestAngles[i], -kPi, kTwoPi);
        EXPECT_NEAR(turn / static_cast<float>(mesh.mOutlineCount), 0.0f, 1e-5f);
        const VectorF meanVelocity = VectorFArray::Mean(mesh.mVertexVelocity.mItems, mesh.mVertexVelocity.mCount);
        EXPECT_NEAR(meanVelocity.GetLength(), 0.0f, 1e-5f);
        EXPECT_NEAR(mesh.PolygonArea(), mesh.mTotalArea, mesh.mTotalArea * 1e-4f);
        for (const IndexTriangle& t : mesh.mTriangles)
            EXPECT_GT(Orientation(mesh.mVertices[t.mIndex[0]], mesh.mVertices[t.mIndex[1]], mesh.mVertices[t.mIndex[2]]),
                      0.0f);
    }
}

// The Runge-Kutta step diverges with the default damping along the springs;
// the network then starts again from the rest shape instead of handing NaN on.
TEST(ToyElasticTest, DivergingNetworkStartsAgainFromRest) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, CentredSquare(40, 4)));
    mesh.EDDoRK4 = 1;
    mesh.RebuildSprings();
    mesh.ApplyImpulse(VectorF(0, 400), VectorF(0, -20));
    bool reset = false;
    for (int tick = 0; tick < 100; ++tick) {
        mesh.Update(kDt);
        for (const VectorF& v : mesh.mVertices) ASSERT_TRUE(std::isfinite(v.mX) && std::isfinite(v.mY)) << tick;
        if (!mesh.mSpringsBuilt) {
            reset = true;
            break;
        }
    }
    EXPECT_TRUE(reset);
    EXPECT_EQ(0, std::memcmp(mesh.mVertices.mItems, mesh.mRestVertices.mItems, sizeof(VectorF) * mesh.mVertices.mCount));
}

// The spring settings rebuild the network at once; the reset restores the
// rest shape and drops the network, which the next refit builds again; the
// deformed shape carries joint anchors only while the toy deforms elastically.
TEST(ToyElasticTest, SettersResetAndTheShapeSpace) {
    Toy toy;
    ASSERT_TRUE(MakeOutlineToy(toy, CentredSquare(32, 4), VectorF(0, 0)));
    const int32_t ring1 = toy.mMesh.mEdges.mCount + toy.mMesh.mOutlineCount;
    toy.SetEDDoSprings1(true);
    EXPECT_EQ(toy.mMesh.mSprings.mCount, ring1);
    toy.SetEDDoSprings2(true);
    EXPECT_GT(toy.mMesh.mSprings.mCount, ring1);
    toy.SetEDDoSprings2(false);
    EXPECT_EQ(toy.mMesh.mSprings.mCount, ring1);

    const VectorF restPoint = toy.mMesh.mRestVertices[5];
    toy.mMesh.mVertices[5] = toy.mMesh.mVertices[5] + VectorF(0.5f, 0.25f);
    EXPECT_EQ(toy.ToShapeSpace(restPoint), restPoint) << "not elastic";
    toy.mAllowElasticDeform = 1;
    EXPECT_EQ(toy.ToShapeSpace(restPoint), toy.mMesh.mVertices[5]);

    toy.EDResetDeform();
    EXPECT_EQ(toy.mMesh.mSpringsBuilt, 0);
    EXPECT_EQ(toy.mMesh.mSprings.mCount, 0);
    EXPECT_EQ(toy.mMesh.mVertices[5], restPoint);
    EXPECT_EQ(toy.ToShapeSpace(VectorF(1, 2)), VectorF(1, 2)) << "no springs";
    toy.RefitShape();
    EXPECT_EQ(toy.mMesh.mSpringsBuilt, 1);
    EXPECT_EQ(toy.mMesh.mSprings.mCount, ring1);
}
