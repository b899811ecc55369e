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
#include "editor/edy_builder.h"
#include "editor/page_bridge.h"
#include "foundation/byte_stream.h"
#include "foundation/os_files.h"
#include "foundation/text.h"
#include "game/zrk_game.h"
#include "render/texture.h"
#include "scene/toy.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_page_lua.h"
#include "tests/support/lua_world.h"
#include "tests/support/temp_data_tree.h"
#include "tests/support/texture_tree.h"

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

// Answers as Lua would for the few chunks these tests send. With a manager
// it also gives back the mark that ends a chunk of an edit page's reads, as
// the engine's zrk:EdyUpdateLabel would, unless the chunk calls fail().
class RecordingLua : public test::StackLua {
public:
    EditWindowManager* mEchoMarks = nullptr;

protected:
    bool Leave(const std::string& text) override {
        const std::string mark = "zrk:EdyUpdateLabel('zrk_read_done','";
        const size_t at = text.find(mark);
        if (mEchoMarks && at != std::string::npos) {
            if (text.find("fail()") != std::string::npos) return false;
            const std::string n = text.substr(at + mark.size(), text.find('\'', at + mark.size()) - at - mark.size());
            mEchoMarks->mCurrentScriptWindow->QueueJavascript("update_label('zrk_read_done','" + n + "');");
            return true;
        }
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

    // A key pressed and let go as the program forwards keys to the focused
    // page: the key-down (with its character, if any), then the key-up.
    void PressKey(int32_t sym, uint16_t unicode) {
        SDL_KeyboardEvent event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_KEYDOWN;
        event.keysym.sym = static_cast<SDLKey>(sym);
        event.keysym.unicode = unicode;
        mManager.ForwardKey(event);
        event.type = SDL_KEYUP;
        event.keysym.unicode = 0;
        mManager.ForwardKey(event);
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
        for (char c : text) PressKey(c >= 'A' && c <= 'Z' ? c + 32 : c, static_cast<uint8_t>(c));
        PressKey(SDLK_RETURN, 13);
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

// The edit page's side of the controls in the real page: the shared script's
// constructors build them from a page script, their values come through the
// update calls, and what the user does goes out as the control's Lua.
class EditPageTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        for (const char* file : {"zrk_page.js", "zrk_page.css", "zrk_edit_object.html"})
            ASSERT_TRUE(CopyProjectPage(mPages, file));
        mWindow = OpenWindow(kEditWindowEditPage, FromNativePath(mPages.GetPath("zrk_edit_object.html")), 256, 600);
        ASSERT_NE(mWindow, nullptr);
        mManager.mFocus = mManager.mWindows.IndexOf(mWindow);
        mLua.mEchoMarks = &mManager;
        mIn.Reset();
    }
    // Sends the page its controls, made from typed calls (and raw scripts).
    void SendControls(const std::vector<std::string>& calls) {
        EdyBuilder builder;
        for (const std::string& call : calls) {
            if (call.rfind("add_", 0) == 0) {
                builder.MyConvert(call);
            } else {
                builder.AddNewControl("javascript");
                builder.SetControlParam(0, call);
            }
        }
        mWindow->SetPageScript("reload_edy_page(" + builder.GetPageScript(0) + ");");
    }
    std::string Page(const std::u16string& expression) { return Ask(mWindow, expression.c_str()); }
    // Clicks the page at (x, y) through the input pass's injection.
    void Click(int32_t x, int32_t y) {
        MouseState* mouse = mIn.mMice[0];
        mouse->Motion(100 + x, 50 + y);
        mManager.InjectMouse(mIn);
        mIn.ClearFrame();
        mouse->ButtonDown(SDL_BUTTON_LEFT, mTicks += 1000);
        mManager.InjectMouse(mIn);
        mIn.ClearFrame();
        mouse->ButtonUp(SDL_BUTTON_LEFT);
        mManager.InjectMouse(mIn);
        mIn.ClearFrame();
    }
    // The page point "x,y" of a control's element, a few pixels in from its left.
    std::pair<int32_t, int32_t> Where(const std::u16string& element) {
        const std::string at = Page(u"(function(){var r=" + element +
                                    u".getBoundingClientRect();return Math.round(r.left+4)+','+"
                                    u"Math.round(r.top+r.height/2);})()");
        const size_t comma = at.find(',');
        if (comma == std::string::npos) return {-1, -1};
        return {std::atoi(at.c_str()), std::atoi(at.c_str() + comma + 1)};
    }
    bool Ran(const std::string& text) {
        for (const std::string& run : mLua.mRuns)
            if (run == text) return true;
        return false;
    }

    EditWindow* mWindow = nullptr;
    InputDevices mIn;
    uint32_t mTicks = 0;
};

TEST_F(EditPageTest, ControlsShowTheEngineValuesAndSendTheirLua) {
    SendControls({
        "throw new Error('a broken item stops no other');",
        "add_block(\"blk\", \"A BLOCK\")",
        "add_slider(\"it's\", 0, 0, 1, 0.01, \"t:SetRestitution($v)\", \"up('$id', t:GetRestitution())\", \"\", "
        "\"blk\", true, 120)",
        "add_slider(\"broken\", 0, 0, 1, 0.01, \"\", \"\", \"\", \"no_such_block\"",  // cut short: still made
        "add_checkbox(\"chk\", \"on\", false, \"set('$id', $v)\", \"clear('$id', $v)\", \"\", \"\", \"blk\", true)",
        "add_stringbox(\"name\", \"\", \"t:SetName($v) t:Keep($e)\", \"\", \"\", \"blk\", true, 150)",
        "add_label(\"lbl\", \"before\", \"\", \"\", \"blk\", true)",
        "add_number(\"num\", 3, 0, 10, 1, false, \"n($v)\", \"\", \"\", \"blk\", true)",
        "add_listbox(\"list\", 4, 150, \"\", \"pick($v)\", \"\", \"\", \"\", \"\", \"blk\", true)",
        "add_color(\"c'1\", \"fill\", 20, 10, \"t:SetColor($v)\", \"\", \"\", \"blk\", true)",
        "add_button(\"btn\", \"GO\", 0, 0, \"go()\", \"\", \"\", \"blk\", true, \"vis('$id')\")",
        "add_radio(\"r1\", \"g\", \"one\", 1, \"mode($v)\", \"\", \"\", \"blk\", false)",
        "add_radio(\"r2\", \"g\", \"two\", 2, \"mode($v)\", \"\", \"\", \"blk\", true)",
        "add_texture(\"tex\", \"\", 64, 64, \"\", \"\", \"blk\", true)",
        "add_luabox(\"code\", \"\", 200, 60, \"\", \"\", \"\", \"blk\", true)",
    });
    ASSERT_TRUE(PassUntil([&] { return Page(u"String(zrk_control_list.length)") == "14"; }))
        << Page(u"String(zrk_control_list.length)");
    EXPECT_EQ(Page(u"document.querySelector('.zrk-block-head').textContent"), "A BLOCK");
    // The reads went out together, each in its own block, the id escaped.
    ASSERT_TRUE(PassUntil([&] {
        for (const std::string& run : mLua.mRuns)
            if (run.find("do up('it\\'s', t:GetRestitution()) end do vis('btn') end ") == 0) return true;
        return false;
    }));

    // Values from the engine.
    mWindow->QueueJavascript("update_slider('it\\'s','0.2500');");
    mWindow->QueueJavascript("update_checkbox('chk','true');");
    mWindow->QueueJavascript("update_textbox('name','it%27s%20a%20name');");
    mWindow->QueueJavascript("update_label('lbl','1,2..3,4');");
    mWindow->QueueJavascript("update_number('num','7');");
    mWindow->QueueJavascript("update_listbox('list',['%61','b%20c','%64'],1);");
    mWindow->QueueJavascript("update_color('c\\'1','10','20','30');");
    mWindow->QueueJavascript("disable_button('btn');");
    mWindow->QueueJavascript("update_button('btn','STOP');");
    mWindow->QueueJavascript("update_slider('nobody','1');");
    mWindow->QueueJavascript("update_radio('r1','2');");
    mWindow->QueueJavascript("update_texture('tex','Toys%5Ctoy1%2Epng');");
    mWindow->QueueJavascript("update_luabox('code','if%20a%20then%0A%20%20b%28%29%0Aend');");
    ASSERT_TRUE(PassUntil([&] { return Page(u"zrk_controls['btn'].element.textContent") == "STOP"; }));
    EXPECT_EQ(Page(u"zrk_controls[\"it's\"].input.value"), "0.25");
    EXPECT_EQ(Page(u"String(zrk_controls['chk'].input.checked)"), "true");
    EXPECT_EQ(Page(u"zrk_controls['name'].input.value"), "it's a name");
    EXPECT_EQ(Page(u"zrk_controls['lbl'].element.textContent"), "1,2..3,4");
    EXPECT_EQ(Page(u"zrk_controls['num'].input.value"), "7");
    EXPECT_EQ(Page(u"document.querySelector('.zrk-selected').textContent"), "b c");
    EXPECT_EQ(Page(u"zrk_controls[\"c'1\"].rgba.join(',')"), "10,20,30,255");
    EXPECT_EQ(Page(u"String(zrk_controls['btn'].element.disabled)"), "true");
    EXPECT_EQ(Page(u"zrk_controls['r1'].input.checked + ',' + zrk_controls['r2'].input.checked"), "false,true");
    EXPECT_EQ(Page(u"zrk_controls['tex'].element.textContent"), "Toys\\toy1.png");
    EXPECT_EQ(Page(u"zrk_controls['tex'].element.firstChild.getAttribute('src')"), "../Textures/Toys/toy1.png");
    EXPECT_EQ(Page(u"zrk_controls['code'].input.value"), "if a then\n  b()\nend");
    mWindow->QueueJavascript("enable_button('btn');");
    ASSERT_TRUE(PassUntil([&] { return Page(u"String(zrk_controls['btn'].element.disabled)") == "false"; }));
    auto one = Where(u"zrk_controls['r1'].input");
    Click(one.first, one.second);
    ASSERT_TRUE(PassUntil([&] { return Ran("mode(1)"); }));

    // The user's changes: the check box, a list line, the colour.
    auto box = Where(u"zrk_controls['chk'].input");
    Click(box.first, box.second);
    ASSERT_TRUE(PassUntil([&] { return Ran("clear('chk', false)"); }));
    auto line = Where(u"document.querySelectorAll('.zrk-listbox-line')[2]");
    Click(line.first + 10, line.second);
    ASSERT_TRUE(PassUntil([&] { return Ran("pick(2)"); }));
    // A line without a name is shown and can be chosen.
    mWindow->QueueJavascript("update_listbox('list',['%61',''],1);");
    ASSERT_TRUE(PassUntil([&] { return Page(u"document.querySelector('.zrk-selected').textContent") == "(no name)"; }));
    auto unnamed = Where(u"document.querySelectorAll('.zrk-listbox-line')[1]");
    Click(unnamed.first + 10, unnamed.second);
    ASSERT_TRUE(PassUntil([&] { return Ran("pick(1)"); }));
    auto swatch = Where(u"zrk_controls[\"c'1\"].element");
    Click(swatch.first, swatch.second);
    ASSERT_TRUE(PassUntil([&] {
        return Ran("ZrkColorCallbacks = ZrkColorCallbacks or {} ZrkColorCallbacks['c\\'1'] = function(c) "
                   "t:SetColor(c) end zrk:ColorPickStart('c\\'1', ColorRGBA(10,20,30,255))");
    }));
    // Typed text reaches the Lua whole, decoded and encoded.
    auto name = Where(u"zrk_controls['name'].input");
    Click(name.first, name.second);
    PressKey(SDLK_END, 0);
    PressKey(SDLK_x, 'x');
    PressKey(SDLK_RETURN, 13);
    ASSERT_TRUE(PassUntil([&] {
        return Ran("t:SetName(zrk:UnEscapeString('it%27s%20a%20namex')) t:Keep('it%27s%20a%20namex')");
    }));

    // Dragging the slider sends its new value.
    auto knob = Where(u"zrk_controls[\"it's\"].input");
    MouseState* mouse = mIn.mMice[0];
    mouse->Motion(100 + knob.first + 26, 50 + knob.second);
    mManager.InjectMouse(mIn);
    mIn.ClearFrame();
    mouse->ButtonDown(SDL_BUTTON_LEFT, mTicks += 1000);
    mManager.InjectMouse(mIn);
    mIn.ClearFrame();
    mouse->Motion(100 + knob.first + 60, 50 + knob.second);
    mManager.InjectMouse(mIn);
    mIn.ClearFrame();
    mouse->ButtonUp(SDL_BUTTON_LEFT);
    mManager.InjectMouse(mIn);
    mIn.ClearFrame();
    ASSERT_TRUE(PassUntil([&] {
        for (const std::string& run : mLua.mRuns)
            if (run.rfind("t:SetRestitution(0.", 0) == 0) return run != "t:SetRestitution(0.25)";
        return false;
    }));
}

TEST_F(EditPageTest, AReadThatFailsGoesAloneAndDelaysNoOther) {
    SendControls({
        "add_label(\"a\", \"\", \"first()\")",
        "add_label(\"b\", \"\", \"fail()\")",
        "add_label(\"c\", \"\", \"last()\")",
    });
    ASSERT_TRUE(PassUntil([&] { return Page(u"String(zrk_control_list.length)") == "3"; }));
    // Together first; once that chunk failed, the good reads go together
    // again and the failing one goes alone after them.
    ASSERT_TRUE(PassUntil([&] {
        bool together = false;
        for (const std::string& run : mLua.mRuns) {
            if (run.find("do first() end do last() end zrk:EdyUpdateLabel") == 0) together = true;
            if (together && run.find("do fail() end zrk:EdyUpdateLabel") == 0) return true;
        }
        return false;
    }));
    EXPECT_EQ(mLua.mRuns.front().find("do first() end do fail() end do last() end"), 0u);
}

// The committed builder file's object page builds whole in the real page,
// each block with its controls.
TEST_F(EditPageTest, TheCommittedObjectPageBuildsWhole) {
    ByteStream stream;
    ASSERT_TRUE(stream.LoadFromFile(FromNativePath(ZRK_SOURCE_DIR "/data/Editor/zrk_editor_builder.zrk")));
    EdyBuilder builder;
    ASSERT_TRUE(builder.Read(stream));
    int32_t made = 0;
    for (const EdyControl* control : builder.mPages[2]->mControls)
        if (control->mType != "javascript") ++made;
    mWindow->SetPageScript("reload_edy_page(" + builder.GetPageScript(2) + ");");
    ASSERT_TRUE(PassUntil([&] { return Page(u"String(zrk_control_list.length)") == std::to_string(made); }))
        << Page(u"String(zrk_control_list.length)") << " of " << made;
    EXPECT_EQ(Page(u"String(zrk_panel().querySelectorAll('.zrk-block-body input[type=range]').length)"), "10");
    // Every control lies in a block of the page.
    EXPECT_EQ(Page(u"String(zrk_panel().children.length === zrk_panel().querySelectorAll('.zrk-block').length)"),
              "true");
}

// The whole way, as a user goes it: a game with the real Lua interface, the
// eleven edit pages of the project in the browser and the committed builder
// file. F2 opens the object page, a click in the game view selects a toy,
// the page shows that toy's values; dragging its restitution slider changes
// the toy, and the page shows the new value.
TEST(GameEditPages, TheObjectPageShowsAndChangesTheToyTheMouseSelected) {
    test::TextureTree textures;
    ASSERT_TRUE(textures.IsValid());
    const std::string data = std::string(ZRK_SOURCE_DIR) + "/data/";
    const std::string root = textures.Pictures().NativePath("") + "../";
    ASSERT_EQ(std::system(("cp -r '" + data + "Textures/Fonts' '" + data + "Textures/Editor' '" + data +
                           "Textures/Toys' '" + root + "Textures/' && cp -r '" + data + "Editor' '" + root + "'")
                              .c_str()),
              0);
    textures.Library();
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    ZRKGame& game = world.Game();
    EditWindowManager& windows = game.mWindowManager;
    HtmlCoreConfig config;
    windows.mWebCore = CreateChromiumHtmlCore(config);
    ASSERT_NE(windows.mWebCore, nullptr);
    for (int32_t i = 0; i < kEditPageCount; ++i)
        windows.CreateWindow(kEditWindowEditPage, "EDITOR (F2)",
                             FromNativePath(root + "Editor/" + EditKindPageName(i) + ".html"), VectorI(256, 660),
                             VectorF(739, 16), true);
    ByteStream file;
    ASSERT_TRUE(file.LoadFromFile(FromNativePath(data + "Editor/zrk_editor_builder.zrk")));
    ASSERT_TRUE(game.mEdyBuilder.Read(file));
    game.ReloadAllEdyPages();

    // Two toys, still (paused); the camera looks at the second.
    game.mInput.Reset();
    game.mInitialised = true;
    game.mPaused = 1;
    for (const char* name : {"first", "second"}) {
        Toy* toy = game.AddToy(name, nullptr, "Toys\\toy1.png", VectorF(name[0] == 'f' ? -400.0f : 400.0f, 0.0f), 0,
                               VectorF(0, 0), 0, 0, VectorF(1, 1), 1, true, 0);
        ASSERT_NE(toy, nullptr);
        toy->SetName(name);
    }
    game.mToys.mToys.mCurrent = 0;
    Toy* second = game.mToys.mToys[1];
    game.mCamera.mPosition = game.mCamera.mTarget = second->mPosition;
    game.mCamera.SetViewSize(1000, 680);
    game.mLayers.ResetDefaults();

    unsigned int now = 1000;
    game.mLastTicks = now;
    KeyboardState& keys = *game.mInput.mKeyboards[0];
    MouseState& mouse = *game.mInput.mMice[0];
    auto frame = [&] {
        game.Frame(now += 34);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    auto framesUntil = [&](auto condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            frame();
            if (condition()) return true;
        }
        return false;
    };
    EditWindow* page = windows.mWindows[2];
    auto ask = [&](const char16_t* expression) {
        HtmlFuture future;
        if (!page->ExecuteJavascriptWithResult(expression, future)) return std::string();
        return NarrowFromPage(future.GetWithTimeout(2000));
    };
    // The mouse over a program-window point (several moves: a new mouse is not trusted at once).
    auto moveTo = [&](int32_t x, int32_t y) {
        for (int32_t step = 6; step >= 0; --step) {
            mouse.Motion(x + step, y);
            frame();
        }
    };

    keys.KeyDown(SDLK_F2);
    frame();
    keys.KeyUp(SDLK_F2);
    frame();
    ASSERT_EQ(game.mCamera.mGameMode, 0);
    ASSERT_TRUE(page->mVisible);
    ASSERT_TRUE(framesUntil([&] { return ask(u"zrk_controls['toy_name'].input.value") == "first"; }));

    // A click where the second toy is on the screen selects it.
    const Layer* layer = game.mLayers.GetLayer(0);
    ASSERT_NE(layer, nullptr);
    const VectorF unit((second->mPosition.mX - layer->mViewMin.mX) / (layer->mViewMax.mX - layer->mViewMin.mX),
                       (second->mPosition.mY - layer->mViewMin.mY) / (layer->mViewMax.mY - layer->mViewMin.mY));
    moveTo(static_cast<int32_t>(unit.mX * 1000), static_cast<int32_t>(unit.mY * 680));
    mouse.ButtonDown(SDL_BUTTON_LEFT, now);
    frame();
    mouse.ButtonUp(SDL_BUTTON_LEFT);
    frame();
    ASSERT_EQ(game.mToys.mToys.mCurrent, 1);
    ASSERT_TRUE(framesUntil([&] { return ask(u"zrk_controls['toy_name'].input.value") == "second"; }));
    EXPECT_EQ(ask(u"zrk_controls['toy_restitution'].element.lastChild.textContent"), "0.1299");

    // Drag the slider's knob to the right.
    const std::string at = ask(u"(function(){var e=zrk_controls['toy_restitution'].input;e.scrollIntoView();"
                               u"var r=e.getBoundingClientRect();return Math.round(r.left+4)+','+"
                               u"Math.round(r.top+r.height/2);})()");
    const int32_t x = page->mX + std::atoi(at.c_str());
    const int32_t y = page->mY + std::atoi(at.c_str() + at.find(',') + 1);
    moveTo(x, y);
    mouse.ButtonDown(SDL_BUTTON_LEFT, now);
    frame();
    for (int32_t dx = 4; dx <= 32; dx += 4) {
        mouse.Motion(x + dx, y);
        frame();
    }
    mouse.ButtonUp(SDL_BUTTON_LEFT);
    frame();
    moveTo(300, 600);
    ASSERT_TRUE(framesUntil([&] { return second->GetRestitution() > 0.3f; })) << second->GetRestitution();
    EXPECT_FLOAT_EQ(game.mToys.mToys[0]->GetRestitution(), 0.13f);
    // The page shows the toy's value back, as the engine sends it.
    const std::string shown = FloatToString(4, second->GetRestitution());
    ASSERT_TRUE(framesUntil([&] { return ask(u"zrk_controls['toy_restitution'].element.lastChild.textContent") == shown; }))
        << ask(u"zrk_controls['toy_restitution'].element.lastChild.textContent") << " vs " << shown;
    delete windows.mWebCore;
    windows.mWebCore = nullptr;
    for (EditWindow* window : windows.mWindows) window->mView = nullptr;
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
