// SDL events pushed into the queue as the window system would deliver them,
// for tests that run the program's own event pump.
#pragma once

#include <SDL.h>

namespace ZRK {
namespace test {

// A key going down (SDL_KEYDOWN) or up (SDL_KEYUP) on keyboard 0.
inline void PushKey(Uint8 type, SDLKey key) {
    SDL_Event e = {};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Mouse button 1 going down or up at the window point (x, y) on mouse 0.
inline void PushMouseButton(Uint8 type, int x, int y) {
    SDL_Event e = {};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

// Mouse 0 moving to the window point (x, y).
inline void PushMouseMotion(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

}  // namespace test
}  // namespace ZRK
