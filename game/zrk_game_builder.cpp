// The game object's side of the editor builder: its file and the window
// layouts in the data directory, the edit pages rebuilt from the builder's
// pages, and the frame steps that load the builder, send the pages their
// controls and keep the builder's selected page on the edit mode.
#include "editor/edy_builder_file.h"
#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "game/zrk_game.h"

namespace ZRK {

bool ZRKGame::SaveEdyBuilder() {
    const std::string path = GetDataDirectory() + kEdyBuilderFileName;
    if (SaveEdyBuilderTo(mEdyBuilder, path)) return true;
    ShowRecordingMessage("EDITOR BUILDER NOT SAVED: " + path);
    return false;
}

bool ZRKGame::LoadEdyBuilder() {
    const std::string path = GetDataDirectory() + kEdyBuilderFileName;
    ByteStream stream;
    // A missing or unreadable file leaves the builder as it is, quietly.
    if (!stream.LoadFromFile(path)) return false;
    if (!mEdyBuilder.Read(stream)) {
        ShowRecordingMessage("EDITOR BUILDER NOT LOADED: " + path);
        return false;
    }
    ReloadAllEdyPages();
    return true;
}

bool ZRKGame::SaveWindowsLayout(int n) {
    return mWindowManager.SaveWindowsLayout(GetDataDirectory() + WindowsLayoutFileName(n));
}

bool ZRKGame::LoadWindowsLayout(int n) {
    return mWindowManager.LoadWindowsLayout(GetDataDirectory() + WindowsLayoutFileName(n));
}

void ZRKGame::SendEdyPage(int32_t i) {
    // Window i < 11 is the edit page of edit mode i and shows builder page i;
    // no other window is sent a page, and a builder page without its edit
    // window reaches none.
    EditWindow* window = mWindowManager.GetWindow(i);
    if (!window || window->mKind != kEditWindowEditPage || i >= mEdyBuilder.GetPageCount()) return;
    window->SetPageScript("reload_edy_page(" + mEdyBuilder.GetPageScript(i) + ");");
}

void ZRKGame::ReloadAllEdyPages() {
    for (int32_t i = 0; i < kEditPageCount; ++i) SendEdyPage(i);
}

void ZRKGame::EdyBuilderRefresh() { SendEdyPage(mEdyBuilder.GetSelectedPageIndex()); }

void ZRKGame::RequireEdyWindowRefresh() {
    EditWindow* requester = mWindowManager.mCurrentScriptWindow;
    if (!requester) return;
    SendEdyPage(mWindowManager.mWindows.IndexOf(requester));
}

void ZRKGame::LoadEditorBuilder() { LoadEdyBuilder(); }

void ZRKGame::SendEditPagesTheirControls() { ReloadAllEdyPages(); }

void ZRKGame::SelectEditorBuilderPage() { mEdyBuilder.SetSelectedPage(mEditState.mEditWhat); }

}  // namespace ZRK
