/*
 * Checks how ToyMesh turns an outline ring into triangles and what its queries answer on the
 * result. Tests mostly go through Build; those that need an earlier state call BeginBuild and then
 * Triangulate, which leaves the clipped triangles before flips and refinement. ExpectValidMesh
 * recounts the links between triangles, edges and vertices from the triangles themselves and
 * compares them with the stored tables. The checks rely on one layout: outline vertices come first
 * in ring order, inner vertices follow, and a triangle side on the outline has a negative edge
 * index. Meshes that must agree are compared byte by byte, so the order of entries counts too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/random_generator.h"
#include "scene/toy_mesh.h"
#include "tests/support/outline_toy.h"

using namespace ZRK;

namespace {

using ZRK::test::Outline;
using ZRK::test::Spaced;

// A star-shaped ring with seeded random radii, in the traced winding.
Outline RandomStar(int32_t seed, int points) {
    // The angle grows with each point and the radius is at least 15, so the ring goes round the
    // origin once and cannot cross itself, whatever the seed gives.
    RandomGenerator random;
    random.mSeed = seed;
    Outline out;
    for (int i = 0; i < points; ++i) {
        float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(points);
        float radius = random.GetFloatInRange(15.0f, 60.0f);
        out.push_back(VectorF(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return out;
}

// Traced winding: right along the top, down the right side (y grows downward).
const Outline kSquare40 = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
// The inner corner at (20, 30) makes this outline concave, so a triangle laid across the notch
// would have its centre outside.
const Outline kL = {{0, 0}, {20, 0}, {20, 30}, {40, 30}, {40, 50}, {0, 50}};
const Outline kU = {{0, 0}, {10, 0}, {10, 30}, {30, 30}, {30, 0}, {40, 0}, {40, 40}, {0, 40}};

// Takes the mesh by reference so that a test can build again over a mesh that already holds
// something.
bool BuildMesh(ToyMesh& mesh, const Outline& outline) {
    return mesh.Build(outline.data(), static_cast<int32_t>(outline.size()));
}

// Positive when the corners run in the traced winding: for (0, 0), (40, 0), (40, 40) the turn is
// to the right on screen because y grows downward.
float TriangleOrientation(const ToyMesh& mesh, int32_t t) {
    const IndexTriangle& tri = mesh.mTriangles[t];
    return Orientation(mesh.mVertices[tri.mIndex[0]], mesh.mVertices[tri.mIndex[1]], mesh.mVertices[tri.mIndex[2]]);
}

// Follows the linked nodes until a negative index ends the list. The values keep their list order,
// so a comparison with the result tests that order as well.
std::vector<int32_t> ListOf(const MeshVertexLists& lists, int32_t vertex) {
    std::vector<int32_t> values;
    for (int32_t node = lists.First(vertex); node >= 0; node = lists.Next(node)) values.push_back(lists.mValues[node]);
    return values;
}

// Gives the side 0 to 2 at which triangle t names edge e, or -1 when the triangle does not use it.
int32_t SideOfEdge(const ToyMesh& m, int32_t t, int32_t e) {
    for (int k = 0; k < 3; ++k)
        if (m.mTriangleEdges[t].mIndex[k] == e) return k;
    return -1;
}

// Every structural promise of a finished mesh.
// Inner edges are only bound to 10 units when the outline's own edges are
// short enough to allow it.
void ExpectValidMesh(const ToyMesh& m, const std::string& name, bool shortEdges) {
    // A failed ASSERT only leaves this helper and the calling test goes on, so the trace is what
    // tells which outline a message belongs to.
    SCOPED_TRACE(name);
    const int32_t n = m.mOutlineCount;
    const int32_t vertexCount = m.mVertices.mCount;
    ASSERT_GE(n, 3);
    ASSERT_GE(vertexCount, n);
    ASSERT_GE(m.mTriangles.mCount, 1);
    ASSERT_EQ(m.mTriangleEdges.mCount, m.mTriangles.mCount);
    // Each triangle side is an inner edge (two triangles) or an outline edge (one).
    EXPECT_EQ(3 * m.mTriangles.mCount, 2 * m.mEdges.mCount + n);

    std::vector<int> outlineUses(n, 0);
    // Both tables are filled in ascending triangle and edge order, and they are later compared as
    // they stand with the mesh's own lists. The lists therefore have to be in ascending order, not
    // merely hold the same values.
    std::vector<std::vector<int32_t>> trianglesOf(vertexCount), edgesOf(vertexCount);
    for (int32_t t = 0; t < m.mTriangles.mCount; ++t) {
        const IndexTriangle& tri = m.mTriangles[t];
        for (int k = 0; k < 3; ++k) {
            int32_t a = tri.mIndex[k];
            int32_t b = tri.mIndex[(k + 1) % 3];
            ASSERT_TRUE(a >= 0 && a < vertexCount) << "triangle " << t;
            trianglesOf[a].push_back(t);
            int32_t edge = m.mTriangleEdges[t].mIndex[k];
            if (edge < 0) {
                // An outline side runs along the ring.
                ASSERT_TRUE(a < n && b == (a + 1) % n) << "triangle " << t << " side " << k;
                // Counted by the side's first vertex, which names the outline edge from a to a +
                // 1. The count must end at exactly one: zero would be a gap in the mesh, two an
                // overlap.
                ++outlineUses[a];
            } else {
                ASSERT_LT(edge, m.mEdges.mCount);
                const MeshEdge& e = m.mEdges[edge];
                // The two triangles beside an inner edge run along it in opposite directions, so
                // either order of its ends is right.
                EXPECT_TRUE((e.mVertex0 == a && e.mVertex1 == b) || (e.mVertex0 == b && e.mVertex1 == a))
                    << "triangle " << t << " side " << k;
                EXPECT_TRUE(e.mTriangleA == t || e.mTriangleB == t) << "edge " << edge;
            }
        }
        // Strictly greater than zero: a flat triangle fails here just as a turned one does.
        EXPECT_GT(TriangleOrientation(m, t), 0.0f) << "triangle " << t;
    }
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(outlineUses[i], 1) << "outline edge " << i;
    for (int32_t e = 0; e < m.mEdges.mCount; ++e) {
        const MeshEdge& edge = m.mEdges[e];
        // An inner edge needs two different triangles. The SideOfEdge checks below then confirm
        // the link from the other end, that both triangles name this edge.
        ASSERT_TRUE(edge.mTriangleA >= 0 && edge.mTriangleB >= 0 && edge.mTriangleA != edge.mTriangleB)
            << "edge " << e;
        EXPECT_GE(SideOfEdge(m, edge.mTriangleA, e), 0) << "edge " << e;
        EXPECT_GE(SideOfEdge(m, edge.mTriangleB, e), 0) << "edge " << e;
        edgesOf[edge.mVertex0].push_back(e);
        edgesOf[edge.mVertex1].push_back(e);
    }
    if (shortEdges) {
        // Refinement goes on until the longest inner edge is at most 10 units
        // long, or until that edge cannot be split (a sliver the flips left).
        float longest;
        int32_t edge = m.FindLongestEdge(longest);
        // FindLongestEdge reports the squared length, so 100 stands for 10 units. A negative index
        // means there is no inner edge, as in a lone triangle.
        if (edge >= 0 && longest > 100.0f) {
            ToyMesh copy;
            // SplitEdge changes the mesh when it succeeds, and m is const, so the attempt is made
            // on a copy.
            ASSERT_TRUE(copy.CopyFrom(m));
            EXPECT_FALSE(copy.SplitEdge(edge)) << "refinement stopped at a splittable edge " << edge;
        }
    }
    for (int32_t v = 0; v < vertexCount; ++v) {
        EXPECT_EQ(ListOf(m.mVertexTriangles, v), trianglesOf[v]) << "vertex " << v;
        EXPECT_EQ(ListOf(m.mVertexEdges, v), edgesOf[v]) << "vertex " << v;
        if (v >= n) {
            EXPECT_TRUE(m.ContainsPoint(m.mVertices[v])) << "inner vertex " << v;
        }
    }
    for (int32_t t = 0; t < m.mTriangles.mCount; ++t) {
        const IndexTriangle& tri = m.mTriangles[t];
        // The mean of the corners always lies within the triangle, so a centre outside the outline
        // gives away a triangle that spans a notch.
        VectorF centre = (m.mVertices[tri.mIndex[0]] + m.mVertices[tri.mIndex[1]] + m.mVertices[tri.mIndex[2]]) *
                         (1.0f / 3.0f);
        // A sliver along the outline (three nearly straight outline points, or
        // an inner vertex next to an outline edge) has its centre on the
        // outline, within rounding.
        int outlineSides = 0;
        for (int k = 0; k < 3; ++k) outlineSides += m.mTriangleEdges[t].mIndex[k] < 0;
        if (outlineSides >= 1 && TriangleOrientation(m, t) < 1e-3f) continue;
        EXPECT_TRUE(m.ContainsPoint(centre)) << "triangle " << t << " lies outside the outline";
    }
    float area = m.PolygonArea();
    // mTotalArea is compared with the area of the outline polygon. The tolerance is relative
    // because the test outlines differ widely in size.
    EXPECT_NEAR(m.mTotalArea, area, area * 1e-5f);
    ASSERT_EQ(m.mTriangleAreas.mCount, m.mTriangles.mCount);
    ASSERT_EQ(m.mRestVertices.mCount, vertexCount);
    // Right after a build the rest shape is the current shape bit for bit, so this helper only
    // suits meshes that have not been deformed.
    EXPECT_EQ(0, std::memcmp(m.mRestVertices.mItems, m.mVertices.mItems, sizeof(VectorF) * vertexCount));
    EXPECT_EQ(m.mEdgeInverseLengths.mCount, m.mEdges.mCount);
    EXPECT_EQ(m.mOutlineInverseLengths.mCount, n);
    // One spring for each inner edge and one for each outline edge, which no entry in mEdges
    // covers.
    EXPECT_EQ(m.mRelaxSprings.mCount, m.mEdges.mCount + n);
    EXPECT_EQ(m.mRestAngles.mCount, n);
    // The build tables are gone.
    EXPECT_EQ(m.mRing.mItems, nullptr);
    EXPECT_EQ(m.mPolylineEdges.mItems, nullptr);
}

}  // namespace

// All three sides lie on the outline, so there is no inner edge to refine, even at size 1000 where
// the sides are far over 10 units. The bounding radius is measured from the origin, which is
// corner 0 here, so it equals the leg length.
TEST(ToyMesh, TriangleBuildsOneTriangleAndIsNeverSplit) {
    for (float size : {1.0f, 100.0f, 1000.0f}) {
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, {{0, 0}, {size, 0}, {0, size}}));
        ASSERT_EQ(mesh.mTriangles.mCount, 1);
        EXPECT_EQ(mesh.mTriangles[0], IndexTriangle::Make(0, 1, 2));
        EXPECT_EQ(mesh.mTriangleEdges[0], IndexTriangle::Make(-1, -1, -1));
        EXPECT_EQ(mesh.mEdges.mCount, 0);
        EXPECT_EQ(mesh.mVertices.mCount, 3);
        EXPECT_FLOAT_EQ(mesh.mTotalArea, size * size * 0.5f);
        EXPECT_FLOAT_EQ(mesh.mBoundingRadius, size);
    }
}

TEST(ToyMesh, SquareWithTracedSpacingHasNoInnerEdgeOverTen) {
    for (float spacing : {3.0f, 5.0f, 6.0f, 10.0f}) {
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, Spaced(kSquare40, spacing))) << spacing;
        // The diagonal of the square is about 56.6 units, so refinement must have added inner
        // vertices at each of these spacings.
        EXPECT_GT(mesh.mVertices.mCount, mesh.mOutlineCount) << "the square was refined";
        float longest;
        ASSERT_GE(mesh.FindLongestEdge(longest), 0);
        // The limit is a squared length, 10 units times 10 units.
        EXPECT_LE(longest, 100.0f) << spacing;
    }
}

TEST(ToyMesh, SquareOfFourCornersStopsWhenASplitMeetsAStraightCorner) {
    // Outline edges are never split, so the corners' fan cannot get shorter:
    // the centre's edges are refused once their quadrilateral has a straight corner.
    ToyMesh mesh;
    // The first diagonal, about 56.6 units long, is split at its midpoint (20, 20). The four edges
    // from there to the corners are still about 28.3 units, but around each of them the centre
    // lies on a straight line between two corners, so refinement ends here.
    ASSERT_TRUE(BuildMesh(mesh, kSquare40));
    EXPECT_EQ(mesh.mVertices.mCount, 5);
    EXPECT_EQ(mesh.mVertices[4], VectorF(20, 20));
    // Four triangles around the centre share four inner edges, which fits the side count: 3 * 4 =
    // 2 * 4 + 4.
    EXPECT_EQ(mesh.mTriangles.mCount, 4);
}

TEST(ToyMesh, OutlinesTriangulateIntoAValidMesh) {
    struct Case {
        std::string name;
        Outline outline;
        bool shortEdges;
    };
    // Forty points on radius 30 lie about 4.7 units apart, short enough for the case to ask for
    // the limit on inner edges.
    Outline circle;
    for (int i = 0; i < 40; ++i) {
        float angle = 6.2831855f * static_cast<float>(i) / 40.0f;
        circle.push_back(VectorF(30.0f * std::cos(angle), 30.0f * std::sin(angle)));
    }
    std::vector<Case> cases = {
        {"square corners", kSquare40, false},
        {"square spaced", Spaced(kSquare40, 6), true},
        {"three collinear points", {{0, 0}, {20, 0}, {40, 0}, {40, 40}, {0, 40}}, false},
        {"thin rectangle", Spaced({{0, 0}, {120, 0}, {120, 4}, {0, 4}}, 6), true},
        {"L corners", kL, false},
        {"L spaced", Spaced(kL, 6), true},
        {"U corners", kU, false},
        {"U spaced", Spaced(kU, 6), true},
        {"U off the origin",
         Spaced({{-200, 300}, {-190, 300}, {-190, 330}, {-170, 330}, {-170, 300}, {-160, 300}, {-160, 340},
                 {-200, 340}},
                5),
         true},
        {"circle", circle, true},
        // Runs of points that are collinear only up to rounding: a diagonal
        // along such a run must not be taken, or the ring left behind has no width.
        {"collinear runs off the axes",
         {{21, 0}, {13, 2}, {5, 4}, {4.66666651f, 10}, {4.33333349f, 16}, {4, 22}, {-3.5f, 21}, {-11, 20},
          {-18, 14.5f}, {-25, 9}, {-18.3333321f, 5.33333302f}, {-11.666666f, 1.66666651f}, {-5, -2}, {-6, -7.5f},
          {-7, -13}, {-2, -14}, {3, -15}, {3.5f, -9.5f}, {4, -4}, {12.5f, -2}},
         false},
    };
    for (int32_t seed = 1; seed <= 12; ++seed) {
        // The plain star is not held to the 10-unit limit, because neighbouring radii between 15
        // and 60 can leave long outline edges. The spaced star with the same seed has the same
        // corners and is held to it.
        cases.push_back({"star " + std::to_string(seed), RandomStar(seed, 24), false});
        cases.push_back({"spaced star " + std::to_string(seed), Spaced(RandomStar(seed, 24), 6), true});
    }
    for (const Case& c : cases) {
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, c.outline)) << c.name;
        EXPECT_EQ(mesh.mOutlineCount, static_cast<int32_t>(c.outline.size()));
        // These rings already have the traced winding and no repeated points, so the build must
        // keep each point at its own index, with its exact value.
        for (size_t i = 0; i < c.outline.size(); ++i) ASSERT_EQ(mesh.mVertices[i], c.outline[i]) << c.name;
        ExpectValidMesh(mesh, c.name, c.shortEdges);
    }
}

TEST(ToyMesh, BadOutlinesFailAndLeaveTheMeshEmpty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Outline outline;
    };
    const Case cases[] = {
        {"no points", {}},
        {"two points", {{0, 0}, {10, 0}}},
        {"collinear three", {{0, 0}, {10, 10}, {20, 20}}},
        {"collinear five", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {15, 0}}},
        {"three points, two of them the same", {{0, 0}, {10, 0}, {10, 0}}},
        {"closed ring of two points", {{0, 0}, {10, 0}, {0, 0}}},
        // The clipping finds no diagonal past the point the ring touches twice.
        {"ring touching itself", {{0, 0}, {20, 0}, {20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}, {0, 20}}},
        {"NaN", {{0, 0}, {40, 0}, {40, nan}, {0, 40}}},
        {"infinity", {{0, 0}, {inf, 0}, {40, 40}, {0, 40}}},
        {"beyond the integer copy", {{0, 0}, {4e9f, 0}, {4e9f, 4e9f}, {0, 4e9f}}},
        // Areas no larger than the rounding of the shoelace sum: slivers only.
        {"area of 2.6e-42", {{0, 0}, {1e-21f, 0}, {0, 5.2e-21f}}},
        {"sliver a millionth wide", {{0, 0}, {100, 0}, {100, 1e-5f}, {0, 1e-5f}}},
        {"nearly collinear", {{0, 0}, {50, 1e-4f}, {100, 0}, {60, -1e-4f}}},
        // Every corner is convex but each diagonal crosses the ring: no ear.
        {"pentagram", {{0, -50}, {29, 40}, {-47, -15}, {47, -15}, {-29, 40}}},
    };
    for (const Case& c : cases) {
        ToyMesh mesh;
        // The mesh is filled first, so the zero counts below show that a failed build clears the
        // older mesh and does not just leave a new one untouched.
        ASSERT_TRUE(BuildMesh(mesh, Spaced(kSquare40, 6)));
        EXPECT_FALSE(BuildMesh(mesh, c.outline)) << c.name;
        EXPECT_EQ(mesh.mOutlineCount, 0) << c.name;
        EXPECT_EQ(mesh.mVertices.mCount, 0) << c.name;
        EXPECT_EQ(mesh.mTriangles.mCount, 0) << c.name;
        EXPECT_EQ(mesh.mEdges.mCount, 0) << c.name;
        EXPECT_EQ(mesh.mRing.mItems, nullptr) << c.name;
        // The mesh builds again afterwards.
        EXPECT_TRUE(BuildMesh(mesh, kL)) << c.name;
    }
    ToyMesh mesh;
    // A null pointer is refused even though the count of 3 would be enough for a triangle.
    EXPECT_FALSE(mesh.Build(nullptr, 3));
}

TEST(ToyMesh, RepeatedPointsAreDroppedAndOppositeWindingIsTurnedRound) {
    struct Case {
        const char* name;
        Outline outline;
        Outline ring;  // the mesh's outline ring
    };
    // kL walked the other way from the same first corner. The build has to keep that corner at
    // index 0 and turn round only the rest.
    const Outline reversedL = {{0, 0}, {0, 50}, {40, 50}, {40, 30}, {20, 30}, {20, 0}};
    const Case cases[] = {
        {"repeated corner", {{0, 0}, {40, 0}, {40, 0}, {40, 40}, {0, 40}}, kSquare40},
        {"closed by its first point", {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {0, 0}}, kSquare40},
        {"opposite winding", {{0, 0}, {0, 40}, {40, 40}, {40, 0}}, kSquare40},
        {"opposite winding, repeated points", {{0, 0}, {0, 40}, {0, 40}, {40, 40}, {40, 0}, {0, 0}}, kSquare40},
        {"opposite L", reversedL, kL},
    };
    for (const Case& c : cases) {
        ToyMesh mesh;
        ASSERT_TRUE(BuildMesh(mesh, c.outline)) << c.name;
        // The count comes from the cleaned ring, not from the input: the ring closed by its first
        // point has six points going in and four in the mesh.
        ASSERT_EQ(mesh.mOutlineCount, static_cast<int32_t>(c.ring.size())) << c.name;
        for (size_t i = 0; i < c.ring.size(); ++i) EXPECT_EQ(mesh.mVertices[i], c.ring[i]) << c.name << " " << i;
        ExpectValidMesh(mesh, c.name, false);
    }
    // A spaced outline the other way round gives the mirror of its ring, and
    // meshes as the ring itself does.
    Outline spaced = Spaced(kU, 6);
    // Takes the points from the last down to the second, then puts the first one back in front: a,
    // b, c, d becomes a, d, c, b. Turning the winding round then yields a, b, c, d again, so both
    // meshes can be compared bytewise.
    Outline reversed(spaced.rbegin(), spaced.rend() - 1);
    reversed.insert(reversed.begin(), spaced[0]);
    ToyMesh forward, backward;
    ASSERT_TRUE(BuildMesh(forward, spaced));
    ASSERT_TRUE(BuildMesh(backward, reversed));
    ASSERT_EQ(backward.mVertices.mCount, forward.mVertices.mCount);
    EXPECT_EQ(0, std::memcmp(backward.mVertices.mItems, forward.mVertices.mItems,
                             sizeof(VectorF) * forward.mVertices.mCount));
    ExpectValidMesh(backward, "spaced U the other way", true);
}

TEST(ToyMesh, NoEarFailsInsteadOfLoopingForever) {
    const Outline pentagram = {{0, -50}, {29, 40}, {-47, -15}, {47, -15}, {-29, 40}};
    ToyMesh mesh;
    // The two build steps are called one by one to show which of them fails: the ring is accepted
    // as input, and only the clipping gives up.
    ASSERT_TRUE(mesh.BeginBuild(pentagram.data(), 5)) << "the outline passes the input checks";
    EXPECT_FALSE(mesh.Triangulate());
}

TEST(ToyMesh, MeshesBeyondSixteenBitIndicesAreRefused) {
    // More outline points than 16-bit indices can name.
    Outline ring;
    // One point over the limit. The circle is about 125,664 units round, so neighbours stay well
    // apart and the ring is not refused for repeated points.
    const int count = ToyMesh::kMaxIndexCount + 1;
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(count);
        ring.push_back(VectorF(20000.0f * std::cos(angle), 20000.0f * std::sin(angle)));
    }
    ToyMesh mesh;
    EXPECT_FALSE(BuildMesh(mesh, ring));
    // A 1024-pixel square needs far more than 32768 vertices and edge records
    // to get every inner edge down to 10 units.
    EXPECT_FALSE(BuildMesh(mesh, Spaced({{-512, -512}, {512, -512}, {512, 512}, {-512, 512}}, 6)));
    EXPECT_EQ(mesh.mVertices.mCount, 0);
    EXPECT_EQ(mesh.mTriangles.mCount, 0);
    // A 512-pixel square still fits.
    ASSERT_TRUE(BuildMesh(mesh, Spaced({{-256, -256}, {256, -256}, {256, 256}, {-256, 256}}, 6)));
    EXPECT_LE(mesh.mVertices.mCount, ToyMesh::kMaxIndexCount);
    EXPECT_LE(mesh.mEdges.mCount, ToyMesh::kMaxIndexCount);
}

TEST(ToyMesh, DelaunayFlipWhenTheFarVertexLiesInsideOrOnTheCircle) {
    struct Case {
        const char* name;
        Outline outline;
        bool flip;
    };
    // Each ring is clipped into (0, 1, 2) and (0, 2, 3) around the diagonal 0 -> 2.
    const Case cases[] = {
        {"flat rhombus: 3 well inside the circle of 0, 1, 2", {{0, 0}, {40, -10}, {80, 0}, {40, 10}}, true},
        {"tall rhombus: 3 outside it", {{0, 0}, {10, -40}, {20, 0}, {10, 40}}, false},
        {"square: 3 on the circle", kSquare40, true},
    };
    // Stopping after Triangulate keeps the clipped diagonal in place. In the flat rhombus the
    // circle through 0, 1, 2 has its centre at (40, 75) and radius 85, and vertex 3 is 65 away, so
    // it flips. In the tall one the radius is 21.25 and vertex 3 is 58.75 away, so it does not.
    for (const Case& c : cases) {
        ToyMesh mesh;
        ASSERT_TRUE(mesh.BeginBuild(c.outline.data(), 4)) << c.name;
        ASSERT_TRUE(mesh.Triangulate()) << c.name;
        ASSERT_EQ(mesh.mEdges.mCount, 1) << c.name;
        ASSERT_EQ(mesh.mEdges[0].mVertex0, 0) << c.name;
        ASSERT_EQ(mesh.mEdges[0].mVertex1, 2) << c.name;
        EXPECT_EQ(mesh.ShouldFlipDelaunay(0), c.flip) << c.name;
    }
    // Four points on one circle flip back and forth; the ten sweeps bound it
    // and leave the diagonal where it started.
    ToyMesh square;
    ASSERT_TRUE(square.BeginBuild(kSquare40.data(), 4));
    ASSERT_TRUE(square.Triangulate());
    square.FlipEdge(0);
    // The sum tells the two diagonals apart without regard to the order of the ends: 4 for 1 and
    // 3, 2 for 0 and 2.
    EXPECT_EQ(square.mEdges[0].mVertex0 + square.mEdges[0].mVertex1, 1 + 3);
    EXPECT_TRUE(square.ShouldFlipDelaunay(0));
    square.FlipEdge(0);
    // The edge is back on 0 and 2 before the sweeps start. Each sweep flips it once, and an even
    // number of flips brings it back.
    square.FlipEdges();
    EXPECT_EQ(square.mEdges[0].mVertex0 + square.mEdges[0].mVertex1, 0 + 2);
}

TEST(ToyMesh, PendingFlipsGiveTheSameMeshAsSweepingEveryEdge) {
    // The build only re-tests edges whose triangles changed; a plain sweep over
    // every edge, ten times and once more for flat triangles, must agree.
    auto sweepAll = [](ToyMesh& m) {
        // The order is part of the result, since one flip changes what the next test sees. The
        // sweeps run from the last edge to the first and the pass for flat triangles from first to
        // last; another order could give a different mesh and fail the byte comparison.
        for (int sweep = 0; sweep < ToyMesh::kFlipSweeps; ++sweep)
            for (int32_t e = m.mEdges.mCount - 1; e >= 0; --e)
                if (m.ShouldFlipDelaunay(e)) m.FlipEdge(e);
        for (int32_t e = 0; e < m.mEdges.mCount; ++e)
            if (m.ShouldFlipFlat(e)) m.FlipEdge(e);
    };
    for (const Outline& outline : {Spaced(kSquare40, 5), Spaced(kU, 4), RandomStar(7, 30),
                                   Spaced({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, 6)}) {
        ToyMesh built;
        ASSERT_TRUE(BuildMesh(built, outline));
        ToyMesh plain;
        ASSERT_TRUE(plain.BeginBuild(outline.data(), static_cast<int32_t>(outline.size())));
        ASSERT_TRUE(plain.Triangulate());
        sweepAll(plain);
        // Repeats the refinement by hand: split the longest inner edge, then sweep again. It stops
        // when there is no inner edge, when the longest is within 10 units, or when the split is
        // refused.
        for (int round = 0; round < ToyMesh::kMaxRefineRounds; ++round) {
            float longest;
            int32_t edge = plain.FindLongestEdge(longest);
            if (edge < 0 || !(longest > 100.0f) || !plain.SplitEdge(edge)) break;
            sweepAll(plain);
        }
        // The counts are asserted before the bytes, because the comparisons below read as many
        // entries as the built mesh has from both meshes.
        ASSERT_EQ(plain.mVertices.mCount, built.mVertices.mCount);
        ASSERT_EQ(plain.mTriangles.mCount, built.mTriangles.mCount);
        ASSERT_EQ(plain.mEdges.mCount, built.mEdges.mCount);
        EXPECT_EQ(0, std::memcmp(plain.mVertices.mItems, built.mVertices.mItems,
                                 sizeof(VectorF) * built.mVertices.mCount));
        EXPECT_EQ(0, std::memcmp(plain.mTriangles.mItems, built.mTriangles.mItems,
                                 sizeof(IndexTriangle) * built.mTriangles.mCount));
        EXPECT_EQ(0, std::memcmp(plain.mTriangleEdges.mItems, built.mTriangleEdges.mItems,
                                 sizeof(IndexTriangle) * built.mTriangles.mCount));
        // Equal bytes mean that the edges also agree in their numbering, the order of their ends
        // and which triangle is A and which is B.
        EXPECT_EQ(0, std::memcmp(plain.mEdges.mItems, built.mEdges.mItems, sizeof(MeshEdge) * built.mEdges.mCount));
    }
}

TEST(ToyMesh, BuildIsRepeatable) {
    Outline outline = RandomStar(3, 40);
    ToyMesh a, b;
    ASSERT_TRUE(BuildMesh(a, outline));
    // A different outline goes in first, so anything left over from it would show as a difference
    // from mesh a, which was built only once.
    ASSERT_TRUE(BuildMesh(b, Spaced(kU, 5)));
    ASSERT_TRUE(BuildMesh(b, outline));  // rebuilt over an older mesh
    ASSERT_EQ(a.mVertices.mCount, b.mVertices.mCount);
    ASSERT_EQ(a.mTriangles.mCount, b.mTriangles.mCount);
    EXPECT_EQ(0, std::memcmp(a.mVertices.mItems, b.mVertices.mItems, sizeof(VectorF) * a.mVertices.mCount));
    EXPECT_EQ(0, std::memcmp(a.mTriangles.mItems, b.mTriangles.mItems, sizeof(IndexTriangle) * a.mTriangles.mCount));
}

TEST(ToyMesh, CopyFromCopiesTablesAndSettings) {
    ToyMesh source;
    ASSERT_TRUE(BuildMesh(source, Spaced(kL, 6)));
    // The texture coordinates and core flags are filled by calls of their own, so both are made
    // before the copy to give those tables something to compare.
    ASSERT_TRUE(source.ComputeTexCoords(VectorF(1, 2), VectorF(0.5f, 0.25f)));
    ASSERT_TRUE(source.ComputeCoreFlags());
    // Values set by hand from here on, so that finding them in the copy shows they came from the
    // source.
    source.EDDoRK4 = 1;
    source.EDSprings12Power = 0.5f;
    source.EDFrequency = {100.0f, 0.01f, 0.003f};
    source.mDentRadius = 3.0f;
    source.mDeformedCount = 7;
    source.mPieceOffset = VectorF(4, 5);

    ToyMesh copy;
    ASSERT_TRUE(BuildMesh(copy, kSquare40));  // older contents are replaced
    ASSERT_TRUE(copy.CopyFrom(source));
    // Runs the full check on the copy, so its links and tables have to fit together on their own.
    ExpectValidMesh(copy, "copy", true);
    EXPECT_EQ(copy.mOutlineCount, source.mOutlineCount);
    ASSERT_EQ(copy.mTexCoords.mCount, source.mTexCoords.mCount);
    EXPECT_EQ(0, std::memcmp(copy.mTexCoords.mItems, source.mTexCoords.mItems,
                             sizeof(VectorF) * source.mTexCoords.mCount));
    ASSERT_EQ(copy.mCoreEdges.mCount, source.mCoreEdges.mCount);
    EXPECT_EQ(0, std::memcmp(copy.mCoreEdges.mItems, source.mCoreEdges.mItems, source.mCoreEdges.mCount));
    EXPECT_EQ(copy.mTotalArea, source.mTotalArea);
    EXPECT_EQ(copy.mBoundingRadius, source.mBoundingRadius);
    EXPECT_EQ(copy.EDDoRK4, 1);
    EXPECT_EQ(copy.EDSprings12Power, 0.5f);
    EXPECT_EQ(copy.EDFrequency.mAccumulator, 0.003f);
    EXPECT_EQ(copy.mDentRadius, 3.0f);
    EXPECT_EQ(copy.mDeformedCount, 7);
    EXPECT_EQ(copy.mPieceOffset, VectorF(4, 5));
    // The copy owns its buffers.
    EXPECT_NE(copy.mVertices.mItems, source.mVertices.mItems);
    // Changing the source afterwards must not reach the copy, whose first vertex stays at the
    // first corner of kL.
    source.mVertices[0] = VectorF(-100, -100);
    EXPECT_EQ(copy.mVertices[0], VectorF(0, 0));
}

TEST(ToyMesh, AreaCentroidAndInertia) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, Spaced({{10, 20}, {50, 20}, {50, 40}, {10, 40}}, 6)));
    float area = mesh.PolygonArea();
    EXPECT_FLOAT_EQ(area, 800.0f);
    // Centroid takes the area from the caller. The rectangle runs from 10 to 50 and from 20 to 40,
    // which puts its centre at (30, 30). An area of zero gives the origin instead of a division by
    // zero.
    VectorF centroid = mesh.Centroid(area);
    EXPECT_NEAR(centroid.mX, 30.0f, 1e-3f);
    EXPECT_NEAR(centroid.mY, 30.0f, 1e-3f);
    EXPECT_EQ(mesh.Centroid(0.0f), VectorF(0, 0));

    // A square about its centre: m (w² + h²) / 12.
    ASSERT_TRUE(BuildMesh(mesh, Spaced({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, 6)));
    // With mass 10 and sides of 40 this is 10 * (1600 + 1600) / 12, about 2666.7. No mass or no
    // area gives 0.
    EXPECT_NEAR(mesh.MomentOfInertia(10.0f, mesh.PolygonArea()), 10.0f * 3200.0f / 12.0f, 0.05f);
    EXPECT_EQ(mesh.MomentOfInertia(0.0f, 1600.0f), 0.0f);
    EXPECT_EQ(mesh.MomentOfInertia(10.0f, 0.0f), 0.0f);
    // The farthest corner (20, 20) lies sqrt(400 + 400) from the origin, about 28.3.
    EXPECT_FLOAT_EQ(mesh.mBoundingRadius, std::sqrt(800.0f));
}

TEST(ToyMesh, ContainsPointByTheNearestCrossing) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, kL));
    struct Case {
        VectorF p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},    {{30, 40}, true},   {{19, 29}, true},   {{30, 10}, false},
        {{-1, 5}, false},  {{50, 40}, false},  {{10, 60}, false},  {{39, 49}, true},
    };
    // (30, 10) is the telling case: it lies in the notch, within the bounds of the L but outside
    // its outline. (19, 29) is just inside the inner corner.
    for (const Case& c : cases) EXPECT_EQ(mesh.ContainsPoint(c.p), c.inside) << c.p.mX << "," << c.p.mY;
    ToyMesh empty;
    EXPECT_FALSE(empty.ContainsPoint(VectorF(0, 0)));
}

TEST(ToyMesh, IsNearVertexLooksAtOutlineVertices) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, kSquare40));  // inner vertex at (20, 20)
    // (41, 1) is about 1.41 from the corner (40, 0). The next point is exactly 2 away and no
    // longer counts, and (20, 20) lies right on a vertex, but an inner one.
    EXPECT_TRUE(mesh.IsNearVertex(VectorF(41, 1), 2.0f));
    EXPECT_FALSE(mesh.IsNearVertex(VectorF(42, 0), 2.0f));  // not closer than the radius
    EXPECT_FALSE(mesh.IsNearVertex(VectorF(20, 20), 2.0f));
    // The comparison is strict, so with radius 0 even a point on an outline vertex is not near it.
    EXPECT_FALSE(mesh.IsNearVertex(VectorF(0, 0), 0.0f));
}

TEST(ToyMesh, CoreFlagsMarkTheHullBand) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, Spaced({{-30, -30}, {30, -30}, {30, 30}, {-30, 30}}, 6)));
    ASSERT_TRUE(mesh.ComputeCoreFlags());  // near-vertex radius 8
    ASSERT_EQ(mesh.mCoreEdges.mCount, mesh.mEdges.mCount);
    int hull = 0;
    for (int32_t e = 0; e < mesh.mEdges.mCount; ++e) {
        bool near = mesh.IsNearVertex(mesh.mVertices[mesh.mEdges[e].mVertex0], 8.0f) &&
                    mesh.IsNearVertex(mesh.mVertices[mesh.mEdges[e].mVertex1], 8.0f);
        // An edge belongs to the hull only when both ends are near the outline; a single end
        // further in makes it core.
        EXPECT_EQ(mesh.mCoreEdges[e], near ? 0 : 1) << "edge " << e;
        hull += near;
    }
    // Both kinds have to occur, or the loop above would pass without having told them apart.
    EXPECT_GT(hull, 0);
    EXPECT_LT(hull, mesh.mEdges.mCount);
    for (int32_t v = 0; v < mesh.mVertices.mCount; ++v) {
        // A vertex is core as soon as one inner edge at it is core, so an outline vertex can be
        // core too.
        bool endsCore = false;
        for (int32_t node = mesh.mVertexEdges.First(v); node >= 0; node = mesh.mVertexEdges.Next(node))
            endsCore = endsCore || mesh.mCoreEdges[mesh.mVertexEdges.mValues[node]];
        EXPECT_EQ(mesh.mCoreVertices[v], endsCore ? 1 : 0) << "vertex " << v;
    }
    // A core radius alone: only edges with both ends beyond it are hull.
    mesh.mNearVertexRadius = 0.0f;
    // The distance is taken from the origin, about which this square is centred.
    mesh.mCoreRadius = 15.0f;
    ASSERT_TRUE(mesh.ComputeCoreFlags());
    for (int32_t e = 0; e < mesh.mEdges.mCount; ++e) {
        bool far = mesh.mVertices[mesh.mEdges[e].mVertex0].GetLength() > 15.0f &&
                   mesh.mVertices[mesh.mEdges[e].mVertex1].GetLength() > 15.0f;
        EXPECT_EQ(mesh.mCoreEdges[e], far ? 0 : 1) << "edge " << e;
    }
    // No rule at all: everything is core.
    mesh.mCoreRadius = 0.0f;
    ASSERT_TRUE(mesh.ComputeCoreFlags());
    for (int32_t e = 0; e < mesh.mEdges.mCount; ++e) EXPECT_EQ(mesh.mCoreEdges[e], 1);
}

TEST(ToyMesh, TextureCoordinatesAndTheirQueries) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, {{0, 0}, {40, 0}, {0, 40}}));
    ASSERT_TRUE(mesh.ComputeTexCoords(VectorF(10, 20), VectorF(0.5f, 0.25f)));
    // The offset is added before the scale is applied: (40 + 10) * 0.5 = 25 and (0 + 20) * 0.25 =
    // 5.
    EXPECT_EQ(mesh.mTexCoords[1], VectorF(25, 5));
    VectorF centre = mesh.FirstTriangleCentre();
    EXPECT_NEAR(centre.mX, (5.0f + 25.0f + 5.0f) / 3.0f, 1e-5f);
    EXPECT_NEAR(centre.mY, (5.0f + 5.0f + 15.0f) / 3.0f, 1e-5f);

    // Every vertex of a lone triangle has one triangle; the second entry is taken.
    RandomGenerator random;
    // Without a second triangle the answer is the fixed point (0.5, 0.5), but the generator still
    // moves on by one step, which the seed check below relies on.
    EXPECT_EQ(mesh.RandomPointNear(random, 0), VectorF(0.5f, 0.5f));
    EXPECT_EQ(mesh.RandomPointNear(random, 99), VectorF(0.5f, 0.5f));  // clamped to the last vertex
    EXPECT_EQ(random.mSeed, 282475249) << "stepped once per call: 16807^2";

    ToyMesh empty;
    // Without a triangle there is nothing to average, and the answer is the origin.
    EXPECT_EQ(empty.FirstTriangleCentre(), VectorF(0, 0));
}

TEST(ToyMesh, RandomPointNearDrawsInsideTheVertexsSecondTriangle) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, Spaced(kSquare40, 6)));
    ASSERT_TRUE(mesh.ComputeTexCoords(VectorF(0, 0), VectorF(1.0f / 40.0f, 1.0f / 40.0f)));
    RandomGenerator random;
    for (int32_t v = 0; v < mesh.mVertices.mCount; ++v) {
        int32_t second = mesh.mVertexTriangles.GetAt(v, 1);
        // A negative entry means the vertex has only one triangle. The test before this one covers
        // that fallback.
        if (second < 0) continue;
        // A copy taken before the call replays the same draws: one plain step, then one for each
        // of the two floats.
        RandomGenerator before = random;
        VectorF p = mesh.RandomPointNear(random, v);
        before.Step();
        float f = before.GetFloat();
        float g = before.GetFloat();
        EXPECT_EQ(random.mSeed, before.mSeed) << "three steps";
        const IndexTriangle& tri = mesh.mTriangles[second];
        const VectorF& t0 = mesh.mTexCoords[tri.mIndex[0]];
        const VectorF& t1 = mesh.mTexCoords[tri.mIndex[1]];
        const VectorF& t2 = mesh.mTexCoords[tri.mIndex[2]];
        // f picks a point on the side from t0 to t1, and g moves from t2 towards it: g = 0 gives
        // t2, g = 1 the point on that side. Exact equality holds only while the operations keep
        // this order, since another order may round differently.
        EXPECT_EQ(p, ((t0 + (t1 - t0) * f) - t2) * g + t2) << "vertex " << v;
    }
}

TEST(ToyMesh, ResetToRestRestoresTheShapeAndClearsPushes) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, Spaced(kSquare40, 6)));
    // Shape, push and velocity are each disturbed, so the two calls can show which of them the
    // flag governs.
    mesh.mVertices[3] = VectorF(99, 99);
    mesh.mRelaxPush[2] = VectorF(1, 1);
    mesh.mRelaxVelocity[2] = VectorF(1, 1);
    // With false only the pushes and velocities are cleared and the moved vertex stays; with true
    // the vertices return to the rest shape as well.
    mesh.ResetToRest(false);
    EXPECT_EQ(mesh.mVertices[3], VectorF(99, 99));
    EXPECT_EQ(mesh.mRelaxPush[2], VectorF(0, 0));
    EXPECT_EQ(mesh.mRelaxVelocity[2], VectorF(0, 0));
    mesh.ResetToRest(true);
    EXPECT_EQ(mesh.mVertices[3], mesh.mRestVertices[3]);
}

TEST(ToyMesh, EdgeAnglesFollowTheOutline) {
    ToyMesh mesh;
    ASSERT_TRUE(BuildMesh(mesh, kSquare40));
    const float pi = 3.14159274f;
    // Vertex 0 takes the edge from the last vertex (0, 40) up to (0, 0).
    const float expected[] = {-pi / 2, 0.0f, pi / 2, pi};
    // Entry i is the angle of the edge that arrives at vertex i. Entry 2 is the edge from (40, 0)
    // down to (40, 40), a quarter turn because y grows downward. Right after the build the current
    // angles equal the rest angles.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mesh.mRestAngles[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(mesh.mEdgeAngles[i], expected[i]) << i;
    }
    mesh.mVertices[1] = VectorF(40, 40);  // turn edge 0 -> 1 by a quarter
    // The current angles follow a moved vertex only after this call. The edge now runs from (0, 0)
    // to (40, 40), which gives pi / 4, while the rest angle keeps its value from the build.
    ASSERT_TRUE(mesh.ComputeEdgeAngles());
    EXPECT_FLOAT_EQ(mesh.mEdgeAngles[1], pi / 4);
    EXPECT_FLOAT_EQ(mesh.mRestAngles[1], 0.0f);
}
