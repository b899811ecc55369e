// Applies arbitrary bytes as a window layout file to the eighteen editor
// windows: every window keeps a size within the limits, and a layout saved
// afterwards applies without moving anything.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/edit_window_manager.h"
#include "foundation/os_files.h"

namespace {

std::string ScratchFile(const char* name) {
    return ZRK::FromNativePath("/tmp/zrk-fuzz-layout-" + std::to_string(getpid()) + "-" + name);
}

bool Write(const std::string& path, const uint8_t* data, size_t size) {
    return ZRK::WriteFileReplacing(path, data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    static EditWindowManager* manager = nullptr;
    if (!manager) {
        setenv("ZRK_HTML_ENGINE", "null", 1);
        manager = new EditWindowManager();
        manager->CreateEditorWindows(1000, 680);
    }
    const std::string input = ScratchFile("in.zrk");
    if (size > (1 << 16) || !Write(input, data, size)) return 0;
    manager->LoadWindowsLayout(input);
    for (const EditWindow* window : manager->mWindows)
        if (window->mWidth < kEditWindowMinWidth || window->mHeight < kEditWindowMinHeight ||
            window->mWidth > kEditWindowMaxSide || window->mHeight > kEditWindowMaxSide)
            std::abort();

    const std::string saved = ScratchFile("saved.zrk");
    if (!manager->SaveWindowsLayout(saved)) std::abort();
    int32_t x[32], y[32];
    for (int32_t i = 0; i < manager->mWindows.mCount && i < 32; ++i) {
        x[i] = manager->mWindows[i]->mX;
        y[i] = manager->mWindows[i]->mY;
    }
    manager->LoadWindowsLayout(saved);
    for (int32_t i = 0; i < manager->mWindows.mCount && i < 32; ++i)
        if (manager->mWindows[i]->mX != x[i] || manager->mWindows[i]->mY != y[i]) std::abort();
    DeleteFile(input);
    DeleteFile(saved);
    return 0;
}
