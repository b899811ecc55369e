#include <gtest/gtest.h>

#include "foundation/profiler.h"

int main(int argc, char** argv) {
    // The global objects exist before main, as in the program.
    if (ZRK::gProfiler) ZRK::gProfiler->Init();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
