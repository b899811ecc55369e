/*
 * Supplies the parts of the HTML layer that need no browser: a null engine, key naming, pixel
 * copying and the choice of engine. CreateHtmlCore tries Chromium and falls back to the null core,
 * so its callers get a working interface either way. A future stores no answer; it goes back to
 * its view with the request number, so the view must still exist when the answer is fetched.
 */
#include "editor/html_engine.h"

#include <cstdlib>
#include <cstring>

namespace ZRK {

namespace {

// A page of the null engine is loaded at once: what is queued for it is taken
// and dropped rather than held for a load that never comes.
class NullHtmlView : public HtmlView {
public:
    // The path is ignored and the listener is called before LoadFile returns, so it must be ready
    // for that.
    void LoadFile(const std::string& path) override {
        mLoaded = true;
        if (mListener) mListener->OnFinishLoading();
    }
    HtmlViewListener* GetListener() const override { return mListener; }
    void SetListener(HtmlViewListener* listener) override {
        mListener = listener;
        // A listener attached after the load is told at once, so the order of LoadFile and
        // SetListener does not matter.
        if (mListener && mLoaded) mListener->OnFinishLoading();
    }
    void ExecuteJavascript(const HtmlText& script) override {}
    HtmlFuture ExecuteJavascriptWithResult(const HtmlText& script) override {
        HtmlFuture future;
        // With the view set, GetWithTimeout reaches WaitForResult, which returns the empty text
        // without waiting; mRequest stays 0 because nothing is looked up.
        future.mView = this;
        return future;
    }
    HtmlText WaitForResult(int64_t request, int32_t timeoutMs) override { return HtmlText(); }
    bool IsDirty() override { return false; }
    const HtmlRenderBuffer* Render() override { return nullptr; }
    bool Resize(int32_t width, int32_t height, bool repaint, int32_t timeoutMs) override { return true; }
    bool IsResizing() override { return false; }
    void Focus() override {}
    void InjectMouseMove(int32_t x, int32_t y) override {}
    void InjectMouseDown(int32_t button) override {}
    void InjectMouseUp(int32_t button) override {}
    void InjectMouseWheel(int32_t vertical, int32_t horizontal) override {}
    void InjectKeyboardEvent(const HtmlKeyEvent& event) override {}

private:
    HtmlViewListener* mListener = nullptr;
    bool mLoaded = false;
};

// Owns its views, as every core does.
class NullHtmlCore : public HtmlCore {
public:
    PtrArray<NullHtmlView> mViews;

    // The size is unused. The view belongs to mViews and goes with the core, so the caller must
    // not delete it.
    HtmlView* CreateWebView(int32_t width, int32_t height) override { return mViews.AddNew(); }
    void Update() override {}
    void ClearCache() override {}
    bool IsNull() const override { return true; }
};

}  // namespace

std::string GetKeyIdentifierFromVirtualKeyCode(int32_t code) {
    switch (code) {
        case 12: return "Clear";
        case 13: return "Enter";
        case 16: return "Shift";
        case 17: return "Control";
        case 18: return "Alt";
        case 19: return "Pause";
        case 20: return "CapsLock";
        case 33: return "PageUp";
        case 34: return "PageDown";
        case 35: return "End";
        case 36: return "Home";
        case 37: return "Left";
        case 38: return "Up";
        case 39: return "Right";
        case 40: return "Down";
        case 41: return "Select";
        case 43: return "Execute";
        case 44: return "PrintScreen";
        case 45: return "Insert";
        // Needs its own entry: the general rule below would turn 46 into "U+002E", the full stop.
        case 46: return "U+007F";
        case 47: return "Help";
        case 91:
        case 92: return "Win";
        case 145: return "Scroll";
        default: break;
    }
    // Function keys are consecutive: 112 gives "F1" and 135 gives "F24".
    if (code >= 112 && code <= 135) return "F" + std::to_string(code - 111);
    static const char* const kHex = "0123456789ABCDEF";
    // Keeps the low 16 bits and writes them four at a time, highest first: 65 is 0x0041 and gives
    // "U+0041".
    const uint32_t value = static_cast<uint32_t>(code) & 0xFFFF;
    std::string identifier = "U+";
    for (int shift = 12; shift >= 0; shift -= 4) identifier += kHex[(value >> shift) & 15];
    return identifier;
}

bool HtmlRenderBuffer::CopyTo(uint8_t* dest, int32_t destRowSpan, int32_t depth, bool convertToRGBA,
                              bool flip) const {
    // The height of the destination cannot be checked here: the caller must provide destRowSpan
    // bytes for each of mHeight rows.
    if (!dest || depth != 4 || destRowSpan < mWidth * 4 || !mPixels.mItems) return false;
    for (int32_t y = 0; y < mHeight; ++y) {
        const uint8_t* source = mPixels.mItems + static_cast<size_t>(y) * mRowSpan;
        // Flipping mirrors the row number: with three rows, row 0 goes to row 2. Source and target
        // step by their own spans, so padding at the end of a target row is left untouched.
        uint8_t* target = dest + static_cast<size_t>(flip ? mHeight - 1 - y : y) * destRowSpan;
        if (convertToRGBA) {
            std::memcpy(target, source, static_cast<size_t>(mWidth) * 4);
        } else {
            for (int32_t x = 0; x < mWidth; ++x) {
                // Swaps red and blue to get BGRA; green and alpha keep their places.
                target[x * 4 + 0] = source[x * 4 + 2];
                target[x * 4 + 1] = source[x * 4 + 1];
                target[x * 4 + 2] = source[x * 4 + 0];
                target[x * 4 + 3] = source[x * 4 + 3];
            }
        }
    }
    return true;
}

HtmlText HtmlFuture::GetWithTimeout(int32_t timeoutMs) {
    if (!mView) return HtmlText();
    return mView->WaitForResult(mRequest, timeoutMs);
}

HtmlCore* CreateNullHtmlCore() { return new NullHtmlCore(); }

HtmlCore* CreateHtmlCore(const HtmlCoreConfig& config) {
    const char* choice = std::getenv("ZRK_HTML_ENGINE");
    // Only the exact value "null" skips Chromium; an unset variable or another value tries it
    // first. The caller owns the core returned.
    if (!(choice && std::strcmp(choice, "null") == 0)) {
        HtmlCore* chromium = CreateChromiumHtmlCore(config);
        if (chromium) return chromium;
    }
    return CreateNullHtmlCore();
}

}  // namespace ZRK
