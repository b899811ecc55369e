/*
 * Puts made-up SDL events into SDL's queue, lets the game's PumpEvents take them out and checks
 * the input records and the pending video mode that result. The suite starts SDL once, while each
 * test gets a new game with reset input and an emptied queue, so no event left by one test reaches
 * the next. The device number in an event matters as much as its type, since it decides how many
 * device records the input grows.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "game/zrk_game.h"

using namespace ZRK;

namespace {

// A game of its own for each test; the global one is put back afterwards.
class EventPumpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already set in the environment; otherwise the dummy
        // driver lets the tests run without a display. It must be set before SDL_Init, which reads
        // it.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        mSaved = gGame;
        mGame = new ZRKGame();
        mGame->mInput.Reset();
        SDL_Event stale;
        // Starting the video can queue events of its own, and these would upset the exact counts
        // the tests check.
        while (SDL_PollEvent(&stale)) {
        }
    }
    void TearDown() override {
        delete mGame;
        gGame = mSaved;
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }
    static SDL_Event Key(Uint8 type, Uint8 which, SDLKey sym) {
        SDL_Event e = {};
        // SDL_Event is a union whose type overlaps the type of each event structure, so the second
        // assignment writes the same byte.
        e.type = type;
        e.key.type = type;
        e.key.which = which;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event Button(Uint8 type, Uint8 button) {
        SDL_Event e = {};
        e.type = type;
        e.button.type = type;
        e.button.button = button;
        return e;
    }
    static SDL_Event Resize(int w, int h) {
        SDL_Event e = {};
        e.type = SDL_VIDEORESIZE;
        e.resize.w = w;
        e.resize.h = h;
        return e;
    }

    ZRKGame* mSaved = nullptr;
    ZRKGame* mGame = nullptr;
};

}  // namespace

TEST_F(EventPumpTest, EventTable) {
    struct Step {
        const char* name;
        SDL_Event event;
        void (*check)(ZRKGame&);
    };
    // The steps run in order on one game and nothing clears the frame between them, so results add
    // up: the four key events, the one from device 64 included, leave 4 in the queue, and one
    // wheel notch up and one down give 0.
    const Step steps[] = {
        {"key down on keyboard 0", Key(SDL_KEYDOWN, 0, SDLK_a),
         [](ZRKGame& g) {
             EXPECT_TRUE(g.mInput.IsKeyPressed(0, SDLK_a));
             EXPECT_EQ(g.mInput.mKeyEvents.mCount, 1);
         }},
        {"key from device 64 is queued but changes no record", Key(SDL_KEYDOWN, 64, SDLK_b),
         [](ZRKGame& g) {
             EXPECT_EQ(g.mInput.mKeyEvents.mCount, 2);
             EXPECT_EQ(g.mInput.mKeyEvents[1].which, 64);
             EXPECT_EQ(g.mInput.mKeyboards.mCount, 1);
             EXPECT_FALSE(g.mInput.IsKeyDown(-1, SDLK_b));
         }},
        {"key from device 3 creates keyboards up to it", Key(SDL_KEYDOWN, 3, SDLK_c),
         [](ZRKGame& g) {
             // Records are indexed by device number, so device 3 needs 0 to 3, four in all.
             EXPECT_EQ(g.mInput.mKeyboards.mCount, 4);
             EXPECT_TRUE(g.mInput.IsKeyDown(3, SDLK_c));
         }},
        {"key up", Key(SDL_KEYUP, 0, SDLK_a),
         [](ZRKGame& g) {
             EXPECT_TRUE(g.mInput.IsKeyReleased(0, SDLK_a));
             EXPECT_EQ(g.mInput.mKeyEvents.mCount, 4);
         }},
        {"wheel up", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP),
         [](ZRKGame& g) {
             EXPECT_EQ(g.mInput.GetMouseWheel(0), 1);
             EXPECT_FALSE(g.mInput.IsMouseButtonDown(0, SDL_BUTTON_WHEELUP));
         }},
        {"wheel down twice counts down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN),
         [](ZRKGame& g) { EXPECT_EQ(g.mInput.GetMouseWheel(0), 0); }},
        {"left button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
         [](ZRKGame& g) { EXPECT_TRUE(g.mInput.IsMouseButtonPressed(0, SDL_BUTTON_LEFT)); }},
        {"left button up is a click", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
         [](ZRKGame& g) { EXPECT_TRUE(g.mInput.IsMouseButtonClicked(0, SDL_BUTTON_LEFT)); }},
        {"first resize starts a change", Resize(640, 480),
         [](ZRKGame& g) {
             EXPECT_TRUE(g.mVideoModePending);
             // Pumping alone does not count down: the value is still 5 after the second resize.
             EXPECT_EQ(g.mVideoModeCountdown, 5);
             EXPECT_EQ(g.mPendingWidth, 640);
         }},
        {"second resize keeps the first size", Resize(800, 700),
         [](ZRKGame& g) {
             EXPECT_EQ(g.mPendingWidth, 640);
             EXPECT_EQ(g.mPendingHeight, 480);
             EXPECT_EQ(g.mVideoModeCountdown, 5);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Push(step.event);
        EXPECT_FALSE(mGame->PumpEvents());
        step.check(*mGame);
    }
}

TEST_F(EventPumpTest, FocusChangeResetsEveryDevice) {
    // Device 2 makes three keyboards, so the counts of 1 below show that the reset drops the extra
    // ones and keeps one.
    Push(Key(SDL_KEYDOWN, 2, SDLK_q));
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    mGame->PumpEvents();
    ASSERT_EQ(mGame->mInput.mKeyboards.mCount, 3);
    SDL_Event focus = {};
    focus.type = SDL_ACTIVEEVENT;
    focus.active.gain = 0;
    focus.active.state = SDL_APPINPUTFOCUS;
    Push(focus);
    mGame->PumpEvents();
    EXPECT_EQ(mGame->mInput.mKeyboards.mCount, 1);
    EXPECT_EQ(mGame->mInput.mMice.mCount, 1);
    EXPECT_EQ(mGame->mInput.mJoysticks.mCount, 1);
    EXPECT_FALSE(mGame->mInput.IsKeyDown(-1, SDLK_q));
    EXPECT_FALSE(mGame->mInput.IsMouseButtonDown(-1, SDL_BUTTON_RIGHT));
}

TEST_F(EventPumpTest, QuitEndsThePassAfterTheRestOfTheQueue) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    Push(quit);
    // Queued behind the quit, so the key is recorded only if the pass goes on through the queue
    // before returning true.
    Push(Key(SDL_KEYDOWN, 0, SDLK_z));
    EXPECT_TRUE(mGame->PumpEvents());
    EXPECT_TRUE(mGame->mInput.IsKeyDown(0, SDLK_z));
}

TEST_F(EventPumpTest, JoystickEvents) {
    SDL_Event axis = {};
    axis.type = SDL_JOYAXISMOTION;
    // Device 1 makes the joystick list grow to two, entries 0 and 1.
    axis.jaxis.which = 1;
    axis.jaxis.axis = 3;
    axis.jaxis.value = -1234;
    Push(axis);
    SDL_Event button = {};
    button.type = SDL_JOYBUTTONDOWN;
    button.jbutton.which = 0;
    button.jbutton.button = 200;
    Push(button);
    SDL_Event hat = {};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.which = 0;
    hat.jhat.hat = 16;  // past the hats: ignored
    hat.jhat.value = 5;
    Push(hat);
    mGame->PumpEvents();
    ASSERT_EQ(mGame->mInput.mJoysticks.mCount, 2);
    EXPECT_EQ(mGame->mInput.mJoysticks[1]->mAxes[3], -1234);
    EXPECT_EQ(mGame->mInput.mJoysticks[0]->mButtonPressed[200], 1);
    // The pressed flag lasts one frame and is dropped here, while the down flag stays set for a
    // button still held.
    mGame->mInput.ClearFrame();
    EXPECT_EQ(mGame->mInput.mJoysticks[0]->mButtonPressed[200], 0);
    EXPECT_EQ(mGame->mInput.mJoysticks[0]->mButtonDown[200], 1);
}
