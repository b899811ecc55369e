// One editor window over the game: its place and size in program-window
// pixels, the 16-pixel title strip above the page with its close and maximise
// buttons, the resize zones around it, the page texture and the batches of its
// frame, the open, close and move/resize animations, and the two text queues
// through which it talks with its page: the Lua the page asked to run and the
// JavaScript the engine wants to run in the page. A web window shows an HTML
// page through its view and listens to it; the native window (the robot
// editor) has no page and is drawn by the engine itself.
#pragma once

#include <cstdint>
#include <string>

#include "editor/html_engine.h"
#include "foundation/rect.h"
#include "foundation/vector.h"
#include "render/camera.h"
#include "render/draw_batch.h"

namespace ZRK {

class Texture;

enum EditWindowKind {
    kEditWindowEditPage = 0,
    kEditWindowLuaConsole = 1,
    kEditWindowColorPicker = 2,
    kEditWindowTextureLibrary = 3,
    kEditWindowEdyBuilder = 4,
    kEditWindowHelp = 5,
    kEditWindowRobotLibrary = 6,
    kEditWindowRobotEditor = 7,
};

// The window's batches, in order.
enum EditWindowBatch {
    kEditBatchPage = 0,
    kEditBatchFrame,
    kEditBatchTitle,
    kEditBatchRobotBackground,
    kEditBatchRobotGrid,
    kEditBatchButton1Normal,
    kEditBatchButton1Pressed,
    kEditBatchButton2Normal,
    kEditBatchButton2Pressed,
    kEditBatchButton3Normal,
    kEditBatchButton3Pressed,
    kEditBatchTimelineTrack,
    kEditBatchTimelinePoseMark,
    kEditBatchTimelinePlayHead,
    kEditBatchTimelineLabel,
    kEditBatchCount,
};

// The hover bytes, in order.
enum EditWindowHover {
    kHoverTitleStrip = 0,
    kHoverDrag,
    kHoverMaximize,
    kHoverClose,
    kHoverBottomRight,
    kHoverBottomLeft,
    kHoverTopRight,
    kHoverTopLeft,
    kHoverRightEdge,
    kHoverLeftEdge,
    kHoverTopEdge,
    kHoverBottomEdge,
    kHoverCount,
};

constexpr int32_t kEditWindowTitleHeight = 16;  // the title strip above the page
constexpr int32_t kEditWindowBorder = 3;        // the frame around the page
constexpr uint32_t kEditWindowTweenMs = 150;    // move/resize, opening and closing
constexpr int32_t kEditWindowMinWidth = 256;
constexpr int32_t kEditWindowMinHeight = 128;
constexpr int32_t kEditWindowMaxSide = 4096;

extern const char* const kEditWindowFrameTexture;  // "Editor\EditWindowFrameStuff.png"

// A rectangle as x, y, width and height (pixels).
struct EditWindowBox {
    int32_t mX;
    int32_t mY;
    int32_t mWidth;
    int32_t mHeight;
};

class EditWindow : public HtmlViewListener {
public:
    HtmlView* mView;            // the page's view; null for the native window and after a failed hook-up; not owned
    std::string mPagePath;      // the path last loaded
    uint8_t mNative;            // 1 for the robot editor: no view, no page texture, no text queues
    Camera mCamera;             // the robot editor's view of the robot being edited
    uint8_t mCreated;
    uint8_t mPageLoaded;        // 0 from the start of a navigation until the page has loaded
    int32_t mKind;              // EditWindowKind
    int32_t mWidth;             // the page area, pixels
    int32_t mHeight;
    int32_t mX;                 // the page area's top-left corner in the program window
    int32_t mY;
    uint8_t mResizable;
    uint8_t mResizePending;     // the view has not yet taken the new size
    std::string mTitle;
    uint8_t mMaximized;
    EditWindowBox mSaved;       // the rectangle before maximising
    Texture* mPageTexture;      // dynamic RGBA, power-of-two size; the texture library's
    Texture* mFrameTexture;
    DrawBatch mBatches[kEditBatchCount];
    uint8_t mVisible;
    uint8_t mRemembered;        // was visible when all windows were hidden
    int32_t mPageCursorType;    // the cursor the page last asked for (HtmlCursor)
    std::string mPendingLua;    // Lua from the page, not yet run
    std::string mQueuedJavascript;  // calls for the page, not yet run, each ending with ";"
    std::string mPageScript;    // what sets the page up; sent again whenever the page is loaded anew
    HtmlFuture mPoll;           // the page bridge's question to the page, asked and not yet answered
    uint8_t mForceRepaint;      // the next RenderToTexture copies even an unchanged page
    uint8_t mHover[kHoverCount];
    uint32_t mTweenElapsed;     // move/resize animation, milliseconds
    uint32_t mTweenDuration;
    EditWindowBox mTweenStart;
    EditWindowBox mTweenTarget;
    uint32_t mShowElapsed;
    uint32_t mShowDuration;
    uint32_t mHideElapsed;
    uint32_t mHideDuration;

    EditWindow();
    ~EditWindow() override {}
    EditWindow(const EditWindow&) = delete;
    EditWindow& operator=(const EditWindow&) = delete;

    // Sets kind, title, size and place (truncated) and builds the batches;
    // true when the size is positive and the window is native or has a view.
    bool Create(bool resizable, int32_t kind, const std::string& title, const VectorI& size,
                const VectorF& position);
    // (Re)builds the page texture, the page quads, the frame and the title at the current rectangle.
    void BuildFrame();
    // Loads the page, hooks this window up as its listener and gives it the focus.
    void LoadPage(const std::string& path);
    // Forgets view and page texture; clears created, loaded, size, place and cursor.
    void Reset();
    // Runs a script in the page without waiting; false without a view.
    bool ExecuteJavascript(const HtmlText& script);
    // Starts a script in the page and hands out its future answer; false without a view.
    bool ExecuteJavascriptWithResult(const HtmlText& script, HtmlFuture& future);
    // Appends one call for the page (web windows only), kept apart from the
    // other calls, so that a call that throws does not stop the ones after it.
    void QueueJavascript(const std::string& call);
    // The page's set-up script: queued now and again after every new load.
    void SetPageScript(const std::string& script);
    void Show();
    void Hide(bool remember);
    void Blur();
    void Focus();
    // Copies the page into the page texture when it changed or a repaint was
    // asked for; true when pixels were copied.
    bool RenderToTexture();
    RectI GetRect() const;
    RectF GetRectF() const;
    VectorF GetSize() const;
    VectorF GetPositionF() const;
    // True inside the page, the title strip and a 5-pixel margin around both.
    bool HitTest(const VectorF& p) const;
    // Moves the rectangle and the batches by whole pixels.
    void Move(int32_t dx, int32_t dy);
    // Changes the size by (dw, dh) within 256 x 128 to 4096 x 4096 and moves
    // by (dx, dy); nothing when the size does not change.
    void Resize(int32_t dw, int32_t dh, int32_t dx, int32_t dy, bool maximized);
    // Hands the size to the view when it can take it.
    void ApplyPendingResize();
    // Starts the 150 ms move/resize toward the rectangle plus the deltas.
    void StartTween(int32_t dw, int32_t dh, int32_t dx, int32_t dy, bool maximized);
    // Advances the three animations by ms milliseconds.
    void Tick(uint32_t ms);
    // Opening and closing progress, 0..1.
    float GetShowProgress() const;
    float GetHideProgress() const;
    // Recomputes the hover bytes for the mouse at m.
    void UpdateHover(const VectorI& m);
    void Maximize();
    void Restore();
    // The text, emptied afterwards; always empty for the native window.
    std::string TakePendingLua();
    std::string TakeQueuedJavascript();
    // The robot editor's grid of 401 + 401 lines over -1000..1000 world units.
    void BuildRobotEditorGrid();
    // The robot editor's three mode buttons, normal and pressed.
    void BuildRobotEditorButtons();
    // The pose timeline's track, pose mark, play-head and label in that rectangle.
    void BuildTimeline(const RectF& timeline);

    // The page's notifications.
    void OnBeginNavigation() override;
    void OnFinishLoading() override;
    void OnChangeCursor(int32_t cursor) override;

private:
    void TranslateBatches(float dx, float dy);
};

}  // namespace ZRK
