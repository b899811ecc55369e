// The window and renderer of the OpenGL tests: a video mode of 160 x 120 with
// a renderer of its own, the frame read back before any swap, and unlit
// quads of one colour to draw.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "render/draw_batch.h"
#include "render/gl_context.h"
#include "render/renderer.h"

namespace ZRK {
namespace test {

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

    static inline bool sVideo = false;
    Renderer* mSaved = nullptr;
    Renderer* mRenderer = nullptr;
    Array<uint8_t> mPixels;
};

// An unlit quad over (x0, y0)-(x1, y1) in one colour, one cell, with texture
// coordinates 0..1 from the top left.
inline void MakeQuad(DrawBatch& batch, float x0, float y0, float x1, float y1, ColorRGBA color, int32_t blend = 0) {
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

inline void ExpectColor(Rgba got, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(got.mR, r, tolerance);
    EXPECT_NEAR(got.mG, g, tolerance);
    EXPECT_NEAR(got.mB, b, tolerance);
}

}  // namespace test
}  // namespace ZRK
