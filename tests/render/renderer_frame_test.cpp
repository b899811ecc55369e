// The renderer's frame building, texture uploads and thumbnails without an
// OpenGL context: what the command list receives and what is saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "render/batch_builders.h"
#include "render/draw_batch.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texture_binding.h"
#include "render/texture_library.h"
#include "robots/robot.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/render/command_reader.h"
#include "tests/support/texture_tree.h"

using namespace ZRK;
using ZRK::test::CountOf;
using ZRK::test::Decode;
using ZRK::test::DecodedCommand;
using ZRK::test::Opcodes;
using ZRK::test::PicturePixels;
using ZRK::test::TextureTree;

namespace {

// A picture tree with the project's font and a small picture, a texture
// library and a renderer of their own; the globals are given back afterwards.
class RendererFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        ASSERT_TRUE(mTree.Pictures().CopyProjectPicture(kFontTextureName));
        PicturePixels pixels(4, 4);
        pixels.Fill(0, 0, 4, 4, 0, 200, 0, 255);
        ASSERT_TRUE(mTree.Pictures().WritePicture("Toys\\green.png", pixels));
        mLibrary = &mTree.Library();
        mSavedRenderer = gRenderer;
        mRenderer = new Renderer();
        mRenderer->mWindowWidth = 320;
        mRenderer->mWindowHeight = 200;
        mRenderer->mWindowWidthF = 320.0f;
        mRenderer->mWindowHeightF = 200.0f;
        StartList();
    }
    void TearDown() override {
        delete mRenderer;
        gRenderer = mSavedRenderer;
    }
    void StartList() {
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
    }
    // The bindings the list uploads, in order.
    std::vector<const void*> Uploads() const {
        std::vector<const void*> uploads;
        for (const DecodedCommand& c : Decode(mRenderer->mCommandList))
            if (c.mOpcode == kCmdUploadTexture) uploads.push_back(c.Pointer(0));
        return uploads;
    }
    // The index count of every DrawElements of the list.
    std::vector<int> DrawnIndexCounts() const {
        std::vector<int> counts;
        for (const DecodedCommand& c : Decode(mRenderer->mCommandList))
            if (c.mOpcode == kCmdDrawElements) counts.push_back(c.Int(8));
        return counts;
    }

    TextureTree mTree;
    TextureLibrary* mLibrary = nullptr;
    Renderer* mRenderer = nullptr;
    Renderer* mSavedRenderer = nullptr;
};

}  // namespace

TEST_F(RendererFrameTest, PictureTexturesUploadOnFirstUseAndAfterTheirBindingsAreReleased) {
    EXPECT_FALSE(mRenderer->EnsureTexture(nullptr));
    EXPECT_FALSE(mRenderer->PrepareTextureUpload(nullptr));
    Texture* texture = mLibrary->GetLoadedTexture("Toys\\green.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Renderer::GetTextureBinding(texture), nullptr);

    ASSERT_TRUE(mRenderer->EnsureTexture(texture));
    TextureBinding* binding = texture->mBinding;
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(Renderer::GetTextureBinding(texture), binding);
    EXPECT_EQ(binding->mNeedsUpload, 1);
    EXPECT_EQ(binding->mPendingWidth, 4);
    EXPECT_EQ(binding->mPendingHeight, 4);
    EXPECT_EQ(binding->mPendingChannels, 4);
    ASSERT_EQ(binding->mPixels.mCount, 4 * 4 * 4);
    EXPECT_EQ(binding->mPixels[1], 200);
    EXPECT_EQ(Uploads(), std::vector<const void*>{binding});

    // Uploaded once: later uses append nothing.
    ASSERT_TRUE(mRenderer->EnsureTexture(texture));
    EXPECT_EQ(Uploads().size(), 1u);

    // A rebuilt context: the renderer's bindings go, every texture forgets its
    // own and is uploaded again on its next use.
    mRenderer->ReleaseTextureBindings();
    mLibrary->ReleaseBindings();
    EXPECT_EQ(texture->mBinding, nullptr);
    StartList();
    ASSERT_TRUE(mRenderer->EnsureTexture(texture));
    ASSERT_NE(texture->mBinding, nullptr);
    EXPECT_EQ(Uploads(), std::vector<const void*>{texture->mBinding});
}

TEST_F(RendererFrameTest, TexturesThatCannotUploadAppendNothing) {
    // A picture that does not decode.
    ASSERT_TRUE(mTree.Pictures().WriteBytes("Toys\\broken.png", "\x89PNG", 4));
    Texture* broken = mLibrary->AddTexture("Toys\\broken.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(mRenderer->EnsureTexture(broken));
    EXPECT_TRUE(Uploads().empty());

    // Larger than the context allows.
    mRenderer->mMaxTextureSize = 2;
    Texture* green = mLibrary->GetLoadedTexture("Toys\\green.png");
    ASSERT_NE(green, nullptr);
    EXPECT_FALSE(mRenderer->EnsureTexture(green));
    EXPECT_TRUE(Uploads().empty());
    ASSERT_NE(green->mBinding, nullptr);
    EXPECT_EQ(green->mBinding->mNeedsUpload, 0);
    mRenderer->mMaxTextureSize = 4;
    green->mBinding = nullptr;
    EXPECT_TRUE(mRenderer->EnsureTexture(green));
    EXPECT_EQ(Uploads().size(), 1u);

    // A dynamic texture uploads only in frames in which its pixels changed.
    mRenderer->mMaxTextureSize = 8;
    Texture* page = mLibrary->CreateTexture(8, 8);
    ASSERT_NE(page, nullptr);
    StartList();
    EXPECT_FALSE(mRenderer->EnsureTexture(page));
    EXPECT_TRUE(Uploads().empty());
    page->mDirty = 1;
    EXPECT_TRUE(mRenderer->EnsureTexture(page));
    EXPECT_FALSE(mRenderer->PrepareTextureUpload(page));  // clean again
    EXPECT_FALSE(mRenderer->EnsureTexture(page));
    EXPECT_EQ(Uploads(), std::vector<const void*>{page->mBinding});
}

// Preparing a picture's upload tells whether all its pixels are opaque, and
// opaque white; a dynamic texture's pixels change and are never taken for either.
TEST_F(RendererFrameTest, PreparedPicturesKnowWhetherTheyAreOpaqueOrPlainWhite) {
    struct Case {
        const char* name;
        uint8_t grey, alpha;
        bool holed;  // one pixel of alpha 254
        uint8_t opaque, white;
    } cases[] = {
        {"Toys\\white.png", 255, 255, false, 1, 1},
        {"Toys\\grey.png", 200, 255, false, 1, 0},
        {"Toys\\holed.png", 255, 255, true, 0, 0},
        {"Toys\\faint.png", 255, 128, false, 0, 0},
    };
    for (const Case& c : cases) {
        PicturePixels pixels(4, 4);
        pixels.Fill(0, 0, 4, 4, c.grey, c.grey, c.grey, c.alpha);
        if (c.holed) pixels.Set(2, 1, 255, 255, 255, 254);
        ASSERT_TRUE(mTree.Pictures().WritePicture(c.name, pixels)) << c.name;
        Texture* texture = mLibrary->GetLoadedTexture(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        ASSERT_TRUE(mRenderer->PrepareTextureUpload(texture)) << c.name;
        EXPECT_EQ(texture->mBinding->mOpaque, c.opaque) << c.name;
        EXPECT_EQ(texture->mBinding->mOpaqueWhite, c.white) << c.name;
    }
    Texture* page = mLibrary->CreateTexture(8, 8);
    ASSERT_NE(page, nullptr);
    for (uint32_t& pixel : page->mRGBABuffer) pixel = 0xffffffffu;
    page->mDirty = 1;
    ASSERT_TRUE(mRenderer->PrepareTextureUpload(page));
    EXPECT_EQ(page->mBinding->mOpaque, 0);
    EXPECT_EQ(page->mBinding->mOpaqueWhite, 0);
}

TEST_F(RendererFrameTest, QuitPromptWinsOverTheBlankFrameAndTheScene) {
    auto scene = std::make_unique<Scene>();
    // Quit prompt and blank frame together: the prompt, centred.
    EXPECT_TRUE(mRenderer->RenderFrame(scene.get(), true, true, std::string(), true));
    DrawBatch& prompt = scene->mBatches[kSceneBatchHoldToQuit];
    ASSERT_EQ(prompt.mVertices.mCount, 16 * 4);
    EXPECT_EQ(prompt.mVertices[0], VectorF(160 - 76, 100));
    EXPECT_EQ(prompt.mTexture, mLibrary->FindTexture(kFontTextureName));
    // The font is uploaded in the prompt's first frame, before its glyphs are drawn.
    std::vector<int> opcodes = Opcodes(mRenderer->mCommandList);
    EXPECT_EQ(CountOf(opcodes, kCmdUploadTexture), 1);
    EXPECT_EQ(CountOf(opcodes, kCmdBindTexture), 1);
    EXPECT_EQ(DrawnIndexCounts(), std::vector<int>{16 * 2 * 3});
    EXPECT_EQ(mRenderer->GetCamera().mP2, VectorF(320, 200));

    // A blank frame: the screen camera and nothing drawn.
    DrawBatch& hud = scene->mBatches[kSceneBatchHudText];
    ASSERT_TRUE(hud.BuildText("HUD", 8.0f, ColorRGBA(255, 255, 255, 255), 0.0f, 0.0f));
    EXPECT_TRUE(mRenderer->RenderFrame(scene.get(), false, true, std::string(), true));
    EXPECT_EQ(Opcodes(mRenderer->mCommandList), (std::vector<int>{kCmdResetState, kCmdSetCamera}));

    // The scene with the HUD; without the HUD, or with scene drawing off, nothing.
    EXPECT_TRUE(mRenderer->RenderFrame(scene.get(), false, false, std::string(), true));
    EXPECT_EQ(DrawnIndexCounts(), std::vector<int>{3 * 2 * 3});
    EXPECT_TRUE(mRenderer->RenderFrame(scene.get(), false, false, std::string(), false));
    EXPECT_TRUE(DrawnIndexCounts().empty());
    scene->mDrawOptions.mDoRenderScene = false;
    EXPECT_TRUE(mRenderer->RenderFrame(scene.get(), false, false, std::string(), true));
    EXPECT_EQ(Opcodes(mRenderer->mCommandList), std::vector<int>{kCmdResetState});
    EXPECT_TRUE(mRenderer->RenderFrame(nullptr, true, false, std::string(), true));
    EXPECT_TRUE(DrawnIndexCounts().empty());
}

TEST_F(RendererFrameTest, CaptureReportsWhetherThePictureWasWritten) {
    // Without a context the frame saves black pixels of the window's size.
    const std::string name = "..\\Textures\\frame.png";
    EXPECT_TRUE(mRenderer->RenderFrame(nullptr, false, true, name, true));
    Image saved;
    ASSERT_TRUE(saved.Load("frame.png"));
    EXPECT_EQ(saved.mFullWidth, 320);
    EXPECT_EQ(saved.mFullHeight, 200);
    // A second frame of that name replaces the first; a missing folder cannot be written.
    EXPECT_TRUE(mRenderer->RenderFrame(nullptr, false, true, name, true));
    EXPECT_FALSE(mRenderer->RenderFrame(nullptr, false, true, "..\\NoSuchFolder\\frame.png", true));
}

TEST_F(RendererFrameTest, ThumbnailFramesTheRobotInASquareAndSaves256) {
    auto scene = std::make_unique<Scene>();
    const std::string name = "..\\Textures\\robot.robot.png";
    EXPECT_FALSE(mRenderer->SaveRobotThumbnail(*scene, name));  // no robot built

    Robot robot;
    Toy body, arm;
    body.mBounds = RectF(0, 0, 60, 40);
    arm.mBounds = RectF(50, 10, 100, 30);
    ASSERT_TRUE(body.mBatches[4].BuildRectQuad(mLibrary->GetLoadedTexture("Toys\\green.png"),
                                                ColorRGBA(255, 255, 255, 255), 0, 0, 60, 40));
    body.mBatches[4].mMaterial.mLighting = 1;
    robot.AddToy(&body);
    robot.AddToy(&arm);
    scene->mPreviewRobot = &robot;
    EXPECT_FALSE(mRenderer->SaveRobotThumbnail(*scene, std::string()));

    // A file of that name is replaced.
    ASSERT_TRUE(mTree.Pictures().WriteBytes("robot.robot.png", "old", 3));
    EXPECT_TRUE(mRenderer->SaveRobotThumbnail(*scene, name));
    // 100 x 40 around (50, 20): a square of side 110.
    EXPECT_EQ(mRenderer->GetCamera().mP1, VectorF(-5, -35));
    EXPECT_EQ(mRenderer->GetCamera().mP2, VectorF(105, 75));
    // The sprites are drawn unlit, their textures uploaded.
    EXPECT_EQ(body.mBatches[4].mMaterial.mLighting, 0);
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdUploadTexture), 1);
    EXPECT_EQ(DrawnIndexCounts(), std::vector<int>{6});
    Image saved;
    ASSERT_TRUE(saved.Load("robot.robot.png"));
    EXPECT_EQ(saved.mFullWidth, 256);
    EXPECT_EQ(saved.mFullHeight, 256);
    robot.Clear();
    scene->mPreviewRobot = nullptr;

    EXPECT_EQ(Renderer::GetRobotThumbnailFileName("spider1"), GetDataDirectory() + "Robots\\spider1.robot.png");
}
