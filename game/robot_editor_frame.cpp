// The robot editor's steps of the game's frame: its preview robot and, while
// its window has the focus, its mouse and key tools.
#include "game/zrk_game.h"

namespace ZRK {

void ZRKGame::UpdateRobotEditorPreviewRobot(uint32_t milliseconds) { UpdateRobotEditorPreview(milliseconds); }

void ZRKGame::HandleRobotEditorMouseTools(EditWindow& robotEditor) { HandleRobotEditorMouse(robotEditor, mInput); }

}  // namespace ZRK
