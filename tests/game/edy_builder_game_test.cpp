// The game's side of the editor builder: which windows the page rebuilds
// reach, the frame steps, and the builder's Lua class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/page_bridge.h"
#include "foundation/text.h"
#include "game/zrk_game.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_html_engine.h"
#include "tests/support/lua_world.h"

using namespace ZRK;
using ZRK::test::FakeHtmlCore;

namespace {

// Each test gets a game of its own inside a Lua world, with its editor windows on a fake HTML
// core. The common start is page 0 selected, one line control on page 2 and empty script queues,
// and the index lists expected below depend on all three.
class EdyBuilderGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        ASSERT_TRUE(mWorld.IsReady());
        ZRKGame& game = mWorld.Game();
        game.mWindowManager.mWebCore = new FakeHtmlCore();
        game.mWindowManager.CreateEditorWindows(1000, 680);
        ASSERT_EQ(game.mWindowManager.mWindows.mCount, 18);
        // Creating the windows may leave scripts queued. They are taken here so that Rebuilt()
        // later sees just what the test itself caused.
        for (EditWindow* window : game.mWindowManager.mWindows) window->TakeQueuedJavascript();
        game.mEdyBuilder.SetSelectedPage(2);
        // Page 2 gets a control so that its rebuild call has something to carry; page 0 is
        // selected again afterwards because the tests start from there.
        game.mEdyBuilder.MyConvert("add_new_line(\"n\", \"\")");
        game.mEdyBuilder.SetSelectedPage(0);
    }
    ZRKGame& Game() { return mWorld.Game(); }
    // The windows that have a page rebuild queued.
    std::vector<int32_t> Rebuilt() {
        // This empties the queue of every window as it looks, so each call reports what was queued
        // since the one before. A bare call serves to throw away leftovers.
        std::vector<int32_t> indices;
        PtrArray<EditWindow>& windows = Game().mWindowManager.mWindows;
        for (int32_t i = 0; i < windows.mCount; ++i)
            if (windows[i]->TakeQueuedJavascript().find("reload_edy_page(") != std::string::npos) indices.push_back(i);
        return indices;
    }

    // Declared before the world, so the textures are constructed first and destroyed last.
    test::EditorTextures mTextures;
    test::LuaWorld mWorld;
};

TEST_F(EdyBuilderGameTest, RebuildsReachOnlyEditWindowsWithABuilderPage) {
    ZRKGame& game = Game();
    game.ReloadAllEdyPages();
    // Eighteen windows exist, but just the first eleven stand for a builder page, so indices 11 to
    // 17 must be missing here.
    EXPECT_EQ(Rebuilt(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The page keeps its controls as its set-up, sent again after a reload.
    EditWindow* object = game.mWindowManager.mWindows[2];
    // The control was converted from text with a space after the comma and comes back without it:
    // the script is written anew from the control, then URL-encoded as one list entry.
    EXPECT_EQ(object->mPageScript,
              WrapPageCall("reload_edy_page(['" + UrlEncode("add_new_line(\"n\",\"\");") + "']);"));
    game.mWindowManager.ReloadAll();
    // This takes the queue of window 2 alone; the bare Rebuilt() after it empties the others,
    // which the reload filled as well.
    EXPECT_NE(object->TakeQueuedJavascript().find(object->mPageScript), std::string::npos);
    Rebuilt();

    // A twelfth builder page has no edit window; three pages reach three windows.
    game.mEdyBuilder.mPages.AddNew();
    game.ReloadAllEdyPages();
    EXPECT_EQ(Rebuilt().size(), 11u);
    // Page 11 can be selected, yet its refresh must not land on window 11, which exists but is no
    // edit page.
    game.mEdyBuilder.SetSelectedPage(11);
    game.EdyBuilderRefresh();
    EXPECT_TRUE(Rebuilt().empty());
    while (game.mEdyBuilder.GetPageCount() > 3) game.mEdyBuilder.mPages.RemoveAt(3);
    game.ReloadAllEdyPages();
    EXPECT_EQ(Rebuilt(), (std::vector<int32_t>{0, 1, 2}));

    // The selected page goes to its own window.
    game.mEdyBuilder.SetSelectedPage(2);
    game.EdyBuilderRefresh();
    EXPECT_EQ(Rebuilt(), (std::vector<int32_t>{2}));
}

TEST_F(EdyBuilderGameTest, ARequestRebuildsOnlyTheEditPageThatAsked) {
    ZRKGame& game = Game();
    EditWindowManager& windows = game.mWindowManager;
    game.RequireEdyWindowRefresh();  // outside the page bridge
    EXPECT_TRUE(Rebuilt().empty());
    windows.mCurrentScriptWindow = windows.FindKind(kEditWindowLuaConsole);
    game.RequireEdyWindowRefresh();
    EXPECT_TRUE(Rebuilt().empty());
    // Page 0 is the selected one here, so the answer {3} shows that a request follows the asking
    // window and not the selection.
    windows.mCurrentScriptWindow = windows.mWindows[3];
    game.RequireEdyWindowRefresh();
    EXPECT_EQ(Rebuilt(), (std::vector<int32_t>{3}));
    windows.mCurrentScriptWindow = nullptr;
}

TEST_F(EdyBuilderGameTest, TheBuilderPageFollowsTheEditMode) {
    ZRKGame& game = Game();
    game.mEditState.mEditWhat = 4;
    game.SelectEditorBuilderPage();
    EXPECT_EQ(game.mEdyBuilder.GetSelectedPageIndex(), 4);
    // The pages run from 0 to 10, so mode 11 has none and the selection stays at 4.
    game.mEditState.mEditWhat = 11;
    game.SelectEditorBuilderPage();
    EXPECT_EQ(game.mEdyBuilder.GetSelectedPageIndex(), 4);
}

TEST_F(EdyBuilderGameTest, TheBuilderFromLua) {
    // All the chunks work on one builder, so each line depends on the controls and the selection
    // left by those before it.
    test::LuaWorld& lua = mWorld;
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetSelectedPageName()"), "zrk_edit_scene");
    EXPECT_EQ(lua.Eval("local b = zrk:GetEdyBuilder() if b:AddNewControl('slider') then return 'added' end"), "added");
    EXPECT_EQ(lua.Eval("local b = zrk:GetEdyBuilder() if b:AddNewControl('gauge') then return 'added' end "
                       "return 'refused'"),
              "refused");
    // Parameter 0 is the control's name and keeps its own quotes inside the value; parameter 10 is
    // the width.
    EXPECT_TRUE(lua.Runs("local b = zrk:GetEdyBuilder() b:SetControlParam(0, '\"grav\"') b:SetControlParam(10, '80')"));
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetControlParamName(10)"), "width");
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetControlName()"), "\"grav\"");
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetControlType()"), "slider");
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetSelectedControlIndex()"), "0");
    // The line's empty name becomes "mlab_0". Moving up and then down cancels out, and the last
    // steps select and disable "grav", which the next checks rely on.
    EXPECT_TRUE(lua.Runs("local b = zrk:GetEdyBuilder() b:MyConvert('add_new_line(\"\", \"\")') b:CopySelectedControl() "
                         "b:PasteSelectedControl() b:MoveSelectedControlUp() b:MoveSelectedControlDown() "
                         "b:SetSelectedControlIndex(0) b:SelectControlByID('grav') b:SetControlEnabled(false)"));
    // The pasted control shares the name "mlab_0" with its source, so names in the list need not
    // be unique. %22 is the quote that belongs to the name.
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetControlsList()"), "['%22grav%22','%22mlab%5F0%22','%22mlab%5F0%22']");
    EXPECT_EQ(lua.Eval("local b = zrk:GetEdyBuilder() return b:GetControlEnabled() and 'on' or 'off'"), "off");
    // With "grav" deleted, the selection falls on the control that followed it.
    EXPECT_EQ(lua.Eval("local b = zrk:GetEdyBuilder() b:DeleteSelectedControl() return b:GetControlParam(0)"),
              "\"mlab_0\"");
    EXPECT_EQ(lua.Eval("return zrk:GetEdyBuilder():GetChanged() and 'changed' or 'saved'"), "changed");
    // The game's builder entries are there (their files are tested elsewhere).
    EXPECT_TRUE(lua.Runs("zrk:EdyBuilderRefresh() zrk:RequireEdyWindowRefresh()"));
    // The entries are looked up but not called, so no file is read or written.
    EXPECT_EQ(lua.Eval("return (zrk.SaveEdyBuilder and zrk.LoadEdyBuilder and zrk.LoadWindowsLayout and "
                       "zrk.SaveWindowsLayout) and 'bound' or 'missing'"),
              "bound");
}

}  // namespace
