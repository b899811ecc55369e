/*
 * Runs RunPageScripts over a manager with two page windows and a native one, with fake views in
 * place of a browser and a fake Lua in place of an interpreter. Prepared answers of a view become
 * Lua runs, the values a run leaves on the fake stack go back to the page or to the output lines,
 * and the call log of each view shows the order of asking and sending. The fixture ties the fake
 * Lua to the manager, because each run notes the manager's current script window. The last test
 * checks the text conversions alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edit_window_manager.h"
#include "editor/page_bridge.h"
#include "tests/support/fake_html_engine.h"
#include "tests/support/fake_page_lua.h"

using namespace ZRK;
using ZRK::test::FakeHtmlView;

namespace {

// Records which window was current for each run and leaves prepared values.
class FakeLua : public test::StackLua {
public:
    // Has to be set before the first run, since Leave reads through it without a check.
    EditWindowManager* mManager = nullptr;
    std::vector<EditWindow*> mCurrent;
    std::vector<std::string> mLeave;  // what the next run leaves, bottom first

protected:
    bool Leave(const std::string& text) override {
        mCurrent.push_back(mManager->mCurrentScriptWindow);
        mStack = mLeave;
        // The values serve one run only; a second run in the same pass leaves an empty stack.
        mLeave.clear();
        return true;
    }
};

class PageBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order fixes the indexes that Page() and Console() use.
        for (int32_t kind : {kEditWindowEditPage, kEditWindowLuaConsole, kEditWindowRobotEditor}) {
            EditWindow* window = mManager.AddWindow();
            window->mKind = kind;
            window->mNative = kind == kEditWindowRobotEditor;
            // AddWindow has already raised mCount, so the first window takes mViews[0] and the
            // second mViews[1]. The native third window would index past the array and gets no
            // view.
            if (!window->mNative) window->mView = &mViews[mManager.mWindows.mCount - 1];
            window->mPageLoaded = 1;
            window->mVisible = 1;
        }
        mLua.mManager = &mManager;
    }
    void TearDown() override {
        // The views are members of the fixture, so the windows let go of them before mManager is
        // destroyed.
        for (EditWindow* window : mManager.mWindows) window->mView = nullptr;
    }
    EditWindow* Page() { return mManager.mWindows[0]; }
    EditWindow* Console() { return mManager.mWindows[1]; }

    FakeHtmlView mViews[2];
    EditWindowManager mManager;
    FakeLua mLua;
};

// The stack is listed bottom first, so "1", "2", "3", "" goes back as '', '3', '2', '1', with an
// empty value still getting a call of its own.
TEST_F(PageBridgeTest, ConsoleValuesGoBackTopFirstInTheSamePass) {
    mViews[1].mAnswers = {"return 1,2,3"};
    mLua.mLeave = {"1", "2", "3", ""};
    RunPageScripts(mManager, mLua);
    ASSERT_EQ(mLua.mRuns, std::vector<std::string>{"return 1,2,3"});
    EXPECT_EQ(mLua.mCurrent[0], Console());
    EXPECT_EQ(mManager.mCurrentScriptWindow, nullptr);
    const std::string expected = "run " + WrapPageCall("write_lua_result('');") + WrapPageCall("write_lua_result('3');") +
                                 WrapPageCall("write_lua_result('2');") + WrapPageCall("write_lua_result('1');");
    // A single entry shows that the four calls were joined into one script instead of being sent
    // one by one.
    EXPECT_EQ(mViews[1].CallsStartingWith("run"), std::vector<std::string>{expected});
    EXPECT_EQ(Console()->mQueuedJavascript, "");
    EXPECT_TRUE(mLua.mOutput.empty());
    // The next question is asked at the end of the pass, behind the calls,
    // and the next pass takes its answer without asking again.
    EXPECT_EQ(mViews[1].mCalls, (std::vector<std::string>{"ask get_lua_script()", expected, "ask get_lua_script()"}));
    mViews[1].mAnswers = {"x = 1"};
    RunPageScripts(mManager, mLua);
    EXPECT_EQ(mLua.mRuns.back(), "x = 1");
    // Two questions come from the first pass and one from the end of the second. The answer was
    // prepared after its question had been asked, so it is looked up only when the result is
    // taken.
    EXPECT_EQ(mViews[1].CallsStartingWith("ask").size(), 3u);
}

// The page runs first and uses up mLeave, so its value lands in mOutput and the console's run in
// the same pass leaves nothing to write back.
TEST_F(PageBridgeTest, ConsoleTextIsEscapedOtherPagesGoToTheOutputLines) {
    mViews[0].mAnswers = {"x = 'a\nb'"};
    mViews[1].mAnswers = {"return \"it's\""};
    mLua.mLeave = {"an error"};
    RunPageScripts(mManager, mLua);
    ASSERT_EQ(mLua.mRuns.size(), 2u);
    // A line feed inside the page's Lua gets a backslash before it.
    EXPECT_EQ(mLua.mRuns[0], "x = 'a\\\nb'");
    EXPECT_EQ(mLua.mCurrent[0], Page());
    EXPECT_EQ(mLua.mOutput, std::vector<std::string>{"an error"});
    mViews[1].mCalls.clear();
    // The page has no prepared answer left for this pass, so the console's run is the one that
    // takes mLeave.
    mViews[1].mAnswers = {"return \"it's\""};
    mLua.mLeave = {"it's a/b"};
    RunPageScripts(mManager, mLua);
    // The quote and the slash both get a backslash, which keeps the value inside the quoted
    // argument of the call.
    EXPECT_EQ(mViews[1].CallsStartingWith("run"),
              std::vector<std::string>{"run " + WrapPageCall("write_lua_result('it\\'s a\\/b');")});
}

TEST_F(PageBridgeTest, HiddenPagesAreNotAskedButStillReceiveTheirCalls) {
    Page()->mVisible = 0;
    Page()->QueueJavascript("show_window_event();");
    Page()->mPendingLua = "queued_before_hiding()";
    RunPageScripts(mManager, mLua);
    EXPECT_TRUE(mViews[0].CallsStartingWith("ask").empty());
    // The visible console is asked at the start of the pass and again at its end.
    EXPECT_EQ(mViews[1].CallsStartingWith("ask").size(), 2u);
    EXPECT_EQ(mViews[0].CallsStartingWith("run"),
              std::vector<std::string>{"run " + WrapPageCall("show_window_event();")});
    EXPECT_EQ(mLua.mRuns, std::vector<std::string>{"queued_before_hiding()"});
}

TEST_F(PageBridgeTest, APageThatIsLoadingKeepsItsCallsUntilItHasLoaded) {
    Console()->mPageLoaded = 0;
    Console()->QueueJavascript("show_window_event();");
    RunPageScripts(mManager, mLua);
    EXPECT_TRUE(mViews[1].mCalls.empty());  // neither asked nor sent to
    // The kept text is already wrapped, so wrapping happens when a call is queued and not when it
    // is sent.
    EXPECT_EQ(Console()->mQueuedJavascript, WrapPageCall("show_window_event();"));
    Console()->OnFinishLoading();
    RunPageScripts(mManager, mLua);
    EXPECT_EQ(mViews[1].CallsStartingWith("run"),
              std::vector<std::string>{"run " + WrapPageCall("show_window_event();")});
    // A window without a view has nothing to hold its calls for.
    Page()->mView = nullptr;
    // Both states are set at once to show that the lack of a view wins over loading: the queue is
    // dropped, not kept.
    Page()->mPageLoaded = 0;
    Page()->QueueJavascript("blur_window_event();");
    RunPageScripts(mManager, mLua);
    EXPECT_EQ(Page()->mQueuedJavascript, "");
}

TEST(PageBridgeText, NarrowingWideningAndNewlines) {
    EXPECT_EQ(EscapeNewlinesForJs("a\nb\n"), "a\\\nb\\\n");
    EXPECT_EQ(EscapeNewlinesForJs("a\rb"), "a\rb");
    // Bytes from 128 up widen to their own value, not sign-extended.
    const HtmlText wide = WidenForPage(std::string("\xC8\x7F", 2));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(wide[0]), 200u);
    EXPECT_EQ(static_cast<uint32_t>(wide[1]), 127u);
    // Narrowing keeps the low byte of each unit, so 0x1234 becomes 0x34. Text that came from
    // WidenForPage therefore returns unchanged.
    EXPECT_EQ(NarrowFromPage(HtmlText(u"\x1234\x41")), std::string("\x34\x41"));
    EXPECT_EQ(NarrowFromPage(WidenForPage(std::string("\xFF\x80 ok", 5))), std::string("\xFF\x80 ok", 5));
}

}  // namespace
