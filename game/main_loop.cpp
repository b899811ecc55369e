// One pass of the main loop: events, quitting, the first pass's context and
// loading screen, full screen, window sizes, the delayed video-mode change, the
// frame's work inside the exception guard, rendering, and a wait for the next
// tick when the frame has nothing more to show before it.
#include <cmath>
#include <exception>

#include "draw/hud.h"
#include "foundation/profiler.h"
#include "game/zrk_game.h"
#include "render/renderer.h"
#include "render/texture_library.h"
#include "robots/lua_manager.h"
#include "robots/robot_library.h"

namespace ZRK {

bool ZRKGame::RunPass(int* exitCode) {
    *exitCode = 0;
    bool quitEvent = PumpEvents();
    if (mQuit || quitEvent) return false;

    if (!mFirstPassDone) {
        // A resize reported before the context exists is dropped: the context
        // is made with the current size.
        mFirstPassDone = true;
        mVideoModePending = false;
        gRenderer->Init(mWindowWidth, mWindowHeight);
        mPaceFrames = !gRenderer->mVerticalSync;
        DrawLoadingScreen();
        gRenderer->RenderFrame(this, false, false, std::string(), true);
    }

    // Alt+Enter with either Alt key or AltGr, and nothing else held.
    if (mInput.IsChordPressed(0, SDLK_LALT, SDLK_RETURN) || mInput.IsChordPressed(0, SDLK_RALT, SDLK_RETURN) ||
        mInput.IsChordPressed(0, SDLK_MODE, SDLK_RETURN)) {
        mInput.ClearFrame();
        SetFullScreen();
    }

    ApplyRequestedWindowSize();

    if (mVideoModePending) {
        if (mVideoModeCountdown > 0) {
            --mVideoModeCountdown;
        } else {
            ApplyPendingVideoMode();
            gRenderer->ReleaseContext();
            // The bindings are gone with the context: every texture is
            // uploaded again on its next use.
            if (gTextureLibrary) gTextureLibrary->ReleaseBindings();
            gRenderer->Init(mWindowWidth, mWindowHeight);
            mPaceFrames = !gRenderer->mVerticalSync;
            mWindowManager.ForceRepaintAll();
            CreateCursors();
        }
    }

    gProfiler->ResetFrame();

    try {
        Frame(SDL_GetTicks());
    } catch (const std::exception& failure) {
        int answer = MessageBoxA(failure.what(), "Assertion Failure!");
        if (answer == kIdAbort) {
            *exitCode = 1;
            return false;
        }
        if (answer == kIdRetry || answer == kIdIgnore) return false;
    }

    mWindowManager.mPageChanged = false;
    if (mCaptureFrames) {
        const std::string frameFile = GetRecordFrameFileName();
        if (!gRenderer->RenderFrame(this, false, false, frameFile, false, &mWindowManager))
            StopCaptureAfterFailedFrame(frameFile);
        ++mCaptureCounter;
    } else if (mRobotThumbnailRequest) {
        // A robot was saved: its thumbnail takes this pass's picture.
        mRobotThumbnailRequest = 0;
        SaveRobotThumbnailAndRefresh();
    } else {
        // What scripts left on the Lua stack becomes the frame's output lines.
        if (gLuaManager) gLuaManager->CollectOutput();
        DrawLuaMessages();
        gRenderer->RenderFrame(this, mEscapeHoldCounter != 0, mVideoModePending, std::string(), true, &mWindowManager);
    }
    WaitForNextTick();
    return true;
}

void ZRKGame::WaitForNextTick() {
    const Uint32 wait = GetWaitForNextTickMs(SDL_GetTicks());
    if (wait > 0) SDL_Delay(wait);
}

unsigned int ZRKGame::GetWaitForNextTickMs(unsigned int now) const {
    // Captured frames each take their ticks at once, and a page that has just
    // changed may change again before the tick: those frames go on at once.
    if (mCaptureFrames || mWindowManager.mPageChanged || mPhysicsFrequency <= 0 || now < mLastTicks) return 0;
    const float tickMs = 1000.0f / static_cast<float>(mPhysicsFrequency);
    const float since = static_cast<float>(now - mLastTicks);
    float due = tickMs - (mTimeAccumulatorMs + since);
    // Whole milliseconds rounded up: a frame before the tick would show
    // nothing new. The next frame's time step counts the time as ever.
    if (!(due > 0.0f) || due > tickMs) due = 0.0f;
    // Without vertical sync a frame also waits for the display's next
    // refresh, as the driver's swap would; the ticks it covers are run then.
    if (mPaceFrames && since < kFrameIntervalMs && kFrameIntervalMs - since > due) due = kFrameIntervalMs - since;
    if (!(due > 0.0f)) return 0;
    return static_cast<unsigned int>(std::ceil(due));
}

void ZRKGame::DrawLuaMessages() { DrawLuaOutputLines(*this, gLuaManager, mWindowHeight); }

void ZRKGame::SaveRobotThumbnailAndRefresh() {
    gRenderer->SaveRobotThumbnail(*this, Renderer::GetRobotThumbnailFileName(mEditedRobotDef.GetFileName()));
    // The pages fetch the new picture rather than a cached one.
    if (mWindowManager.mWebCore) mWindowManager.mWebCore->ClearCache();
    RefreshRobotLibrary();
}

void ZRKGame::RefreshRobotLibrary() {
    // A newly saved robot joins the library's list, and its page shows it
    // with its new thumbnail.
    if (gRobotLibrary) gRobotLibrary->Rescan();
    EdyUpdateRobotLib();
}

}  // namespace ZRK
