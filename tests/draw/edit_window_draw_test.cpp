// The editor windows on screen, read back from the command list: the focused
// window on top at full alpha over the dimmed others, and the opening and
// closing animations' alpha and scale.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/edit_window.h"
#include "editor/edit_window_manager.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "tests/render/command_reader.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_html_engine.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

constexpr int32_t kW = 1000;
constexpr int32_t kH = 680;

class EditWindowDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        mSavedRenderer = gRenderer;
        mRenderer = std::make_unique<Renderer>();
        mRenderer->mWindowWidth = kW;
        mRenderer->mWindowHeight = kH;
        mRenderer->mWindowWidthF = static_cast<float>(kW);
        mRenderer->mWindowHeightF = static_cast<float>(kH);
    }
    void TearDown() override {
        mRenderer.reset();
        gRenderer = mSavedRenderer;
    }

    // A visible web window of the manager on a fake view.
    EditWindow* AddWindow(int32_t x, int32_t y) {
        EditWindow* window = mManager.mWindows.AddNew();
        mViews.emplace_back(new FakeHtmlView());
        window->mView = mViews.back().get();
        EXPECT_TRUE(window->Create(true, kEditWindowLuaConsole, "LUA CONSOLE (F5)", VectorI(300, 200),
                                   VectorF(static_cast<float>(x), static_cast<float>(y))));
        window->mVisible = 1;
        return window;
    }
    void StartList() {
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
        mRenderer->SetCamera(RectF(0, 0, kW, kH), 0.0f);
    }
    std::vector<DecodedCommand> Commands() const { return Decode(mRenderer->mCommandList); }
    // The alphas of the plain colours set, in order.
    static std::vector<int> Alphas(const std::vector<DecodedCommand>& commands) {
        std::vector<int> alphas;
        for (const DecodedCommand& c : commands)
            if (c.mOpcode == kCmdSetColor) alphas.push_back(c.Byte(3));
        return alphas;
    }
    // The records drawn, in order.
    static std::vector<const void*> Drawn(const std::vector<DecodedCommand>& commands) {
        std::vector<const void*> records;
        for (const DecodedCommand& c : commands)
            if (c.mOpcode == kCmdDrawElements) records.push_back(c.Pointer(13));
        return records;
    }
    static std::vector<RectF> Cameras(const std::vector<DecodedCommand>& commands) {
        std::vector<RectF> rects;
        for (const DecodedCommand& c : commands)
            if (c.mOpcode == kCmdSetCamera) rects.emplace_back(c.Float(0), c.Float(4), c.Float(8), c.Float(12));
        return rects;
    }

    EditorTextures mTextures;
    EditWindowManager mManager;
    std::vector<std::unique_ptr<FakeHtmlView>> mViews;
    Scene mScene;
    std::unique_ptr<Renderer> mRenderer;
    Renderer* mSavedRenderer = nullptr;
};

// The rectangle scaled by the factor about the point.
RectF Scaled(const RectF& r, VectorF c, float f) {
    return RectF(c.mX + (r.mP1.mX - c.mX) * f, c.mY + (r.mP1.mY - c.mY) * f, c.mX + (r.mP2.mX - c.mX) * f,
                 c.mY + (r.mP2.mY - c.mY) * f);
}

void ExpectRect(const RectF& got, const RectF& want) {
    EXPECT_NEAR(got.mP1.mX, want.mP1.mX, 1e-3f);
    EXPECT_NEAR(got.mP1.mY, want.mP1.mY, 1e-3f);
    EXPECT_NEAR(got.mP2.mX, want.mP2.mX, 1e-3f);
    EXPECT_NEAR(got.mP2.mY, want.mP2.mY, 1e-3f);
}

}  // namespace

TEST_F(EditWindowDrawTest, TheFocusedWindowComesLastAtFullAlphaOverTheDimmedOthers) {
    EditWindow* first = AddWindow(100, 100);
    EditWindow* second = AddWindow(200, 150);
    EditWindow* third = AddWindow(300, 200);
    mManager.mAllHidden = false;
    mManager.mFocus = 0;

    StartList();
    mRenderer->RenderScene(mScene, &mManager, false);
    std::vector<DecodedCommand> commands = Commands();
    // Page and frame of each unfocused window at 120; the focused one's at 255.
    EXPECT_EQ(Alphas(commands), (std::vector<int>{120, 120, 120, 120}));
    const std::vector<const void*> drawn = Drawn(commands);
    ASSERT_GE(drawn.size(), 3u);
    const void* lastTitle = first->mBatches[kEditBatchTitle].mRecord;
    ASSERT_NE(lastTitle, nullptr);
    EXPECT_EQ(drawn.back(), lastTitle);
    EXPECT_EQ(drawn.front(), second->mBatches[kEditBatchPage].mRecord);
    (void)third;

    // Without a focus every window is drawn at 255, in list order.
    mManager.mFocus = -1;
    StartList();
    mRenderer->RenderScene(mScene, &mManager, false);
    commands = Commands();
    EXPECT_TRUE(Alphas(commands).empty());
    EXPECT_EQ(Drawn(commands).front(), first->mBatches[kEditBatchPage].mRecord);

    // All hidden: no window at all.
    mManager.mAllHidden = true;
    StartList();
    mRenderer->RenderScene(mScene, &mManager, false);
    for (const void* record : Drawn(Commands())) EXPECT_NE(record, first->mBatches[kEditBatchPage].mRecord);
}

TEST_F(EditWindowDrawTest, OpeningGrowsAndFadesInClosingShrinksAndFadesOut) {
    EditWindow* window = AddWindow(100, 100);
    const RectF screen(0, 0, kW, kH);
    const VectorF centre(100 + 150, 100 + 100);

    // Half-way through opening: half the alpha, the view 1.05 times as large,
    // so the window shows at 1 / 1.05 of its size about its centre.
    window->Show();
    window->Tick(75);
    ASSERT_FLOAT_EQ(window->GetShowProgress(), 0.5f);
    StartList();
    mRenderer->DrawEditWindow(window, mScene, 255);
    std::vector<DecodedCommand> commands = Commands();
    EXPECT_EQ(Alphas(commands), (std::vector<int>{128, 128}));  // page and frame; the title keeps 255
    std::vector<RectF> cameras = Cameras(commands);
    ASSERT_EQ(cameras.size(), 3u);
    ExpectRect(cameras[1], Scaled(screen, centre, 1.05f));
    ExpectRect(cameras[2], screen);  // given back

    // Hidden while it opens: it closes from its full size, not with the
    // opening it no longer makes.
    window->Hide(true);
    StartList();
    mRenderer->DrawEditWindow(window, mScene, 255);
    commands = Commands();
    EXPECT_TRUE(Alphas(commands).empty());
    EXPECT_EQ(Cameras(commands).size(), 1u);
    EXPECT_FALSE(Drawn(commands).empty());

    // Half-way through closing: half the alpha, the view 1.05 times as large
    // again; a dimmed window fades from its own alpha.
    window->Tick(75);
    ASSERT_FLOAT_EQ(window->GetHideProgress(), 0.5f);
    StartList();
    mRenderer->DrawEditWindow(window, mScene, 120);
    commands = Commands();
    EXPECT_EQ(Alphas(commands), (std::vector<int>{60, 60}));
    cameras = Cameras(commands);
    ASSERT_EQ(cameras.size(), 3u);
    ExpectRect(cameras[1], Scaled(screen, centre, 1.05f));

    // Closed: nothing.
    window->Tick(100);
    StartList();
    mRenderer->DrawEditWindow(window, mScene, 255);
    EXPECT_TRUE(Drawn(Commands()).empty());
}
