/*
 * Draws quads of known colour through the renderer into a real OpenGL window and compares single
 * pixels of the frame read back. The fixture has begun a command list before a test body runs;
 * batches submitted to it are executed by Finish, which also fetches the pixels that At samples.
 * Tests that draw a further frame call StartFrame first, which drops the earlier commands.
 */
#include "tests/gl/renderer_gl_fixture.h"

using namespace ZRK;
using namespace ZRK::test;

TEST_F(RendererGLTest, QuadOfAKnownColourAppearsWhereTheWorldPutsIt) {
    DrawBatch centre, topLeft;
    MakeQuad(centre, 60, 45, 100, 75, ColorRGBA(255, 0, 0, 255));
    MakeQuad(topLeft, 5, 5, 35, 30, ColorRGBA(0, 255, 0, 255));
    ASSERT_TRUE(mRenderer->SubmitBatch(centre, false, 255));
    ASSERT_TRUE(mRenderer->SubmitBatch(topLeft, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(80, 60), 255, 0, 0);
    // World y grows downward: the second quad is at the top of the window.
    ExpectColor(At(20, 17), 0, 255, 0);
    // Row 120 - 17 = 103 is where the second quad would show if the frame were upside down.
    ExpectColor(At(20, kHeight - 17), 0, 0, 0);
    ExpectColor(At(140, 60), 0, 0, 0);
}

TEST_F(RendererGLTest, BlendModesMixTwoQuads) {
    struct Case {
        // The upper quad has alpha 128 / 255 = 0.502. Index 0 weighs both colours: red 255 x 0.502
        // = 128, blue 255 x 0.498 = 127. Index 2 expects both at full strength, 18 the weighted
        // red with no blue left.
        int32_t mBlend;
        int mR, mG, mB;
    };
    // Red of alpha 128 over opaque blue.
    for (Case c : {Case{0, 128, 0, 127}, Case{2, 255, 0, 255}, Case{18, 128, 0, 0}}) {
        StartFrame();
        DrawBatch below, above;
        MakeQuad(below, 20, 20, 140, 100, ColorRGBA(0, 0, 255, 255));
        MakeQuad(above, 60, 40, 100, 80, ColorRGBA(255, 0, 0, 128), c.mBlend);
        ASSERT_TRUE(mRenderer->SubmitBatch(below, false, 255));
        ASSERT_TRUE(mRenderer->SubmitBatch(above, false, 255));
        EXPECT_TRUE(Finish());
        SCOPED_TRACE(c.mBlend);
        ExpectColor(At(80, 60), c.mR, c.mG, c.mB);
        ExpectColor(At(30, 30), 0, 0, 255);
    }
}

TEST_F(RendererGLTest, AlphaBelow255DrawsTheBatchInWhite) {
    DrawBatch quad;
    MakeQuad(quad, 40, 30, 120, 90, ColorRGBA(255, 0, 0, 255));
    // White at 100 / 255 over black gives 100 in each channel; the red of the vertices would give
    // (100, 0, 0).
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 100));
    EXPECT_TRUE(Finish());
    ExpectColor(At(80, 60), 100, 100, 100);
}

TEST_F(RendererGLTest, UnknownOpcodeStopsTheRestOfTheList) {
    DrawBatch quad;
    MakeQuad(quad, 40, 30, 120, 90, ColorRGBA(255, 255, 255, 255));
    // The bad command has no payload and sits ahead of the quad, so submitting the quad still
    // succeeds but the centre stays black.
    mRenderer->mCommandList.Append(20, 0);
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_FALSE(Finish());
    ExpectColor(At(80, 60), 0, 0, 0);
}

TEST_F(RendererGLTest, TransformShiftsAndRestoresTheView) {
    DrawBatch quad;
    MakeQuad(quad, 70, 50, 90, 70, ColorRGBA(255, 0, 0, 255));
    // Offset 30 along x: the object is drawn 30 units behind, to the left.
    mRenderer->SetTransform(VectorF(80, 60), 0.0f, VectorF(30, 0));
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    // This has to come after the quad and before the marker: the quad, spanning 70 to 90, lands on
    // 40 to 60 while the marker stays put.
    mRenderer->SetTransform(VectorF(0, 0), 0.0f, VectorF(0, 0));
    DrawBatch marker;
    MakeQuad(marker, 120, 50, 140, 70, ColorRGBA(0, 0, 255, 255));
    ASSERT_TRUE(mRenderer->SubmitBatch(marker, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(50, 60), 255, 0, 0);
    ExpectColor(At(80, 60), 0, 0, 0);
    ExpectColor(At(130, 60), 0, 0, 255);  // back at its own place
}

TEST_F(RendererGLTest, FogTintsByItsAlpha) {
    struct Case {
        int mAlpha;
        int mR, mG;
    };
    for (Case c : {Case{0, 255, 0}, Case{255, 0, 255}, Case{128, 127, 128}}) {
        StartFrame();
        DrawBatch quad;
        MakeQuad(quad, 40, 30, 120, 90, ColorRGBA(255, 0, 0, 255));
        // Set after MakeQuad, which resets the material to its defaults. At alpha 128 red keeps
        // 255 x 127 / 255 = 127 and the fog adds 128 of green.
        quad.mMaterial.mFogColor = ColorRGBA(0, 255, 0, static_cast<uint8_t>(c.mAlpha));
        ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
        EXPECT_TRUE(Finish());
        SCOPED_TRACE(c.mAlpha);
        ExpectColor(At(80, 60), c.mR, c.mG, 0, 3);
    }
}

TEST_F(RendererGLTest, UploadedTextureIsSampledRowByRow) {
    // A 2 x 2 RGB picture: rows of 6 bytes, which OpenGL must not pad to 8.
    TextureBinding* binding = mRenderer->AddTextureBinding();
    ASSERT_NE(binding, nullptr);
    const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0,     // top row: red, green
                             0, 0, 255, 255, 255, 0};  // bottom row: blue, yellow
    binding->mPixels.Resize(12, 12);
    binding->mPixels.Write(0, 12, rgb);
    binding->mPendingWidth = binding->mPendingHeight = 2;
    binding->mPendingChannels = 3;
    binding->mNeedsUpload = 1;

    DrawBatch quad;
    MakeQuad(quad, 0, 0, kWidth, kHeight, ColorRGBA(255, 255, 255, 255));
    mRenderer->UploadTexture(binding);
    mRenderer->BindTexture(binding);
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_TRUE(Finish());
    EXPECT_NE(binding->mGLName, 0u);
    EXPECT_EQ(binding->mNeedsUpload, 0);
    EXPECT_EQ(binding->mUploadedWidth, 2);
    EXPECT_EQ(binding->mUploadedChannels, 3);
    // The quarter points are texel centres of a 2 x 2 picture: column 40 has u = 40.5 / 160 =
    // 0.253 against a centre at 0.25, so even linear filtering mixes in little of the neighbours.
    ExpectColor(At(kWidth / 4, kHeight / 4), 255, 0, 0, 8);
    ExpectColor(At(3 * kWidth / 4, kHeight / 4), 0, 255, 0, 8);
    ExpectColor(At(kWidth / 4, 3 * kHeight / 4), 0, 0, 255, 8);
    ExpectColor(At(3 * kWidth / 4, 3 * kHeight / 4), 255, 255, 0, 8);

    // Pixels short of the pending size are never handed to OpenGL.
    TextureBinding* shortOne = mRenderer->AddTextureBinding();
    shortOne->mPixels.Resize(12, 12);
    // 4 x 4 pixels of 4 channels need 64 bytes and 12 are there. The request is dropped, not kept
    // for later: its flag is cleared and the list still succeeds.
    shortOne->mPendingWidth = shortOne->mPendingHeight = 4;
    shortOne->mPendingChannels = 4;
    shortOne->mNeedsUpload = 1;
    StartFrame();
    mRenderer->UploadTexture(shortOne);
    EXPECT_TRUE(Finish());
    EXPECT_EQ(shortOne->mGLName, 0u);
    EXPECT_EQ(shortOne->mNeedsUpload, 0);
}

TEST_F(RendererGLTest, RenderFrameClearsAndReleaseForgetsTheContext) {
    EXPECT_TRUE(mRenderer->RenderFrame(nullptr, false, true, std::string(), true));
    EXPECT_EQ(mRenderer->GetCamera().mP2, VectorF(kWidth, kHeight));
    // Puts a binding in the pool, so that the count of 0 below shows that the release emptied it.
    mRenderer->AddTextureBinding();
    mRenderer->ReleaseContext();
    EXPECT_EQ(mRenderer->mGLReady, 0);
    EXPECT_EQ(mRenderer->mContextCreated, 0);
    EXPECT_EQ(mRenderer->mBindingPool.mCount, 0);
    Array<uint8_t> pixels;
    EXPECT_FALSE(mRenderer->ReadPixels(pixels, kWidth, kHeight, false, false));
    // A new video mode, then the context is taken again.
    RequestGLPixelFormat();
    ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL), nullptr);
    EXPECT_TRUE(mRenderer->Init(kWidth, kHeight));
    EXPECT_EQ(mRenderer->mGLReady, 1);
}

TEST_F(RendererGLTest, CameraAngleTurnsTheView) {
    // Turned by a quarter: a point right of the centre shows below it.
    StartFrame();
    mRenderer->SetCamera(RectF(0, 0, kWidth, kHeight), 1.5707964f);
    DrawBatch quad;
    // The quad's middle (110, 60) is 30 right of the view centre (80, 60), so it shows at (80,
    // 90); a turn the other way would put it at (80, 30).
    MakeQuad(quad, 100, 55, 120, 65, ColorRGBA(255, 0, 0, 255));
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(80, 90), 255, 0, 0);
    ExpectColor(At(110, 60), 0, 0, 0);
    ExpectColor(At(80, 30), 0, 0, 0);
}

TEST_F(RendererGLTest, ZeroHeightCameraKeepsTheProjection) {
    // The view centre moves to (80, 60) with half height 0; the projection of
    // the 160 x 120 camera (aspect 4 / 3) stays, so one unit spans 3 / 8 of the
    // window's width.
    mRenderer->SetCamera(RectF(0, 60, 160, 60), 0.0f);
    DrawBatch quad;
    // At 160 x 3 / 8 = 60 pixels to the unit, the quad covers columns 80 to 140 and rows 60 to
    // 120: (100, 80) is inside, (150, 80) past its right edge.
    MakeQuad(quad, 80, 60, 81, 61, ColorRGBA(255, 0, 0, 255));
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(100, 80), 255, 0, 0);
    ExpectColor(At(150, 80), 0, 0, 0);
    ExpectColor(At(60, 40), 0, 0, 0);
}
