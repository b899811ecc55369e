// The one game object: the scene extended with everything the running program
// needs around the world: input devices, window and video-mode state, time
// step, cursors, replay references and frame capture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/color.h"
#include "foundation/files.h"
#include "foundation/input_devices.h"
#include "foundation/os_time.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "editor/edit_window_manager.h"
#include "editor/edy_builder.h"
#include "game/os_window.h"
#include "scene/scenario.h"
#include "scene/scene.h"

namespace ZRK {

enum CursorRole {
    kCursorArrow = 0,
    kCursorCrosshair = 1,
    kCursorTextBeam = 2,
    kCursorHand = 3,
    kCursorResizeDiagonalDown = 4,
    kCursorResizeDiagonalUp = 5,
    kCursorResizeVertical = 6,
    kCursorResizeHorizontal = 7,
    kCursorArrowCross = 8,
    kCursorCount = 9,
};

class ZRKGame : public Scene {
public:
    Scenario mScenario;
    EditWindowManager mWindowManager;
    EdyBuilder mEdyBuilder;           // the edit pages' controls
    InputDevices mInput;
    bool mInitialised;
    HWND mWindowHandle;
    int mWindowWidth;
    int mWindowHeight;
    unsigned int mStepsThisFrame;
    float mTimeAccumulatorMs;
    unsigned int mLastTicks;
    int mLastDeltaMs;
    int mPhysicsFrequency;
    bool mQuit;
    unsigned int mEscapeHoldCounter;
    unsigned int mEscapeHoldLimit;
    bool mFullScreen;
    bool mVideoModePending;
    int mVideoModeCountdown;
    HWND mPendingWindowHandle;
    int mPendingWidth;
    int mPendingHeight;
    bool mWannaResizeWindow;
    int mWannaResizeWindowSizeX;
    int mWannaResizeWindowSizeY;
    SDL_Cursor* mCursors[kCursorCount];
    int mCursorSlots[kCursorCount];
    int mCurrentCursor;
    int mFps;
    Array<int32_t> mFrameDeltas;
    int mFrameDeltaIndex;
    Array<DeterminismSample> mReferenceSamples;  // what a replay is compared with
    bool mFastReplay;
    VectorI mMousePosition;
    VectorI mPreviousMousePosition;
    bool mMouseSettling;
    int mMouseSettleCountdown;
    bool mCaptureFrames;
    // Frames are spaced by the loop itself, kFrameIntervalMs apart at least:
    // the driver gives no vertical sync (a virtual display), so without it
    // the loop would draw a frame for every tick, more than a display shows.
    bool mPaceFrames = false;
    static constexpr float kFrameIntervalMs = 1000.0f / 60.0f;
    std::string mCaptureFolder;
    int mCaptureCounter;
    std::string mRecordingMessage;  // a failed save or capture, shown for 2000 ms
    int mRecordingMessageMs = 0;

    ZRKGame();
    ~ZRKGame();

    // SDL, window, cursors, input devices, physics frequency and camera size.
    void InitSystems();
    void CreateMainWindow();
    void CreateCursors();
    void SetCursorIndex(int slot);
    // Chooses this frame's cursor: the focused editor window's hover zones, or
    // the Crosshair in game mode and the Arrow in edit mode.
    void UpdateCursor();
    void SetFullScreen();
    void ApplyRequestedWindowSize();
    void ApplyPendingVideoMode();
    // The first pass's screen: the HUD text batch restarted as an empty text
    // (size 8, white), then "ZARKRUN" in white and, 12 units lower, "LOADING"
    // in white of alpha 200, each centred on the middle of the camera's view.
    void DrawLoadingScreen();

    // Empties SDL's event queue into the input devices; true when a quit event came.
    bool PumpEvents();
    // One SDL event into the devices; true for a quit event.
    bool HandleEvent(const SDL_Event& event);
    // Starts a delayed video-mode change unless one is already waiting.
    void RequestVideoModeChange(int width, int height);

    // One pass of the main loop; false when the loop ends, with the exit code.
    bool RunPass(int* exitCode);
    // At the end of a pass: sleeps until the next tick is due, unless frames
    // are captured or a page changed in this frame.
    void WaitForNextTick();
    // How long WaitForNextTick sleeps at SDL tick count `now`, in whole
    // milliseconds (rounded up); 0 for no wait.
    unsigned int GetWaitForNextTickMs(unsigned int now) const;
    // Rebuilds the Lua output batch from the Lua host's output lines, above
    // the bottom of the window.
    void DrawLuaMessages();
    // One frame of game work at the SDL tick count `ticks` (milliseconds).
    void Frame(unsigned int ticks);
    // First-frame start-up.
    void InitLua();
    // Turns the time since the last pass into whole ticks, with the fraction
    // carried and at most frequency / 30 ticks per pass.
    void AdvanceTime(unsigned int now);
    // The work of a pass with due ticks.
    void Update();
    // 1, 2 while Ctrl+F is held, 10 with Ctrl+Shift+F or during a fast replay.
    int GetSpeedMultiplier() const;
    // Moves the game camera's target by the keys, the mouse and the driven robot.
    void UpdateCameraControl();
    // The edit-mode part of the frame: the scenario kept at its start while
    // edited, the scene tools, and the robot editor's preview and view keys.
    void UpdateEditMode();

    // Keys of the modes and shortcuts (game/shortcuts.cpp).
    // F2-F8 with their Ctrl and Shift forms and `: game and edit mode, the
    // editor windows, robot control while editing.
    void HandleModeKeys();
    // Edit mode's debug-drawing switches and the statistics overlay's kind (G)
    // and decimals (H).
    void HandleToggleKeys();
    // Alt+F4, P, Ctrl+R/F9, F10-F12 with Ctrl and Shift, Ctrl+F1, LCtrl+LShift+F1.
    void HandleShortcutKeys();
    // Hides the editor windows and replays the recorded keys at normal speed.
    void StartReplay();
    // Renders and saves the robot editor's robot as the thumbnail beside its
    // definition file, then has the library and its page read again.
    void SaveRobotThumbnailAndRefresh();

    // The scene editor's steps of the frame (game/scene_edit_frame.cpp): the
    // input into the edit state, the play mouse, the edit mode's tools.
    void UpdateSceneEditState();
    void HandlePlayMouse();
    void ApplySceneTools();
    // The robot editor's steps of the frame (game/robot_editor_frame.cpp).
    // The preview robot kept up to date with the edited definition, its pose
    // animation and status advanced by the frame's milliseconds.
    void UpdateRobotEditorPreviewRobot(uint32_t milliseconds);
    // The robot editor's mouse and key tools, while its window has the focus.
    void HandleRobotEditorMouseTools(EditWindow& robotEditor);

    // The editor builder's steps of start-up and of the frame
    // (game/zrk_game_builder.cpp): the builder file read, every edit page sent
    // its controls, the builder's selected page kept on the edit mode.
    void LoadEditorBuilder();
    void SendEditPagesTheirControls();
    void SelectEditorBuilderPage();
    // After a robot thumbnail was saved: the robot library and its page read again.
    void RefreshRobotLibrary();
    // The file of the next captured picture: the capture folder + "zrk_rec_frm_"
    // + the counter in five digits + ".jpg".
    std::string GetRecordFrameFileName() const;

    // Recordings and replays (game/recording.cpp).
    // The reference samples become a deep copy of the scene's samples.
    void SetReferenceSamples();
    // Replays the recorded keys from the start; the finished run's samples
    // become the reference unless a replay is already running. Asked for
    // while the world is busy, it waits as Reset does.
    void Replay();
    // Writes the reference samples and recorded key blocks to
    // "Scenes\recording01.zrr" of the data directory; false (said on screen,
    // the old file kept) when it cannot.
    bool SaveRecording();
    // Reads that file into the reference samples and the recorded key blocks;
    // false when it is missing or not a recording.
    bool LoadRecording();
    bool SaveRecordingTo(const std::string& path);
    bool LoadRecordingFrom(const std::string& path);
    // Switches frame capture off, or on into a new folder of the data
    // directory's "Recordings" folder named by the local time; false (capture
    // off, said on screen) when the folder cannot be made.
    bool CreateRecordingFolder();
    bool CreateRecordingFolderIn(const std::string& dataDirectory, const LocalTime& now);
    // A captured frame could not be saved: capture goes off, said on screen.
    void StopCaptureAfterFailedFrame(const std::string& fileName);
    // Shows a recording or capture failure for 2000 ms.
    void ShowRecordingMessage(const std::string& text);
    // Restarts the messages batch for the frame with the recording message
    // while it shows; the scene's messages follow it (Scene::DrawMessages).
    void DrawRecordingMessage();
    // Appends the recording message, while it shows, to the messages batch.
    void AppendRecordingMessage();
    bool IsAnyWindowFocused() const { return mWindowManager.IsAnyWindowFocused(); }

    // The page bridge's pass: the pages' Lua run, their calls sent.
    void RunEditorScripts();
    // One queued SDL key event to the focused editor page.
    void ForwardKeyToWebView(const SDL_KeyboardEvent& event);
    // Lua-bound: the percent-decoded text (what pages send inside their Lua).
    std::string UnEscapeString(const std::string& text) const;
    // Lua-bound: edit mode, the robot editor toggled (and focused), edit mode 4.
    void ShowHideRobotEditor();
    // Lua-bound: edit mode, the robot library toggled.
    void ShowHideRobotLibrary();

    // The editor builder and its files (game/zrk_game_builder.cpp).
    // Lua-bound: the game's editor builder.
    EdyBuilder* GetEdyBuilder() { return &mEdyBuilder; }
    // Lua-bound: writes the builder file (with a backup of the old one); a
    // failed save is said on screen and leaves the builder changed.
    bool SaveEdyBuilder();
    // Lua-bound: reads the builder file and sends the edit pages their new
    // controls. A missing file changes nothing; a file that is not a whole
    // builder is said on screen and changes nothing either.
    bool LoadEdyBuilder();
    // Lua-bound: writes layout n, the rectangle of every editor window.
    bool SaveWindowsLayout(int n);
    // Lua-bound: applies layout n to the editor windows when it can be read.
    bool LoadWindowsLayout(int n);
    // Sends every edit page that has a builder page its controls (and keeps
    // them as the page's set-up, sent again whenever it is loaded anew).
    void ReloadAllEdyPages();
    // Lua-bound: sends the builder's selected page to its edit page.
    void EdyBuilderRefresh();
    // Lua-bound: sends the requesting edit page its controls again; nothing
    // for a request from any other page or from outside the page bridge.
    void RequireEdyWindowRefresh();
    // Sends edit window i its builder page; nothing when window i is not an
    // edit page or the builder has no page i.
    void SendEdyPage(int32_t i);

    // The editor's update calls (game/zrk_game_edy_calls.cpp). Each answers
    // the page whose Lua is running (the current script window) with one
    // JavaScript call; nothing is queued without one or for a native window.
    void EdyUpdateCheckbox(const std::string& id, bool on);
    void EdyUpdateRadio(const std::string& id, int n);
    void EdyUpdateSlider(const std::string& id, float value);
    void EdyUpdateNumber(const std::string& id, float value);
    // The text percent-encoded for the page.
    void EdyUpdateTextbox(const std::string& id, const std::string& text);
    void EdyUpdateStringBox(const std::string& id, const std::string& text);
    void EdyUpdateButton(const std::string& id, const std::string& label);
    // Enables or disables the button.
    void EdyUpdateButtonVisibility(const std::string& id, bool enabled);
    void EdyUpdateTexture(const std::string& id, const std::string& textureName);
    void EdyUpdateLuaBox(const std::string& id, const std::string& text);
    // The list is a JavaScript array literal; n the selected entry.
    void EdyUpdateListBox(const std::string& id, const std::string& list, int n);
    // The three colour channels (an alpha is not sent).
    void EdyUpdateColor(const std::string& id, ColorRGBA color);
    void EdyUpdateColor(const std::string& id, ColorRGB color);
    void EdyUpdateLabel(const std::string& id, bool value);
    void EdyUpdateLabel(const std::string& id, const std::string& value);
    void EdyUpdateLabel(const std::string& id, float value);
    void EdyUpdateLabel(const std::string& id, const VectorF& value);
    void EdyUpdateLabel(const std::string& id, const VectorI& value);
    void EdyUpdateLabel(const std::string& id, ColorRGB value);
    void EdyUpdateLabel(const std::string& id, ColorRGBA value);
    void EdyUpdateLabel(const std::string& id, const ColorRGBAF& value);
    void EdyUpdateLabel(const std::string& id, const IntervalI& value);
    void EdyUpdateLabel(const std::string& id, const IntervalF& value);
    void EdyUpdateLabel(const std::string& id, const Line& value);
    void EdyUpdateLabel(const std::string& id, const RectI& value);
    void EdyUpdateLabel(const std::string& id, const RectF& value);
    void EdyUpdateLabel(const std::string& id, const Timex& value);
    // The colour picker is given the colour of the control id and shown.
    void ColorPickStart(const std::string& id, ColorRGBA color);
    void ColorPickStart(const std::string& id, ColorRGB color);
    // The texture library's folders and files to the texture library page.
    void EdyUpdateTextureLib();
    // The texture folders scanned again (changed pictures reloaded), then the list sent.
    void EdyReloadTextureLib();
    // The robot library's files to the robot library page.
    void EdyUpdateRobotLib();
    // The robots folder scanned again, then the list sent.
    void EdyReloadRobotLib();
    // Selects the texture of that percent-encoded name and tells the page.
    void EdySelectTexture(const std::string& encodedName);
    // Selects the robot file of that percent-encoded name and tells the page.
    void EdySelectRobotInLib(const std::string& encodedName);
    // Deletes the selected robot file (after its backup) and its thumbnail.
    void EdyDeleteSelectedRobotDef();
    // Loads the robot file of that percent-encoded name into the robot
    // editor, whose view then glides in.
    void EdyLoadRobotDef(const std::string& encodedFileName);
    void EdyLoadRobotDefPrevVersionSelected();
    void EdyLoadRobotDefCurrentVersion();
    // Edit mode n (0..10): its builder page selected and its window focused.
    void EdyRequestEditWhat(int n);
    // The edited robot's toy selected, then the object page (edit mode 2).
    void GoEditRobotToy();

    // Lua asks for a new client size; applied by the next pass.
    void AskToResizeWindow() { mWannaResizeWindow = true; }
    int GetWannaResizeWindowSizeX() const { return mWannaResizeWindowSizeX; }
    void SetWannaResizeWindowSizeX(int x) { mWannaResizeWindowSizeX = x; }
    int GetWannaResizeWindowSizeY() const { return mWannaResizeWindowSizeY; }
    void SetWannaResizeWindowSizeY(int y) { mWannaResizeWindowSizeY = y; }
    int GetCurrentFPS() const { return mFps; }

    // Ticks per second for the game, the physics settings and the scene;
    // values below 1 are refused.
    void SetPhysicsFrequency(int hz);
    int GetPhysicsFrequency() const { return mPhysicsFrequency; }
    // A fresh, recording run. Asked for while the world is being built or
    // stepped (by a script), it runs once the step has ended; asked for from
    // inside a restart, it is dropped.
    void Reset();
    // True when the world is busy and the restart (a replay or a fresh run)
    // was kept for RunPendingRestart or dropped; false when it may run now.
    bool DeferRestart(bool replay);
    // Runs the restart kept while the world was busy, once it no longer is.
    void RunPendingRestart();
    void SetJoints_SSP(float value);
    float GetJoints_SSP() const;
    // Gravity for the settings and the scene's gravity vector (0, g).
    void SetGravity(float g);
    float GetGravity() const { return mGravity.mY; }
    void SetSleepingEnabled(bool on);
    bool GetSleepingEnabled() const;
    // Restitution (toy against toy) and elasticity of every toy of the scene.
    void SetRestitutionToAllObjects(float r);
    void SetElasticityToAllObjects(float e);
    void SetVelIterations(int n);
    int GetVelIterations() const;
    void SetMaxvABPSquared(float v);
    float GetMaxvABPSquared() const;
    void SetSolvePntColToyToy(bool on);
    void SetSolveLineColToyToy(bool on);
    void SetSolvePenContacts(bool on);
    void SetSolveJoints(bool on);
    void SetUnPenetrate(bool on);
    void SetImmediateImpulses(bool on);
    void SetVectorAngleMorph(bool on);
    void SetNormalizeResponseNormals1(bool on);
    void SetNormalizeResponseNormals2(bool on);
    void SetColNormal2Negate(bool on);
    void SetOldResponseFunctions(bool on);
    void SetToySubPlayEnabled(int stage, bool on);
    bool GetToySubPlayEnabled(int stage) const;

private:
    bool mFirstPassDone = false;

    // Appends one call to the current script window's queue.
    void QueueForScriptWindow(const std::string& call);
    // Appends one call to the colour picker's queue and shows the picker.
    void QueueForColorPicker(const std::string& call);
    // The library calls of the scan to the first window of that kind.
    void QueueLibraryList(int32_t kind, const char* prefix, const FolderScan& scan);
    // The robot editor's view zooms in from afar onto the loaded robot: every
    // robot editor window, or only the first.
    void GlideRobotEditorCameras(bool all);
};

extern ZRKGame* gGame;

// The robot editor's view keys on its camera: the wheel, Z, "-" and "=" zoom,
// the right mouse button and the arrows (without Ctrl or Shift) move it.
void ApplyRobotEditorViewKeys(Camera& camera, const InputDevices& in);

// A 32 x 32 cursor from 32 text rows: 'X' black, '.' white, 'O' inverted, ' ' transparent.
SDL_Cursor* MakeCursorFromAscii(const char* const rows[32], int hotX, int hotY);

}  // namespace ZRK
