/*
 * Turns key, button and motion events into per-device state that can be queried by frame. The
 * event methods set lasting state, such as which keys are down, and one-frame marks, such as
 * pressed and released. The InputDevices queries check the code, pick one device or all of them,
 * and test that state. ClearFrame has to run after a frame's queries and before the next frame's
 * events; otherwise the marks would show up in two frames or be lost before being read. Devices
 * must exist before events reach them, which Reset and the Ensure methods provide.
 */
#include "foundation/input_devices.h"

#include <cmath>

namespace ZRK {

namespace {

// Gives the array n entries with all bytes zero, addressed directly by key, button or axis number.
// The memset requires a T for which zero bytes are a valid value.
template <typename T>
void SizeAndZero(Array<T>& array, int32_t n) {
    array.Resize(n, n);
    std::memset(static_cast<void*>(array.mItems), 0, sizeof(T) * static_cast<size_t>(n));
}

void Copy(Array<int32_t>& target, const Array<int32_t>& source) {
    // The capacity never shrinks here and is at least the source's count, so the adds below need
    // no further growth.
    target.Resize(target.mCapacity > source.mCount ? target.mCapacity : source.mCount, 0);
    for (int32_t i = 0; i < source.mCount; ++i) target.Add(source[i]);
}

// The state arrays are indexed by the code itself, so each code must pass such a test before it is
// used as an index.
bool ValidKey(int32_t key) { return key >= 0 && key < kKeyCodeCount; }
bool ValidButton(int32_t button) { return button >= 0 && button < kMouseButtonCount; }

// The non-zero codes form the wanted set; the chord matches when it holds
// exactly these codes.
bool ChordMatches(const Array<int32_t>& chord, int32_t k1, int32_t k2, int32_t k3) {
    int32_t wanted[3];
    int32_t n = 0;
    for (int32_t k : {k1, k2, k3})
        if (k != 0) wanted[n++] = k;
    // Equal counts rule out extra keys. Asking for 17, 65 and 0 gives n = 2, which matches a chord
    // of 65 and 17 in either order but not one that also holds 16. Three zeros match nothing, not
    // even an empty chord.
    if (n == 0 || chord.mCount != n) return false;
    for (int32_t i = 0; i < n; ++i)
        if (chord.IndexOf(wanted[i]) < 0) return false;
    return true;
}

// The devices a query selects: all for a negative index, one, or none.
template <typename T, typename F>
bool AnyInRange(const PtrArray<T>& list, int32_t device, F test) {
    if (device >= list.mCount) return false;
    // A negative device with an empty list gives the range 0 to -1, so the loop does not run and
    // the result is false.
    int32_t first = device < 0 ? 0 : device;
    int32_t last = device < 0 ? list.mCount - 1 : device;
    for (int32_t i = first; i <= last; ++i)
        if (test(*list[i])) return true;
    return false;
}

// Adds devices until index n exists: with one device and n = 2, two are added. An index outside
// the limit adds nothing, and if an add fails, the devices added before it stay.
template <typename T>
bool Ensure(PtrArray<T>& list, int32_t n) {
    if (n < 0 || n >= kMaxDevicesOfAKind) return false;
    while (list.mCount <= n)
        if (!list.AddNew()) return false;
    return true;
}

}  // namespace

KeyboardState::KeyboardState() {
    SizeAndZero(mDown, kKeyCodeCount);
    SizeAndZero(mPressed, kKeyCodeCount);
    SizeAndZero(mReleased, kKeyCodeCount);
    SizeAndZero(mRepeated, kKeyCodeCount);
    // The lists start empty with room for 16 keys, while the arrays above hold one entry for each
    // key code.
    for (Array<int32_t>* list : {&mTouched, &mHeld, &mChord, &mChordPressed, &mChordReleased, &mLastChord}) {
        list->mGrowBy = 16;
        list->Resize(16, 0);
    }
}

void KeyboardState::KeyDown(int32_t key) {
    if (!ValidKey(key)) return;
    // A down event for a key already down is a repeat. It sets only the repeat mark and leaves the
    // chord alone, so holding a key does not report its chord as pressed again.
    if (mDown[key]) {
        mRepeated[key] = 1;
        mTouched.Add(key);
        return;
    }
    mDown[key] = 1;
    mPressed[key] = 1;
    mTouched.Add(key);
    if (mHeld.IndexOf(key) < 0) mHeld.Add(key);
    if (mChord.IndexOf(key) < 0) mChord.Add(key);
    // Each new key makes the whole set now held the pressed chord. Pressing 17 and then 65 reports
    // 17 alone first and then both; if both arrive within one frame, only the pair remains to be
    // seen.
    Copy(mChordPressed, mChord);
    // This copy outlives ClearFrame, since the keys may be let go many frames later.
    Copy(mLastChord, mChordPressed);
}

void KeyboardState::KeyUp(int32_t key) {
    if (!ValidKey(key)) return;
    mHeld.Remove(key);
    mDown[key] = 0;
    // mPressed is left as it is, so a key pressed and let go within one frame still shows both
    // marks.
    mReleased[key] = 1;
    mTouched.Add(key);
    mChord.Remove(key);
    // A chord counts as released only when its last key goes up, and it is the set held at the
    // latest new press. After 17 and 65 are pressed, releasing 65 reports nothing; releasing 17
    // reports both.
    if (mChord.mCount == 0) Copy(mChordReleased, mLastChord);
}

void KeyboardState::ClearFrame() {
    // Only keys that had an event this frame can carry marks, so the full arrays need no sweep. A
    // key listed twice is simply cleared twice. mDown, mHeld and mChord stay, as they describe
    // keys still down.
    for (int32_t key : mTouched) {
        if (!ValidKey(key)) continue;
        mPressed[key] = 0;
        mReleased[key] = 0;
        mRepeated[key] = 0;
    }
    mTouched.Empty();
    mChordPressed.Empty();
    mChordReleased.Empty();
}

bool KeyboardState::IsChordPressed(int32_t k1, int32_t k2, int32_t k3) const {
    return ChordMatches(mChordPressed, k1, k2, k3);
}

bool KeyboardState::IsChordHeld(int32_t k1, int32_t k2, int32_t k3) const { return ChordMatches(mChord, k1, k2, k3); }

bool KeyboardState::IsChordReleased(int32_t k1, int32_t k2, int32_t k3) const {
    return ChordMatches(mChordReleased, k1, k2, k3);
}

MouseState::MouseState()
    : mPosition(0, 0), mPreviousPosition(0, 0), mMotion(0, 0), mMoved(false), mWheel(0) {
    SizeAndZero(mDown, kMouseButtonCount);
    SizeAndZero(mPressed, kMouseButtonCount);
    SizeAndZero(mReleased, kMouseButtonCount);
    SizeAndZero(mDoubleClicked, kMouseButtonCount);
    SizeAndZero(mPressTime, kMouseButtonCount);
    SizeAndZero(mClicked, kMouseButtonCount);
    SizeAndZero(mDragged, kMouseButtonCount);
    SizeAndZero(mDragDistance, kMouseButtonCount);
}

void MouseState::ButtonDown(int32_t button, uint32_t ticks) {
    if (!ValidButton(button)) return;
    mDown[button] = 1;
    mPressed[button] = 1;
    uint32_t previous = mPressTime[button];
    // Testing previous < ticks first keeps the unsigned subtraction from wrapping to a huge value.
    // As each press stores its time, a third quick press can be marked as a double click too.
    if (previous < ticks && ticks - previous < kDoubleClickMs) mDoubleClicked[button] = 1;
    mPressTime[button] = ticks;
    mDragged[button] = 0;
}

void MouseState::ButtonUp(int32_t button) {
    if (!ValidButton(button)) return;
    mDown[button] = 0;
    mReleased[button] = 1;
    // The distance was gathered by Motion while the button was down; a button that moved beyond
    // the limit ends a drag and gives no click.
    if (mDragDistance[button] <= kClickDragLimit) mClicked[button] = 1;
    mDragged[button] = 0;
}

void MouseState::Motion(int32_t x, int32_t y) {
    mPosition = VectorI(x, y);
    // mPreviousPosition moves on only in ClearFrame, so this is the offset since the frame began.
    // From (10, 10), moves to (13, 10) and (13, 14) leave a motion of (3, 4).
    mMotion = mPosition - mPreviousPosition;
    mMoved = true;
    // The factors become floats before multiplying, so large offsets cannot overflow an int.
    float length = std::sqrt(static_cast<float>(mMotion.mX) * static_cast<float>(mMotion.mX) +
                             static_cast<float>(mMotion.mY) * static_cast<float>(mMotion.mY));
    uint32_t step = static_cast<uint32_t>(std::lround(length));
    for (int32_t b = 0; b < kMouseButtonCount; ++b) {
        if (mDown[b]) {
            mDragDistance[b] += step;
            // The limit itself still counts as a click; a drag starts only above it, so ButtonUp
            // and this test agree.
            mDragged[b] = mDragDistance[b] > kClickDragLimit;
        } else {
            // Movement with the button up clears the distance, so it does not count toward a later
            // drag.
            mDragDistance[b] = 0;
            mDragged[b] = 0;
        }
    }
}

bool MouseState::AnyActivity() const {
    for (int32_t b = 0; b < kMouseButtonCount; ++b)
        if (mDown[b] || mPressed[b] || mReleased[b]) return true;
    // The wheel counts as activity, but plain movement does not.
    return mWheel != 0;
}

void MouseState::ClearFrame() {
    for (int32_t b = 0; b < kMouseButtonCount; ++b) {
        mPressed[b] = 0;
        mReleased[b] = 0;
        mDoubleClicked[b] = 0;
        mClicked[b] = 0;
        // mDragDistance is kept, so a button still held beyond the limit is marked as dragged
        // again by the next Motion.
        mDragged[b] = 0;
    }
    // The next frame's motion is measured from here.
    mPreviousPosition = mPosition;
    mMotion = VectorI(0, 0);
    mMoved = false;
    mWheel = 0;
}

JoystickState::JoystickState() {
    SizeAndZero(mButtonDown, kJoystickButtonCount);
    SizeAndZero(mButtonPressed, kJoystickButtonCount);
    SizeAndZero(mButtonReleased, kJoystickButtonCount);
    SizeAndZero(mAxes, kJoystickAxisCount);
    SizeAndZero(mBalls, kJoystickAxisCount);
    SizeAndZero(mHats, kJoystickAxisCount);
}

InputDevices::InputDevices() : mKeyboards(32), mMice(32), mJoysticks(32), mKeyEvents(32) {
    mKeyEvents.Resize(32, 0);
}

bool InputDevices::IsKeyDown(int32_t device, int32_t key) const {
    if (!ValidKey(key)) return false;
    // Including mPressed lets a key that went down and up within the same frame be seen as down
    // once.
    return AnyInRange(mKeyboards, device, [key](const KeyboardState& k) { return k.mDown[key] || k.mPressed[key]; });
}

bool InputDevices::IsKeyPressed(int32_t device, int32_t key) const {
    if (!ValidKey(key)) return false;
    return AnyInRange(mKeyboards, device, [key](const KeyboardState& k) { return k.mPressed[key] != 0; });
}

bool InputDevices::IsKeyReleased(int32_t device, int32_t key) const {
    if (!ValidKey(key)) return false;
    return AnyInRange(mKeyboards, device, [key](const KeyboardState& k) { return k.mReleased[key] != 0; });
}

bool InputDevices::IsKeyPressedOrRepeated(int32_t device, int32_t key) const {
    if (!ValidKey(key)) return false;
    return AnyInRange(mKeyboards, device,
                      [key](const KeyboardState& k) { return k.mPressed[key] || k.mRepeated[key]; });
}

bool InputDevices::AnyKeyActivity(int32_t device) const {
    // mTouched also covers releases, so the frame in which the last key goes up still counts as
    // activity.
    return AnyInRange(mKeyboards, device,
                      [](const KeyboardState& k) { return k.mHeld.mCount > 0 || k.mTouched.mCount > 0; });
}

bool InputDevices::IsChordPressed(int32_t device, int32_t k1, int32_t k2, int32_t k3) const {
    return AnyInRange(mKeyboards, device, [=](const KeyboardState& k) { return k.IsChordPressed(k1, k2, k3); });
}

bool InputDevices::IsChordHeld(int32_t device, int32_t k1, int32_t k2, int32_t k3) const {
    return AnyInRange(mKeyboards, device, [=](const KeyboardState& k) { return k.IsChordHeld(k1, k2, k3); });
}

bool InputDevices::IsChordReleased(int32_t device, int32_t k1, int32_t k2, int32_t k3) const {
    return AnyInRange(mKeyboards, device, [=](const KeyboardState& k) { return k.IsChordReleased(k1, k2, k3); });
}

bool InputDevices::IsMouseButtonDown(int32_t device, int32_t button) const {
    if (!ValidButton(button)) return false;
    return AnyInRange(mMice, device, [button](const MouseState& m) { return m.mDown[button] || m.mPressed[button]; });
}

bool InputDevices::IsMouseButtonUp(int32_t device, int32_t button) const {
    // An unknown button or a missing device counts as up, the opposite of the other button
    // queries, which give false.
    if (!ValidButton(button)) return true;
    // Only mDown is tested. After a press and release within one frame, both this and
    // IsMouseButtonDown give true. With a negative device the button must be up on all mice.
    return !AnyInRange(mMice, device, [button](const MouseState& m) { return m.mDown[button] != 0; });
}

bool InputDevices::IsMouseButtonPressed(int32_t device, int32_t button) const {
    if (!ValidButton(button)) return false;
    return AnyInRange(mMice, device, [button](const MouseState& m) { return m.mPressed[button] != 0; });
}

bool InputDevices::IsMouseButtonReleased(int32_t device, int32_t button) const {
    if (!ValidButton(button)) return false;
    return AnyInRange(mMice, device, [button](const MouseState& m) { return m.mReleased[button] != 0; });
}

bool InputDevices::IsMouseButtonDoubleClicked(int32_t device, int32_t button) const {
    if (!ValidButton(button)) return false;
    return AnyInRange(mMice, device, [button](const MouseState& m) { return m.mDoubleClicked[button] != 0; });
}

bool InputDevices::IsMouseButtonClicked(int32_t device, int32_t button) const {
    if (!ValidButton(button)) return false;
    return AnyInRange(mMice, device, [button](const MouseState& m) { return m.mClicked[button] != 0; });
}

bool InputDevices::IsMouseButtonDragging(int32_t device, int32_t button) const {
    if (!ValidButton(button)) return false;
    return AnyInRange(mMice, device,
                      [button](const MouseState& m) { return m.mDown[button] && m.mDragged[button]; });
}

VectorI InputDevices::GetMousePosition(int32_t device) const {
    // A negative index does not mean all devices here, since positions cannot be combined; it
    // gives (0, 0), just like a missing mouse. The wheel, moved and motion queries below treat it
    // the same way.
    if (device < 0 || device >= mMice.mCount) return VectorI(0, 0);
    return mMice[device]->mPosition;
}

int32_t InputDevices::GetMouseWheel(int32_t device) const {
    if (device < 0 || device >= mMice.mCount) return 0;
    return mMice[device]->mWheel;
}

bool InputDevices::HasMouseMoved(int32_t device) const {
    if (device < 0 || device >= mMice.mCount) return false;
    return mMice[device]->mMoved;
}

VectorF InputDevices::GetMouseMotion(int32_t device) const {
    if (device < 0 || device >= mMice.mCount) return VectorF(0, 0);
    const VectorI& m = mMice[device]->mMotion;
    return VectorF(static_cast<float>(m.mX), static_cast<float>(m.mY));
}

bool InputDevices::EnsureKeyboard(int32_t n) { return Ensure(mKeyboards, n); }
bool InputDevices::EnsureMouse(int32_t n) { return Ensure(mMice, n); }
bool InputDevices::EnsureJoystick(int32_t n) { return Ensure(mJoysticks, n); }

// Drops all devices with their state and starts again with one of each kind, so that index 0
// exists when the adds succeed. Pointers to the old devices must not be used afterwards.
void InputDevices::Reset() {
    mKeyboards.Clear();
    mMice.Clear();
    mJoysticks.Clear();
    mKeyboards.AddNew();
    mMice.AddNew();
    mJoysticks.AddNew();
}

void InputDevices::ClearFrame() {
    for (KeyboardState* k : mKeyboards) k->ClearFrame();
    for (MouseState* m : mMice) m->ClearFrame();
    // A joystick has no clearing method of its own, so its two one-frame arrays are zeroed here;
    // held buttons, axes, balls and hats keep their values.
    for (JoystickState* j : mJoysticks) {
        j->mButtonPressed.Fill(0);
        j->mButtonReleased.Fill(0);
    }
    mKeyEvents.Empty();
}

// Events keep their order of arrival until ClearFrame empties the list. Queuing does not touch the
// key states, which change through KeyDown and KeyUp.
void InputDevices::QueueKeyEvent(const SDL_KeyboardEvent& event) { mKeyEvents.Add(event); }

}  // namespace ZRK
