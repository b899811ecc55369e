// Keyboard, mouse and joystick state, filled by the event pump and queried by
// the frame update. Besides what is held, each record keeps what happened this
// frame (pressed, released, repeated, clicked, double-clicked, dragged) and, for
// keyboards, the chord: the exact set of keys held together.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "foundation/array.h"
#include "foundation/vector.h"

namespace ZRK {

enum {
    kKeyCodeCount = 323,        // SDL 1.2 key codes 0..322
    kMouseButtonCount = 32,     // SDL button numbers; 4 and 5 are the wheel
    kJoystickButtonCount = 256,
    kJoystickAxisCount = 16,
    kMaxDevicesOfAKind = 64,
    kDoubleClickMs = 400,
    kClickDragLimit = 2,
};

class KeyboardState {
public:
    Array<uint8_t> mDown;
    Array<uint8_t> mPressed;
    Array<uint8_t> mReleased;
    Array<uint8_t> mRepeated;
    Array<int32_t> mTouched;        // codes of every key event this frame
    Array<int32_t> mHeld;           // held keys, each once, in press order
    Array<int32_t> mChord;          // the current chord
    Array<int32_t> mChordPressed;   // mChord at the last key-down of this frame
    Array<int32_t> mChordReleased;  // the chord released this frame
    Array<int32_t> mLastChord;      // mChordPressed kept across frames

    KeyboardState();

    void KeyDown(int32_t key);
    void KeyUp(int32_t key);
    // Forgets what happened this frame; held keys and chords persist.
    void ClearFrame();
    bool IsChordPressed(int32_t k1, int32_t k2, int32_t k3) const;
    bool IsChordHeld(int32_t k1, int32_t k2, int32_t k3) const;
    bool IsChordReleased(int32_t k1, int32_t k2, int32_t k3) const;
};

class MouseState {
public:
    Array<uint8_t> mDown;
    Array<uint8_t> mPressed;
    Array<uint8_t> mReleased;
    Array<uint8_t> mDoubleClicked;
    Array<uint32_t> mPressTime;     // SDL ticks of the last press
    Array<uint8_t> mClicked;
    Array<uint8_t> mDragged;
    Array<uint32_t> mDragDistance;  // accumulated motion while held
    VectorI mPosition;
    VectorI mPreviousPosition;
    VectorI mMotion;
    bool mMoved;
    int32_t mWheel;

    MouseState();

    // A press at the SDL tick count `ticks`.
    void ButtonDown(int32_t button, uint32_t ticks);
    void ButtonUp(int32_t button);
    void Motion(int32_t x, int32_t y);
    bool AnyActivity() const;
    void ClearFrame();
};

class JoystickState {
public:
    Array<uint8_t> mButtonDown;
    Array<uint8_t> mButtonPressed;
    Array<uint8_t> mButtonReleased;
    Array<int16_t> mAxes;
    Array<VectorI> mBalls;
    Array<int16_t> mHats;

    JoystickState();
};

// The raw key events of this frame, kept for the editor pages.
typedef Array<SDL_KeyboardEvent> KeyEventQueue;

// Every keyboard, mouse and joystick. A query's device index selects that
// device; a negative index selects every device of the kind; an index past the
// list selects none (the answer is then false, true for IsMouseButtonUp).
class InputDevices {
public:
    PtrArray<KeyboardState> mKeyboards;
    PtrArray<MouseState> mMice;
    PtrArray<JoystickState> mJoysticks;
    KeyEventQueue mKeyEvents;

    InputDevices();

    bool IsKeyDown(int32_t device, int32_t key) const;
    bool IsKeyPressed(int32_t device, int32_t key) const;
    bool IsKeyReleased(int32_t device, int32_t key) const;
    bool IsKeyPressedOrRepeated(int32_t device, int32_t key) const;
    bool AnyKeyActivity(int32_t device) const;
    bool IsChordPressed(int32_t device, int32_t k1, int32_t k2 = 0, int32_t k3 = 0) const;
    bool IsChordHeld(int32_t device, int32_t k1, int32_t k2 = 0, int32_t k3 = 0) const;
    bool IsChordReleased(int32_t device, int32_t k1, int32_t k2 = 0, int32_t k3 = 0) const;

    bool IsMouseButtonDown(int32_t device, int32_t button) const;
    bool IsMouseButtonUp(int32_t device, int32_t button) const;
    bool IsMouseButtonPressed(int32_t device, int32_t button) const;
    bool IsMouseButtonReleased(int32_t device, int32_t button) const;
    bool IsMouseButtonDoubleClicked(int32_t device, int32_t button) const;
    bool IsMouseButtonClicked(int32_t device, int32_t button) const;
    bool IsMouseButtonDragging(int32_t device, int32_t button) const;
    VectorI GetMousePosition(int32_t device) const;
    int32_t GetMouseWheel(int32_t device) const;
    bool HasMouseMoved(int32_t device) const;
    VectorF GetMouseMotion(int32_t device) const;

    // Create records up to index n; false for n outside 0..63 or when a record
    // cannot be made.
    bool EnsureKeyboard(int32_t n);
    bool EnsureMouse(int32_t n);
    bool EnsureJoystick(int32_t n);
    // Deletes every record (keyboards, mice, joysticks) and creates one of each.
    void Reset();
    // Forgets what happened this frame and empties the key-event queue.
    void ClearFrame();
    // Appends a raw key event to the queue; dropped when it cannot be stored.
    void QueueKeyEvent(const SDL_KeyboardEvent& event);
};

}  // namespace ZRK
