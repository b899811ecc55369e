/*
 * Checks what DrawBatch's builders leave in the batch: vertex positions, texture coordinates,
 * colours, triangles, cells, bounds and material. Most tests set up a Texture by hand, with a load
 * flag and a few coordinates but no picture, run a builder and compare the arrays with numbers
 * worked out on paper. Tests that need a real font go through a TextureTree and its library. Many
 * reuse one batch for several calls, so they also show which calls replace the contents and which
 * append. Refused calls are usually tried before the accepted one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/batch_builders.h"
#include "render/draw_batch.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texture_library.h"
#include "scene/toy_mesh.h"
#include "tests/render/command_reader.h"
#include "tests/support/texture_tree.h"

using namespace ZRK;
using ZRK::test::PicturePixels;
using ZRK::test::TextureTree;

namespace {

const ColorRGBA kWhite(255, 255, 255, 255);

// The font texture's coordinate size: the trimmed 320 x 119 picture in a 512 x 128 texture.
void MakeFontLike(Texture& texture) {
    texture.mLoaded = 1;
    // The coordinate size is below 1 because the picture does not fill its texture: 320 / 512 =
    // 0.625 and 119 / 128 is about 0.93. Glyph steps must be cut from this size, not from the
    // whole texture.
    texture.mUVSize = VectorF(320.0f / 512.0f, 119.0f / 128.0f);
}

// A texture whose picture pixels map to coordinates that differ per pixel.
void MakeSheet(Texture& texture) {
    texture.mLoaded = 1;
    texture.mSourceRect = RectI(0, 0, 127, 31);
    texture.mUVOrigin = VectorF(0.0f, 0.0f);
    texture.mUVSize = VectorF(1.0f, 0.5f);
    // The corners run top-left, top-right, bottom-right, bottom-left, the same order in which
    // ExpectQuad reads vertices. Tests rely on this when they compare coordinate i of a quad with
    // mCorners[i].
    texture.mCorners[0] = VectorF(0.0f, 0.0f);
    texture.mCorners[1] = VectorF(1.0f, 0.0f);
    texture.mCorners[2] = VectorF(1.0f, 0.5f);
    texture.mCorners[3] = VectorF(0.0f, 0.5f);
}

// Adds up the triangle counts of the cells, however many cells the batch was split into. Comparing
// the sum with the number of triangles shows up a triangle that was dropped from the cells or
// counted twice.
int TrianglesInCells(const DrawBatch& batch) {
    int n = 0;
    for (const TriangleGridCell& cell : batch.mCells) n += cell.mTriangleCount;
    return n;
}

// The quad k of a batch built from quads: its first (top-left) and third (bottom-right) vertex.
void ExpectQuad(const DrawBatch& batch, int k, VectorF p0, VectorF p1) {
    // Guards the indexing below. In a helper a failed ASSERT leaves only the helper, so the
    // calling test goes on with its next statement; the function has to stay void for the macro to
    // compile.
    ASSERT_GE(batch.mVertices.mCount, 4 * k + 4);
    EXPECT_EQ(batch.mVertices[4 * k], p0) << "quad " << k;
    EXPECT_EQ(batch.mVertices[4 * k + 1], VectorF(p1.mX, p0.mY)) << "quad " << k;
    EXPECT_EQ(batch.mVertices[4 * k + 2], p1) << "quad " << k;
    EXPECT_EQ(batch.mVertices[4 * k + 3], VectorF(p0.mX, p1.mY)) << "quad " << k;
}

// A picture tree whose texture library finds the project's font when asked to.
class FontTreeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use mTree
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(mTree.IsValid()); }
    TextureLibrary& Library() { return mTree.Library(); }

    TextureTree mTree;
};

// A bend grid stand-in: corner (c, r) lies at (10 c + 1, 20 r + 2).
struct FakeBendGrid {
    int32_t mColumns = 2;
    int32_t mRows = 1;
    bool MapPoint(const VectorI& corner, VectorF& point) {
        // Both upper limits are inclusive because these are corners, not cells: 2 columns have
        // corner columns 0, 1 and 2. On failure the point is left as it was, which the test of
        // unmapped corners depends on.
        if (corner.mX < 0 || corner.mY < 0 || corner.mX > mColumns || corner.mY > mRows) return false;
        point = VectorF(10.0f * static_cast<float>(corner.mX) + 1.0f, 20.0f * static_cast<float>(corner.mY) + 2.0f);
        return true;
    }
};

}  // namespace

TEST(GlyphCells, CodesMapToColumnsAndRowsFromTheSpace) {
    struct Case {
        int mCode;
        bool mHasGlyph;
        int mColumn, mRow;
    };
    // The expected cells follow from code - 32 in rows of 16: 65 - 32 = 33 gives column 1, row 2,
    // and 126 - 32 = 94 gives column 14, row 5. The cases also pin both ends: 32 is a space
    // without a glyph, 128 is the last code with one.
    for (Case c : {Case{33, true, 1, 0}, Case{48, true, 0, 1}, Case{65, true, 1, 2}, Case{126, true, 14, 5},
                   Case{128, true, 0, 6}, Case{32, false, 0, 0}, Case{31, false, 0, 0}, Case{0, false, 0, 0},
                   Case{129, false, 0, 0}, Case{200, false, 0, 0}}) {
        // Starting from -1 makes a cell that was never written differ from column 0 or row 0,
        // which are valid answers.
        int32_t column = -1, row = -1;
        EXPECT_EQ(GetGlyphCell(static_cast<uint8_t>(c.mCode), column, row), c.mHasGlyph) << c.mCode;
        if (!c.mHasGlyph) continue;
        EXPECT_EQ(column, c.mColumn) << c.mCode;
        EXPECT_EQ(row, c.mRow) << c.mCode;
    }
}

TEST(TextQuads, SquareMonospacedGlyphsFromThePen) {
    Texture font;
    MakeFontLike(font);
    // Sixteen columns share the picture's width and 5.95 rows its height, since the trimmed
    // picture ends just short of a sixth full row. Both steps come to 20 pixels: 320 / 16 and 119
    // / 5.95.
    const float uStep = font.mUVSize.mX / 16.0f;
    const float vStep = font.mUVSize.mY / 5.95f;
    DrawBatch batch;
    batch.mTexture = &font;
    const ColorRGBA color(10, 20, 30, 40);
    ASSERT_TRUE(batch.AppendTextQuads("AB", 8.0f, color, 0.0f, 0.0f));
    ASSERT_EQ(batch.mVertices.mCount, 8);
    ASSERT_EQ(batch.mTexCoords.mCount, 8);
    ASSERT_EQ(batch.mColors.mCount, 8);
    ASSERT_EQ(batch.mTriangles.mCount, 4);
    ExpectQuad(batch, 0, VectorF(0, 0), VectorF(8, 8));
    ExpectQuad(batch, 1, VectorF(8, 0), VectorF(16, 8));
    // A is glyph 33 (column 1, row 2), B glyph 34 (column 2, row 2).
    EXPECT_EQ(batch.mTexCoords[0], VectorF(1 * uStep, 2 * vStep));
    // The right edge is written as start plus step, not as 2 * uStep, because the comparison is
    // meant to match the builder's float arithmetic and another order of operations may round
    // differently.
    EXPECT_EQ(batch.mTexCoords[1], VectorF(1 * uStep + uStep, 2 * vStep));
    EXPECT_EQ(batch.mTexCoords[2], VectorF(1 * uStep + uStep, 2 * vStep + vStep));
    EXPECT_EQ(batch.mTexCoords[3], VectorF(1 * uStep, 2 * vStep + vStep));
    EXPECT_EQ(batch.mTexCoords[4], VectorF(2 * uStep, 2 * vStep));
    EXPECT_EQ(batch.mColors[5].mBlue, 30);
    EXPECT_EQ(batch.mColors[7].mAlpha, 40);
    // The second glyph's indices are offset by its first vertex, 4. Its two triangles (4, 5, 6)
    // and (6, 7, 4) share the diagonal from top-left to bottom-right.
    const BatchTriangle t2 = batch.mTriangles[2], t3 = batch.mTriangles[3];
    EXPECT_EQ(t2.mA, 4);
    EXPECT_EQ(t2.mB, 5);
    EXPECT_EQ(t2.mC, 6);
    EXPECT_EQ(t3.mA, 6);
    EXPECT_EQ(t3.mB, 7);
    EXPECT_EQ(t3.mC, 4);
    // One cell holding every triangle, over the text's bounds.
    ASSERT_EQ(batch.mCells.mCount, 1);
    EXPECT_EQ(batch.mCells[0].mTriangleCount, 4);
    EXPECT_EQ(batch.mBounds.mP2, VectorF(16, 8));
    EXPECT_EQ(batch.mVerticesDirty, 1);
    EXPECT_EQ(batch.mTrianglesDirty, 1);

    // A space moves the pen; codes without a glyph neither draw nor move it.
    struct Case {
        const char* mText;
        float mSecondX;
    };
    // With the pen at 3 and size 8, the space puts B at 3 + 2 * 8 = 19, while the skipped codes
    // leave it at 3 + 8 = 11. The literals are split after the hex escapes because A and B are hex
    // digits and would otherwise be read as part of the escape.
    for (Case c : {Case{"A B", 19.0f}, Case{"A\xC8" "B", 11.0f}, Case{"\x1F" "A\x01" "B", 11.0f}}) {
        DrawBatch other;
        other.mTexture = &font;
        ASSERT_TRUE(other.AppendTextQuads(c.mText, 8.0f, kWhite, 3.0f, 5.0f));
        ASSERT_EQ(other.mVertices.mCount, 8) << c.mText;
        EXPECT_EQ(other.mVertices[0], VectorF(3, 5));
        EXPECT_EQ(other.mVertices[4], VectorF(c.mSecondX, 5)) << c.mText;
    }
}

TEST(TextQuads, AlignedTextAppendsCentredOnThePoint) {
    Texture font;
    MakeFontLike(font);
    DrawBatch batch;
    batch.mTexture = &font;
    ASSERT_TRUE(batch.AppendTextQuads("X", 8.0f, kWhite, 0.0f, 0.0f));
    // The width counts characters, spaces included: 19 * 8 = 152, so the text starts 76 left of
    // the point. The vertex count depends on glyphs only, hence 16 quads after the one that X
    // already put in the batch.
    const std::string prompt = "HOLD ESCAPE TO QUIT";  // 19 characters, 16 glyphs
    ASSERT_TRUE(batch.BuildTextAligned(prompt, 8.0f, kWhite, true, false, 500.0f, 340.0f));
    ASSERT_EQ(batch.mVertices.mCount, 4 + 16 * 4);
    EXPECT_EQ(batch.mVertices[4], VectorF(500 - 76, 340));
    // The last vertex is the bottom-left corner of the final T, so it lies one glyph width, 8,
    // before the text's right end at 576.
    EXPECT_EQ(batch.mVertices.Last(), VectorF(500 + 76 - 8, 348));
    // The single cell has to grow with appended text: 2 triangles from X and 32 from the prompt. A
    // cell still holding 2 would leave the prompt out of it.
    EXPECT_EQ(batch.mCells[0].mTriangleCount, 2 + 32);

    DrawBatch both;
    both.mTexture = &font;
    ASSERT_TRUE(both.BuildTextAligned("ZARKRUN", 8.0f, kWhite, true, true, 500.0f, 340.0f));
    // Seven characters of size 8 are 56 wide, so centring moves the start by 28 across and by half
    // a line, 4, up.
    EXPECT_EQ(both.mVertices[0], VectorF(500 - 28, 340 - 4));
    DrawBatch onlyY;
    onlyY.mTexture = &font;
    ASSERT_TRUE(onlyY.BuildTextAligned("AB", 10.0f, kWhite, false, true, 7.0f, 20.0f));
    // Each axis is centred on its own: x stays at 7 and y moves up by half of 10.
    EXPECT_EQ(onlyY.mVertices[0], VectorF(7, 15));
}

TEST_F(FontTreeTest, BuildTextLoadsTheFontAndReplacesTheText) {
    ASSERT_TRUE(mTree.Pictures().CopyProjectPicture(kFontTextureName));
    // BuildText is handed no library, so it is asked for here, after the font picture has been
    // copied into the tree and before the text is built. The returned reference is not needed yet.
    Library();
    DrawBatch batch;
    // These values all differ from what text needs, so the checks below can tell a reset from a
    // default that was never touched.
    batch.mMaterial.mBlendIndex = 7;
    batch.mMaterial.mLighting = 1;
    batch.mKind = kPrimitiveLines;
    ASSERT_TRUE(batch.BuildText("HELLO WORLD", 8.0f, kWhite, 10.0f, 20.0f));
    ASSERT_NE(batch.mTexture, nullptr);
    EXPECT_EQ(batch.mTexture->mFullName, kFontTextureName);
    EXPECT_EQ(batch.mTexture, Library().FindTexture(kFontTextureName));
    EXPECT_EQ(batch.mKind, kPrimitiveTriangles);
    EXPECT_EQ(batch.mMaterial.mBlendIndex, 0);
    EXPECT_EQ(batch.mMaterial.mTexEnvIndex, 0);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    EXPECT_EQ(batch.mVertices.mGrowBy, 1024);
    EXPECT_EQ(batch.mTriangles.mGrowBy, 1024);
    EXPECT_EQ(batch.mVertices.mCount, 10 * 4);
    // The picture's 20-pixel cells in its 512 x 128 texture.
    EXPECT_FLOAT_EQ(batch.mTexCoords[1].mX - batch.mTexCoords[0].mX, 20.0f / 512.0f);
    EXPECT_NEAR(batch.mTexCoords[3].mY - batch.mTexCoords[0].mY, 20.0f / 128.0f, 1e-6f);

    // A second text replaces the first.
    ASSERT_TRUE(batch.BuildText("OK", 8.0f, kWhite, 0.0f, 0.0f));
    EXPECT_EQ(batch.mVertices.mCount, 8);
    EXPECT_EQ(batch.mCells[0].mTriangleCount, 4);
    // Empty text counts as success and still clears the previous text. This differs from a missing
    // font, where BuildText returns false.
    ASSERT_TRUE(batch.BuildText(std::string(), 8.0f, kWhite, 0.0f, 0.0f));
    EXPECT_EQ(batch.mVertices.mCount, 0);
}

// A failed BuildText must not leave the old text drawable. The batch first gets valid quads and a
// texture, then the build fails, and texture, vertices and cells must all be gone. Later appends
// fail as well, since the batch has no texture to take glyphs from.
TEST_F(FontTreeTest, WithoutAFontPictureTextDrawsNothing) {
    // No font at all, then a font file that does not decode.
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        // Each pass builds a tree of its own, so the undecodable file of the second pass cannot
        // meet a library that already looked for the font in the first.
        TextureTree tree;
        ASSERT_TRUE(tree.IsValid());
        if (corrupt) {
            ASSERT_TRUE(tree.Pictures().WriteBytes(kFontTextureName, "not a picture", 13));
        }
        tree.Library();

        // The batch held a drawable text before.
        Texture old;
        MakeFontLike(old);
        DrawBatch batch;
        batch.mTexture = &old;
        ASSERT_TRUE(batch.AppendTextQuads("OLD", 8.0f, kWhite, 0.0f, 0.0f));

        EXPECT_FALSE(batch.BuildText("NEW", 8.0f, kWhite, 0.0f, 0.0f));
        EXPECT_EQ(batch.mTexture, nullptr);
        EXPECT_EQ(batch.mVertices.mCount, 0);
        EXPECT_EQ(batch.mCells.mCount, 0);
        EXPECT_FALSE(batch.AppendTextQuads("MORE", 8.0f, kWhite, 0.0f, 0.0f));
        EXPECT_FALSE(batch.BuildTextAligned("MORE", 8.0f, kWhite, true, true, 50.0f, 50.0f));
        EXPECT_EQ(batch.mVertices.mCount, 0);

        // The global is saved before the local renderer exists and put back after its scope has
        // closed, so later tests find the pointer they would have had without this one.
        Renderer* saved = gRenderer;
        {
            Renderer renderer;
            renderer.mCommandList.Clear();
            renderer.BeginCommands();
            renderer.SetCamera(RectF(0, 0, 100, 100), 0.0f);
            renderer.SubmitBatch(batch, false, 255);
            // The emptied batch is submitted like any other. What counts is that no draw command
            // reaches the list; other commands, such as those for the camera, may be there.
            for (int opcode : test::Opcodes(renderer.mCommandList)) EXPECT_NE(opcode, kCmdDrawElements);
        }
        gRenderer = saved;
    }
    // Without any texture library.
    TextureLibrary* savedLibrary = gTextureLibrary;
    gTextureLibrary = nullptr;
    DrawBatch batch;
    // This has to be an EXPECT: a failing ASSERT would return at once and leave the global library
    // pointer null for the tests that follow.
    EXPECT_FALSE(batch.BuildText("A", 8.0f, kWhite, 0.0f, 0.0f));
    gTextureLibrary = savedLibrary;
}

TEST(FrameBuilder, NineSliceQuadsAndButtons) {
    Texture frame;
    MakeSheet(frame);
    DrawBatch batch;
    EXPECT_FALSE(batch.BuildNineSlice(nullptr, 3, 16, true, true, 200, 100));

    struct Case {
        bool mMaximise, mClose;
        int mVertices;
    };
    // Eight quads make the frame, 32 vertices, and each enabled button adds one quad of 4. The
    // middle gets no quad. With two triangles per quad, the triangle count is half the vertex
    // count, as in 40 and 20.
    for (Case c : {Case{false, false, 32}, Case{true, true, 40}, Case{true, false, 36}, Case{false, true, 36}}) {
        ASSERT_TRUE(batch.BuildNineSlice(&frame, 3, 16, c.mMaximise, c.mClose, 200, 100));
        EXPECT_EQ(batch.mVertices.mCount, c.mVertices);
        EXPECT_EQ(batch.mTexCoords.mCount, c.mVertices);
        EXPECT_EQ(batch.mColors.mCount, c.mVertices);
        EXPECT_EQ(batch.mTriangles.mCount, c.mVertices / 2);
        EXPECT_EQ(TrianglesInCells(batch), c.mVertices / 2);
    }

    ASSERT_TRUE(batch.BuildNineSlice(&frame, 3, 16, true, true, 200, 100));
    EXPECT_EQ(batch.mTexture, &frame);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    EXPECT_EQ(batch.mKind, kPrimitiveTriangles);
    // The sum 1020 is 4 * 255, so every channel is full and the texture is drawn untinted.
    for (const ColorRGBA& color : batch.mColors) EXPECT_EQ(color.mRed + color.mGreen + color.mBlue + color.mAlpha, 1020);
    struct Quad {
        VectorF mP0, mP1;
        float mPx0, mPy0, mPx1, mPy1;
    };
    // Each row holds the quad's two corners, then the picture pixels for the same corners. The
    // inner area starts at (0, 0), so the title bar and left border have negative coordinates. The
    // first eight quads run row by row around the frame; the last two are the 13 x 13 buttons,
    // placed from the right: the outer edge is 203, and the last button ends 1 before it at 202.
    const Quad quads[] = {
        {{-3, -16}, {0, 0}, 1, 1, 4, 17},       {{0, -16}, {200, 0}, 6, 1, 14, 17},
        {{200, -16}, {203, 0}, 15, 1, 18, 17},  {{-3, 0}, {0, 100}, 21, 1, 24, 17},
        {{200, 0}, {203, 100}, 25, 1, 28, 17},  {{-3, 100}, {0, 103}, 31, 1, 34, 4},
        {{0, 100}, {200, 103}, 41, 1, 49, 4},   {{200, 100}, {203, 103}, 35, 1, 39, 4},
        {{173, -14}, {186, -1}, 70, 2, 84, 16}, {{189, -14}, {202, -1}, 54, 2, 68, 16},
    };
    for (int k = 0; k < 10; ++k) {
        const Quad& q = quads[k];
        ExpectQuad(batch, k, q.mP0, q.mP1);
        EXPECT_EQ(batch.mTexCoords[4 * k], frame.PointToUV(q.mPx0, q.mPy0)) << k;
        EXPECT_EQ(batch.mTexCoords[4 * k + 1], frame.PointToUV(q.mPx1, q.mPy0)) << k;
        EXPECT_EQ(batch.mTexCoords[4 * k + 2], frame.PointToUV(q.mPx1, q.mPy1)) << k;
        EXPECT_EQ(batch.mTexCoords[4 * k + 3], frame.PointToUV(q.mPx0, q.mPy1)) << k;
    }
    // The bounds take in the frame as well as the inner 200 x 100: 3 to the left, right and
    // bottom, and 16 above.
    EXPECT_EQ(batch.mBounds.mP1, VectorF(-3, -16));
    EXPECT_EQ(batch.mBounds.mP2, VectorF(203, 103));
}

TEST(FrameBuilder, RectanglesWithAndWithoutBorder) {
    Texture texture;
    MakeSheet(texture);
    DrawBatch batch;
    const ColorRGBA color(1, 2, 3, 4), border(9, 8, 7, 6);
    EXPECT_FALSE(batch.BuildRectQuad(nullptr, color, 0, 0, 10, 10));
    EXPECT_FALSE(batch.BuildTexturedQuad(nullptr, color, 2, border, 0, 0, 10, 10));

    // The four numbers are two corners, not a corner and a size: the quad runs from (3, 40) to
    // (40, 43).
    ASSERT_TRUE(batch.BuildRectQuad(&texture, color, 3, 40, 40, 43));
    ASSERT_EQ(batch.mVertices.mCount, 4);
    ExpectQuad(batch, 0, VectorF(3, 40), VectorF(40, 43));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(batch.mTexCoords[i], texture.mCorners[i]);
    EXPECT_EQ(batch.mColors[2].mGreen, 2);
    EXPECT_EQ(batch.mTexture, &texture);
    EXPECT_EQ(TrianglesInCells(batch), 2);

    ASSERT_TRUE(batch.BuildTexturedQuad(&texture, color, 0, border, 10, 20, 30, 40));
    EXPECT_EQ(batch.mVertices.mCount, 4);
    EXPECT_EQ(batch.mColors[0].mRed, 1);
    // The border grows outwards. A width of 2 turns (10, 20)-(30, 40) into (8, 18)-(32, 42), while
    // the inner quad keeps the given size. The border is a full quad stored first, so the inner
    // one is drawn over its middle, and swapping them would hide the inner colour.
    ASSERT_TRUE(batch.BuildTexturedQuad(&texture, color, 2, border, 10, 20, 30, 40));
    ASSERT_EQ(batch.mVertices.mCount, 8);
    ASSERT_EQ(batch.mTriangles.mCount, 4);
    ExpectQuad(batch, 0, VectorF(8, 18), VectorF(32, 42));
    ExpectQuad(batch, 1, VectorF(10, 20), VectorF(30, 40));
    EXPECT_EQ(batch.mColors[3].mRed, 9);
    EXPECT_EQ(batch.mColors[4].mRed, 1);
    // Index 6 is the third corner of the second quad, 4 + 2: the inner quad shows the whole
    // picture, not a part cut down by the border.
    EXPECT_EQ(batch.mTexCoords[6], texture.mCorners[2]);
    EXPECT_EQ(TrianglesInCells(batch), 4);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
}

TEST(GridBuilder, CellGridsOfAbout64Pixels) {
    DrawBatch batch;
    EXPECT_FALSE(batch.BuildCellGrid(0, 10, 64, 64));
    EXPECT_FALSE(batch.BuildCellGrid(10, -1, 64, 64));
    EXPECT_FALSE(batch.BuildCellGrid(10, 10, 0, 64));
    // 300 x 300 cells need 301 * 301 = 90601 vertices, more than the 65536 a 16-bit index can
    // name. The texture is larger than the grid, so its size is not what gets the call refused.
    EXPECT_FALSE(batch.BuildCellGrid(64 * 300, 64 * 300, 32768, 32768));  // beyond 16-bit indices

    // 100 / 64 is about 1.6 and 30 / 64 below 1, yet both sides get one cell. The cell is
    // stretched to the given size, so the last vertex lands exactly on (100, 30).
    ASSERT_TRUE(batch.BuildCellGrid(100, 30, 128, 32));
    ASSERT_EQ(batch.mVertices.mCount, 4);
    ASSERT_EQ(batch.mTriangles.mCount, 2);
    EXPECT_EQ(batch.mVertices[3], VectorF(100, 30));
    EXPECT_EQ(batch.mTexCoords[3], VectorF(100.0f / 128.0f, 30.0f / 32.0f));
    // Vertex order is row by row; the cell (0, 0) has a = 0, b = 2.
    std::vector<std::vector<int>> triangles;
    for (const BatchTriangle& t : batch.mTriangles) triangles.push_back({t.mA, t.mB, t.mC});
    // The two triangles share the diagonal from vertex 0 to vertex 3 and turn the same way.
    EXPECT_EQ(triangles, (std::vector<std::vector<int>>{{0, 3, 2}, {0, 1, 3}}));

    // 128 x 129 makes 2 x 2 cells with 3 x 3 vertices. The extra pixel adds no row; it makes the
    // rows 64.5 high. Vertex 7 is row 2 * 3 + column 1.
    ASSERT_TRUE(batch.BuildCellGrid(128, 129, 256, 256));
    ASSERT_EQ(batch.mVertices.mCount, 9);
    EXPECT_EQ(batch.mTriangles.mCount, 8);
    EXPECT_EQ(batch.mVertices[7], VectorF(64, 129));  // column 1, row 2
    EXPECT_EQ(batch.mTexCoords[7], VectorF(0.5f * 128.0f / 256.0f, 129.0f / 256.0f));
    EXPECT_EQ(batch.mColors[8].mAlpha, 255);
    EXPECT_EQ(batch.mKind, kPrimitiveTriangles);
    EXPECT_EQ(TrianglesInCells(batch), 8);
}

TEST(GridBuilder, DynamicTextureGridNeedsADynamicTexture) {
    DrawBatch batch;
    Texture picture;
    MakeSheet(picture);
    EXPECT_FALSE(batch.BuildDynamicTextureGrid(200, 100, nullptr));
    // The texture is marked loaded and has valid corners, but it is an ordinary picture and not a
    // page made with CreateBlank, so it is refused.
    EXPECT_FALSE(batch.BuildDynamicTextureGrid(200, 100, &picture));
    Texture page;
    ASSERT_TRUE(page.CreateBlank(256, 128));
    EXPECT_FALSE(batch.BuildDynamicTextureGrid(0, 100, &page));
    batch.mMaterial.mLighting = 1;
    ASSERT_TRUE(batch.BuildDynamicTextureGrid(200, 100, &page));
    EXPECT_EQ(batch.mTexture, &page);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    // 200 / 64 is just over 3 and 100 / 64 is about 1.6, which gives 4 * 2 vertices and 2 * 3
    // triangles.
    ASSERT_EQ(batch.mVertices.mCount, 8);  // 3 x 1 cells
    EXPECT_EQ(batch.mTexCoords.Last(), VectorF(200.0f / 256.0f, 100.0f / 128.0f));
    EXPECT_EQ(batch.mBounds.mP2, VectorF(200, 100));
    EXPECT_EQ(TrianglesInCells(batch), 6);
}

TEST(MeshBuilder, TexturedMeshThroughTheBendGrid) {
    FakeBendGrid grid;
    Texture texture;
    texture.mUVOrigin = VectorF(0.0f, 0.0f);
    texture.mUVSize = VectorF(0.5f, 0.25f);
    Array<VectorI> corners;
    for (VectorI c : {VectorI(0, 0), VectorI(1, 0), VectorI(1, 1), VectorI(0, 1), VectorI(2, 0), VectorI(2, 1)})
        corners.Add(c);
    Array<BatchTriangle> triangles;
    triangles.Add({0, 1, 2});
    triangles.Add({0, 2, 3});
    triangles.Add({1, 4, 5});

    DrawBatch batch;
    batch.mMaterial.mBlendIndex = 7;  // the terrain object's own material stays
    batch.mMaterial.mLighting = 1;
    EXPECT_FALSE(batch.BuildTexturedMesh(&grid, nullptr, corners, triangles, 2, 1));
    // The grid type is a template parameter. A bare nullptr gives the compiler nothing to deduce
    // it from, so it is spelled out.
    EXPECT_FALSE(batch.BuildTexturedMesh<FakeBendGrid>(nullptr, &texture, corners, triangles, 2, 1));
    EXPECT_FALSE(batch.BuildTexturedMesh(&grid, &texture, corners, triangles, 0, 1));
    // The grid has 2 columns, so a mesh said to be 3 wide does not fit it and is refused, although
    // every corner in the list could be mapped.
    EXPECT_FALSE(batch.BuildTexturedMesh(&grid, &texture, corners, triangles, 3, 1));

    ASSERT_TRUE(batch.BuildTexturedMesh(&grid, &texture, corners, triangles, 2, 1));
    ASSERT_EQ(batch.mVertices.mCount, 6);
    EXPECT_EQ(batch.mVertices[2], VectorF(11, 22));
    EXPECT_EQ(batch.mVertices[4], VectorF(21, 2));
    ASSERT_EQ(batch.mTexCoords.mCount, 6);
    // Positions come from the grid, texture coordinates from the flat corner: (1, 1) in a 2 x 1
    // mesh is half of 0.5 across and all of 0.25 down, so bending the grid does not shift the
    // picture on the mesh.
    EXPECT_EQ(batch.mTexCoords[2], VectorF(0.25f, 0.25f));
    EXPECT_EQ(batch.mTexCoords[4], VectorF(0.5f, 0.0f));
    EXPECT_EQ(batch.mColors.mCount, 6);
    EXPECT_EQ(batch.mTriangles.mCount, 3);
    EXPECT_EQ(TrianglesInCells(batch), 3);
    EXPECT_EQ(batch.mTexture, &texture);
    EXPECT_EQ(batch.mMaterial.mBlendIndex, 7);
    EXPECT_EQ(batch.mMaterial.mLighting, 1);
    EXPECT_EQ(batch.mBounds.mP2, VectorF(21, 22));

    // The grid bends: the vertices follow; a corner it cannot map stays put.
    grid.mColumns = 4;  // now (2, 1) maps as before, but the call below passes a bad corner
    Array<VectorI> moved;
    moved.Assign(corners);
    moved[5] = VectorI(9, 9);
    // The flag is cleared so that the check after the call shows this call setting it.
    batch.mVerticesDirty = 0;
    // False does not mean that nothing changed. The five good corners are still mapped and the
    // vertices marked dirty; only vertex 5 keeps its former place (21, 22).
    EXPECT_FALSE(batch.MapThroughBendGrid(&grid, moved));
    EXPECT_EQ(batch.mVertices[5], VectorF(21, 22));
    EXPECT_EQ(batch.mVerticesDirty, 1);
    moved.RemoveAt(5);
    EXPECT_FALSE(batch.MapThroughBendGrid(&grid, moved));  // counts differ
    EXPECT_FALSE(batch.MapThroughBendGrid<FakeBendGrid>(nullptr, corners));
}

TEST(MeshBuilder, SetTexcoordsFromCropScalesCorners) {
    Texture texture;
    texture.mUVOrigin = VectorF(0.125f, 0.25f);
    texture.mUVSize = VectorF(0.5f, 0.5f);
    Array<VectorI> points;
    points.Add(VectorI(0, 0));
    points.Add(VectorI(4, 2));
    DrawBatch batch;
    EXPECT_FALSE(batch.SetTexcoordsFromCrop(nullptr, points, 4, 2));
    EXPECT_FALSE(batch.SetTexcoordsFromCrop(&texture, points, 0, 2));
    // A corner is divided by the given size and scaled into the crop: (4, 2) of 4 x 2 gives 0.125
    // + 0.5 = 0.625 and 0.25 + 0.5 = 0.75. A size of 0 would be a division by zero, hence the
    // refusal above. The batch needs no vertices for this.
    ASSERT_TRUE(batch.SetTexcoordsFromCrop(&texture, points, 4, 2));
    EXPECT_EQ(batch.mTexCoords[0], VectorF(0.125f, 0.25f));
    EXPECT_EQ(batch.mTexCoords[1], VectorF(0.625f, 0.75f));
}

TEST(MeshBuilder, ToySpriteIsTheMeshTurnedAndMoved) {
    ToyMesh mesh;
    mesh.mVertices.Add(VectorF(1, 0));
    mesh.mVertices.Add(VectorF(0, 2));
    mesh.mVertices.Add(VectorF(3, 3));
    mesh.mTriangles.Add(IndexTriangle::Make(0, 1, 2));
    Array<VectorF> uv;
    uv.Add(VectorF(0, 0));
    uv.Add(VectorF(1, 0));
    uv.Add(VectorF(1, 1));
    Texture texture;
    DrawBatch batch;
    EXPECT_FALSE(batch.BuildToyMeshSprite(nullptr, mesh, uv, VectorF(0, 0), 0.0f));
    ToyMesh empty;
    EXPECT_FALSE(batch.BuildToyMeshSprite(&texture, empty, uv, VectorF(0, 0), 0.0f));

    const float quarter = 1.5707964f;
    // A quarter turn takes (1, 0) to (0, -1) and (0, 2) to (2, 0); only then is the position
    // added, giving (100, 49) and (102, 50). Moving first would swing the sprite around the
    // origin.
    ASSERT_TRUE(batch.BuildToyMeshSprite(&texture, mesh, uv, VectorF(100, 50), quarter));
    ASSERT_EQ(batch.mVertices.mCount, 3);
    // (x cos a + y sin a, y cos a - x sin a) + p.
    EXPECT_NEAR(batch.mVertices[0].mX, 100, 1e-5f);
    EXPECT_NEAR(batch.mVertices[0].mY, 49, 1e-5f);
    EXPECT_NEAR(batch.mVertices[1].mX, 102, 1e-5f);
    EXPECT_NEAR(batch.mVertices[1].mY, 50, 1e-5f);
    VectorF expected = mesh.mVertices[2];
    RotateVectorF(quarter, expected);
    // Exact equality works here because RotateVectorF serves as the reference; the hand-worked
    // values above need a tolerance, as 1.5707964 is only close to a quarter turn.
    EXPECT_EQ(batch.mVertices[2], expected + VectorF(100, 50));
    ASSERT_EQ(batch.mTriangles.mCount, 1);
    EXPECT_EQ(batch.mTriangles[0].mC, 2);
    EXPECT_EQ(batch.mTexCoords.mCount, 3);
    EXPECT_EQ(batch.mTexCoords[2], VectorF(1, 1));
    EXPECT_EQ(batch.mColors.mCount, 3);
    EXPECT_EQ(batch.mCells.mCount, 0);  // the toy grids it
    EXPECT_EQ(batch.mTexture, &texture);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    // The lowest y belongs to the third vertex: (3, 3) turns to (3, -3), and 50 - 3 = 47.
    EXPECT_NEAR(batch.mBounds.mP1.mY, 47, 1e-5f);
}

TEST(MeshBuilder, ToyMeshEdgesLastFirstColouredByCore) {
    ToyMesh mesh;
    // Indices below this count are taken from the outline passed in, already in world places;
    // later ones come from the mesh and are turned and moved. So vertex 2 is drawn at (110, 110),
    // but vertex 3 at (5, 5) + (50, 50) = (55, 55).
    mesh.mOutlineCount = 3;
    for (VectorF v : {VectorF(0, 0), VectorF(10, 0), VectorF(10, 10), VectorF(5, 5)}) mesh.mVertices.Add(v);
    Array<VectorF> outline;
    for (VectorF v : {VectorF(100, 100), VectorF(110, 100), VectorF(110, 110)}) outline.Add(v);

    DrawBatch batch;
    EXPECT_FALSE(batch.BuildToyMeshEdges(outline, mesh, VectorF(50, 50), 0.0f));
    EXPECT_EQ(batch.mKind, kPrimitiveTriangles);  // untouched

    mesh.mEdges.Add({0, 2, 0, -1});
    mesh.mEdges.Add({1, 3, 0, 1});
    mesh.mEdges.Add({2, 3, 1, -1});
    mesh.mEdges.Add({2, 99, 1, -1});  // names no vertex: left out
    mesh.mCoreEdges.Add(1);
    mesh.mCoreEdges.Add(0);  // the later edges have no flag: hull
    ASSERT_TRUE(batch.BuildToyMeshEdges(outline, mesh, VectorF(50, 50), 0.0f));
    EXPECT_EQ(batch.mKind, kPrimitiveLines);
    EXPECT_EQ(batch.mTexture, nullptr);
    EXPECT_EQ(batch.mMaterial.mLighting, 0);
    ASSERT_EQ(batch.mVertices.mCount, 6);
    // Each pair is one line, with the edge list walked backwards: edge 2, edge 1, then edge 0.
    // Edge 0, the one flagged as core, is therefore drawn last, over the others, and has the red
    // colour checked below.
    const VectorF points[6] = {{110, 110}, {55, 55}, {110, 100}, {55, 55}, {100, 100}, {110, 110}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(batch.mVertices[i], points[i]) << i;
    ASSERT_EQ(batch.mColors.mCount, 6);
    EXPECT_EQ(batch.mColors[0].mGreen, 255);
    EXPECT_EQ(batch.mColors[3].mGreen, 255);
    EXPECT_EQ(batch.mColors[4].mRed, 255);
    EXPECT_EQ(batch.mColors[5].mGreen, 0);
    EXPECT_EQ(batch.mColors[5].mAlpha, 155);
    EXPECT_EQ(batch.mTexCoords.mCount, 0);
    EXPECT_EQ(batch.mTriangles.mCount, 0);
    // The bounds cover the points actually drawn. Had the mesh's own vertex 0 been used in place
    // of the outline's, the corner would be (50, 50).
    EXPECT_EQ(batch.mBounds.mP1, VectorF(55, 55));
}
