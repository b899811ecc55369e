// The scene editor's per-frame tool state.
#pragma once

namespace ZRK {

class SceneEditState {
public:
    int mEditWhat = 2;  // the edit mode: 0..10; 9 edits the scenario, 10 is the tests page
    // In mode 1: 0 none, 1 Shift, 2 Ctrl, 3 Shift and Ctrl, 4 Tab or Return
    // held; in mode 9: 1 while the I key is held; 0 in every other mode.
    int mModifierMode = 0;
};

}  // namespace ZRK
