/*
 * Feeds scripted key and mouse events to SceneEditState::UpdateFromInput and checks the edit mode,
 * the tool within that mode and the flags that come out. Each test queues events through
 * EditInput, then calls Frame, which runs one update and clears the per-frame events. Held keys
 * and buttons stay in the input devices between frames, and a running drag stays in the edit
 * state. The order of events and frames within a test is therefore part of what it checks.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "foundation/input_devices.h"
#include "scene/scene_edit_state.h"

using namespace ZRK;

namespace {

// Keyboard 0 and mouse 0 with the frames the game gives the edit state: the
// events of a frame, then UpdateFromInput, then the per-frame clear.
class EditInput {
public:
    // Keys() and Mouse() dereference entry 0 unchecked, so both devices must exist once this reset
    // is done.
    EditInput() { mInput.Reset(); }

    KeyboardState& Keys() { return *mInput.mKeyboards[0]; }
    MouseState& Mouse() { return *mInput.mMice[0]; }
    void Down(int32_t key) { Keys().KeyDown(key); }
    void Up(int32_t key) { Keys().KeyUp(key); }
    // The tick count is advanced before it is passed, so the first press carries 2000, the next
    // 3000, and no two presses share a time.
    void Press() { Mouse().ButtonDown(SDL_BUTTON_LEFT, mTicks += 1000); }
    void Release() { Mouse().ButtonUp(SDL_BUTTON_LEFT); }
    void MoveTo(int32_t x, int32_t y) { Mouse().Motion(x, y); }
    // One frame in a window of the given size.
    void Frame(SceneEditState& state, int32_t width = 1000, int32_t height = 500) {
        // The world position is the same in every frame, wherever the mouse is, so mMouseWorld can
        // be checked against 7.
        state.UpdateFromInput(mInput, width, height, VectorF(7, 8));
        // Clearing must follow the update, which would otherwise find the frame's events gone.
        // Keys that are down stay down: tests hold Ctrl over several frames with a single Down.
        mInput.ClearFrame();
    }

    InputDevices mInput;

private:
    uint32_t mTicks = 1000;
};

}  // namespace

TEST(SceneEditState, DigitKeysChooseTheModesZeroToNine) {
    const struct {
        int32_t key;
        int mode;
    } cases[] = {{SDLK_1, 0}, {SDLK_2, 1}, {SDLK_3, 2}, {SDLK_4, 3}, {SDLK_5, 4},
                 {SDLK_6, 5}, {SDLK_7, 6}, {SDLK_8, 7}, {SDLK_9, 8}, {SDLK_0, 9}};
    for (const auto& c : cases) {
        // Fresh devices for each case, so that a digit still held from the case before cannot
        // choose the mode.
        EditInput input;
        SceneEditState state;
        state.mEditWhat = 10;  // the tests page, reachable only from the pages
        state.mModifierMode = 3;
        input.Down(c.key);
        input.Frame(state);
        EXPECT_EQ(state.mEditWhat, c.mode) << c.key;
        EXPECT_EQ(state.mModifierMode, 0) << c.key;
    }
    // A digit with a modifier is not a mode key.
    EditInput input;
    SceneEditState state;
    input.Down(SDLK_LCTRL);
    input.Down(SDLK_4);
    input.Frame(state);
    // 2 is the mode a new state starts in; a plain 4 would have given 3.
    EXPECT_EQ(state.mEditWhat, 2);
}

TEST(SceneEditState, ADragKeepsTheToolItStartedWith) {
    EditInput input;
    SceneEditState state;
    state.mEditWhat = kEditTerrain;
    // This frame settles the mouse at (100, 100), the point the later motion is measured from.
    input.MoveTo(100, 100);
    input.Frame(state);

    // Ctrl and the press: rotating.
    input.Down(SDLK_LCTRL);
    input.Frame(state);
    EXPECT_EQ(state.mModifierMode, kTerrainRotate);
    input.Press();
    input.Frame(state);
    EXPECT_EQ(state.mRotateHeld, 1);

    // Shift joins while the button is held: still rotating.
    input.Down(SDLK_LSHIFT);
    input.MoveTo(150, 100);
    input.Frame(state);
    EXPECT_EQ(state.mModifierMode, kTerrainRotate);
    EXPECT_EQ(state.mRotateHeld, 1);
    EXPECT_EQ(state.mScaleHeld, 0);
    EXPECT_EQ(state.mMouseMoved, 1);
    // 50 pixels to the right in a window 1000 wide: 50 / 1000 = 0.05.
    EXPECT_FLOAT_EQ(state.mMouseUnitMotion.mX, 0.05f);

    // Both modifiers let go, the button still held: neither a key command nor
    // a digit is read meanwhile.
    input.Up(SDLK_LSHIFT);
    input.Up(SDLK_LCTRL);
    input.Down(SDLK_DELETE);
    input.Frame(state);
    EXPECT_EQ(state.mDelete, 0);
    EXPECT_EQ(state.mRotateHeld, 1);
    input.Up(SDLK_DELETE);
    input.Down(SDLK_3);
    input.Frame(state);
    EXPECT_EQ(state.mEditWhat, kEditTerrain);
    // Lifted before the button, so that the digit is no longer down when keys are read again.
    input.Up(SDLK_3);

    // The release ends the rotation once; the next frame takes the keys as they are.
    input.Release();
    input.Frame(state);
    EXPECT_EQ(state.mRotateReleased, 1);
    EXPECT_EQ(state.mRotateHeld, 0);
    // The frame of the release still reports the drag's tool, though no modifier is down by now.
    EXPECT_EQ(state.mModifierMode, kTerrainRotate);
    input.Frame(state);
    EXPECT_EQ(state.mRotateReleased, 0);
    EXPECT_EQ(state.mModifierMode, kTerrainPick);
}

TEST(SceneEditState, APressTakesTheModifiersOfItsOwnFrame) {
    EditInput input;
    SceneEditState state;
    state.mEditWhat = kEditTerrain;
    input.Down(SDLK_RSHIFT);
    // No frame runs between the key and the press, so the update meets both at once and must apply
    // the modifier before it decides what the press starts.
    input.Press();
    input.Frame(state);
    EXPECT_EQ(state.mModifierMode, kTerrainMove);
    EXPECT_EQ(state.mMoveHeld, 1);
    EXPECT_EQ(state.mPickPressed, 0);
    // Tab or Return drives the grid handles.
    input.Release();
    input.Up(SDLK_RSHIFT);
    // The move has to end in a frame of its own; a drag keeps its tool, so Return could not take
    // over while it lasts.
    input.Frame(state);
    input.Down(SDLK_RETURN);
    input.Press();
    input.Frame(state);
    EXPECT_EQ(state.mModifierMode, kTerrainHandles);
    EXPECT_EQ(state.mHandlePressed, 1);
    EXPECT_EQ(state.mHandleHeld, 1);
}

TEST(SceneEditState, TerrainKeysSetOneByteEach) {
    // One key combination and the single flag it must raise. The flag is a pointer to member, so
    // it can be compared with the entries of the list below.
    struct Case {
        int32_t modifier;  // 0 none
        int32_t key;
        uint8_t SceneEditState::*byte;
    };
    const Case cases[] = {
        {0, SDLK_INSERT, &SceneEditState::mInsert},
        {SDLK_RCTRL, SDLK_INSERT, &SceneEditState::mDuplicate},
        {0, SDLK_DELETE, &SceneEditState::mDelete},
        {0, SDLK_PAGEUP, &SceneEditState::mPictureNext},
        {SDLK_LSHIFT, SDLK_PAGEDOWN, &SceneEditState::mPicturePrevious},  // with anything held
        {SDLK_LCTRL, SDLK_HOME, &SceneEditState::mLayerDown},
        {SDLK_LCTRL, SDLK_END, &SceneEditState::mLayerUp},
        {0, SDLK_HOME, &SceneEditState::mToFront},
        {0, SDLK_END, &SceneEditState::mToEnd},
        {0, SDLK_LEFTBRACKET, &SceneEditState::mCollisionsOff},
        {0, SDLK_RIGHTBRACKET, &SceneEditState::mCollisionsOn},
    };
    // Holds each flag named in the cases. A flag added to the cases but not here would never be
    // checked for being raised.
    const uint8_t SceneEditState::*all[] = {&SceneEditState::mInsert,        &SceneEditState::mDuplicate,
                                            &SceneEditState::mDelete,        &SceneEditState::mPictureNext,
                                            &SceneEditState::mPicturePrevious, &SceneEditState::mLayerDown,
                                            &SceneEditState::mLayerUp,       &SceneEditState::mToFront,
                                            &SceneEditState::mToEnd,         &SceneEditState::mCollisionsOff,
                                            &SceneEditState::mCollisionsOn};
    for (const Case& c : cases) {
        EditInput input;
        SceneEditState state;
        state.mEditWhat = kEditTerrain;
        if (c.modifier) input.Down(c.modifier);
        input.Down(c.key);
        input.Frame(state);
        // Checks the other flags too: Ctrl with Insert must raise mDuplicate and leave mInsert at
        // 0.
        for (const uint8_t SceneEditState::*byte : all)
            EXPECT_EQ(state.*byte, byte == c.byte ? 1 : 0) << c.key << " with " << c.modifier;
        // The bytes last one frame.
        input.Frame(state);
        // The key is still down here, so the flag marks the press and does not repeat while the
        // key is held.
        EXPECT_EQ(state.*c.byte, 0) << c.key;
    }
    // Insert in the other modes.
    for (int mode : {kEditObject, kEditRobot, kEditScenario}) {
        EditInput input;
        SceneEditState state;
        state.mEditWhat = mode;
        input.Down(SDLK_INSERT);
        input.Frame(state);
        EXPECT_EQ(state.mAddToy, mode == kEditObject ? 1 : 0);
        EXPECT_EQ(state.mAddRobot, mode == kEditRobot ? 1 : 0);
        EXPECT_EQ(state.mAddScenarioRobot, mode == kEditScenario ? 1 : 0);
        // mInsert belongs to the terrain mode; in these modes the same key raises only the mode's
        // own add flag.
        EXPECT_EQ(state.mInsert, 0);
    }
}

TEST(SceneEditState, TheScenarioModeCarriesTheRobotWhileIIsHeld) {
    EditInput input;
    SceneEditState state;
    state.mEditWhat = kEditScenario;
    input.Down(SDLK_i);
    input.Press();
    input.Frame(state);
    EXPECT_EQ(state.mModifierMode, 1);
    EXPECT_EQ(state.mMoveHeld, 1);
    EXPECT_EQ(state.mPickPressed, 0);
    input.Frame(state);  // every frame, without a button
    EXPECT_EQ(state.mMoveHeld, 1);
    input.Up(SDLK_i);
    input.Down(SDLK_DELETE);
    input.Frame(state);
    EXPECT_EQ(state.mModifierMode, 0);
    EXPECT_EQ(state.mMoveHeld, 0);
    EXPECT_EQ(state.mDeleteScenarioRobot, 1);
}

TEST(SceneEditState, AWindowWithoutAreaGivesNoMotion) {
    EditInput input;
    SceneEditState state;
    input.MoveTo(200, 100);
    input.Frame(state);
    // 200 / 1000 and 100 / 500 both give 0.2: each axis is divided by its own side of the window.
    EXPECT_FLOAT_EQ(state.mMouseUnit.mX, 0.2f);
    EXPECT_FLOAT_EQ(state.mMouseUnit.mY, 0.2f);
    // Each size has at least one zero side, where that division would give no finite value.
    for (VectorI size : {VectorI(0, 500), VectorI(1000, 0), VectorI(0, 0)}) {
        input.MoveTo(600, 300);
        input.Frame(state, size.mX, size.mY);
        EXPECT_EQ(state.mMouseMoved, 0);
        EXPECT_EQ(state.mMouseUnitMotion.mX, 0.0f);
        EXPECT_EQ(state.mMouseUnitMotion.mY, 0.0f);
        EXPECT_TRUE(std::isfinite(state.mMouseUnit.mX) && std::isfinite(state.mMouseUnit.mY));
        // The pixel position needs no window size, so it still follows the mouse.
        EXPECT_EQ(state.mMousePixel.mX, 600);
    }
    EXPECT_FLOAT_EQ(state.mMouseWorld.mX, 7.0f);
}
