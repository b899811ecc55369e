/*
 * Drives the editor's window manager frame by frame against a fake HTML engine and checks what it
 * does with its list of 18 windows. A test shows windows through the toggle and page calls, puts
 * mouse or key events into the input devices, then runs a pass and reads back positions, focus and
 * the calls the fake views recorded. The order matters: a hovering pass has to settle the focus
 * before a press, because focus does not change while something is held. Windows 0 to 10 are the
 * edit pages, which share one rectangle and so move, resize and maximise together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/edit_window_manager.h"
#include "editor/page_bridge.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_html_engine.h"

using namespace ZRK;
using ZRK::test::EditorTextures;
using ZRK::test::FakeHtmlCore;
using ZRK::test::FakeHtmlView;

namespace {

// The program window's size for each frame, and for clamping unless a test passes another. Most
// expected numbers follow from it: a window may span x from 2 to 998 and y from 16 to 678, so the
// largest is 996 x 662, with the title strip above its top edge.
constexpr int32_t kW = 1000;
constexpr int32_t kH = 680;
// These are places in the window list, not kinds: help sits at 15 but has kind 5.
constexpr int32_t kHelp = 15;
constexpr int32_t kColorPicker = 12;
constexpr int32_t kConsole = 13;
constexpr int32_t kRobotEditor = 16;

class WindowManagerTest : public ::testing::Test {
protected:
    // The fake core must be in place before the windows are created, since their page views are
    // made by it. The texture check comes first so that a missing texture set stops the test here.
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        mCore = new FakeHtmlCore();
        mManager.mWebCore = mCore;
        mManager.CreateEditorWindows(kW, kH);
        ASSERT_EQ(mManager.mWindows.mCount, 18);
        mInput.Reset();
    }

    EditWindow* Window(int32_t i) { return mManager.mWindows[i]; }
    // Gives null for the robot editor, the one window without a page view, so use it only with the
    // other indexes.
    FakeHtmlView* View(int32_t i) { return static_cast<FakeHtmlView*>(Window(i)->mView); }

    // One frame of the input pass with the mouse at m (previously at previous).
    void Pass(VectorI m, VectorI previous) {
        // The position is passed apart from the device state, so a test that presses a button
        // calls Motion with the same point first. Equal points for m and previous mean a mouse at
        // rest.
        mManager.UpdateInput(mInput, kW, kH, m, previous, 16, mGameMode);
        // Clearing comes after the update, so events put in before a pass are seen by that frame
        // and not again by the next. A held button or key stays held.
        mInput.ClearFrame();
    }
    MouseState& Mouse() { return *mInput.mMice[0]; }

    EditorTextures mTextures;
    EditWindowManager mManager;
    FakeHtmlCore* mCore = nullptr;  // the manager's
    InputDevices mInput;
    // Passed to the input pass by reference: closing an edit page sets it to 1.
    uint8_t mGameMode = 0;
};

TEST_F(WindowManagerTest, CreatesTheEighteenWindows) {
    // One row per window worth checking on its own. Rows 0, 5 and 10 stand for the edit pages,
    // which differ in their page file but not in title, size or place.
    struct Expected {
        int32_t mIndex, mKind;
        const char* mTitle;
        const char* mPage;
        int32_t mWidth, mHeight, mX, mY;
        bool mResizable;
    };
    const Expected expected[] = {
        {0, 0, "EDITOR (F2)", "zrk_edit_scene.html", 256, 660, 739, 5, true},
        {5, 0, "EDITOR (F2)", "zrk_edit_particle_system.html", 256, 660, 739, 5, true},
        {10, 0, "EDITOR (F2)", "zrk_edit_tests.html", 256, 660, 739, 5, true},
        {11, 3, "TEXTURE LIBRARY (F4)", "zrk_texture_lib.html", 700, 512, 100, 100, true},
        {12, 2, "COLOR PICKER", "zrk_color_picker.html", 281, 165, 200, 200, false},
        {13, 1, "LUA CONSOLE (F5)", "zrk_lua_console.html", 700, 512, 150, 150, true},
        {14, 4, "EDITOR BUILDER (F6)", "zrk_edy_builder.html", 700, 512, 50, 50, true},
        {15, 5, "HELP", "zrk_help.html", 512, 512, 0, 0, true},
        {16, 7, "ROBOT EDITOR (F7)", "", 450, 256, 250, 0, true},
        {17, 6, "ROBOT LIBRARY (F8)", "zrk_robot_lib.html", 600, 256, 50, 50, true},
    };
    for (const Expected& e : expected) {
        EditWindow* window = Window(e.mIndex);
        EXPECT_EQ(window->mKind, e.mKind) << e.mIndex;
        EXPECT_EQ(window->mTitle, e.mTitle) << e.mIndex;
        EXPECT_EQ(window->mWidth, e.mWidth) << e.mIndex;
        EXPECT_EQ(window->mHeight, e.mHeight) << e.mIndex;
        EXPECT_EQ(window->mX, e.mX) << e.mIndex;
        EXPECT_EQ(window->mY, e.mY) << e.mIndex;
        EXPECT_EQ(window->mResizable != 0, e.mResizable) << e.mIndex;
        EXPECT_EQ(window->mVisible, 0) << e.mIndex;
        const std::string page = e.mPage;
        // An empty page name marks the natively drawn window, which must have no view at all. The
        // others must have loaded their page as the very first call on the view.
        if (page.empty()) {
            EXPECT_EQ(window->mNative, 1);
            EXPECT_EQ(window->mView, nullptr);
        } else {
            EXPECT_EQ(window->mPagePath, GetModuleDirectory() + "..\\Editor\\" + page) << e.mIndex;
            ASSERT_NE(View(e.mIndex), nullptr);
            EXPECT_EQ(View(e.mIndex)->mCalls.front(), "load " + window->mPagePath);
        }
    }
    // One view per page, at its window's size.
    ASSERT_EQ(mCore->mSizes.size(), 17u);
    // 18 windows less the native one make 17 views, created in list order, so entry 0 belongs to
    // the first edit page.
    EXPECT_EQ(mCore->mSizes[0], std::make_pair(256, 660));
    EXPECT_TRUE(mManager.mAllHidden);
    EXPECT_EQ(mManager.mFocus, -1);
    // Page names come without the .html ending, and an index past the last edit page gives an
    // empty name.
    EXPECT_EQ(EditKindPageName(9), "zrk_edit_scenario");
    EXPECT_EQ(EditKindPageName(11), "");
}

TEST_F(WindowManagerTest, ClampKeepsWindowsOnScreenAndTheEditPagesTogether) {
    // 256 x 660 at (739, 5): moved down by 11 to y = 16, bottom at 676.
    mManager.ClampToScreen(kW, kH);
    for (int32_t i = 0; i < kEditPageCount; ++i) {
        EXPECT_EQ(Window(i)->mY, 16) << i;
        EXPECT_EQ(Window(i)->mHeight, 660) << i;
    }
    // Help starts at (0, 0) and is pushed to the smallest allowed corner, (2, 16).
    EXPECT_EQ(Window(kHelp)->mY, 16);
    EXPECT_EQ(Window(kHelp)->mX, 2);

    EditWindow* console = Window(kConsole);
    // The console starts at x = 150, so this puts it at -50, partly off the left side.
    console->Move(-200, 0);  // x = -50
    mManager.ClampToScreen(kW, kH);
    EXPECT_EQ(console->mX, 2);

    // Wider than the screen: narrowed to W - 4 first, then the right edge wins.
    console->Resize(500, 0, 0, 0, false);
    EXPECT_EQ(console->mWidth, 1200);
    mManager.ClampToScreen(kW, kH);
    EXPECT_EQ(console->mWidth, 996);
    EXPECT_EQ(console->mX, 2);

    // A smaller program window narrows and moves all eleven edit pages by the first one's deltas.
    mManager.ClampToScreen(600, 400);
    for (int32_t i = 0; i < kEditPageCount; ++i) {
        EXPECT_EQ(Window(i)->mHeight, 382) << i;
        EXPECT_EQ(Window(i)->mY, 16) << i;
        EXPECT_EQ(Window(i)->mX + Window(i)->mWidth, 598) << i;
    }
}

TEST_F(WindowManagerTest, DraggingOneEditPageMovesAllAndLeavesMaximised) {
    mManager.ShowEditPage(2);
    mManager.mAllHidden = false;
    // Clamping first moves the pages to (739, 16), the base for the numbers below.
    mManager.ClampToScreen(kW, kH);
    EditWindow* page = Window(2);
    ASSERT_EQ(page->mVisible, 1);
    // Press on the title strip's drag area, then move by (-40, 30).
    const VectorI grip(page->mX + 50, page->mY - 8);
    Mouse().Motion(grip.mX, grip.mY);
    // This pass has no button down and gives page 2 the focus. Without it the press below would
    // find no focused window to drag.
    Pass(grip, grip);
    ASSERT_EQ(mManager.mFocus, 2);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1000);
    Pass(grip, grip);
    EXPECT_TRUE(mManager.mMoving);
    const VectorI to(grip.mX - 40, grip.mY + 30);
    Mouse().Motion(to.mX, to.mY);
    Pass(to, grip);
    // 739 - 40 = 699 and 16 + 30 = 46. The hidden pages must follow too, or switching pages would
    // make the window jump.
    for (int32_t i = 0; i < kEditPageCount; ++i) {
        EXPECT_EQ(Window(i)->mX, 699) << i;
        EXPECT_EQ(Window(i)->mY, 46) << i;
    }
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(to, to);
    EXPECT_FALSE(mManager.mMoving);

    // A maximised window that is dragged is no longer maximised and stays where it was put.
    mManager.ToggleMaximizeFocused();
    for (int32_t i = 0; i < kEditPageCount; ++i) EXPECT_EQ(Window(i)->mMaximized, 1) << i;
    // The flag changes at once, but the rectangle is read only after a dozen frames, which leaves
    // the window time to reach its maximised place.
    for (int32_t frame = 0; frame < 12; ++frame) Pass(to, to);
    EXPECT_EQ(page->mX, 2);
    EXPECT_EQ(page->mWidth, kW - 4);
    const VectorI strip(500, 8);
    Mouse().Motion(strip.mX, strip.mY);
    Pass(strip, to);
    // The time is well after the first press at 1000, so the two presses do not count as a double
    // click, which would toggle the maximised state instead.
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 3000);
    Pass(strip, strip);
    Mouse().Motion(520, 58);
    Pass(VectorI(520, 58), strip);
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(VectorI(520, 58), VectorI(520, 58));
    // The drag of (20, 50) takes the window from (2, 16) to (22, 66). These extra frames would
    // show it if the window were still being pulled back to the maximised rectangle.
    for (int32_t frame = 0; frame < 12; ++frame) Pass(VectorI(520, 58), VectorI(520, 58));
    EXPECT_EQ(page->mMaximized, 0);
    EXPECT_EQ(page->mX, 22);
    EXPECT_EQ(page->mY, 66);
}

TEST_F(WindowManagerTest, CornerResizeStopsAtTheMinimumWithoutCreeping) {
    mManager.ShowEditPage(0);
    mManager.mAllHidden = false;
    mManager.ClampToScreen(kW, kH);
    EditWindow* page = Window(0);
    // From (739, 16) this gives (737, -2). The corner zone reaches outside the page area, above
    // the title strip.
    const VectorI corner(page->mX - 2, page->mY - 18);  // the top-left corner zone
    Mouse().Motion(corner.mX, corner.mY);
    Pass(corner, corner);
    ASSERT_EQ(mManager.mFocus, 0);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1000);
    Pass(corner, corner);
    ASSERT_TRUE(mManager.IsResizing());
    // Dragging the left edge right by 30 would leave 226 of width, below the minimum of 256. The
    // width must stay and so must x: if x moved alone, the window would creep to the right with
    // each such drag.
    const VectorI right(corner.mX + 30, corner.mY);
    Mouse().Motion(right.mX, right.mY);
    Pass(right, corner);
    for (int32_t i = 0; i < kEditPageCount; ++i) {
        EXPECT_EQ(Window(i)->mWidth, 256) << i;
        EXPECT_EQ(Window(i)->mX, 739) << i;
    }
    // Downward by 10: height - 10, y + 10, for all eleven.
    const VectorI down(right.mX, right.mY + 10);
    Mouse().Motion(down.mX, down.mY);
    Pass(down, right);
    // 660 - 10 = 650 and 16 + 10 = 26, so the bottom edge stays at 676. The blocked horizontal
    // drag does not stop the vertical one.
    for (int32_t i = 0; i < kEditPageCount; ++i) {
        EXPECT_EQ(Window(i)->mHeight, 650) << i;
        EXPECT_EQ(Window(i)->mY, 26) << i;
    }
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(down, down);
    EXPECT_FALSE(mManager.IsResizing());
}

TEST_F(WindowManagerTest, DoubleClickOnTheStripMaximisesAndRestores) {
    mManager.ToggleLuaConsole();
    EditWindow* console = Window(kConsole);
    // This test does not clamp, so the console is still at its created place (150, 150) and the
    // strip point is (300, 142).
    const VectorI strip(300, console->mY - 8);
    Mouse().Motion(strip.mX, strip.mY);
    Pass(strip, strip);
    ASSERT_EQ(mManager.mFocus, kConsole);
    // Press and release fall into the same frame, so the click has to be recognised from the
    // recorded events and not from the held state. The second press comes 100 later than the first
    // and makes the double click.
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1000);
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(strip, strip);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1100);
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(strip, strip);
    EXPECT_EQ(console->mMaximized, 1);
    // The mouse rests over the page here, which keeps the console focused for the second double
    // click.
    for (int32_t frame = 0; frame < 12; ++frame) Pass(VectorI(400, 300), VectorI(400, 300));
    EXPECT_EQ(console->mX, 2);
    EXPECT_EQ(console->mY, 16);
    EXPECT_EQ(console->mWidth, kW - 4);
    EXPECT_EQ(console->mHeight, kH - 18);

    // The strip has moved with the window: the maximised top edge is at 16, so y = 8 is on it now.
    const VectorI top(300, 8);
    Mouse().Motion(top.mX, top.mY);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 5000);
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(top, top);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 5100);
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    Pass(top, top);
    EXPECT_EQ(console->mMaximized, 0);
    for (int32_t frame = 0; frame < 12; ++frame) Pass(top, top);
    // Restoring brings back the rectangle from before maximising, both place and size.
    EXPECT_EQ(console->mX, 150);
    EXPECT_EQ(console->mY, 150);
    EXPECT_EQ(console->mWidth, 700);
    EXPECT_EQ(console->mHeight, 512);
}

TEST_F(WindowManagerTest, FocusFollowsTheMouseOnlyWhileNothingIsHeld) {
    mManager.ToggleLuaConsole();
    mManager.ToggleTextureLibrary();  // (100, 100) 700 x 512, below the console in the list
    // Showing a window gives it the focus, so it is taken away by hand to let the mouse alone
    // decide.
    mManager.mFocus = -1;
    // The point lies in both rectangles: the library covers (100, 100) to (800, 612), the console
    // (150, 150) to (850, 662).
    Pass(VectorI(400, 300), VectorI(400, 300));
    EXPECT_EQ(mManager.mFocus, kConsole);  // the later window lies higher
    EXPECT_EQ(Window(kConsole)->mQueuedJavascript.find("focus_window_event") != std::string::npos, true);

    mInput.mKeyboards[0]->KeyDown(SDLK_a);
    Pass(VectorI(120, 120), VectorI(400, 300));  // over the library alone, a key held
    EXPECT_EQ(mManager.mFocus, kConsole);
    mInput.mKeyboards[0]->KeyUp(SDLK_a);
    // Clears the key release as if its own frame had passed, so the next pass starts with an idle
    // keyboard.
    mInput.ClearFrame();
    Pass(VectorI(120, 120), VectorI(120, 120));
    EXPECT_EQ(mManager.mFocus, 11);
    EXPECT_NE(Window(kConsole)->mQueuedJavascript.find("blur_window_event"), std::string::npos);
    // Outside both windows, so no window has the focus, which is written as -1.
    Pass(VectorI(990, 670), VectorI(990, 670));
    EXPECT_EQ(mManager.mFocus, -1);
}

TEST_F(WindowManagerTest, AWindowAKeyShowedKeepsTheFocusUntilTheMouseMoves) {
    // From all hidden, with the mouse away from every window.
    const VectorI away(990, 670);
    mManager.ToggleLuaConsole();
    EXPECT_EQ(mManager.mFocus, kConsole);
    for (int32_t frame = 0; frame < 3; ++frame) Pass(away, away);
    EXPECT_EQ(mManager.mFocus, kConsole);
    // One pixel of movement is enough to hand the focus back to the mouse, which is over no
    // window.
    Pass(VectorI(989, 670), away);
    EXPECT_EQ(mManager.mFocus, -1);

    // Shown beside other windows, it takes the focus from them.
    mManager.ToggleLuaConsole();
    mManager.ToggleTextureLibrary();
    ASSERT_EQ(mManager.mFocus, 11);
    // Emptied so that the blur event found below can only come from the console taking the focus.
    Window(11)->mQueuedJavascript.clear();
    mManager.ToggleLuaConsole();
    EXPECT_EQ(mManager.mFocus, kConsole);
    EXPECT_NE(Window(11)->mQueuedJavascript.find("blur_window_event"), std::string::npos);
    Pass(away, away);
    EXPECT_EQ(mManager.mFocus, kConsole);
    // Hidden again, it gives the focus back to the mouse.
    mManager.ToggleLuaConsole();
    Pass(away, away);
    EXPECT_EQ(mManager.mFocus, -1);

    // The robot editor takes it only when asked.
    mManager.ToggleRobotEditor(false);
    EXPECT_EQ(mManager.mFocus, -1);
    mManager.ToggleRobotEditor(false);
    mManager.ToggleRobotEditor(true);
    EXPECT_EQ(mManager.mFocus, kRobotEditor);
}

TEST_F(WindowManagerTest, ClosingAnEditPageHidesEverythingAndReturnsToTheGame) {
    mManager.ShowEditPage(3);
    mManager.ToggleLuaConsole();
    mManager.ClampToScreen(kW, kH);
    EditWindow* page = Window(3);
    // Six pixels in from the right edge on the strip: (739 + 256 - 6, 16 - 8) = (989, 8).
    const VectorI close(page->mX + page->mWidth - 6, page->mY - 8);
    Mouse().Motion(close.mX, close.mY);
    // The previous point must differ from the current one. The console took the focus when it was
    // toggled and keeps it until the mouse moves.
    Pass(close, VectorI(0, 0));  // the mouse comes to the button
    ASSERT_EQ(mManager.mFocus, 3);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1000);
    // The press alone closes the page; no release is needed.
    Pass(close, close);
    EXPECT_EQ(mGameMode, 1);
    EXPECT_TRUE(mManager.mAllHidden);
    EXPECT_EQ(page->mVisible, 0);
    // Hiding everything remembers which windows were visible, the console included, and
    // ShowRemembered brings back that set.
    EXPECT_EQ(page->mRemembered, 1);
    EXPECT_EQ(Window(kConsole)->mRemembered, 1);
    mManager.ShowRemembered();
    EXPECT_EQ(page->mVisible, 1);
    EXPECT_EQ(Window(kConsole)->mVisible, 1);
}

TEST_F(WindowManagerTest, HelpOpensCentredAndClosesWithEscape) {
    mInput.mKeyboards[0]->KeyDown(SDLK_F1);
    Pass(VectorI(0, 0), VectorI(0, 0));
    EditWindow* help = Window(kHelp);
    EXPECT_TRUE(mManager.mHelpShown);
    // (1000 - 512) / 2 = 244 and (680 - 512) / 2 = 84. The mouse at (0, 0) is outside, yet help
    // has the focus because a key opened it.
    EXPECT_EQ(help->mX, 244);
    EXPECT_EQ(help->mY, 84);
    EXPECT_EQ(help->mVisible, 1);
    EXPECT_EQ(mManager.mFocus, kHelp);
    EXPECT_FALSE(mManager.mAllHidden);
    mInput.mKeyboards[0]->KeyUp(SDLK_F1);
    mInput.mKeyboards[0]->KeyDown(SDLK_ESCAPE);
    Pass(VectorI(0, 0), VectorI(0, 0));
    EXPECT_TRUE(mManager.mHelpShown);  // not before Escape is released
    mInput.mKeyboards[0]->KeyUp(SDLK_ESCAPE);
    Pass(VectorI(0, 0), VectorI(0, 0));
    EXPECT_FALSE(mManager.mHelpShown);
    EXPECT_EQ(help->mVisible, 0);
    // Help was the one visible window, so closing it leaves everything hidden.
    EXPECT_TRUE(mManager.mAllHidden);
}

TEST_F(WindowManagerTest, TogglesAndTheRobotPage) {
    mManager.ToggleLuaConsole();
    EXPECT_FALSE(mManager.mAllHidden);
    EXPECT_EQ(Window(kConsole)->mVisible, 1);
    mManager.ToggleLuaConsole();
    EXPECT_EQ(Window(kConsole)->mVisible, 0);
    EXPECT_TRUE(mManager.mAllHidden);

    // Page 4 brings the robot editor with it, and leaving that page takes it away again.
    mManager.ShowEditPage(4);
    EXPECT_EQ(Window(4)->mVisible, 1);
    EXPECT_EQ(Window(kRobotEditor)->mVisible, 1);
    mManager.ShowEditPage(4);  // already shown: the robot editor stays
    EXPECT_EQ(Window(kRobotEditor)->mVisible, 1);
    mManager.ShowEditPage(1);
    EXPECT_EQ(Window(4)->mVisible, 0);
    EXPECT_EQ(Window(1)->mVisible, 1);
    EXPECT_EQ(Window(kRobotEditor)->mVisible, 0);
    // The remembered flag follows the page last shown, so a later ShowRemembered does not bring
    // back two edit pages at once.
    for (int32_t i = 0; i < kEditPageCount; ++i) EXPECT_EQ(Window(i)->mRemembered, i == 1 ? 1 : 0) << i;

    // The colour picker cannot be maximised.
    mManager.mFocus = kColorPicker;
    mManager.ToggleMaximizeFocused();
    EXPECT_EQ(Window(kColorPicker)->mMaximized, 0);
}

TEST_F(WindowManagerTest, DrawOrderPutsTheFocusedWindowLast) {
    Array<EditWindowDrawItem> items;
    mManager.GetDrawOrder(items);
    EXPECT_EQ(items.mCount, 0);  // all hidden
    mManager.ToggleLuaConsole();
    mManager.mFocus = -1;
    mManager.GetDrawOrder(items);
    // The list holds hidden windows too, as long as not everything is hidden; whoever draws it
    // must check visibility.
    ASSERT_EQ(items.mCount, 18);
    EXPECT_EQ(items[0].mAlpha, 255);
    mManager.mFocus = 11;
    mManager.GetDrawOrder(items);
    ASSERT_EQ(items.mCount, 18);
    // Taking window 11 out of its slot moves the later ones down by one: window 12 lands in slot
    // 11 and window 11 in slot 17, drawn last and so on top. Windows without the focus fade to 120
    // once another has it.
    EXPECT_EQ(items[11].mWindow, Window(12));
    EXPECT_EQ(items[11].mAlpha, 120);
    EXPECT_EQ(items[17].mWindow, Window(11));
    EXPECT_EQ(items[17].mAlpha, 255);
}

TEST_F(WindowManagerTest, ReloadReloadsEveryPageAndShowsTheVisibleOnesAgain) {
    mManager.ToggleLuaConsole();
    // Drops what showing the console queued, so the text compared below comes from the reload
    // alone.
    Window(kConsole)->TakeQueuedJavascript();
    mManager.ReloadAll();
    // One load from creating the windows and one from the reload. Hidden pages are reloaded as
    // well but get no show event.
    EXPECT_EQ(View(kConsole)->CallsStartingWith("load").size(), 2u);
    EXPECT_EQ(View(0)->CallsStartingWith("load").size(), 2u);
    EXPECT_EQ(Window(kConsole)->mQueuedJavascript, WrapPageCall("show_window_event();"));
    EXPECT_EQ(Window(0)->mQueuedJavascript, "");
    mManager.ForceRepaintAll();
    // The native window has no page to repaint, yet its flag is set like the others'.
    EXPECT_EQ(Window(kRobotEditor)->mForceRepaint, 1);
}

TEST_F(WindowManagerTest, InputReachesTheFocusedPageAndReleasesAlways) {
    mManager.ToggleLuaConsole();
    EditWindow* console = Window(kConsole);
    FakeHtmlView* view = View(kConsole);
    const VectorI inside(400, 300);
    Mouse().Motion(inside.mX, inside.mY);
    Pass(inside, inside);
    ASSERT_EQ(mManager.mFocus, kConsole);

    // Pressed over the page, the mouse moves onto the title strip, released there.
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1000);
    Pass(inside, inside);
    const VectorI strip(400, console->mY - 8);
    Mouse().Motion(strip.mX, strip.mY);
    Pass(strip, inside);
    Mouse().ButtonUp(SDL_BUTTON_LEFT);
    SDL_KeyboardEvent up;
    std::memset(&up, 0, sizeof(up));
    up.type = SDL_KEYUP;
    up.keysym.sym = SDLK_b;
    mInput.QueueKeyEvent(up);
    // The release happens over the strip, outside the page. It must still reach the view, or the
    // page would believe the button is held for good.
    Pass(strip, strip);
    EXPECT_EQ(view->CallsStartingWith("down").size(), 1u);
    EXPECT_EQ(view->CallsStartingWith("up"), std::vector<std::string>{"up 0"});
    // SDLK_b is 98, while the page receives 66, the code of the capital letter B.
    EXPECT_EQ(view->CallsStartingWith("key"), std::vector<std::string>{"key 1 66"});
    // Positions are relative to the page: 400 - 150 = 250 and 300 - 150 = 150. There is just one
    // move, since the step onto the strip is not passed on.
    EXPECT_EQ(view->CallsStartingWith("move"), std::vector<std::string>{"move 250 150"});
    EXPECT_GE(mCore->mUpdates, 1);
}

}  // namespace
