#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <vector>

#include "foundation/profiler.h"
#include "scene/parallel.h"
#include "scene/physics_settings.h"

using namespace ZRK;

namespace {

// Sets the parallelism byte and the thread count for one test and puts both back.
class ParallelSetting {
public:
    ParallelSetting(uint8_t parallelism, int threads)
        : mParallelism(gPhysicsSettings->mParallelism), mThreads(omp_get_max_threads()) {
        gPhysicsSettings->mParallelism = parallelism;
        omp_set_num_threads(threads);
    }
    ~ParallelSetting() {
        gPhysicsSettings->mParallelism = mParallelism;
        omp_set_num_threads(mThreads);
    }

private:
    uint8_t mParallelism;
    int mThreads;
};

}  // namespace

// Every index is visited exactly once, whatever the size of the loop, its
// threshold and the thread count, and loops below their threshold, with
// parallelism off or on one thread run on the calling thread in index order.
TEST(ParallelTest, EveryIndexOnceAndSmallLoopsInOrder) {
    struct Case {
        uint8_t parallelism;
        int threads;
        int32_t n;
        int32_t minimum;
        bool team;  // expected to go to the team
    } cases[] = {
        {1, 8, 0, kParallelMinimum, false},     {1, 8, 1, kParallelMinimum, false},
        {1, 8, 63, kParallelMinimum, false},    {1, 8, 64, kParallelMinimum, true},
        {1, 8, 1000, kParallelMinimum, true},   {1, 3, 1001, 2, true},
        {1, 8, 500, kParallelMinimumLight, false}, {0, 8, 1000, kParallelMinimum, false},
        {1, 1, 1000, kParallelMinimum, false},  {1, 64, 5000, kParallelMinimum, true},
        // With two threads a loop needs more objects.
        {1, 2, 200, kParallelMinimum, false},   {1, 2, kParallelMinimumTwoThreads, kParallelMinimum, true},
        {1, 2, 200, 2, false},                  {1, 3, 200, kParallelMinimum, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " objects, threshold " + std::to_string(c.minimum) + ", " +
                     std::to_string(c.threads) + " threads, parallelism " + std::to_string(c.parallelism));
        ParallelSetting setting(c.parallelism, c.threads);
        EXPECT_EQ(UseParallelLoop(c.n, c.minimum), c.team);
        std::vector<std::atomic<int>> visits(c.n);
        for (auto& v : visits) v = 0;
        std::vector<int32_t> order;
        ParallelFor(
            c.n,
            [&](int32_t i) {
                visits[i]++;
                if (!c.team) order.push_back(i);
            },
            c.minimum);
        for (int32_t i = 0; i < c.n; ++i) ASSERT_EQ(visits[i].load(), 1) << "index " << i;
        if (!c.team) {
            for (int32_t i = 0; i < c.n; ++i) ASSERT_EQ(order[i], i);
        }
    }
}

// The ranges of a loop are contiguous and cover it without overlap; a loop
// started inside a loop's body runs there, serially.
TEST(ParallelTest, RangesCoverTheLoopAndNestedLoopsRunInPlace) {
    ParallelSetting setting(1, 8);
    const int32_t n = 4000;
    std::vector<std::atomic<int>> visits(n);
    for (auto& v : visits) v = 0;
    std::atomic<int> ranges{0};
    std::atomic<int> nestedOnTeam{0};
    ParallelRanges(n, [&](int32_t begin, int32_t end) {
        ASSERT_LE(0, begin);
        ASSERT_LT(begin, end);
        ASSERT_LE(end, n);
        ++ranges;
        if (UseParallelLoop(1000)) ++nestedOnTeam;
        for (int32_t i = begin; i < end; ++i) visits[i]++;
    });
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(visits[i].load(), 1) << "index " << i;
    EXPECT_EQ(ranges.load(), GetParallelChunkCount(n));
    EXPECT_GT(ranges.load(), 1);
    EXPECT_EQ(nestedOnTeam.load(), 0);
}

// Counters raised inside the loops, many loops in a row and with changing
// thread counts, add up exactly.
TEST(ParallelTest, CountersRaisedInLoopsAddUp) {
    ParallelSetting setting(1, 8);
    const int32_t before = gProfiler->mItems[kProfilerLineIntersectCalls].AsInt();
    int64_t expected = 0;
    for (int loop = 0; loop < 200; ++loop) {
        omp_set_num_threads(1 + loop % 8);
        const int32_t n = 64 + loop * 7;
        ParallelFor(n, [](int32_t i) {
            RaiseCounter(kProfilerLineIntersectCalls);
            RaiseCounterBy(kProfilerLineIntersectCalls, i % 3);
        });
        for (int32_t i = 0; i < n; ++i) expected += 1 + i % 3;
    }
    EXPECT_EQ(gProfiler->mItems[kProfilerLineIntersectCalls].AsInt() - before, expected);
}
