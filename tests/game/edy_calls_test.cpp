// The calls that answer the editor pages: the texts of the control updates,
// where they go (the requesting page, the colour picker, the library pages),
// the library lists of a small folder tree, and the requests that switch the
// edit mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/edy_update_calls.h"
#include "editor/page_bridge.h"
#include "foundation/os_files.h"
#include "game/zrk_game.h"
#include "render/texture_library.h"
#include "robots/robot_library.h"
#include "tests/support/lua_world.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;
using ZRK::test::TempDataTree;

namespace {

// The calls queued for a window, each unwrapped from its guard, in order.
std::vector<std::string> TakeCalls(EditWindow& window) {
    const std::string queued = window.TakeQueuedJavascript();
    // A marker byte is wrapped to learn the guard's text before and after a call, so these tests
    // need no copy of that text. With head H and tail T, the queue "HaTHbT" gives the calls "a"
    // and "b".
    const std::string open = WrapPageCall("\x01");
    const std::string head = open.substr(0, open.find('\x01'));
    const std::string tail = open.substr(open.find('\x01') + 1);
    std::vector<std::string> calls;
    size_t at = 0;
    while (at < queued.size()) {
        if (queued.compare(at, head.size(), head) != 0) {
            // Script that does not start with the guard is kept as one marked entry and ends the
            // parse, so a comparison with expected calls fails and shows the text.
            calls.push_back("unwrapped: " + queued.substr(at));
            break;
        }
        const size_t end = queued.find(tail, at + head.size());
        if (end == std::string::npos) break;
        calls.push_back(queued.substr(at + head.size(), end - at - head.size()));
        // The search goes on behind the tail, where the head of the next call has to follow at
        // once.
        at = end + tail.size();
    }
    return calls;
}

// One text with a line feed after each call lets a single comparison check the wording, the order
// and the number of calls. No calls give an empty text.
std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls) text += call + "\n";
    return text;
}

// A game of its own with one window of every kind that the calls reach: the
// eleven edit pages first, as in the program, then the others.
class EdyCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global is kept before the new game is made and put back after that game is deleted,
        // so other tests in the process find it as it was.
        mSaved = gGame;
        mGame = new ZRKGame();
        // The edit pages go in first so that a window's index equals its page number; Page(i) and
        // the focus checks count on it.
        for (int32_t i = 0; i < kEditPageCount; ++i) Add(kEditWindowEditPage);
        // The order fixes the indices after the pages: 11 for the texture library, 12 for the
        // colour picker, 13 for the Lua console, up to 17 for the robot library. The robot editor
        // alone is marked native, which makes it a window that receives no page calls.
        for (int32_t kind : {kEditWindowTextureLibrary, kEditWindowColorPicker, kEditWindowLuaConsole,
                             kEditWindowEdyBuilder, kEditWindowHelp, kEditWindowRobotEditor, kEditWindowRobotLibrary})
            Add(kind)->mNative = kind == kEditWindowRobotEditor ? 1 : 0;
    }
    void TearDown() override {
        delete mGame;
        gGame = mSaved;
    }
    EditWindow* Add(int32_t kind) {
        EditWindow* window = mGame->mWindowManager.AddWindow();
        window->mKind = kind;
        return window;
    }
    // The result of the search is dereferenced at once, so the kind must be one that SetUp added.
    EditWindow& Kind(int32_t kind) { return *mGame->mWindowManager.FindKind(kind); }
    EditWindow& Page(int32_t i) { return *mGame->mWindowManager.mWindows[i]; }
    // Runs the call as the Lua of that window's page would.
    void From(EditWindow& window, const std::function<void()>& call) {
        // The asking window is set for the length of the call and cleared after it. A call made
        // outside From() therefore counts as one that no page asked for.
        mGame->mWindowManager.mCurrentScriptWindow = &window;
        call();
        mGame->mWindowManager.mCurrentScriptWindow = nullptr;
    }

    ZRKGame* mSaved = nullptr;
    ZRKGame* mGame = nullptr;
};

TEST_F(EdyCallsTest, UpdateCallTexts) {
    // A case pairs one call with the exact script it must queue. The lambdas capture nothing and
    // take the game as an argument, so the table can be built apart from the fixture's game.
    struct Case {
        std::function<void(ZRKGame&)> call;
        const char* text;
    };
    // Whole numbers print without decimals and others with four, cut off and not rounded: 0.29f
    // lies just below 0.29 and gives 0.2899. Text box, texture and Lua box values are URL-encoded,
    // while button and label texts get backslash escapes. A list box's list goes in unquoted, as
    // script. The colour control drops alpha, but a label shows it, so ColorRGBA(1, 2, 3, 10)
    // reads 1,2,3,10 there.
    const Case cases[] = {
        {[](ZRKGame& g) { g.EdyUpdateSlider("s", 0.25f); }, "update_slider('s','0.2500');"},
        {[](ZRKGame& g) { g.EdyUpdateSlider("s", 3.0f); }, "update_slider('s','3');"},
        {[](ZRKGame& g) { g.EdyUpdateNumber("n", -0.5f); }, "update_number('n','-0.5000');"},
        {[](ZRKGame& g) { g.EdyUpdateNumber("n", 0.29f); }, "update_number('n','0.2899');"},
        {[](ZRKGame& g) { g.EdyUpdateCheckbox("c", true); }, "update_checkbox('c','true');"},
        {[](ZRKGame& g) { g.EdyUpdateCheckbox("c", false); }, "update_checkbox('c','false');"},
        {[](ZRKGame& g) { g.EdyUpdateRadio("r", -3); }, "update_radio('r','-3');"},
        {[](ZRKGame& g) { g.EdyUpdateTextbox("t", "a b'c\"d"); }, "update_textbox('t','a%20b%27c%22d');"},
        {[](ZRKGame& g) { g.EdyUpdateStringBox("t", "x.y"); }, "update_textbox('t','x%2Ey');"},
        {[](ZRKGame& g) { g.EdyUpdateButton("b", "it's \"on\""); }, "update_button('b','it\\'s \\\"on\\\"');"},
        {[](ZRKGame& g) { g.EdyUpdateButtonVisibility("b", true); }, "enable_button('b');"},
        {[](ZRKGame& g) { g.EdyUpdateButtonVisibility("b", false); }, "disable_button('b');"},
        {[](ZRKGame& g) { g.EdyUpdateTexture("x", "Toys\\toy1.png"); }, "update_texture('x','Toys%5Ctoy1%2Epng');"},
        {[](ZRKGame& g) { g.EdyUpdateLuaBox("l", "a = 'x'\nb"); }, "update_luabox('l','a%20%3D%20%27x%27%0Ab');"},
        {[](ZRKGame& g) { g.EdyUpdateListBox("l", "['a','b']", 1); }, "update_listbox('l',['a','b'],1);"},
        {[](ZRKGame& g) { g.EdyUpdateColor("c", ColorRGBA(1, 2, 255, 10)); }, "update_color('c','1','2','255');"},
        {[](ZRKGame& g) { g.EdyUpdateColor("c", ColorRGB(0, 128, 7)); }, "update_color('c','0','128','7');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", true); }, "update_label('v','Yes');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", false); }, "update_label('v','No');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", std::string("say \"hi\", it's a/b")); },
         "update_label('v','say \\\"hi\\\", it\\'s a\\/b');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", 0.25f); }, "update_label('v','0.2500');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", VectorF(3.0f, -0.5f)); }, "update_label('v','3,-0.5000');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", VectorI(-4, 9)); }, "update_label('v','-4,9');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", ColorRGB(1, 2, 3)); }, "update_label('v','1,2,3');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", ColorRGBA(1, 2, 3, 10)); }, "update_label('v','1,2,3,10');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", ColorRGBAF(0.5f, 1.0f, 0.0f, 0.25f)); },
         "update_label('v','0.5000,1,0,0.2500');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", IntervalI(-1, 5)); }, "update_label('v','-1..5');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", IntervalF(0.25f, 3.0f)); }, "update_label('v','0.2500..3');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", RectI(1, 2, 3, 4)); }, "update_label('v','1,2..3,4');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", RectF(0.25f, -0.5f, 3.0f, 4.0f)); },
         "update_label('v','0.2500,-0.5000..3,4');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", Line(VectorF(1, 2), VectorF(0.5f, 4))); },
         "update_label('v','1,2..0.5000,4');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", Timex(5, 10)); }, "update_label('v','5/10');"},
        {[](ZRKGame& g) { g.EdyUpdateLabel("v", Timex(4000000000u, 0)); }, "update_label('v','4000000000/0');"},
        // Ids are escaped: a toy's name with an apostrophe, a backslash or a
        // line feed neither breaks the call nor adds script to it.
        {[](ZRKGame& g) { g.EdyUpdateSlider("toy's", 1.0f); }, "update_slider('toy\\'s','1');"},
        {[](ZRKGame& g) { g.EdyUpdateButtonVisibility("a\\b\nc", true); }, "enable_button('a\\\\b\\nc');"},
        {[](ZRKGame& g) { g.EdyUpdateListBox("');alert(1);//", "[]", 0); },
         "update_listbox('\\');alert(1);\\/\\/',[],0);"},
        {[](ZRKGame& g) { g.EdyUpdateColor("it's", ColorRGB(1, 2, 3)); }, "update_color('it\\'s','1','2','3');"},
    };
    EditWindow& page = Page(3);
    for (const Case& c : cases) {
        From(page, [&] { c.call(*mGame); });
        // The queue is taken after each case, so the single line expected here also proves that
        // the case queued one call and no more.
        EXPECT_EQ(Joined(TakeCalls(page)), std::string(c.text) + "\n");
    }
}

TEST_F(EdyCallsTest, NothingIsQueuedWithoutAScriptWindowOrForTheNativeWindow) {
    auto everyCall = [&] {
        mGame->EdyUpdateSlider("s", 1.0f);
        // The explicit std::string matters: a bare literal is a pointer, which C++ converts to
        // bool in preference to a class type, so the label would read Yes.
        mGame->EdyUpdateLabel("l", std::string("x"));
        mGame->EdyUpdateButtonVisibility("b", true);
        mGame->EdyUpdateColor("c", ColorRGB(1, 2, 3));
        mGame->EdySelectTexture("Fonts%5CFontWhite%2Epng");
    };
    everyCall();  // as from a robot's script: no page asked
    From(Kind(kEditWindowRobotEditor), everyCall);
    // The queues are read directly, not through TakeCalls(), and in all windows, so a call that
    // went astray to some other page would show too.
    for (EditWindow* window : mGame->mWindowManager.mWindows) EXPECT_EQ(window->mQueuedJavascript, "");
}

TEST_F(EdyCallsTest, TheColourPickerIsGivenTheColourAndShown) {
    EditWindow& picker = Kind(kEditWindowColorPicker);
    // No page is asking here, and still the picker gets the call: it is found by its kind. The
    // apostrophe in the id has to arrive escaped.
    mGame->ColorPickStart("fog's", ColorRGBA(10, 20, 30, 40));
    EXPECT_EQ(picker.mVisible, 1);
    EXPECT_EQ(Joined(TakeCalls(picker)),
              "pick_color_start_rgba('fog\\'s','10','20','30','40');\nshow_window_event();\n");
    // The type of the colour selects the script function, three values for rgb and four for rgba.
    // The picker is already visible, yet its show event is queued again, and the asking page gets
    // nothing.
    From(Page(0), [&] { mGame->ColorPickStart("fill", ColorRGB(1, 2, 3)); });
    EXPECT_EQ(Joined(TakeCalls(picker)), "pick_color_start_rgb('fill','1','2','3');\nshow_window_event();\n");
    EXPECT_EQ(Page(0).mQueuedJavascript, "");
}

// A texture tree of Fonts (2 pictures) and Toys (3), a robots folder of two
// robots with the backups folder, and libraries of their own on them.
class EdyLibraryTest : public EdyCallsTest {
protected:
    void SetUp() override {
        // The base comes first because the tests need its game and windows; TearDown runs the
        // other way round and ends with the base.
        EdyCallsTest::SetUp();
        ASSERT_TRUE(mTree.IsValid());
        // Parents stand before their children, since mkdir makes one level at a time.
        for (const char* folder : {"Textures", "Textures/Fonts", "Textures/Toys", "Robots", "Robots/backups"})
            ASSERT_EQ(mkdir(mTree.GetPath(folder).c_str(), 0777), 0);
        // The robot's file name holds a literal %20 on disk. One picture has an apostrophe and one
        // is a jpg, to exercise the escaping and both extensions.
        for (const char* file : {"Textures/Fonts/a.png", "Textures/Fonts/b.png", "Textures/Toys/it's.png",
                                 "Textures/Toys/toy1.png", "Textures/Toys/toy2.jpg", "Robots/big%20bot.robot",
                                 "Robots/spider1.robot", "Robots/backups/old.robot"})
            Write(file);
        mSavedTextures = gTextureLibrary;
        mSavedRobots = gRobotLibrary;
        // The globals are pointed at libraries on the temporary tree, so the game's calls list
        // these few files. The fixture owns both libraries and deletes them before the former
        // globals return.
        gTextureLibrary = mTextures = new TextureLibrary(FromNativePath(mTree.GetPath("Textures")));
        gRobotLibrary = mRobots = new RobotLibrary(FromNativePath(mTree.GetPath("Robots")));
    }
    void TearDown() override {
        delete mTextures;
        delete mRobots;
        gTextureLibrary = mSavedTextures;
        gRobotLibrary = mSavedRobots;
        EdyCallsTest::TearDown();
    }
    // The file holds a single byte, as the tests look at names and never at pictures. The
    // temporary stream closes at the end of the statement, so the file is complete before a
    // library reads the folder.
    void Write(const std::string& relative) { std::ofstream(mTree.GetPath(relative), std::ios::binary) << "x"; }
    bool Exists(const std::string& relative) {
        struct stat info;
        return stat(mTree.GetPath(relative).c_str(), &info) == 0;
    }

    // The tree is a member and so outlives the libraries, which TearDown deletes earlier.
    TempDataTree mTree;
    TextureLibrary* mSavedTextures = nullptr;
    RobotLibrary* mSavedRobots = nullptr;
    TextureLibrary* mTextures = nullptr;
    RobotLibrary* mRobots = nullptr;
};

TEST_F(EdyLibraryTest, TheTextureLibraryListsItsFoldersAndFiles) {
    // Asked from the frame loop or any page, the list goes to the library page.
    mGame->EdyUpdateTextureLib();
    // The two numbers of a folder are the index of its first file and its file count: Fonts has 0
    // and 1, Toys starts at 2 with three files. Each file is sent twice, escaped for display and
    // URL-encoded as the name the page hands back.
    EXPECT_EQ(Joined(TakeCalls(Kind(kEditWindowTextureLibrary))),
              "texlib_cleanup();\n"
              "texlib_add_dir('Fonts','Fonts',0,2);\n"
              "texlib_add_dir('Toys','Toys',2,3);\n"
              "texlib_add_file('Fonts\\\\a.png','Fonts%5Ca%2Epng','0');\n"
              "texlib_add_file('Fonts\\\\b.png','Fonts%5Cb%2Epng','1');\n"
              "texlib_add_file('Toys\\\\it\\'s.png','Toys%5Cit%27s%2Epng','2');\n"
              "texlib_add_file('Toys\\\\toy1.png','Toys%5Ctoy1%2Epng','3');\n"
              "texlib_add_file('Toys\\\\toy2.jpg','Toys%5Ctoy2%2Ejpg','4');\n"
              "texlib_update_finish();\n");

    // A click on a picture selects it and tells the page that asked.
    EditWindow& page = Kind(kEditWindowTextureLibrary);
    // The page sends the encoded name. It is decoded for the library's selection, and the
    // confirmation carries the encoded form again.
    From(page, [&] { mGame->EdySelectTexture("Toys%5Cit%27s%2Epng"); });
    EXPECT_EQ(mTextures->mSelectedName, "Toys\\it's.png");
    EXPECT_EQ(Joined(TakeCalls(page)), "texlib_select_texture('Toys%5Cit%27s%2Epng');\n");
    // Unknown and malformed names change nothing and say nothing.
    for (const char* name : {"Toys%5Cnone%2Epng", "Toys%5", ""}) {
        // The three names are a picture that does not exist, an escape cut off after one digit and
        // an empty text. After each the earlier selection must still stand.
        From(page, [&] { mGame->EdySelectTexture(name); });
        EXPECT_EQ(mTextures->mSelectedName, "Toys\\it's.png") << name;
        EXPECT_EQ(page.mQueuedJavascript, "") << name;
    }

    // A new picture is listed after a reload, with a folder of its own.
    ASSERT_EQ(mkdir(mTree.GetPath("Textures/Toys/new").c_str(), 0777), 0);
    Write("Textures/Toys/new/n.png");
    // The reload both reads the folders again and sends the list, with no page asking. The five
    // earlier pictures keep 0 to 4, so the new folder starts at 5 with one file.
    mGame->EdyReloadTextureLib();
    const std::string list = Joined(TakeCalls(page));
    EXPECT_NE(list.find("texlib_add_dir('Toys\\\\new','Toys\\\\new',5,1);\n"), std::string::npos) << list;
    EXPECT_NE(list.find("texlib_add_file('Toys\\\\new\\\\n.png','Toys%5Cnew%5Cn%2Epng','5');\n"), std::string::npos);
    EXPECT_NE(mTextures->FindTexture("Toys\\new\\n.png"), nullptr);
}

TEST_F(EdyLibraryTest, TheRobotLibraryListsSelectsAndDeletes) {
    mGame->EdyUpdateRobotLib();
    EditWindow& page = Kind(kEditWindowRobotLibrary);
    // The robots lie directly in the library's folder, so the one folder entry has an empty name
    // and counts two; the backups are left out. The %20 in the file name is encoded once more, to
    // %2520, so that decoding gives back the name on disk.
    EXPECT_EQ(Joined(TakeCalls(page)),
              "robotlib_cleanup();\n"
              "robotlib_add_dir('','',0,2);\n"
              "robotlib_add_file('big%20bot.robot','big%2520bot%2Erobot','0');\n"
              "robotlib_add_file('spider1.robot','spider1%2Erobot','1');\n"
              "robotlib_update_finish();\n");

    From(page, [&] { mGame->EdySelectRobotInLib("spider1%2Erobot"); });
    EXPECT_EQ(mRobots->mSelected, "spider1.robot");
    EXPECT_EQ(Joined(TakeCalls(page)), "robotlib_select_robot('spider1%2Erobot');\n");
    From(page, [&] { mGame->EdySelectRobotInLib("old%2Erobot"); });  // a backup is not a listed robot
    EXPECT_EQ(mRobots->mSelected, "spider1.robot");
    EXPECT_EQ(page.mQueuedJavascript, "");

    // Deleting leaves the list until the page reloads it.
    Write("Robots/spider1.robot.png");
    // The robot's file and the thumbnail beside it, named with .png added, both have to go.
    From(page, [&] { mGame->EdyDeleteSelectedRobotDef(); });
    EXPECT_FALSE(Exists("Robots/spider1.robot"));
    EXPECT_FALSE(Exists("Robots/spider1.robot.png"));
    EXPECT_EQ(page.mQueuedJavascript, "");
    // Only now does the folder count drop to one, because the deletion itself sent nothing to the
    // page.
    From(page, [&] { mGame->EdyReloadRobotLib(); });
    EXPECT_EQ(Joined(TakeCalls(page)),
              "robotlib_cleanup();\n"
              "robotlib_add_dir('','',0,1);\n"
              "robotlib_add_file('big%20bot.robot','big%2520bot%2Erobot','0');\n"
              "robotlib_update_finish();\n");

    // A saved robot's thumbnail makes the main loop send the list again.
    Write("Robots/new.robot");
    // This is called without an asking page, as the main loop does, and must read the folder
    // again: new.robot was written after the last list and takes index 1.
    mGame->RefreshRobotLibrary();
    EXPECT_NE(Joined(TakeCalls(page)).find("robotlib_add_file('new.robot','new%2Erobot','1');"), std::string::npos);
}

TEST_F(EdyCallsTest, LoadingARobotGlidesTheRobotEditorsView) {
    EditWindow& first = Kind(kEditWindowRobotEditor);
    // A second editor shows which loads reach every robot editor and which just the first.
    EditWindow& second = *Add(kEditWindowRobotEditor);
    // The views are set to values that a glide does not leave behind, so an editor that was passed
    // over can be told apart. This has to be repeated before each load.
    auto settle = [&] {
        for (EditWindow* editor : {&first, &second}) {
            editor->mCamera.mZoom = editor->mCamera.mTargetZoom = 1.0f;
            editor->mCamera.mTarget = VectorF(5.0f, 6.0f);
        }
    };
    // A glide starts at zoom 0.05 and heads for 0.25 with the origin as target. The floats are
    // compared exactly because they are expected to be assigned, not computed.
    auto glided = [](const EditWindow& editor) {
        return editor.mCamera.mZoom == 0.05f && editor.mCamera.mTargetZoom == 0.25f &&
               editor.mCamera.mTarget.mX == 0.0f && editor.mCamera.mTarget.mY == 0.0f;
    };
    settle();
    mGame->EdyLoadRobotDef("no%20such%2Erobot");
    EXPECT_TRUE(glided(first));
    EXPECT_TRUE(glided(second));
    // Unlike the load by name above, these two move the first editor and leave the second as
    // settle() set it.
    for (auto load : {&ZRKGame::EdyLoadRobotDefCurrentVersion, &ZRKGame::EdyLoadRobotDefPrevVersionSelected}) {
        settle();
        (mGame->*load)();
        EXPECT_TRUE(glided(first));
        EXPECT_FALSE(glided(second));
    }
}

TEST_F(EdyCallsTest, EditModeRequests) {
    EditWindowManager& windows = mGame->mWindowManager;
    mGame->mEditState.mEditWhat = 1;
    mGame->mEditState.mModifierMode = 3;
    // The focus starts on a window that is no edit page, so a wrongly accepted request would show
    // as a change of focus and as a blur event in that window.
    windows.mFocus = 13;  // the Lua console
    // The modes run from 0 to 10: 11 is the first one past the end, and -1 checks the lower bound.
    // A refused request must leave the mode, the modifier and the focus alone.
    for (int n : {11, -1, 100}) {
        mGame->EdyRequestEditWhat(n);
        EXPECT_EQ(mGame->mEditState.mEditWhat, 1) << n;
        EXPECT_EQ(mGame->mEditState.mModifierMode, 3) << n;
        EXPECT_EQ(windows.mFocus, 13) << n;
    }
    EXPECT_EQ(windows.mWindows[13]->mQueuedJavascript, "");

    // An accepted request does four things together: it sets the mode, clears the modifier,
    // selects the builder page of the same number and moves the focus there. The window that loses
    // the focus is told.
    mGame->EdyRequestEditWhat(4);
    EXPECT_EQ(mGame->mEditState.mEditWhat, 4);
    EXPECT_EQ(mGame->mEditState.mModifierMode, 0);
    EXPECT_EQ(mGame->mEdyBuilder.GetSelectedPageIndex(), 4);
    EXPECT_EQ(windows.mFocus, 4);
    EXPECT_EQ(Joined(TakeCalls(*windows.mWindows[13])), "blur_window_event();\n");
    EXPECT_EQ(Page(4).mQueuedJavascript, "");  // no focus event for the page itself

    mGame->EdyRequestEditWhat(4);  // already focused: no blur
    EXPECT_EQ(Page(4).mQueuedJavascript, "");

    mGame->mEditState.mModifierMode = 2;
    // This behaves like a request for mode 2, including the cleared modifier and the blur of
    // window 4, which had the focus until now.
    mGame->GoEditRobotToy();
    EXPECT_EQ(mGame->mEditState.mEditWhat, 2);
    EXPECT_EQ(mGame->mEditState.mModifierMode, 0);
    EXPECT_EQ(mGame->mEdyBuilder.GetSelectedPageIndex(), 2);
    EXPECT_EQ(windows.mFocus, 2);
    EXPECT_EQ(Joined(TakeCalls(Page(4))), "blur_window_event();\n");
}

// Lua chooses among the overloads by the types of the arguments.
TEST(EdyCallsLua, OverloadsAreChosenByTheArgumentTypes) {
    test::LuaWorld world;
    ASSERT_TRUE(world.IsReady());
    EditWindowManager& windows = world.Game().mWindowManager;
    EditWindow* page = windows.AddWindow();
    EditWindow* picker = windows.AddWindow();
    // The picker is looked up by kind, so the bare window needs this to receive the colour call.
    picker->mKind = kEditWindowColorPicker;
    windows.mCurrentScriptWindow = page;
    // Each value type appears once for the label, so a wrong choice of overload would change the
    // text of its line. The radio's 2.7 checks that a Lua number given for an integer is cut to 2.
    const char* chunk =
        "zrk:EdyUpdateLabel('a', true) zrk:EdyUpdateLabel('a', 'x y') zrk:EdyUpdateLabel('a', 0.5)"
        " zrk:EdyUpdateLabel('a', VectorF(1, 2)) zrk:EdyUpdateLabel('a', VectorI(3, 4))"
        " zrk:EdyUpdateLabel('a', ColorRGB(5, 6, 7)) zrk:EdyUpdateLabel('a', ColorRGBA(5, 6, 7, 8))"
        " zrk:EdyUpdateLabel('a', RectI(1, 2, 3, 4))"
        " zrk:EdyUpdateColor('c', ColorRGBA(9, 8, 7, 6)) zrk:EdyUpdateColor('c', ColorRGB(1, 2, 3))"
        " zrk:EdyUpdateListBox('l', \"['p']\", 0) zrk:EdyUpdateRadio('r', 2.7)"
        " zrk:ColorPickStart('c', ColorRGB(1, 2, 3))";
    EXPECT_TRUE(world.Runs(chunk));
    windows.mCurrentScriptWindow = nullptr;
    // The calls arrive in the order of the chunk; the colour pick is absent because it went to the
    // picker's queue.
    EXPECT_EQ(Joined(TakeCalls(*page)),
              "update_label('a','Yes');\nupdate_label('a','x y');\nupdate_label('a','0.5000');\n"
              "update_label('a','1,2');\nupdate_label('a','3,4');\nupdate_label('a','5,6,7');\n"
              "update_label('a','5,6,7,8');\nupdate_label('a','1,2..3,4');\n"
              "update_color('c','9','8','7');\nupdate_color('c','1','2','3');\n"
              "update_listbox('l',['p'],0);\nupdate_radio('r','2');\n");
    EXPECT_EQ(Joined(TakeCalls(*picker)), "pick_color_start_rgb('c','1','2','3');\nshow_window_event();\n");
    // A table is no value any overload takes: an error, not a call.
    EXPECT_EQ(world.Eval("zrk:EdyUpdateLabel('a', {})").compare(0, 6, "error:"), 0);
    // The names are looked up and not called. For a missing one the Lua expression gives false,
    // which does not match 'bound'.
    for (const char* entry : {"EdyUpdateTextureLib", "EdyReloadTextureLib", "EdySelectTexture", "EdyUpdateRobotLib",
                              "EdyReloadRobotLib", "EdyDeleteSelectedRobotDef", "EdySelectRobotInLib",
                              "EdyLoadRobotDef", "EdyLoadRobotDefPrevVersionSelected",
                              "EdyLoadRobotDefCurrentVersion", "EdyRequestEditWhat", "GoEditRobotToy",
                              "EdyUpdateTextbox", "EdyUpdateStringBox", "EdyUpdateButton", "EdyUpdateTexture",
                              "EdyUpdateLuaBox", "EdyUpdateCheckbox", "EdyUpdateSlider", "EdyUpdateNumber",
                              "EdyUpdateButtonVisibility"})
        EXPECT_EQ(world.Eval(std::string("return zrk.") + entry + " ~= nil and 'bound'"), "bound") << entry;
}

}  // namespace
