#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include "game/zrk_game.h"
#include "tests/support/sdl_events.h"

using namespace ZRK;
using ZRK::test::PushKey;

namespace {

// Runs passes until the condition holds or two seconds have gone by.
template <typename Condition>
bool PassUntil(ZRKGame& game, Condition done) {
    int exitCode = 0;
    for (int i = 0; i < 200 && !done(); ++i) {
        if (!game.RunPass(&exitCode)) return false;
        usleep(10000);
    }
    return done();
}

}  // namespace

TEST(WindowMode, RequestedClientSizeArrivesThroughTheDelayedVideoModeChange) {
    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    game->InitSystems();
    EXPECT_EQ(game->mWindowWidth, 1000);
    EXPECT_EQ(game->mWindowHeight, 680);
    EXPECT_EQ(game->mCurrentCursor, kCursorCrosshair);

    game->SetWannaResizeWindowSizeX(640);
    game->SetWannaResizeWindowSizeY(480);
    game->AskToResizeWindow();
    // The window system reports the new size as a resize event, which starts
    // the delayed change.
    ASSERT_TRUE(PassUntil(*game, [game] { return game->mVideoModePending; }));
    EXPECT_FALSE(game->mWannaResizeWindow);
    EXPECT_EQ(game->mPendingWidth, 640);
    EXPECT_EQ(game->mPendingHeight, 480);
    EXPECT_EQ(game->mWindowWidth, 1000);  // not yet

    // The pass that took the event counted down once already; four more count
    // down and the fifth applies the change.
    int exitCode = 0;
    int passes = 0;
    while (game->mVideoModePending && passes < 20) {
        ASSERT_TRUE(game->RunPass(&exitCode));
        ++passes;
    }
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(game->mWindowWidth, 640);
    EXPECT_EQ(game->mWindowHeight, 480);
    EXPECT_EQ(game->mCamera.mViewWidth, 640);
    EXPECT_EQ(game->mCamera.mViewHeightF, 480.0f);
    EXPECT_EQ(game->mCurrentCursor, kCursorCrosshair);  // the cursors were rebuilt

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(game->RunPass(&exitCode));
    EXPECT_EQ(exitCode, 0);
    delete game;
    gGame = saved;
}

namespace {

void PressChord(std::initializer_list<SDLKey> keys) {
    for (SDLKey k : keys) PushKey(SDL_KEYDOWN, k);
    for (SDLKey k : keys) PushKey(SDL_KEYUP, k);
}

}  // namespace

TEST(WindowMode, AltEnterTogglesFullScreenOnlyAsAnExactChord) {
    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    game->InitSystems();
    int exitCode = 0;
    ASSERT_TRUE(game->RunPass(&exitCode));

    PressChord({SDLK_LALT, SDLK_LSHIFT, SDLK_RETURN});  // another key held: nothing
    ASSERT_TRUE(game->RunPass(&exitCode));
    EXPECT_FALSE(game->mFullScreen);

    PressChord({SDLK_RALT, SDLK_RETURN});
    ASSERT_TRUE(game->RunPass(&exitCode));
    EXPECT_TRUE(game->mFullScreen);
    DesktopSize desktop = GetDesktopSize();
    EXPECT_EQ(game->mPendingWidth, desktop.mWidth);
    ASSERT_TRUE(PassUntil(*game, [game] { return !game->mVideoModePending; }));
    EXPECT_EQ(game->mWindowWidth, desktop.mWidth);
    EXPECT_EQ(game->mWindowHeight, desktop.mHeight);

    PressChord({SDLK_LALT, SDLK_RETURN});  // back to a window of 800 x 600
    ASSERT_TRUE(game->RunPass(&exitCode));
    EXPECT_FALSE(game->mFullScreen);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(game->RunPass(&exitCode));
    delete game;
    gGame = saved;
}
