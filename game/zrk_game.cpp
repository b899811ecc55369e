/*
 * Builds the game object, brings up SDL and the main window, and holds the state that RunPass in
 * the main loop works on. Changes that cannot take effect at once are stored as requests: a
 * full-screen switch waits out a countdown, a window resize waits for its step of the pass, and a
 * restart asked for while the world is busy waits for RunPendingRestart. The physics setters
 * mostly write through to gPhysicsSettings, which must therefore exist before they are called.
 */
#include "game/zrk_game.h"

#include <cmath>

#include "foundation/text.h"
#include "render/renderer.h"
#include "scene/physics_settings.h"

namespace ZRK {

ZRKGame* gGame = nullptr;

ZRKGame::ZRKGame()
    : mInitialised(false),
      mWindowHandle(0),
      mWindowWidth(1000),
      mWindowHeight(680),
      mStepsThisFrame(0),
      mTimeAccumulatorMs(0),
      mLastTicks(0),
      mLastDeltaMs(0),
      mPhysicsFrequency(210),
      mQuit(false),
      mEscapeHoldCounter(2000),
      mEscapeHoldLimit(2000),
      mFullScreen(false),
      mVideoModePending(false),
      mVideoModeCountdown(0),
      mPendingWindowHandle(0),
      mPendingWidth(0),
      mPendingHeight(0),
      mWannaResizeWindow(false),
      mWannaResizeWindowSizeX(1024),
      mWannaResizeWindowSizeY(576),
      mCurrentCursor(kCursorCrosshair),
      mFps(0),
      mFrameDeltaIndex(0),
      mReferenceSamples(1),
      mFastReplay(false),
      mMousePosition(0, 0),
      mPreviousMousePosition(0, 0),
      mMouseSettling(true),
      mMouseSettleCountdown(5),
      mCaptureFrames(false),
      mCaptureCounter(0) {
    // Set before the rest of the body, so code reached from here on can already find the game
    // through the global pointer.
    gGame = this;
    // The scene's scenario exists before Lua can ask for it.
    mCurrentScenario = &mScenario;
    for (int i = 0; i < kCursorCount; ++i) {
        mCursors[i] = nullptr;
        // Each slot starts out mapped to itself, with no cursor loaded until CreateCursors runs.
        mCursorSlots[i] = i;
    }
    mFrameDeltas.Resize(20, 20);
    mFrameDeltas.Fill(0);
}

ZRKGame::~ZRKGame() {
    // The samples hold their per-system sums through pointers, which are released here one sample
    // at a time.
    for (DeterminismSample& sample : mReferenceSamples) sample.FreeSystemSums();
    // A different game object that has since taken over the pointer keeps it.
    if (gGame == this) gGame = nullptr;
}

void ZRKGame::InitSystems() {
    // A machine without sound (or without a CD drive) must still start.
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0 && SDL_Init(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO) < 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_JOYSTICK) < 0)
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_EnableUNICODE(1);
    // A held key repeats after 200 ms and then every 30 ms.
    SDL_EnableKeyRepeat(200, 30);
    // The window comes first: it settles mWindowWidth and mWindowHeight, which the camera's view
    // size below is taken from.
    CreateMainWindow();
    CreateCursors();
    mInput.Reset();
    Scene::SetPhysicsFrequency(mPhysicsFrequency);
    mCamera.SetViewSize(mWindowWidth, mWindowHeight);
}

void ZRKGame::CreateMainWindow() {
    SetVideoMode(1000, 680, false);
    mWindowHandle = GetActiveWindow();
    SetWindowPos(mWindowHandle, 10, 10, 1000, 680);
    SetWindowTextA(mWindowHandle, "Zarkrun");
    // The requested size stands in if the window cannot be measured; otherwise the real client
    // area replaces it, which a window manager may have made different.
    mWindowWidth = 1000;
    mWindowHeight = 680;
    WindowInfo info;
    if (GetWindowInfo(mWindowHandle, &info)) {
        mWindowWidth = info.mClient.mRight - info.mClient.mLeft;
        mWindowHeight = info.mClient.mBottom - info.mClient.mTop;
    }
}

// Asking for the current slot or one out of range changes nothing. A slot without a loaded cursor
// still becomes current, but SDL goes on showing the previous one.
void ZRKGame::SetCursorIndex(int slot) {
    if (slot == mCurrentCursor || slot < 0 || slot >= kCursorCount) return;
    mCurrentCursor = slot;
    if (mCursors[slot]) SDL_SetCursor(mCursors[slot]);
}

// There is one request slot: while a change is pending, further calls are ignored and do not
// restart the countdown. RunPass takes one off per pass, so 5 reaches 0 after five passes and the
// sixth applies the change.
void ZRKGame::RequestVideoModeChange(int width, int height) {
    if (mVideoModePending) return;
    mVideoModePending = true;
    mVideoModeCountdown = 5;
    mPendingWindowHandle = GetActiveWindow();
    mPendingWidth = width;
    mPendingHeight = height;
}

// Toggles between the two modes. The SDL mode and mFullScreen change at once, but on the way to
// full screen the game's size fields wait for ApplyPendingVideoMode.
void ZRKGame::SetFullScreen() {
    if (!mFullScreen) {
        DesktopSize desktop = GetDesktopSize();
        RequestVideoModeChange(desktop.mWidth, desktop.mHeight);
        SetVideoMode(desktop.mWidth, desktop.mHeight, true);
        mWindowHandle = GetActiveWindow();
        SetWindowPos(mWindowHandle, 0, 0, desktop.mWidth, desktop.mHeight);
        mFullScreen = true;
    } else {
        // The size fields follow when the window system reports the new size.
        SetVideoMode(800, 600, false);
        // Read again because SDL may make a new window when the mode changes.
        mWindowHandle = GetActiveWindow();
        SetWindowPos(mWindowHandle, 10, 10, 800, 600);
        mFullScreen = false;
    }
}

void ZRKGame::ApplyRequestedWindowSize() {
    if (!mWannaResizeWindow || mWindowHandle == 0) return;
    // Cleared before the window is queried, so a failed query drops the request instead of
    // retrying it every pass. With no window handle the request is kept.
    mWannaResizeWindow = false;
    WindowInfo info;
    if (!GetWindowInfo(mWindowHandle, &info)) return;
    // The window keeps its place; its client area becomes the wanted size.
    // The game's own size fields change later, through the resize event.
    SetWindowPos(mWindowHandle, info.mWindow.mLeft, info.mWindow.mTop, mWannaResizeWindowSizeX,
                 mWannaResizeWindowSizeY);
}

void ZRKGame::DrawLoadingScreen() {
    DrawBatch& text = mBatches[kSceneBatchHudText];
    TextRecords& records = mTexts[kSceneBatchHudText];
    const ColorRGBA white(255, 255, 255, 255);
    records.Restart(text, 8.0f);
    const float x = mCamera.mViewWidthF / 2.0f;
    const float y = mCamera.mViewHeightF / 2.0f;
    records.Append(text, "ZARKRUN", VectorF(x, y), 8.0f, white, true, true);
    records.Append(text, "LOADING", VectorF(x, y + 12.0f), 8.0f, ColorRGBA(255, 255, 255, 200), true, true);
}

// RunPass calls this before it rebuilds the renderer, which is initialised with the sizes copied
// here.
void ZRKGame::ApplyPendingVideoMode() {
    mVideoModePending = false;
    mWindowWidth = mPendingWidth;
    mWindowHeight = mPendingHeight;
    mWindowHandle = mPendingWindowHandle;
    Scene::SetPhysicsFrequency(static_cast<int32_t>(std::lround(mFrequency)));
    mCamera.SetViewSize(mWindowWidth, mWindowHeight);
}

}  // namespace ZRK

namespace ZRK {

void ZRKGame::SetPhysicsFrequency(int hz) {
    // Below one tick per second the tick length would be infinite.
    if (hz < 1) return;
    // The rate is kept in three places that must agree: here for the main loop's waiting, in the
    // settings, and in the scene. At 210 a tick lasts 1000 / 210, about 4.76 ms.
    mPhysicsFrequency = hz;
    gPhysicsSettings->mFrequency = hz;
    Scene::SetPhysicsFrequency(hz);
}

void ZRKGame::Reset() {
    if (!DeferRestart(false)) Clear(false);
}

// True means the caller must not restart now. The single slot holds 0 for a reset or 1 for a
// replay, a negative value meaning none, so the latest request wins.
bool ZRKGame::DeferRestart(bool replay) {
    if (mWorldBusy == 0) return false;
    // Asked from inside a restart (a build script of the robots it places):
    // dropped, or restarts would follow each other for ever.
    if (mRestartsUnderWay == 0) mPendingRestart = replay ? 1 : 0;
    return true;
}

void ZRKGame::RunPendingRestart() {
    if (mPendingRestart < 0 || mWorldBusy > 0) return;
    const bool replay = mPendingRestart == 1;
    // Emptied before the restart runs, so the same request is not carried out twice and one stored
    // meanwhile is not wiped.
    mPendingRestart = -1;
    if (replay)
        Replay();
    else
        Reset();
}

// The folder already ends in a backslash. RunPass raises the counter after each captured frame, so
// names do not repeat within one capture.
std::string ZRKGame::GetRecordFrameFileName() const {
    return mCaptureFolder + "zrk_rec_frm_" + IntToStringPadded(mCaptureCounter, 5) + ".jpg";
}

// The float settings Lua sets refuse values that are not finite, which would
// reach every toy of the world.
void ZRKGame::SetJoints_SSP(float value) {
    if (std::isfinite(value)) gPhysicsSettings->mJoints_SSP = value;
}
float ZRKGame::GetJoints_SSP() const { return gPhysicsSettings->mJoints_SSP; }

void ZRKGame::SetGravity(float g) {
    if (!std::isfinite(g)) return;
    gPhysicsSettings->mGravity = g;
    // Gravity is held twice, as a number in the settings and as a vertical vector here; both
    // change together.
    mGravity = VectorF(0, g);
}

void ZRKGame::SetSleepingEnabled(bool on) { gPhysicsSettings->mSleepingEnabled = on ? 1 : 0; }
bool ZRKGame::GetSleepingEnabled() const { return gPhysicsSettings->mSleepingEnabled != 0; }

// Reaches only the toys present now; the value is not stored for toys added later.
void ZRKGame::SetRestitutionToAllObjects(float r) {
    if (!std::isfinite(r)) return;
    for (Toy* toy : mToys.mToys) toy->mRestitution = r;
}

void ZRKGame::SetElasticityToAllObjects(float e) {
    if (!std::isfinite(e)) return;
    for (Toy* toy : mToys.mToys) toy->mElasticity = e;
}

void ZRKGame::SetVelIterations(int n) { gPhysicsSettings->mVelIterations = n; }
int ZRKGame::GetVelIterations() const { return gPhysicsSettings->mVelIterations; }
void ZRKGame::SetMaxvABPSquared(float v) {
    if (std::isfinite(v)) gPhysicsSettings->SetMaxvABPSquared(v);
}
float ZRKGame::GetMaxvABPSquared() const { return gPhysicsSettings->GetMaxvABPSquared(); }
// These switches keep no copy in the game, so whatever reads gPhysicsSettings next sees the new
// value.
void ZRKGame::SetSolvePntColToyToy(bool on) { gPhysicsSettings->mSolvePntColToyToy = on; }
void ZRKGame::SetSolveLineColToyToy(bool on) { gPhysicsSettings->mSolveLineColToyToy = on; }
void ZRKGame::SetSolvePenContacts(bool on) { gPhysicsSettings->mSolvePenContacts = on; }
void ZRKGame::SetSolveJoints(bool on) { gPhysicsSettings->mSolveJoints = on; }
void ZRKGame::SetUnPenetrate(bool on) { gPhysicsSettings->mUnPenetrate = on; }
void ZRKGame::SetImmediateImpulses(bool on) { gPhysicsSettings->mImmediateImpulses = on; }
void ZRKGame::SetVectorAngleMorph(bool on) { gPhysicsSettings->mVectorAngleMorph = on; }
void ZRKGame::SetNormalizeResponseNormals1(bool on) { gPhysicsSettings->mNormalizeResponseNormals1 = on; }
void ZRKGame::SetNormalizeResponseNormals2(bool on) { gPhysicsSettings->mNormalizeResponseNormals2 = on; }
void ZRKGame::SetColNormal2Negate(bool on) { gPhysicsSettings->mColNormal2Negate = on; }
void ZRKGame::SetOldResponseFunctions(bool on) { gPhysicsSettings->mOldResponseFunctions = on; }
void ZRKGame::SetToySubPlayEnabled(int stage, bool on) { gPhysicsSettings->SetToySubPlayEnabled(stage, on); }
bool ZRKGame::GetToySubPlayEnabled(int stage) const { return gPhysicsSettings->GetToySubPlayEnabled(stage); }

}  // namespace ZRK
