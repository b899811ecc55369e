#include "editor/page_bridge.h"

#include "editor/edit_window_manager.h"
#include "foundation/text.h"

namespace ZRK {

namespace {

const char16_t* const kPollCall = u"get_lua_script()";

}  // namespace

std::string EscapeNewlinesForJs(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\n') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string NarrowFromPage(const HtmlText& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text) narrow += static_cast<char>(static_cast<uint8_t>(unit & 0xFF));
    return narrow;
}

HtmlText WidenForPage(const std::string& text) {
    HtmlText wide;
    wide.reserve(text.size());
    for (char c : text) wide += static_cast<char16_t>(static_cast<uint8_t>(c));
    return wide;
}

std::string WrapPageCall(const std::string& call) { return "try{" + call + "}catch(e){}"; }

void RunPageScripts(EditWindowManager& manager, PageLuaHost& lua) {
    PtrArray<EditWindow>& windows = manager.mWindows;
    // What the pages reported since the last pass (loading, cursors) is taken
    // in first, so that a page that has loaded is polled and sent its calls.
    if (manager.mWebCore) manager.mWebCore->Update();

    // Poll. Each visible page was asked at the end of the last pass (after
    // its calls), so that it answered while the frame went on; a page not
    // asked then is asked now. All questions are out before the first answer
    // is awaited, so that the pages answer side by side.
    for (EditWindow* window : windows) {
        manager.mCurrentScriptWindow = window;
        if (window->mPoll.mView) continue;
        // A page that is still loading cannot answer yet; it is asked next time.
        if (!window->mVisible || window->mNative || !window->mPageLoaded) continue;
        window->ExecuteJavascriptWithResult(HtmlText(kPollCall), window->mPoll);
    }
    for (EditWindow* window : windows) {
        if (!window->mPoll.mView) continue;
        manager.mCurrentScriptWindow = window;
        HtmlFuture poll = window->mPoll;
        window->mPoll = HtmlFuture();
        std::string text = NarrowFromPage(poll.GetWithTimeout(kPageAnswerTimeoutMs));
        if (!text.empty()) window->mPendingLua += EscapeNewlinesForJs(text);
    }
    manager.mCurrentScriptWindow = nullptr;

    // Run.
    for (int32_t i = 0; i < windows.mCount; ++i) {
        EditWindow* window = windows[i];
        manager.mCurrentScriptWindow = window;
        if (window->mNative) continue;
        std::string text = window->TakePendingLua();
        if (text.empty()) continue;
        lua.RunString(text, true);
        if (window->mKind == kEditWindowLuaConsole) {
            std::string value;
            while (lua.PopString(value)) window->QueueJavascript("write_lua_result('" + EscapeJsString(value) + "');");
        } else {
            lua.CollectOutput();
        }
    }
    manager.mCurrentScriptWindow = nullptr;

    // Flush: a page that is loading keeps its calls until it has loaded.
    for (int32_t i = 0; i < windows.mCount; ++i) {
        EditWindow* window = windows[i];
        manager.mCurrentScriptWindow = window;
        if (window->mNative || (window->mView && !window->mPageLoaded)) continue;
        std::string text = window->TakeQueuedJavascript();
        if (!text.empty()) window->ExecuteJavascript(WidenForPage(text));
    }
    manager.mCurrentScriptWindow = nullptr;

    // The next pass's questions, behind this pass's calls.
    for (EditWindow* window : windows)
        if (window->mVisible && !window->mNative && window->mPageLoaded)
            window->ExecuteJavascriptWithResult(HtmlText(kPollCall), window->mPoll);
}

}  // namespace ZRK
