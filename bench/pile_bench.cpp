// Tick times of a pile of toys: 50, 200 and 500 toys of five pictures dropped
// in a grid into a walled box of terrain edges, 2000 ticks each, with the
// parallel loops off, on with one thread and on with every thread. Prints the
// mean and 99th-percentile tick time and the mean time of each of the twelve
// toy stages ("toys playtime 1" to "toys playtime 12"), how many toys sleep
// and how many piles there are at the end, and a hash of every toy's state at
// the end, which must be the same for every setting.
//
// Arguments, all optional: "--ticks N" (2000), "--settings off,1,all" (any of
// off, 1 and all, or a thread count), "--side-by-side" (the settings' worlds
// step in turn, tick by tick, so that a busy machine slows them alike), then
// the toy counts (50 200 500).
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/profiler.h"
#include "scene/physics_settings.h"
#include "bench/bench_scenes.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::bench::BuildPile;
using ZRK::bench::HashToys;
using ZRK::test::ToyWorld;

namespace {

const int kStages = 12;

struct Result {
    double mMeanMs = 0;
    double mP99Ms = 0;
    double mStageMs[kStages] = {};
    int mSleeping = 0;
    int mPiles = 0;
    int mPointContacts = 0;
    int mIslands = 0;
    uint64_t mHash = 0;
};

double Seconds(int64_t counts) { return static_cast<double>(counts) / static_cast<double>(gProfiler->mFrequency); }

// One tick of the world, its time and its stage times added to the result.
void TimedStep(ToyWorld& world, std::vector<double>& times, Result& result) {
    const auto start = std::chrono::steady_clock::now();
    world.mScene.Step();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    for (int stage = 0; stage < kStages; ++stage)
        result.mStageMs[stage] += Seconds(gProfiler->mItems[kProfilerToysStage1 + stage].AsTime().mElapsed) * 1000;
}

// The means, the 99th percentile and the state at the end of a run.
void Finish(ToyWorld& world, std::vector<double>& times, Result& result) {
    const int ticks = static_cast<int>(times.size());
    double sum = 0;
    for (double t : times) sum += t;
    result.mMeanMs = sum / ticks;
    std::sort(times.begin(), times.end());
    result.mP99Ms = times[static_cast<size_t>(ticks * 0.99)];
    for (double& stage : result.mStageMs) stage /= ticks;
    for (Toy* toy : world.mScene.mToys.mToys) {
        result.mSleeping += toy->mSleeping;
        result.mPiles += toy->GetPileCount();
        result.mPointContacts += toy->mPointContacts.mCount;
    }
    result.mIslands = world.mScene.mToys.mIslandCount;
    result.mHash = HashToys(world.mScene);
}

}  // namespace

struct Setting {
    std::string mName;
    uint8_t mParallelism;
    int mThreads;
};

// "off", "1", "all" or a thread count; false for anything else.
bool ParseSetting(const std::string& text, int allThreads, Setting& setting) {
    if (text == "off") {
        setting = {"off", 0, 1};
        return true;
    }
    if (text == "all") {
        setting = {"on, all threads", 1, allThreads};
        return true;
    }
    const int threads = std::atoi(text.c_str());
    if (threads < 1) return false;
    setting = {"on, " + text + (threads == 1 ? " thread" : " threads"), 1, threads};
    return true;
}

int main(int argc, char** argv) {
    gProfiler->Init();
    const int allThreads = omp_get_num_procs();
    int ticks = 2000;
    std::vector<Setting> settings;
    std::vector<int> toyCounts;
    bool interleave = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc) {
            ticks = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--side-by-side")) {
            interleave = true;
        } else if (!std::strcmp(argv[i], "--settings") && i + 1 < argc) {
            std::string list = argv[++i];
            size_t start = 0;
            while (start <= list.size()) {
                size_t end = list.find(',', start);
                if (end == std::string::npos) end = list.size();
                Setting setting;
                if (!ParseSetting(list.substr(start, end - start), allThreads, setting)) {
                    std::printf("unknown setting in %s\n", list.c_str());
                    return 1;
                }
                settings.push_back(setting);
                start = end + 1;
            }
        } else if (std::atoi(argv[i]) > 0) {
            toyCounts.push_back(std::atoi(argv[i]));
        } else {
            std::printf(
                "usage: pile_bench [--ticks N] [--settings off,1,all,<threads>] [--side-by-side] [toy count ...]\n");
            return 1;
        }
    }
    if (ticks < 1) ticks = 1;
    if (settings.empty()) settings = {{"off", 0, 1}, {"on, 1 thread", 1, 1}, {"on, all threads", 1, allThreads}};
    if (toyCounts.empty()) toyCounts = {50, 200, 500};
    std::printf("%d ticks per run; all threads = %d\n", ticks, allThreads);
    std::printf("stage columns, mean ms per tick:");
    for (int stage = 0; stage < kStages; ++stage)
        std::printf(" %s%s", stage ? "/ " : "", gProfiler->GetLabel(kProfilerToysStage1 + stage).c_str());
    std::printf("\n");
    for (int toys : toyCounts) {
        // Side by side, every setting has a world of its own and each tick
        // steps them all in turn, so that they share whatever else the
        // machine does; otherwise one setting runs after another.
        const size_t worldCount = interleave ? settings.size() : 1;
        for (size_t first = 0; first < settings.size(); first += worldCount) {
            std::vector<std::unique_ptr<ToyWorld>> worlds;
            std::vector<std::vector<double>> times(worldCount);
            std::vector<Result> results(worldCount);
            for (size_t w = 0; w < worldCount; ++w) {
                worlds.emplace_back(new ToyWorld());
                if (!BuildPile(*worlds.back(), toys)) {
                    std::printf("the pictures could not be copied\n");
                    return 1;
                }
                times[w].reserve(ticks);
            }
            for (int tick = 0; tick < ticks; ++tick) {
                for (size_t w = 0; w < worldCount; ++w) {
                    const Setting& setting = settings[first + w];
                    gPhysicsSettings->mParallelism = setting.mParallelism;
                    omp_set_num_threads(setting.mThreads);
                    TimedStep(*worlds[w], times[w], results[w]);
                }
            }
            for (size_t w = 0; w < worldCount; ++w) {
                const Setting& setting = settings[first + w];
                Result& result = results[w];
                Finish(*worlds[w], times[w], result);
                std::printf("%3d toys, parallelism %-16s mean %7.3f ms  p99 %7.3f ms  | sleeping %3d  piles %4d  "
                            "point contacts %5d  islands %3d  hash %016llx\n",
                            toys, setting.mName.c_str(), result.mMeanMs, result.mP99Ms, result.mSleeping,
                            result.mPiles, result.mPointContacts, result.mIslands,
                            static_cast<unsigned long long>(result.mHash));
                std::printf("    stages:");
                for (int stage = 0; stage < kStages; ++stage) std::printf(" %7.3f", result.mStageMs[stage]);
                std::printf("\n");
            }
            std::fflush(stdout);
            // The last made first: each picture tree goes back to the folder
            // that was current when it was made.
            while (!worlds.empty()) worlds.pop_back();
        }
    }
    return 0;
}
