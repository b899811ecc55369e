// The HTML engine as the editor sees it: one core that makes views, a view per
// editor page that loads a page file, runs JavaScript, renders into an RGBA
// buffer and takes injected mouse and key events, and a listener that hears of
// navigation, loading and cursor changes. This is the only header that knows a
// browser exists; the back-ends are the null engine (no browser: views that do
// nothing) and headless Chromium driven over the DevTools protocol.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"

namespace ZRK {

class HtmlView;

// Text as it crosses to and from the pages: 16-bit units.
typedef std::u16string HtmlText;

// Cursor codes a page can ask for; any other code leaves the cursor as it is.
enum HtmlCursor {
    kHtmlCursorArrow = 0,
    kHtmlCursorCrosshair = 1,
    kHtmlCursorHand = 2,
    kHtmlCursorTextBeam = 3,
    kHtmlCursorOther = -1,
};

// Button codes of injected mouse presses.
enum HtmlMouseButton {
    kHtmlMouseLeft = 0,
    kHtmlMouseMiddle = 1,
    kHtmlMouseRight = 2,
};

// Kinds of injected keyboard events.
enum HtmlKeyType {
    kHtmlKeyDown = 0,
    kHtmlKeyUp = 1,
    kHtmlKeyChar = 2,
};

// Modifier bits of a keyboard event.
enum HtmlKeyModifier {
    kHtmlModShift = 1,
    kHtmlModControl = 2,
    kHtmlModAlt = 4,
    kHtmlModMeta = 8,
    kHtmlModNumLock = 16,
};

// One injected keyboard event.
struct HtmlKeyEvent {
    int32_t mType;                // HtmlKeyType
    int32_t mModifiers;           // HtmlKeyModifier bits
    int32_t mVirtualKeyCode;      // Windows virtual-key code (the character for a char event)
    int32_t mNativeKeyCode;       // the platform's code of the key
    char mKeyIdentifier[20];      // "Enter", "Up", "U+0041", ...; NUL-terminated
    uint16_t mText[4];            // the character(s) the key types, NUL-terminated
    uint16_t mUnmodifiedText[4];  // the same without modifiers
};

// The key identifier of a Windows virtual-key code: the names of the named
// keys ("Enter", "Left", "F5", "Shift", ...), otherwise "U+" and four upper-case
// hex digits of the code.
std::string GetKeyIdentifierFromVirtualKeyCode(int32_t virtualKeyCode);

// What a view reports to its page window.
class HtmlViewListener {
public:
    virtual ~HtmlViewListener() {}
    // A navigation of the main frame began: the page is not loaded.
    virtual void OnBeginNavigation() = 0;
    // The page finished loading.
    virtual void OnFinishLoading() = 0;
    // The page asked for another cursor (HtmlCursor).
    virtual void OnChangeCursor(int32_t cursor) = 0;
};

// A view's rendered pixels: width x height RGBA pixels, rows top first.
class HtmlRenderBuffer {
public:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mRowSpan = 0;  // bytes a row
    Array<uint8_t> mPixels;

    // Writes the pixels into rows of destRowSpan bytes of `depth` bytes a pixel
    // (only 4 is supported), as RGBA or as BGRA, optionally bottom row first.
    // False for another depth or a row span too small for a row.
    bool CopyTo(uint8_t* dest, int32_t destRowSpan, int32_t depth, bool convertToRGBA, bool flip) const;
};

// The awaited answer of a script run in a page.
class HtmlFuture {
public:
    HtmlView* mView = nullptr;
    int64_t mRequest = 0;

    // Waits up to timeoutMs milliseconds for the answer and returns it as text;
    // the empty text when the view is gone, the answer is not a string or does
    // not come in time (a later answer is then dropped).
    HtmlText GetWithTimeout(int32_t timeoutMs);
};

class HtmlView {
public:
    virtual ~HtmlView() {}
    // Loads the page file (an engine path) into the main frame.
    virtual void LoadFile(const std::string& path) = 0;
    virtual HtmlViewListener* GetListener() const = 0;
    virtual void SetListener(HtmlViewListener* listener) = 0;
    // Runs a script in the main frame without waiting.
    virtual void ExecuteJavascript(const HtmlText& script) = 0;
    // Starts a script in the main frame; its answer comes through the future.
    virtual HtmlFuture ExecuteJavascriptWithResult(const HtmlText& script) = 0;
    // The answer of a started script, waiting up to timeoutMs (see HtmlFuture).
    virtual HtmlText WaitForResult(int64_t request, int32_t timeoutMs) = 0;
    // True when the page changed since the last Render.
    virtual bool IsDirty() = 0;
    // The page's latest pixels, or null when it has never rendered.
    virtual const HtmlRenderBuffer* Render() = 0;
    // Asks for a new size in pixels; false when the view cannot take it now.
    virtual bool Resize(int32_t width, int32_t height, bool repaint, int32_t timeoutMs) = 0;
    // True while a resize is still under way.
    virtual bool IsResizing() = 0;
    // Gives the page the keyboard focus.
    virtual void Focus() = 0;
    // Mouse to a page point, in pixels from the page's top-left corner.
    virtual void InjectMouseMove(int32_t x, int32_t y) = 0;
    virtual void InjectMouseDown(int32_t button) = 0;
    virtual void InjectMouseUp(int32_t button) = 0;
    // Wheel amounts in pixels; positive vertical scrolls up.
    virtual void InjectMouseWheel(int32_t vertical, int32_t horizontal) = 0;
    virtual void InjectKeyboardEvent(const HtmlKeyEvent& event) = 0;
};

// How the core is set up.
struct HtmlCoreConfig {
    bool mEnablePlugins = true;
    bool mSaveCacheAndCookies = false;
    int32_t mLogLevel = 2;  // 0 none, 1 normal, 2 verbose
};

// The engine's core. It owns the views it makes; they live until it goes.
class HtmlCore {
public:
    virtual ~HtmlCore() {}
    // A new view of that size in pixels, or null.
    virtual HtmlView* CreateWebView(int32_t width, int32_t height) = 0;
    // Lets the pages run: takes what the engine has sent.
    virtual void Update() = 0;
    // Forgets cached files, so that changed pictures are read again.
    virtual void ClearCache() = 0;
    // True when no real engine stands behind the core.
    virtual bool IsNull() const = 0;
};

// The core that does nothing: its views accept every call, never render and
// answer every script with the empty text.
HtmlCore* CreateNullHtmlCore();
// Headless Chromium, or null when no browser is found or it does not start.
HtmlCore* CreateChromiumHtmlCore(const HtmlCoreConfig& config);
// The engine of the program: Chromium when it starts, else the null core.
// The environment variable ZRK_HTML_ENGINE=null chooses the null core.
HtmlCore* CreateHtmlCore(const HtmlCoreConfig& config);

}  // namespace ZRK
