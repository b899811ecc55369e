/*
 * Checks a single editor window without a manager: its size limits, page texture, frame and title
 * geometry, mouse zones, animations and dealings with its page. A window gets its view, or is
 * marked native, before Create; the tests then call its methods and read its fields, its draw
 * batches and the fake view's call log. Time passes only through Tick, so an animation can be
 * examined at an exact point. Pixels travel from the view's buffer through RenderToTexture into
 * the page texture, while scripts for the page collect in a queue that TakeQueuedJavascript
 * empties.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/edit_window.h"
#include "editor/page_bridge.h"
#include "render/texture.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_html_engine.h"

using namespace ZRK;
using ZRK::test::EditorTextures;
using ZRK::test::FakeHtmlView;

namespace {

// Holds one window, one view and the editor textures; tests that need another window make their
// own.
class EditWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mTextures.IsValid()); }

    // A web window on a fake view.
    EditWindow& MakeWindow(int32_t width, int32_t height, int32_t x, int32_t y, bool resizable = true,
                           int32_t kind = kEditWindowLuaConsole) {
        // The view is attached before Create, which sizes it and builds the page texture. The
        // window is the fixture's single one, so this is meant to be called once in a test.
        mWindow.mView = &mView;
        EXPECT_TRUE(mWindow.Create(resizable, kind, "LUA CONSOLE (F5)", VectorI(width, height),
                                   VectorF(static_cast<float>(x), static_cast<float>(y))));
        return mWindow;
    }

    EditorTextures mTextures;
    FakeHtmlView mView;
    // Declared after the textures and the view it points to, so it is destroyed before them.
    EditWindow mWindow;
};

// One call of Resize: the size before it, the changes asked for, and the size and place expected
// from a start at (100, 100).
struct ResizeCase {
    int32_t mWidth, mHeight;  // before
    int32_t mDw, mDh, mDx, mDy;
    int32_t mWantWidth, mWantHeight, mWantX, mWantY;
};

TEST_F(EditWindowTest, ResizeKeepsItsLimitsAndMovesOnlyWithTheSize) {
    // The new size is limited first, and the move is applied only if the size really changed. In
    // the third case 200 x -200 becomes 256 x 128 and the whole move of (7, 9) still counts. In
    // the last, 20 wider and 20 to the left keeps the right edge at 400.
    const ResizeCase cases[] = {
        {256, 300, -1000, 0, 10, 0, 256, 300, 100, 100},   // at the width limit: no change, no move
        {300, 300, 0, 0, 50, 50, 300, 300, 100, 100},      // no size change: nothing at all
        {300, 300, -100, -500, 7, 9, 256, 128, 107, 109},  // raised to 256 x 128
        {300, 300, 5000, 5000, -3, -4, 4096, 4096, 97, 96},  // lowered to 4096
        {300, 300, 20, 0, -20, 0, 320, 300, 80, 100},
    };
    for (const ResizeCase& c : cases) {
        // A fresh window for each case, so that no case starts from the size or place left by the
        // one before.
        EditWindow window;
        FakeHtmlView view;
        window.mView = &view;
        ASSERT_TRUE(window.Create(true, kEditWindowTextureLibrary, "T", VectorI(c.mWidth, c.mHeight),
                                  VectorF(100.0f, 100.0f)));
        window.Resize(c.mDw, c.mDh, c.mDx, c.mDy, false);
        EXPECT_EQ(window.mWidth, c.mWantWidth) << c.mDw << "," << c.mDh;
        EXPECT_EQ(window.mHeight, c.mWantHeight) << c.mDw << "," << c.mDh;
        EXPECT_EQ(window.mX, c.mWantX) << c.mDw << "," << c.mDh;
        EXPECT_EQ(window.mY, c.mWantY) << c.mDw << "," << c.mDh;
    }
}

TEST_F(EditWindowTest, PageTextureIsAPowerOfTwoKeptWhileTheSizeFits) {
    EditWindow& window = MakeWindow(700, 512, 100, 100);
    ASSERT_NE(window.mPageTexture, nullptr);
    // 700 is rounded up to 1024; 512 is a power of two already and stays.
    EXPECT_EQ(window.mPageTexture->mTextureSize, VectorI(1024, 512));
    Texture* texture = window.mPageTexture;
    window.Resize(200, -12, 0, 0, false);
    EXPECT_EQ(window.mWidth, 900);
    EXPECT_EQ(window.mHeight, 500);
    // 900 x 500 still fits into 1024 x 512, so the texture object is kept, and shrinking the
    // height does not shrink it.
    EXPECT_EQ(window.mPageTexture, texture);
    EXPECT_EQ(texture->mTextureSize, VectorI(1024, 512));
    // The view is told the new size; the page quads cover it at the window's place.
    EXPECT_EQ(mView.CallsStartingWith("resize").back(), "resize 900 500");
    EXPECT_EQ(window.mResizePending, 0);
    const DrawBatch& page = window.mBatches[kEditBatchPage];
    EXPECT_EQ(page.mTexture, texture);
    EXPECT_EQ(page.mBounds.mP1, VectorF(100.0f, 100.0f));
    // The window's place plus its size: 100 + 900 and 100 + 500.
    EXPECT_EQ(page.mBounds.mP2, VectorF(1000.0f, 600.0f));
    window.Resize(200, 0, 0, 0, false);
    // A width of 1100 no longer fits into 1024, so the next power of two is taken.
    EXPECT_EQ(window.mPageTexture->mTextureSize, VectorI(2048, 512));
}

TEST_F(EditWindowTest, FrameAndTitleSitAroundThePage) {
    EditWindow& window = MakeWindow(300, 200, 50, 40);
    const DrawBatch& frame = window.mBatches[kEditBatchFrame];
    // Eight slices, the maximise and the close button.
    EXPECT_EQ(frame.mVertices.mCount, 40);
    // The frame reaches 3 pixels beyond the page at the left, right and bottom and 16 above it for
    // the title strip: 50 - 3 = 47 and 40 - 16 = 24.
    EXPECT_EQ(frame.mBounds.mP1, VectorF(47.0f, 24.0f));
    EXPECT_EQ(frame.mBounds.mP2, VectorF(353.0f, 243.0f));
    const DrawBatch& title = window.mBatches[kEditBatchTitle];
    EXPECT_EQ(title.mVertices.mCount, 14 * 4);  // the two spaces only move the pen
    // The text starts 4 pixels right of the page's left edge and 11 above its top.
    EXPECT_EQ(title.mVertices[0], VectorF(54.0f, 29.0f));
    EXPECT_EQ(title.mColors[0].mRed, 0);
    EXPECT_EQ(title.mColors[0].mAlpha, 255);

    EditWindow picker;
    FakeHtmlView view;
    picker.mView = &view;
    ASSERT_TRUE(picker.Create(false, kEditWindowColorPicker, "COLOR PICKER", VectorI(281, 165), VectorF(0, 0)));
    // Nine quads of four vertices, one fewer than the resizable window's ten.
    EXPECT_EQ(picker.mBatches[kEditBatchFrame].mVertices.mCount, 36);  // no maximise button

    window.Move(10, -5);
    EXPECT_EQ(window.mX, 60);
    EXPECT_EQ(window.mY, 35);
    // The batches follow a move at once, without a Tick or a redraw in between.
    EXPECT_EQ(frame.mBounds.mP1, VectorF(57.0f, 19.0f));
    EXPECT_EQ(title.mVertices[0], VectorF(64.0f, 24.0f));
}

TEST_F(EditWindowTest, HitTestCoversTheStripAndAMargin) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    struct Point {
        float mX, mY;
        bool mInside;
    };
    // The window covers 100 to 400 by 100 to 300. The margin is 5 pixels, inclusive, and above the
    // page it is added to the strip of 16: 100 - 16 - 5 = 79 is inside and 78 is not.
    const Point points[] = {{95, 79, true},   {94, 100, false}, {405, 305, true}, {406, 200, false},
                            {200, 78, false}, {200, 306, false}, {250, 90, true}};
    for (const Point& p : points)
        EXPECT_EQ(window.HitTest(VectorF(p.mX, p.mY)), p.mInside) << p.mX << "," << p.mY;
}

TEST_F(EditWindowTest, HoverFindsTheButtonsAndTheResizeZones) {
    EditWindow& window = MakeWindow(700, 400, 100, 100);  // right 800, bottom 500, strip from 84
    struct HoverCase {
        int32_t mX, mY;
        int32_t mZone;  // the one hover byte besides the strip, -1 none
        bool mStrip;
    };
    // Corner zones win over the edges and over the strip: (97, 90) is at the strip's height but
    // left of the page, so it is the top-left corner. A corner also reaches along its edges, so
    // (785, 503), 15 pixels from the right, is still the corner while (400, 503) is the bottom
    // edge.
    const HoverCase cases[] = {
        {790, 92, kHoverClose, true},        {770, 92, kHoverMaximize, true},
        {760, 92, kHoverDrag, true},         {400, 300, -1, false},
        {805, 495, kHoverBottomRight, false}, {785, 503, kHoverBottomRight, false},
        {97, 490, kHoverBottomLeft, false},  {115, 502, kHoverBottomLeft, false},
        {97, 90, kHoverTopLeft, false},      {110, 82, kHoverTopLeft, false},
        {803, 95, kHoverTopRight, false},    {790, 82, kHoverTopRight, false},
        {400, 81, kHoverTopEdge, false},     {400, 503, kHoverBottomEdge, false},
        {96, 300, kHoverLeftEdge, false},    {803, 300, kHoverRightEdge, false},
    };
    for (const HoverCase& c : cases) {
        // One window serves all the cases, so each call must also clear the zone found by the call
        // before.
        window.UpdateHover(VectorI(c.mX, c.mY));
        EXPECT_EQ(window.mHover[kHoverTitleStrip] != 0, c.mStrip) << c.mX << "," << c.mY;
        // The strip's own byte is left out of this loop because it is set together with the button
        // or drag zone on it.
        for (int32_t zone = kHoverDrag; zone < kHoverCount; ++zone)
            EXPECT_EQ(window.mHover[zone] != 0, zone == c.mZone) << c.mX << "," << c.mY << " zone " << zone;
    }

    EditWindow picker;
    FakeHtmlView view;
    picker.mView = &view;
    ASSERT_TRUE(picker.Create(false, kEditWindowColorPicker, "COLOR PICKER", VectorI(281, 165), VectorF(100, 100)));
    // Just outside the picker's bottom-right corner at (381, 265), where a resizable window would
    // report a resize zone.
    picker.UpdateHover(VectorI(385, 270));
    for (int32_t zone = kHoverBottomRight; zone < kHoverCount; ++zone) EXPECT_EQ(picker.mHover[zone], 0);
    picker.Maximize();
    // A window that cannot be resized ignores Maximize as well.
    EXPECT_EQ(picker.mMaximized, 0);
}

TEST_F(EditWindowTest, TweenEasesOutAndEndsAtItsTarget) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    window.StartTween(100, 40, -100, 20, false);
    // Half of the 150 ms have passed, so 0.75 of each change is applied: 300 + 75, 200 + 30, 100 -
    // 75 and 100 + 15.
    window.Tick(75);  // 1 - 0.5^2 of the way
    EXPECT_EQ(window.mWidth, 375);
    EXPECT_EQ(window.mHeight, 230);
    EXPECT_EQ(window.mX, 25);
    EXPECT_EQ(window.mY, 115);
    // Runs past the end at 275 ms; the window must stop exactly at the target and not overshoot.
    window.Tick(200);
    EXPECT_EQ(window.mWidth, 400);
    EXPECT_EQ(window.mHeight, 240);
    EXPECT_EQ(window.mX, 0);
    EXPECT_EQ(window.mY, 120);
    window.Tick(100);  // finished: nothing moves
    EXPECT_EQ(window.mX, 0);
}

TEST_F(EditWindowTest, RestoreToTheSameSizeStillMovesBack) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    window.Maximize();
    EXPECT_EQ(window.mMaximized, 1);
    // Goes to (2, 16) without changing the size. Restore then has no size difference to undo, and
    // must move the window although Resize drops a move that comes without a size change.
    window.Move(-98, -84);  // where a fit to the screen would have put it
    window.Restore();
    EXPECT_EQ(window.mMaximized, 0);
    window.Tick(150);
    EXPECT_EQ(window.mX, 100);
    EXPECT_EQ(window.mY, 100);
}

TEST_F(EditWindowTest, OpeningAndClosingProgress) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    // A window that has never been shown counts as fully open, so no opening animation is pending.
    EXPECT_FLOAT_EQ(window.GetShowProgress(), 1.0f);
    window.Show();
    EXPECT_FLOAT_EQ(window.GetShowProgress(), 0.0f);
    window.Tick(75);
    EXPECT_FLOAT_EQ(window.GetShowProgress(), 0.5f);
    // 175 ms in total, held at 1.
    window.Tick(100);
    EXPECT_FLOAT_EQ(window.GetShowProgress(), 1.0f);
    window.Hide(true);
    EXPECT_EQ(window.mVisible, 0);
    EXPECT_EQ(window.mRemembered, 1);
    // The window is invisible at once, but its closing animation only starts here.
    EXPECT_FLOAT_EQ(window.GetHideProgress(), 0.0f);
}

TEST_F(EditWindowTest, EventsAreQueuedEachOnItsOwnForWebWindowsOnly) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    window.Show();
    window.Focus();
    window.Blur();
    window.Hide(false);
    // Each event is wrapped separately and they keep the order of the calls.
    EXPECT_EQ(window.TakeQueuedJavascript(),
              WrapPageCall("show_window_event();") + WrapPageCall("focus_window_event();") +
                  WrapPageCall("blur_window_event();") + WrapPageCall("hide_window_event();"));
    // Taking the script also empties the queue, so nothing is run twice.
    EXPECT_EQ(window.TakeQueuedJavascript(), "");

    EditWindow robotEditor;
    // Set before Create, which then needs no view.
    robotEditor.mNative = 1;
    ASSERT_TRUE(robotEditor.Create(true, kEditWindowRobotEditor, "ROBOT EDITOR (F7)", VectorI(450, 256),
                                   VectorF(250, 0)));
    robotEditor.Hide(false);
    robotEditor.Show();
    EXPECT_EQ(robotEditor.mVisible, 1);
    EXPECT_EQ(robotEditor.mQueuedJavascript, "");
    robotEditor.mPendingLua = "x = 1";
    // A native window has no page to send Lua, so even text placed in the field is not handed out.
    EXPECT_EQ(robotEditor.TakePendingLua(), "");
}

TEST_F(EditWindowTest, LoadingStartsAfreshWithThePageScript) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    window.LoadPage("..\\Editor\\zrk_lua_console.html");
    EXPECT_EQ(mView.mListener, &window);
    EXPECT_EQ(mView.mCalls.back(), "focus");
    // The set-up script is kept by the window as well as queued, so that it can be sent again to a
    // newly loaded document.
    window.SetPageScript("reload_edy_page([]);");
    window.Show();
    window.OnFinishLoading();
    EXPECT_EQ(window.mPageLoaded, 1);
    // A reload drops what was meant for the old document but sends the set-up again.
    window.LoadPage("..\\Editor\\zrk_lua_console.html");
    EXPECT_EQ(window.mPageLoaded, 0);
    // The show event queued above is gone and only the set-up script remains.
    EXPECT_EQ(window.mQueuedJavascript, WrapPageCall("reload_edy_page([]);"));
    window.Focus();
    window.OnBeginNavigation();  // the page was loaded again by the engine (after a crash)
    // The focus event was meant for the document being replaced, so it is dropped, and the script
    // is queued once, not twice.
    EXPECT_EQ(window.mQueuedJavascript, WrapPageCall("reload_edy_page([]);"));
    window.OnChangeCursor(kHtmlCursorHand);
    EXPECT_EQ(window.mPageCursorType, kHtmlCursorHand);
}

TEST_F(EditWindowTest, FailedListenerHookUpLeavesAnInertWindow) {
    // Creation still succeeds; the refusal takes effect when LoadPage tries to attach the
    // listener.
    mView.mRefuseListener = true;
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    window.LoadPage("..\\Editor\\zrk_help.html");
    EXPECT_EQ(window.mView, nullptr);
    EXPECT_EQ(window.mCreated, 0);
    EXPECT_TRUE(mView.CallsStartingWith("focus").empty());
    HtmlFuture future;
    // With the view gone both calls must report failure instead of using it.
    EXPECT_FALSE(window.ExecuteJavascriptWithResult(u"get_lua_script()", future));
    EXPECT_FALSE(window.RenderToTexture());
}

TEST_F(EditWindowTest, RenderToTextureCopiesOnlyNewPixelsThatFit) {
    EditWindow& window = MakeWindow(300, 200, 100, 100);
    Texture* texture = window.mPageTexture;
    ASSERT_NE(texture, nullptr);
    // Cleared so that the flag seen after the copy can only have been set by it.
    texture->mDirty = 0;
    EXPECT_FALSE(window.RenderToTexture());  // nothing new

    mView.FillBuffer(300, 200, 10, 20, 30, 40);
    mView.mDirty = true;
    EXPECT_TRUE(window.RenderToTexture());
    EXPECT_EQ(texture->mDirty, 1);
    const uint8_t* first = reinterpret_cast<const uint8_t*>(texture->mRGBABuffer.mItems);
    EXPECT_EQ(first[0], 10);
    EXPECT_EQ(first[3], 40);
    // Rows in the texture are 512 pixels long, not 300, so the page's last pixel is at row 199,
    // column 299 of that stride.
    const uint8_t* last = first + (199 * 512 + 299) * 4;
    EXPECT_EQ(last[2], 30);
    EXPECT_EQ(first[300 * 4], 100);  // beyond the page: the blank bytes

    // A repaint asked for stays asked for until pixels really were copied.
    window.mForceRepaint = 1;
    mView.mHasBuffer = false;
    EXPECT_FALSE(window.RenderToTexture());
    EXPECT_EQ(window.mForceRepaint, 1);
    mView.FillBuffer(600, 200, 1, 2, 3, 4);  // larger than the texture: not copied
    EXPECT_FALSE(window.RenderToTexture());
    EXPECT_EQ(window.mForceRepaint, 1);
    // The rejected buffer must not have been copied in part.
    EXPECT_EQ(first[0], 10);
    mView.FillBuffer(300, 200, 5, 6, 7, 8);
    EXPECT_TRUE(window.RenderToTexture());
    EXPECT_EQ(window.mForceRepaint, 0);
    EXPECT_EQ(first[0], 5);

    // A size the view has not taken yet holds the copy back.
    mView.mRefuseResize = true;
    // 310 pixels still fit the texture, so only the view's refusal stands in the way.
    window.Resize(10, 0, 0, 0, false);
    mView.mDirty = true;
    EXPECT_FALSE(window.RenderToTexture());
    EXPECT_EQ(window.mResizePending, 1);
    mView.mRefuseResize = false;
    // RenderToTexture asks the view for the size again, and once it is accepted the waiting pixels
    // are copied in the same call.
    EXPECT_TRUE(window.RenderToTexture());
    EXPECT_EQ(window.mResizePending, 0);
}

TEST_F(EditWindowTest, RobotEditorGridAndButtons) {
    EditWindow window;
    window.mNative = 1;
    ASSERT_TRUE(window.Create(true, kEditWindowRobotEditor, "ROBOT EDITOR (F7)", VectorI(450, 256),
                              VectorF(250, 0)));
    EXPECT_EQ(window.mPageTexture, nullptr);
    EXPECT_FLOAT_EQ(window.mCamera.mZoom, 0.25f);
    const DrawBatch& grid = window.mBatches[kEditBatchRobotGrid];
    // Lines every 5 units from -1000 to 1000 make 401 in each direction, so 401 * 2 directions * 2
    // ends = 1604. The verticals fill the first 802 places.
    ASSERT_EQ(grid.mVertices.mCount, 1604);
    EXPECT_EQ(grid.mKind, kPrimitiveLines);
    EXPECT_EQ(grid.mVertices[0], VectorF(-1000.0f, -1000.0f));
    // The second end of the second vertical line.
    EXPECT_EQ(grid.mVertices[3], VectorF(-995.0f, 1000.0f));
    EXPECT_EQ(grid.mVertices[802], VectorF(-1000.0f, -1000.0f));  // the first horizontal line
    EXPECT_EQ(grid.mVertices[1603], VectorF(1000.0f, 1000.0f));
    const uint8_t alphas[] = {40, 10, 20, 10, 40};
    for (int32_t line = 0; line < 5; ++line) EXPECT_EQ(grid.mColors[line * 2].mAlpha, alphas[line]) << line;
    EXPECT_EQ(grid.mColors[802].mAlpha, 40);
    EXPECT_EQ(grid.mColors[1603].mAlpha, 40);  // line 400 of the horizontals
    const DrawBatch& third = window.mBatches[kEditBatchButton3Pressed];
    EXPECT_EQ(third.mBounds.mP1, VectorF(83.0f, 3.0f));
    EXPECT_EQ(third.mBounds.mP2, VectorF(120.0f, 40.0f));
    ASSERT_NE(third.mTexture, nullptr);
    EXPECT_EQ(third.mTexture->mFullName, "Editor\\button3b.png");

    window.BuildTimeline(RectF(30.0f, 211.0f, 420.0f, 246.0f));
    const DrawBatch& track = window.mBatches[kEditBatchTimelineTrack];
    // The track is one pixel high and ends at the rectangle's middle, (211 + 246) / 2 = 228.5.
    EXPECT_EQ(track.mBounds.mP1, VectorF(30.0f, 227.5f));
    EXPECT_EQ(track.mBounds.mP2, VectorF(420.0f, 228.5f));
    EXPECT_EQ(track.mColors[0].mAlpha, 128);
    // This corner lies outside the given rectangle, so the play head is built in coordinates of
    // its own and not at its place on the track.
    EXPECT_EQ(window.mBatches[kEditBatchTimelinePlayHead].mBounds.mP2, VectorF(4.0f, 16.0f));
}

}  // namespace
