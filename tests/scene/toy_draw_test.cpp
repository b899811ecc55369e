// A toy's sprite and debug overlays: what each overlay shows, in which colours,
// and which of them the draw preparation rebuilds.
#include <gtest/gtest.h>

#include <cmath>

#include "render/texture.h"
#include "scene/bend_object.h"
#include "scene/draw_options.h"
#include "scene/toy.h"
#include "tests/support/outline_toy.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

// A colour as one word, for comparisons.
uint32_t Packed(const ColorRGBA& c) {
    // Red takes the lowest byte and alpha the highest, so opaque red (255, 0, 0, 255) packs to
    // 0xFF0000FF. Each channel is widened to 32 unsigned bits before its shift; a plain uint8_t
    // would be promoted to a signed int, and an alpha of 255 shifted by 24 would not fit in it.
    return static_cast<uint32_t>(c.mRed) | static_cast<uint32_t>(c.mGreen) << 8 | static_cast<uint32_t>(c.mBlue) << 16 |
           static_cast<uint32_t>(c.mAlpha) << 24;
}
// Lets the tests write plain int literals. The casts keep only the low 8 bits, so a channel must
// lie in 0 to 255: 256 would compare as 0.
uint32_t Packed(int r, int g, int b, int a) {
    return Packed(ColorRGBA(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                            static_cast<uint8_t>(a)));
}

// For points that come out of a rotation, a projection or a scaling, where rounding may differ in
// the last digits. Points expected to be carried over unchanged are compared exactly with
// EXPECT_EQ instead.
void ExpectPoint(const VectorF& got, float x, float y) {
    EXPECT_NEAR(got.mX, x, 1e-3f);
    EXPECT_NEAR(got.mY, y, 1e-3f);
}

// A 40-unit square of 8 outline points (corners and side middles) at (100, 50).
class ToyDrawTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test indexes into an outline
    // that was not built.
    void SetUp() override { ASSERT_TRUE(MakeOutlineToy(mToy, CentredSquare(40, 20), VectorF(100, 50))); }

    // Everything not set here stays zero. A null mToyEdge stands for a contact with terrain, a
    // non-null one for a contact with another toy.
    ContactRecord LineContact(int32_t edge, bool withToy) {
        ContactRecord contact = {};
        contact.mEdgeIndex = edge;
        contact.mPointIndex = edge;
        contact.mToyEdge = withToy ? &mOtherEdge : nullptr;
        return contact;
    }

    Toy mToy;
    // The tests use only its address, to make a line contact count as one with a toy.
    ToyEdge mOtherEdge = {};
};

}  // namespace

TEST_F(ToyDrawTest, HeadingLineRisesTenUnitsAndTurnsWithTheToy) {
    // At angle t the end lies at (-10 sin t, -10 cos t). With y pointing down, angle 0 points up
    // the screen and a quarter turn points left, so positive angles turn counterclockwise.
    const struct {
        float mOrientation;
        float mX, mY;  // the heading's end relative to the position
    } cases[] = {{0.0f, 0.0f, -10.0f}, {1.5707964f, -10.0f, 0.0f}, {3.1415927f, 0.0f, 10.0f}};
    for (const auto& c : cases) {
        // Only the field is written and the toy is not teleported, so the overlay has to read the
        // orientation when it is built.
        mToy.mOrientation = c.mOrientation;
        mToy.BuildMoveVectorsOverlay();
        const DrawBatch& batch = mToy.mBatches[kToyBatchMoveVectors];
        const int32_t n = mToy.mWorldPoints.mCount;
        // Each outline point contributes a line of two vertices and the heading follows them: with
        // 8 points that makes 18 vertices, the heading at 16 and 17. The count must hold on all
        // three passes, so a build replaces the batch and does not append to it.
        ASSERT_EQ(batch.mVertices.mCount, 2 * n + 2);
        EXPECT_EQ(batch.mKind, kPrimitiveLines);
        ExpectPoint(batch.mVertices[2 * n], 100, 50);
        ExpectPoint(batch.mVertices[2 * n + 1], 100 + c.mX, 50 + c.mY);
        EXPECT_EQ(Packed(batch.mColors[2 * n + 1]), Packed(255, 255, 0, 255));
        EXPECT_EQ(Packed(batch.mColors[0]), Packed(0, 255, 0, 255));
    }
}

TEST_F(ToyDrawTest, PositionMarkerIsARedCrossOfTwoUnits) {
    mToy.BuildPositionMarker();
    const DrawBatch& batch = mToy.mBatches[kToyBatchPositionMarker];
    ASSERT_EQ(batch.mVertices.mCount, 5);
    EXPECT_EQ(batch.mKind, kPrimitivePoints);
    // The centre comes first, then the arms in the order +x, -x, +y, -y.
    const float want[5][2] = {{100, 50}, {102, 50}, {98, 50}, {100, 52}, {100, 48}};
    for (int i = 0; i < 5; ++i) {
        ExpectPoint(batch.mVertices[i], want[i][0], want[i][1]);
        EXPECT_EQ(Packed(batch.mColors[i]), Packed(255, 0, 0, 255));
    }
}

TEST_F(ToyDrawTest, EdgesAreMarkedByTheirLastLineContact) {
    // The order of adding matters: edges 1 and 3 get the same two kinds of contact in opposite
    // order, so a rule that favoured one kind over the other would fail on one of them.
    mToy.mLineContacts.Add(LineContact(1, false));  // terrain, then a toy: red
    mToy.mLineContacts.Add(LineContact(1, true));
    mToy.mLineContacts.Add(LineContact(3, true));   // a toy, then terrain: violet
    mToy.mLineContacts.Add(LineContact(3, false));
    // Valid edges run from 0 to 7 here. An index beyond them must be passed over without writing
    // outside the colour array.
    mToy.mLineContacts.Add(LineContact(99, true));  // no such edge
    mToy.BuildPointsOverlay(false);
    const DrawBatch& batch = mToy.mBatches[kToyBatchPoints];
    const int32_t n = mToy.mWorldPoints.mCount;
    // Edge i owns vertices 2i and 2i + 1, both in the edge's colour. Edge 1 is therefore checked
    // at 2 and 3, and edge 3 at 6 and 7.
    ASSERT_EQ(batch.mVertices.mCount, 2 * n);
    // The last edge closes the outline.
    EXPECT_EQ(batch.mVertices[2 * n - 1], mToy.mWorldPoints[0]);
    EXPECT_EQ(Packed(batch.mColors[0]), Packed(255, 255, 255, 55));
    EXPECT_EQ(Packed(batch.mColors[2]), Packed(255, 0, 0, 255));
    EXPECT_EQ(Packed(batch.mColors[3]), Packed(255, 0, 0, 255));
    EXPECT_EQ(Packed(batch.mColors[6]), Packed(255, 0, 255, 255));
    EXPECT_EQ(Packed(batch.mColors[7]), Packed(255, 0, 255, 255));

    // With the contacts gone no edge is marked, so the yellow below comes from the flag alone.
    mToy.mLineContacts.Empty();
    mToy.BuildPointsOverlay(true);
    for (const ColorRGBA& c : batch.mColors) EXPECT_EQ(Packed(c), Packed(255, 255, 0, 255));
}

TEST_F(ToyDrawTest, OutlinePointsShowCoverageContactsSleepAndTheInnerVertices) {
    BendObject ground;
    BendObject* terrain = &ground;
    // Four points get four states: 0 is covered by a toy, 1 by terrain, 2 by terrain while also in
    // contact, and 3 is left free to show the sleep colour.
    mToy.mPointRecords[0].mToy = &mToy;
    mToy.mPointRecords[1].mTerrain = terrain;
    mToy.mPointRecords[2].mTerrain = terrain;
    ContactRecord contact = {};
    contact.mPointIndex = 2;  // covered, but in contact: blue
    mToy.mPointContacts.Add(contact);
    mToy.mSleeping = 1;
    mToy.BuildOutlineOverlay();
    const DrawBatch& batch = mToy.mBatches[kToyBatchOutline];
    const int32_t n = mToy.mWorldPoints.mCount;
    // The mesh keeps its outline vertices first, so the inner ones start at index n.
    const int32_t inner = mToy.mMesh.mVertices.mCount - n;
    // The batch holds the outline points, then the inner vertices, then a single point for the
    // toy's position.
    ASSERT_EQ(batch.mVertices.mCount, n + inner + 1);
    EXPECT_EQ(batch.mKind, kPrimitivePoints);
    EXPECT_EQ(Packed(batch.mColors[0]), Packed(0, 200, 200, 255));
    EXPECT_EQ(Packed(batch.mColors[1]), Packed(0, 255, 255, 255));
    EXPECT_EQ(Packed(batch.mColors[2]), Packed(0, 0, 255, 255));
    EXPECT_EQ(Packed(batch.mColors[3]), Packed(0, 70, 200, 255));
    // Without inner vertices, index n would already be the red position point, and the grey check
    // would fail.
    if (inner > 0) {
        EXPECT_EQ(Packed(batch.mColors[n]), Packed(100, 100, 100, 255));
        EXPECT_EQ(batch.mVertices[n], mToy.LocalToWorld(mToy.mMesh.mVertices[n]));
    }
    EXPECT_EQ(batch.mVertices[n + inner], VectorF(100, 50));
    EXPECT_EQ(Packed(batch.mColors[n + inner]), Packed(255, 0, 0, 255));

    mToy.mSleeping = 0;
    mToy.BuildOutlineOverlay();
    EXPECT_EQ(Packed(batch.mColors[3]), Packed(200, 200, 200, 255));
}

TEST_F(ToyDrawTest, PilesShowTheirChordsAndADepthLinePerPointOfTheirChains) {
    // Without piles the overlay is empty, whatever it held before.
    mToy.BuildContactsOverlay();
    EXPECT_EQ(mToy.mBatches[kToyBatchContacts].mVertices.mCount, 0);

    // The outline runs (-20,-20), (0,-20), (20,-20), (20,0), (20,20), ... about
    // (100, 50). A chord under the top edge with points 1 and 2 inside, and one
    // across the start of the outline with points 7 and 0 inside.
    const int32_t n = mToy.mWorldPoints.mCount;
    // The pile indices and expected coordinates below are written out for exactly 8 points.
    ASSERT_EQ(n, 8);
    PenetrationPile top = {};
    top.mEntryPoint = VectorF(85, 40);
    top.mExitPoint = VectorF(125, 40);
    // A chain runs from the point after the entry index up to and including the exit index, so 0
    // to 2 holds points 1 and 2.
    top.mEntryIndex = 0;
    top.mExitIndex = 2;
    PenetrationPile wrap = top;
    wrap.mEntryPoint = VectorF(90, 35);
    wrap.mExitPoint = VectorF(90, 25);
    // Counting on from 6 passes the end of the outline: 7, then 8 modulo 8, which is 0.
    wrap.mEntryIndex = 6;
    wrap.mExitIndex = 0;
    PenetrationPile single = top;
    // Equal indices mean an empty chain, not a full lap of the outline.
    single.mEntryIndex = single.mExitIndex = 4;
    mToy.mPiles.Add(top);
    mToy.mPiles.Add(wrap);
    mToy.mPiles.Add(single);
    mToy.BuildContactsOverlay();
    const DrawBatch& batch = mToy.mBatches[kToyBatchContacts];
    // Each pile gives two chord vertices plus two per chain point, in the order added: the first
    // fills 0 to 5, the wrapping one 6 to 11, and the last 12 and 13.
    ASSERT_EQ(batch.mVertices.mCount, (2 + 2 * 2) + (2 + 2 * 2) + 2);
    EXPECT_EQ(batch.mVertices[0], top.mEntryPoint);
    EXPECT_EQ(Packed(batch.mColors[1]), Packed(255, 0, 0, 255));
    // Point 1 (100, 30) straight down onto the chord y = 40.
    ExpectPoint(batch.mVertices[2], 100, 30);
    ExpectPoint(batch.mVertices[3], 100, 40);
    // A depth line has a colour for each end, reddish at the outline point and grey where it meets
    // the chord.
    EXPECT_EQ(Packed(batch.mColors[2]), Packed(255, 100, 100, 155));
    EXPECT_EQ(Packed(batch.mColors[3]), Packed(200, 200, 200, 155));
    ExpectPoint(batch.mVertices[4], 120, 30);
    // The wrapping pile: points 7 (80, 50) and 0 (80, 30) onto x = 90.
    ExpectPoint(batch.mVertices[8], 80, 50);
    ExpectPoint(batch.mVertices[9], 90, 50);
    ExpectPoint(batch.mVertices[10], 80, 30);
    ExpectPoint(batch.mVertices[11], 90, 30);
    // A pile whose entry is its exit shows its chord alone.
    EXPECT_EQ(batch.mVertices[12], single.mEntryPoint);
}

TEST_F(ToyDrawTest, ImpulsesAndSpringsAreScaledFromTheirPoints) {
    ContactRecord point = {};
    point.mPointIndex = 2;
    // Impulses are drawn at a thousandth of their size, so 1000 becomes one unit to the right of
    // outline point 2.
    point.mImpulse = VectorF(1000, 0);
    mToy.mPointContacts.Add(point);
    ContactRecord line = {};
    // A line contact starts from its own stored point, not from an outline vertex: -2000 takes y
    // from 10 to 8.
    line.mPoint = VectorF(10, 10);
    line.mImpulse = VectorF(0, -2000);
    mToy.mLineContacts.Add(line);
    PenetrationPile pile = {};
    // A pile's impulse starts at the middle of its chord, (2, 1) here, and 3000 on both axes leads
    // to (5, 4).
    pile.mEntryPoint = VectorF(0, 0);
    pile.mExitPoint = VectorF(4, 2);
    pile.mImpulse = VectorF(3000, 3000);
    mToy.mPiles.Add(pile);
    mToy.BuildImpulsesOverlay();
    const DrawBatch& impulses = mToy.mBatches[kToyBatchImpulses];
    ASSERT_EQ(impulses.mVertices.mCount, 6);
    ExpectPoint(impulses.mVertices[1], mToy.mWorldPoints[2].mX + 1, mToy.mWorldPoints[2].mY);
    EXPECT_EQ(Packed(impulses.mColors[0]), Packed(0, 0, 255, 255));
    ExpectPoint(impulses.mVertices[3], 10, 8);
    EXPECT_EQ(Packed(impulses.mColors[3]), Packed(0, 255, 255, 255));
    ExpectPoint(impulses.mVertices[4], 2, 1);
    ExpectPoint(impulses.mVertices[5], 5, 4);
    EXPECT_EQ(Packed(impulses.mColors[5]), Packed(255, 0, 255, 255));

    // Motions are drawn at a hundred times their size: 0.01 gives one unit at point 0. The final
    // line starts from the position and shows the sum over all points, (1, 0) plus (0, 2), which
    // ends at (101, 52). A mean would be eight times shorter.
    mToy.mDeformMotion[0] = VectorF(0.01f, 0);
    mToy.mDeformMotion[1] = VectorF(0, 0.02f);
    mToy.BuildSpringsOverlay();
    const DrawBatch& springs = mToy.mBatches[kToyBatchSprings];
    const int32_t n = mToy.mWorldPoints.mCount;
    ASSERT_EQ(springs.mVertices.mCount, 2 * n + 2);
    ExpectPoint(springs.mVertices[1], mToy.mWorldPoints[0].mX + 1, mToy.mWorldPoints[0].mY);
    ExpectPoint(springs.mVertices[2 * n + 1], 101, 52);
}

TEST_F(ToyDrawTest, DrawPreparationRebuildsTheSpriteAndTheOverlaysSwitchedOn) {
    Texture texture;
    mToy.mTexture = &texture;
    mToy.mMesh.mTexCoords.Resize(mToy.mMesh.mVertices.mCount, mToy.mMesh.mVertices.mCount);
    DrawOptions options;
    options.mToyPoints = true;
    options.mToyDiagonals = true;
    // The toy spans 80 to 120 by 30 to 70, well inside this view.
    const RectF view(0, 0, 200, 200);
    mToy.PrepareDraw(options, view);
    const DrawBatch& sprite = mToy.mBatches[kToyBatchSprite];
    ASSERT_EQ(sprite.mVertices.mCount, mToy.mMesh.mVertices.mCount);
    EXPECT_EQ(sprite.mTexture, &texture);
    EXPECT_EQ(sprite.mMaterial.mLighting, 1);
    EXPECT_GT(sprite.mCells.mCount, 0);
    EXPECT_EQ(sprite.mBounds.mP1, VectorF(80, 30));
    EXPECT_GT(mToy.mBatches[kToyBatchPoints].mVertices.mCount, 0);
    EXPECT_GT(mToy.mBatches[kToyBatchOutline].mVertices.mCount, 0);
    EXPECT_GT(mToy.mBatches[kToyBatchMeshEdges].mVertices.mCount, 0);
    // The heading line is there whenever this overlay is built, so a count of zero shows that it
    // was not built.
    EXPECT_EQ(mToy.mBatches[kToyBatchMoveVectors].mVertices.mCount, 0);
    EXPECT_EQ(mToy.mBatches[kToyBatchContacts].mVertices.mCount, 0);

    // Out of view nothing is rebuilt; a toy without a texture keeps its old sprite.
    mToy.Teleport(VectorF(1000, 1000), 0);
    mToy.PrepareDraw(options, view);
    EXPECT_EQ(mToy.mVisible, 0);
    // A rebuilt sprite would have its corner at (980, 980).
    EXPECT_EQ(sprite.mBounds.mP1, VectorF(80, 30));
    mToy.mTexture = nullptr;
    // With the visibility test off, preparation goes ahead although the toy is still outside the
    // view. This separates the missing texture from being out of view as the reason the sprite
    // stays as it was.
    options.mTestVisible = false;
    mToy.PrepareDraw(options, view);
    EXPECT_EQ(sprite.mBounds.mP1, VectorF(80, 30));
    // The points overlay has moved to about 980, so this call did rebuild the overlays.
    EXPECT_GT(mToy.mBatches[kToyBatchPoints].mBounds.mP1.mX, 900.0f);
}

TEST_F(ToyDrawTest, TheElasticNetworkShowsItsSpringsAndVelocities) {
    mToy.mAllowElasticDeform = 1;
    // No refit runs in this test, so the network is built by hand. Both overlays below read what
    // it leaves: the springs and the vertex velocities.
    mToy.RebuildSprings();
    ASSERT_GT(mToy.mMesh.mSprings.mCount, 0);
    mToy.BuildToyMeshSpringsOverlay();
    const DrawBatch& springs = mToy.mBatches[kToyBatchMeshSprings];
    // Spring k owns vertices 2k and 2k + 1, from its mI end to its mJ end. All lines share one
    // colour, which is held in the material.
    ASSERT_EQ(springs.mVertices.mCount, 2 * mToy.mMesh.mSprings.mCount);
    const MeshSpring& first = mToy.mMesh.mSprings[0];
    EXPECT_EQ(springs.mVertices[0], mToy.LocalToWorld(mToy.mMesh.mVertices[first.mI]));
    EXPECT_EQ(springs.mVertices[1], mToy.LocalToWorld(mToy.mMesh.mVertices[first.mJ]));
    EXPECT_EQ(Packed(springs.mMaterial.mColor), Packed(255, 100, 100, 255));

    ASSERT_GT(mToy.mMesh.mVertexVelocity.mCount, 0);
    // Velocities are kept in the toy's own axes, so the overlay must turn them as well as scale
    // them.
    mToy.mMesh.mVertexVelocity[0] = VectorF(1, 0);
    mToy.mOrientation = 1.5707964f;
    mToy.BuildToyMeshVelocitiesOverlay();
    const DrawBatch& velocities = mToy.mBatches[kToyBatchMeshVelocities];
    ASSERT_EQ(velocities.mVertices.mCount, 2 * mToy.mMesh.mVertexVelocity.mCount);
    // Ten units along the toy's own x, which the quarter turn carries to -y.
    const VectorF d = velocities.mVertices[1] - velocities.mVertices[0];
    EXPECT_NEAR(d.mX, 0.0f, 1e-3f);
    EXPECT_NEAR(d.mY, -10.0f, 1e-3f);
    EXPECT_EQ(Packed(velocities.mMaterial.mColor), Packed(100, 255, 100, 255));
}
