// The parallel loops of the physics tick, switched off by the physics
// settings' parallelism byte. A loop's objects are split into contiguous
// chunks, run by a team of worker threads together with the calling thread;
// a body must change only the object of its own index, so the results never
// depend on which thread runs which chunk, nor on how many threads there are.
//
// A loop pays for its threads only with enough work: loops over fewer
// objects than their threshold (a fixed number per loop, never a measured
// one) run on the calling thread in index order. Workers wait spinning for a
// millisecond after a loop (the next loop of a tick finds them awake) and then
// sleep, whatever OMP_WAIT_POLICY says; the calling thread never waits for a
// worker that has not started: it takes the chunks no worker has claimed, so
// a loaded machine costs a loop no more than running it serially.
#pragma once

#include <cstdint>

#include "scene/physics_settings.h"

namespace ZRK {

// The fewest objects for which a loop goes to the team, by the work of its
// body. Waking the team costs tens of microseconds, and a worker that loses
// its core in the middle of a chunk holds the loop up for a time slice, so a
// loop pays only when its serial run takes a millisecond or so:
// heavy bodies (casts of a whole outline, dents, an island's velocity passes);
const int32_t kParallelMinimum = 64;
// light bodies (one sweep over a toy's outline or contacts, about a microsecond);
const int32_t kParallelMinimumLight = 1024;
// light bodies of a loop that follows another loop at once, while the team's
// workers still wait spinning and so start at once;
const int32_t kParallelMinimumFollowing = 128;
// bodies of a few arithmetic operations.
const int32_t kParallelMinimumTiny = 4096;
// With a team of two threads, no loop of fewer objects goes to the team.
const int32_t kParallelMinimumTwoThreads = 256;
// The fewest objects of one chunk: a few of a heavy loop, whose chunks are
// claimed one by one so that a worker that loses its core in the middle of
// one holds back as little as possible; more of a light one.
const int32_t kParallelChunkMinimumHeavy = 2;
const int32_t kParallelChunkMinimum = 16;
// The most threads of the team, the calling thread included.
const int32_t kMaxParallelThreads = 64;

// Tells the core that the thread waits spinning (one pause instruction).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The threads a parallel loop may use, the calling thread included: the
// OpenMP thread setting (omp_set_num_threads, OMP_NUM_THREADS), at most
// kMaxParallelThreads.
int32_t GetParallelThreadCount();

// 0 on the calling thread (and wherever no parallel loop runs), 1.. on the
// team's workers.
int32_t GetWorkerIndex();

// True when a loop over n objects should run on the team: parallelism on, at
// least `minimum` objects, more than one thread, and not already inside a
// parallel loop (nested loops run serially).
bool UseParallelLoop(int32_t n, int32_t minimum = kParallelMinimum);

// The function a chunk runs: objects begin..end-1 of the loop.
using ParallelRangeFunction = void (*)(const void* context, int32_t begin, int32_t end);

// Splits n objects into `chunks` contiguous ranges (chunk k is n*k/chunks up
// to n*(k+1)/chunks) and runs them on the team and the calling thread;
// returns when every range is done. Statistics counters raised inside are
// summed per thread and added to the table once per chunk.
void RunParallelRanges(int32_t n, int32_t chunks, ParallelRangeFunction function, const void* context);

// The chunk count of a loop over n objects of the given threshold: for heavy
// loops chunks of kParallelChunkMinimumHeavy objects, for the others a few
// chunks per thread of at least kParallelChunkMinimum objects each.
int32_t GetParallelChunkCount(int32_t n, int32_t minimum = kParallelMinimum);

// Runs body(begin, end) over contiguous ranges covering 0..n-1: on the team
// when UseParallelLoop(n, minimum), else once over the whole range.
template <typename Body>
void ParallelRanges(int32_t n, const Body& body, int32_t minimum = kParallelMinimum) {
    if (n <= 0) return;
    if (!UseParallelLoop(n, minimum)) {
        body(0, n);
        return;
    }
    RunParallelRanges(
        n, GetParallelChunkCount(n, minimum),
        [](const void* context, int32_t begin, int32_t end) { (*static_cast<const Body*>(context))(begin, end); },
        &body);
}

// Runs body(i) for i in 0..n-1: in index order on the calling thread when the
// loop is too small or parallelism is off, otherwise on the team.
template <typename Body>
void ParallelFor(int32_t n, const Body& body, int32_t minimum = kParallelMinimum) {
    ParallelRanges(
        n,
        [&body](int32_t begin, int32_t end) {
            for (int32_t i = begin; i < end; ++i) body(i);
        },
        minimum);
}

}  // namespace ZRK
