// The editor windows over the game: which one has the focus, whether all are
// hidden, and the help window.
#pragma once

namespace ZRK {

class EditWindowManager {
public:
    int mFocus = -1;         // index of the focused window, -1 when none
    bool mAllHidden = true;  // every window is hidden
    bool mHelpShown = false;

    // True when a window has the focus and the windows are not all hidden.
    bool IsAnyWindowFocused() const { return !mAllHidden && mFocus >= 0; }
};

}  // namespace ZRK
