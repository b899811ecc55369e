/*
 * Turns one frame of keyboard and mouse state into the scene editor's flags. Each call of
 * UpdateFromInput refreshes the mouse position, zeroes the action bytes, sets those that belong to
 * the current edit mode, and only then looks at the digit keys that switch modes. The edit mode,
 * the modifier mode and the unit mouse position carry over between calls, so a frame's result
 * depends on the one before. It must run once per frame, since a second call would clear the bytes
 * and measure the motion anew.
 */
#include "scene/scene_edit_state.h"

#include <SDL.h>

#include "foundation/input_devices.h"

namespace ZRK {

namespace {

const int32_t kMouse = 0;
const int32_t kKeyboard = 0;

bool CtrlDown(const InputDevices& in) {
    return in.IsKeyDown(kKeyboard, SDLK_LCTRL) || in.IsKeyDown(kKeyboard, SDLK_RCTRL);
}

bool ShiftDown(const InputDevices& in) {
    return in.IsKeyDown(kKeyboard, SDLK_LSHIFT) || in.IsKeyDown(kKeyboard, SDLK_RSHIFT);
}

// A key pressed alone this frame: the chord formed at a key-down is exactly it.
bool Alone(const InputDevices& in, int32_t key) { return in.IsChordPressed(kKeyboard, key); }

// The key with either Ctrl.
bool WithCtrl(const InputDevices& in, int32_t key) {
    return in.IsChordPressed(kKeyboard, SDLK_LCTRL, key) || in.IsChordPressed(kKeyboard, SDLK_RCTRL, key);
}

// The terrain key commands: the first that happened sets its byte.
void ReadTerrainKeys(const InputDevices& in, SceneEditState& s) {
    // The order is a priority: one call sets at most one byte, so Insert hides a Page Up that
    // arrives in the same frame.
    if (Alone(in, SDLK_INSERT))
        s.mInsert = 1;
    else if (WithCtrl(in, SDLK_INSERT))
        s.mDuplicate = 1;
    else if (Alone(in, SDLK_DELETE))
        s.mDelete = 1;
    else if (in.IsKeyPressedOrRepeated(kKeyboard, SDLK_PAGEUP))
        s.mPictureNext = 1;
    else if (in.IsKeyPressedOrRepeated(kKeyboard, SDLK_PAGEDOWN))
        s.mPicturePrevious = 1;
    else if (WithCtrl(in, SDLK_HOME))
        s.mLayerDown = 1;
    else if (WithCtrl(in, SDLK_END))
        s.mLayerUp = 1;
    else if (Alone(in, SDLK_HOME))
        s.mToFront = 1;
    else if (Alone(in, SDLK_END))
        s.mToEnd = 1;
    else if (Alone(in, SDLK_LEFTBRACKET))
        s.mCollisionsOff = 1;
    else if (Alone(in, SDLK_RIGHTBRACKET))
        s.mCollisionsOn = 1;
}

}  // namespace

// Zeroes the bytes through a list of their addresses. A new action byte must join this list, or it
// stays set in later frames. The modifier mode, the mouse fields and mFailure are left alone.
void SceneEditState::ClearActions() {
    for (uint8_t* byte :
         {&mPickPressed, &mMoveHeld, &mMoveReleased, &mScaleHeld, &mScaleReleased, &mRotateHeld, &mRotateReleased,
          &mHandlePressed, &mHandleHeld, &mHandleReleased, &mInsert, &mDuplicate, &mDelete, &mPictureNext,
          &mPicturePrevious, &mToEnd, &mToFront, &mLayerDown, &mLayerUp, &mCollisionsOff, &mCollisionsOn, &mAddToy,
          &mAddRobot, &mAddScenarioRobot, &mDeleteScenarioRobot})
        *byte = 0;
}

void SceneEditState::UpdateFromInput(const InputDevices& in, int32_t windowWidth, int32_t windowHeight,
                                     VectorF mouseWorld) {
    // 1. The mouse. Without a window area there is no unit position to take:
    // the old one stays and nothing moved.
    mWindowSize = VectorI(windowWidth, windowHeight);
    mMousePixel = in.GetMousePosition(kMouse);
    mMouseUnitMotion = VectorF(0, 0);
    if (windowWidth > 0 && windowHeight > 0) {
        // The casts come before the division because integer division would give 0 everywhere
        // inside the window. Pixel 400 in a width of 800 gives 0.5.
        const VectorF unit(static_cast<float>(mMousePixel.mX) / static_cast<float>(windowWidth),
                           static_cast<float>(mMousePixel.mY) / static_cast<float>(windowHeight));
        // The motion must be taken before mMouseUnit is overwritten. A resize counts as motion
        // too: pixel 400 goes from 0.5 to 0.25 when the width grows from 800 to 1600.
        mMouseUnitMotion = unit - mMouseUnit;
        mMouseUnit = unit;
    }
    mMouseMoved = (mMouseUnitMotion.mX != 0.0f || mMouseUnitMotion.mY != 0.0f) ? 1 : 0;
    mMouseWorld = mouseWorld;

    // 2. The modifiers.
    const bool ctrl = CtrlDown(in);
    const bool shift = ShiftDown(in);
    const bool tabOrReturn = in.IsKeyDown(kKeyboard, SDLK_TAB) || in.IsKeyDown(kKeyboard, SDLK_RETURN);
    const bool leftPressed = in.IsMouseButtonPressed(kMouse, SDL_BUTTON_LEFT);
    const bool leftHeld = in.IsMouseButtonDown(kMouse, SDL_BUTTON_LEFT);
    const bool leftReleased = in.IsMouseButtonReleased(kMouse, SDL_BUTTON_LEFT);

    // 3.
    ClearActions();

    // Becomes true only in terrain mode, when the keys now held ask for another tool in the middle
    // of a drag.
    bool keptTool = false;
    switch (mEditWhat) {
        case kEditTerrain: {
            // 4. The tool is chosen at the press and kept while the button
            // stays held, and in the frame of its release.
            const int wanted = tabOrReturn ? kTerrainHandles : (shift ? 1 : 0) + 2 * (ctrl ? 1 : 0);
            // The frame of the press is excluded, so the modifiers held at that moment still
            // choose the tool.
            const bool dragging = (leftHeld && !leftPressed) || leftReleased;
            // Example: a drag begun with Shift has mode 1. Letting go of Shift makes wanted 0, but
            // the mode stays 1 and the move goes on until the frame after the release.
            if (wanted != mModifierMode && dragging)
                keptTool = true;
            else
                mModifierMode = wanted;
            // Switches on the stored mode, not on wanted, so a kept tool still gets its held and
            // released bytes.
            switch (mModifierMode) {
                case kTerrainPick:
                    mPickPressed = leftPressed ? 1 : 0;
                    break;
                case kTerrainMove:
                    mMoveHeld = leftHeld ? 1 : 0;
                    mMoveReleased = leftReleased ? 1 : 0;
                    break;
                case kTerrainScale:
                    mScaleHeld = leftHeld ? 1 : 0;
                    mScaleReleased = leftReleased ? 1 : 0;
                    break;
                case kTerrainRotate:
                    mRotateHeld = leftHeld ? 1 : 0;
                    mRotateReleased = leftReleased ? 1 : 0;
                    break;
                default:
                    mHandlePressed = leftPressed ? 1 : 0;
                    mHandleHeld = leftHeld ? 1 : 0;
                    mHandleReleased = leftReleased ? 1 : 0;
                    break;
            }
            if (!keptTool) ReadTerrainKeys(in, *this);
            break;
        }
        case kEditObject:  // 5.
            mModifierMode = 0;
            mAddToy = Alone(in, SDLK_INSERT) ? 1 : 0;
            break;
        case kEditJoint:  // 6.
            mModifierMode = 0;
            mPickPressed = leftPressed ? 1 : 0;
            break;
        case kEditRobot:  // 7.
            mModifierMode = 0;
            mAddRobot = Alone(in, SDLK_INSERT) ? 1 : 0;
            break;
        case kEditScenario:
            // The I key alone carries the selected robot's start with the mouse.
            mModifierMode = in.IsChordHeld(kKeyboard, SDLK_i) ? 1 : 0;
            // Here the move byte ignores the left button, and picking is off while the key is
            // held.
            if (mModifierMode == 1)
                mMoveHeld = 1;
            else
                mPickPressed = leftPressed ? 1 : 0;
            mAddScenarioRobot = Alone(in, SDLK_INSERT) ? 1 : 0;
            mDeleteScenarioRobot = Alone(in, SDLK_DELETE) ? 1 : 0;
            break;
        // Modes without a case here leave every action byte at 0.
        default:
            mModifierMode = 0;
            break;
    }

    // 8. The digit keys 1, 2, ..., 9, 0 choose the modes 0 to 9.
    if (keptTool) return;
    // The index is the mode, so key 1 gives mode 0 and key 0 gives mode 9; mode 10 has no digit.
    static const int32_t kDigits[10] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5,
                                        SDLK_6, SDLK_7, SDLK_8, SDLK_9, SDLK_0};
    for (int32_t mode = 0; mode < 10; ++mode) {
        if (!Alone(in, kDigits[mode])) continue;
        // The digit of the current mode changes nothing, so its modifier mode survives. A real
        // switch resets it, while the action bytes set above still belong to the old mode until
        // the next call.
        if (mode != mEditWhat) {
            mEditWhat = mode;
            mModifierMode = 0;
        }
        break;
    }
}

}  // namespace ZRK
