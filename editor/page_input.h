// The program's keys as the pages know them: the fixed table from SDL 1.2 key
// codes to Windows virtual-key codes, and the keyboard events made from one
// SDL key event.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "editor/html_engine.h"

namespace ZRK {

// The Windows virtual-key code of an SDL key code 8..317; 0 for every key
// outside the table (and every code outside that range).
int32_t SdlKeyToVirtualKey(int32_t sdlKey);

// The page events of one SDL key event: a key-down (with the character of the
// key as its text) followed by a character event when the key types one, or
// one key-up. Returns how many events were written (1 or 2).
int32_t MakePageKeyEvents(const SDL_KeyboardEvent& event, HtmlKeyEvent out[2]);

}  // namespace ZRK
