/*
 * Checks what a DrawBatch holds after it is filled, moved and reset, and how a VertexArrayRecord
 * takes that data over. The two meet in the batch's dirty flags: the point setters and Translate
 * raise them, and a successful CopyFromBatch clears them, so the order of edits and copies decides
 * what the record holds. The last test builds quad and fan index lists in the record, in the same
 * mIndices array that otherwise receives the batch's triangles.
 */
#include <gtest/gtest.h>

#include "render/draw_batch.h"
#include "render/vertex_array_record.h"

using namespace ZRK;

TEST(DrawBatch, ConstructsAsAnEmptyTriangleBatch) {
    DrawBatch batch;
    EXPECT_EQ(batch.mKind, kPrimitiveTriangles);
    EXPECT_EQ(batch.mVertices.mCount, 0);
    EXPECT_EQ(batch.mVertices.mGrowBy, 1);
    EXPECT_EQ(batch.mTexture, nullptr);
    EXPECT_EQ(batch.mRecord, nullptr);
    EXPECT_EQ(batch.mVerticesDirty, 0);
    EXPECT_EQ(batch.mTrianglesDirty, 0);
    EXPECT_EQ(batch.mMaterial.mBlendIndex, 0);
    EXPECT_EQ(batch.mMaterial.mColor.mAlpha, 255);
    EXPECT_EQ(batch.mMaterial.mFogColor.mRed, 255);
    EXPECT_EQ(batch.mMaterial.mFogColor.mAlpha, 0);
    EXPECT_EQ(batch.mMaterial.mLighting, 1);
}

// The texture and the texture coordinate are put in first, so the null and the 0 checked after the
// set show that old contents were removed.
TEST(DrawBatch, PointBatchesCopyTheirPointsAndDropTheRest) {
    DrawBatch batch;
    batch.mTexture = reinterpret_cast<Texture*>(&batch);  // any non-null texture
    batch.mTexCoords.Add(VectorF(0, 0));
    const VectorF points[] = {{5, -2}, {1, 7}, {3, 3}};
    EXPECT_FALSE(batch.SetPointsOneColour(ColorRGBA(1, 2, 3, 4), kPrimitiveLines, points, 0));
    ASSERT_TRUE(batch.SetPointsOneColour(ColorRGBA(1, 2, 3, 4), kPrimitiveLines, points, 3));
    EXPECT_EQ(batch.mKind, kPrimitiveLines);
    EXPECT_EQ(batch.mVertices.mCount, 3);
    EXPECT_EQ(batch.mTexCoords.mCount, 0);
    EXPECT_EQ(batch.mTexture, nullptr);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    EXPECT_EQ(batch.mMaterial.mColor.mBlue, 3);
    // The smallest and largest x and y are taken separately: x of 5, 1, 3 gives 1 to 5 and y of
    // -2, 7, 3 gives -2 to 7. Neither corner is one of the points.
    EXPECT_EQ(batch.mBounds.mP1, VectorF(1, -2));
    EXPECT_EQ(batch.mBounds.mP2, VectorF(5, 7));
    EXPECT_EQ(batch.mVerticesDirty, 1);
    EXPECT_EQ(batch.mTrianglesDirty, 1);

    const ColorRGBA colors[] = {{9, 9, 9, 9}, {8, 8, 8, 8}, {7, 7, 7, 7}};
    // Two colours for three points are refused, since the third vertex would have none.
    EXPECT_FALSE(batch.SetPointsAndColours(kPrimitivePoints, points, 3, colors, 2));
    ASSERT_TRUE(batch.SetPointsAndColours(kPrimitivePoints, points, 3, colors, 3));
    EXPECT_EQ(batch.mColors.mCount, 3);
    EXPECT_EQ(batch.mColors[2].mRed, 7);
    EXPECT_EQ(batch.mMaterial.mColor.mRed, 255);  // white: the vertices carry the colours
}

TEST(DrawBatch, ResetKeepsColourFogAndAlphaReference) {
    DrawBatch batch;
    const VectorF points[] = {{0, 0}, {1, 1}};
    batch.SetPointsOneColour(ColorRGBA(10, 20, 30, 40), kPrimitiveLines, points, 2);
    batch.mMaterial.mBlendIndex = 5;
    batch.mMaterial.mTexEnvIndex = 1;
    batch.mMaterial.mLighting = 1;
    batch.mMaterial.mFogColor = ColorRGBA(1, 1, 1, 1);
    batch.mMaterial.mAlphaReference = -1;
    batch.Reset(nullptr);
    EXPECT_EQ(batch.mKind, kPrimitiveTriangles);
    EXPECT_EQ(batch.mVertices.mCount, 0);
    // A null item pointer shows that the vertex storage is given up, not just counted down to 0.
    EXPECT_EQ(batch.mVertices.mItems, nullptr);
    EXPECT_EQ(batch.mVerticesDirty, 0);
    EXPECT_EQ(batch.mBounds.mP2, VectorF(0, 0));
    EXPECT_EQ(batch.mMaterial.mBlendIndex, 0);
    EXPECT_EQ(batch.mMaterial.mTexEnvIndex, 0);
    // Lighting was 1 before Reset and 1 is also what a new batch has, yet Reset leaves it at 0.
    // ResetDrawState brings it back to 1.
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    EXPECT_EQ(batch.mMaterial.mColor.mRed, 10);
    EXPECT_EQ(batch.mMaterial.mFogColor.mAlpha, 1);
    EXPECT_EQ(batch.mMaterial.mAlphaReference, -1);
    batch.ResetDrawState();
    EXPECT_EQ(batch.mMaterial.mColor.mRed, 255);
    EXPECT_EQ(batch.mMaterial.mAlphaReference, 0);
    EXPECT_EQ(batch.mMaterial.mLighting, 1);
}

TEST(DrawBatch, TranslateMovesBoundsAndCells) {
    DrawBatch batch;
    const VectorF points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_TRUE(batch.SetPointsOneColour(ColorRGBA(0, 0, 0, 255), kPrimitiveTriangles, points, 4));
    Array<BatchTriangle> triangles;
    triangles.Add({0, 1, 2});
    triangles.Add({2, 3, 0});
    ASSERT_TRUE(batch.BuildTriangleGrid(triangles, 1000.0f));
    // The whole 10 by 10 square lands in one cell, so after the move that cell's bounds must equal
    // the batch's.
    ASSERT_EQ(batch.mCells.mCount, 1);
    EXPECT_EQ(batch.mTriangles.mCount, 2);
    // SetPointsOneColour has already raised the flag. Without this line the check after Translate
    // would pass even if Translate left it alone.
    batch.mVerticesDirty = 0;
    batch.Translate(VectorF(100, -50));
    EXPECT_EQ(batch.mVerticesDirty, 1);
    EXPECT_EQ(batch.mBounds.mP1, VectorF(100, -50));
    EXPECT_EQ(batch.mBounds.mP2, VectorF(110, -40));
    EXPECT_EQ(batch.mCells[0].mBounds.mP1, VectorF(100, -50));
    EXPECT_EQ(batch.mCells[0].mBounds.mP2, VectorF(110, -40));
    // The batch's own list as the source.
    ASSERT_TRUE(batch.BuildTriangleGrid(batch.mTriangles, 1000.0f));
    // Source and destination are the same array here. Clearing the destination before reading the
    // source would leave 0 triangles.
    EXPECT_EQ(batch.mTriangles.mCount, 2);
    EXPECT_EQ(batch.mTriangles[1].mB, 3);
}

TEST(VertexArrayRecord, CopiesOnlyDirtyDataAndRefusesMismatchedArrays) {
    DrawBatch batch;
    const VectorF points[] = {{0, 0}, {1, 0}, {1, 1}};
    batch.SetPointsOneColour(ColorRGBA(1, 1, 1, 1), kPrimitiveTriangles, points, 3);
    batch.mTriangles.Add({0, 1, 2});
    VertexArrayRecord record;
    EXPECT_EQ(record.mKind, 0);
    EXPECT_EQ(record.mQuadCount, -1);
    EXPECT_FALSE(record.CopyFromBatch(batch));  // no colours and texture coordinates
    // A refused copy leaves the flag up, so the same vertices are offered again on the next call.
    EXPECT_EQ(batch.mVerticesDirty, 1);

    for (int i = 0; i < 3; ++i) {
        batch.mColors.Add(ColorRGBA(0, 0, 255, 255));
        batch.mTexCoords.Add(VectorF(0, 0));
    }
    // Lowering mCount leaves the third item in storage, so setting it back to 3 restores it
    // without another Add.
    batch.mTexCoords.mCount = 2;  // fewer texture coordinates than vertices
    EXPECT_FALSE(record.CopyFromBatch(batch));
    batch.mTexCoords.mCount = 3;
    ASSERT_TRUE(record.CopyFromBatch(batch));
    EXPECT_EQ(batch.mVerticesDirty, 0);
    EXPECT_EQ(batch.mTrianglesDirty, 0);
    EXPECT_EQ(record.mPositions.mCount, 3);
    EXPECT_EQ(record.mIndices.mCount, 1);
    EXPECT_EQ(record.mKind, kPrimitiveTriangles);
    EXPECT_EQ(record.mMaterial.mLighting, 0);

    // Unchanged data is not copied again; the material always is.
    batch.mVertices[0] = VectorF(50, 50);
    batch.mMaterial.mBlendIndex = 7;
    ASSERT_TRUE(record.CopyFromBatch(batch));
    // Writing into mVertices does not raise mVerticesDirty, so the record keeps (0, 0) while the
    // batch holds (50, 50). Code that edits vertices in place must raise the flag itself.
    EXPECT_EQ(record.mPositions[0], VectorF(0, 0));
    EXPECT_EQ(record.mMaterial.mBlendIndex, 7);
}

TEST(VertexArrayRecord, TrianglesNamingMissingVerticesAreNotKept) {
    DrawBatch batch;
    for (int i = 0; i < 3; ++i) {
        batch.mVertices.Add(VectorF(static_cast<float>(i), 0));
        batch.mColors.Add(ColorRGBA(0, 0, 0, 255));
        batch.mTexCoords.Add(VectorF(0, 0));
    }
    batch.mTriangles.Add({0, 1, 3});
    // Adding to the arrays directly raises no flag, so both are raised by hand.
    batch.mVerticesDirty = batch.mTrianglesDirty = 1;
    VertexArrayRecord record;
    EXPECT_FALSE(record.CopyFromBatch(batch));
    EXPECT_EQ(record.mIndices.mCount, 0);
    EXPECT_EQ(batch.mTrianglesDirty, 1);  // tried again once the batch changes
    // The flag is still up from the refused copy, so correcting index 3 to 2 is enough for the
    // next copy to take the triangle.
    batch.mTriangles[0].mC = 2;
    EXPECT_TRUE(record.CopyFromBatch(batch));
    EXPECT_EQ(record.mIndices.mCount, 1);
}

TEST(VertexArrayRecord, PointCopiesKeepColoursOnlyWhenEveryVertexHasOne) {
    DrawBatch batch;
    const VectorF points[] = {{0, 0}, {1, 0}, {1, 1}};
    const ColorRGBA colors[] = {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}};
    batch.SetPointsAndColours(kPrimitiveLines, points, 3, colors, 3);
    VertexArrayRecord record;
    // Gives the record an index list to lose. A quad count left at 4 after the copy would make the
    // next SetQuadIndices(4) skip its build while mIndices is empty.
    record.SetQuadIndices(4);
    record.CopyPointsFromBatch(batch);
    EXPECT_EQ(record.mPositions.mCount, 3);
    EXPECT_EQ(record.mColors.mCount, 3);
    EXPECT_EQ(record.mTexCoords.mCount, 0);
    EXPECT_EQ(record.mIndices.mCount, 0);
    EXPECT_EQ(record.mQuadCount, -1);  // the freed list is made again when asked for
    EXPECT_EQ(record.mKind, kPrimitiveLines);

    batch.SetPointsOneColour(ColorRGBA(0, 9, 0, 255), kPrimitiveLineStrip, points, 3);
    record.CopyPointsFromBatch(batch);
    // The three colours of the previous copy must go; the single colour travels in the material
    // instead.
    EXPECT_EQ(record.mColors.mCount, 0);
    EXPECT_EQ(record.mMaterial.mColor.mGreen, 9);
}

TEST(VertexArrayRecord, QuadAndFanIndicesAreRebuiltOnlyWhenTheCountChanges) {
    VertexArrayRecord record;
    ASSERT_TRUE(record.SetFanIndices(10));
    // Ten fans of five triangles make 50. A fan takes six vertices, the centre first, so fan 1
    // starts at vertex 6 and its last triangle (6, 11, 7) closes the ring.
    ASSERT_EQ(record.mIndices.mCount, 50);
    const BatchTriangle fan1[5] = {{6, 7, 8}, {6, 8, 9}, {6, 9, 10}, {6, 10, 11}, {6, 11, 7}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(record.mIndices[5 + i].mA, fan1[i].mA);
        EXPECT_EQ(record.mIndices[5 + i].mB, fan1[i].mB);
        EXPECT_EQ(record.mIndices[5 + i].mC, fan1[i].mC);
    }
    record.mIndices[0].mA = 999;  // a rebuild would overwrite this
    record.SetFanIndices(10);
    EXPECT_EQ(record.mIndices[0].mA, 999);

    ASSERT_TRUE(record.SetQuadIndices(10));
    // Both lists live in mIndices, so building one has to invalidate the other's count. Otherwise
    // SetFanIndices(10) would now keep the quad list.
    EXPECT_EQ(record.mFanCount, -1);
    EXPECT_EQ(record.mQuadCount, 10);
    ASSERT_EQ(record.mIndices.mCount, 20);
    EXPECT_EQ(record.mIndices[0].mA, 0);
    EXPECT_EQ(record.mIndices[2].mA, 4);  // quad 1: (4, 6, 7), (4, 5, 6)
    EXPECT_EQ(record.mIndices[2].mB, 6);
    EXPECT_EQ(record.mIndices[2].mC, 7);
    EXPECT_EQ(record.mIndices[3].mB, 5);
    EXPECT_EQ(record.mIndices[3].mC, 6);

    // Counts whose vertices 16-bit indices cannot reach are cut, never wrapped.
    ASSERT_TRUE(record.SetQuadIndices(1000000));
    // 16384 quads of 4 vertices use indices 0 to 65535, the full 16-bit range. The last quad
    // starts at 65532, and its second triangle ends at 65532 + 2 = 65534.
    EXPECT_EQ(record.mIndices.mCount, 2 * 16384);
    EXPECT_EQ(record.mIndices.Last().mC, 65534);
    // A negative count succeeds like 0 and leaves an empty list.
    ASSERT_TRUE(record.SetFanIndices(-3));
    EXPECT_EQ(record.mIndices.mCount, 0);
}
