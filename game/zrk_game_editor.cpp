// The game object's side of the editor: the page bridge's pass, keys to the
// focused page, the cursor that the editor windows choose, and the Lua-bound
// calls that open the robot windows.
#include "editor/page_bridge.h"
#include "foundation/text.h"
#include "game/zrk_game.h"
#include "robots/lua_manager.h"

namespace ZRK {

namespace {

// The Lua host as the page bridge sees it: the engine's one Lua state.
class GameLuaHost : public PageLuaHost {
public:
    // Without a Lua manager each call reports failure or does nothing, and PopString leaves out
    // untouched.
    bool RunString(const std::string& text, bool clearStack) override {
        return gLuaManager && gLuaManager->RunString(text, clearStack);
    }
    bool PopString(std::string& out) override { return gLuaManager && gLuaManager->PopString(out); }
    void CollectOutput() override {
        if (gLuaManager) gLuaManager->CollectOutput();
    }
};

}  // namespace

void ZRKGame::RunEditorScripts() {
    GameLuaHost lua;
    RunPageScripts(mWindowManager, lua);
}

void ZRKGame::ForwardKeyToWebView(const SDL_KeyboardEvent& event) { mWindowManager.ForwardKey(event); }

std::string ZRKGame::UnEscapeString(const std::string& text) const { return PercentDecode(text); }

// Edit mode 4 is set whether the toggle opened or closed the window. The modifier is cleared so
// that none from the previous edit mode carries over.
void ZRKGame::ShowHideRobotEditor() {
    if (mCamera.mGameMode) mCamera.mGameMode = 0;
    mWindowManager.ToggleRobotEditor(true);
    mEditState.mEditWhat = 4;
    mEditState.mModifierMode = 0;
}

// Unlike the robot editor's toggle, this leaves mEditWhat and the modifier as they are.
void ZRKGame::ShowHideRobotLibrary() {
    if (mCamera.mGameMode) mCamera.mGameMode = 0;
    mWindowManager.ToggleRobotLibrary();
}

void ZRKGame::UpdateCursor() {
    EditWindow* focused = mWindowManager.IsAnyWindowFocused() ? mWindowManager.GetFocused() : nullptr;
    if (!focused) {
        SetCursorIndex(mCamera.mGameMode ? mCursorSlots[kCursorCrosshair] : mCursorSlots[kCursorArrow]);
        return;
    }
    const uint8_t* hover = focused->mHover;
    // Stays -1 when no hover flag is set and the page asks for none of the four cursors below; the
    // current cursor is then kept.
    int32_t role = -1;
    // The order is the priority: corners before edges, edges before the close button and title
    // strip, and the page's own cursor last. A pointer flagged for both the bottom edge and the
    // bottom right corner thus gets the diagonal arrow.
    if (hover[kHoverBottomRight] || hover[kHoverTopLeft])
        role = kCursorResizeDiagonalDown;
    else if (hover[kHoverBottomLeft] || hover[kHoverTopRight])
        role = kCursorResizeDiagonalUp;
    else if (hover[kHoverLeftEdge] || hover[kHoverRightEdge])
        role = kCursorResizeHorizontal;
    else if (hover[kHoverTopEdge] || hover[kHoverBottomEdge])
        role = kCursorResizeVertical;
    else if (hover[kHoverClose])
        role = kCursorArrowCross;
    else if (hover[kHoverTitleStrip])
        role = kCursorArrow;
    else if (focused->mPageCursorType == kHtmlCursorArrow)
        role = kCursorArrow;
    else if (focused->mPageCursorType == kHtmlCursorCrosshair)
        role = kCursorCrosshair;
    else if (focused->mPageCursorType == kHtmlCursorHand)
        role = kCursorHand;
    else if (focused->mPageCursorType == kHtmlCursorTextBeam)
        role = kCursorTextBeam;
    if (role >= 0) SetCursorIndex(mCursorSlots[role]);
}

}  // namespace ZRK
