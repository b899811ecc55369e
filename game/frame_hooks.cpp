// The steps of start-up, of the frame and of the main loop that hand over to
// parts of the engine that are not in the program yet. Each is called at its
// place in the order of the frame and does nothing until its part arrives.
#include "game/zrk_game.h"

namespace ZRK {

// Start-up.
void ZRKGame::LoadEditorBuilder() {}
void ZRKGame::SendEditPagesTheirControls() {}

// The scene editor's part of the frame.
void ZRKGame::SelectEditorBuilderPage() {}

}  // namespace ZRK
