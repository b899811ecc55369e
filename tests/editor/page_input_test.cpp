/*
 * Checks how SDL input is turned into what a page receives. A key event gets its virtual key from
 * the table, its identifier from that virtual key, and fills one or two page events in the
 * caller's array. Mouse state goes through InjectMouse of the window manager, which picks the
 * focused window, and the fake view's log shows the calls and their order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/edit_window_manager.h"
#include "editor/page_input.h"
#include "tests/support/fake_html_engine.h"

using namespace ZRK;
using ZRK::test::FakeHtmlView;

namespace {

TEST(PageInput, KeyTable) {
    // Pairs of SDL key and virtual key. Small letters move down by 32 to the capital codes, as 97
    // to 65, and shifted signs go to the digit key that carries them, as 33 to 49. The capitals 65
    // and 90 give 0, because SDL names letter keys by their small letters.
    const int32_t table[][2] = {
        {8, 8},     {9, 9},     {13, 13},   {27, 27},   {32, 32},   {48, 48},   {57, 57},   {97, 65},
        {122, 90},  {127, 46},  {33, 49},   {34, 50},   {41, 48},   {64, 50},   {94, 54},   {39, 222},
        {47, 191},  {58, 186},  {61, 187},  {63, 191},  {91, 219},  {96, 192},  {256, 96},  {265, 105},
        {266, 110}, {271, 108}, {273, 38},  {276, 37},  {277, 45},  {281, 34},  {282, 112}, {296, 126},
        {300, 144}, {301, 20},  {304, 160}, {308, 164}, {311, 91},  {312, 92},  {313, 31},  {317, 43},
        // Outside the table.
        {37, 0},    {65, 0},    {90, 0},    {123, 0},   {126, 0},   {128, 0},   {255, 0},   {272, 0},
        {297, 0},   {299, 0},   {318, 0},   {7, 0},     {-1, 0},    {1000, 0},
    };
    for (const auto& entry : table) EXPECT_EQ(SdlKeyToVirtualKey(entry[0]), entry[1]) << entry[0];
}

SDL_KeyboardEvent KeyEvent(uint8_t type, int32_t sym, uint16_t unicode, int32_t mod = KMOD_NONE, uint8_t scan = 38) {
    SDL_KeyboardEvent event;
    // Clearing the whole event first gives the fields not set below a known value of zero.
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.keysym.sym = static_cast<SDLKey>(sym);
    event.keysym.unicode = unicode;
    event.keysym.mod = static_cast<SDLMod>(mod);
    event.keysym.scancode = scan;
    return event;
}

TEST(PageInput, KeyEventsOfALetterAShiftedDigitAndAnArrow) {
    HtmlKeyEvent out[2];
    // The result is the number of entries filled. A key press with a character gives a down and a
    // char event; a press without one, or a release, gives a single event.
    ASSERT_EQ(MakePageKeyEvents(KeyEvent(SDL_KEYDOWN, SDLK_a, 97), out), 2);
    EXPECT_EQ(out[0].mType, kHtmlKeyDown);
    EXPECT_EQ(out[0].mVirtualKeyCode, 65);
    EXPECT_EQ(out[0].mNativeKeyCode, 38);
    EXPECT_EQ(out[0].mText[0], 97);
    EXPECT_EQ(out[0].mUnmodifiedText[0], 97);
    // The identifier follows the virtual key, not the text: 65 is hexadecimal 41, although the
    // character is 97.
    EXPECT_STREQ(out[0].mKeyIdentifier, "U+0041");
    EXPECT_EQ(out[1].mType, kHtmlKeyChar);
    EXPECT_EQ(out[1].mVirtualKeyCode, 97);
    // A char event carries the character in both codes, while the down event before it holds the
    // virtual key and the scan code.
    EXPECT_EQ(out[1].mNativeKeyCode, 97);
    EXPECT_EQ(out[1].mText[0], 97);
    ASSERT_EQ(MakePageKeyEvents(KeyEvent(SDL_KEYUP, SDLK_a, 0), out), 1);
    EXPECT_EQ(out[0].mType, kHtmlKeyUp);
    EXPECT_EQ(out[0].mVirtualKeyCode, 65);

    // Key 50 with character 34 is a shifted digit: the down event names the key and the char event
    // names the sign it produced.
    ASSERT_EQ(MakePageKeyEvents(KeyEvent(SDL_KEYDOWN, 50, 34, KMOD_LSHIFT), out), 2);
    EXPECT_EQ(out[0].mVirtualKeyCode, 50);
    EXPECT_EQ(out[0].mModifiers, kHtmlModShift);
    EXPECT_EQ(out[1].mVirtualKeyCode, 34);

    ASSERT_EQ(MakePageKeyEvents(KeyEvent(SDL_KEYDOWN, SDLK_UP, 0, KMOD_RCTRL | KMOD_LALT | KMOD_NUM), out), 1);
    EXPECT_EQ(out[0].mVirtualKeyCode, 38);
    EXPECT_STREQ(out[0].mKeyIdentifier, "Up");
    // Left and right variants fold into one flag, and the flags of keys held together are
    // combined.
    EXPECT_EQ(out[0].mModifiers, kHtmlModControl | kHtmlModAlt | kHtmlModNumLock);

    ASSERT_EQ(MakePageKeyEvents(KeyEvent(SDL_KEYDOWN, 318, 0), out), 1);  // break: past the table
    EXPECT_EQ(out[0].mVirtualKeyCode, 0);
}

TEST(PageInput, KeyIdentifiers) {
    // Keys without a name get U+ and four hexadecimal digits. Code 46 is a special case and gives
    // U+007F, not U+002E.
    const std::pair<int32_t, const char*> names[] = {{13, "Enter"}, {37, "Left"}, {46, "U+007F"}, {112, "F1"},
                                                     {123, "F12"},  {16, "Shift"}, {8, "U+0008"}, {0, "U+0000"}};
    for (const auto& name : names) EXPECT_EQ(GetKeyIdentifierFromVirtualKeyCode(name.first), name.second);
}

class PageMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditWindow* window = mManager.AddWindow();
        window->mView = &mView;
        window->mX = 100;
        window->mY = 50;
        window->mWidth = 500;
        window->mHeight = 400;
        // InjectMouse sends only to the window with this index.
        mManager.mFocus = 0;
        mInput.Reset();
    }
    // The view is a member of the fixture, so the window gives it up before the manager is
    // destroyed.
    void TearDown() override { mManager.mWindows[0]->mView = nullptr; }
    MouseState& Mouse() { return *mInput.mMice[0]; }

    FakeHtmlView mView;
    EditWindowManager mManager;
    InputDevices mInput;
};

TEST_F(PageMouseTest, MoveFirstThenButtonsThenTheWheel) {
    Mouse().Motion(400, 300);
    Mouse().ButtonDown(SDL_BUTTON_LEFT, 1000);
    Mouse().ButtonDown(SDL_BUTTON_RIGHT, 1000);
    Mouse().ButtonDown(SDL_BUTTON_MIDDLE, 1000);
    Mouse().mWheel = 2;
    mManager.InjectMouse(mInput);
    // The position is relative to the window: 400 - 100 and 300 - 50. Buttons come in the page's
    // order of left 0, middle 1, right 2, although right was pressed before middle here. Each
    // wheel step counts 30, so 2 gives 60.
    EXPECT_EQ(mView.mCalls,
              (std::vector<std::string>{"move 300 250", "down 0", "down 1", "down 2", "wheel 60 0"}));
    // Ends the frame, so the buttons still held are not reported as pressed again and the old
    // position is not sent a second time.
    mInput.ClearFrame();
    mView.mCalls.clear();
    Mouse().ButtonUp(SDL_BUTTON_RIGHT);
    Mouse().mWheel = -1;
    mManager.InjectMouse(mInput);
    EXPECT_EQ(mView.mCalls, (std::vector<std::string>{"up 2", "wheel -30 0"}));

    // Without a focused window nothing is sent.
    mView.mCalls.clear();
    mManager.mFocus = -1;
    Mouse().Motion(10, 10);
    mManager.InjectMouse(mInput);
    EXPECT_TRUE(mView.mCalls.empty());
}

}  // namespace
