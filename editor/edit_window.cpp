/*
 * Keeps a window's rectangle, web view, page texture and draw batches in step. The view or native
 * flag must be set before Create, which builds the batches; LoadPage then starts the page and
 * attaches the listener callbacks. Size changes run through Resize, which offers the size to the
 * view and rebuilds the frame, while pure moves only translate batches. Tick turns animation time
 * into such steps, and RenderToTexture copies pixels only once the view has accepted the current
 * size. Script calls gather in a queue that a new navigation replaces with the page's set-up
 * script.
 */
#include "editor/edit_window.h"

#include <algorithm>
#include <cstring>

#include "editor/page_bridge.h"
#include "render/texture.h"
#include "render/texture_library.h"

namespace ZRK {

// The extern declaration in the header gives this constant external linkage; without it, a
// namespace-level const pointer would be local to this file.
const char* const kEditWindowFrameTexture = "Editor\\EditWindowFrameStuff.png";

namespace {

constexpr float kTitleTextSize = 8.0f;
constexpr float kTitleTextX = 4.0f;
// Negative because text is placed relative to the page's top-left corner and the title strip lies
// above it, from -16 to 0.
constexpr float kTitleTextY = -11.0f;
constexpr int32_t kHitMargin = 5;
// Length in pixels, along each side, of the part of an edge that counts as its corner.
constexpr int32_t kCornerZone = 20;
constexpr int32_t kTitleButtonWidth = 16;
constexpr int32_t kGridHalfExtent = 1000;
constexpr int32_t kGridStep = 5;

// Gives null while there is no texture library, so the batch builders here can be handed a null
// texture.
Texture* LibraryTexture(const char* name) {
    return gTextureLibrary ? gTextureLibrary->GetLoadedTexture(name) : nullptr;
}

// Fraction of an animation that has run, capped at 1: 75 of 150 ms gives 0.5, and 156 of 150 gives
// 1. The zero test comes first and avoids a division by zero.
float Progress(uint32_t elapsed, uint32_t duration) {
    if (duration == 0) return 0.0f;
    if (elapsed < duration) return static_cast<float>(elapsed) / static_cast<float>(duration);
    return 1.0f;
}

}  // namespace

// Each elapsed time starts equal to its duration, so all three animations count as finished: Tick
// leaves them alone and both progress getters return 1 until Show, Hide or StartTween sets a
// counter to zero.
EditWindow::EditWindow()
    : mView(nullptr),
      mNative(0),
      mCreated(0),
      mPageLoaded(0),
      mKind(kEditWindowEditPage),
      mWidth(0),
      mHeight(0),
      mX(0),
      mY(0),
      mResizable(0),
      mResizePending(0),
      mMaximized(0),
      mSaved{0, 0, 0, 0},
      mPageTexture(nullptr),
      mFrameTexture(nullptr),
      mVisible(0),
      mRemembered(0),
      mPageCursorType(0),
      mForceRepaint(0),
      mTweenElapsed(kEditWindowTweenMs),
      mTweenDuration(kEditWindowTweenMs),
      mTweenStart{0, 0, 0, 0},
      mTweenTarget{0, 0, 0, 0},
      mShowElapsed(kEditWindowTweenMs),
      mShowDuration(kEditWindowTweenMs),
      mHideElapsed(kEditWindowTweenMs),
      mHideDuration(kEditWindowTweenMs) {
    std::memset(mHover, 0, sizeof(mHover));
}

// A non-positive size is refused before any member changes. After that the fields and batches are
// filled in even if the final check for a view or the native flag fails, and mCreated then keeps
// its earlier value.
bool EditWindow::Create(bool resizable, int32_t kind, const std::string& title, const VectorI& size,
                        const VectorF& position) {
    if (size.mX <= 0 || size.mY <= 0) return false;
    mWidth = size.mX;
    mHeight = size.mY;
    mX = static_cast<int32_t>(position.mX);
    mY = static_cast<int32_t>(position.mY);
    mKind = kind;
    mResizable = resizable ? 1 : 0;
    mTitle = title;
    BuildFrame();
    if (kind == kEditWindowRobotEditor) {
        BuildRobotEditorGrid();
        BuildRobotEditorButtons();
    }
    mCamera.mPosition = VectorF(0.0f, 0.0f);
    mCamera.mTarget = VectorF(0.0f, 0.0f);
    mCamera.mZoom = 0.25f;
    mCamera.mTargetZoom = 0.25f;
    if (mNative || mView) {
        mCreated = 1;
        return true;
    }
    return false;
}

// Builds the geometry with the page corner at the origin, then shifts it to mX, mY. Callers must
// therefore set the final rectangle first and must not translate the batches again for the same
// change.
void EditWindow::BuildFrame() {
    if (!mNative) {
        const VectorI pot = NextPowerOfTwoSize(mWidth, mHeight);
        // An existing texture is recreated only when the power-of-two size differs, so small
        // resize steps within one size keep the same storage.
        if (mPageTexture) {
            if (!(mPageTexture->mTextureSize == pot)) mPageTexture->CreateBlank(pot.mX, pot.mY);
        } else if (gTextureLibrary) {
            mPageTexture = gTextureLibrary->CreateTexture(pot.mX, pot.mY);
        }
        // A size that cannot be a texture keeps the old batches.
        if (!mPageTexture || !(mPageTexture->mTextureSize == pot)) return;
        mBatches[kEditBatchPage].BuildDynamicTextureGrid(mWidth, mHeight, mPageTexture);
    }
    mFrameTexture = LibraryTexture(kEditWindowFrameTexture);
    mBatches[kEditBatchFrame].BuildNineSlice(mFrameTexture, static_cast<float>(kEditWindowBorder),
                                            static_cast<float>(kEditWindowTitleHeight), mResizable != 0, true,
                                            static_cast<float>(mWidth), static_cast<float>(mHeight));
    mBatches[kEditBatchTitle].BuildText(mTitle, kTitleTextSize, ColorRGBA(0, 0, 0, 255), kTitleTextX, kTitleTextY);
    const VectorF offset(static_cast<float>(mX), static_cast<float>(mY));
    if (!mNative) mBatches[kEditBatchPage].Translate(offset);
    mBatches[kEditBatchFrame].Translate(offset);
    mBatches[kEditBatchTitle].Translate(offset);
}

// Needs a successful Create and a view; otherwise the call does nothing. An existing listener is
// left in place, and if none can be attached the window is reset, because load and cursor
// notifications would not reach it.
void EditWindow::LoadPage(const std::string& path) {
    if (path.empty() || !mCreated || !mView) return;
    mPagePath = path;
    // Calls queued for the old document are dropped; the page's set-up script
    // goes to the new one once it has loaded.
    mPageLoaded = 0;
    mQueuedJavascript = mPageScript;
    // On a first load the listener is attached only after this call, so the loaded flag and the
    // queue are set above instead of relying on OnBeginNavigation.
    mView->LoadFile(path);
    if (!mView->GetListener()) {
        mView->SetListener(this);
        if (!mView->GetListener()) {
            Reset();
            return;
        }
    }
    mView->Focus();
}

// The view is dropped, not destroyed, since the window does not own it. The title, page path, page
// script, queued texts and batches are left as they are.
void EditWindow::Reset() {
    mView = nullptr;
    mPoll = HtmlFuture();
    mPageTexture = nullptr;
    mCreated = 0;
    mPageLoaded = 0;
    mWidth = 0;
    mHeight = 0;
    mX = 0;
    mY = 0;
    mPageCursorType = 0;
}

bool EditWindow::ExecuteJavascript(const HtmlText& script) {
    if (!mView) return false;
    mView->ExecuteJavascript(script);
    return true;
}

// When there is no view, the caller's future is left untouched.
bool EditWindow::ExecuteJavascriptWithResult(const HtmlText& script, HtmlFuture& future) {
    if (!mView) return false;
    future = mView->ExecuteJavascriptWithResult(script);
    return true;
}

void EditWindow::QueueJavascript(const std::string& call) {
    if (mNative) return;
    mQueuedJavascript += WrapPageCall(call);
}

// Stores the wrapped form, so a later load can copy it straight into the queue. Loading replaces
// the queue instead of appending, so a script set before LoadPage is not queued twice.
void EditWindow::SetPageScript(const std::string& script) {
    if (mNative) return;
    mPageScript = WrapPageCall(script);
    mQueuedJavascript += mPageScript;
}

void EditWindow::Show() {
    mVisible = 1;
    mShowElapsed = 0;
    QueueJavascript("show_window_event();");
}

// The remembered flag is rewritten on each hide, so hiding with false clears a mark left by an
// earlier one.
void EditWindow::Hide(bool remember) {
    mVisible = 0;
    mRemembered = remember ? 1 : 0;
    mHideElapsed = 0;
    QueueJavascript("hide_window_event();");
}

void EditWindow::Blur() { QueueJavascript("blur_window_event();"); }

void EditWindow::Focus() { QueueJavascript("focus_window_event();"); }

bool EditWindow::RenderToTexture() {
    if (!mView || !mPageTexture) return false;
    // A view still busy with an earlier resize gets another chance here each time. Until it
    // accepts the size nothing is copied, so pixels of the old size do not land in the new layout.
    if (mResizePending) {
        ApplyPendingResize();
        if (mResizePending) return false;
    }
    if (!mForceRepaint && !mView->IsDirty()) return false;
    // A forced repaint stays asked for until pixels were really copied.
    if (!mPageTexture->mDynamic || !mPageTexture->mRGBABuffer.mItems) return false;
    const HtmlRenderBuffer* buffer = mView->Render();
    if (!buffer) {
        mPageTexture->mDirty = 1;
        return false;
    }
    // The texture is rounded up to powers of two and may be larger than the page, but it must
    // never be smaller than the buffer, or the copy would run past its end.
    const VectorI size = mPageTexture->mTextureSize;
    if (size.mX < buffer->mWidth || size.mY < buffer->mHeight) return false;
    // The row stride comes from the texture width, not the page width: a 512-pixel-wide texture
    // has 2048 bytes per row at 4 bytes a pixel.
    if (!buffer->CopyTo(reinterpret_cast<uint8_t*>(mPageTexture->mRGBABuffer.mItems), size.mX * 4, 4, true, false))
        return false;
    mPageTexture->mDirty = 1;
    mForceRepaint = 0;
    return true;
}

RectI EditWindow::GetRect() const { return RectI(mX, mY, mX + mWidth, mY + mHeight); }

RectF EditWindow::GetRectF() const {
    return RectF(static_cast<float>(mX), static_cast<float>(mY), static_cast<float>(mX + mWidth),
                 static_cast<float>(mY + mHeight));
}

VectorF EditWindow::GetSize() const { return VectorF(static_cast<float>(mWidth), static_cast<float>(mHeight)); }

VectorF EditWindow::GetPositionF() const { return VectorF(static_cast<float>(mX), static_cast<float>(mY)); }

// Limits are inclusive. A 300 x 200 page at (100, 100) is hit for x from 95 to 405 and y from 79
// to 305, the top being 100 - 16 - 5.
bool EditWindow::HitTest(const VectorF& p) const {
    const float left = static_cast<float>(mX - kHitMargin);
    const float right = static_cast<float>(mX + mWidth + kHitMargin);
    const float top = static_cast<float>(mY - kEditWindowTitleHeight - kHitMargin);
    const float bottom = static_cast<float>(mY + mHeight + kHitMargin);
    return left <= p.mX && p.mX <= right && top <= p.mY && p.mY <= bottom;
}

void EditWindow::TranslateBatches(float dx, float dy) {
    const VectorF offset(dx, dy);
    if (!mNative) mBatches[kEditBatchPage].Translate(offset);
    mBatches[kEditBatchFrame].Translate(offset);
    mBatches[kEditBatchTitle].Translate(offset);
}

// Position and batches must shift by the same amount; changing mX or mY alone would leave the
// drawing behind until the next BuildFrame.
void EditWindow::Move(int32_t dx, int32_t dy) {
    mX += dx;
    mY += dy;
    TranslateBatches(static_cast<float>(dx), static_cast<float>(dy));
}

// Limits apply to the resulting size, not the deltas: a width of 300 with dw = -100 becomes 256.
// The new rectangle is stored before BuildFrame, which reads it.
void EditWindow::Resize(int32_t dw, int32_t dh, int32_t dx, int32_t dy, bool maximized) {
    if (dw == 0 && dh == 0) return;
    int32_t width = std::max(mWidth + dw, kEditWindowMinWidth);
    int32_t height = std::max(mHeight + dh, kEditWindowMinHeight);
    width = std::min(width, kEditWindowMaxSide);
    height = std::min(height, kEditWindowMaxSide);
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    mX += dx;
    mY += dy;
    mResizePending = 1;
    mMaximized = maximized ? 1 : 0;
    ApplyPendingResize();
    BuildFrame();
}

// The pending flag is cleared only when the view accepts the size, so a busy or refusing view is
// asked again by RenderToTexture.
void EditWindow::ApplyPendingResize() {
    if (!mView || !mResizePending || mView->IsResizing()) return;
    if (mView->Resize(mWidth, mHeight, false, 0)) mResizePending = 0;
}

// Starts from the current rectangle, so a call during a running animation continues from where the
// window is now. The maximised flag changes at once, not on arrival.
void EditWindow::StartTween(int32_t dw, int32_t dh, int32_t dx, int32_t dy, bool maximized) {
    mTweenElapsed = 0;
    mTweenStart = EditWindowBox{mX, mY, mWidth, mHeight};
    mTweenTarget = EditWindowBox{mX + dx, mY + dy, mWidth + dw, mHeight + dh};
    mMaximized = maximized ? 1 : 0;
}

void EditWindow::Tick(uint32_t ms) {
    if (mTweenElapsed < mTweenDuration) {
        mTweenElapsed += ms;
        const float t = Progress(mTweenElapsed, mTweenDuration);
        // Eases out, fast at first and slow at the end: halfway through, t = 0.5 gives s = 0.75,
        // so a width going from 400 to 800 is already 700.
        const float s = 1.0f - (1.0f - t) * (1.0f - t);
        VectorI position(mTweenStart.mX, mTweenStart.mY);
        position.LerpRounded(VectorI(mTweenTarget.mX, mTweenTarget.mY), s);
        VectorI size(mTweenStart.mWidth, mTweenStart.mHeight);
        size.LerpRounded(VectorI(mTweenTarget.mWidth, mTweenTarget.mHeight), s);
        // Deltas are taken from the current rectangle, while the interpolation runs from the
        // stored start, so rounding errors do not add up from tick to tick.
        const int32_t dw = size.mX - mWidth;
        const int32_t dh = size.mY - mHeight;
        const int32_t dx = position.mX - mX;
        const int32_t dy = position.mY - mY;
        if (dw != 0 || dh != 0)
            Resize(dw, dh, dx, dy, mMaximized != 0);
        else if (dx != 0 || dy != 0)
            // The resize rule ignores steps of the same size: a step that only
            // moves still moves, or a restore to a same-sized rectangle would
            // never arrive.
            Move(dx, dy);
    }
    if (mHideElapsed < mHideDuration) mHideElapsed += ms;
    if (mShowElapsed < mShowDuration) mShowElapsed += ms;
}

float EditWindow::GetShowProgress() const { return Progress(mShowElapsed, mShowDuration); }

float EditWindow::GetHideProgress() const { return Progress(mHideElapsed, mHideDuration); }

// Title flags and resize zones are worked out separately. The zones have no outer limit, so a
// point far from the window still selects one.
void EditWindow::UpdateHover(const VectorI& m) {
    const int32_t right = mX + mWidth;
    const int32_t bottom = mY + mHeight;
    const int32_t strip = mY - kEditWindowTitleHeight;
    const bool title = m.mY < mY && m.mY > strip && mX <= m.mX && m.mX < right;
    // With the right edge at 400, close covers x from 385 to 399 and maximise from 369 to 384; the
    // rest of the strip is for dragging.
    const bool close = title && m.mX > right - kTitleButtonWidth;
    const bool maximize = title && !close && m.mX > right - 2 * kTitleButtonWidth;
    mHover[kHoverTitleStrip] = title;
    mHover[kHoverClose] = close;
    mHover[kHoverMaximize] = maximize;
    mHover[kHoverDrag] = title && !close && !maximize;
    for (int32_t i = kHoverBottomRight; i < kHoverCount; ++i) mHover[i] = 0;
    if (!mResizable) return;
    const int32_t z = kCornerZone;
    // Corners are tested before edges because their areas overlap; in the other order the edges
    // would win. Each test needs a coordinate outside the page and strip, so points within them
    // set no zone.
    if ((m.mX >= right && m.mY >= bottom - z) || (m.mX >= right - z && m.mY >= bottom))
        mHover[kHoverBottomRight] = 1;
    else if ((m.mX < mX && m.mY >= bottom - z) || (m.mX < mX + z && m.mY >= bottom))
        mHover[kHoverBottomLeft] = 1;
    else if ((m.mX < mX && m.mY < strip + z) || (m.mX < mX + z && m.mY < strip))
        mHover[kHoverTopLeft] = 1;
    else if ((m.mX >= right && m.mY < strip + z) || (m.mX >= right - z && m.mY < strip))
        mHover[kHoverTopRight] = 1;
    else if (m.mY < strip)
        mHover[kHoverTopEdge] = 1;
    else if (m.mY >= bottom)
        mHover[kHoverBottomEdge] = 1;
    else if (m.mX < mX)
        mHover[kHoverLeftEdge] = 1;
    else if (m.mX >= right)
        mHover[kHoverRightEdge] = 1;
}

// Only records the state and the rectangle to return to; it moves nothing, so it must run before
// the window is enlarged. The early return keeps a second call from overwriting the saved
// rectangle.
void EditWindow::Maximize() {
    if (!mResizable || mMaximized) return;
    mMaximized = 1;
    mSaved = EditWindowBox{mX, mY, mWidth, mHeight};
}

// The deltas are saved minus current, so the tween's target is exactly the saved rectangle.
void EditWindow::Restore() {
    if (!mResizable || !mMaximized) return;
    StartTween(mSaved.mWidth - mWidth, mSaved.mHeight - mHeight, mSaved.mX - mX, mSaved.mY - mY, false);
    mMaximized = 0;
}

// Swapping with a fresh string hands over the text and empties the member in one step, so no text
// is returned twice.
std::string EditWindow::TakePendingLua() {
    std::string text;
    if (!mNative) text.swap(mPendingLua);
    return text;
}

std::string EditWindow::TakeQueuedJavascript() {
    std::string text;
    if (!mNative) text.swap(mQueuedJavascript);
    return text;
}

void EditWindow::BuildRobotEditorGrid() {
    // Each line needs two points in each of two directions, hence lines * 4 = 1604 points, with
    // one colour per point.
    const int32_t lines = (2 * kGridHalfExtent) / kGridStep + 1;  // 401 each way
    Array<VectorF> points;
    Array<ColorRGBA> colors;
    points.Resize(lines * 4, 0);
    colors.Resize(lines * 4, 0);
    static const uint8_t kAlphas[4] = {40, 10, 20, 10};
    const float extent = static_cast<float>(kGridHalfExtent);
    for (int32_t direction = 0; direction < 2; ++direction) {
        for (int32_t i = 0; i < lines; ++i) {
            const float c = static_cast<float>(-kGridHalfExtent + i * kGridStep);
            const ColorRGBA color(255, 255, 255, kAlphas[i % 4]);
            if (direction == 0) {
                points.Add(VectorF(c, -extent));
                points.Add(VectorF(c, extent));
            } else {
                points.Add(VectorF(-extent, c));
                points.Add(VectorF(extent, c));
            }
            colors.Add(color);
            colors.Add(color);
        }
    }
    mBatches[kEditBatchRobotGrid].SetPointsAndColours(kPrimitiveLines, points.mItems, points.mCount, colors.mItems,
                                                      colors.mCount);
}

void EditWindow::BuildRobotEditorButtons() {
    static const char* const kButtons[6] = {"Editor\\button1a.png", "Editor\\button1b.png", "Editor\\button2a.png",
                                            "Editor\\button2b.png", "Editor\\button3a.png", "Editor\\button3b.png"};
    const ColorRGBA white(255, 255, 255, 255);
    for (int32_t i = 0; i < 6; ++i) {
        // Integer division gives both pictures of a button the same place: i = 2 and 3 both yield
        // left = 43 and right = 80. The name order must match the batch enum.
        const float left = 3.0f + 40.0f * static_cast<float>(i / 2);
        mBatches[kEditBatchButton1Normal + i].BuildRectQuad(LibraryTexture(kButtons[i]), white, left, 3.0f,
                                                            left + 37.0f, 40.0f);
    }
}

// Only the track uses the rectangle, as a line one pixel high: for y from 100 to 120 it spans 109
// to 110. The marks and the empty label are built at the origin.
void EditWindow::BuildTimeline(const RectF& timeline) {
    const ColorRGBA white(255, 255, 255, 255);
    const float h = timeline.mP2.mY - timeline.mP1.mY;
    const float middle = timeline.mP1.mY + h / 2.0f;
    mBatches[kEditBatchTimelineTrack].BuildRectQuad(LibraryTexture("Editor\\white.png"),
                                                    ColorRGBA(255, 255, 255, 128), timeline.mP1.mX, middle - 1.0f,
                                                    timeline.mP2.mX, middle);
    mBatches[kEditBatchTimelinePoseMark].BuildRectQuad(LibraryTexture("Editor\\timeline_bar1.png"), white, 0.0f,
                                                       0.0f, 3.0f, 12.0f);
    mBatches[kEditBatchTimelinePlayHead].BuildRectQuad(LibraryTexture("Editor\\timeline_bar2.png"), white, 0.0f,
                                                       0.0f, 4.0f, 16.0f);
    mBatches[kEditBatchTimelineLabel].BuildText(std::string(), kTitleTextSize, white, 0.0f, 0.0f);
}

// Also covers navigations not started by LoadPage. Calls queued after this point stay behind the
// set-up script, so they run on a prepared page.
void EditWindow::OnBeginNavigation() {
    mPageLoaded = 0;
    mQueuedJavascript = mPageScript;
}

void EditWindow::OnFinishLoading() { mPageLoaded = 1; }

void EditWindow::OnChangeCursor(int32_t cursor) { mPageCursorType = cursor; }

}  // namespace ZRK
