// The editor pages' Lua runs in the game's Lua state: the page bridge's pass
// of the game object reaches the engine's interface and the output lines.
#include <gtest/gtest.h>

#include <string>

#include "editor/edit_window_manager.h"
#include "tests/support/fake_html_engine.h"
#include "tests/support/lua_world.h"

using namespace ZRK;

TEST(LuaPages, PageLuaRunsInTheGamesState) {
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    test::FakeHtmlView views[2];
    EditWindowManager& manager = world.Game().mWindowManager;
    for (int32_t kind : {kEditWindowEditPage, kEditWindowLuaConsole}) {
        EditWindow* window = manager.AddWindow();
        window->mKind = kind;
        // The newest window's index doubles as its view's index, which holds because the manager
        // starts without windows: the edit page gets views[0], the console views[1].
        window->mView = &views[manager.mWindows.mCount - 1];
        window->mPageLoaded = 1;
        window->mVisible = 1;
    }
    views[0].mAnswers = {"zrk:SetGravity(250) return 'from the page'"};
    views[1].mAnswers = {"return zrk:GetGravity(), math.floor(2.5)"};
    world.Game().RunEditorScripts();

    EXPECT_EQ(world.Game().mGravity.mY, 250.0f);
    // Only the edit page's value becomes an output line; the console's two values go back to its
    // own view.
    ASSERT_EQ(world.Lua().GetOutputLineCount(), 1);
    EXPECT_EQ(world.Lua().GetOutputLine(0), "from the page");
    // The 250 set by the first page is read by the second, so both share one state. Both results
    // must arrive within a single call string.
    bool answered = false;
    for (const std::string& call : views[1].mCalls)
        if (call.find("write_lua_result('2');") != std::string::npos &&
            call.find("write_lua_result('250');") != std::string::npos)
            answered = true;
    EXPECT_TRUE(answered);
    // The views are declared after the world and so destroyed before it; no window may still point
    // to them by then.
    for (EditWindow* window : manager.mWindows) window->mView = nullptr;
}
