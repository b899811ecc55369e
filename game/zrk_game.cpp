#include "game/zrk_game.h"

#include <cmath>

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
      mFastReplay(false),
      mMousePosition(0, 0),
      mPreviousMousePosition(0, 0),
      mMouseSettling(true),
      mMouseSettleCountdown(5),
      mCaptureFrames(false),
      mCaptureCounter(0) {
    gGame = this;
    for (int i = 0; i < kCursorCount; ++i) {
        mCursors[i] = nullptr;
        mCursorSlots[i] = i;
    }
    mFrameDeltas.Resize(20, 20);
    mFrameDeltas.Fill(0);
}

ZRKGame::~ZRKGame() {
    if (gGame == this) gGame = nullptr;
}

void ZRKGame::InitSystems() {
    // A machine without sound (or without a CD drive) must still start.
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0 && SDL_Init(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO) < 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_JOYSTICK) < 0)
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(200, 30);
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
    mWindowWidth = 1000;
    mWindowHeight = 680;
    WindowInfo info;
    if (GetWindowInfo(mWindowHandle, &info)) {
        mWindowWidth = info.mClient.mRight - info.mClient.mLeft;
        mWindowHeight = info.mClient.mBottom - info.mClient.mTop;
    }
}

void ZRKGame::SetCursorIndex(int slot) {
    if (slot == mCurrentCursor || slot < 0 || slot >= kCursorCount) return;
    mCurrentCursor = slot;
    if (mCursors[slot]) SDL_SetCursor(mCursors[slot]);
}

void ZRKGame::RequestVideoModeChange(int width, int height) {
    if (mVideoModePending) return;
    mVideoModePending = true;
    mVideoModeCountdown = 5;
    mPendingWindowHandle = GetActiveWindow();
    mPendingWidth = width;
    mPendingHeight = height;
}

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
        mWindowHandle = GetActiveWindow();
        SetWindowPos(mWindowHandle, 10, 10, 800, 600);
        mFullScreen = false;
    }
}

void ZRKGame::ApplyRequestedWindowSize() {
    if (!mWannaResizeWindow || mWindowHandle == 0) return;
    mWannaResizeWindow = false;
    WindowInfo info;
    if (!GetWindowInfo(mWindowHandle, &info)) return;
    // The window keeps its place; its client area becomes the wanted size.
    // The game's own size fields change later, through the resize event.
    SetWindowPos(mWindowHandle, info.mWindow.mLeft, info.mWindow.mTop, mWannaResizeWindowSizeX,
                 mWannaResizeWindowSizeY);
}

void ZRKGame::ApplyPendingVideoMode() {
    mVideoModePending = false;
    mWindowWidth = mPendingWidth;
    mWindowHeight = mPendingHeight;
    mWindowHandle = mPendingWindowHandle;
    Scene::SetPhysicsFrequency(static_cast<int32_t>(std::lround(mFrequency)));
    mCamera.SetViewSize(mWindowWidth, mWindowHeight);
}

}  // namespace ZRK
