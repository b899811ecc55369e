// Applies arbitrary bytes as a window layout file to eighteen windows of the
// editor's sizes: every window keeps a size within the limits, and the
// layout saved afterwards applies without moving anything.
#include <cstdint>
#include <cstdlib>

#include "editor/edit_window_manager.h"
#include "foundation/byte_stream.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The editor's windows as the manager makes them, without pages (the layout
// does not look at what a window shows).
void MakeWindows(ZRK::EditWindowManager& manager) {
    using ZRK::VectorF;
    using ZRK::VectorI;
    for (int32_t i = 0; i < ZRK::kEditPageCount; ++i)
        manager.CreateWindow(ZRK::kEditWindowEditPage, "", "", VectorI(256, 660), VectorF(739, 5), true);
    const struct {
        int32_t mKind, mWidth, mHeight, mX, mY;
    } kOthers[] = {{3, 700, 512, 100, 100}, {2, 281, 165, 200, 200}, {1, 700, 512, 150, 150}, {4, 700, 512, 50, 50},
                   {5, 512, 512, 0, 0},     {7, 450, 256, 250, 0},   {6, 600, 256, 50, 50}};
    for (const auto& w : kOthers)
        manager.CreateWindow(w.mKind, "", "", VectorI(w.mWidth, w.mHeight), VectorF(w.mX, w.mY), w.mKind != 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    static EditWindowManager* manager = nullptr;
    if (!manager) {
        manager = new EditWindowManager();
        MakeWindows(*manager);
    }
    ByteStream stream;
    if (!LoadFuzzInput(data, size, stream)) return 0;
    manager->ApplyWindowsLayout(stream);
    for (const EditWindow* window : manager->mWindows)
        if (window->mWidth < kEditWindowMinWidth || window->mHeight < kEditWindowMinHeight ||
            window->mWidth > kEditWindowMaxSide || window->mHeight > kEditWindowMaxSide)
            std::abort();

    // The windows as they are now, written and applied again: nothing moves.
    ByteStream saved;
    saved.WriteByte(1);
    saved.WriteInt(manager->mWindows.mCount);
    int32_t before[18][4];
    for (int32_t i = 0; i < manager->mWindows.mCount && i < 18; ++i) {
        const EditWindow& w = *manager->mWindows[i];
        const int32_t rect[4] = {w.mX, w.mY, w.mWidth, w.mHeight};
        for (int32_t k = 0; k < 4; ++k) {
            before[i][k] = rect[k];
            saved.WriteInt(rect[k]);
        }
    }
    ByteStream again;
    if (!LoadFuzzInput(saved.mData, static_cast<size_t>(saved.mCursor), again)) std::abort();
    manager->ApplyWindowsLayout(again);
    for (int32_t i = 0; i < manager->mWindows.mCount && i < 18; ++i) {
        const EditWindow& w = *manager->mWindows[i];
        if (w.mX != before[i][0] || w.mY != before[i][1] || w.mWidth != before[i][2] || w.mHeight != before[i][3])
            std::abort();
    }
    return 0;
}
