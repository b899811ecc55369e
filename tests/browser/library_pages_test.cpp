// The library pages and the colour picker in the real browser, driven by the
// game's own Lua: the texture library lists the committed textures with their
// pictures and a click selects one; the colour picker hands a picked colour
// back to the control's Lua function. Needs Chromium on PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "editor/page_bridge.h"
#include "foundation/os_files.h"
#include "render/texture_library.h"
#include "tests/support/lua_world.h"
#include "tests/support/texture_tree.h"

using namespace ZRK;

namespace {

// A data tree with the project's textures and editor pages, a texture
// library of its own on it, and a game with its Lua on the real browser.
class LibraryPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        ASSERT_TRUE(mWorld.IsReady());
        const std::string data = std::string(ZRK_SOURCE_DIR) + "/data/";
        mTexturesFolder = mTree.Pictures().NativePath("");
        mEditorFolder = mTexturesFolder + "../Editor/";
        ASSERT_EQ(std::system(("cp -r '" + data + "Textures/.' '" + mTexturesFolder + "' && cp -r '" + data +
                               "Editor' '" + mEditorFolder + "'")
                                  .c_str()),
                  0);
        mTree.Library();  // scans the copied tree, as the program's library does at start
        HtmlCoreConfig config;
        Manager().mWebCore = CreateChromiumHtmlCore(config);
        ASSERT_NE(Manager().mWebCore, nullptr) << "Chromium did not start";
    }

    EditWindowManager& Manager() { return mWorld.Game().mWindowManager; }
    // A visible window of that kind showing the project's page.
    EditWindow* Open(int32_t kind, const char* page, int32_t width, int32_t height) {
        EditWindow* window = Manager().CreateWindow(kind, "PAGE", FromNativePath(mEditorFolder + page),
                                                    VectorI(width, height), VectorF(100, 50), true);
        if (window) window->Show();
        Manager().mAllHidden = false;
        return window;
    }
    // Runs the game's bridge passes until the condition holds or ten seconds went by.
    template <typename Condition>
    bool PassUntil(Condition condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            mWorld.Game().RunEditorScripts();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::string Ask(EditWindow* window, const std::string& expression) {
        HtmlFuture future;
        if (!window->ExecuteJavascriptWithResult(WidenForPage(expression), future)) return std::string();
        return NarrowFromPage(future.GetWithTimeout(2000));
    }
    // A click of the left button at the middle of the page's element, as the
    // input pass injects it.
    bool Click(EditWindow* window, const std::string& element) {
        const std::string at = Ask(window, "(function(){var r=" + element +
                                               ".getBoundingClientRect();"
                                               "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
        const size_t comma = at.find(',');
        if (comma == std::string::npos) return false;
        Manager().mFocus = Manager().mWindows.IndexOf(window);
        InputDevices in;
        in.Reset();
        MouseState* mouse = in.mMice[0];
        mouse->Motion(window->mX + std::atoi(at.c_str()), window->mY + std::atoi(at.c_str() + comma + 1));
        mouse->ButtonDown(SDL_BUTTON_LEFT, 1000);
        mouse->ButtonUp(SDL_BUTTON_LEFT);
        Manager().InjectMouse(in);
        return true;
    }

    test::TextureTree mTree;  // first: the game's pages go before the library
    test::LuaWorld mWorld;
    std::string mTexturesFolder;
    std::string mEditorFolder;
};

TEST_F(LibraryPagesTest, TheTextureLibraryListsTheCommittedTexturesAndAClickSelectsOne) {
    EditWindow* page = Open(kEditWindowTextureLibrary, "zrk_texture_lib.html", 700, 512);
    ASSERT_NE(page, nullptr);
    const FolderScan& scan = gTextureLibrary->mPreviousScan;
    ASSERT_GT(scan.mFolders.mCount, 3);
    const int32_t toys = scan.mFolders.IndexOf("Toys");
    ASSERT_GE(toys, 0);

    // Shown, the page asks for the list by itself: every folder, and the
    // first folder's pictures, each decoded from the data folder.
    const std::string folders = "String(document.querySelectorAll('.zrk-folder').length)";
    ASSERT_TRUE(PassUntil([&] { return Ask(page, folders) == std::to_string(scan.mFolders.mCount); }))
        << Ask(page, folders);
    const FileRange first = scan.mRanges[0];
    const std::string tiles = "String(document.querySelectorAll('.zrk-tile').length)";
    EXPECT_EQ(Ask(page, tiles), std::to_string(first.mLast - first.mFirst));
    const std::string pictures =
        "String(Array.prototype.every.call(document.images,function(i){return i.complete&&i.naturalWidth>0;})"
        "&&document.images.length)";
    ASSERT_TRUE(PassUntil([&] { return Ask(page, pictures) == std::to_string(first.mLast - first.mFirst); }))
        << Ask(page, pictures);

    // The Toys folder, then its toy1.png.
    ASSERT_TRUE(Click(page, "document.querySelectorAll('.zrk-folder')[" + std::to_string(toys) + "]"));
    const FileRange range = scan.mRanges[toys];
    ASSERT_TRUE(PassUntil([&] { return Ask(page, tiles) == std::to_string(range.mLast - range.mFirst); }));
    ASSERT_TRUE(PassUntil([&] { return Ask(page, pictures) == std::to_string(range.mLast - range.mFirst); }))
        << Ask(page, pictures);
    ASSERT_TRUE(Click(page, "document.querySelector('.zrk-tile[title=\"Toys\\\\\\\\toy1.png\"]')"));
    ASSERT_TRUE(PassUntil([&] { return gTextureLibrary->mSelectedName == "Toys\\toy1.png"; }))
        << gTextureLibrary->mSelectedName;
    // The page hears of the selection and marks it.
    ASSERT_TRUE(PassUntil([&] {
        return Ask(page, "document.querySelector('.zrk-chosen').title+'|'+"
                         "document.getElementById('zrk_selected').textContent") == "Toys\\toy1.png|Toys\\toy1.png";
    }));

    // Reload rescans: a picture added meanwhile is listed.
    ASSERT_EQ(std::system(("cp '" + mTexturesFolder + "Toys/toy1.png' '" + mTexturesFolder + "Toys/zz new.png'")
                              .c_str()),
              0);
    ASSERT_TRUE(Click(page, "document.getElementById('zrk_reload')"));
    ASSERT_TRUE(PassUntil([&] { return Ask(page, tiles) == std::to_string(range.mLast - range.mFirst + 1); }))
        << Ask(page, tiles);
    EXPECT_NE(gTextureLibrary->FindTexture("Toys\\zz new.png"), nullptr);
    ASSERT_TRUE(PassUntil([&] { return Ask(page, pictures) == std::to_string(range.mLast - range.mFirst + 1); }));
}

TEST_F(LibraryPagesTest, TheColourPickerHandsThePickedColourToTheControlsFunction) {
    EditWindow* picker = Open(kEditWindowColorPicker, "zrk_color_picker.html", 281, 165);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(PassUntil([&] { return picker->mPageLoaded != 0; }));
    // What an edit page's colour control does: its function, then the start.
    const std::string id = "fog's \"colour\"";
    ASSERT_TRUE(mWorld.Runs("ZrkColorCallbacks = {} picked = 'none' "
                            "ZrkColorCallbacks['fog\\'s \"colour\"'] = function (c) "
                            "picked = c.mRed .. ',' .. c.mGreen .. ',' .. c.mBlue .. ',' .. c.mAlpha end"));
    mWorld.Game().ColorPickStart(id, ColorRGBA(10, 20, 30, 40));
    ASSERT_TRUE(PassUntil([&] { return Ask(picker, "document.getElementById('zrk_an').value") == "40"; }));
    EXPECT_EQ(Ask(picker, "document.getElementById('zrk_alpha_row').style.visibility"), "visible");

    // A palette colour keeps the alpha.
    ASSERT_TRUE(Click(picker, "document.querySelectorAll('.zrk-well')[5]"));  // red
    ASSERT_TRUE(PassUntil([&] { return mWorld.Eval("return picked") == "255,0,0,40"; })) << mWorld.Eval("return picked");
    ASSERT_TRUE(Click(picker, "document.getElementById('zrk_revert')"));
    ASSERT_TRUE(PassUntil([&] { return mWorld.Eval("return picked") == "10,20,30,40"; }));

    // The colour form without alpha answers with a ColorRGB.
    ASSERT_TRUE(mWorld.Runs("ZrkColorCallbacks['fill'] = function (c) picked = 'rgb ' .. c.mRed .. ',' .. c.mBlue end"));
    mWorld.Game().ColorPickStart("fill", ColorRGB(1, 2, 3));
    ASSERT_TRUE(PassUntil([&] { return Ask(picker, "document.getElementById('zrk_alpha_row').style.visibility") ==
                                       "hidden"; }));
    ASSERT_TRUE(Click(picker, "document.querySelectorAll('.zrk-well')[0]"));  // black
    ASSERT_TRUE(PassUntil([&] { return mWorld.Eval("return picked") == "rgb 0,0"; })) << mWorld.Eval("return picked");
}

}  // namespace
