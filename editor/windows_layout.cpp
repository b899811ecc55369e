// The window layout files: the rectangle of every editor window, written and
// applied on request.
#include "editor/edit_window_manager.h"
#include "foundation/byte_stream.h"

namespace ZRK {

namespace {

const uint8_t kWindowsLayoutVersion = 1;
const int32_t kLayoutEntryBytes = 16;

}  // namespace

bool EditWindowManager::SaveWindowsLayout(const std::string& path) const {
    ByteStream stream;
    stream.WriteByte(kWindowsLayoutVersion);
    stream.WriteInt(mWindows.mCount);
    for (const EditWindow* window : mWindows) {
        stream.WriteInt(window->mX);
        stream.WriteInt(window->mY);
        stream.WriteInt(window->mWidth);
        stream.WriteInt(window->mHeight);
    }
    return stream.SaveToFile(path);
}

bool EditWindowManager::LoadWindowsLayout(const std::string& path) {
    ByteStream stream;
    if (!stream.LoadFromFile(path)) return false;
    ApplyWindowsLayout(stream);
    return true;
}

void EditWindowManager::ApplyWindowsLayout(ByteStream& stream) {
    uint8_t version = 0;
    stream.ReadByte(version);
    int32_t count = 0;
    stream.ReadInt(count);
    // Only whole entries count: one cut short by the end is not applied.
    for (int32_t i = 0; i < count && stream.GetBytesLeft() >= kLayoutEntryBytes; ++i) {
        int32_t x = 0, y = 0, width = 0, height = 0;
        stream.ReadInt(x);
        stream.ReadInt(y);
        stream.ReadInt(width);
        stream.ReadInt(height);
        EditWindow* window = GetWindow(i);
        if (!window) continue;
        const int64_t dw = static_cast<int64_t>(width) - window->mWidth;
        const int64_t dh = static_cast<int64_t>(height) - window->mHeight;
        const int64_t dx = static_cast<int64_t>(x) - window->mX;
        const int64_t dy = static_cast<int64_t>(y) - window->mY;
        // Differences beyond what a window can be are not a layout.
        auto fits = [](int64_t d) { return d >= -(int64_t(1) << 30) && d <= (int64_t(1) << 30); };
        if (!fits(dw) || !fits(dh) || !fits(dx) || !fits(dy)) continue;
        if (dw == 0 && dh == 0) {
            window->Move(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
            continue;
        }
        const int32_t oldWidth = window->mWidth;
        const int32_t oldHeight = window->mHeight;
        window->Resize(static_cast<int32_t>(dw), static_cast<int32_t>(dh), static_cast<int32_t>(dx),
                       static_cast<int32_t>(dy), false);
        if (window->mWidth == oldWidth && window->mHeight == oldHeight) {
            // The size limits kept the size: the window still takes its place.
            window->Move(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
            window->mMaximized = 0;
        }
    }
}

}  // namespace ZRK
