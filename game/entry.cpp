/*
 * Repeats the game's passes until one returns false, starting from exit code 0.
 */
#include "game/entry.h"

#include "foundation/profiler.h"
#include "game/zrk_game.h"

namespace ZRK {

int wWinMain() {
    gProfiler->Init();
    gGame->InitSystems();
    int exitCode = 0;
    while (gGame->RunPass(&exitCode)) {
    }
    return exitCode;
}

}  // namespace ZRK
