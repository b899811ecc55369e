// A tick of a warmed-up scene allocates nothing for itself: every heap call of
// the program (malloc and its kin, and so operator new) is counted while the
// counting is on, on every thread, the team of the parallel loops included.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "foundation/profiler.h"
#include "scene/physics_settings.h"
#include "tests/support/toy_world.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<long> gFrees{0};

inline void CountAllocation() {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The program's heap calls, counted and passed on to the C library's own.
extern "C" void* malloc(size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    CountAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, size_t size) {
    CountAllocation();
    return __libc_realloc(pointer, size);
}
extern "C" void* memalign(size_t alignment, size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) {
    CountAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return 12;  // ENOMEM
    *out = pointer;
    return 0;
}
extern "C" void free(void* pointer) {
    if (pointer && gCounting.load(std::memory_order_relaxed)) gFrees.fetch_add(1, std::memory_order_relaxed);
    __libc_free(pointer);
}

using namespace ZRK;
using ZRK::test::ToyWorld;

namespace {

// Heap calls made while it lives.
class HeapCount {
public:
    HeapCount() {
        gAllocations = 0;
        gFrees = 0;
        gCounting = true;
    }
    ~HeapCount() { gCounting = false; }
    long Allocations() const { return gAllocations.load(); }
    long Frees() const { return gFrees.load(); }
};

// A pile of toys, more than the parallel loops' smallest, settled in a
// walled box for a while, so that their contact lists, piles, cell lists and
// solver rows have all the room they need.
void BuildPile(ToyWorld& world, int toys) {
    ASSERT_TRUE(world.UsePictures(ZRK::test::NewToyPictures()));
    world.AddTerrainBox(-700, 0, 700, 200);
    world.AddTerrainBox(-800, -2000, -600, 0);
    world.AddTerrainBox(600, -2000, 800, 0);
    for (int i = 0; i < toys; ++i) {
        const VectorF at(-550.0f + 100.0f * (i % 12) + 9.0f * ((i / 12) % 3), -60.0f - 90.0f * (i / 12));
        Toy* toy = world.AddToy(ZRK::test::kNewToyPictures[i % ZRK::test::kNewToyPictureCount], at, 0.37f * i,
                                0.1f * (i % 3), VectorF(15.0f * (i % 5 - 2), 0));
        ASSERT_NE(toy, nullptr);
        toy->mAllowSleep = 0;  // every stage keeps working on every toy
    }
}

}  // namespace

// With the parallel loops off and on, on one thread and on several, the ticks
// of the settled pile free nothing (no buffer of a tick's own), and the only
// heap calls are the few of an array whose room grows to a new largest count
// (a toy pressing into more piles than ever before). The window leaves out
// the ticks that add a sample to the run's determinism history.
TEST(TickAllocationTest, WarmedUpTicksAllocateNothing) {
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    const int threads = omp_get_max_threads();
    struct Setting {
        uint8_t parallelism;
        int threads;
    } settings[] = {{0, 1}, {1, 4}, {1, 8}};
    for (const Setting& setting : settings) {
        SCOPED_TRACE(std::to_string(setting.parallelism) + " / " + std::to_string(setting.threads) + " threads");
        gPhysicsSettings->mParallelism = setting.parallelism;
        omp_set_num_threads(setting.threads);
        ToyWorld world;
        BuildPile(world, 80);
        world.Steps(600);  // the sample of tick 600 is taken
        ASSERT_EQ(world.mScene.mTick, 600);
        const int32_t toys = world.mScene.mToys.GetCount();
        const int32_t growths = gProfiler->mItems[kProfilerArrayAllocate].AsInt() +
                                gProfiler->mItems[kProfilerArrayReallocate].AsInt();
        long allocations = 0, frees = 0;
        {
            HeapCount count;
            world.Steps(99);  // up to tick 699
            allocations = count.Allocations();
            frees = count.Frees();
        }
        const int32_t grown = gProfiler->mItems[kProfilerArrayAllocate].AsInt() +
                              gProfiler->mItems[kProfilerArrayReallocate].AsInt() - growths;
        EXPECT_EQ(frees, 0);
        EXPECT_EQ(allocations, grown);
        EXPECT_LE(allocations, 5);
        EXPECT_EQ(world.mScene.mToys.GetCount(), toys);  // nothing broke meanwhile
    }
    gPhysicsSettings->mParallelism = parallelism;
    omp_set_num_threads(threads);
}
