// The game work of one pass of the main loop: first-frame start-up, the fixed
// time step, and the work of a pass with due ticks.
#include "foundation/files.h"
#include "foundation/profiler.h"
#include "game/zrk_game.h"
#include "robots/lua_api.h"
#include "robots/lua_manager.h"
#include "scene/physics_settings.h"
#include "scene/scene_file.h"

namespace ZRK {

// ticks is a clock reading in milliseconds, not a number of physics steps; AdvanceTime derives the
// steps from it. Start-up comes first because the later stages work on the scene and windows that
// InitLua creates. Once mQuit is set, further calls do nothing.
void ZRKGame::Frame(unsigned int ticks) {
    if (mQuit) return;
    if (!mInitialised) InitLua();
    if (!mRefusedSceneFile.empty()) {
        ShowRecordingMessage("SCENE NOT LOADED: " + mRefusedSceneFile);
        // Cleared after being shown, so one refused file is reported once and not on every pass.
        mRefusedSceneFile.clear();
    }
    AdvanceTime(ticks);
    // While frames are captured, the step count no longer depends on how long the pass took: a
    // frequency of 60 gives exactly 2 steps, or 1/30 second of game time per picture.
    if (mCaptureFrames) mStepsThisFrame = static_cast<unsigned int>(mPhysicsFrequency) / 30;
    if (mStepsThisFrame > 0) Update();
    // Runs even when no step was due, so a requested restart does not wait for the next Update.
    RunPendingRestart();
}

// Runs once, from the first Frame. The Lua interface must be registered before CreateDefaultScene,
// which builds the scenario's robots and with them runs their build scripts. If the Lua state
// fails to open, the scene and windows are still created.
void ZRKGame::InitLua() {
    // The Lua state with the math library alone, then the whole interface.
    if (gLuaManager && gLuaManager->Open()) RegisterLuaApi(*gLuaManager, this);
    CreateDefaultScene();
    LoadEditorBuilder();
    mWindowManager.CreateEditorWindows(mWindowWidth, mWindowHeight);
    SendEditPagesTheirControls();
    mInitialised = true;
}

// Turns elapsed milliseconds into whole physics steps and carries the remainder over. At a
// frequency of 60 a step lasts about 16.67 ms, so 40 ms give 2 steps and leave about 6.67 ms for
// the next pass.
void ZRKGame::AdvanceTime(unsigned int now) {
    mLastDeltaMs = 0;
    // The readings are unsigned, so subtracting a later one from an earlier one would wrap to a
    // huge delta.
    if (now < mLastTicks) {
        // The clock went backwards: the accumulated time is dropped.
        mTimeAccumulatorMs = 0;
        mStepsThisFrame = 0;
    } else {
        mLastDeltaMs = static_cast<int>(now - mLastTicks);
        mTimeAccumulatorMs = mTimeAccumulatorMs + static_cast<float>(mLastDeltaMs);
        const float tickMs = 1000.0f / static_cast<float>(mPhysicsFrequency);
        mStepsThisFrame = static_cast<unsigned int>(mTimeAccumulatorMs / tickMs);
        mTimeAccumulatorMs = mTimeAccumulatorMs - static_cast<float>(mStepsThisFrame) * tickMs;
    }
    // mFrameDeltas serves as a ring of the latest pass times, with the oldest entry overwritten
    // next. The frame rate comes from its average, which smooths out single slow passes.
    mFrameDeltaIndex += 1;
    if (mFrameDeltaIndex >= mFrameDeltas.mCount) mFrameDeltaIndex = 0;
    mLastTicks = now;
    mFrameDeltas[mFrameDeltaIndex] = mLastDeltaMs;
    int sum = 0;
    for (int32_t delta : mFrameDeltas) sum += delta;
    // Passes of under a millisecond on average keep the last figure.
    const int average = sum / mFrameDeltas.mCount;
    // An average of 16 ms gives 62. The test also prevents a division by zero.
    if (average > 0) mFps = 1000 / average;
    const unsigned int cap = static_cast<unsigned int>(mPhysicsFrequency) / 30;
    // Limits a pass to 1/30 second of game time. The surplus is dropped, not caught up, because
    // the accumulator has already been reduced: after a one-second stall at frequency 60, 2 steps
    // run instead of 60. A frequency below 30 makes the cap 0, and then no step would run.
    if (mStepsThisFrame > cap) mStepsThisFrame = cap;
}

int ZRKGame::GetSpeedMultiplier() const {
    const InputDevices& in = mInput;
    int multiplier = 1;
    if (in.IsChordHeld(0, SDLK_LCTRL, SDLK_f) || in.IsChordHeld(0, SDLK_RCTRL, SDLK_f)) multiplier = 2;
    // Tested after the two-key chord, so 10 wins when both match; fast replay overrides either.
    if (in.IsChordHeld(0, SDLK_LCTRL, SDLK_LSHIFT, SDLK_f) || in.IsChordHeld(0, SDLK_RCTRL, SDLK_RSHIFT, SDLK_f))
        multiplier = 10;
    if (mFastReplay && mReplaying) multiplier = 10;
    return multiplier;
}

// Input is handled in a fixed order: editor windows first, then scene tools and shortcuts, then
// the physics ticks, and last the camera and overlays. Each stage sees the focus, mode and pause
// state left by the ones before it.
void ZRKGame::Update() {
    if (mStepsThisFrame == 0) return;
    Profiler& stats = *gProfiler;
    InputDevices& in = mInput;

    // The profiler item's value storage is used here as two adjacent int32 fields, width then
    // height.
    int32_t* resolution = reinterpret_cast<int32_t*>(stats.mItems[kProfilerPictureResolution].mValue);
    resolution[0] = mWindowWidth;
    resolution[1] = mWindowHeight;
    stats.SetInt(kProfilerPhysicsFrequency, mPhysicsFrequency);
    stats.mItems[kProfilerParallelismEnabled].mValue[0] = gPhysicsSettings->mParallelism;

    // The mouse is not trusted until it has moved a few times.
    mPreviousMousePosition = mMousePosition;
    VectorI p = in.GetMousePosition(0);
    // Each pass with a changed position uses up one count. With a countdown of 3, the fourth such
    // pass ends the settling.
    if (p.mX != mMousePosition.mX || p.mY != mMousePosition.mY) {
        if (mMouseSettleCountdown > 0)
            --mMouseSettleCountdown;
        else
            mMouseSettling = false;
    }
    mMousePosition = p;
    // Until then a fixed point of the window takes the mouse's place, (800, 600) in a window of
    // 1400 by 1300. mMousePosition still keeps the real reading, which the change test above
    // needs.
    VectorI used = mMouseSettling ? VectorI(4 * mWindowWidth / 7, 6 * mWindowHeight / 13) : p;
    VectorF unit(static_cast<float>(used.mX) / static_cast<float>(mWindowWidth),
                 static_cast<float>(used.mY) / static_cast<float>(mWindowHeight));
    mMouseWorldPosition = mLayers.UnitToLayerPoint(0, unit);
    int32_t* window = reinterpret_cast<int32_t*>(stats.mItems[kProfilerMouseWindowPosition].mValue);
    window[0] = used.mX;
    window[1] = used.mY;
    float* world = reinterpret_cast<float*>(stats.mItems[kProfilerMouseWorldPosition].mValue);
    world[0] = mMouseWorldPosition.mX;
    world[1] = mMouseWorldPosition.mY;

    // Holding Escape quits.
    if (in.IsKeyDown(0, SDLK_ESCAPE) && !mWindowManager.mHelpShown)
        mEscapeHoldCounter += 10 * mStepsThisFrame;
    else
        mEscapeHoldCounter = 0;
    // The counter grows by 10 per due step, so the hold is measured in game time rather than
    // passes, and letting go starts it again from 0.
    if (mEscapeHoldCounter >= mEscapeHoldLimit) mQuit = true;
    if (mQuit) return;

    // The editor windows' input pass, then the page bridge (also while all are hidden).
    mWindowManager.UpdateInput(in, mWindowWidth, mWindowHeight, mMousePosition, mPreviousMousePosition,
                               static_cast<uint32_t>(mLastDeltaMs), mCamera.mGameMode);
    mWindowManager.ClampToScreen(mWindowWidth, mWindowHeight);
    RunEditorScripts();

    // The scene editor's input and tools, then the keys of the modes and the shortcuts.
    if (!IsAnyWindowFocused()) UpdateSceneEditState();
    SelectEditorBuilderPage();
    if (mCamera.mGameMode == 0) UpdateEditMode();
    HandleModeKeys();
    if (mCamera.mGameMode == 0 && !IsAnyWindowFocused()) HandleToggleKeys();
    HandleShortcutKeys();
    // Ctrl+S saves the scene and loads it back; a failed save is shown and nothing is loaded.
    if ((in.IsChordReleased(0, SDLK_LCTRL, SDLK_s) || in.IsChordReleased(0, SDLK_RCTRL, SDLK_s)) &&
        !SaveAndReloadScene())
        ShowRecordingMessage("SCENE NOT SAVED: " + GetDataDirectory() + kSceneFileName);

    // Read once, after windows, scripts and shortcuts have had their turn, so that pausing, key
    // blocking and camera control below agree on one answer.
    const bool noFocus = !IsAnyWindowFocused();

    // Pause and single step.
    bool singleStep = false;
    if (noFocus) {
        // The first press pauses; each further press or repeat while paused advances one tick.
        if (in.IsKeyPressedOrRepeated(0, SDLK_o)) {
            if (mPaused)
                singleStep = true;
            else
                mPaused = 1;
        }
        if (mPaused) {
            for (int key : {SDLK_w, SDLK_a, SDLK_s, SDLK_d})
                if (in.IsKeyPressedOrRepeated(0, key)) singleStep = true;
        }
    }

    unsigned int ticks = mStepsThisFrame * static_cast<unsigned int>(GetSpeedMultiplier());
    // Pausing overrides the speed multiplier, so a single step is exactly one tick even with the
    // tenfold chord held. Otherwise 2 due steps at that speed make 20 ticks.
    if (mPaused) ticks = singleStep ? 1 : 0;

    const bool editMode = mCamera.mGameMode == 0;
    // The player's keys reach the robot in game mode, and in edit mode only
    // while robot control while editing is on. While an editor window has the
    // focus they are released, so that nothing stays held or pressed for the
    // robot meanwhile.
    const bool keysBlocked = !noFocus || (editMode && !mRobotControlWhileEditing);
    bool edgesDelivered = false;
    unsigned int ran = 0;
    // The counters are zeroed at the start of each tick, so after the loop they describe the last
    // tick alone and not the whole pass.
    for (unsigned int t = 0; t < ticks; ++t) {
        for (int item : {kProfilerLineIntersectCalls, kProfilerLineIntersectChecks, kProfilerRandomCalls,
                         kProfilerBreakPolygonLastError, kProfilerBreakPolygonCalls, kProfilerToysLimitedVelocityCount,
                         kProfilerToysLimitedAngVelocityCount, kProfilerSolverStepsCount})
            stats.SetInt(item, 0);
        stats.ClearTime(kProfilerDeformationsPlaytime);
        // Live keys are left out during a replay, where they would disturb the recorded run.
        if (!mReplaying) UpdateRobotKeys(in, edgesDelivered, keysBlocked);
        // While the scenario is being edited the world does not advance, yet the check, the
        // restart and the tick count below still run.
        if (!(editMode && mEditState.mEditWhat == 9)) Step();
        CheckDeterminism(mReferenceSamples);
        // Done inside the loop so that a restart requested during one tick takes effect before the
        // next.
        RunPendingRestart();
        ++ran;
        // Fast replay pauses at the first mismatch and leaves the remaining ticks of the pass
        // unrun, so the run stops where the difference was noticed.
        if (mFastReplay && mReplaying && !mDeterminismOK) {
            mPaused = 1;
            break;
        }
    }
    // A paused pass leaves the previous figures in place.
    if (ran > 0) {
        stats.SetInt(kProfilerFramesComputed, static_cast<int32_t>(ran));
        stats.SetInt(kProfilerFpsRendered, mFps);
    }

    if (noFocus) UpdateCameraControl();
    UpdateCursor();
    // Given real milliseconds rather than ticks, so the camera keeps receiving time while the game
    // is paused.
    mCamera.Update(mLastDeltaMs);
    DrawRecordingMessage();
    UpdateVisibleRects();
    DrawOverlays(mWindowManager.mAllHidden);
    AssignLightsToToyCells();
    // Must come last, because everything above reads this pass's input. A pass without a due step
    // does not get here, so its input is kept for the next one that has a step.
    in.ClearFrame();
}

void ZRKGame::UpdateEditMode() {
    const bool noFocus = !IsAnyWindowFocused();
    const int32_t editWhat = mEditState.mEditWhat;
    // While the scenario is edited the scene stays at its start.
    if (editWhat == 9 && mCurrentScenario) {
        if (mCurrentScenario->mChanged) {
            // Lowered before the call so that one change causes one Clear. Without a change, a
            // tick count above 0 is what triggers it.
            mCurrentScenario->mChanged = false;
            Clear(false);
        } else if (mTick > 0) {
            Clear(false);
        }
    }
    if ((editWhat == 0 || editWhat == 2 || editWhat == 10) && noFocus) HandlePlayMouse();
    if (noFocus) ApplySceneTools();
    // The robot chosen on the scenario page is the one the keys drive.
    if (editWhat == 9 && mCurrentScenario) {
        const int32_t selected = mCurrentScenario->GetRobotSelectedIndex();
        // The index is checked against mRobots because SpawnScenarioRobots skips entries whose
        // definition does not load, so there can be fewer robots than scenario entries.
        if (selected >= 0 && selected < mRobots.mCount) mRobots.mCurrent = selected;
    }
    UpdateRobotEditorPreviewRobot(mLastDeltaMs > 0 ? static_cast<uint32_t>(mLastDeltaMs) : 0u);
    EditWindow* robotEditor = mWindowManager.FindRobotEditor();
    if (robotEditor && IsAnyWindowFocused() && mWindowManager.GetFocused() == robotEditor) {
        ApplyRobotEditorViewKeys(robotEditor->mCamera, mInput);
        HandleRobotEditorMouseTools(*robotEditor);
    }
}

// Changes the camera's targets only; the current mZoom and mScale are read just to convert pixels
// to world units. A larger zoom value shows more of the world, which is why plus multiplies by
// 0.97 and minus divides by it.
void ApplyRobotEditorViewKeys(Camera& camera, const InputDevices& in) {
    // Wheel steps subtract, so without a floor a few notches could take the zoom to zero or below.
    auto floorZoom = [](float zoom) { return zoom < 0.005f ? 0.005f : zoom; };
    const int32_t wheel = in.GetMouseWheel(0);
    if (wheel != 0) {
        // Steps get finer close up: one notch takes 1.2 to 1.1, but 0.5 only to 0.47.
        const float step = camera.mTargetZoom > 1.0f ? 0.1f : 0.03f;
        camera.mTargetZoom = floorZoom(camera.mTargetZoom - static_cast<float>(wheel) * step);
    }
    if (in.IsChordPressed(0, SDLK_z)) {
        camera.mTargetZoom = 0.25f;
        camera.mTarget = VectorF(0, 0);
    }
    if (in.IsKeyDown(0, SDLK_MINUS) || in.IsKeyDown(0, SDLK_KP_MINUS))
        camera.mTargetZoom = floorZoom(camera.mTargetZoom / 0.97f);
    if (in.IsKeyDown(0, SDLK_EQUALS) || in.IsKeyDown(0, SDLK_KP_PLUS))
        camera.mTargetZoom = floorZoom(camera.mTargetZoom * 0.97f);
    // One pixel of the window in world units of the view.
    const float s = camera.mScale.GetLengthSquared() * camera.mZoom;
    if (in.HasMouseMoved(0) && in.IsMouseButtonDown(0, SDL_BUTTON_RIGHT)) {
        const VectorF motion = in.GetMouseMotion(0);
        // The target moves against the mouse, so the content appears to follow the pointer.
        camera.mTarget = camera.mTarget + VectorF(-motion.mX * s, -motion.mY * s);
    }
    // Only the arrow keys are withheld while Ctrl or Shift is down; zooming and dragging above
    // have already been applied.
    if (in.IsKeyDown(0, SDLK_LCTRL) || in.IsKeyDown(0, SDLK_RCTRL) || in.IsKeyDown(0, SDLK_LSHIFT) ||
        in.IsKeyDown(0, SDLK_RSHIFT))
        return;
    if (in.IsKeyDown(0, SDLK_LEFT)) camera.mTarget = camera.mTarget + VectorF(-7 * s, 0);
    if (in.IsKeyDown(0, SDLK_RIGHT)) camera.mTarget = camera.mTarget + VectorF(7 * s, 0);
    if (in.IsKeyDown(0, SDLK_UP)) camera.mTarget = camera.mTarget + VectorF(0, -5 * s);
    if (in.IsKeyDown(0, SDLK_DOWN)) camera.mTarget = camera.mTarget + VectorF(0, 5 * s);
}

// Data flows two ways between camera and key block. In live play the targets are worked out here
// and stored in the block at the end; in a replay they are read from it, and the early return
// keeps input from altering them.
void ZRKGame::UpdateCameraControl() {
    InputDevices& in = mInput;
    Camera& camera = mCamera;
    if (mReplaying) {
        // Three floats lie 4 bytes apart: target x, target y and target zoom. The writes at the
        // end must keep the same layout.
        camera.mTarget = VectorF(mKeyBlock.GetFloat(kKeyBlockCameraTarget), mKeyBlock.GetFloat(kKeyBlockCameraTarget + 4));
        camera.mTargetZoom = mKeyBlock.GetFloat(kKeyBlockCameraTarget + 8);
        return;
    }
    if (camera.mGameMode) {
        // The camera follows the driven robot, pulled toward the aim point.
        Robot* robot = GetCurrentRobot();
        // Without a robot, or with one that has no toys left, the camera keeps its last target.
        if (robot && robot->mToys.mCount > 0) {
            VectorF p = robot->GetFirstToyPosition();
            VectorF aim = mKeyBlock.GetAimPoint();
            // Goes 47 percent of the way to the aim point: a robot at x = 100 aiming at 300 puts
            // the target at 194.
            camera.mTarget = VectorF(p.mX + (aim.mX - p.mX) * 0.47f, p.mY + (aim.mY - p.mY) * 0.47f);
        }
    } else {
        if (in.mMice.mCount > 0 && in.HasMouseMoved(0) && in.IsMouseButtonDown(0, SDL_BUTTON_RIGHT)) {
            VectorF motion = in.GetMouseMotion(0);
            // Multiplying by the zoom turns pixels into world units, so a drag covers more ground
            // when zoomed out.
            camera.mTarget.mX = camera.mTarget.mX - motion.mX * camera.mZoom;
            camera.mTarget.mY = camera.mTarget.mY - motion.mY * camera.mZoom;
        }
        if (!in.IsKeyDown(0, SDLK_LCTRL) && !in.IsKeyDown(0, SDLK_RCTRL)) {
            if (in.IsKeyDown(0, SDLK_LEFT)) camera.mTarget.mX = camera.mTarget.mX - 20;
            if (in.IsKeyDown(0, SDLK_RIGHT)) camera.mTarget.mX = camera.mTarget.mX + 20;
            if (in.IsKeyDown(0, SDLK_UP)) camera.mTarget.mY = camera.mTarget.mY - 15;
            if (in.IsKeyDown(0, SDLK_DOWN)) camera.mTarget.mY = camera.mTarget.mY + 15;
        }
    }
    auto floorZoom = [](float zoom) { return zoom < 0.005f ? 0.005f : zoom; };
    if (in.IsKeyPressed(0, SDLK_z)) camera.mTargetZoom = 1.5f;
    int wheel = in.GetMouseWheel(0);
    if (wheel != 0) {
        // From 1.5 one notch forward gives 1.4; at 0.1101 and below the step shrinks to 0.03, and
        // floorZoom still bounds the result.
        float step = camera.mTargetZoom > 0.1101f ? 0.1f : 0.03f;
        camera.mTargetZoom = floorZoom(camera.mTargetZoom - static_cast<float>(wheel) * step);
    }
    if (in.IsKeyDown(0, SDLK_MINUS) || in.IsKeyDown(0, SDLK_KP_MINUS))
        camera.mTargetZoom = floorZoom(camera.mTargetZoom / 0.97f);
    if (in.IsKeyDown(0, SDLK_EQUALS) || in.IsKeyDown(0, SDLK_KP_PLUS))
        camera.mTargetZoom = floorZoom(camera.mTargetZoom * 0.97f);
    // Stored after the last change to the targets, so the block holds the values in force at the
    // end of this call.
    mKeyBlock.SetFloat(kKeyBlockCameraTarget, camera.mTarget.mX);
    mKeyBlock.SetFloat(kKeyBlockCameraTarget + 4, camera.mTarget.mY);
    mKeyBlock.SetFloat(kKeyBlockCameraTarget + 8, camera.mTargetZoom);
}

}  // namespace ZRK
