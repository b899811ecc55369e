#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/edit_window.h"
#include "editor/html_engine.h"

using namespace ZRK;

namespace {

// Without a browser on PATH the program gets the null engine, whose pages
// count as loaded at once, answer every script with nothing and never render.
TEST(HtmlEngine, WithoutABrowserTheNullEngineServes) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    unsetenv("ZRK_HTML_ENGINE");
    HtmlCoreConfig config;
    EXPECT_EQ(CreateChromiumHtmlCore(config), nullptr);
    HtmlCore* core = CreateHtmlCore(config);
    setenv("PATH", saved.c_str(), 1);
    setenv("ZRK_HTML_ENGINE", "null", 1);
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->IsNull());

    EditWindow window;
    window.mView = core->CreateWebView(300, 200);
    ASSERT_TRUE(window.Create(true, kEditWindowHelp, "HELP", VectorI(300, 200), VectorF(0, 0)));
    window.LoadPage("..\\Editor\\zrk_help.html");
    EXPECT_EQ(window.mPageLoaded, 1);
    HtmlFuture future;
    ASSERT_TRUE(window.ExecuteJavascriptWithResult(u"get_lua_script()", future));
    EXPECT_TRUE(future.GetWithTimeout(1000).empty());
    EXPECT_FALSE(window.RenderToTexture());
    delete core;
}

}  // namespace
