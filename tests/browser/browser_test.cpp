// The editor against the real browser: pages load, answer polls, take clicks
// and keys, and their pixels reach the window's texture; the browser leaves
// nothing behind. Needs Chromium on PATH.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/edit_window_manager.h"
#include "editor/page_bridge.h"
#include "foundation/os_files.h"
#include "render/texture.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_page_lua.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

namespace {

std::set<std::string> ProfileFolders() {
    std::set<std::string> found;
    const char* tmp = std::getenv("TMPDIR");
    std::string root = tmp && *tmp ? tmp : "/tmp";
    if (DIR* dir = opendir(root.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::strncmp(entry->d_name, "zrk-chromium-", 13) == 0) found.insert(root + "/" + entry->d_name);
        closedir(dir);
    }
    return found;
}

// The ids of the processes whose command line holds the text and none of the others.
std::vector<pid_t> ProcessesMentioning(const std::string& text, const std::vector<std::string>& without = {}) {
    std::vector<pid_t> found;
    if (DIR* dir = opendir("/proc")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            FILE* file = std::fopen((std::string("/proc/") + entry->d_name + "/cmdline").c_str(), "rb");
            if (!file) continue;
            std::string line;
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) line.append(chunk, n);
            std::fclose(file);
            bool excluded = false;
            for (const std::string& other : without) excluded = excluded || line.find(other) != std::string::npos;
            if (line.find(text) != std::string::npos && !excluded)
                found.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
        }
        closedir(dir);
    }
    return found;
}

bool AnyProcessMentions(const std::string& text) { return !ProcessesMentioning(text).empty(); }

// Answers as Lua would for the few chunks these tests send.
class RecordingLua : public test::StackLua {
protected:
    bool Leave(const std::string& text) override {
        if (text == "return 1,2,3") {
            mStack = {"1", "2", "3"};
        } else if (text == "return \"it's\"") {
            mStack = {"it's"};
        } else if (text == "return +") {
            mStack = {"[string \"return +\"]:1: unexpected symbol near <eof>"};
            return false;
        }
        return true;
    }
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        ASSERT_TRUE(mPages.IsValid());
        mProfilesBefore = ProfileFolders();
        HtmlCoreConfig config;
        mManager.mWebCore = CreateChromiumHtmlCore(config);
        ASSERT_NE(mManager.mWebCore, nullptr) << "Chromium did not start";
        for (const std::string& folder : ProfileFolders())
            if (!mProfilesBefore.count(folder)) mProfile = folder;
        ASSERT_FALSE(mProfile.empty());
    }

    // Writes a page file of the test's data tree; its engine path.
    std::string WritePage(const std::string& name, const std::string& html) {
        std::string path = mPages.GetPath(name);
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (!file) return std::string();
        std::fwrite(html.data(), 1, html.size(), file);
        std::fclose(file);
        return FromNativePath(path);
    }

    // A visible window of that kind showing the page.
    EditWindow* OpenWindow(int32_t kind, const std::string& path, int32_t width, int32_t height) {
        EditWindow* window = mManager.CreateWindow(kind, "PAGE", path, VectorI(width, height), VectorF(100, 50), true);
        if (window) window->Show();
        mManager.mAllHidden = false;
        return window;
    }

    // Runs bridge passes until the condition holds or ten seconds went by.
    template <typename Condition>
    bool PassUntil(Condition condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            RunPageScripts(mManager, mLua);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The page's answer to an expression.
    std::string Ask(EditWindow* window, const char16_t* expression) {
        HtmlFuture future;
        if (!window->ExecuteJavascriptWithResult(expression, future)) return std::string();
        return NarrowFromPage(future.GetWithTimeout(2000));
    }

    test::EditorTextures mTextures;
    test::TempDataTree mPages;
    std::set<std::string> mProfilesBefore;
    std::string mProfile;
    EditWindowManager mManager;
    RecordingLua mLua;
};

const char* const kPlainPage =
    "<!DOCTYPE html><html><head><script src='zrk_page.js'></script></head>"
    "<body style='margin:0;background:rgba(0,0,0,0)'>"
    "<div id='box' style='position:absolute;left:10px;top:20px;width:30px;height:40px;"
    "background:rgb(255,0,0)'></div>"
    "<script>document.getElementById('box').addEventListener('click',function(e){"
    "zrk_send_lua('clicked(' + e.clientX + ',' + e.clientY + ',' + e.button + ')');});"
    "document.addEventListener('contextmenu',function(e){e.preventDefault();"
    "zrk_send_lua('context()');});</script></body></html>";

bool CopyProjectPage(const test::TempDataTree& tree, const char* name) {
    std::string from = std::string(ZRK_SOURCE_DIR) + "/data/Editor/" + name;
    return std::system(("cp '" + from + "' '" + tree.GetPath(name) + "'").c_str()) == 0;
}

TEST_F(BrowserTest, PagePixelsReachTheTextureAndClicksReachThePage) {
    ASSERT_TRUE(CopyProjectPage(mPages, "zrk_page.js"));
    EditWindow* window = OpenWindow(kEditWindowEditPage, WritePage("plain.html", kPlainPage), 300, 200);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PassUntil([&] { return window->mPageLoaded != 0; }));

    // The red box on a transparent page, at its place in the texture.
    ASSERT_TRUE(PassUntil([&] {
        window->RenderToTexture();
        const uint8_t* pixels = reinterpret_cast<const uint8_t*>(window->mPageTexture->mRGBABuffer.mItems);
        const uint8_t* inside = pixels + (30 * 512 + 20) * 4;
        return inside[0] == 255 && inside[1] == 0 && inside[3] == 255;
    }));
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(window->mPageTexture->mRGBABuffer.mItems);
    const uint8_t* outside = pixels + (100 * 512 + 150) * 4;
    EXPECT_EQ(outside[3], 0);
    EXPECT_FALSE(window->RenderToTexture());  // nothing new since

    // A click through the input pass's injection: the mouse at (125, 90) of
    // the program window is (25, 40) on the page.
    mManager.mFocus = mManager.mWindows.IndexOf(window);
    InputDevices in;
    in.Reset();
    MouseState* mouse = in.mMice[0];
    mouse->Motion(125, 90);
    mouse->ButtonDown(SDL_BUTTON_LEFT, 1000);
    mouse->ButtonUp(SDL_BUTTON_LEFT);
    mManager.InjectMouse(in);
    ASSERT_TRUE(PassUntil([&] { return !mLua.mRuns.empty(); }));
    EXPECT_EQ(mLua.mRuns[0], "clicked(25,40,0)");
    EXPECT_EQ(mLua.mCollects, 1);
    // SDL's right button is the page's right button.
    in.ClearFrame();
    mouse->ButtonDown(SDL_BUTTON_RIGHT, 2000);
    mouse->ButtonUp(SDL_BUTTON_RIGHT);
    mManager.InjectMouse(in);
    ASSERT_TRUE(PassUntil([&] { return mLua.mRuns.size() == 2; }));
    EXPECT_EQ(mLua.mRuns[1], "context()");
}

TEST_F(BrowserTest, LuaConsoleRoundTrip) {
    ASSERT_TRUE(CopyProjectPage(mPages, "zrk_page.js"));
    ASSERT_TRUE(CopyProjectPage(mPages, "zrk_page.css"));
    ASSERT_TRUE(CopyProjectPage(mPages, "zrk_lua_console.html"));
    EditWindow* console = OpenWindow(kEditWindowLuaConsole, FromNativePath(mPages.GetPath("zrk_lua_console.html")),
                                     700, 512);
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(PassUntil([&] { return console->mPageLoaded != 0; }));
    mManager.mFocus = mManager.mWindows.IndexOf(console);

    // Typed as the program forwards keys: key-downs with their characters,
    // then Return.
    auto type = [&](const std::string& text) {
        for (char c : text) {
            SDL_KeyboardEvent event;
            std::memset(&event, 0, sizeof(event));
            event.type = SDL_KEYDOWN;
            event.keysym.sym = static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            event.keysym.unicode = static_cast<uint8_t>(c);
            mManager.ForwardKey(event);
            event.type = SDL_KEYUP;
            event.keysym.unicode = 0;
            mManager.ForwardKey(event);
        }
        SDL_KeyboardEvent enter;
        std::memset(&enter, 0, sizeof(enter));
        enter.type = SDL_KEYDOWN;
        enter.keysym.sym = SDLK_RETURN;
        enter.keysym.unicode = 13;
        mManager.ForwardKey(enter);
    };
    auto lines = [&] {
        return Ask(console, u"Array.prototype.map.call(document.querySelectorAll('.zrk-result'),"
                            u"function(e){return e.textContent;}).join('|')");
    };

    // The browser's own keys never reach it: no help window, reload, new
    // window or closed page.
    // (SDL key and X key code.)
    const int32_t shortcuts[][2] = {{SDLK_F1, 67}, {SDLK_F5, 71}, {SDLK_w, 25}, {SDLK_n, 57}, {SDLK_r, 27}};
    for (const auto& shortcut : shortcuts) {
        const int32_t key = shortcut[0];
        SDL_KeyboardEvent event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_KEYDOWN;
        event.keysym.sym = static_cast<SDLKey>(key);
        event.keysym.scancode = static_cast<uint8_t>(shortcut[1]);
        event.keysym.mod = key < 256 ? KMOD_LCTRL : KMOD_NONE;
        mManager.ForwardKey(event);
        event.type = SDL_KEYUP;
        mManager.ForwardKey(event);
    }
    type("return 1,2,3");
    ASSERT_TRUE(PassUntil([&] { return lines() == "3|2|1"; })) << lines();
    EXPECT_EQ(mLua.mRuns.back(), "return 1,2,3");
    // ... and the page is still on screen: its new lines reach its texture.
    while (console->RenderToTexture()) {
    }
    type("return \"it's\"");
    EXPECT_TRUE(PassUntil([&] { return console->RenderToTexture(); }));
    ASSERT_TRUE(PassUntil([&] { return lines() == "3|2|1|it's"; })) << lines();

    type("return +");
    ASSERT_TRUE(PassUntil([&] { return lines().find("|it's|[string") != std::string::npos; })) << lines();
    EXPECT_EQ(Ask(console, u"String(document.querySelectorAll('.zrk-result').length)"), "5");
    EXPECT_EQ(Ask(console, u"document.getElementById('zrk_input').value"), "");
}

TEST_F(BrowserTest, CallsWaitForTheLoadAndOneFailingCallStopsNoOther) {
    ASSERT_TRUE(CopyProjectPage(mPages, "zrk_page.js"));
    EditWindow* window = OpenWindow(kEditWindowTextureLibrary, WritePage("plain.html", kPlainPage), 300, 200);
    ASSERT_NE(window, nullptr);
    // Queued before the page has loaded: kept until it has.
    window->QueueJavascript("no_such_function();");
    window->QueueJavascript("zrk_send_lua('after(' + (typeof show_window_event) + ')');");
    ASSERT_TRUE(PassUntil([&] { return !mLua.mRuns.empty(); }));
    EXPECT_EQ(mLua.mRuns[0], "after(function)");

    // A dialog is answered at once: the poll does not wait for its timeout.
    window->QueueJavascript("get_lua_script = function () { alert('x'); return 'answered()'; };");
    RunPageScripts(mManager, mLua);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PassUntil([&] { return mLua.mRuns.back() == "answered()"; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(BrowserTest, ShuttingDownLeavesNoProcessOrProfile) {
    EditWindow* window = OpenWindow(kEditWindowEditPage, WritePage("empty.html", "<html></html>"), 256, 256);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PassUntil([&] { return window->mPageLoaded != 0; }));
    EXPECT_TRUE(AnyProcessMentions(mProfile));
    delete mManager.mWebCore;
    mManager.mWebCore = nullptr;
    window->mView = nullptr;
    EXPECT_FALSE(AnyProcessMentions(mProfile));
    EXPECT_NE(access(mProfile.c_str(), F_OK), 0);
}

TEST_F(BrowserTest, ABrowserThatDiesLeavesInertPagesAndIsCleanedUp) {
    EditWindow* window = OpenWindow(kEditWindowEditPage, WritePage("empty.html", "<html></html>"), 256, 256);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PassUntil([&] { return window->mPageLoaded != 0; }));
    // The browser's own process: it holds the profile and is neither one of
    // its helpers (they have a type) nor the keeper that started it.
    std::vector<pid_t> ours = ProcessesMentioning("--user-data-dir=" + mProfile, {"--type=", "zrk-chromium-keeper"});
    ASSERT_EQ(ours.size(), 1u);
    ASSERT_EQ(kill(ours[0], SIGKILL), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Nothing waits for it any more, and writing to its pipe ends nothing.
    const auto start = std::chrono::steady_clock::now();
    window->QueueJavascript("show_window_event();");
    for (int32_t pass = 0; pass < 5; ++pass) RunPageScripts(mManager, mLua);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    window->RenderToTexture();  // the last pixels it sent may still be copied
    EXPECT_FALSE(window->RenderToTexture());
    EXPECT_EQ(mManager.mWebCore->CreateWebView(100, 100), nullptr);
    delete mManager.mWebCore;
    mManager.mWebCore = nullptr;
    window->mView = nullptr;
    EXPECT_FALSE(AnyProcessMentions(mProfile));
    EXPECT_NE(access(mProfile.c_str(), F_OK), 0);
}

}  // namespace
