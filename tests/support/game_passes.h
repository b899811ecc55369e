// Passes of the program's own main loop for tests that run it under X.
#pragma once

#include <unistd.h>

#include <functional>

#include "game/zrk_game.h"

namespace ZRK {
namespace test {

// Runs passes of the main loop 10 ms apart until the condition holds or
// `seconds` have gone by; false when the loop ended or time ran out.
inline bool PassUntil(ZRKGame& game, const std::function<bool()>& done, int seconds = 10) {
    int exitCode = 0;
    for (int i = 0; i < seconds * 100 && !done(); ++i) {
        if (!game.RunPass(&exitCode)) return false;
        usleep(10000);
    }
    return done();
}

}  // namespace test
}  // namespace ZRK
