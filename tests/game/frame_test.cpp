#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "game/zrk_game.h"
#include "scene/physics_settings.h"

using namespace ZRK;

namespace {

// A game of its own for each test, driven by a synthetic clock; the global one
// is put back afterwards.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = gGame;
        mGame = new ZRKGame();
        mGame->mInput.Reset();
        mGame->Scene::SetPhysicsFrequency(210);
        mGame->mLastTicks = 1000;
    }
    void TearDown() override {
        delete mGame;
        gGame = mSaved;
    }
    KeyboardState& Keys() { return *mGame->mInput.mKeyboards[0]; }
    // Runs one pass `ms` milliseconds after the previous one; the ticks stepped.
    int Pass(unsigned int ms) {
        int before = mGame->mTick;
        mNow += ms;
        mGame->Frame(mNow);
        return mGame->mTick - before;
    }

    ZRKGame* mSaved = nullptr;
    ZRKGame* mGame = nullptr;
    unsigned int mNow = 1000;
};

}  // namespace

TEST_F(FrameTest, ElapsedTimeBecomesWholeTicksWithTheFractionCarried) {
    // 210 Hz, one pass every 10 ms: 2, 2, ..., and a third tick every tenth pass.
    int total = 0;
    for (int pass = 0; pass < 100; ++pass) {
        mNow += 10;
        mGame->AdvanceTime(mNow);
        EXPECT_GE(mGame->mStepsThisFrame, 2u);
        EXPECT_LE(mGame->mStepsThisFrame, 3u);
        total += static_cast<int>(mGame->mStepsThisFrame);
    }
    EXPECT_EQ(total, 210);  // 21 ticks per 100 ms
    EXPECT_EQ(mGame->mFps, 100);
}

TEST_F(FrameTest, TimeStepTable) {
    struct Case {
        const char* name;
        unsigned int delta;
        float carriedIn;
        unsigned int expectedSteps;
    };
    const float tick = 1000.0f / 210.0f;
    const Case cases[] = {
        {"nothing due", 4, 0, 0},
        {"one tick exactly", 5, 0, 1},
        {"500 ms are capped at frequency / 30", 500, 0, 7},
        {"the carry completes a tick", 1, tick - 0.5f, 1},
    };
    for (const Case& c : cases) {
        mGame->mTimeAccumulatorMs = c.carriedIn;
        mNow += c.delta;
        mGame->AdvanceTime(mNow);
        EXPECT_EQ(mGame->mStepsThisFrame, c.expectedSteps) << c.name;
        EXPECT_GE(mGame->mTimeAccumulatorMs, 0.0f) << c.name;
        EXPECT_LT(mGame->mTimeAccumulatorMs, tick) << c.name;  // only the fraction is kept
    }
    // A clock that goes backwards drops the accumulated time and runs nothing.
    mGame->mTimeAccumulatorMs = 3;
    mGame->AdvanceTime(mNow - 100);
    EXPECT_EQ(mGame->mStepsThisFrame, 0u);
    EXPECT_EQ(mGame->mTimeAccumulatorMs, 0.0f);
    EXPECT_EQ(mGame->mLastDeltaMs, 0);
}

// A pass that ends before the next tick is due waits for it, in whole
// milliseconds rounded up, and then finds the tick due; captured frames and
// a frame that copied a changed page go on at once; the time step counts the
// waited time like any other.
TEST_F(FrameTest, APassWaitsForTheNextTickUnlessAPageChangedOrFramesAreCaptured) {
    const float tick = 1000.0f / 210.0f;  // 4.76 ms
    mNow += 1;
    mGame->AdvanceTime(mNow);  // 1 ms in: no tick yet
    EXPECT_EQ(mGame->mStepsThisFrame, 0u);
    EXPECT_EQ(mGame->GetWaitForNextTickMs(mNow), 4u);      // 3.76 ms left
    EXPECT_EQ(mGame->GetWaitForNextTickMs(mNow + 2), 2u);  // the frame took 2 ms
    EXPECT_EQ(mGame->GetWaitForNextTickMs(mNow + 4), 0u);  // due already
    mGame->AdvanceTime(mNow + mGame->GetWaitForNextTickMs(mNow));
    EXPECT_EQ(mGame->mStepsThisFrame, 1u);
    EXPECT_GT(mGame->mTimeAccumulatorMs, 0.0f);  // the rounding is carried
    EXPECT_LT(mGame->mTimeAccumulatorMs, 1.0f);
    const unsigned int now = mGame->mLastTicks;
    EXPECT_EQ(mGame->GetWaitForNextTickMs(now), static_cast<unsigned int>(std::ceil(tick - mGame->mTimeAccumulatorMs)));

    mGame->mWindowManager.mPageChanged = true;
    EXPECT_EQ(mGame->GetWaitForNextTickMs(now), 0u);
    mGame->mWindowManager.mPageChanged = false;
    mGame->mCaptureFrames = true;
    EXPECT_EQ(mGame->GetWaitForNextTickMs(now), 0u);
    mGame->mCaptureFrames = false;
    EXPECT_EQ(mGame->GetWaitForNextTickMs(now - 1), 0u);  // a clock gone backwards
}

// Without vertical sync a frame waits for a display refresh (60 a second)
// after its start as well as for the next tick; the ticks of the waited time
// all run in the next frame, and a changed page still goes on at once.
TEST_F(FrameTest, WithoutVerticalSyncFramesAreSpacedByARefresh) {
    mGame->mPaceFrames = true;
    mNow += 1;
    mGame->AdvanceTime(mNow);
    const unsigned int start = mGame->mLastTicks;
    EXPECT_EQ(mGame->GetWaitForNextTickMs(start), 17u);      // 16.67 ms, rounded up
    EXPECT_EQ(mGame->GetWaitForNextTickMs(start + 10), 7u);  // the frame took 10 ms
    EXPECT_EQ(mGame->GetWaitForNextTickMs(start + 17), 0u);  // the refresh is past, three ticks due
    mGame->AdvanceTime(start + 17);
    EXPECT_EQ(mGame->mStepsThisFrame, 3u);  // 17 ms of 4.76 ms ticks, with the 1 ms before
    mGame->mWindowManager.mPageChanged = true;
    EXPECT_EQ(mGame->GetWaitForNextTickMs(mGame->mLastTicks), 0u);
}

TEST_F(FrameTest, SpeedPauseSingleStepAndCapture) {
    EXPECT_EQ(Pass(500), 7);

    Keys().KeyDown(SDLK_LCTRL);
    Keys().KeyDown(SDLK_f);
    EXPECT_EQ(Pass(500), 14);
    Keys().KeyDown(SDLK_LSHIFT);
    EXPECT_EQ(Pass(500), 70);
    Keys().KeyUp(SDLK_LSHIFT);
    Keys().KeyDown(SDLK_RSHIFT);  // left Ctrl with right Shift is no chord
    EXPECT_EQ(Pass(500), 7);
    Keys().KeyUp(SDLK_RSHIFT);
    Keys().KeyUp(SDLK_LCTRL);
    Keys().KeyUp(SDLK_f);

    Keys().KeyDown(SDLK_o);  // pause
    EXPECT_EQ(Pass(500), 0);
    EXPECT_TRUE(mGame->mPaused);
    EXPECT_EQ(Pass(500), 0);
    Keys().KeyDown(SDLK_o);  // auto-repeat of O: one step
    EXPECT_EQ(Pass(500), 1);
    Keys().KeyUp(SDLK_o);
    Keys().KeyDown(SDLK_d);  // while paused, W, A, S and D step too
    EXPECT_EQ(Pass(500), 1);
    mGame->mPaused = 0;

    // While frames are captured every pass runs exactly frequency / 30 ticks.
    mGame->mCaptureFrames = true;
    EXPECT_EQ(Pass(1), 7);
    EXPECT_EQ(Pass(900), 7);
}

TEST_F(FrameTest, HoldingEscapeQuitsAfterTheLimit) {
    EXPECT_EQ(mGame->mEscapeHoldCounter, 2000u);  // the prompt shows until a pass with ticks
    Pass(5);
    EXPECT_EQ(mGame->mEscapeHoldCounter, 0u);
    Keys().KeyDown(SDLK_ESCAPE);
    int passes = 0;
    while (!mGame->mQuit && passes < 100) {
        Pass(1000 / 30 + 1);  // 7 ticks a pass: +70
        ++passes;
    }
    EXPECT_TRUE(mGame->mQuit);
    EXPECT_EQ(passes, 29);  // 29 x 70 = 2030 >= 2000
    EXPECT_EQ(Pass(100), 0);  // a quitting game does nothing

    ZRKGame* game = mGame;
    game->mQuit = false;
    game->mEscapeHoldCounter = 0;
    Keys().KeyDown(SDLK_ESCAPE);
    Pass(100);
    EXPECT_EQ(game->mEscapeHoldCounter, 70u);
    Keys().KeyUp(SDLK_ESCAPE);
    Pass(100);
    EXPECT_EQ(game->mEscapeHoldCounter, 0u);  // releasing resets

    game->mWindowManager.mHelpShown = true;  // never quits while the help is shown
    Keys().KeyDown(SDLK_ESCAPE);
    for (int i = 0; i < 40; ++i) Pass(100);
    EXPECT_FALSE(game->mQuit);
}

TEST_F(FrameTest, ScenarioEditingNeverAdvancesTheScene) {
    mGame->mCamera.mGameMode = 0;
    mGame->mEditState.mEditWhat = 9;
    EXPECT_EQ(Pass(500), 0);
    mGame->mEditState.mEditWhat = 2;
    EXPECT_EQ(Pass(500), 7);
}

TEST_F(FrameTest, CameraZoomKeysAndFloor) {
    Pass(1);
    mGame->mCamera.mGameMode = 0;
    mGame->mCamera.mTargetZoom = 0.0052f;
    Keys().KeyDown(SDLK_EQUALS);
    Pass(100);
    EXPECT_FLOAT_EQ(mGame->mCamera.mTargetZoom, 0.0052f * 0.97f);
    Pass(100);
    EXPECT_FLOAT_EQ(mGame->mCamera.mTargetZoom, 0.005f);  // never below 0.005
    Keys().KeyUp(SDLK_EQUALS);
    Keys().KeyDown(SDLK_z);
    Pass(100);
    EXPECT_FLOAT_EQ(mGame->mCamera.mTargetZoom, 1.5f);
    // The camera target travels in the key block, so that a replay shows it.
    EXPECT_FLOAT_EQ(mGame->mKeyBlock.GetFloat(kKeyBlockCameraTarget + 8), 1.5f);
}

TEST_F(FrameTest, CapturedPicturesAreNumberedInTheCaptureFolder) {
    mGame->mCaptureFolder = "\\data\\Recordings\\recording 2012-10-06--14-05-09\\";
    mGame->mCaptureCounter = 42;
    EXPECT_EQ(mGame->GetRecordFrameFileName(),
              "\\data\\Recordings\\recording 2012-10-06--14-05-09\\zrk_rec_frm_00042.jpg");
}

TEST_F(FrameTest, CursorFollowsTheModeWithoutAFocusedWindow) {
    mGame->mCurrentCursor = kCursorHand;
    Pass(100);
    EXPECT_EQ(mGame->mCurrentCursor, kCursorCrosshair);  // game mode
    mGame->mCamera.mGameMode = 0;
    Pass(100);
    EXPECT_EQ(mGame->mCurrentCursor, kCursorArrow);  // edit mode
}
