// Whole frames through OpenGL: bitmap-font text, captured frames, robot
// thumbnails, the loading screen and the context rebuilt after a video-mode
// change, each checked in the pixels read back or in the saved picture.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/zrk_game.h"
#include "render/batch_builders.h"
#include "render/image.h"
#include "render/texture.h"
#include "render/texture_library.h"
#include "robots/robot.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/gl/renderer_gl_fixture.h"
#include "tests/render/command_reader.h"
#include "tests/support/texture_tree.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

const ColorRGBA kWhite(255, 255, 255, 255);
constexpr int32_t kToySprite = 4;  // the sprite among a toy's batches

// The renderer's window with a picture tree holding the project's font and
// three one-colour pictures, and a texture library of its own on it.
class FrameGLTest : public RendererGLTest {
protected:
    void SetUp() override {
        RendererGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mTree.IsValid());
        ASSERT_TRUE(mTree.Pictures().CopyProjectPicture(kFontTextureName));
        ASSERT_TRUE(WriteColour("Toys\\white.png", 255, 255, 255));
        ASSERT_TRUE(WriteColour("Toys\\green.png", 0, 200, 0));
        ASSERT_TRUE(WriteColour("Toys\\red.png", 200, 0, 0));
        mLibrary = &mTree.Library();
    }
    bool WriteColour(const std::string& name, uint8_t red, uint8_t green, uint8_t blue) {
        PicturePixels pixels(4, 4);
        pixels.Fill(0, 0, 4, 4, red, green, blue, 255);
        return mTree.Pictures().WritePicture(name, pixels);
    }
    Texture* Picture(const std::string& name) { return mLibrary->GetLoadedTexture(name); }

    TextureTree mTree;
    TextureLibrary* mLibrary = nullptr;
};

// A pixel of a decoded picture in full-picture coordinates; transparent black
// where the picture was trimmed.
Rgba PixelOf(const Image& image, int x, int y) {
    const int kx = x - image.mOpaqueRect.mP1.mX;
    const int ky = y - image.mOpaqueRect.mP1.mY;
    if (kx < 0 || ky < 0 || kx >= image.mKeptWidth || ky >= image.mKeptHeight) return {0, 0, 0, 0};
    const uint8_t* p = image.mPixels.mItems + (ky * image.mKeptWidth + kx) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The window pixel (x, y from the top) of the screen camera (0, 0, 160, 120)
// as a world point: the projection shows one unit more on every side.
VectorF ScreenToWorld(int x, int y) {
    const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    const float h = kHeight / 2.0f;
    const float xe = ((x + 0.5f) / (kWidth / 2.0f) - 1.0f) * aspect * (h + 1.0f);
    const float ye = (1.0f - (y + 0.5f) / (kHeight / 2.0f)) * (h + 1.0f);
    return VectorF(kWidth / 2.0f + xe, h - ye);
}

}  // namespace

TEST_F(FrameGLTest, TextGlyphsAreLitWhereTheFontHasInk) {
    // Two glyphs of 60 units: three units per picture pixel of their cells.
    const std::string text = "#Z";
    const float size = 60.0f, left = 20.0f, top = 30.0f;
    DrawBatch batch;
    ASSERT_TRUE(batch.BuildText(text, size, kWhite, left, top));
    ASSERT_TRUE(mRenderer->EnsureTexture(batch.mTexture));
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    EXPECT_TRUE(Finish());

    const Image* font = mTree.Pictures().Cache().Find(kFontTextureName);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->mKeptWidth, 320);
    // The font's alpha at a pixel of a glyph's 20 x 20 cell; 0 outside the cell.
    auto ink = [&](int column, int row, int x, int y) {
        if (x < 0 || y < 0 || x >= 20 || y >= 20) return 0;
        return static_cast<int>(font->mPixels[((row * 20 + y) * font->mKeptWidth + column * 20 + x) * 4 + 3]);
    };
    int lit = 0, dark = 0;
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            const VectorF world = ScreenToWorld(px, py);
            const int glyph = static_cast<int>(std::floor((world.mX - left) / size));
            const float gy = (world.mY - top) / size * 20.0f;
            if (glyph < 0 || glyph >= static_cast<int>(text.size()) || gy < 0.0f || gy >= 20.0f) {
                EXPECT_LT(At(px, py).mR, 8) << "outside the text at " << px << ", " << py;
                continue;
            }
            int32_t column = 0, row = 0;
            ASSERT_TRUE(GetGlyphCell(static_cast<uint8_t>(text[glyph]), column, row));
            const float gx = (world.mX - left - size * glyph) / size * 20.0f;
            const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
            // Only where the picture is alike all around, so that filtering cannot blur it.
            int low = 255, high = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int a = ink(column, row, ix + dx, iy + dy);
                    low = std::min(low, a);
                    high = std::max(high, a);
                }
            if (low >= 200) {
                ++lit;
                EXPECT_GT(At(px, py).mR, 150) << "ink at " << px << ", " << py;
            } else if (high == 0) {
                ++dark;
                EXPECT_LT(At(px, py).mR, 40) << "no ink at " << px << ", " << py;
            }
        }
    }
    EXPECT_GT(lit, 100);
    EXPECT_GT(dark, 500);
}

// Opaque batches are drawn without blending and alpha test, plain white ones
// without their picture: the pixels are exactly those of the ordinary draw,
// over a translucent ground, stretched, tinted and turned.
TEST_F(FrameGLTest, OpaqueBatchesGiveThePixelsOfTheOrdinaryDraw) {
    PicturePixels gradient(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            gradient.Set(x, y, static_cast<uint8_t>(30 * x), static_cast<uint8_t>(255 - 31 * y), 97, 255);
    ASSERT_TRUE(mTree.Pictures().WritePicture("Toys\\gradient.png", gradient));
    PicturePixels glass(4, 4);
    glass.Fill(0, 0, 4, 4, 40, 90, 200, 140);
    ASSERT_TRUE(mTree.Pictures().WritePicture("Toys\\glass.png", glass));
    Texture* white = Picture("Toys\\white.png");
    Texture* shaded = Picture("Toys\\gradient.png");
    Texture* translucent = Picture("Toys\\glass.png");
    ASSERT_TRUE(white && shaded && translucent);

    DrawBatch ground, plain, picture;
    ASSERT_TRUE(ground.BuildRectQuad(translucent, ColorRGBA(255, 255, 255, 255), 0, 0, kWidth, kHeight));
    ASSERT_TRUE(plain.BuildRectQuad(white, ColorRGBA(90, 160, 230, 255), 5, 10, 150, 50));
    ASSERT_TRUE(picture.BuildRectQuad(shaded, ColorRGBA(250, 200, 120, 255), -7, 40, 151, 117));
    // A turned picture: its edges cut pixels in part.
    for (VectorF& v : picture.mVertices) v = VectorF(80, 78) + (v - VectorF(72, 78)).Rotated(0.3f);
    picture.UpdateBounds();
    for (DrawBatch* batch : {&ground, &plain, &picture}) ASSERT_TRUE(mRenderer->EnsureTexture(batch->mTexture));
    ASSERT_TRUE(white->mBinding->mOpaqueWhite);
    ASSERT_TRUE(shaded->mBinding->mOpaque && !shaded->mBinding->mOpaqueWhite);
    ASSERT_FALSE(translucent->mBinding->mOpaque);

    // The frame's pixels, and how many batches were drawn without blending.
    auto draw = [&](int& unblended) {
        for (DrawBatch* batch : {&ground, &plain, &picture}) {
            batch->mVerticesDirty = 1;
            EXPECT_TRUE(mRenderer->SubmitBatch(*batch, false, 255));
        }
        unblended = 0;
        for (const DecodedCommand& c : Decode(mRenderer->mCommandList))
            unblended += c.mOpcode == kCmdBlendFunc && c.Int(0) == 1 && c.Int(4) == 0;
        EXPECT_TRUE(Finish());
        std::vector<uint8_t> pixels(mPixels.mItems, mPixels.mItems + mPixels.mCount);
        StartFrame();
        return pixels;
    };
    int unblended = 0;
    const std::vector<uint8_t> fast = draw(unblended);
    EXPECT_EQ(unblended, 2);
    // The same frame drawn as any other batch.
    white->mBinding->mOpaque = white->mBinding->mOpaqueWhite = shaded->mBinding->mOpaque = 0;
    const std::vector<uint8_t> ordinary = draw(unblended);
    EXPECT_EQ(unblended, 0);
    ASSERT_EQ(fast.size(), ordinary.size());
    size_t differing = 0;
    for (size_t i = 0; i < fast.size(); ++i) differing += fast[i] != ordinary[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(At(20, 30).mB, At(100, 100).mB);  // both batches are there
}

TEST_F(FrameGLTest, SavedFrameHasTheWindowSizeTheRightWayUp) {
    auto scene = std::make_unique<Scene>();
    DrawBatch& hud = scene->mBatches[kSceneBatchHudText];
    ASSERT_TRUE(hud.BuildRectQuad(Picture("Toys\\white.png"), ColorRGBA(255, 0, 0, 255), 0, 0, kWidth, 50));
    struct Case {
        const char* mName;
        int mTolerance;
    };
    for (Case c : {Case{"frame.png", 2}, Case{"frame.jpg", 40}}) {
        SCOPED_TRACE(c.mName);
        EXPECT_TRUE(mRenderer->RenderFrame(scene.get(), false, false, std::string("..\\Textures\\") + c.mName, true));
        Image saved;
        ASSERT_TRUE(saved.Load(c.mName));
        EXPECT_EQ(saved.mFullWidth, kWidth);
        EXPECT_EQ(saved.mFullHeight, kHeight);
        for (int x : {10, 80, 150}) {
            const Rgba top = PixelOf(saved, x, 20), bottom = PixelOf(saved, x, 100);
            EXPECT_NEAR(top.mR, 255, c.mTolerance);
            EXPECT_NEAR(top.mG, 0, c.mTolerance);
            EXPECT_NEAR(bottom.mR, 0, c.mTolerance);
        }
    }
    // A picture that is not written is reported.
    EXPECT_FALSE(mRenderer->RenderFrame(scene.get(), false, false, "..\\NoSuchFolder\\frame.png", true));
}

TEST_F(FrameGLTest, ThumbnailShowsTheRobotInA256Square) {
    auto scene = std::make_unique<Scene>();
    // A robot 100 wide and 40 high: green above, red below.
    Robot robot;
    Toy upper, lower;
    ASSERT_TRUE(upper.mBatches[kToySprite].BuildRectQuad(Picture("Toys\\green.png"), kWhite, 0, 0, 100, 20));
    ASSERT_TRUE(lower.mBatches[kToySprite].BuildRectQuad(Picture("Toys\\red.png"), kWhite, 0, 20, 100, 40));
    upper.mBounds = upper.mBatches[kToySprite].mBounds;
    lower.mBounds = lower.mBatches[kToySprite].mBounds;
    robot.AddToy(&upper);
    robot.AddToy(&lower);
    scene->mPreviewRobot = &robot;

    ASSERT_TRUE(mRenderer->SaveRobotThumbnail(*scene, "..\\Textures\\robot.robot.png"));
    Image saved;
    ASSERT_TRUE(saved.Load("robot.robot.png"));
    EXPECT_EQ(saved.mFullWidth, 256);
    EXPECT_EQ(saved.mFullHeight, 256);
    // The square of side 110 (and one unit more on each side) stretched to 256 pixels.
    int x0 = 256, x1 = -1, y0 = 256, y1 = -1;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgba p = PixelOf(saved, x, y);
            if (p.mR + p.mG < 100) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    EXPECT_NEAR(x0, 256 * 6 / 112, 3);
    EXPECT_NEAR(x1, 256 * 106 / 112, 3);
    EXPECT_NEAR(y0, 256 * 36 / 112, 3);
    EXPECT_NEAR(y1, 256 * 76 / 112, 3);
    EXPECT_GT(PixelOf(saved, 128, 110).mG, 150);  // the upper toy at the top
    EXPECT_GT(PixelOf(saved, 128, 150).mR, 150);
    EXPECT_LT(PixelOf(saved, 128, 150).mG, 50);
    robot.Clear();
}

TEST_F(FrameGLTest, FirstPassShowsZarkrunAndLoadingCentred) {
    ZRKGame* savedGame = gGame;
    auto game = std::make_unique<ZRKGame>();
    game->mCamera.SetViewSize(kWidth, kHeight);
    game->DrawLoadingScreen();
    ASSERT_TRUE(mRenderer->RenderFrame(game.get(), false, false, "..\\Textures\\loading.png", true));
    game.reset();
    gGame = savedGame;

    Image saved;
    ASSERT_TRUE(saved.Load("loading.png"));
    // "ZARKRUN" over (52, 56)-(108, 64), "LOADING" 12 units lower.
    int zarkrun = 0, loading = 0, elsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (PixelOf(saved, x, y).mR < 100) continue;
            const bool inColumns = x >= 50 && x <= 110;
            if (inColumns && y >= 55 && y <= 65)
                ++zarkrun;
            else if (inColumns && y >= 67 && y <= 77)
                ++loading;
            else
                ++elsewhere;
        }
    EXPECT_GT(zarkrun, 40);
    EXPECT_GT(loading, 40);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(FrameGLTest, RebuiltContextUploadsTexturesAgain) {
    Texture* green = Picture("Toys\\green.png");
    ASSERT_NE(green, nullptr);
    DrawBatch quad;
    ASSERT_TRUE(quad.BuildRectQuad(green, kWhite, 20, 20, 140, 100));
    ASSERT_TRUE(mRenderer->EnsureTexture(green));
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(80, 60), 0, 200, 0, 8);
    EXPECT_GT(mRenderer->mMaxTextureSize, 0);

    // What the main loop does after a video-mode change.
    mRenderer->ReleaseContext();
    mLibrary->ReleaseBindings();
    EXPECT_EQ(green->mBinding, nullptr);
    RequestGLPixelFormat();
    ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL), nullptr);
    ASSERT_TRUE(mRenderer->Init(kWidth, kHeight));

    StartFrame();
    ASSERT_TRUE(mRenderer->EnsureTexture(green));
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdUploadTexture), 1);
    ASSERT_TRUE(mRenderer->SubmitBatch(quad, false, 255));
    EXPECT_TRUE(Finish());
    ExpectColor(At(80, 60), 0, 200, 0, 8);
    ExpectColor(At(5, 5), 0, 0, 0);
}
