// The game's texts over the scene as the frames build them: the Lua output
// lines above the bottom of the window, the verdict of a replay started with
// F10, and the game's own messages kept beside the scene's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "game/zrk_game.h"
#include "tests/support/lua_world.h"

using namespace ZRK;

namespace {

// The index of the first record of the batch with the text, -1 when none has it.
int32_t Find(const TextRecords& texts, const std::string& text) {
    for (int32_t i = 0; i < texts.GetCount(); ++i)
        if (texts.GetText(i) == text) return i;
    return -1;
}

// A game of its own at 210 Hz, without the first frame's start-up and
// without editor windows, driven by a synthetic clock.
class HudFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = gGame;
        mGame.reset(new ZRKGame());
        mGame->mInput.Reset();
        mGame->mInitialised = true;
        mGame->Scene::SetPhysicsFrequency(210);
        mGame->mLastTicks = mNow;
        ASSERT_TRUE(mGame->mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000)));
    }
    void TearDown() override {
        mGame.reset();
        gGame = mSaved;
    }
    // One pass 34 ms after the previous one: 7 ticks.
    void Pass() {
        mNow += 34;
        mGame->Frame(mNow);
    }
    // The key goes down in one pass and up in the next.
    void Press(int key) {
        mGame->mInput.mKeyboards[0]->KeyDown(key);
        Pass();
        mGame->mInput.mKeyboards[0]->KeyUp(key);
        Pass();
    }
    void PassUntilTick(int32_t tick) {
        while (mGame->mTick < tick) Pass();
    }
    const TextRecords& Hud() { return mGame->mTexts[kSceneBatchHudText]; }

    std::unique_ptr<ZRKGame> mGame;
    ZRKGame* mSaved = nullptr;
    unsigned int mNow = 1000;
};

}  // namespace

TEST_F(HudFrameTest, F10ReplaysAndTheHudSaysWhetherTheReplayMatched) {
    mGame->Clear(false);
    PassUntilTick(330);
    EXPECT_EQ(Find(Hud(), "PLAYING A RECORDING NOW"), -1);

    Press(SDLK_F10);
    ASSERT_TRUE(mGame->mReplaying);
    ASSERT_GE(mGame->mReferenceSamples.mCount, 4);
    PassUntilTick(320);
    const int32_t ok = Find(Hud(), "DETERMINISM OK");
    ASSERT_GE(ok, 0);
    EXPECT_EQ(Hud()[ok].mColor.mGreen, 255);
    EXPECT_EQ(Hud()[ok].mPosition.mY, 20.0f);
    EXPECT_GE(Find(Hud(), "PLAYING A RECORDING NOW"), 0);

    // A reference that differs at the sample of tick 200: F10 again keeps
    // that reference and replays from the start.
    mGame->mReferenceSamples[2].mChecksum += 1;
    Press(SDLK_F10);
    PassUntilTick(150);
    EXPECT_GE(Find(Hud(), "DETERMINISM OK"), 0);
    PassUntilTick(210);
    EXPECT_EQ(Find(Hud(), "DETERMINISM OK"), -1);
    const int32_t corrupted = Find(Hud(), "DETERMINISM CORRUPTED");
    ASSERT_GE(corrupted, 0);
    EXPECT_EQ(Hud()[corrupted].mColor.mRed, 255);
    EXPECT_EQ(Hud()[corrupted].mColor.mGreen, 0);
    EXPECT_EQ(Hud()[corrupted].mPosition.mX, 600.0f);
}

TEST_F(HudFrameTest, TheGamesMessageStaysBesideTheScenesInTheFrame) {
    mGame->mCamera.mGameMode = 0;
    mGame->mRobotControlWhileEditing = 1;
    mGame->ShowRecordingMessage("SCENE NOT SAVED: here");
    Pass();
    const TextRecords& messages = mGame->mTexts[kSceneBatchStatusMessages];
    EXPECT_EQ(Find(messages, "SCENE NOT SAVED: here"), 0);
    EXPECT_GE(Find(messages, "ROBOT CONTROL IS NOW ENABLED WHILE EDITING (CTRL + F2 or BACKQUOTE)"), 1);
    // Two seconds later only the scene's messages are left.
    const int32_t count = messages.GetCount();
    for (int i = 0; i < 70; ++i) Pass();
    EXPECT_EQ(Find(messages, "SCENE NOT SAVED: here"), -1);
    EXPECT_EQ(messages.GetCount(), count - 1);
}

TEST(HudLuaLines, TheNewestLineIsLowestAndTenAreShown) {
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    ZRKGame& game = world.Game();
    const TextRecords& lines = game.mTexts[kSceneBatchLuaOutput];
    game.DrawLuaMessages();
    EXPECT_EQ(lines.GetCount(), 0);

    // Twelve chunks' values and an error, each collected as a frame does.
    for (int k = 1; k <= 12; ++k) {
        ASSERT_TRUE(world.Lua().RunString("return 'line " + std::to_string(k) + "'", true));
        world.Lua().CollectOutput();
    }
    EXPECT_FALSE(world.Lua().RunString("return nothing_here()", true));
    world.Lua().CollectOutput();
    game.DrawLuaMessages();
    ASSERT_EQ(lines.GetCount(), 10);
    const float bottom = static_cast<float>(game.mWindowHeight) - 20.0f;
    EXPECT_NE(lines.GetText(0).find("nothing_here"), std::string::npos);
    EXPECT_EQ(lines[0].mPosition.mY, bottom);
    for (int32_t k = 1; k < 10; ++k) {
        EXPECT_EQ(lines.GetText(k), "line " + std::to_string(13 - k)) << k;
        EXPECT_EQ(lines[k].mPosition.mX, 50.0f);
        EXPECT_EQ(lines[k].mPosition.mY, bottom - 12.0f * k);
        EXPECT_EQ(lines[k].mSize, 8.0f);
        EXPECT_EQ(lines[k].mColor.mBlue, 255);
    }
    // The oldest of ten stands at the window height - 128.
    EXPECT_EQ(lines[9].mPosition.mY, static_cast<float>(game.mWindowHeight) - 128.0f);

    world.Lua().ClearOutput();
    game.DrawLuaMessages();
    EXPECT_EQ(lines.GetCount(), 0);
}
