// Tick times of the default scene: the scene file, the scenario's robots (no
// keys held) and the test toys, built as the first frame builds them and
// stepped for 2000 ticks ("--ticks N") with the parallel loops off, on with
// one thread and on with every thread ("--settings off,1,all" or thread
// counts). Prints the median, mean and 99th-percentile tick, the mean time
// of each toy stage and a hash of every toy's state at the end, which must
// be the same for every setting.
//
// The program copies the project's data and itself into a temporary data
// tree and runs there, so that the scene finds its files as the game does.
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_scenes.h"
#include "foundation/profiler.h"
#include "scene/physics_settings.h"
#include "tests/support/lua_world.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

namespace {

const char* const kInTree = "--in-tree";
const int kStages = 12;

double Seconds(int64_t counts) { return static_cast<double>(counts) / static_cast<double>(gProfiler->mFrequency); }

// One setting's run of the default scene.
void RunScene(const char* name, uint8_t parallelism, int threads, int ticks) {
    gPhysicsSettings->mParallelism = parallelism;
    omp_set_num_threads(threads);
    test::LuaWorld world;
    if (!world.IsReady()) {
        std::printf("no Lua state\n");
        return;
    }
    ZRKGame& game = world.Game();
    game.SetPhysicsFrequency(210);
    game.CreateDefaultScene();
    std::vector<double> times;
    double stages[kStages] = {};
    for (int tick = 0; tick < ticks; ++tick) {
        const auto start = std::chrono::steady_clock::now();
        game.Step();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        for (int stage = 0; stage < kStages; ++stage)
            stages[stage] += Seconds(gProfiler->mItems[kProfilerToysStage1 + stage].AsTime().mElapsed) * 1e6;
    }
    double sum = 0;
    for (double t : times) sum += t;
    const uint64_t hash = bench::HashToys(game);
    std::sort(times.begin(), times.end());
    std::printf("parallelism %-16s median %7.1f us  mean %7.1f us  p99 %7.1f us  | toys %3d  robots %d  hash %016llx\n",
                name, times[times.size() / 2], sum / ticks, times[static_cast<size_t>(ticks * 0.99)],
                game.mToys.GetCount(), game.mRobots.mCount, static_cast<unsigned long long>(hash));
    std::printf("    stages (us):");
    for (double stage : stages) std::printf(" %6.1f", stage / ticks);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kInTree) != 0) {
        // Into a data tree of its own, and run again from there.
        test::TempDataTree tree;
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (length <= 0 || !tree.CopyProjectData(std::string(ZRK_SOURCE_DIR) + "/data", "")) {
            std::printf("the data tree could not be made\n");
            return 1;
        }
        self[length] = 0;
        std::string command = "cp '" + std::string(self) + "' '" + tree.GetPath("bin/scene_bench") + "' && cd '" +
                              tree.GetPath("bin") + "' && ./scene_bench " + kInTree;
        for (int i = 1; i < argc; ++i) command += std::string(" '") + argv[i] + "'";
        return std::system(command.c_str()) == 0 ? 0 : 1;
    }
    gProfiler->Init();
    int ticks = 2000;
    std::vector<std::string> settings;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc) {
            ticks = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--settings") && i + 1 < argc) {
            const std::string list = argv[++i];
            for (size_t start = 0; start <= list.size();) {
                size_t end = list.find(',', start);
                if (end == std::string::npos) end = list.size();
                settings.push_back(list.substr(start, end - start));
                start = end + 1;
            }
        } else {
            std::printf("usage: scene_bench [--ticks N] [--settings off,1,all,<threads>]\n");
            return 1;
        }
    }
    if (ticks < 1) ticks = 1;
    if (settings.empty()) settings = {"off", "1", "all"};
    std::printf("default scene, %d ticks per run; stage columns: toys playtime 1 to 12\n", ticks);
    for (const std::string& setting : settings) {
        if (setting == "off") {
            RunScene("off", 0, 1, ticks);
        } else {
            const int threads = setting == "all" ? omp_get_num_procs() : std::atoi(setting.c_str());
            if (threads < 1) continue;
            RunScene(("on, " + std::to_string(threads) + (threads == 1 ? " thread" : " threads")).c_str(), 1, threads,
                     ticks);
        }
    }
    return 0;
}
