// Reads arbitrary bytes the ways the browser's messages are read: as UTF-8
// text for the pages, as a base64 screencast frame and as the PNG inside it,
// which is then copied as a page texture would take it.
#include <cstdint>
#include <string>

#include "editor/chromium_codec.h"
#include "foundation/array.h"

namespace {

void CopyFrame(const ZRK::HtmlRenderBuffer& buffer) {
    if (buffer.mWidth <= 0 || buffer.mHeight <= 0) return;
    ZRK::Array<uint8_t> target;
    const int32_t bytes = buffer.mWidth * buffer.mHeight * 4;
    if (!target.Resize(bytes, bytes)) return;
    buffer.CopyTo(target.mItems, buffer.mWidth * 4, 4, true, false);
    buffer.CopyTo(target.mItems, buffer.mWidth * 4, 4, false, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    if (size > (1 << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const HtmlText units = Utf8ToUtf16(text);
    Utf16ToUtf8(units);

    HtmlRenderBuffer buffer;
    if (DecodePngFrame(data, size, 1024, buffer)) CopyFrame(buffer);
    std::string png;
    if (DecodeBase64(text.data(), text.size(), png)) {
        HtmlRenderBuffer frame;
        if (DecodePngFrame(reinterpret_cast<const uint8_t*>(png.data()), png.size(), 1024, frame)) CopyFrame(frame);
    }
    return 0;
}
