// The scene editor's steps of the frame: the input mapped into the edit
// state, the play mouse, and the tools of the edit mode, whose failures are
// said on screen.
#include "game/zrk_game.h"

namespace ZRK {

void ZRKGame::UpdateSceneEditState() {
    mEditState.UpdateFromInput(mInput, mWindowWidth, mWindowHeight, mMouseWorldPosition);
}

void ZRKGame::HandlePlayMouse() { HandleGameMouse(mInput); }

void ZRKGame::ApplySceneTools() {
    ApplySceneEditTools();
    if (mEditState.mFailure.empty()) return;
    ShowRecordingMessage(mEditState.mFailure);
    mEditState.mFailure.clear();
}

}  // namespace ZRK
