// The scene editor's per-frame tool state.
#pragma once

namespace ZRK {

class SceneEditState {
public:
    int mEditWhat = 2;  // the edit mode: 0..10; 9 edits the scenario, 10 is the tests page
    int mModifierMode = 0;  // the edit sub-mode: the held modifier keys' meaning in the current mode
};

}  // namespace ZRK
