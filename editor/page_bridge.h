// The page bridge: once per update every visible page is asked for the Lua it
// wants run, that Lua runs in the engine's Lua state, and every page then
// receives the JavaScript calls queued for it. Pages speak only Lua to the
// engine; the engine speaks to them only through the calls of the JavaScript
// contract ("get_lua_script()", "write_lua_result('...');", the window events,
// "reload_edy_page(...);" and the update calls).
#pragma once

#include <string>

#include "editor/html_engine.h"

namespace ZRK {

class EditWindowManager;

// What the pass needs of the Lua host.
class PageLuaHost {
public:
    virtual ~PageLuaHost() {}
    // Runs one chunk; a failed chunk leaves its message on the stack.
    virtual bool RunString(const std::string& text, bool clearStack) = 0;
    // Takes the top value of the stack as text; false when the stack is empty.
    virtual bool PopString(std::string& out) = 0;
    // Moves every value left on the stack into the on-screen output lines.
    virtual void CollectOutput() = 0;
};

// One pass over the windows in list order: poll the visible pages that have
// loaded, run every page's pending Lua (the console's results go back to it
// as "write_lua_result('...');" calls, the top value first; the other pages'
// to the output lines), then send every loaded page its queued calls. The
// current script window is set while a window is worked on and null after.
// The visible pages are asked their next question at the end of the pass, so
// that the next pass finds the answers waiting instead of waiting for them.
void RunPageScripts(EditWindowManager& manager, PageLuaHost& lua);

// A copy of the text with a backslash before every line feed.
std::string EscapeNewlinesForJs(const std::string& text);
// Text from a page: each 16-bit unit becomes one byte, its low 8 bits.
std::string NarrowFromPage(const HtmlText& text);
// Text for a page: each byte becomes one unit of its unsigned value.
HtmlText WidenForPage(const std::string& text);
// One queued call, wrapped so that its failure stops no other call.
std::string WrapPageCall(const std::string& call);

}  // namespace ZRK
