// Times the velocity passes of one large island: a pile of toys (500 unless
// given) is stepped for some ticks (400, "--ticks N") with the parallel loops
// off, then the passes of its largest island at that tick are run again and
// again from the same state, in 1, 2, 4 and 8 parts ("--parts 1,2,4,8") on as
// many threads, the settings taking turns so that a busy machine slows them
// alike. Prints the median and mean time of one island's passes per setting,
// the rows and passes, and a hash of what the passes leave, which must be the
// same for every setting.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_scenes.h"
#include "foundation/profiler.h"
#include "scene/island_solver.h"
#include "scene/joint.h"
#include "scene/physics_settings.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::ToyWorld;
using ZRK::test::LargestIsland;

namespace {

// What the passes change, for every toy of the scene: work velocities, the
// impulse accumulator, contact and pile impulses and joint constraints.
struct Snapshot {
    std::vector<float> mValues;

    template <typename Visit>
    static void Walk(Scene& scene, const Visit& visit) {
        for (Toy* toy : scene.mToys.mToys) {
            visit(toy->mWorkVelocity.mX);
            visit(toy->mWorkVelocity.mY);
            visit(toy->mWorkAngularVelocity);
            float* accumulator = &toy->mImpulseAccumulator.mMostNegativeX;
            for (int i = 0; i < 6; ++i) visit(accumulator[i]);
            for (ContactRecord& c : toy->mLineContacts) {
                visit(c.mImpulse.mX);
                visit(c.mImpulse.mY);
            }
            for (ContactRecord& c : toy->mPointContacts) {
                visit(c.mImpulse.mX);
                visit(c.mImpulse.mY);
            }
            for (PenetrationPile& p : toy->mPiles) {
                visit(p.mImpulse.mX);
                visit(p.mImpulse.mY);
            }
        }
        for (Joint* joint : scene.mJoints) {
            visit(joint->mConstraint.mX);
            visit(joint->mConstraint.mY);
        }
    }
    void Take(Scene& scene) {
        mValues.clear();
        Walk(scene, [this](float& v) { mValues.push_back(v); });
    }
    void Restore(Scene& scene) const {
        size_t i = 0;
        Walk(scene, [this, &i](float& v) { v = mValues[i++]; });
    }
};

uint64_t HashState(Scene& scene) {
    Snapshot now;
    now.Take(scene);
    uint64_t hash = 14695981039346656037ull;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(now.mValues.data());
    for (size_t i = 0; i < now.mValues.size() * sizeof(float); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    gProfiler->Init();
    int toyCount = 500;
    int ticks = 400;
    int runs = 40;
    std::vector<int> parts = {1, 2, 4, 8};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc) {
            ticks = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--parts") && i + 1 < argc) {
            parts.clear();
            std::string list = argv[++i];
            for (size_t start = 0; start <= list.size();) {
                size_t end = list.find(',', start);
                if (end == std::string::npos) end = list.size();
                const int p = std::atoi(list.substr(start, end - start).c_str());
                if (p >= 1 && p <= kMaxIslandParts) parts.push_back(p);
                start = end + 1;
            }
        } else if (std::atoi(argv[i]) > 0) {
            toyCount = std::atoi(argv[i]);
        } else {
            std::printf("usage: island_bench [--ticks N] [--runs N] [--parts 1,2,4,8] [toy count]\n");
            return 1;
        }
    }
    if (parts.empty() || runs < 1) return 1;
    ToyWorld world;
    if (!ZRK::bench::BuildPile(world, toyCount)) {
        std::printf("the pictures could not be copied\n");
        return 1;
    }
    gPhysicsSettings->mParallelism = 0;
    world.Steps(ticks);
    std::vector<Toy*> island = LargestIsland(world.mScene.mToys);
    Snapshot start;
    start.Take(world.mScene);

    std::vector<std::vector<double>> times(parts.size());
    std::vector<uint64_t> hashes(parts.size());
    std::vector<int32_t> passes(parts.size());
    gPhysicsSettings->mParallelism = 1;
    for (int run = 0; run < runs; ++run) {
        for (size_t s = 0; s < parts.size(); ++s) {
            omp_set_num_threads(parts[s]);
            start.Restore(world.mScene);
            const auto begin = std::chrono::steady_clock::now();
            passes[s] = RunVelocityPassesInParts(island.data(), static_cast<int32_t>(island.size()), parts[s]);
            times[s].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            hashes[s] = HashState(world.mScene);
        }
    }
    int rows = 0;
    for (Toy* toy : island)
        rows += toy->mLineContacts.mCount + toy->mPointContacts.mCount + toy->mPiles.mCount + toy->mJoints.mCount;
    std::printf("%d toys, tick %d: largest island %zu toys, about %d rows\n", toyCount, ticks, island.size(), rows);
    for (size_t s = 0; s < parts.size(); ++s) {
        std::vector<double>& t = times[s];
        double sum = 0;
        for (double v : t) sum += v;
        std::sort(t.begin(), t.end());
        std::printf("%2d parts on %2d threads: median %7.3f ms  mean %7.3f ms  passes %3d  hash %016llx\n", parts[s],
                    parts[s], t[t.size() / 2], sum / t.size(), passes[s], static_cast<unsigned long long>(hashes[s]));
    }
    return 0;
}
