// The editor windows over the game: it makes the HTML engine's core and the
// eighteen windows, decides which one has the focus, moves, resizes, maximises
// and keeps them on the screen, shows and hides them, and hands the mouse and
// the keyboard to the focused page. The eleven edit pages (one per edit mode)
// move, resize, maximise and clamp as one window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "editor/edit_window.h"
#include "editor/html_engine.h"
#include "foundation/array.h"
#include "foundation/input_devices.h"
#include "foundation/vector.h"

namespace ZRK {

class ByteStream;

constexpr int32_t kEditPageCount = 11;  // edit modes 0..10
constexpr int32_t kResizeModeCount = 8;
constexpr int32_t kWheelStepPixels = 30;
constexpr int32_t kPageAnswerTimeoutMs = 1000;
constexpr int32_t kFocusedAlpha = 255;
constexpr int32_t kUnfocusedAlpha = 120;

// The edit page's name of an edit mode ("zrk_edit_scene" ... "zrk_edit_tests"),
// the empty text for any other value.
std::string EditKindPageName(int32_t editMode);

// One window to draw and its alpha.
struct EditWindowDrawItem {
    EditWindow* mWindow;
    int32_t mAlpha;
};

class EditWindowManager {
public:
    PtrArray<EditWindow> mWindows;       // owning, in creation order; later ones lie higher
    int32_t mFocus = -1;                 // index of the focused window, -1 when none
    EditWindow* mCurrentScriptWindow = nullptr;  // set only while the page bridge runs
    bool mAllHidden = true;              // every window is hidden: no input pass, no drawing
    HtmlCore* mWebCore = nullptr;        // owned; null until the windows are created
    bool mMoving = false;                // the drag target follows the mouse
    int32_t mDragTarget = 0;
    uint8_t mResizeModes[kResizeModeCount] = {0, 0, 0, 0, 0, 0, 0, 0};  // modes 1..8; at most one set
    int32_t mGrabbed = 0;                // the window being resized
    bool mHelpShown = false;
    int32_t mKeyFocus = -1;              // the window a key gave the focus; it keeps it until the mouse moves
    bool mPageChanged = false;           // this frame copied a page that had changed

    EditWindowManager();
    // Deletes every window, last first, then the core.
    ~EditWindowManager();
    EditWindowManager(const EditWindowManager&) = delete;
    EditWindowManager& operator=(const EditWindowManager&) = delete;

    // True when a window has the focus and the windows are not all hidden.
    bool IsAnyWindowFocused() const { return !mAllHidden && mFocus >= 0; }

    // The core: plug-ins on, no cache or cookies kept, verbose log. A core
    // given beforehand (a test's) is kept.
    void InitWebCore();
    // The core, then the eighteen windows for a width x height program window.
    void CreateEditorWindows(int32_t width, int32_t height);
    // Appends one window; a page path makes it a web window with a view of
    // its own, the empty path the native window. The window, or null.
    EditWindow* CreateWindow(int32_t kind, const std::string& title, const std::string& pagePath,
                             const VectorI& size, const VectorF& position, bool resizable);
    // Appends a default window; null when the list cannot grow.
    EditWindow* AddWindow();
    EditWindow* GetWindow(int32_t index) const;
    EditWindow* GetFocused() const;
    // The first window of that kind, or null.
    EditWindow* FindKind(int32_t kind) const;
    EditWindow* FindRobotEditor() const { return FindKind(kEditWindowRobotEditor); }
    // The index of the first edit page, -1 without one.
    int32_t FirstEditPage() const;

    // The focus follows the point: the focused window keeps it while hit,
    // otherwise the highest visible window hit gets it (with blur and focus
    // events); the new index or -1.
    int32_t FocusAt(const VectorF& p);
    bool IsResizing() const;
    // That mode (1..8) alone; the focused window is grabbed.
    void SetResizeMode(int32_t mode);
    // Moves the drag target (all edit pages for an edit page); a moved
    // maximised window is no longer maximised.
    void MoveBy(int32_t dx, int32_t dy);
    // Resizes the grabbed window (all edit pages for an edit page).
    void DragResize(int32_t dw, int32_t dh, int32_t dx, int32_t dy);
    void ToggleMaximizeFocused();
    // Tweens every maximised window whose tween ended to (2, 16)-(W - 2, H - 2).
    void FitMaximized(int32_t width, int32_t height);
    // Keeps every window inside the program window with room for its title strip.
    void ClampToScreen(int32_t width, int32_t height);
    // Advances the cameras of the native windows by ms milliseconds.
    void UpdateNativeWindows(int32_t ms);

    // The per-frame input pass for a width x height program window with the
    // mouse at m (previously at previous), ms milliseconds after the last:
    // help toggles, focus, fitting, animations, the title strip's buttons,
    // dragging and resizing, and input to the focused page. Closing an edit
    // page sets gameMode to 1 (game mode).
    void UpdateInput(InputDevices& in, int32_t width, int32_t height, const VectorI& m, const VectorI& previous,
                     uint32_t ms, uint8_t& gameMode);
    // Mouse 0's move, buttons and wheel of this frame to the focused page.
    void InjectMouse(const InputDevices& in);
    // One queued key event to the focused page (key-downs also as characters).
    void ForwardKey(const SDL_KeyboardEvent& event);

    void ShowRemembered();
    void HideAll();
    // Every page loaded again from its file; visible windows get a new show event.
    void ReloadAll();
    // Shows edit page n (0..10) and hides the other ten; the robot editor
    // follows the robot page.
    void ShowEditPage(int32_t n);
    void ToggleLuaConsole() { ToggleKind(kEditWindowLuaConsole, true); }
    void ToggleTextureLibrary() { ToggleKind(kEditWindowTextureLibrary, true); }
    void ToggleEdyBuilder() { ToggleKind(kEditWindowEdyBuilder, true); }
    void ToggleRobotLibrary() { ToggleKind(kEditWindowRobotLibrary, true); }
    void ToggleRobotEditor(bool focus) { ToggleKind(kEditWindowRobotEditor, focus); }
    // The help window, centred on a width x height program window.
    void ToggleHelp(int32_t width, int32_t height);
    // Asks every window for a fresh copy of its page (after a new GL context).
    void ForceRepaintAll();

    // Writes a window layout: version 1, the window count and every window's
    // x, y, width and height in list order. False when it cannot be written
    // (an old file stays as it was).
    bool SaveWindowsLayout(const std::string& path) const;
    // Applies a window layout to the windows, each on its own: a window whose
    // size is already the entry's moves to the entry's place; another is
    // resized within the size limits (no longer maximised) and moved, also when
    // the limits leave its size as it was. An entry cut short by the end of
    // the file and entries beyond the windows are ignored; windows beyond the
    // file's entries keep their place. False when the file cannot be read.
    bool LoadWindowsLayout(const std::string& path);
    // Applies the layout that the stream holds, as LoadWindowsLayout does.
    void ApplyWindowsLayout(ByteStream& stream);

    // Every visible window copies its page into its texture (with a core);
    // whether any page had changed.
    bool RenderPagesToTextures();
    // The windows to draw, in order, with their alpha: none while all are
    // hidden; every window but the focused one in list order (120 while one
    // has the focus, else 255), then the focused one at 255.
    void GetDrawOrder(Array<EditWindowDrawItem>& items) const;

private:
    void ToggleKind(int32_t kind, bool focus);
    bool AnyVisible() const;
    // Forwards only the releases of this frame (mouse buttons and keys), so
    // that nothing stays held in the page while input does not reach it.
    void ForwardReleases(const InputDevices& in);
    void ForwardKeyEvent(const SDL_KeyboardEvent& event, bool releasesOnly);
    bool IsValidIndex(int32_t i) const { return i >= 0 && i < mWindows.mCount; }
};

}  // namespace ZRK
