// An HTML engine for tests: views that record every call made on them, answer
// scripts from a list of prepared answers and render a buffer the test fills.
#pragma once

#include <string>
#include <vector>

#include "editor/html_engine.h"
#include "editor/page_bridge.h"

namespace ZRK {
namespace test {

// Input, script, load and render calls all append to one log, mCalls, so a test can check their
// order across kinds. The public fields steer the replies: a test sets the flags, answers or
// buffer before the code under test calls in. Listener changes and state queries leave no entry.
class FakeHtmlView : public HtmlView {
public:
    std::vector<std::string> mCalls;     // "load <path>", "run <script>", "ask <script>", "focus", "resize w h", ...
    std::vector<std::string> mAnswers;   // answers of the next scripts asked, first first
    std::vector<HtmlKeyEvent> mKeys;
    HtmlViewListener* mListener = nullptr;
    bool mRefuseListener = false;        // SetListener keeps none
    bool mRefuseResize = false;
    bool mDirty = false;
    // While false, Render gives null; FillBuffer turns it on and nothing here turns it off again.
    bool mHasBuffer = false;
    HtmlRenderBuffer mBuffer;
    int64_t mNextRequest = 1;

    void LoadFile(const std::string& path) override { mCalls.push_back("load " + path); }
    HtmlViewListener* GetListener() const override { return mListener; }
    void SetListener(HtmlViewListener* listener) override {
        // A refused call leaves the earlier listener in place, even when the argument is null.
        if (!mRefuseListener) mListener = listener;
    }
    void ExecuteJavascript(const HtmlText& script) override { mCalls.push_back("run " + NarrowFromPage(script)); }
    HtmlFuture ExecuteJavascriptWithResult(const HtmlText& script) override {
        mCalls.push_back("ask " + NarrowFromPage(script));
        HtmlFuture future;
        future.mView = this;
        // Requests count up from 1, so each future of this view has its own number.
        future.mRequest = mNextRequest++;
        return future;
    }
    HtmlText WaitForResult(int64_t request, int32_t timeoutMs) override {
        // The request number and timeout are ignored: answers go out in the order of the waits,
        // not of the asks. With none left the result is an empty text, returned at once.
        if (mAnswers.empty()) return HtmlText();
        std::string answer = mAnswers.front();
        mAnswers.erase(mAnswers.begin());
        return WidenForPage(answer);
    }
    bool IsDirty() override { return mDirty; }
    const HtmlRenderBuffer* Render() override {
        // Cleared even when there is no buffer to return, so a test must set mDirty again to
        // announce another frame.
        mDirty = false;
        mCalls.push_back("render");
        return mHasBuffer ? &mBuffer : nullptr;
    }
    bool Resize(int32_t width, int32_t height, bool repaint, int32_t timeoutMs) override {
        // A refused resize returns before the log, so only accepted ones show up in mCalls.
        if (mRefuseResize) return false;
        mCalls.push_back("resize " + std::to_string(width) + " " + std::to_string(height));
        return true;
    }
    bool IsResizing() override { return false; }
    void Focus() override { mCalls.push_back("focus"); }
    void InjectMouseMove(int32_t x, int32_t y) override {
        mCalls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void InjectMouseDown(int32_t button) override { mCalls.push_back("down " + std::to_string(button)); }
    void InjectMouseUp(int32_t button) override { mCalls.push_back("up " + std::to_string(button)); }
    void InjectMouseWheel(int32_t vertical, int32_t horizontal) override {
        mCalls.push_back("wheel " + std::to_string(vertical) + " " + std::to_string(horizontal));
    }
    void InjectKeyboardEvent(const HtmlKeyEvent& event) override {
        // The whole event is kept here because the log line holds only its type and key code; the
        // n-th "key" entry belongs to mKeys[n].
        mKeys.push_back(event);
        mCalls.push_back("key " + std::to_string(event.mType) + " " + std::to_string(event.mVirtualKeyCode));
    }

    // The calls that start with the prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : mCalls)
            if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
        return found;
    }
    // Fills the buffer with width x height pixels of one colour.
    void FillBuffer(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        mBuffer.mWidth = width;
        mBuffer.mHeight = height;
        // Rows are packed without padding at four bytes a pixel. In a 2 x 2 buffer the row span is
        // 8 and the last pixel, i = 3, fills bytes 12 to 15.
        mBuffer.mRowSpan = width * 4;
        mBuffer.mPixels.Resize(width * height * 4, width * height * 4);
        for (int32_t i = 0; i < width * height; ++i) {
            mBuffer.mPixels[i * 4 + 0] = r;
            mBuffer.mPixels[i * 4 + 1] = g;
            mBuffer.mPixels[i * 4 + 2] = b;
            mBuffer.mPixels[i * 4 + 3] = a;
        }
        // Only makes the buffer available; mDirty is left as it was.
        mHasBuffer = true;
    }
};

class FakeHtmlCore : public HtmlCore {
public:
    // Deleted with the core, so pointers to these views must not be used after it is gone.
    std::vector<FakeHtmlView*> mViews;  // owned
    // The size asked for at creation, at the same index as the view in mViews; later resizes do
    // not change it.
    std::vector<std::pair<int32_t, int32_t>> mSizes;
    int32_t mUpdates = 0;

    ~FakeHtmlCore() override {
        for (FakeHtmlView* view : mViews) delete view;
    }
    HtmlView* CreateWebView(int32_t width, int32_t height) override {
        mViews.push_back(new FakeHtmlView());
        mSizes.push_back(std::make_pair(width, height));
        return mViews.back();
    }
    void Update() override { ++mUpdates; }
    void ClearCache() override {}
    bool IsNull() const override { return false; }
};

}  // namespace test
}  // namespace ZRK
