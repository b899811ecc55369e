// The program's entry point and main loop.
#pragma once

namespace ZRK {

// Runs the program: statistics, systems, then the main loop until it ends.
// Returns the process exit code (0 on a normal end, 1 after Abort).
int wWinMain();

}  // namespace ZRK
