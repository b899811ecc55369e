#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "render/draw_batch.h"
#include "render/gl_context.h"
#include "render/renderer.h"

using namespace ZRK;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Rgba {
    int mR, mG, mB, mA;
};

// A window with an OpenGL video mode and a renderer of its own (the global one
// is given back afterwards). The screen camera makes one unit about one pixel.
class RendererGLTest : public ::testing::Test {
protected:
    // One connection to the display for the whole suite. Xvfb resets itself
    // when its last client leaves and refuses connections while it does, which
    // happens between two test programs: the connection is tried for a while.
    static void SetUpTestSuite() {
        for (int attempt = 0; attempt < 40 && !sVideo; ++attempt) {
            sVideo = SDL_Init(SDL_INIT_VIDEO) == 0;
            if (!sVideo) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        mSaved = gRenderer;
        ASSERT_TRUE(sVideo) << SDL_GetError();
        RequestGLPixelFormat();
        ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL), nullptr) << SDL_GetError();
        mRenderer = new Renderer();
        ASSERT_TRUE(mRenderer->Init(kWidth, kHeight));
        StartFrame();
    }
    void TearDown() override {
        delete mRenderer;
        gRenderer = mSaved;
    }

    // The context lives through the suite: no texture of an earlier test stays bound.
    void StartFrame() {
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
        PutInt32(mRenderer->mCommandList.Append(kCmdBindTextureName, 4), 0);
        mRenderer->SetCamera(RectF(0, 0, kWidth, kHeight), 0.0f);
    }

    // Executes the list and reads the frame back (before any swap).
    bool Finish() {
        bool executed = mRenderer->ExecuteCommands();
        EXPECT_TRUE(mRenderer->ReadPixels(mPixels, kWidth, kHeight, true, false));
        return executed;
    }

    // The pixel at window position (x, y), y counted from the top.
    Rgba At(int x, int y) const {
        const uint8_t* p = mPixels.mItems + ((kHeight - 1 - y) * kWidth + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static bool sVideo;
    Renderer* mSaved = nullptr;
    Renderer* mRenderer = nullptr;
    Array<uint8_t> mPixels;
};

bool RendererGLTest::sVideo = false;

// An unlit quad over (x0, y0)-(x1, y1) in one colour, one cell, with texture
// coordinates 0..1 from the top left.
void MakeQuad(DrawBatch& batch, float x0, float y0, float x1, float y1, ColorRGBA color, int32_t blend = 0) {
    batch.FreeArrays();
    const VectorF corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const VectorF uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        batch.mVertices.Add(corners[i]);
        batch.mColors.Add(color);
        batch.mTexCoords.Add(uv[i]);
    }
    batch.mTriangles.Add({0, 1, 2});
    batch.mTriangles.Add({2, 3, 0});
    batch.UpdateBounds();
    TriangleGrid::BuildSingleCell(batch.mCells, batch.mBounds, 2);
    batch.mMaterial.SetDefaults();
    batch.mMaterial.mLighting = 0;
    batch.mMaterial.mBlendIndex = blend;
}

void ExpectColor(Rgba got, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(got.mR, r, tolerance);
    EXPECT_NEAR(got.mG, g, tolerance);
    EXPECT_NEAR(got.mB, b, tolerance);
}

}  // namespace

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
    ExpectColor(At(20, kHeight - 17), 0, 0, 0);
    ExpectColor(At(140, 60), 0, 0, 0);
}

TEST_F(RendererGLTest, BlendModesMixTwoQuads) {
    struct Case {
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
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 100));
    EXPECT_TRUE(Finish());
    ExpectColor(At(80, 60), 100, 100, 100);
}

TEST_F(RendererGLTest, UnknownOpcodeStopsTheRestOfTheList) {
    DrawBatch quad;
    MakeQuad(quad, 40, 30, 120, 90, ColorRGBA(255, 255, 255, 255));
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
    ExpectColor(At(kWidth / 4, kHeight / 4), 255, 0, 0, 8);
    ExpectColor(At(3 * kWidth / 4, kHeight / 4), 0, 255, 0, 8);
    ExpectColor(At(kWidth / 4, 3 * kHeight / 4), 0, 0, 255, 8);
    ExpectColor(At(3 * kWidth / 4, 3 * kHeight / 4), 255, 255, 0, 8);

    // Pixels short of the pending size are never handed to OpenGL.
    TextureBinding* shortOne = mRenderer->AddTextureBinding();
    shortOne->mPixels.Resize(12, 12);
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
    EXPECT_TRUE(mRenderer->RenderFrame(false, true, std::string(), true));
    EXPECT_EQ(mRenderer->GetCamera().mP2, VectorF(kWidth, kHeight));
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
    MakeQuad(quad, 80, 60, 81, 61, ColorRGBA(255, 0, 0, 255));
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(100, 80), 255, 0, 0);
    ExpectColor(At(150, 80), 0, 0, 0);
    ExpectColor(At(60, 40), 0, 0, 0);
}
