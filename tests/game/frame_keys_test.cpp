/*
 * Feeds key and mouse events into a whole game, runs its frames on a made-up clock and checks what
 * the editor, the replays and the robot's recorded keys make of them. The fixture holds keys in
 * the game's first keyboard, and each pass moves the clock and runs one frame, which reads the
 * input and steps the world by a known number of ticks. Most tests press a chord over two passes,
 * one with the keys down and one with them up, and compare the game's switches, windows or tick
 * count afterwards. State carries over between chords, so many case tables work only in their
 * given order. The last test needs no game: it applies input straight to a camera.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "game/zrk_game.h"
#include "scene/physics_settings.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_html_engine.h"

using namespace ZRK;
using ZRK::test::EditorTextures;
using ZRK::test::FakeHtmlCore;
using ZRK::test::FakeHtmlView;

namespace {

// A game of its own with the eighteen editor windows on a fake HTML engine,
// driven by a synthetic clock; the global game is put back afterwards.
class FrameKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        mSaved = gGame;
        mGame = new ZRKGame();
        // The fake core has to be in place before the first pass, which creates the windows on it.
        mGame->mWindowManager.mWebCore = new FakeHtmlCore();
        mGame->mInput.Reset();
        // The tick counts in these tests follow from 210 ticks a second: 34 ms give 7.14, so 7
        // ticks, and 10 ms give 2.1, so 2.
        mGame->Scene::SetPhysicsFrequency(210);
        // The game's last time is set to the clock's start, so the first pass sees no time gone
        // by.
        mGame->mLastTicks = mNow;
        Pass(0);  // start-up: the windows are made
        ASSERT_EQ(mGame->mWindowManager.mWindows.mCount, 18);
    }
    void TearDown() override {
        delete mGame;
        gGame = mSaved;
    }

    KeyboardState& Keys() { return *mGame->mInput.mKeyboards[0]; }
    // One pass `ms` milliseconds after the previous one (34 ms: 7 ticks).
    void Pass(unsigned int ms = 34) {
        mNow += ms;
        mGame->Frame(mNow);
    }
    // The keys go down in order in one pass and up in reverse order in the next.
    void Chord(const std::vector<int>& keys) {
        // Both the press and the release get a frame, so keys that act on either one are covered.
        // The world moves on by two passes, 14 ticks, during a chord. Modifiers are listed first
        // and so are released last.
        for (int key : keys) Keys().KeyDown(key);
        Pass();
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) Keys().KeyUp(*it);
        Pass();
    }
    EditWindow* Kind(int32_t kind) { return mGame->mWindowManager.FindKind(kind); }
    bool GameMode() const { return mGame->mCamera.mGameMode != 0; }
    bool AllHidden() const { return mGame->mWindowManager.mAllHidden; }
    // Counts the load calls that the fake view recorded. The cast holds because the views come
    // from the fake core; the count only grows, so tests compare it with an earlier value.
    int LoadsOf(int32_t index) {
        EditWindow* window = mGame->mWindowManager.mWindows[index];
        return static_cast<int>(static_cast<FakeHtmlView*>(window->mView)->CallsStartingWith("load").size());
    }
    // Back to game mode with every window hidden and the edit mode given.
    void Reset(int editWhat) {
        // The state is set directly, not by keys, so a test does not depend on the very keys it
        // checks.
        mGame->mCamera.mGameMode = 1;
        mGame->mWindowManager.HideAll();
        mGame->mEditState.mEditWhat = editWhat;
    }

    EditorTextures mTextures;
    ZRKGame* mSaved = nullptr;
    ZRKGame* mGame = nullptr;
    unsigned int mNow = 1000;
};

}  // namespace

TEST_F(FrameKeysTest, ModeKeysOpenTheEditorAndSwitchModes) {
    struct Case {
        const char* name;
        int key;
        int editWhatBefore;
        int editWhatAfter;
        int32_t kindShown;  // -1: the edit page of the mode
    };
    // F2 leaves mode 9 for 0 but keeps mode 3, and F7 moves to mode 4 along with showing the robot
    // editor. The other keys keep the mode they find.
    const Case cases[] = {
        {"F2 leaves the scenario page", SDLK_F2, 9, 0, -1},
        {"F2", SDLK_F2, 3, 3, -1},
        {"F3", SDLK_F3, 5, 5, -1},
        {"F4", SDLK_F4, 2, 2, kEditWindowTextureLibrary},
        {"F5", SDLK_F5, 2, 2, kEditWindowLuaConsole},
        {"F6", SDLK_F6, 2, 2, kEditWindowEdyBuilder},
        {"F7", SDLK_F7, 2, 4, kEditWindowRobotEditor},
        {"F8", SDLK_F8, 2, 2, kEditWindowRobotLibrary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.editWhatBefore);
        Chord({c.key});
        EXPECT_FALSE(GameMode());
        EXPECT_EQ(mGame->mEditState.mEditWhat, c.editWhatAfter);
        EXPECT_FALSE(AllHidden());
        // For -1 the window is the edit page whose index is the mode after the key, not before it.
        EditWindow* shown = c.kindShown < 0 ? mGame->mWindowManager.mWindows[c.editWhatAfter] : Kind(c.kindShown);
        EXPECT_EQ(shown->mVisible, 1);
    }

    // F2 in edit mode goes back to the game and hides everything.
    Reset(2);
    // The first F2 enters edit mode from the reset state and the second one leaves it.
    Chord({SDLK_F2});
    Chord({SDLK_F2});
    EXPECT_TRUE(GameMode());
    EXPECT_TRUE(AllHidden());
    // F3 in edit mode hides and shows the windows, staying in edit mode.
    Chord({SDLK_F3});
    ASSERT_FALSE(AllHidden());
    Chord({SDLK_F3});
    EXPECT_TRUE(AllHidden());
    EXPECT_FALSE(GameMode());
    Chord({SDLK_F3});
    EXPECT_FALSE(AllHidden());
    EXPECT_EQ(mGame->mWindowManager.mWindows[2]->mVisible, 1);
}

TEST_F(FrameKeysTest, F5GivesTheLuaConsoleTheFocus) {
    // The mouse lies away from the console: what is typed next still goes to
    // it and not to the robot, until the mouse moves.
    Reset(2);
    // Without this, edit mode alone would keep the Up key from the robot, and the check below
    // would pass whatever the focus did.
    mGame->mRobotControlWhileEditing = 1;
    Chord({SDLK_F5});
    Pass();
    EditWindowManager& windows = mGame->mWindowManager;
    ASSERT_TRUE(mGame->IsAnyWindowFocused());
    EXPECT_EQ(windows.GetFocused(), Kind(kEditWindowLuaConsole));
    Keys().KeyDown(SDLK_UP);
    Pass();
    // The last recorded block is what the robot was given for the latest tick; the held Up key
    // must not be in it.
    EXPECT_EQ(mGame->mRecordedKeyBlocks.Last().mBytes[kKeyBlockUp + kKeyDown], 0);
    Keys().KeyUp(SDLK_UP);
    Pass();
    // Any movement hands the focus back to the place under the mouse, which is away from the
    // console. Two passes follow before the focus is checked.
    mGame->mInput.mMice[0]->Motion(3, 4);
    Pass();
    Pass();
    EXPECT_FALSE(mGame->IsAnyWindowFocused());
    mGame->mRobotControlWhileEditing = 0;
}

TEST_F(FrameKeysTest, CtrlF3ReloadsThePagesOnlyWhileWindowsShow) {
    Reset(2);
    const int loads = LoadsOf(2);
    Chord({SDLK_LCTRL, SDLK_F3});  // all hidden: neither reloads nor shows
    EXPECT_TRUE(AllHidden());
    EXPECT_EQ(LoadsOf(2), loads);
    Chord({SDLK_F3});
    ASSERT_FALSE(AllHidden());
    // The right Ctrl key works like the left one, and the chord's two passes must bring just one
    // reload.
    Chord({SDLK_RCTRL, SDLK_F3});
    EXPECT_FALSE(AllHidden());
    EXPECT_EQ(LoadsOf(2), loads + 1);
}

TEST_F(FrameKeysTest, RobotControlWhileEditingTogglesOnlyInEditMode) {
    Reset(2);
    Chord({SDLK_BACKQUOTE});  // game mode: nothing
    EXPECT_EQ(mGame->mRobotControlWhileEditing, 0);
    Chord({SDLK_F2});
    struct Case {
        std::vector<int> keys;
        uint8_t after;
    };
    // The cases run in order from 0: the two Ctrl+F2 chords switch it on and off, the lone key
    // switches it on, and the two chords with an extra Shift must leave it at 1.
    const Case cases[] = {{{SDLK_LCTRL, SDLK_F2}, 1}, {{SDLK_RCTRL, SDLK_F2}, 0}, {{SDLK_BACKQUOTE}, 1},
                          {{SDLK_LSHIFT, SDLK_BACKQUOTE}, 1}, {{SDLK_LCTRL, SDLK_RSHIFT, SDLK_F2}, 1}};
    for (const Case& c : cases) {
        Chord(c.keys);
        EXPECT_EQ(mGame->mRobotControlWhileEditing, c.after);
        EXPECT_FALSE(GameMode());  // Ctrl+F2 is not F2
    }
}

TEST_F(FrameKeysTest, ToggleKeysFlipTheirSwitchInEditModeAlone) {
    struct Case {
        std::vector<int> keys;
        // A pointer to member lets one loop check every key against its own switch.
        bool DrawOptions::*option;
    };
    const Case cases[] = {
        {{SDLK_t}, &DrawOptions::mTerrain},        {{SDLK_y}, &DrawOptions::mGrid},
        {{SDLK_x}, &DrawOptions::mToySprings},     {{SDLK_c}, &DrawOptions::mToyContacts},
        {{SDLK_v}, &DrawOptions::mToyPoints},      {{SDLK_b}, &DrawOptions::mToyDiagonals},
        {{SDLK_n}, &DrawOptions::mToyImpulses},    {{SDLK_m}, &DrawOptions::mToyMoveVectors},
        {{SDLK_COMMA}, &DrawOptions::mToyMeshSprings}, {{SDLK_PERIOD}, &DrawOptions::mToyMeshVelocities},
        {{SDLK_j}, &DrawOptions::mJoints},         {{SDLK_l}, &DrawOptions::mToyPiles},
        {{SDLK_LCTRL, SDLK_BACKSPACE}, &DrawOptions::mDoRenderScene},
    };
    DrawOptions& options = mGame->mDrawOptions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys[0]);
        Reset(2);
        const bool before = options.*c.option;
        Chord(c.keys);  // game mode: nothing
        EXPECT_EQ(options.*c.option, before);
        // Edit mode is entered directly so that the windows stay hidden and none can take the
        // focus, which would stop the toggles.
        mGame->mCamera.mGameMode = 0;
        Chord(c.keys);
        EXPECT_EQ(options.*c.option, !before);
        // Shift stays down around the whole chord, so the switch must keep the value that the
        // chord before gave it.
        Keys().KeyDown(SDLK_LSHIFT);  // with another key held: no chord
        Chord(c.keys);
        Keys().KeyUp(SDLK_LSHIFT);
        EXPECT_EQ(options.*c.option, !before);
        options.*c.option = before;
    }
}

TEST_F(FrameKeysTest, GCyclesTheOverlayKindsAndHTheDecimals) {
    mGame->mCamera.mGameMode = 0;
    for (int press = 1; press <= 10; ++press) {
        Keys().KeyDown(SDLK_LSHIFT);  // G works whatever else is held
        Chord({SDLK_g});
        Keys().KeyUp(SDLK_LSHIFT);
        // There are ten kinds, 0 to 9, so the tenth press comes back to 0. Kinds 3, 4 and 5 each
        // turn on one drawing option, and it must go off again at the next kind.
        const int kind = press % 10;
        EXPECT_EQ(mGame->mStatisticsOverlayKind, kind);
        EXPECT_EQ(mGame->mDrawOptions.mToyImpulses, kind == 3);
        EXPECT_EQ(mGame->mDrawOptions.mToySprings, kind == 4);
        EXPECT_EQ(mGame->mDrawOptions.mJoints, kind == 5);
    }
    for (int press = 1; press <= 7; ++press) {
        Chord({SDLK_h});
        // The decimals run from 0 to 6, and the seventh press returns to 0, where the check of the
        // repeated key begins.
        EXPECT_EQ(mGame->mOverlayDecimals, press % 7);
    }
    Keys().KeyDown(SDLK_h);
    Pass();
    // A second key-down without a release counts as another press: the decimals go from 0 to 1 and
    // then to 2.
    Keys().KeyDown(SDLK_h);  // auto-repeat
    Pass();
    Keys().KeyUp(SDLK_h);
    EXPECT_EQ(mGame->mOverlayDecimals, 2);
}

TEST_F(FrameKeysTest, WindowFocusKeepsModeKeysButStopsTogglesAndPause) {
    mGame->mCamera.mGameMode = 0;
    EditWindowManager& windows = mGame->mWindowManager;
    windows.ToggleLuaConsole();
    // The focus is set by index and not by the mouse, so the test does not depend on where windows
    // lie.
    windows.mFocus = windows.mWindows.IndexOf(Kind(kEditWindowLuaConsole));
    ASSERT_TRUE(mGame->IsAnyWindowFocused());
    Chord({SDLK_t});
    Chord({SDLK_p});
    EXPECT_FALSE(mGame->mDrawOptions.mTerrain);
    EXPECT_EQ(mGame->mPaused, 0);
    for (int32_t kind : {kEditWindowTextureLibrary, kEditWindowEdyBuilder, kEditWindowRobotLibrary}) {
        // Checked before every key, because a chord that lost the focus would make the next check
        // meaningless.
        ASSERT_TRUE(mGame->IsAnyWindowFocused());
        Chord({kind == kEditWindowTextureLibrary ? SDLK_F4 : kind == kEditWindowEdyBuilder ? SDLK_F6 : SDLK_F8});
        EXPECT_EQ(Kind(kind)->mVisible, 1) << kind;
    }
    Chord({SDLK_F7});
    EXPECT_EQ(Kind(kEditWindowRobotEditor)->mVisible, 1);
    // The console is already open, so F5 closes it here instead of showing it.
    Chord({SDLK_F5});
    EXPECT_EQ(Kind(kEditWindowLuaConsole)->mVisible, 0);

    // Without the focus P pauses and resumes.
    windows.HideAll();
    Chord({SDLK_p});
    EXPECT_EQ(mGame->mPaused, 1);
    Chord({SDLK_p});
    EXPECT_EQ(mGame->mPaused, 0);
}

TEST_F(FrameKeysTest, AltF4QuitsOnlyAsAnExactChord) {
    struct Case {
        std::vector<int> keys;
        bool quits;
    };
    const Case cases[] = {{{SDLK_LALT, SDLK_F4}, true},
                          {{SDLK_RALT, SDLK_F4}, true},
                          {{SDLK_LCTRL, SDLK_LALT, SDLK_F4}, false},
                          {{SDLK_F4}, false}};
    for (const Case& c : cases) {
        mGame->mQuit = false;
        for (int key : c.keys) Keys().KeyDown(key);
        Pass();
        // Checked while the keys are still down: the chord quits on the press. The flag is then
        // cleared so that the release pass and the next case start without it.
        EXPECT_EQ(mGame->mQuit, c.quits) << c.keys[0] << " + " << c.keys.size();
        for (int key : c.keys) Keys().KeyUp(key);
        mGame->mQuit = false;
        Pass();
    }
}

TEST_F(FrameKeysTest, RestartFiresOnTheReleasedChord) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, int>> events;  // down?, key, all in one pass
        bool restarts;
    };
    // What counts is that Ctrl and R are down together at some moment, so either may be released
    // first. Ctrl let go before R goes down never makes the chord, and an added Shift spoils it.
    const Case cases[] = {
        {"Ctrl+R", {{true, SDLK_LCTRL}, {true, SDLK_r}, {false, SDLK_r}, {false, SDLK_LCTRL}}, true},
        {"right Ctrl+R", {{true, SDLK_RCTRL}, {true, SDLK_r}, {false, SDLK_RCTRL}, {false, SDLK_r}}, true},
        {"F9", {{true, SDLK_F9}, {false, SDLK_F9}}, true},
        {"Ctrl released before R", {{true, SDLK_LCTRL}, {false, SDLK_LCTRL}, {true, SDLK_r}, {false, SDLK_r}}, false},
        {"Ctrl+Shift+R", {{true, SDLK_LCTRL}, {true, SDLK_LSHIFT}, {true, SDLK_r}, {false, SDLK_r},
                          {false, SDLK_LSHIFT}, {false, SDLK_LCTRL}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set as a probe: a restart clears the flag, and any other chord leaves it.
        mGame->mFastReplay = true;
        Pass();
        Pass();
        const int32_t before = mGame->mTick;
        // More than 7 ticks must have run, or a restarted count of 7 could hardly be told from one
        // that went on.
        ASSERT_GT(before, 7);
        for (const auto& event : c.events) {
            if (event.first)
                Keys().KeyDown(event.second);
            else
                Keys().KeyUp(event.second);
        }
        Pass();
        // A restart clears the world before the ticks of the pass.
        EXPECT_EQ(mGame->mTick, c.restarts ? 7 : before + 7);
        EXPECT_EQ(mGame->mFastReplay, !c.restarts);
        EXPECT_TRUE(mGame->mRecording);
    }
}

TEST_F(FrameKeysTest, ReplaysKeepTheFirstRunsSamplesAndStartOverAtTheirEnd) {
    mGame->Clear(false);  // a run starts from a restart, as its replay does
    while (mGame->mTick < 230) Pass();
    ASSERT_EQ(mGame->mDeterminismSamples.mCount, 3);  // ticks 0, 100, 200
    // The fast flag and the open console are set so that F10 has something to undo: it replays at
    // normal speed with all windows hidden.
    mGame->mFastReplay = true;
    mGame->mWindowManager.ToggleLuaConsole();
    Chord({SDLK_F10});
    // Read after the replay began, so any later growth would mean that a replay records keys of
    // its own.
    const int32_t recorded = mGame->mRecordedKeyBlocks.mCount;
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_FALSE(mGame->mFastReplay);
    EXPECT_TRUE(AllHidden());
    ASSERT_EQ(mGame->mReferenceSamples.mCount, 3);
    const int32_t lastChecksum = mGame->mReferenceSamples[2].mChecksum;

    // F10 again during the replay: the replay starts over, the reference stays the first run's.
    while (mGame->mTick < 120) Pass();
    // The replay is past tick 120 and has met the samples of ticks 0 and 100 but not 200. Had it
    // replaced the reference, fewer than three samples would remain. The chord's two passes give
    // at most 14 ticks, hence the bound of 20.
    Chord({SDLK_F10});
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_LT(mGame->mTick, 20);
    ASSERT_EQ(mGame->mReferenceSamples.mCount, 3);
    EXPECT_EQ(mGame->mReferenceSamples[2].mChecksum, lastChecksum);
    EXPECT_EQ(mGame->mRecordedKeyBlocks.mCount, recorded);

    // At the end of the recorded keys the replay starts over by itself.
    int32_t highest = 0;
    // The loop ends when the tick count falls, which marks the new start. Sixty passes of 7 ticks
    // make 420, more than the recorded run, so the bound ends the loop only if the replay never
    // starts over.
    for (int pass = 0; pass < 60 && mGame->mTick >= highest; ++pass) {
        highest = mGame->mTick;
        Pass();
    }
    // The highest count seen must reach the recorded length, which shows that the replay did not
    // start over early; the count after it is at most one pass old.
    EXPECT_GE(highest, recorded);
    EXPECT_LT(mGame->mTick, 8);
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_TRUE(mGame->mDeterminismOK);

    // Ctrl+Shift+F12 replays fast, F12 at normal speed (no file to load here).
    Chord({SDLK_LCTRL, SDLK_LSHIFT, SDLK_F12});
    EXPECT_TRUE(mGame->mFastReplay);
    EXPECT_TRUE(mGame->mReplaying);
    // Right Ctrl with left Shift is no chord, and it must not count as a plain F12 either, which
    // would clear the fast flag.
    Chord({SDLK_RCTRL, SDLK_LSHIFT, SDLK_F12});  // mixed sides: no chord
    EXPECT_TRUE(mGame->mFastReplay);
    Chord({SDLK_F12});
    EXPECT_FALSE(mGame->mFastReplay);
    EXPECT_TRUE(mGame->mReplaying);

    // Ctrl+R ends the replays.
    Chord({SDLK_LCTRL, SDLK_r});
    EXPECT_FALSE(mGame->mReplaying);
    EXPECT_TRUE(mGame->mRecording);
}

TEST_F(FrameKeysTest, LogPanelAndParallelismChords) {
    // The setting is global and outlives this test's game, so it is kept here and put back at the
    // end.
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    struct Case {
        std::vector<int> keys;
        uint8_t logPanel;
        uint8_t parallelismFlipped;
    };
    // The panel's state carries on from case to case: on, off, on, and then unchanged. With both
    // left keys the chord flips the parallelism instead of the panel, a second press flips it
    // back, and mixed sides do nothing.
    const Case cases[] = {
        {{SDLK_LCTRL, SDLK_F1}, 1, 0},
        {{SDLK_RCTRL, SDLK_F1}, 0, 0},
        {{SDLK_RCTRL, SDLK_RSHIFT, SDLK_F1}, 1, 0},
        {{SDLK_LCTRL, SDLK_LSHIFT, SDLK_F1}, 1, 1},
        {{SDLK_LCTRL, SDLK_LSHIFT, SDLK_F1}, 1, 0},
        {{SDLK_RCTRL, SDLK_LSHIFT, SDLK_F1}, 1, 0},
    };
    for (const Case& c : cases) {
        Chord(c.keys);
        EXPECT_EQ(mGame->mLogPanelShown, c.logPanel);
        EXPECT_EQ(gPhysicsSettings->mParallelism != parallelism, c.parallelismFlipped != 0);
        EXPECT_FALSE(mGame->mWindowManager.mHelpShown);  // Ctrl+F1 is not the help key
    }
    gPhysicsSettings->mParallelism = parallelism;
}

TEST_F(FrameKeysTest, RobotKeysReachEveryTickButPressesOnlyTheFirst) {
    // Clearing starts the recording anew, so the two blocks counted below are those of the next
    // pass alone.
    mGame->Clear(false);
    const KeyBlock* blocks = nullptr;
    Keys().KeyDown(SDLK_w);
    // The frame reads the keys once and then runs two ticks. The press must be in the first block
    // only, or one press would act twice, while the held state has to be in both.
    Pass(10);  // two ticks
    ASSERT_EQ(mGame->mRecordedKeyBlocks.mCount, 2);
    blocks = mGame->mRecordedKeyBlocks.mItems;
    EXPECT_EQ(blocks[0].mBytes[kKeyBlockUp + kKeyDowned], 1);
    EXPECT_EQ(blocks[0].mBytes[kKeyBlockUp + kKeyDown], 1);
    EXPECT_EQ(blocks[1].mBytes[kKeyBlockUp + kKeyDowned], 0);
    EXPECT_EQ(blocks[1].mBytes[kKeyBlockUp + kKeyDown], 1);
    EXPECT_EQ(blocks[1].GetAimPoint(), mGame->mMouseWorldPosition);

    struct Case {
        const char* name;
        uint8_t gameMode;
        uint8_t robotControlWhileEditing;
        bool focused;
        uint8_t down;
    };
    // W stays down from above through all the cases, so only the mode and the focus decide whether
    // the robot sees it.
    const Case cases[] = {
        {"game mode", 1, 0, false, 1},
        {"edit mode", 0, 0, false, 0},
        {"edit mode with robot control", 0, 1, false, 1},
        {"a focused window", 1, 0, true, 0},
    };
    EditWindowManager& windows = mGame->mWindowManager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mGame->mCamera.mGameMode = c.gameMode;
        mGame->mRobotControlWhileEditing = c.robotControlWhileEditing;
        if (c.focused) {
            windows.ToggleLuaConsole();
            windows.mFocus = windows.mWindows.IndexOf(Kind(kEditWindowLuaConsole));
        }
        Pass(10);
        const KeyBlock& last = mGame->mRecordedKeyBlocks.Last();
        EXPECT_EQ(last.mBytes[kKeyBlockUp + kKeyDown], c.down);
        // No case brings a new press: a key that was blocked for a while comes back as held, so
        // the robot does not take it for pressed again.
        EXPECT_EQ(last.mBytes[kKeyBlockUp + kKeyDowned], 0);
        windows.HideAll();
        Pass(10);  // the keys come back as held
    }
}

TEST_F(FrameKeysTest, AReplayDrivesTheRobotByTheRecordedKeys) {
    mGame->Clear(false);
    Keys().KeyDown(SDLK_d);
    Pass();
    Keys().KeyUp(SDLK_d);
    Pass();
    Chord({SDLK_F10});
    ASSERT_TRUE(mGame->mReplaying);
    // Keys pressed during the replay are not read: the block is the recorded one.
    Keys().KeyDown(SDLK_a);
    // The chord's passes have already played part of the recording. Clearing with true goes back
    // to its start and keeps replaying, so the next two ticks fall where D was held.
    mGame->Clear(true);
    Pass(10);
    // D is in the recording and A is held now: right without left shows that the block came from
    // the recording alone.
    EXPECT_EQ(mGame->mKeyBlock.mBytes[kKeyBlockRight + kKeyDown], 1);
    EXPECT_EQ(mGame->mKeyBlock.mBytes[kKeyBlockLeft + kKeyDown], 0);
}

TEST(RobotEditorViewKeys, ZoomAndMoveTheEditorsCamera) {
    InputDevices in;
    Camera camera;
    camera.mScale = VectorF(1, 1);
    camera.mZoom = 0.5f;
    // With a scale of (1, 1) this is (1 + 1) x 0.5 = 1, so an arrow moves the target by 7 across
    // or 5 up and down. It uses the camera's current zoom, which the cases leave at 0.5, not the
    // target zoom they set.
    const float s = 2 * 0.5f;  // squared scale length x zoom

    struct Case {
        const char* name;
        std::function<void(KeyboardState&, MouseState&)> input;
        float zoomBefore;
        float zoomAfter;
        VectorF move;
    };
    // A step of the wheel changes the zoom by 0.1 above 1 and by 0.03 from 1 down. Three steps
    // from 0.05 would give -0.04, so the floor of 0.005 holds. The drag moves the target against
    // the mouse: a motion of (10, -4) gives (-10, 4).
    const Case cases[] = {
        {"wheel up above 1", [](KeyboardState&, MouseState& m) { m.mWheel = 1; }, 2.0f, 1.9f, VectorF(0, 0)},
        {"wheel up at 1", [](KeyboardState&, MouseState& m) { m.mWheel = 1; }, 1.0f, 0.97f, VectorF(0, 0)},
        {"wheel down", [](KeyboardState&, MouseState& m) { m.mWheel = -1; }, 0.004f, 0.034f, VectorF(0, 0)},
        {"wheel up past the floor", [](KeyboardState&, MouseState& m) { m.mWheel = 3; }, 0.05f, 0.005f,
         VectorF(0, 0)},
        {"minus", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_MINUS); }, 0.97f, 1.0f, VectorF(0, 0)},
        {"keypad plus", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_KP_PLUS); }, 1.0f, 0.97f, VectorF(0, 0)},
        {"left", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_LEFT); }, 1, 1, VectorF(-7 * s, 0)},
        {"right", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_RIGHT); }, 1, 1, VectorF(7 * s, 0)},
        {"up", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_UP); }, 1, 1, VectorF(0, -5 * s)},
        {"down", [](KeyboardState& k, MouseState&) { k.KeyDown(SDLK_DOWN); }, 1, 1, VectorF(0, 5 * s)},
        {"Ctrl stops the arrows",
         [](KeyboardState& k, MouseState&) {
             k.KeyDown(SDLK_RCTRL);
             k.KeyDown(SDLK_DOWN);
         },
         1, 1, VectorF(0, 0)},
        {"Shift too",
         [](KeyboardState& k, MouseState&) {
             k.KeyDown(SDLK_LSHIFT);
             k.KeyDown(SDLK_LEFT);
         },
         1, 1, VectorF(0, 0)},
        {"right-button drag",
         [](KeyboardState&, MouseState& m) {
             m.ButtonDown(SDL_BUTTON_RIGHT, 1);
             m.Motion(10, -4);
         },
         1, 1, VectorF(-10 * s, 4 * s)},
        {"a left-button drag does not",
         [](KeyboardState&, MouseState& m) {
             m.ButtonDown(SDL_BUTTON_LEFT, 1);
             m.Motion(10, -4);
         },
         1, 1, VectorF(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys, buttons and wheel of the case before must be gone, or they would act again in this
        // one.
        in.Reset();
        camera.mTargetZoom = c.zoomBefore;
        camera.mTarget = VectorF(100, 50);
        c.input(*in.mKeyboards[0], *in.mMice[0]);
        ApplyRobotEditorViewKeys(camera, in);
        // The zoom is a sum of rounded steps and needs a tolerance; the target's values are whole
        // numbers that floats hold exactly.
        EXPECT_FLOAT_EQ(camera.mTargetZoom, c.zoomAfter);
        EXPECT_EQ(camera.mTarget.mX, 100 + c.move.mX);
        EXPECT_EQ(camera.mTarget.mY, 50 + c.move.mY);
    }
    // Z: the whole robot in view again.
    in.Reset();
    // The camera still carries the target of the last case, (100, 50), so the zeros below come
    // from this key.
    in.mKeyboards[0]->KeyDown(SDLK_z);
    ApplyRobotEditorViewKeys(camera, in);
    EXPECT_EQ(camera.mTargetZoom, 0.25f);
    EXPECT_EQ(camera.mTarget.mX, 0.0f);
    EXPECT_EQ(camera.mTarget.mY, 0.0f);
}
