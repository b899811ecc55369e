/*
 * Runs the editor's windows from creation to drawing, with focus, dragging, resizing and
 * visibility held as state shared between frames. UpdateInput is the frame's main path: it picks
 * the focused window, advances animations, turns title strip and border presses into moves and
 * resizes, and then passes input to the page. Windows are referred to by index into mWindows,
 * where -1 means none and GetWindow turns a bad index into null. The edit pages are separate
 * windows, but moving, resizing, maximising and clamping treat them as one, so a change made to
 * one page must reach the others. mAllHidden stops both the input pass and the draw list, so the
 * methods that show or hide windows have to keep it in step.
 */
#include "editor/edit_window_manager.h"

#include <algorithm>

#include "foundation/files.h"

namespace ZRK {

namespace {

// The index is the edit mode. CreateEditorWindows makes the pages in this order and ShowEditPage
// counts them in it, so a reordering here changes which page each mode opens.
const char* const kEditPageNames[kEditPageCount] = {
    "zrk_edit_scene",  "zrk_edit_terrain",         "zrk_edit_object", "zrk_edit_joint",
    "zrk_edit_robot",  "zrk_edit_particle_system", "zrk_edit_light",  "zrk_edit_layers",
    "zrk_edit_water",  "zrk_edit_scenario",        "zrk_edit_tests"};

const char* const kEditorFolder = "..\\Editor\\";

// The mouse delta's effect on (width, height, x, y) for each resize mode,
// as factors of (dx, dy): {dw from dx, dh from dy, dx from dx, dy from dy}.
const int32_t kResizeEffects[kResizeModeCount][4] = {
    {1, 1, 0, 0},    // 1 bottom-right corner
    {-1, 1, 1, 0},   // 2 bottom-left corner
    {1, -1, 0, 1},   // 3 top-right corner
    {-1, -1, 1, 1},  // 4 top-left corner
    {-1, 0, 1, 0},   // 5 left edge
    {1, 0, 0, 0},    // 6 right edge
    {0, -1, 0, 1},   // 7 top edge
    {0, 1, 0, 0},    // 8 bottom edge
};

}  // namespace

std::string EditKindPageName(int32_t editMode) {
    // The check comes before the lookup because the mode may come from outside the table's range;
    // 11 or -1 gives the empty text.
    if (editMode < 0 || editMode >= kEditPageCount) return std::string();
    return kEditPageNames[editMode];
}

EditWindowManager::EditWindowManager() : mWindows(32) {}

EditWindowManager::~EditWindowManager() {
    // The windows' views were created by the core, so the windows go first, while the core still
    // exists.
    mWindows.Clear();
    delete mWebCore;
    mWebCore = nullptr;
}

void EditWindowManager::InitWebCore() {
    if (mWebCore) return;
    HtmlCoreConfig config;
    config.mEnablePlugins = true;
    config.mSaveCacheAndCookies = false;
    config.mLogLevel = 2;
    mWebCore = CreateHtmlCore(config);
}

void EditWindowManager::CreateEditorWindows(int32_t width, int32_t height) {
    InitWebCore();
    const std::string folder = GetModuleDirectory() + kEditorFolder;
    // All eleven pages get the same size and place, so switching pages looks like one window
    // changing its content. In a 1280 x 720 program window each is 256 x 700 at (1019, 5), which
    // leaves 5 pixels free on the right.
    for (int32_t i = 0; i < kEditPageCount; ++i)
        CreateWindow(kEditWindowEditPage, "EDITOR (F2)", folder + kEditPageNames[i] + ".html",
                     VectorI(256, height - 20), VectorF(static_cast<float>(width - 261), 5.0f), true);
    CreateWindow(kEditWindowTextureLibrary, "TEXTURE LIBRARY (F4)", folder + "zrk_texture_lib.html",
                 VectorI(700, 512), VectorF(100.0f, 100.0f), true);
    CreateWindow(kEditWindowColorPicker, "COLOR PICKER", folder + "zrk_color_picker.html", VectorI(281, 165),
                 VectorF(200.0f, 200.0f), false);
    CreateWindow(kEditWindowLuaConsole, "LUA CONSOLE (F5)", folder + "zrk_lua_console.html", VectorI(700, 512),
                 VectorF(150.0f, 150.0f), true);
    CreateWindow(kEditWindowEdyBuilder, "EDITOR BUILDER (F6)", folder + "zrk_edy_builder.html", VectorI(700, 512),
                 VectorF(50.0f, 50.0f), true);
    CreateWindow(kEditWindowHelp, "HELP", folder + "zrk_help.html", VectorI(512, 512), VectorF(0.0f, 0.0f), true);
    // The empty path sends CreateWindow down its native branch, so this window gets neither a view
    // nor a page.
    CreateWindow(kEditWindowRobotEditor, "ROBOT EDITOR (F7)", std::string(), VectorI(450, 256),
                 VectorF(250.0f, 0.0f), true);
    CreateWindow(kEditWindowRobotLibrary, "ROBOT LIBRARY (F8)", folder + "zrk_robot_lib.html", VectorI(600, 256),
                 VectorF(50.0f, 50.0f), true);
}

EditWindow* EditWindowManager::CreateWindow(int32_t kind, const std::string& title, const std::string& pagePath,
                                            const VectorI& size, const VectorF& position, bool resizable) {
    EditWindow* window = AddWindow();
    if (!window) return nullptr;
    if (pagePath.empty()) {
        window->mNative = 1;
        window->Create(resizable, kind, title, size, position);
        return window;
    }
    window->mNative = 0;
    // Without a core the window is still added and created, only with a null view. The view is set
    // before LoadPage is called.
    window->mView = mWebCore ? mWebCore->CreateWebView(size.mX, size.mY) : nullptr;
    window->Create(resizable, kind, title, size, position);
    window->LoadPage(pagePath);
    return window;
}

EditWindow* EditWindowManager::AddWindow() { return mWindows.AddNew(); }

EditWindow* EditWindowManager::GetWindow(int32_t index) const {
    // Because -1 fails the check, GetFocused needs no test of its own for the case that nothing
    // has the focus.
    return IsValidIndex(index) ? mWindows[index] : nullptr;
}

EditWindow* EditWindowManager::GetFocused() const { return GetWindow(mFocus); }

EditWindow* EditWindowManager::FindKind(int32_t kind) const {
    for (EditWindow* window : mWindows)
        if (window->mKind == kind) return window;
    return nullptr;
}

int32_t EditWindowManager::FirstEditPage() const {
    for (int32_t i = 0; i < mWindows.mCount; ++i)
        if (mWindows[i]->mKind == kEditWindowEditPage) return i;
    return -1;
}

int32_t EditWindowManager::FocusAt(const VectorF& p) {
    EditWindow* focused = GetFocused();
    // The focused window is tried before the others, so a higher window that overlaps it does not
    // take the focus while the point is still inside it. No focus event is sent in this case.
    if (focused && focused->mVisible && focused->HitTest(p)) return mFocus;
    // Later windows lie higher, so the search runs from the end and stops at the topmost hit.
    for (int32_t i = mWindows.mCount - 1; i >= 0; --i) {
        EditWindow* window = mWindows[i];
        if (!window->mVisible || !window->HitTest(p)) continue;
        if (focused && i != mFocus) focused->Blur();
        mFocus = i;
        window->Focus();
        return i;
    }
    if (focused) focused->Blur();
    mFocus = -1;
    return -1;
}

bool EditWindowManager::IsResizing() const {
    for (uint8_t mode : mResizeModes)
        if (mode) return true;
    return false;
}

void EditWindowManager::SetResizeMode(int32_t mode) {
    // Clearing first keeps at most one mode set. A mode outside 1..8, such as 0, therefore just
    // ends any resizing.
    for (uint8_t& m : mResizeModes) m = 0;
    if (mode >= 1 && mode <= kResizeModeCount) mResizeModes[mode - 1] = 1;
    mGrabbed = mFocus;
}

void EditWindowManager::MoveBy(int32_t dx, int32_t dy) {
    EditWindow* target = GetWindow(mDragTarget);
    if (!target) return;
    // MoveBy runs on each frame of a drag, also with (0, 0). Only real motion ends the maximised
    // state, so a mere press on the strip of a maximised window leaves it maximised.
    const bool moved = dx != 0 || dy != 0;
    if (target->mKind != kEditWindowEditPage) {
        target->Move(dx, dy);
        if (moved) target->mMaximized = 0;
        return;
    }
    // The hidden pages move too; otherwise the next page shown would appear at the old place.
    for (EditWindow* window : mWindows)
        if (window->mKind == kEditWindowEditPage) {
            window->Move(dx, dy);
            if (moved) window->mMaximized = 0;
        }
}

void EditWindowManager::DragResize(int32_t dw, int32_t dh, int32_t dx, int32_t dy) {
    EditWindow* grabbed = GetWindow(mGrabbed);
    if (!grabbed) return;
    grabbed->mMaximized = 0;
    if (grabbed->mKind != kEditWindowEditPage) {
        grabbed->Resize(dw, dh, dx, dy, false);
        return;
    }
    for (EditWindow* window : mWindows)
        if (window->mKind == kEditWindowEditPage) window->Resize(dw, dh, dx, dy, false);
}

void EditWindowManager::ToggleMaximizeFocused() {
    EditWindow* focused = GetFocused();
    if (!focused) return;
    // The focused page's state decides for all pages and is read before any of them changes, so
    // they all go the same way even if their flags differed.
    const bool restore = focused->mMaximized != 0;
    if (focused->mKind != kEditWindowEditPage) {
        if (restore)
            focused->Restore();
        else
            focused->Maximize();
        return;
    }
    for (EditWindow* window : mWindows) {
        if (window->mKind != kEditWindowEditPage) continue;
        if (restore)
            window->Restore();
        else
            window->Maximize();
    }
}

void EditWindowManager::FitMaximized(int32_t width, int32_t height) {
    for (EditWindow* window : mWindows) {
        // A window still in a tween is left alone, since starting a new one on each frame would
        // keep it from finishing.
        if (!window->mMaximized || window->mTweenElapsed < window->mTweenDuration) continue;
        // A window already in place needs no tween. At 1280 x 720 the target is 1276 x 702 at (2,
        // 16), so the right edge is at 1278 and the bottom at 718.
        if (window->mX == 2 && window->mY == 16 && window->mWidth == width - 4 && window->mHeight == height - 18)
            continue;
        // The tween takes differences from the present size and place, not the target values
        // themselves.
        window->StartTween(width - 4 - window->mWidth, height - 18 - window->mHeight, 2 - window->mX,
                           16 - window->mY, true);
    }
}

void EditWindowManager::ClampToScreen(int32_t width, int32_t height) {
    // The first edit page in the list is measured for the whole group. The later ones are skipped,
    // or the same correction would be applied once per page.
    bool editPagesDone = false;
    for (EditWindow* window : mWindows) {
        const bool editPage = window->mKind == kEditWindowEditPage;
        if (editPage && editPagesDone) continue;
        editPagesDone = editPagesDone || editPage;
        // Applies a correction to this window, or to all edit pages when this window is one of
        // them.
        auto forEach = [&](auto&& apply) {
            if (!editPage) {
                apply(window);
                return;
            }
            for (EditWindow* page : mWindows)
                if (page->mKind == kEditWindowEditPage) apply(page);
        };
        // The size is only ever reduced, so the differences passed to Resize are zero or negative.
        // This comes before the position, which depends on the size.
        const int32_t w = std::min(window->mWidth, width - 4);
        const int32_t h = std::min(window->mHeight, height - 18);
        if (w != window->mWidth || h != window->mHeight) {
            const int32_t dw = w - window->mWidth;
            const int32_t dh = h - window->mHeight;
            forEach([&](EditWindow* page) { page->Resize(dw, dh, 0, 0, page->mMaximized != 0); });
        }
        // The right edge is tested after the left and wins over it. With a width of 1280, a window
        // 256 wide at x = 1100 would end at 1356, so mx becomes 1278 - 1100 - 256 = -78 and the
        // window lands at 1022.
        int32_t mx = window->mX <= 2 ? 2 - window->mX : 0;
        if (window->mX + mx + window->mWidth >= width - 2) mx = width - 2 - window->mX - window->mWidth;
        // Here the top is tested last and wins, which keeps room for the title strip even when the
        // bottom does not fit. A window at y = -10 with height 300 in a height of 720 needs
        // nothing at the bottom, then gets my = 26 and lands at 16.
        int32_t my = window->mY + window->mHeight >= height - 2 ? height - 2 - window->mY - window->mHeight : 0;
        if (window->mY + my <= 16) my = 16 - window->mY;
        if (mx != 0 || my != 0) forEach([&](EditWindow* page) { page->Move(mx, my); });
    }
}

void EditWindowManager::UpdateNativeWindows(int32_t ms) {
    for (EditWindow* window : mWindows)
        if (window->mNative) window->mCamera.Update(ms);
}

void EditWindowManager::UpdateInput(InputDevices& in, int32_t width, int32_t height, const VectorI& m,
                                    const VectorI& previous, uint32_t ms, uint8_t& gameMode) {
    // This stands before the mAllHidden test so that F1 can open the help while nothing is shown.
    // Escape only closes it, as it counts only while mHelpShown is set.
    if ((mHelpShown && in.IsKeyReleased(0, SDLK_ESCAPE)) || in.IsChordPressed(0, SDLK_F1)) ToggleHelp(width, height);
    if (mAllHidden) return;

    // A window that a key opened keeps the focus until the mouse moves, so
    // that what the user types next goes to it wherever the mouse is.
    if (m.mX != previous.mX || m.mY != previous.mY) mKeyFocus = -1;
    // A key's claim on the focus counts only while that window is still the focused one. If both
    // indices are -1, GetWindow gives null and there is no claim.
    const EditWindow* keyFocused = mKeyFocus == mFocus ? GetWindow(mKeyFocus) : nullptr;
    const bool mouseActive = in.mMice.mCount > 0 && in.mMice[0]->AnyActivity();
    // The focus follows the pointer only in frames without key or mouse 0 activity and without a
    // visible window that holds the key focus.
    if (!in.AnyKeyActivity(0) && !mouseActive && !(keyFocused && keyFocused->mVisible))
        FocusAt(VectorF(static_cast<float>(m.mX), static_cast<float>(m.mY)));

    // Fitting comes before Tick, so a tween started here already advances in this frame. Ticks and
    // cameras run before the focus test, so animations go on when no window has the focus.
    FitMaximized(width, height);
    for (EditWindow* window : mWindows) window->Tick(ms);
    UpdateNativeWindows(static_cast<int32_t>(ms));

    EditWindow* focused = GetFocused();
    if (!focused) return;
    // Refreshes mHover, which the rest of the pass reads through the pointer taken next. That
    // pointer stays with this window even when mFocus changes below.
    focused->UpdateHover(m);
    const uint8_t* hover = focused->mHover;
    const bool pressed = in.IsMouseButtonPressed(0, SDL_BUTTON_LEFT);
    const bool up = in.IsMouseButtonUp(0, SDL_BUTTON_LEFT);

    // Closing help goes through ToggleHelp first, so that mHelpShown agrees with the window.
    // Closing an edit page leaves the editor as a whole; another window just hides and gives up
    // the focus. With mFocus at -1, the maximise and drag steps that follow find no window to act
    // on.
    if (hover[kHoverClose] && pressed) {
        if (focused->mKind == kEditWindowHelp) ToggleHelp(width, height);
        if (focused->mKind == kEditWindowEditPage) {
            gameMode = 1;
            HideAll();
        } else {
            focused->Hide(false);
            mFocus = -1;
        }
    }
    if ((hover[kHoverMaximize] && pressed) ||
        (hover[kHoverTitleStrip] && in.IsMouseButtonDoubleClicked(0, SDL_BUTTON_LEFT)))
        ToggleMaximizeFocused();
    if (hover[kHoverDrag] && pressed) {
        mMoving = true;
        // The target is fixed at the press, so the drag stays with this window even if the focus
        // changes before the button is up.
        mDragTarget = mFocus;
    }
    if (mMoving) MoveBy(m.mX - previous.mX, m.mY - previous.mY);
    // The drag ends after MoveBy, so the motion of the last frame still counts. Resizing below is
    // ended in the same order.
    if (up) mMoving = false;

    if (pressed) {
        // The order must match the rows of kResizeEffects, since the same index is used for both.
        // SetResizeMode counts from 1, hence the + 1 below.
        static const int32_t kZones[kResizeModeCount] = {kHoverBottomRight, kHoverBottomLeft, kHoverTopRight,
                                                         kHoverTopLeft,     kHoverLeftEdge,   kHoverRightEdge,
                                                         kHoverTopEdge,     kHoverBottomEdge};
        // The loop does not stop at a hit. Should several zones be set, the last one wins, because
        // SetResizeMode clears the others.
        for (int32_t mode = 0; mode < kResizeModeCount; ++mode)
            if (hover[kZones[mode]]) {
                SetResizeMode(mode + 1);
                mGrabbed = mFocus;
            }
    }
    for (int32_t mode = 0; mode < kResizeModeCount; ++mode) {
        if (!mResizeModes[mode]) continue;
        const int32_t dx = m.mX - previous.mX;
        const int32_t dy = m.mY - previous.mY;
        // Example for the bottom-left corner with a mouse delta of (-10, 5): width +10, height +5,
        // x -10, y 0, so the right edge stays where it is.
        const int32_t* effect = kResizeEffects[mode];
        DragResize(effect[0] * dx, effect[1] * dy, effect[2] * dx, effect[3] * dy);
        break;
    }
    if (up)
        for (uint8_t& mode : mResizeModes) mode = 0;

    // The page gets input only when the mouse is neither on the title strip nor dragging or
    // resizing. Otherwise just the releases are sent on.
    if (!hover[kHoverTitleStrip] && !mMoving && !IsResizing()) {
        InjectMouse(in);
        for (const SDL_KeyboardEvent& event : in.mKeyEvents) ForwardKey(event);
        if (mWebCore) mWebCore->Update();
    } else {
        ForwardReleases(in);
    }
}

void EditWindowManager::ShowRemembered() {
    mAllHidden = false;
    for (EditWindow* window : mWindows)
        if (window->mRemembered) window->Show();
}

void EditWindowManager::HideAll() {
    for (EditWindow* window : mWindows)
        if (window->mVisible) window->Hide(true);
    mAllHidden = true;
}

void EditWindowManager::ReloadAll() {
    for (EditWindow* window : mWindows) {
        window->LoadPage(window->mPagePath);
        if (window->mVisible) window->Show();
    }
}

void EditWindowManager::ShowEditPage(int32_t n) {
    bool robotShown = false;
    bool robotHidden = false;
    int32_t page = 0;
    for (EditWindow* window : mWindows) {
        if (window->mKind != kEditWindowEditPage) continue;
        // page counts edit pages only, in creation order, so it equals the edit mode. An n outside
        // 0..10 matches none and hides them all.
        if (page == n) {
            if (!window->mVisible) {
                window->Show();
                // Page 4 is zrk_edit_robot. Only an actual change of its visibility is noted, so
                // asking again for the page already shown does not touch the robot editor.
                robotShown = page == 4;
            }
            // The flags are set whether or not the visibility changed, so ShowRemembered later
            // brings back this edit page and no other.
            window->mRemembered = 1;
        } else {
            if (window->mVisible) {
                window->Hide(false);
                robotHidden = robotHidden || page == 4;
            }
            window->mRemembered = 0;
        }
        if (++page == kEditPageCount) break;
    }
    EditWindow* robotEditor = FindRobotEditor();
    // Done after the loop, because ToggleKind may itself show the remembered windows and needs the
    // flags of all pages settled. Passing false leaves the focus where it was.
    if (robotShown && robotEditor && !robotEditor->mVisible) ToggleRobotEditor(false);
    if (robotHidden && robotEditor && robotEditor->mVisible) ToggleRobotEditor(false);
}

void EditWindowManager::ToggleKind(int32_t kind, bool focus) {
    // From all hidden the key does not flip the window but adds it to the remembered ones and
    // shows them all, so the earlier arrangement returns with the wanted window in it.
    if (mAllHidden) {
        for (EditWindow* window : mWindows)
            if (window->mKind == kind) window->mRemembered = 1;
        mAllHidden = false;
        for (EditWindow* window : mWindows)
            if (window->mRemembered) window->Show();
    } else {
        for (EditWindow* window : mWindows)
            if (window->mKind == kind) {
                if (window->mVisible)
                    window->Hide(false);
                else
                    window->Show();
            }
    }
    // A window the key showed takes the focus (the robot editor only when
    // asked), also when it opened with the others from all hidden.
    for (int32_t i = 0; i < mWindows.mCount; ++i) {
        EditWindow* window = mWindows[i];
        // A window the toggle has just hidden is passed over here and so takes no focus.
        if (window->mKind != kind || !window->mVisible || (kind == kEditWindowRobotEditor && !focus)) continue;
        EditWindow* previous = GetFocused();
        if (previous && i != mFocus) previous->Blur();
        mFocus = i;
        // Without this, FocusAt in UpdateInput could hand the focus to whatever lies under a
        // resting pointer.
        mKeyFocus = i;
    }
    // Counted afresh at the end, so hiding the last visible window also stops the input pass and
    // the drawing.
    mAllHidden = !AnyVisible();
}

void EditWindowManager::ToggleHelp(int32_t width, int32_t height) {
    mHelpShown = !mHelpShown;
    int32_t index = -1;
    for (int32_t i = 0; i < mWindows.mCount && index < 0; ++i)
        if (mWindows[i]->mKind == kEditWindowHelp) index = i;
    if (index < 0) return;
    EditWindow* help = mWindows[index];
    if (mHelpShown) {
        mFocus = index;
        // Centres the window: at 1280 x 720 a 512 x 512 help window goes to (384, 104). The lower
        // bound of 0 keeps the top left corner on the screen when the program window is smaller
        // than the help.
        const int32_t x = std::max(width / 2 - help->mWidth / 2, 0);
        const int32_t y = std::max(height / 2 - help->mHeight / 2, 0);
        if (x != help->mX || y != help->mY) help->Move(x - help->mX, y - help->mY);
        help->Show();
        mAllHidden = false;
    } else {
        help->Hide(false);
        if (!AnyVisible()) mAllHidden = true;
    }
}

void EditWindowManager::ForceRepaintAll() {
    for (EditWindow* window : mWindows) window->mForceRepaint = 1;
}

bool EditWindowManager::AnyVisible() const {
    for (EditWindow* window : mWindows)
        if (window->mVisible) return true;
    return false;
}

bool EditWindowManager::RenderPagesToTextures() {
    mPageChanged = false;
    if (!mWebCore) return false;
    // The loop does not end at the first changed page, since each visible window needs its own
    // copy made.
    for (EditWindow* window : mWindows)
        if (window->mVisible && window->RenderToTexture()) mPageChanged = true;
    return mPageChanged;
}

void EditWindowManager::GetDrawOrder(Array<EditWindowDrawItem>& items) const {
    items.Empty();
    if (mAllHidden) return;
    EditWindow* focused = GetFocused();
    const int32_t alpha = focused ? kUnfocusedAlpha : kFocusedAlpha;
    // Visibility is not looked at here, so hidden windows are listed too. The items only borrow
    // their window pointers from mWindows.
    for (EditWindow* window : mWindows)
        if (window != focused) items.Add(EditWindowDrawItem{window, alpha});
    // Added last, so the focused window is drawn over the others wherever it stands in the list.
    if (focused) items.Add(EditWindowDrawItem{focused, kFocusedAlpha});
}

}  // namespace ZRK
