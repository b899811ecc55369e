// SDL's events into the input devices, the key-event queue and the window state.
#include "game/zrk_game.h"

namespace ZRK {

// Empties SDL's queue in one call and returns true if a quit event was among the events. The loop
// does not stop at the quit, so input queued behind it is still delivered.
bool ZRKGame::PumpEvents() {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (HandleEvent(event)) quit = true;
    return quit;
}

// Applies one event and returns true only for SDL_QUIT. In the device cases the Ensure call comes
// first, and the device's entry is dereferenced only if it returned true.
bool ZRKGame::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_ACTIVEEVENT:
            // The kind of change is not looked at, so gaining focus resets the input just as
            // losing it does.
            mInput.Reset();
            break;
        case SDL_KEYDOWN:
            if (mInput.EnsureKeyboard(event.key.which)) mInput.mKeyboards[event.key.which]->KeyDown(event.key.keysym.sym);
            // Queued even when EnsureKeyboard returned false, so the queue does not depend on the
            // keyboard's state entry.
            mInput.QueueKeyEvent(event.key);
            break;
        case SDL_KEYUP:
            if (mInput.EnsureKeyboard(event.key.which)) mInput.mKeyboards[event.key.which]->KeyUp(event.key.keysym.sym);
            mInput.QueueKeyEvent(event.key);
            break;
        case SDL_MOUSEMOTION:
            if (mInput.EnsureMouse(event.motion.which))
                mInput.mMice[event.motion.which]->Motion(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (!mInput.EnsureMouse(event.button.which)) break;
            MouseState* mouse = mInput.mMice[event.button.which];
            // SDL numbers the left, middle and right buttons 1 to 3 and reports wheel steps as
            // buttons 4 and 5. Steps add up in mWheel: two up and one down change it by +1.
            if (event.button.button < 4)
                mouse->ButtonDown(event.button.button, SDL_GetTicks());
            else if (event.button.button == SDL_BUTTON_WHEELUP)
                mouse->mWheel += 1;
            else if (event.button.button == SDL_BUTTON_WHEELDOWN)
                mouse->mWheel -= 1;
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (mInput.EnsureMouse(event.button.which) && event.button.button < kMouseButtonCount)
                mInput.mMice[event.button.which]->ButtonUp(event.button.button);
            break;
        case SDL_JOYAXISMOTION:
            // The axis number comes from the device, so it is checked against the array size
            // before the write.
            if (mInput.EnsureJoystick(event.jaxis.which) && event.jaxis.axis < kJoystickAxisCount)
                mInput.mJoysticks[event.jaxis.which]->mAxes[event.jaxis.axis] = event.jaxis.value;
            break;
        case SDL_JOYBALLMOTION:
            if (mInput.EnsureJoystick(event.jball.which) && event.jball.ball < kJoystickAxisCount)
                mInput.mJoysticks[event.jball.which]->mBalls[event.jball.ball] = VectorI(event.jball.xrel, event.jball.yrel);
            break;
        case SDL_JOYHATMOTION:
            if (mInput.EnsureJoystick(event.jhat.which) && event.jhat.hat < kJoystickAxisCount)
                mInput.mJoysticks[event.jhat.which]->mHats[event.jhat.hat] = event.jhat.value;
            break;
        case SDL_JOYBUTTONDOWN:
            if (mInput.EnsureJoystick(event.jbutton.which)) {
                JoystickState* joystick = mInput.mJoysticks[event.jbutton.which];
                joystick->mButtonDown[event.jbutton.button] = 1;
                // Down follows the current state, while pressed and released record that a change
                // happened. A press and release handled in the same pump leave down at 0 but both
                // others at 1, so a short tap is not lost.
                joystick->mButtonPressed[event.jbutton.button] = 1;
            }
            break;
        case SDL_JOYBUTTONUP:
            if (mInput.EnsureJoystick(event.jbutton.which)) {
                JoystickState* joystick = mInput.mJoysticks[event.jbutton.which];
                joystick->mButtonDown[event.jbutton.button] = 0;
                joystick->mButtonReleased[event.jbutton.button] = 1;
            }
            break;
        case SDL_QUIT:
            return true;
        case SDL_VIDEORESIZE:
            SetVideoMode(event.resize.w, event.resize.h, false);
            RequestVideoModeChange(event.resize.w, event.resize.h);
            break;
        default:
            break;
    }
    return false;
}

}  // namespace ZRK
