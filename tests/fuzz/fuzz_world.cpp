// Builds a random world from the input (toys of the project's pictures,
// pins, world pins, gears, drives, an explosion, ordinary and extreme values)
// and steps it for a bounded number of ticks, writing the statistics
// overlay of every kind over it now and then. Fails on a toy whose state is
// not finite at the end of a tick, or on a tick slower than a generous bound;
// the sanitizers report the rest.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/profiler.h"
#include "render/batch_builders.h"
#include "scene/physics_settings.h"
#include "tests/support/random_world.h"

namespace {

const int kTicks = 120;
const double kTickLimitSeconds = 2.0;
const int kOverlayEvery = 40;
const int kOverlayKinds = 10;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    using namespace ZRK::test;
    // One picture tree for the whole run, so that each picture and scale builds its mesh once.
    static ToyPictureTree* pictures = nullptr;
    if (!pictures) {
        // Pictures are read from the tree's folder wherever the process works:
        // the fuzzer keeps its working directory (a corpus given by a
        // relative path stays where it was).
        char here[PATH_MAX];
        if (!getcwd(here, sizeof(here))) std::abort();
        pictures = new ToyPictureTree();
        if (chdir(here) != 0) std::abort();
        for (const std::string& picture : RandomWorldPictures())
            if (!pictures->CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", picture)) std::abort();
        if (!pictures->CopyPicture(std::string(ZRK_SOURCE_DIR) + "/data", kFontTextureName)) std::abort();
        pictures->Library();
        if (gProfiler) gProfiler->Init();
        if (gPhysicsSettings) gPhysicsSettings->mParallelism = 0;
    }

    RandomWorld world;
    WorldBytes in(data, size);
    BuildRandomWorld(world, in, RandomWorldOptions());
    Scene& scene = world.mScene;
    // The edit mode's view of the pit, for the overlay's labels.
    scene.mLayers.ResetDefaults();
    scene.mCamera.mGameMode = 0;
    scene.mCamera.SetViewSize(1000, 680);
    scene.UpdateVisibleRects();

    for (int tick = 0; tick < kTicks; ++tick) {
        const double start = Now();
        scene.Step();
        const double seconds = Now() - start;
        if (seconds > kTickLimitSeconds) {
            std::fprintf(stderr, "tick %d took %.2f s\n", tick, seconds);
            std::abort();
        }
        for (const Toy* toy : scene.mToys.mToys) {
            if (!toy->IsStateFinite()) {
                std::fprintf(stderr, "tick %d: toy %d has a state that is not finite\n", tick, toy->mId);
                std::abort();
            }
        }
        if (tick % kOverlayEvery == kOverlayEvery - 1) {
            scene.mOverlayDecimals = (tick / kOverlayEvery) % 7;
            for (int kind = 0; kind < kOverlayKinds; ++kind) scene.DrawPhysicsOverlays(kind);
        }
    }
    return 0;
}
