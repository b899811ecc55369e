// Passes of the program's own main loop for window tests.
#pragma once

#include <unistd.h>

#include <functional>

#include "game/zrk_game.h"

namespace ZRK {
namespace test {

// Runs passes of the main loop until the condition holds or `seconds` have
// gone by; false when the loop ended or time ran out.
inline bool PassUntil(ZRKGame& game, const std::function<bool()>& done, int seconds = 10) {
    int exitCode = 0;
    for (int i = 0; i < seconds * 100 && !done(); ++i) {
        if (!game.RunPass(&exitCode)) return false;
        usleep(10000);
    }
    return done();
}

// Runs passes until the scene has stepped `ticks` more ticks, so that every
// event pushed before has gone through a frame with due ticks.
inline bool RunTicks(ZRKGame& game, int ticks) {
    const int32_t until = game.mTick + ticks;
    return PassUntil(game, [&] { return game.mTick >= until; });
}

}  // namespace test
}  // namespace ZRK
