#include <gtest/gtest.h>

#include <SDL.h>

#include "foundation/input_devices.h"

using namespace ZRK;

TEST(KeyboardState, ChordsFollowPressOrderAndReleaseTogether) {
    KeyboardState k;
    k.KeyDown(SDLK_a);
    k.KeyDown(SDLK_b);
    EXPECT_TRUE(k.IsChordPressed(SDLK_b, SDLK_a, 0));  // any order
    EXPECT_FALSE(k.IsChordPressed(SDLK_a, 0, 0));      // no other key may be involved
    k.ClearFrame();
    k.KeyUp(SDLK_a);
    EXPECT_EQ(k.mChord.mCount, 1);
    EXPECT_TRUE(k.IsChordHeld(SDLK_b, 0, 0));
    EXPECT_EQ(k.mChordReleased.mCount, 0);  // not until the last key goes up
    k.ClearFrame();
    k.KeyUp(SDLK_b);
    EXPECT_TRUE(k.IsChordReleased(SDLK_a, SDLK_b, 0));
    EXPECT_FALSE(k.IsChordHeld(SDLK_b, 0, 0));
    k.ClearFrame();
    EXPECT_FALSE(k.IsChordReleased(SDLK_a, SDLK_b, 0));
    EXPECT_FALSE(k.IsChordPressed(0, 0, 0));  // an empty wanted set never matches
}

TEST(KeyboardState, AutoRepeatSetsOnlyRepeated) {
    InputDevices input;
    input.Reset();
    KeyboardState& k = *input.mKeyboards[0];
    k.KeyDown(SDLK_SPACE);
    EXPECT_TRUE(input.IsKeyPressed(0, SDLK_SPACE));
    EXPECT_TRUE(input.IsKeyPressedOrRepeated(0, SDLK_SPACE));
    input.ClearFrame();
    k.KeyDown(SDLK_SPACE);  // auto-repeat of a held key
    EXPECT_FALSE(input.IsKeyPressed(0, SDLK_SPACE));
    EXPECT_TRUE(input.IsKeyPressedOrRepeated(0, SDLK_SPACE));
    EXPECT_TRUE(input.IsKeyDown(0, SDLK_SPACE));
    EXPECT_EQ(k.mHeld.mCount, 1);
    input.ClearFrame();
    EXPECT_FALSE(input.IsKeyPressedOrRepeated(0, SDLK_SPACE));
    EXPECT_TRUE(input.AnyKeyActivity(0));  // still held
    k.KeyUp(SDLK_SPACE);
    EXPECT_TRUE(input.IsKeyReleased(-1, SDLK_SPACE));
    k.KeyDown(400);  // outside the key codes: ignored
    k.KeyUp(-3);
}

TEST(MouseState, ClicksDoubleClicksAndDrags) {
    struct Case {
        const char* name;
        uint32_t secondPress;  // ms after the first press at 1000
        int moveBetween;       // pixels moved while the first press is held
        bool doubleClicked, clicked;
    };
    const Case cases[] = {
        {"399 ms apart", 1399, 0, true, true},
        {"400 ms apart", 1400, 0, false, true},
        {"2 pixel move", 2000, 2, false, true},
        {"3 pixel move", 2000, 3, false, false},
    };
    for (const Case& c : cases) {
        MouseState m;
        m.ButtonDown(SDL_BUTTON_LEFT, 1000);
        if (c.moveBetween) m.Motion(c.moveBetween, 0);
        m.ButtonUp(SDL_BUTTON_LEFT);
        EXPECT_EQ(m.mClicked[SDL_BUTTON_LEFT] != 0, c.clicked) << c.name;
        m.ClearFrame();
        m.ButtonDown(SDL_BUTTON_LEFT, c.secondPress);
        EXPECT_EQ(m.mDoubleClicked[SDL_BUTTON_LEFT] != 0, c.doubleClicked) << c.name;
    }
}

TEST(MouseState, DragDistanceAddsEachMotionOfTheFrame) {
    MouseState m;
    m.ButtonDown(SDL_BUTTON_RIGHT, 10);
    m.Motion(1, 0);  // motion so far this frame: 1
    m.Motion(2, 0);  // motion so far this frame: 2, total 3
    EXPECT_EQ(m.mDragDistance[SDL_BUTTON_RIGHT], 3u);
    EXPECT_TRUE(m.mDragged[SDL_BUTTON_RIGHT]);
    EXPECT_EQ(m.mDragDistance[SDL_BUTTON_LEFT], 0u);
    m.ButtonUp(SDL_BUTTON_RIGHT);
    EXPECT_FALSE(m.mClicked[SDL_BUTTON_RIGHT]);
    m.ClearFrame();
    // Pressed and released again with no motion: the old distance still counts.
    m.ButtonDown(SDL_BUTTON_RIGHT, 5000);
    m.ButtonUp(SDL_BUTTON_RIGHT);
    EXPECT_FALSE(m.mClicked[SDL_BUTTON_RIGHT]);
    EXPECT_TRUE(m.AnyActivity());
    m.ClearFrame();
    EXPECT_FALSE(m.AnyActivity());
    EXPECT_EQ(m.mPreviousPosition.mX, 2);
}

TEST(InputDevices, DeviceRangeSelectsOneEveryOrNone) {
    InputDevices input;
    input.Reset();
    ASSERT_TRUE(input.EnsureKeyboard(2));
    EXPECT_EQ(input.mKeyboards.mCount, 3);
    EXPECT_FALSE(input.EnsureKeyboard(64));
    EXPECT_FALSE(input.EnsureMouse(-1));
    input.mKeyboards[2]->KeyDown(SDLK_x);
    EXPECT_FALSE(input.IsKeyDown(0, SDLK_x));
    EXPECT_TRUE(input.IsKeyDown(2, SDLK_x));
    EXPECT_TRUE(input.IsKeyDown(-1, SDLK_x));
    EXPECT_FALSE(input.IsKeyDown(5, SDLK_x));  // no such keyboard
    EXPECT_TRUE(input.IsMouseButtonUp(5, 1));  // an empty range is "up"
    EXPECT_EQ(input.GetMousePosition(3).mX, 0);
    EXPECT_EQ(input.GetMouseWheel(-1), 0);
    input.mMice[0]->Motion(4, 3);
    EXPECT_TRUE(input.HasMouseMoved(0));
    EXPECT_FLOAT_EQ(input.GetMouseMotion(0).mX, 4.0f);
    input.Reset();
    EXPECT_EQ(input.mKeyboards.mCount, 1);
    EXPECT_FALSE(input.IsKeyDown(-1, SDLK_x));
}
