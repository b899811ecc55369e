/*
 * Checks bend objects, pieces of terrain that draw a picture over a bend grid and collide along
 * the picture's outline bent by the same grid. Loading a picture sets the cell counts from its
 * size, leaves out the transparent half cells, and builds the fill, the outline and the overlays,
 * which later grid edits carry along. An object has a working grid and a stored one; several tests
 * follow when the stored grid takes over the working one and when a restart goes back to it. The
 * others cover copies, stepping through the library, poses, saved records of three versions, and a
 * toy falling onto such terrain in a full scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/byte_stream.h"
#include "render/texture.h"
#include "scene/bend_object.h"
#include "scene/physics_settings.h"
#include "scene/scene.h"
#include "tests/foundation/byte_stream_helpers.h"
#include "tests/support/bend_grid_checks.h"
#include "tests/support/toy_picture_tree.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::PicturePixels;
using ZRK::test::ToyPictureTree;
using ZRK::test::ToyWorld;

namespace {

// A colour as one word, for comparisons.
uint32_t Packed(const ColorRGBA& c) {
    // Red goes into the lowest byte. The casts come before the shifts because a byte is promoted
    // to int, where an alpha of 128 or more shifted by 24 would overflow.
    return static_cast<uint32_t>(c.mRed) | static_cast<uint32_t>(c.mGreen) << 8 | static_cast<uint32_t>(c.mBlue) << 16 |
           static_cast<uint32_t>(c.mAlpha) << 24;
}

const char* const kSlab = "Terrain\\slab.png";      // 256 x 128, opaque
const char* const kNotch = "Terrain\\notch.png";    // 160 x 96, transparent where x >= 64 and y < 64
const char* const kSecond = "Terrain\\second.png";  // 64 x 64, opaque

bool WritePictures(ToyPictureTree& tree) {
    PicturePixels slab(256, 128);
    slab.Fill(0, 0, 256, 128, 120, 90, 60, 255);
    PicturePixels notch(160, 96);
    notch.Fill(0, 0, 160, 96, 30, 140, 30, 255);
    // The second fill overwrites the top right, x from 64 to 159 and y from 0 to 63, and leaves an
    // opaque L shape.
    notch.Fill(64, 0, 160, 64, 0, 0, 0, 0);
    PicturePixels second(64, 64);
    second.Fill(0, 0, 64, 64, 200, 200, 200, 255);
    return tree.Tree().WritePicture(kSlab, slab) && tree.Tree().WritePicture(kNotch, notch) &&
           tree.Tree().WritePicture(kSecond, second);
}

class BendObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        ASSERT_TRUE(WritePictures(mTree));
        // This comes after the pictures are written; the test that steps through the library
        // expects it to list exactly these three.
        mTree.Library();
    }

    // The corners of a grid, clockwise from the top left.
    static void ExpectCorners(const BendGrid& grid, const VectorF (&corners)[4], float tolerance = 1e-3f) {
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(grid.mEdges[k].mStart.mX, corners[k].mX, tolerance) << k;
            EXPECT_NEAR(grid.mEdges[k].mStart.mY, corners[k].mY, tolerance) << k;
        }
    }
    static RectF OutlineBounds(const BendObject& object) {
        return RectF::BoundsOfPoints(object.mShape.mOutline.mItems, object.mShape.mOutline.mCount);
    }

    ToyPictureTree mTree;
};

// Adds the cell counts to the comparison of the edges, because a reload may keep the edges and
// still change the counts.
void ExpectSameGrid(const BendGrid& a, const BendGrid& b) {
    ZRK::test::ExpectSameEdges(a, b);
    EXPECT_EQ(a.mColumns, b.mColumns);
    EXPECT_EQ(a.mRows, b.mRows);
}

// The expected state of an object whose material was never set: white, no fog alpha, lighting on.
// Copies and records older than version 3 must end up here too.
void ExpectDefaultMaterial(const BendObject& object) {
    const Material& m = object.mFillBatch.mMaterial;
    EXPECT_EQ(m.mBlendIndex, 0);
    EXPECT_EQ(m.mTexEnvIndex, 0);
    EXPECT_EQ(Packed(m.mColor), Packed(ColorRGBA(255, 255, 255, 255)));
    EXPECT_EQ(Packed(m.mFogColor), Packed(ColorRGBA(255, 255, 255, 0)));
    EXPECT_EQ(m.mAlphaReference, 0);
    EXPECT_EQ(m.mLighting, 1);
}

// A material and settings that differ from every default.
void ChangeEverything(BendObject& object) {
    object.mCollisions = false;
    object.mPassDynamics = true;
    object.mPassParticles = true;
    object.mSlippery = 0.75f;
    // Negative, like the alpha reference below, so that a record which loses the sign would be
    // noticed.
    object.mLayer = -5;
    Material& m = object.mFillBatch.mMaterial;
    m.mBlendIndex = 7;
    m.mTexEnvIndex = 1;
    m.mColor = ColorRGBA(10, 20, 30, 40);
    m.mFogColor = ColorRGBA(50, 60, 70, 80);
    m.mAlphaReference = -3;
    m.mLighting = 0;
}

}  // namespace

TEST(BendObjectCells, CountsFromThePictureSize) {
    // One cell for every full 32 pixels, and at least one: 100 gives 3 and 40 gives 1, while 20
    // and even 0 still give 1.
    EXPECT_EQ(BendObject::CellCountsFromTexture(VectorI(100, 40)), VectorI(3, 1));
    EXPECT_EQ(BendObject::CellCountsFromTexture(VectorI(20, 20)), VectorI(1, 1));
    EXPECT_EQ(BendObject::CellCountsFromTexture(VectorI(256, 128)), VectorI(8, 4));
    EXPECT_EQ(BendObject::CellCountsFromTexture(VectorI(0, 0)), VectorI(1, 1));
}

TEST_F(BendObjectTest, ANewObjectStandsOnItsPictureAtTheOrigin) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kSlab));
    EXPECT_EQ(object.mOrigTextureFn, kSlab);
    ASSERT_NE(object.mTexture, nullptr);
    EXPECT_EQ(object.mCurrentTexture, object.mTexture);
    EXPECT_EQ(object.mCellCounts, VectorI(8, 4));
    ExpectCorners(object.mGrid, {VectorF(0, 0), VectorF(256, 0), VectorF(256, 128), VectorF(0, 128)});
    // A newly loaded picture fills both grids alike, so a restart right after loading has nothing
    // to undo.
    ExpectSameGrid(object.mGrid, object.mStoredGrid);

    // Every half of an opaque picture is solid: a vertex per corner, two
    // triangles per cell, all of one size.
    EXPECT_EQ(object.mCellCoords.mCount, 9 * 5);
    EXPECT_EQ(object.mPicturePoints.mCount, 9 * 5);
    EXPECT_EQ(object.mTriangles.mCount, 64);
    // Two entries per cell, with the cells counted along the rows; a negative entry marks a half
    // without a triangle. Here 8 x 4 cells give 64 entries.
    EXPECT_EQ(object.mHalfTriangle.mCount, 64);
    const DrawBatch& fill = object.mFillBatch;
    ASSERT_EQ(fill.mVertices.mCount, 45);
    EXPECT_EQ(fill.mTriangles.mCount, 64);
    EXPECT_EQ(fill.mTexture, object.mTexture);
    EXPECT_EQ(fill.mColors.mCount, 45);
    for (int32_t i = 0; i < 45; ++i) {
        const VectorI corner = object.mCellCoords[i];
        // The cells are 32 pixels wide and high, so corner (8, 4) lies at (256, 128). On a
        // straight grid the bent vertex and the picture point coincide.
        EXPECT_NEAR(fill.mVertices[i].mX, 32.0f * corner.mX, 1e-3f) << i;
        EXPECT_NEAR(fill.mVertices[i].mY, 32.0f * corner.mY, 1e-3f) << i;
        EXPECT_EQ(object.mPicturePoints[i], VectorF(32.0f * corner.mX, 32.0f * corner.mY)) << i;
    }
    EXPECT_EQ(fill.mBounds.mP2, VectorF(256, 128));
    ExpectDefaultMaterial(object);

    // The outline is the picture's edge, bent through the straight grid.
    ASSERT_GE(object.mShape.mOutline.mCount, 4);
    const RectF bounds = OutlineBounds(object);
    EXPECT_NEAR(bounds.mP1.mX, 0, 1.5f);
    EXPECT_NEAR(bounds.mP1.mY, 0, 1.5f);
    EXPECT_NEAR(bounds.mP2.mX, 256, 1e-3f);
    EXPECT_NEAR(bounds.mP2.mY, 128, 1e-3f);
    const TerrainOutline outline = object.GetCollisionOutline();
    EXPECT_EQ(outline.mCount, object.mShape.mOutline.mCount);
    // The collision outline points into the shape's own array instead of holding a copy, so it
    // must not be kept across a rebuild of the outline.
    EXPECT_EQ(outline.mPoints, object.mShape.mOutline.mItems);
    object.mCollisions = false;
    // Switching collisions off empties the outline that is handed out, while the shape keeps its
    // points; the border below still counts them.
    EXPECT_EQ(object.GetCollisionOutline().mCount, 0);

    // The overlays.
    const int32_t n = object.mShape.mOutline.mCount;
    // A line strip does not close by itself, so the first point is repeated at the end. The box
    // has 5 vertices for the same reason.
    ASSERT_EQ(object.mBorderBatch.mVertices.mCount, n + 1);
    EXPECT_EQ(object.mBorderBatch.mVertices[n], object.mBorderBatch.mVertices[0]);
    EXPECT_EQ(object.mBorderBatch.mKind, kPrimitiveLineStrip);
    EXPECT_EQ(Packed(object.mBorderBatch.mMaterial.mColor), Packed(ColorRGBA(255, 255, 0, 255)));
    ASSERT_EQ(object.mBoundBoxBatch.mVertices.mCount, 5);
    EXPECT_EQ(object.mBoundBoxBatch.mVertices[2], VectorF(256, 128));
    EXPECT_EQ(Packed(object.mBoundBoxBatch.mMaterial.mColor), Packed(ColorRGBA(255, 255, 255, 200)));
    EXPECT_EQ(object.mTrianglesBatch.mVertices.mCount, 8 * fill.mCells.mCount);
    EXPECT_EQ(Packed(object.mTrianglesBatch.mColors[0]), Packed(ColorRGBA(255, 255, 255, 25)));
    const DrawBatch& edges = object.mBeziersBatch;
    // Each of the four edges has 20 samples, and one more point closes the strip: 4 x 20 + 1 = 81.
    // Edge k therefore starts at vertex 20 * k.
    ASSERT_EQ(edges.mVertices.mCount, 81);
    EXPECT_EQ(edges.mKind, kPrimitiveLineStrip);
    EXPECT_EQ(edges.mVertices[0], VectorF(0, 0));
    EXPECT_EQ(edges.mVertices[20], VectorF(256, 0));  // the right edge's first sample
    EXPECT_EQ(edges.mVertices[80], VectorF(0, 0));
    EXPECT_EQ(Packed(edges.mColors[0]), Packed(ColorRGBA(200, 100, 100, 255)));
    // The colour fades along an edge, and sample 10 of 20 is halfway between the two end colours.
    EXPECT_EQ(Packed(edges.mColors[10]), Packed(ColorRGBA::Lerp(ColorRGBA(200, 100, 100, 255), ColorRGBA(200, 190, 190, 255), 0.5f)));
    EXPECT_EQ(Packed(edges.mColors[80]), Packed(ColorRGBA(200, 100, 100, 255)));
    const DrawBatch& vectors = object.mBezierVectorsBatch;
    // Eight vectors are drawn as arrows of three lines, a shaft and two barbs: 8 x 3 x 2 = 48
    // vertices. Vertices 0 and 1 are the first shaft, 2 and 3 a barb, and 6 starts the next arrow.
    ASSERT_EQ(vectors.mVertices.mCount, 48);
    EXPECT_EQ(vectors.mKind, kPrimitiveLines);
    EXPECT_EQ(vectors.mVertices[0], VectorF(0, 0));
    EXPECT_NEAR(vectors.mVertices[1].mX, 256.0f / 3.0f, 1e-3f);  // the top edge's start vector
    EXPECT_NEAR((vectors.mVertices[3] - vectors.mVertices[2]).GetLength(), 10.0f, 1e-4f);  // a barb
    EXPECT_EQ(Packed(vectors.mColors[0]), Packed(ColorRGBA(200, 100, 100, 255)));
    EXPECT_EQ(Packed(vectors.mColors[6]), Packed(ColorRGBA(200, 190, 190, 255)));
    EXPECT_EQ(vectors.mVertices[6], VectorF(256, 0));  // the end vector starts at the edge's end
}

TEST_F(BendObjectTest, TransparentHalvesAreLeftOutOfTheFillAndTheOutline) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kNotch));
    EXPECT_EQ(object.mCellCounts, VectorI(5, 3));
    // The mask looks a little past each cell, so only the cells (3, 0) and
    // (4, 0) are empty: 30 halves less 4.
    EXPECT_EQ(object.mTriangles.mCount, 26);
    int32_t empty = 0;
    for (int32_t t : object.mHalfTriangle) empty += t < 0;
    EXPECT_EQ(empty, 4);
    // The index is twice the cell number, plus one for the second half. Cells (3, 0) and (4, 0)
    // are numbers 3 and 4 in the first row of five.
    EXPECT_EQ(object.mHalfTriangle[2 * 3], -1);
    EXPECT_EQ(object.mHalfTriangle[2 * 4 + 1], -1);
    EXPECT_EQ(object.mCellCoords.mCount, 24 - 2);  // the corners (4, 0) and (5, 0) belong to no solid half
    // The bent outline runs round the L shape.
    ASSERT_GE(object.mShape.mOutline.mCount, 6);
    // The notch begins at x = 64 and ends at y = 64. A point more than a unit inside it would mean
    // that the outline cuts across the transparent corner.
    for (int32_t i = 0; i < object.mShape.mOutline.mCount; ++i) {
        const VectorF p = object.mShape.mOutline[i];
        EXPECT_FALSE(p.mX > 65 && p.mY < 63) << i;
    }
}

TEST_F(BendObjectTest, PicturesThatCannotBeLoadedChangeNothing) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kSlab));
    // The grid is moved first, so a failed load that resets it would show: its corner would be
    // back at (0, 0).
    object.TranslateGrid(VectorF(10, 20));
    // Besides a missing file and an empty name, these are paths that climb out of the picture
    // folder or start at a root or drive.
    for (const char* name : {"Terrain\\missing.png", "..\\Terrain\\slab.png", "Terrain\\..\\..\\x.png", "/etc/passwd",
                             "C:\\slab.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(object.LoadPicture(name));
        EXPECT_EQ(object.mOrigTextureFn, kSlab);
        EXPECT_EQ(object.mCellCounts, VectorI(8, 4));
        EXPECT_EQ(object.mGrid.mEdges[0].mStart, VectorF(10, 20));
        EXPECT_EQ(object.mFillBatch.mVertices.mCount, 45);
    }
    // Without a picture name there is nothing to reload, and without a texture no outline can be
    // built.
    BendObject empty;
    EXPECT_FALSE(empty.ReloadPicture());
    EXPECT_EQ(empty.mTexture, nullptr);
    EXPECT_EQ(empty.mShape.mOutline.mCount, 0);
    EXPECT_FALSE(empty.BuildOutlineShape());
}

TEST_F(BendObjectTest, GridEditsMoveTheFillAndOutlineAndARestartGoesBackToTheStoredGrid) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kSlab));
    object.TranslateGrid(VectorF(1000, -50));
    ExpectCorners(object.mGrid, {VectorF(1000, -50), VectorF(1256, -50), VectorF(1256, 78), VectorF(1000, 78)});
    EXPECT_EQ(object.mFillBatch.mBounds.mP1, VectorF(1000, -50));
    EXPECT_NEAR(OutlineBounds(object).mP2.mX, 1256, 1e-3f);
    // The move touched the working grid alone; the stored one still starts at the origin.
    EXPECT_EQ(object.mStoredGrid.mEdges[0].mStart, VectorF(0, 0));

    // The half sizes 128 and 64 become 256 and 32, so x runs from 1128 - 256 = 872 to 1384 and y
    // from 14 - 32 = -18 to 46.
    object.ScaleGrid(VectorF(2, 0.5f));  // about the centre (1128, 14)
    ExpectCorners(object.mGrid, {VectorF(872, -18), VectorF(1384, -18), VectorF(1384, 46), VectorF(872, 46)});
    // A negative factor would mirror the grid and a zero one would flatten it, so both calls must
    // leave the corners as they are.
    object.ScaleGrid(VectorF(-1, 1));  // refused
    object.ScaleGrid(VectorF(1, 0));
    ExpectCorners(object.mGrid, {VectorF(872, -18), VectorF(1384, -18), VectorF(1384, 46), VectorF(872, 46)});
    object.RotateGrid(1.5707964f);  // a quarter turn about the centre
    // The 512 x 64 area stands upright after the turn, so its bounds are 64 wide and 512 high.
    const RectF turned = object.mFillBatch.mBounds;
    EXPECT_NEAR(turned.mP2.mX - turned.mP1.mX, 64, 1e-2f);
    EXPECT_NEAR(turned.mP2.mY - turned.mP1.mY, 512, 1e-2f);
    EXPECT_NEAR(OutlineBounds(object).mP2.mY - OutlineBounds(object).mP1.mY, 512, 6);

    // A restart goes back to the stored grid, and what is drawn follows.
    EXPECT_TRUE(object.ResetForRestart());
    ExpectSameGrid(object.mGrid, object.mStoredGrid);
    EXPECT_EQ(object.mFillBatch.mBounds.mP1, VectorF(0, 0));
    EXPECT_NEAR(OutlineBounds(object).mP2.mX, 256, 1e-3f);
    EXPECT_FALSE(object.ResetForRestart());

    // Changing the fragments commits the working grid.
    object.TranslateGrid(VectorF(300, 0));
    object.SetFragments(4, 2);
    EXPECT_EQ(object.mCellCounts, VectorI(4, 2));
    // 4 x 2 cells have 5 x 3 = 15 corners, each with its own vertex on this opaque picture.
    EXPECT_EQ(object.mFillBatch.mVertices.mCount, 15);
    // False shows that the stored grid has taken over the move to x = 300; otherwise the restart
    // would bring the corner back to 0.
    EXPECT_FALSE(object.ResetForRestart());
    EXPECT_EQ(object.mGrid.mEdges[0].mStart, VectorF(300, 0));
    EXPECT_EQ(object.mFillBatch.mBounds.mP1, VectorF(300, 0));

    // Counts below 1 or beyond the 16-bit vertex indices are refused.
    for (const VectorI& bad : {VectorI(0, 3), VectorI(3, -1), VectorI(200, 200), VectorI(40000, 1)}) {
        object.SetFragments(bad.mX, bad.mY);
        EXPECT_EQ(object.mCellCounts, VectorI(4, 2));
        EXPECT_EQ(object.mStoredGrid.mColumns, 4);
    }
    // The default counts come from the picture size again, 256 / 32 by 128 / 32, and the grid
    // stays where it was moved.
    object.SetDefaultFragments();
    EXPECT_EQ(object.mCellCounts, VectorI(8, 4));
    EXPECT_EQ(object.mGrid.mEdges[0].mStart, VectorF(300, 0));
}

TEST_F(BendObjectTest, ACopyTakesThePictureAndGridButNotTheMaterial) {
    BendObject source;
    ASSERT_TRUE(source.LoadPicture(kNotch));
    source.TranslateGrid(VectorF(-40, 7));
    ChangeEverything(source);
    BendObject copy;
    // A source without a picture is refused, and the copy can still take a proper one afterwards.
    EXPECT_FALSE(copy.CopyFrom(BendObject(), VectorF(100, 0)));
    ASSERT_TRUE(copy.CopyFrom(source, VectorF(100, 0)));
    EXPECT_EQ(copy.mTexture, source.mTexture);
    EXPECT_EQ(copy.mCurrentTexture, source.mTexture);
    EXPECT_EQ(copy.mOrigTextureFn, kNotch);
    EXPECT_EQ(copy.mLayer, -5);
    EXPECT_EQ(copy.mTriangles.mCount, source.mTriangles.mCount);
    // The source's corner at (-40, 7) moves by the offset of 100 to (60, 7); the picture's 160 x
    // 96 pixels give the other corners.
    ExpectCorners(copy.mGrid, {VectorF(60, 7), VectorF(220, 7), VectorF(220, 103), VectorF(60, 103)});
    // The shifted grid is stored as well, so a restart leaves the copy where it was placed instead
    // of sending it to the source's position.
    ExpectSameGrid(copy.mGrid, copy.mStoredGrid);
    EXPECT_EQ(copy.mFillBatch.mBounds.mP1, VectorF(60, 7));
    EXPECT_EQ(copy.mShape.mOutline.mCount, source.mShape.mOutline.mCount);
    ExpectDefaultMaterial(copy);
    // The collision, pass and slip settings start from their defaults, although the layer does
    // come from the source.
    EXPECT_TRUE(copy.mCollisions);
    EXPECT_FALSE(copy.mPassDynamics);
    EXPECT_EQ(copy.mSlippery, 0.0f);
    // Copying an object onto itself is refused, so its grid is not shifted by the offset.
    EXPECT_FALSE(copy.CopyFrom(copy, VectorF(1, 1)));
}

TEST_F(BendObjectTest, SteppingThePictureWrapsAndKeepsTheCentre) {
    const PtrArray<Texture>& textures = gTextureLibrary->mTextures;
    ASSERT_EQ(textures.mCount, 3);
    BendObject object;
    const std::string last = textures[2]->mFullName;
    const std::string first = textures[0]->mFullName;
    ASSERT_TRUE(object.LoadPicture(last));
    object.TranslateGrid(VectorF(500, 500));
    // The pictures differ in size, so keeping the top-left corner would make the object jump; the
    // centre is what has to stay.
    const VectorF centre = object.mGrid.GetCentre();
    // The result is the index stepped from, not the one reached: 2 is returned while the object
    // now shows picture 0.
    EXPECT_EQ(object.StepPicture(true), 2);
    EXPECT_EQ(object.mOrigTextureFn, first);
    EXPECT_NEAR(object.mGrid.GetCentre().mX, centre.mX, 1e-3f);
    EXPECT_NEAR(object.mGrid.GetCentre().mY, centre.mY, 1e-3f);
    EXPECT_EQ(object.StepPicture(false), 0);
    EXPECT_EQ(object.mOrigTextureFn, last);

    object.mOrigTextureFn = "Terrain\\gone.png";
    const VectorF before = object.mGrid.mEdges[0].mStart;
    // A current name that the library does not list has no neighbours, so the step gives -1 and
    // the grid stays put.
    EXPECT_EQ(object.StepPicture(true), -1);
    EXPECT_EQ(object.mGrid.mEdges[0].mStart, before);
}

TEST_F(BendObjectTest, MaterialChangesHideTheOverlaysForAWhile) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kSlab));
    // A new object starts with its delay at the top value of 200, so nothing is hidden yet, and
    // stepping does not count beyond it.
    EXPECT_EQ(object.mOverlayDelay, 200u);
    object.mSelected = true;  // selecting alone changes nothing
    object.Step();
    EXPECT_EQ(object.mOverlayDelay, 200u);
    object.SetFillColor(ColorRGBA(1, 2, 3, 4));
    EXPECT_EQ(object.mOverlayDelay, 0u);
    EXPECT_EQ(Packed(object.GetFillColor()), Packed(ColorRGBA(1, 2, 3, 4)));
    for (const ColorRGBA& c : object.mFillBatch.mColors) EXPECT_EQ(Packed(c), Packed(ColorRGBA(1, 2, 3, 4)));
    // The colour is written into each vertex, so the batch has to be marked for its vertices to be
    // sent again.
    EXPECT_EQ(object.mFillBatch.mVerticesDirty, 1);
    for (int32_t i = 0; i < 199; ++i) object.Step();
    // The delay counts up by one per step from 0: 199 after 199 steps, 200 after the next, and
    // then it is held there.
    EXPECT_EQ(object.mOverlayDelay, 199u);
    object.Step();
    object.Step();
    EXPECT_EQ(object.mOverlayDelay, 200u);
    // A value above the top is drawn back to 200 by a single step.
    object.mOverlayDelay = 5000;
    object.Step();
    EXPECT_EQ(object.mOverlayDelay, 200u);

    // The blend index goes from 0 to 18 and the colour operation from 0 to 1. A refused value
    // leaves the earlier one in place, as the checks after each group show.
    EXPECT_TRUE(object.SetBlender(18));
    EXPECT_FALSE(object.SetBlender(19));
    EXPECT_FALSE(object.SetBlender(-1));
    EXPECT_EQ(object.mFillBatch.mMaterial.mBlendIndex, 18);
    EXPECT_TRUE(object.SetTexColorOp(1));
    EXPECT_FALSE(object.SetTexColorOp(2));
    EXPECT_EQ(object.mFillBatch.mMaterial.mTexEnvIndex, 1);
    // No pose: the grid stays where it is.
    const VectorF corner = object.mGrid.mEdges[0].mStart;
    // A rebuild takes the grid from the pose cycle when there are poses; without them the working
    // grid must survive it.
    object.RebuildMeshes();
    EXPECT_EQ(object.mGrid.mEdges[0].mStart, corner);
}

TEST_F(BendObjectTest, PosesBendTheFillTickByTick) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kSlab));
    BendGrid* rest = object.mPoseCycle.mPoses.AddNew();
    rest->CopyFrom(object.mGrid);
    BendGrid* raised = object.mPoseCycle.mPoses.AddNew();
    raised->CopyFrom(object.mGrid);
    raised->Translate(VectorF(0, -100));
    // A short period lets the test see a whole move; the default and the drawn periods are much
    // longer.
    object.mPoseCycle.mPeriod = 10;
    // The step advances the counter before it bends the grid, so the first tick already shows
    // progress 1 / 10. Eased, that is about 0.024, which lifts the corner by about 2.4 units.
    object.Step();  // counter 1 of 10
    const float eased = EaseInOut(0.1f);
    EXPECT_NEAR(object.mGrid.mEdges[0].mStart.mY, -100.0f * eased, 1e-3f);
    EXPECT_NEAR(object.mFillBatch.mBounds.mP1.mY, -100.0f * eased, 1e-3f);
    for (int32_t i = 0; i < 9; ++i) object.Step();
    // At the period the pair moves on: from the raised pose back toward rest.
    EXPECT_EQ(object.mPoseCycle.mFrom, 1);
    EXPECT_EQ(object.mPoseCycle.mTo, 0);
    EXPECT_GE(object.mPoseCycle.mPeriod, 150u);
}

TEST_F(BendObjectTest, AnOutlinePointInAnEmptyHalfKeepsThePreviousOutline) {
    BendObject object;
    ASSERT_TRUE(object.LoadPicture(kSlab));
    // The count and first point are kept so that the failing calls below can be shown to leave the
    // whole previous outline in place.
    const int32_t n = object.mShape.mOutline.mCount;
    const VectorF first = object.mShape.mOutline[0];
    // Cached outline points that fall outside the fill.
    PictureShape cached;
    cached.mOutline.Add(VectorF(10, 10));
    cached.mOutline.Add(VectorF(250, 10));
    cached.mOutline.Add(VectorF(250, 120));
    Array<int32_t> halves;
    // The halves are changed in a copy, so the object's own table still serves the later calls.
    halves.Assign(object.mHalfTriangle);
    // The point (10, 10) lies in cell (0, 0), which spans 32 x 32 pixels. Both halves are emptied,
    // so it fails whichever side of the diagonal it falls on.
    halves[0] = -1;  // the lower-left half of cell (0, 0)
    halves[1] = -1;
    EXPECT_FALSE(PictureShape::MapIntoBentFill(object.mShape, cached, object.mCellCounts, VectorI(256, 128),
                                               object.mTriangles, halves, object.mPicturePoints,
                                               object.mFillBatch.mVertices));
    ASSERT_EQ(object.mShape.mOutline.mCount, n);
    EXPECT_EQ(object.mShape.mOutline[0], first);
    cached.mOutline[1] = VectorF(300, 10);  // beyond the picture
    EXPECT_FALSE(PictureShape::MapIntoBentFill(object.mShape, cached, object.mCellCounts, VectorI(256, 128),
                                               object.mTriangles, object.mHalfTriangle, object.mPicturePoints,
                                               object.mFillBatch.mVertices));
    EXPECT_EQ(object.mShape.mOutline.mCount, n);
    // 256 / 32 = 8 is one column past the last, so a point on the far edge has to count as part of
    // the last cell, (7, 3).
    cached.mOutline[1] = VectorF(256, 128);  // the far corner is inside
    ASSERT_TRUE(PictureShape::MapIntoBentFill(object.mShape, cached, object.mCellCounts, VectorI(256, 128),
                                              object.mTriangles, object.mHalfTriangle, object.mPicturePoints,
                                              object.mFillBatch.mVertices));
    ASSERT_EQ(object.mShape.mOutline.mCount, 3);
    EXPECT_EQ(object.mShape.mOutline[1], VectorF(256, 128));
    // The item just past the count repeats the first point, so a walk along the edges can read
    // point i + 1 without wrapping. It is read through mItems because the count of 3 leaves it
    // out.
    EXPECT_EQ(object.mShape.mOutline.mItems[3], VectorF(10, 10));  // closed
}

TEST_F(BendObjectTest, RecordsOfEveryVersionReadBack) {
    BendObject source;
    ASSERT_TRUE(source.LoadPicture(kNotch));
    source.TranslateGrid(VectorF(12.5f, -3));
    // This handle is moved in the working grid alone, so the comparison after reading shows that
    // the working grid is the one written.
    source.mGrid.MoveHandle(3, VectorF(4, 5));
    ChangeEverything(source);
    ByteStream out;
    source.Write(out);
    const int32_t nameLength = static_cast<int32_t>(std::string(kNotch).size());
    // The parts are the version byte, the name's length and text, the layer, the grid, three
    // flags, the slip value and 22 bytes of material.
    ASSERT_EQ(out.mCursor, 1 + 4 + nameLength + 4 + 141 + 3 + 4 + 22);
    RewindForReading(out);

    BendObject back;
    back.Read(out);
    EXPECT_EQ(out.GetBytesLeft(), 0);
    EXPECT_EQ(back.mOrigTextureFn, kNotch);
    EXPECT_EQ(back.mLayer, -5);
    ExpectSameGrid(back.mGrid, source.mGrid);
    EXPECT_FALSE(back.mCollisions);
    EXPECT_TRUE(back.mPassDynamics);
    EXPECT_TRUE(back.mPassParticles);
    EXPECT_EQ(back.mSlippery, 0.75f);
    const Material& m = back.mFillBatch.mMaterial;
    EXPECT_EQ(m.mBlendIndex, 7);
    EXPECT_EQ(m.mTexEnvIndex, 1);
    EXPECT_EQ(Packed(m.mColor), Packed(ColorRGBA(10, 20, 30, 40)));
    EXPECT_EQ(Packed(m.mFogColor), Packed(ColorRGBA(50, 60, 70, 80)));
    EXPECT_EQ(m.mAlphaReference, -3);
    EXPECT_EQ(m.mLighting, 0);
    EXPECT_EQ(out.mData[1 + 4 + nameLength + 4 + 141 + 3 + 4 + 9], 10);  // the fill colour's red byte comes first

    // No picture until it is reloaded; the reload keeps the grid but gives it
    // the picture's own counts, and draws in the saved colour.
    EXPECT_EQ(back.mTexture, nullptr);
    // Wrong counts are set on purpose: 160 / 32 = 5 columns must replace them in both grids, while
    // the moved edges stay.
    back.mGrid.SetCellCounts(VectorI(2, 2));
    ASSERT_TRUE(back.ReloadPicture());
    EXPECT_EQ(back.mGrid.mColumns, 5);
    EXPECT_EQ(back.mStoredGrid.mColumns, 5);
    EXPECT_EQ(back.mGrid.mEdges[1].mEnd, source.mGrid.mEdges[1].mEnd);
    ExpectSameGrid(back.mGrid, back.mStoredGrid);
    EXPECT_EQ(Packed(back.mFillBatch.mColors[0]), Packed(ColorRGBA(10, 20, 30, 40)));

    // Older versions: what they lack keeps its defaults.
    for (uint8_t version : {1, 2}) {
        SCOPED_TRACE(version);
        out.mData[0] = version;
        out.mCursor = 0;
        BendObject old;
        old.Read(out);
        EXPECT_EQ(old.mOrigTextureFn, kNotch);
        EXPECT_EQ(old.mLayer, -5);
        ExpectSameGrid(old.mGrid, source.mGrid);
        // The collision flag is read from version 2 on: version 1 keeps the default true, and
        // version 2 takes the stored false. The pass flags and the slip value need version 3.
        EXPECT_EQ(old.mCollisions, version == 1);
        EXPECT_FALSE(old.mPassDynamics);
        EXPECT_FALSE(old.mPassParticles);
        EXPECT_EQ(old.mSlippery, 0.0f);
        ExpectDefaultMaterial(old);
    }
    // As signed bytes, 0x80 is -128 and 0xFF is -1, so both lie below the first version, as 0
    // does. The reader stops after that one byte.
    for (uint8_t version : {0, 0x80, 0xFF}) {  // nothing, read as a signed byte
        out.mData[0] = version;
        out.mCursor = 0;
        BendObject none;
        none.Read(out);
        EXPECT_EQ(out.mCursor, 1);
        EXPECT_TRUE(none.mOrigTextureFn.empty());
    }
    // The full version is put back, so that the cuts below are taken from a complete record.
    out.mData[0] = 3;

    // Every cut of the record reads what it holds and keeps the rest.
    for (int32_t n = 0; n <= out.mSize; ++n) {
        ByteStream cut;
        LoadPrefix(out, n, cut);
        BendObject partial;
        partial.Read(cut);
        // The name needs the version byte, its four-byte length and all of its characters, 5 +
        // nameLength bytes in total. A shorter record leaves it empty.
        EXPECT_EQ(partial.mOrigTextureFn, n >= 5 + nameLength ? kNotch : "") << n;
        // A name cut short is skipped, and the layer comes from what follows it.
        if (n >= 9 + nameLength) {
            EXPECT_EQ(partial.mLayer, -5) << n;
        }
        if (n < 5) {
            EXPECT_EQ(partial.mLayer, 0) << n;
        }
        // Lighting is the last byte of the record, so any cut leaves it at its default of 1.
        EXPECT_EQ(partial.mFillBatch.mMaterial.mLighting, n == out.mSize ? 0 : 1) << n;
    }
}

TEST_F(BendObjectTest, RecordValuesOutsideTheirTablesAreNotTaken) {
    BendObject source;
    source.mOrigTextureFn = "..\\..\\etc\\passwd";
    // 19 is one past the last blend index, and -2 lies below the first colour operation. Both go
    // back to 0, while the alpha reference indexes no table and passes as 40.
    source.mFillBatch.mMaterial.mBlendIndex = 19;
    source.mFillBatch.mMaterial.mTexEnvIndex = -2;
    source.mFillBatch.mMaterial.mAlphaReference = 40;
    ByteStream out;
    source.Write(out);
    RewindForReading(out);
    BendObject back;
    // The reader starts with a name of its own, which has to survive: a name that leaves the
    // picture folder counts as not read.
    back.mOrigTextureFn = "Terrain\\slab.png";
    back.Read(out);
    EXPECT_EQ(back.mOrigTextureFn, "Terrain\\slab.png");
    EXPECT_EQ(back.mFillBatch.mMaterial.mBlendIndex, 0);
    EXPECT_EQ(back.mFillBatch.mMaterial.mTexEnvIndex, 0);
    EXPECT_EQ(back.mFillBatch.mMaterial.mAlphaReference, 40);
    for (const char* name : {"/abs/path.png", "C:\\x.png", "Terrain/../../x.png"}) {
        ByteStream named;
        source.mOrigTextureFn = name;
        source.Write(named);
        RewindForReading(named);
        BendObject read;
        read.Read(named);
        EXPECT_TRUE(read.mOrigTextureFn.empty()) << name;
        // The refused name leaves the field empty, so the reload has nothing to open.
        EXPECT_FALSE(read.ReloadPicture()) << name;
    }
}

TEST(BendObjectTerrain, AToyFallingOnABendObjectComesToRestOnItsOutline) {
    // Stepped on the calling thread: a team of threads for one toy only waits.
    const PhysicsSettings saved = *gPhysicsSettings;
    gPhysicsSettings->mParallelism = 0;
    ToyWorld world;
    PicturePixels ground(1024, 64);
    ground.Fill(0, 0, 1024, 64, 90, 70, 50, 255);
    ASSERT_TRUE(world.mPictures.Tree().WritePicture("Terrain\\ground.png", ground));
    ASSERT_TRUE(world.UsePictures({ZRK::test::kCratePicture}));
    Scene& scene = world.mScene;
    scene.mLayers.ResetDefaults();
    BendObject* floor = scene.mBendObjects.AddNew();
    ASSERT_TRUE(floor->LoadPicture("Terrain\\ground.png"));
    // Half the picture's width to the left, so the floor spans x from -512 to 512 with its top at
    // y = 0, centred under the toy.
    floor->TranslateGrid(VectorF(-512, 0));
    // Scenery behind the physics layer is not filed.
    BendObject* far = scene.mBendObjects.AddNew();
    ASSERT_TRUE(far->LoadPicture("Terrain\\ground.png"));
    // The layer is set before the refresh, which decides from it whether the object gets a
    // collision slot.
    far->mLayer = -6;
    far->TranslateGrid(VectorF(-512, -300));
    scene.RefreshTerrainObjects();
    EXPECT_GE(floor->mCollisionSlot, 0);
    EXPECT_EQ(far->mCollisionSlot, -1);
    // The far object still belongs to its layer; only the collision grid leaves it out.
    EXPECT_EQ(scene.mLayers.GetLayer(-6)->mBendObjects.mCount, 1);
    EXPECT_GT(scene.mCollisionGrid.mEdgeMesh.mVertices.mCount, 0);

    Toy* toy = world.AddToy(ZRK::test::kCratePicture, VectorF(0, -150));
    ASSERT_NE(toy, nullptr);
    int asleepAt = -1;
    // The loop stops at the first tick that finds the toy asleep. After 2000 ticks without rest,
    // asleepAt is still -1 and the check below fails.
    for (int tick = 0; tick < 2000 && asleepAt < 0; ++tick) {
        scene.Step();
        if (toy->mSleeping) asleepAt = tick;
    }
    EXPECT_GE(asleepAt, 0);
    float lowest = -1e30f;
    // Y grows downward, so the lowest point of the toy has the largest y, and resting on the floor
    // means a value near 0.
    for (const VectorF& p : toy->mWorldPoints) lowest = std::fmax(lowest, p.mY);
    EXPECT_NEAR(lowest, 0.0f, 1.5f);  // on top of the floor, not on the scenery above it
    // The floor ends at 512 on both sides, so staying within 470 shows that the toy came to rest
    // well clear of its ends.
    EXPECT_GT(toy->mPosition.mX, -470.0f);
    EXPECT_LT(toy->mPosition.mX, 470.0f);
    *gPhysicsSettings = saved;
}
