// Tick times of a pile of toys: 50, 200 and 500 toys of five pictures dropped
// in a grid into a walled box of terrain edges, 2000 ticks each, with the
// parallel loops off, on with one thread and on with every thread. Prints the
// mean and 99th-percentile tick time and the mean time of each of the twelve
// toy stages ("toys playtime 1" to "toys playtime 12"), and how many toys sleep
// and how many piles there are at the end.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/profiler.h"
#include "scene/physics_settings.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;

namespace {

const int kTicks = 2000;
const int kStages = 12;

struct Result {
    double mMeanMs = 0;
    double mP99Ms = 0;
    double mStageMs[kStages] = {};
    int mSleeping = 0;
    int mPiles = 0;
    int mPointContacts = 0;
    int mIslands = 0;
};

double Seconds(int64_t counts) { return static_cast<double>(counts) / static_cast<double>(gProfiler->mFrequency); }

bool Run(int toys, Result& result) {
    ToyWorld world;
    if (!world.UsePictures(ZRK::test::NewToyPictures())) return false;
    // A box 1800 wide inside, its walls 3000 high.
    const float half = 900;
    world.AddTerrainBox(-half - 100, 0, half + 100, 200);
    world.AddTerrainBox(-half - 100, -3000, -half, 0);
    world.AddTerrainBox(half, -3000, half + 100, 0);
    const int perRow = 18;
    for (int i = 0; i < toys; ++i) {
        const VectorF at(-half + 50 + 100.0f * (i % perRow) + 9.0f * ((i / perRow) % 3),
                         -80.0f - 100.0f * (i / perRow));
        const char* picture = ZRK::test::kNewToyPictures[i % ZRK::test::kNewToyPictureCount];
        world.AddToy(picture, at, 0.37f * i, 0.1f * (i % 3), VectorF(15.0f * (i % 5 - 2), 0));
    }
    std::vector<double> ticks;
    ticks.reserve(kTicks);
    for (int tick = 0; tick < kTicks; ++tick) {
        const auto start = std::chrono::steady_clock::now();
        world.mScene.Step();
        ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (int stage = 0; stage < kStages; ++stage)
            result.mStageMs[stage] += Seconds(gProfiler->mItems[kProfilerToysStage1 + stage].AsTime().mElapsed) * 1000;
    }
    double sum = 0;
    for (double t : ticks) sum += t;
    result.mMeanMs = sum / kTicks;
    std::sort(ticks.begin(), ticks.end());
    result.mP99Ms = ticks[static_cast<size_t>(kTicks * 0.99)];
    for (double& stage : result.mStageMs) stage /= kTicks;
    for (Toy* toy : world.mScene.mToys.mToys) {
        result.mSleeping += toy->mSleeping;
        result.mPiles += toy->GetPileCount();
        result.mPointContacts += toy->mPointContacts.mCount;
    }
    result.mIslands = world.mScene.mToys.mIslandCount;
    return true;
}

}  // namespace

int main() {
    gProfiler->Init();
    const int allThreads = omp_get_num_procs();
    struct Setting {
        const char* name;
        uint8_t parallelism;
        int threads;
    } settings[] = {{"off", 0, 1}, {"on, 1 thread", 1, 1}, {"on, all threads", 1, allThreads}};
    std::printf("%d ticks per run; all threads = %d\n", kTicks, allThreads);
    std::printf("stage columns, mean ms per tick:");
    for (int stage = 0; stage < kStages; ++stage)
        std::printf(" %s%s", stage ? "/ " : "", gProfiler->GetLabel(kProfilerToysStage1 + stage).c_str());
    std::printf("\n");
    for (int toys : {50, 200, 500}) {
        for (const Setting& setting : settings) {
            gPhysicsSettings->mParallelism = setting.parallelism;
            omp_set_num_threads(setting.threads);
            Result result;
            if (!Run(toys, result)) {
                std::printf("the pictures could not be copied\n");
                return 1;
            }
            std::printf("%3d toys, parallelism %-16s mean %7.3f ms  p99 %7.3f ms  | sleeping %3d  piles %4d  point "
                        "contacts %5d  islands %3d\n",
                        toys, setting.name, result.mMeanMs, result.mP99Ms, result.mSleeping, result.mPiles,
                        result.mPointContacts, result.mIslands);
            std::printf("    stages:");
            for (int stage = 0; stage < kStages; ++stage) std::printf(" %7.3f", result.mStageMs[stage]);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
