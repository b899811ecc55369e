// The mouse and keyboard of the program into the focused page.
#include "editor/page_input.h"

#include <cstring>

#include "editor/edit_window_manager.h"

namespace ZRK {

namespace {

// Both the table's size and the lookup's range check come from these limits. The pairs below are
// stored unchecked, so a pair with an SDL code above 317 needs the upper limit raised first.
constexpr int32_t kFirstSdlKey = 8;
constexpr int32_t kLastSdlKey = 317;

struct KeyPair {
    int16_t mSdl;
    int16_t mVirtual;
};

// Every SDL key with a virtual key; the rest give 0.
const KeyPair kKeyPairs[] = {
    {8, 8},     {9, 9},     {12, 12},   {13, 13},   {19, 19},   {27, 27},   {32, 32},
    {127, 46},
    // The signs on the digit keys give the digit key.
    {33, 49},   {34, 50},   {35, 51},   {36, 52},   {38, 55},   {40, 57},   {41, 48},   {42, 56},   {64, 50},
    {94, 54},
    {39, 222},  {43, 187},  {44, 188},  {45, 189},  {46, 190},  {47, 191},
    {58, 186},  {59, 186},  {60, 188},  {61, 187},  {62, 190},  {63, 191},
    {91, 219},  {92, 220},  {93, 221},  {95, 189},  {96, 192},
    {266, 110}, {267, 111}, {268, 106}, {269, 109}, {270, 107}, {271, 108},
    {273, 38},  {274, 40},  {275, 39},  {276, 37},
    {277, 45},  {278, 36},  {279, 35},  {280, 33},  {281, 34},
    {300, 144}, {301, 20},  {302, 145},
    {303, 161}, {304, 160}, {305, 163}, {306, 162}, {307, 165}, {308, 164},
    {309, 91},  {310, 92},  {311, 91},  {312, 92},
    {313, 31},  {314, 30},  {315, 47},  {316, 44},  {317, 43},
};

struct KeyTable {
    int16_t mVirtual[kLastSdlKey + 1];

    KeyTable() {
        // Cleared first, so that a code which no pair or loop fills reads as 0.
        std::memset(mVirtual, 0, sizeof(mVirtual));
        for (const KeyPair& pair : kKeyPairs) mVirtual[pair.mSdl] = pair.mVirtual;
        for (int32_t k = 48; k <= 57; ++k) mVirtual[k] = static_cast<int16_t>(k);         // digits
        // Letters arrive as lower-case codes and virtual keys use the upper-case ones: 97 (a)
        // becomes 65.
        for (int32_t k = 97; k <= 122; ++k) mVirtual[k] = static_cast<int16_t>(k - 32);   // a..z
        for (int32_t k = 256; k <= 265; ++k) mVirtual[k] = static_cast<int16_t>(k - 160); // keypad 0..9
        for (int32_t k = 282; k <= 296; ++k) mVirtual[k] = static_cast<int16_t>(k - 170); // F1..F15
    }
};

// SDL's shift, control, alt and meta masks cover the left and the right key, so either side sets
// the one page bit.
int32_t PageModifiers(SDLMod mod) {
    int32_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= kHtmlModShift;
    if (mod & KMOD_CTRL) bits |= kHtmlModControl;
    if (mod & KMOD_ALT) bits |= kHtmlModAlt;
    if (mod & KMOD_META) bits |= kHtmlModMeta;
    if (mod & KMOD_NUM) bits |= kHtmlModNumLock;
    return bits;
}

}  // namespace

int32_t SdlKeyToVirtualKey(int32_t sdlKey) {
    static const KeyTable table;
    if (sdlKey < kFirstSdlKey || sdlKey > kLastSdlKey) return 0;
    return table.mVirtual[sdlKey];
}

// Fills out[0] on every call but out[1] only when it returns 2, so a caller must stop at the
// returned count. Pressing a gives a key-down with virtual key 65, then a character event with
// code 97 if SDL reports that character.
int32_t MakePageKeyEvents(const SDL_KeyboardEvent& event, HtmlKeyEvent out[2]) {
    HtmlKeyEvent& key = out[0];
    // The zeros also end the identifier: the copy below stops one byte short of the field, so its
    // last byte stays 0 however long the name is.
    std::memset(&key, 0, sizeof(key));
    key.mType = event.type == SDL_KEYDOWN ? kHtmlKeyDown : kHtmlKeyUp;
    key.mVirtualKeyCode = SdlKeyToVirtualKey(event.keysym.sym);
    const std::string identifier = GetKeyIdentifierFromVirtualKeyCode(key.mVirtualKeyCode);
    std::strncpy(key.mKeyIdentifier, identifier.c_str(), sizeof(key.mKeyIdentifier) - 1);
    key.mModifiers = PageModifiers(event.keysym.mod);
    key.mNativeKeyCode = event.keysym.scancode;
    // SDL 1.2 defines the character only for presses, so a release leaves before it is read and
    // its text stays empty.
    if (key.mType == kHtmlKeyUp) return 1;
    const uint16_t unicode = event.keysym.unicode;
    key.mText[0] = unicode;
    key.mUnmodifiedText[0] = unicode;
    if (unicode == 0) return 1;
    out[1] = key;
    out[1].mType = kHtmlKeyChar;
    out[1].mVirtualKeyCode = unicode;
    out[1].mNativeKeyCode = unicode;
    return 2;
}

void EditWindowManager::InjectMouse(const InputDevices& in) {
    EditWindow* focused = GetFocused();
    if (!focused || !focused->mView || in.mMice.mCount == 0) return;
    HtmlView* view = focused->mView;
    // The move first, so that a press lands where the mouse is now.
    if (in.HasMouseMoved(0)) {
        const VectorI p = in.GetMousePosition(0);
        // The page gets positions relative to its window: a mouse at x 500 with the window at x
        // 420 is sent as 80.
        view->InjectMouseMove(p.mX - focused->mX, p.mY - focused->mY);
    }
    static const int32_t kButtons[3][2] = {{SDL_BUTTON_LEFT, kHtmlMouseLeft},
                                           {SDL_BUTTON_MIDDLE, kHtmlMouseMiddle},
                                           {SDL_BUTTON_RIGHT, kHtmlMouseRight}};
    for (const auto& button : kButtons) {
        // Down goes before up, so a button reported as both in one call reaches the page as a
        // whole click.
        if (in.IsMouseButtonPressed(0, button[0])) view->InjectMouseDown(button[1]);
        if (in.IsMouseButtonReleased(0, button[0])) view->InjectMouseUp(button[1]);
    }
    const int32_t wheel = in.GetMouseWheel(0);
    if (wheel != 0) view->InjectMouseWheel(wheel * kWheelStepPixels, 0);
}

// Passes on only button and key releases, so a page that saw a press can still see it end, while
// new presses, moves and the wheel are kept from it.
void EditWindowManager::ForwardReleases(const InputDevices& in) {
    EditWindow* focused = GetFocused();
    if (!focused || !focused->mView) return;
    // This does not return early as InjectMouse does: without a mouse the key releases below must
    // still go out.
    if (in.mMice.mCount > 0) {
        if (in.IsMouseButtonReleased(0, SDL_BUTTON_LEFT)) focused->mView->InjectMouseUp(kHtmlMouseLeft);
        if (in.IsMouseButtonReleased(0, SDL_BUTTON_MIDDLE)) focused->mView->InjectMouseUp(kHtmlMouseMiddle);
        if (in.IsMouseButtonReleased(0, SDL_BUTTON_RIGHT)) focused->mView->InjectMouseUp(kHtmlMouseRight);
    }
    for (const SDL_KeyboardEvent& event : in.mKeyEvents) ForwardKeyEvent(event, true);
}

void EditWindowManager::ForwardKey(const SDL_KeyboardEvent& event) { ForwardKeyEvent(event, false); }

void EditWindowManager::ForwardKeyEvent(const SDL_KeyboardEvent& event, bool releasesOnly) {
    EditWindow* focused = GetFocused();
    if (!focused || !focused->mView) return;
    if (releasesOnly && event.type == SDL_KEYDOWN) return;
    HtmlKeyEvent events[2];
    const int32_t count = MakePageKeyEvents(event, events);
    for (int32_t i = 0; i < count; ++i) focused->mView->InjectKeyboardEvent(events[i]);
}

}  // namespace ZRK
