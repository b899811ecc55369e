// The calls with which the editor pages' Lua answers its page: control
// values, the colour picker, the texture and robot library lists with their
// selection, loading robots into the robot editor, and the requests that
// switch the edit mode and the page.
#include "editor/edy_update_calls.h"
#include "foundation/text.h"
#include "game/zrk_game.h"
#include "render/texture_library.h"
#include "robots/robot_library.h"

namespace ZRK {

namespace {

// Turns Lua requests into JavaScript call texts queued on editor windows, along two routes.
// Control values and selection answers go to the window whose Lua is running, while library lists
// and colour picks look their window up by kind, so the asking page need not be the one that
// receives them. Names arrive percent-encoded, are decoded for the libraries and encoded again for
// the page. Mode requests instead change state shared with the frame: the edit state, the
// builder's selected page and the window focus.
const float kRobotEditorGlideStartZoom = 0.05f;
const float kRobotEditorZoom = 0.25f;
const int32_t kObjectEditMode = 2;

}  // namespace

// Callers need no test of their own: a call made while no page's Lua runs is dropped, not kept for
// later.
void ZRKGame::QueueForScriptWindow(const std::string& call) {
    EditWindow* window = mWindowManager.mCurrentScriptWindow;
    if (window && !window->mNative) window->QueueJavascript(call);
}

void ZRKGame::EdyUpdateCheckbox(const std::string& id, bool on) {
    QueueForScriptWindow(EdyIdValueCall("update_checkbox", id, BoolToTrueFalse(on)));
}

void ZRKGame::EdyUpdateRadio(const std::string& id, int n) {
    QueueForScriptWindow(EdyIdValueCall("update_radio", id, IntToString(n)));
}

void ZRKGame::EdyUpdateSlider(const std::string& id, float value) {
    QueueForScriptWindow(EdyIdValueCall("update_slider", id, EdyNumberText(value)));
}

void ZRKGame::EdyUpdateNumber(const std::string& id, float value) {
    QueueForScriptWindow(EdyIdValueCall("update_number", id, EdyNumberText(value)));
}

void ZRKGame::EdyUpdateTextbox(const std::string& id, const std::string& text) {
    QueueForScriptWindow(EdyIdValueCall("update_textbox", id, UrlEncode(text)));
}

void ZRKGame::EdyUpdateStringBox(const std::string& id, const std::string& text) { EdyUpdateTextbox(id, text); }

void ZRKGame::EdyUpdateButton(const std::string& id, const std::string& label) {
    // The label is escaped as JavaScript string text, not percent-encoded like the text box's
    // value, so the page must not decode it.
    QueueForScriptWindow(EdyIdValueCall("update_button", id, EscapeJsString(label)));
}

void ZRKGame::EdyUpdateButtonVisibility(const std::string& id, bool enabled) {
    QueueForScriptWindow(EdyIdCall(enabled ? "enable_button" : "disable_button", id));
}

void ZRKGame::EdyUpdateTexture(const std::string& id, const std::string& textureName) {
    QueueForScriptWindow(EdyIdValueCall("update_texture", id, UrlEncode(textureName)));
}

void ZRKGame::EdyUpdateLuaBox(const std::string& id, const std::string& text) {
    QueueForScriptWindow(EdyIdValueCall("update_luabox", id, UrlEncode(text)));
}

void ZRKGame::EdyUpdateListBox(const std::string& id, const std::string& list, int n) {
    // No encoding is applied here, since the list is code for the page; its entries must already
    // be valid literals.
    QueueForScriptWindow(EdyListBoxCall(id, list, n));
}

void ZRKGame::EdyUpdateColor(const std::string& id, ColorRGBA color) {
    EdyUpdateColor(id, ColorRGB(color.mRed, color.mGreen, color.mBlue));
}

void ZRKGame::EdyUpdateColor(const std::string& id, ColorRGB color) { QueueForScriptWindow(EdyColorCall(id, color)); }

// Each label overload sends its value's text.
#define ZRK_EDY_LABEL(Type)                                                     \
    void ZRKGame::EdyUpdateLabel(const std::string& id, Type value) {           \
        QueueForScriptWindow(EdyIdValueCall("update_label", id, EdyLabelText(value))); \
    }
// The types must match the header's overloads. Pass text as std::string: a bare string literal
// would choose the bool overload, because pointer to bool is a standard conversion and outranks
// the conversion to std::string.
ZRK_EDY_LABEL(bool)
ZRK_EDY_LABEL(const std::string&)
ZRK_EDY_LABEL(float)
ZRK_EDY_LABEL(const VectorF&)
ZRK_EDY_LABEL(const VectorI&)
ZRK_EDY_LABEL(ColorRGB)
ZRK_EDY_LABEL(ColorRGBA)
ZRK_EDY_LABEL(const ColorRGBAF&)
ZRK_EDY_LABEL(const IntervalI&)
ZRK_EDY_LABEL(const IntervalF&)
ZRK_EDY_LABEL(const Line&)
ZRK_EDY_LABEL(const RectI&)
ZRK_EDY_LABEL(const RectF&)
ZRK_EDY_LABEL(const Timex&)
#undef ZRK_EDY_LABEL

void ZRKGame::QueueForColorPicker(const std::string& call) {
    EditWindow* picker = mWindowManager.FindKind(kEditWindowColorPicker);
    if (!picker) return;
    // Without a picker window the request ends above; otherwise the colour is queued before the
    // window is shown.
    picker->QueueJavascript(call);
    picker->Show();
}

void ZRKGame::ColorPickStart(const std::string& id, ColorRGBA color) { QueueForColorPicker(EdyPickColorCall(id, color)); }

void ZRKGame::ColorPickStart(const std::string& id, ColorRGB color) { QueueForColorPicker(EdyPickColorCall(id, color)); }

void ZRKGame::QueueLibraryList(int32_t kind, const char* prefix, const FolderScan& scan) {
    EditWindow* page = mWindowManager.FindKind(kind);
    if (!page || page->mNative) return;
    StringArray calls(256);
    EdyLibraryListCalls(prefix, scan, calls);
    // Queued in array order, so the page receives the list's calls in the order they were built.
    for (int32_t i = 0; i < calls.mCount; ++i) page->QueueJavascript(calls[i]);
}

void ZRKGame::EdyUpdateTextureLib() {
    // Sends the scan the library already holds, without reading the folders again.
    if (gTextureLibrary) QueueLibraryList(kEditWindowTextureLibrary, "texlib", gTextureLibrary->mPreviousScan);
}

void ZRKGame::EdyReloadTextureLib() {
    // A changed picture keeps its file name, so the web cache is emptied before the new list makes
    // the page ask for it.
    if (mWindowManager.mWebCore) mWindowManager.mWebCore->ClearCache();
    if (gTextureLibrary) gTextureLibrary->Refresh();
    EdyUpdateTextureLib();
}

void ZRKGame::EdyUpdateRobotLib() {
    if (gRobotLibrary) QueueLibraryList(kEditWindowRobotLibrary, "robotlib", gRobotLibrary->mScan);
}

void ZRKGame::EdyReloadRobotLib() {
    if (mWindowManager.mWebCore) mWindowManager.mWebCore->ClearCache();
    if (gRobotLibrary) gRobotLibrary->Rescan();
    EdyUpdateRobotLib();
}

void ZRKGame::EdySelectTexture(const std::string& encodedName) {
    const std::string name = PercentDecode(encodedName);
    // The page is told only when the library accepts the decoded name ("a%20b" is looked up as "a
    // b"), which keeps both selections in step.
    if (gTextureLibrary && gTextureLibrary->SelectTexture(name))
        QueueForScriptWindow("texlib_select_texture('" + UrlEncode(name) + "');");
}

void ZRKGame::EdySelectRobotInLib(const std::string& encodedName) {
    const std::string name = PercentDecode(encodedName);
    if (gRobotLibrary && gRobotLibrary->Select(name))
        QueueForScriptWindow("robotlib_select_robot('" + UrlEncode(name) + "');");
}

void ZRKGame::EdyDeleteSelectedRobotDef() {
    // Acts on the selection made earlier by EdySelectRobotInLib and itself queues nothing for the
    // page.
    if (gRobotLibrary) gRobotLibrary->DeleteSelected();
}

void ZRKGame::GlideRobotEditorCameras(bool all) {
    for (EditWindow* window : mWindowManager.mWindows) {
        if (window->mKind != kEditWindowRobotEditor) continue;
        // The current zoom starts at a fifth of its target (0.05 against 0.25), leaving the
        // distance for the camera to glide through.
        window->mCamera.mZoom = kRobotEditorGlideStartZoom;
        window->mCamera.mTargetZoom = kRobotEditorZoom;
        window->mCamera.mTarget = VectorF(0.0f, 0.0f);
        // Reached only for a robot editor window, so other windows before it do not use up the
        // single turn.
        if (!all) return;
    }
}

void ZRKGame::EdyLoadRobotDef(const std::string& encodedFileName) {
    LoadRobotDef(PercentDecode(encodedFileName));
    GlideRobotEditorCameras(true);
}

void ZRKGame::EdyLoadRobotDefPrevVersionSelected() {
    LoadRobotDefPrevVersionSelected();
    GlideRobotEditorCameras(false);
}

void ZRKGame::EdyLoadRobotDefCurrentVersion() {
    LoadRobotDefCurrentVersion();
    GlideRobotEditorCameras(false);
}

void ZRKGame::EdyRequestEditWhat(int n) {
    // Tested before anything changes, so a refused number leaves mode, page and focus alone.
    if (n < 0 || n >= kEditPageCount) return;
    mEditState.mEditWhat = n;
    mEditState.mModifierMode = 0;
    // The builder may have fewer pages than there are edit modes; its selection then stays as it
    // was.
    if (n < mEdyBuilder.GetPageCount()) mEdyBuilder.SetSelectedPage(n);
    if (n < mWindowManager.mWindows.mCount) {
        EditWindow* focused = mWindowManager.GetFocused();
        // The old window must be blurred before mFocus moves on. With focus 3 and n 2, window 3 is
        // blurred; with focus already 2, nothing is.
        if (focused && mWindowManager.mFocus != n) focused->Blur();
        mWindowManager.mFocus = n;
    }
}

void ZRKGame::GoEditRobotToy() {
    SelectRobotToyByName();
    EdyRequestEditWhat(kObjectEditMode);
}

}  // namespace ZRK
