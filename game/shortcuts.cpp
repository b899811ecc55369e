// The keyboard of a frame with due ticks: the mode keys that switch between
// game and edit mode and open the editor windows, the debug-drawing switches
// of edit mode, and the shortcuts for quitting, pausing, restarting, replays,
// recordings, frame capture, the log panel and parallelism. Every key is read
// on keyboard 0; a chord is the exact set of keys held.
#include <SDL.h>

#include "game/zrk_game.h"
#include "robots/lua_manager.h"
#include "scene/physics_settings.h"

namespace ZRK {

namespace {

// G steps through kinds 0 to 9 and H through decimals 0 to 6; both counters wrap by these
// constants.
const int32_t kStatisticsOverlayKinds = 10;
const int32_t kOverlayDecimalsCount = 7;

// A chord of either side's Ctrl with the key.
bool CtrlChordPressed(const InputDevices& in, int32_t key) {
    // SDL gives the two Ctrl keys separate key codes, so a shortcut meant for either needs one
    // chord test per side.
    return in.IsChordPressed(0, SDLK_LCTRL, key) || in.IsChordPressed(0, SDLK_RCTRL, key);
}

bool CtrlChordReleased(const InputDevices& in, int32_t key) {
    return in.IsChordReleased(0, SDLK_LCTRL, key) || in.IsChordReleased(0, SDLK_RCTRL, key);
}

// The on-screen Lua output lines emptied.
void ClearLuaOutput() {
    if (gLuaManager) gLuaManager->ClearOutput();
}

}  // namespace

// The tests run one after another on the same input, and each sees the mode left by those before
// it. F2 is the only key here that can return to game mode; F3 to F8 lead to edit mode or stay in
// it.
void ZRKGame::HandleModeKeys() {
    const InputDevices& in = mInput;
    EditWindowManager& windows = mWindowManager;
    // A reference and not a copy, because ShowHideRobotEditor changes the same field and the page
    // check further down must see that change.
    uint8_t& gameMode = mCamera.mGameMode;

    if (in.IsChordPressed(0, SDLK_F2)) {
        if (gameMode) {
            // The scenario page is not where F2 opens the editor.
            if (mEditState.mEditWhat == 9) {
                mEditState.mEditWhat = 0;
                mEditState.mModifierMode = 0;
            }
            gameMode = 0;
            windows.ShowRemembered();
            windows.ShowEditPage(mEditState.mEditWhat);
        } else {
            gameMode = 1;
            windows.HideAll();
        }
    }
    if (!gameMode && (CtrlChordPressed(in, SDLK_F2) || in.IsChordPressed(0, SDLK_BACKQUOTE)))
        mRobotControlWhileEditing = mRobotControlWhileEditing ? 0 : 1;
    if (in.IsChordPressed(0, SDLK_F3)) {
        // From game mode F3 enters edit mode with the last page, even page 9, which F2 would
        // replace by 0. In edit mode it hides the windows or brings the remembered ones back.
        if (gameMode) {
            gameMode = 0;
            windows.ShowRemembered();
            windows.ShowEditPage(mEditState.mEditWhat);
        } else if (!windows.mAllHidden) {
            windows.HideAll();
        } else {
            windows.ShowRemembered();
        }
    }
    if (in.IsChordPressed(0, SDLK_LSHIFT, SDLK_F3) || in.IsChordPressed(0, SDLK_RSHIFT, SDLK_F3)) ClearLuaOutput();
    if (in.IsChordPressed(0, SDLK_F4)) {
        gameMode = 0;
        windows.ToggleTextureLibrary();
    }
    if (in.IsChordPressed(0, SDLK_F5)) {
        gameMode = 0;
        windows.ToggleLuaConsole();
    }
    if (in.IsChordPressed(0, SDLK_F6)) {
        gameMode = 0;
        windows.ToggleEdyBuilder();
    }
    // F7 sets mEditWhat to 4 without showing its page; the page check below does that in the same
    // call if the windows are not hidden.
    if (in.IsChordPressed(0, SDLK_F7)) ShowHideRobotEditor();
    if (in.IsChordPressed(0, SDLK_F8)) {
        gameMode = 0;
        windows.ToggleRobotLibrary();
    }
    // The edit page always matches the edit mode.
    if (!windows.mAllHidden && !gameMode) windows.ShowEditPage(mEditState.mEditWhat);
    // Tested as single keys and not as a chord, so Ctrl+F3 also reloads while further keys such as
    // Shift are held.
    if (in.IsKeyPressed(0, SDLK_F3) && (in.IsKeyDown(0, SDLK_LCTRL) || in.IsKeyDown(0, SDLK_RCTRL)) &&
        !windows.mAllHidden) {
        windows.ReloadAll();
        ClearLuaOutput();
    }
}

void ZRKGame::HandleToggleKeys() {
    const InputDevices& in = mInput;
    DrawOptions& options = mDrawOptions;
    struct Toggle {
        int32_t mKey;
        bool DrawOptions::*mSwitch;
    };
    static const Toggle kToggles[] = {
        {SDLK_t, &DrawOptions::mTerrain},          {SDLK_y, &DrawOptions::mGrid},
        {SDLK_x, &DrawOptions::mToySprings},       {SDLK_c, &DrawOptions::mToyContacts},
        {SDLK_v, &DrawOptions::mToyPoints},        {SDLK_b, &DrawOptions::mToyDiagonals},
        {SDLK_n, &DrawOptions::mToyImpulses},      {SDLK_m, &DrawOptions::mToyMoveVectors},
        {SDLK_COMMA, &DrawOptions::mToyMeshSprings}, {SDLK_PERIOD, &DrawOptions::mToyMeshVelocities},
        {SDLK_j, &DrawOptions::mJoints},           {SDLK_l, &DrawOptions::mToyPiles},
    };
    for (const Toggle& toggle : kToggles)
        if (in.IsChordPressed(0, toggle.mKey)) options.*toggle.mSwitch = !(options.*toggle.mSwitch);
    if (in.IsChordPressed(0, SDLK_LCTRL, SDLK_BACKSPACE)) options.mDoRenderScene = !options.mDoRenderScene;

    // The kind decides three switches outright and overwrites what N, X and J set. Stepping from 3
    // to 4 turns impulses off and springs on; from 9 the kind wraps to 0 and all three are off.
    if (in.IsKeyPressed(0, SDLK_g)) {
        mStatisticsOverlayKind = (mStatisticsOverlayKind + 1) % kStatisticsOverlayKinds;
        options.mToyImpulses = mStatisticsOverlayKind == 3;
        options.mToySprings = mStatisticsOverlayKind == 4;
        options.mJoints = mStatisticsOverlayKind == 5;
    }
    if (in.IsKeyPressedOrRepeated(0, SDLK_h)) mOverlayDecimals = (mOverlayDecimals + 1) % kOverlayDecimalsCount;
}

void ZRKGame::StartReplay() {
    mWindowManager.HideAll();
    Replay();
    mFastReplay = false;
}

void ZRKGame::HandleShortcutKeys() {
    const InputDevices& in = mInput;

    if (in.IsChordPressed(0, SDLK_LALT, SDLK_F4) || in.IsChordPressed(0, SDLK_RALT, SDLK_F4)) mQuit = true;
    // Without the focus test, typing a p into an editor page would pause the game.
    if (in.IsKeyPressed(0, SDLK_p) && !IsAnyWindowFocused()) mPaused = mPaused ? 0 : 1;
    if (CtrlChordReleased(in, SDLK_r) || in.IsChordReleased(0, SDLK_F9)) {
        Clear(false);
        mFastReplay = false;
    }
    if (in.IsChordReleased(0, SDLK_F10)) StartReplay();
    // A replay that used up its keys starts over.
    if (mReplaying && mTick >= mRecordedKeyBlocks.mCount) Clear(true);
    // StartReplay comes first because Replay makes the finished run's samples the reference, and
    // SaveRecording writes that reference.
    if (in.IsChordReleased(0, SDLK_F11)) {
        StartReplay();
        SaveRecording();
    }
    // Loading comes after StartReplay, or Replay could replace the loaded reference samples with
    // those of the finished run.
    if (in.IsChordReleased(0, SDLK_F12)) {
        StartReplay();
        LoadRecording();
        mFastReplay = false;
    }
    if (in.IsChordReleased(0, SDLK_RCTRL, SDLK_RSHIFT, SDLK_F12) ||
        in.IsChordReleased(0, SDLK_LCTRL, SDLK_LSHIFT, SDLK_F12)) {
        // StartReplay switches mFastReplay off, so it is set to true only afterwards.
        StartReplay();
        LoadRecording();
        mFastReplay = true;
    }
    if (CtrlChordReleased(in, SDLK_F12)) {
        mWindowManager.HideAll();
        CreateRecordingFolder();
        mFastReplay = false;
    }
    if (CtrlChordPressed(in, SDLK_F1) || in.IsChordPressed(0, SDLK_RCTRL, SDLK_RSHIFT, SDLK_F1))
        mLogPanelShown = mLogPanelShown ? 0 : 1;
    if (in.IsChordPressed(0, SDLK_LCTRL, SDLK_LSHIFT, SDLK_F1))
        gPhysicsSettings->mParallelism = gPhysicsSettings->mParallelism ? 0 : 1;
}

}  // namespace ZRK
