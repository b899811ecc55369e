// The worker team of the parallel loops. One loop runs at a time, started by
// the main thread. The loop's chunks are claimed one by one from a counter
// that carries the loop's number in its high half, so that a worker that wakes
// late can never claim a chunk of a later loop with the data of an earlier
// one. After a loop a worker waits spinning for a millisecond, long enough for
// the next loop of the same tick, before it sleeps on a condition variable of
// its own: waking a sleeping thread can take a good part of a millisecond on a
// virtual machine, which would cost a short loop most of its gain. The calling
// thread claims chunks itself and waits the same way while chunks that
// workers claimed are still running.
#include "scene/parallel.h"

#include <omp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/profiler.h"

namespace ZRK {

namespace {

// How long a waiting thread looks again and again before it sleeps: enough
// for the serial work between the loops of one tick, too little to hold a
// core while the program does something else.
const int64_t kSpinNanoseconds = 1000000;
// How many looks between two readings of the clock.
const int kSpinsPerClockReading = 16;
// The chunk index of a loop that is over: above every chunk count.
const uint64_t kClosed = 0x7fffffff;

int64_t Nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Spins while waiting() holds, for at most kSpinNanoseconds; true when the
// wait ended before that.
template <typename Waiting>
bool SpinWhile(const Waiting& waiting) {
    int64_t start = 0;
    for (int spin = 0; waiting(); ++spin) {
        CpuRelax();
        if (spin % kSpinsPerClockReading != 0) continue;
        const int64_t now = Nanoseconds();
        if (start == 0)
            start = now;
        else if (now - start > kSpinNanoseconds)
            return false;
    }
    return true;
}

thread_local bool tInsideLoop = false;
thread_local int32_t tWorkerIndex = 0;

// One worker's thread and the means to wake it; each on its own cache lines.
struct alignas(64) WorkerSlot {
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::atomic<bool> mSleeping{false};
};

class WorkerTeam {
public:
    ~WorkerTeam() {
        mQuit.store(true, std::memory_order_seq_cst);
        for (int32_t i = 1; i <= mThreadCount; ++i) {
            { std::lock_guard<std::mutex> lock(mSlots[i].mMutex); }
            mSlots[i].mWake.notify_one();
        }
        for (int32_t i = 1; i <= mThreadCount; ++i) mSlots[i].mThread.join();
    }

    void Run(int32_t n, int32_t chunks, int32_t team, ParallelRangeFunction function, const void* context) {
        if (Grow(team - 1) < team - 1) team = mThreadCount + 1;
        // The last loop is closed before its description is overwritten: a
        // worker that looks at it late (or a worker just started) must not
        // claim a chunk of it with the new loop's chunk count.
        mState.store((static_cast<uint64_t>(mLoop) << 32) | kClosed, std::memory_order_seq_cst);
        mFunction.store(function, std::memory_order_relaxed);
        mContext.store(context, std::memory_order_relaxed);
        mCount.store(n, std::memory_order_relaxed);
        mChunks.store(chunks, std::memory_order_relaxed);
        mTeam.store(team, std::memory_order_relaxed);
        mDone.store(0, std::memory_order_relaxed);
        const uint32_t loop = ++mLoop;
        // Chunk 0 is the calling thread's: the first objects of a loop (the
        // largest island) stay on the core whose cache holds them.
        mState.store((static_cast<uint64_t>(loop) << 32) | 1, std::memory_order_seq_cst);
        // The workers wake each other in a tree (worker k wakes 2k + 1 and
        // 2k + 2), so that the calling thread starts on the chunks at once.
        WakeChildren(0, team);

        tInsideLoop = true;
        RunClaimedChunk(0, n, chunks, function, context);
        while (RunChunk(loop)) {
        }
        tInsideLoop = false;

        // Chunks claimed by workers may still be running.
        if (!SpinWhile([&] { return mDone.load(std::memory_order_acquire) != chunks; })) {
            std::unique_lock<std::mutex> lock(mCallerMutex);
            mCallerWaiting.store(true, std::memory_order_seq_cst);
            while (mDone.load(std::memory_order_seq_cst) != chunks) mFinished.wait(lock);
            mCallerWaiting.store(false, std::memory_order_relaxed);
        }
    }

    // The team runs the loops of one calling thread at a time.
    bool TryClaim() { return !mBusy.exchange(true, std::memory_order_acquire); }
    void Release() { mBusy.store(false, std::memory_order_release); }

private:
    std::atomic<bool> mBusy{false};
    WorkerSlot mSlots[kMaxParallelThreads];  // slot 0 is the calling thread's and has no thread
    int32_t mThreadCount = 0;
    uint32_t mLoop = 0;  // written by the calling thread only
    std::atomic<bool> mQuit{false};

    // Loop number << 32 | next chunk to claim.
    alignas(64) std::atomic<uint64_t> mState{0};
    alignas(64) std::atomic<int32_t> mDone{0};
    // The calling thread's sleep while the last chunks finish.
    alignas(64) std::atomic<bool> mCallerWaiting{false};
    std::mutex mCallerMutex;
    std::condition_variable mFinished;
    // The loop's description, written before its number is published.
    alignas(64) std::atomic<ParallelRangeFunction> mFunction{nullptr};
    std::atomic<const void*> mContext{nullptr};
    std::atomic<int32_t> mCount{0};
    std::atomic<int32_t> mChunks{0};
    std::atomic<int32_t> mTeam{0};

    // Starts workers up to the count; the count there is (fewer when the
    // system refuses a thread).
    int32_t Grow(int32_t workers) {
        while (mThreadCount < workers && mThreadCount + 1 < kMaxParallelThreads) {
            const int32_t index = mThreadCount + 1;
            try {
                mSlots[index].mThread = std::thread([this, index] { Work(index); });
            } catch (...) {
                break;
            }
            ++mThreadCount;
        }
        return mThreadCount;
    }

    void Wake(int32_t index) {
        WorkerSlot& slot = mSlots[index];
        if (!slot.mSleeping.load(std::memory_order_seq_cst)) return;
        { std::lock_guard<std::mutex> lock(slot.mMutex); }
        slot.mWake.notify_one();
    }

    void WakeChildren(int32_t index, int32_t team) {
        for (int32_t child = 2 * index + 1; child <= 2 * index + 2 && child < team; ++child) Wake(child);
    }

    // Claims and runs one chunk of the given loop; false when none is left
    // (or the loop is over).
    bool RunChunk(uint32_t loop) {
        uint64_t state = mState.load(std::memory_order_acquire);
        for (;;) {
            if (static_cast<uint32_t>(state >> 32) != loop) return false;
            const int32_t chunk = static_cast<int32_t>(state & 0xffffffffu);
            const int32_t chunks = mChunks.load(std::memory_order_relaxed);
            const int32_t n = mCount.load(std::memory_order_relaxed);
            const ParallelRangeFunction function = mFunction.load(std::memory_order_relaxed);
            const void* context = mContext.load(std::memory_order_relaxed);
            if (chunk >= chunks) return false;
            if (!mState.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
                continue;
            RunClaimedChunk(chunk, n, chunks, function, context);
            return true;
        }
    }

    // Runs a chunk this thread has claimed and counts it done.
    void RunClaimedChunk(int32_t chunk, int32_t n, int32_t chunks, ParallelRangeFunction function,
                         const void* context) {
        const int32_t begin = static_cast<int32_t>(int64_t(n) * chunk / chunks);
        const int32_t end = static_cast<int32_t>(int64_t(n) * (chunk + 1) / chunks);
        BeginCounterSums();
        function(context, begin, end);
        EndCounterSums();
        if (mDone.fetch_add(1, std::memory_order_seq_cst) + 1 == chunks &&
            mCallerWaiting.load(std::memory_order_seq_cst)) {
            std::lock_guard<std::mutex> lock(mCallerMutex);
            mFinished.notify_one();
        }
    }

    uint32_t LoopNumber(std::memory_order order) const { return static_cast<uint32_t>(mState.load(order) >> 32); }

    void Work(int32_t index) {
        tInsideLoop = true;  // a loop started from a worker's body runs serially
        tWorkerIndex = index;
        WorkerSlot& slot = mSlots[index];
        uint32_t seen = 0;
        for (;;) {
            uint32_t loop = seen;
            SpinWhile([&] {
                loop = LoopNumber(std::memory_order_acquire);
                return loop == seen && !mQuit.load(std::memory_order_relaxed);
            });
            if (loop == seen) {
                std::unique_lock<std::mutex> lock(slot.mMutex);
                slot.mSleeping.store(true, std::memory_order_seq_cst);
                while ((loop = LoopNumber(std::memory_order_seq_cst)) == seen && !mQuit.load(std::memory_order_seq_cst))
                    slot.mWake.wait(lock);
                slot.mSleeping.store(false, std::memory_order_relaxed);
            }
            if (mQuit.load(std::memory_order_seq_cst)) return;
            seen = loop;
            // Only the workers the loop asked for take part.
            const int32_t team = mTeam.load(std::memory_order_relaxed);
            if (index >= team) continue;
            WakeChildren(index, team);
            while (RunChunk(loop)) {
            }
        }
    }
};

WorkerTeam& Team() {
    static WorkerTeam team;
    return team;
}

}  // namespace

int32_t GetWorkerIndex() { return tWorkerIndex; }

int32_t GetParallelThreadCount() {
    const int threads = omp_get_max_threads();
    if (threads < 1) return 1;
    return threads > kMaxParallelThreads ? kMaxParallelThreads : threads;
}

bool UseParallelLoop(int32_t n, int32_t minimum) {
    if (n < minimum || n < 2 || !gPhysicsSettings || gPhysicsSettings->mParallelism == 0 || tInsideLoop) return false;
    const int32_t threads = GetParallelThreadCount();
    // A second thread at best halves a loop, while the toys it stepped come
    // back to the calling core's cache in the serial work that follows.
    if (threads == 2 && n < kParallelMinimumTwoThreads) return false;
    return threads > 1;
}

int32_t GetParallelChunkCount(int32_t n, int32_t minimum) {
    int32_t chunks;
    if (minimum <= kParallelMinimum) {
        chunks = n / kParallelChunkMinimumHeavy;
    } else {
        chunks = GetParallelThreadCount() * 4;
        if (chunks > n / kParallelChunkMinimum) chunks = n / kParallelChunkMinimum;
    }
    return chunks < 1 ? 1 : chunks;
}

void RunParallelRanges(int32_t n, int32_t chunks, ParallelRangeFunction function, const void* context) {
    if (n <= 0) return;
    if (chunks > n) chunks = n;
    const int32_t threads = GetParallelThreadCount();
    if (chunks <= 1 || threads <= 1 || tInsideLoop) {
        function(context, 0, n);
        return;
    }
    // One loop at a time: a loop started on another thread while the team is
    // busy runs there, serially.
    WorkerTeam& team = Team();
    if (!team.TryClaim()) {
        function(context, 0, n);
        return;
    }
    team.Run(n, chunks, threads < chunks ? threads : chunks, function, context);
    team.Release();
}

}  // namespace ZRK
