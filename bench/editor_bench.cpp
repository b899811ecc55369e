// The editor's cost per frame against the real browser: the eleven edit pages
// and the Lua console open on headless Chromium. Prints
//   - one page poll: the get_lua_script() round trip of one page;
//   - an idle frame: the input pass, the clamp, the bridge pass and the
//     texture copies with all twelve pages visible and unchanged;
//   - a changed page: how many frames (at 60 per second) follow the frame
//     whose bridge pass sent a page a change until its new pixels are in its
//     texture, and the time from the call to the pixels without frames.
// Each figure as mean, median and worst of its runs. Needs Chromium on PATH.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "editor/edit_window_manager.h"
#include "editor/page_bridge.h"
#include "foundation/os_files.h"
#include "render/texture.h"
#include "tests/support/editor_textures.h"

using namespace ZRK;

namespace {

using Clock = std::chrono::steady_clock;

class NoLua : public PageLuaHost {
public:
    bool RunString(const std::string&, bool) override { return true; }
    bool PopString(std::string&) override { return false; }
    void CollectOutput() override {}
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* label, std::vector<double> values, const char* unit) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    std::printf("%-34s mean %8.3f  median %8.3f  worst %8.3f %s  (%zu runs)\n", label, sum / values.size(),
                values[values.size() / 2], values.back(), unit, values.size());
}

}  // namespace

int main() {
    test::EditorTextures textures;
    if (!textures.IsValid()) {
        std::fprintf(stderr, "editor_bench: no texture tree\n");
        return 1;
    }
    EditWindowManager manager;
    HtmlCoreConfig config;
    manager.mWebCore = CreateChromiumHtmlCore(config);
    if (!manager.mWebCore) {
        std::fprintf(stderr, "editor_bench: Chromium did not start\n");
        return 1;
    }
    const std::string folder = FromNativePath(std::string(ZRK_SOURCE_DIR) + "/data/Editor/");
    for (int32_t i = 0; i < kEditPageCount; ++i)
        manager.CreateWindow(kEditWindowEditPage, "EDITOR (F2)", folder + EditKindPageName(i) + ".html",
                             VectorI(256, 660), VectorF(739, 16), true);
    EditWindow* console = manager.CreateWindow(kEditWindowLuaConsole, "LUA CONSOLE (F5)",
                                               folder + "zrk_lua_console.html", VectorI(700, 512),
                                               VectorF(150, 150), true);
    for (EditWindow* window : manager.mWindows) window->Show();
    manager.mAllHidden = false;

    NoLua lua;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    auto allLoaded = [&] {
        for (EditWindow* window : manager.mWindows)
            if (!window->mPageLoaded) return false;
        return true;
    };
    while (!allLoaded() && Clock::now() < deadline) {
        RunPageScripts(manager, lua);
        manager.RenderPagesToTextures();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!allLoaded()) {
        std::fprintf(stderr, "editor_bench: the pages did not load\n");
        return 1;
    }
    // Let the first frames of every page arrive and be copied.
    for (int frame = 0; frame < 30; ++frame) {
        RunPageScripts(manager, lua);
        manager.RenderPagesToTextures();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }

    std::vector<double> polls;
    for (int run = 0; run < 200; ++run) {
        const Clock::time_point start = Clock::now();
        HtmlFuture future;
        console->ExecuteJavascriptWithResult(u"get_lua_script()", future);
        future.GetWithTimeout(kPageAnswerTimeoutMs);
        polls.push_back(Ms(Clock::now() - start));
    }
    Print("one page poll", polls, "ms");

    InputDevices input;
    input.Reset();
    uint8_t gameMode = 0;
    const VectorI mouse(5, 670);  // over no window
    std::vector<double> frames;
    for (int run = 0; run < 200; ++run) {
        const Clock::time_point start = Clock::now();
        manager.UpdateInput(input, 1000, 680, mouse, mouse, 16, gameMode);
        manager.ClampToScreen(1000, 680);
        RunPageScripts(manager, lua);
        manager.RenderPagesToTextures();
        frames.push_back(Ms(Clock::now() - start));
        input.ClearFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Print("idle frame, 12 pages visible", frames, "ms");

    // A change: the console's background turns a new colour; frames run at
    // 60 per second until the texture shows it.
    std::vector<double> framesToTexture;
    std::vector<double> msToTexture;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(console->mPageTexture->mRGBABuffer.mItems);
    const int32_t span = console->mPageTexture->mTextureSize.mX;
    for (int run = 0; run < 20; ++run) {
        const uint8_t red = static_cast<uint8_t>(run % 2 ? 200 : 40);
        console->QueueJavascript("document.body.style.background='rgb(" + std::to_string(red) + ",0,0)';");
        const Clock::time_point start = Clock::now();
        int frame = 0;
        bool arrived = false;
        while (!arrived && frame < 120) {
            ++frame;
            const Clock::time_point frameStart = Clock::now();
            RunPageScripts(manager, lua);
            manager.RenderPagesToTextures();
            const uint8_t* pixel = pixels + (static_cast<size_t>(300) * span + 350) * 4;
            arrived = pixel[0] == red;
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        }
        // The first frame sent the call; the frames after it are counted.
        framesToTexture.push_back(frame - 1);
        msToTexture.push_back(Ms(Clock::now() - start));
    }
    Print("changed page to texture", framesToTexture, "frames");
    Print("changed page to texture", msToTexture, "ms");

    // The browser's part alone: from the call to the pixels in the texture.
    std::vector<double> latency;
    for (int run = 0; run < 20; ++run) {
        const uint8_t red = static_cast<uint8_t>(run % 2 ? 210 : 30);
        console->QueueJavascript("document.body.style.background='rgb(" + std::to_string(red) + ",0,0)';");
        RunPageScripts(manager, lua);
        const Clock::time_point start = Clock::now();
        const uint8_t* pixel = pixels + (static_cast<size_t>(300) * span + 350) * 4;
        while (pixel[0] != red && Ms(Clock::now() - start) < 1000) {
            console->RenderToTexture();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        latency.push_back(Ms(Clock::now() - start));
    }
    Print("call to pixels in the texture", latency, "ms");
    return 0;
}
