/*
 * Checks the text DrawLoadingScreen puts into the HUD text batch, by the vertices, colours and
 * cells it leaves there. The view is 1000 by 680, so the words are laid out around its centre
 * (500, 340), and the font comes from a picture tree to which a test copies it or not.
 */
#include <gtest/gtest.h>

#include "game/zrk_game.h"
#include "render/batch_builders.h"
#include "render/texture_library.h"
#include "tests/support/texture_tree.h"

using namespace ZRK;
using ZRK::test::TextureTree;

namespace {

// A game and a texture library of their own over a picture tree; the globals
// are put back afterwards.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        mSavedGame = gGame;
        mGame = new ZRKGame();
        mGame->mCamera.SetViewSize(1000, 680);
    }
    void TearDown() override {
        delete mGame;
        gGame = mSavedGame;
    }

    TextureTree mTree;
    ZRKGame* mGame = nullptr;
    ZRKGame* mSavedGame = nullptr;
};

}  // namespace

TEST_F(LoadingScreenTest, TwoWordsCentredOneBelowTheOther) {
    ASSERT_TRUE(mTree.Pictures().CopyProjectPicture(kFontTextureName));
    TextureLibrary& library = mTree.Library();
    DrawBatch& text = mGame->mBatches[kSceneBatchHudText];
    // Old text for the loading screen to replace: words appended to it would leave more than 14
    // glyphs of 4 vertices.
    ASSERT_TRUE(text.BuildText("OLD HUD TEXT", 8.0f, ColorRGBA(255, 0, 0, 255), 0.0f, 0.0f));

    mGame->DrawLoadingScreen();
    ASSERT_EQ(text.mVertices.mCount, 14 * 4);
    EXPECT_EQ(text.mTexture, library.FindTexture(kFontTextureName));
    // "ZARKRUN": 7 glyphs of 8 around (500, 340); "LOADING" 12 units lower.
    EXPECT_EQ(text.mVertices[0], VectorF(500 - 28, 340 - 4));
    EXPECT_EQ(text.mVertices[28], VectorF(500 - 28, 352 - 4));
    // Index 54 is 13 x 4 + 2, the third corner of the fourteenth glyph.
    EXPECT_EQ(text.mVertices[54], VectorF(500 + 28, 352 + 4));  // the last glyph's bottom right
    for (int i = 0; i < 56; ++i) {
        EXPECT_EQ(text.mColors[i].mRed, 255);
        EXPECT_EQ(text.mColors[i].mAlpha, i < 28 ? 255 : 200) << i;
    }
    ASSERT_EQ(text.mCells.mCount, 1);
    EXPECT_EQ(text.mCells[0].mTriangleCount, 28);
}

TEST_F(LoadingScreenTest, WithoutTheFontTheScreenStaysEmpty) {
    // Called for its effect alone: the library is there, but the font was not copied into its
    // tree.
    mTree.Library();
    mGame->DrawLoadingScreen();
    const DrawBatch& text = mGame->mBatches[kSceneBatchHudText];
    EXPECT_EQ(text.mVertices.mCount, 0);
    EXPECT_EQ(text.mCells.mCount, 0);
    EXPECT_EQ(text.mTexture, nullptr);
}
