/*
 * Exercises the profiler table: its labels and types, the per-frame reset, the conversion of
 * values to text, and counters raised from several threads. Each test works on a LocalProfiler,
 * which swaps a fresh table into the global pointer, because RaiseCounter takes no table and the
 * tests expect its effect in the local one. Time texts are checked on records filled in by hand,
 * since real clock readings differ from run to run. The counter tests follow a count from
 * RaiseCounter, through the private sums when these are open, into the table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/profiler.h"

using namespace ZRK;

namespace {

// A table of its own, so that the global one the engine writes is left alone.
// Constructing a Profiler takes over the global pointer, so it is given back.
struct LocalProfiler {
    // Must stay declared before mTable: members are initialized in declaration order, and creating
    // the new Profiler overwrites gProfiler. The other way round, the new table would be saved and
    // put back after its own deletion.
    Profiler* mSaved = gProfiler;
    Profiler* mTable = new Profiler();
    LocalProfiler() {
        mTable->Init();
        mTable->mFrequency = 1000000;  // one count per microsecond
    }
    ~LocalProfiler() {
        // The pointer is put back last, so the earlier table is in place whatever the deletion
        // does to the global.
        delete mTable;
        gProfiler = mSaved;
    }
    Profiler& operator*() { return *mTable; }
    Profiler* operator->() { return mTable; }
};

// Fills in a finished measurement without using the clock. At the frequency set by LocalProfiler
// the elapsed count is in microseconds, so 500 reads as "0.500 ms". The start of 100 is arbitrary;
// only the difference between end and start has to match.
void SetElapsed(Profiler& p, int index, int64_t elapsed, int64_t samples) {
    ProfilerTimeRecord& t = p.mItems[index].AsTime();
    t.mStart = 100;
    t.mEnd = 100 + elapsed;
    t.mElapsed = elapsed;
    t.mSamples = samples;
}

}  // namespace

TEST(Profiler, InitLabelsTypesAndResetFlags) {
    ASSERT_NE(gProfiler, nullptr);  // created before main like the program's
    LocalProfiler p;
    const struct {
        int index;
        int type;
        const char* label;
    } kCases[] = {{0, kProfilerError, "NULL ITEM!"},
                  {1, kProfilerVectorI, "Picture resolution"},
                  {5, kProfilerBool, "parallelism enabled"},
                  {8, kProfilerAverageTime, "frame playtime avg"},
                  {19, kProfilerTime, "toys playtime 1"},
                  {30, kProfilerTime, "toys playtime 12"},
                  {31, kProfilerTime, "lua update scripts"},
                  {40, kProfilerInt, "toys pen. contacts count"},
                  {53, kProfilerInt, "random number generate calls last frame"},
                  {58, kProfilerInt, "Array free calls since last frame start"},
                  {60, kProfilerVectorF, "mouse position in game world"},
                  {61, kProfilerError, ""},
                  {511, kProfilerError, ""}};
    for (const auto& c : kCases) {
        EXPECT_EQ(p->GetLabel(c.index), c.label) << c.index;
        EXPECT_EQ(p->mItems[c.index].mType, c.type) << c.index;
    }
    for (int i = 0; i < kProfilerItemCount; ++i) {
        // These are the flagged indices written out as numbers, so moving an item in the table
        // fails here. Index 55 lies among them but is not flagged.
        bool flagged = i == 54 || i == 56 || i == 57 || i == 58;
        EXPECT_EQ(p->mItems[i].mResetEachFrame, flagged) << i;
        if (i < kProfilerUsedItems) {
            EXPECT_FALSE(p->GetLabel(i).empty()) << i;
        }
    }
    EXPECT_EQ(p->GetLabel(-1), "");
    EXPECT_EQ(p->GetLabel(512), "");
}

TEST(Profiler, ResetFrameClearsOnlyFlaggedItems) {
    LocalProfiler p;
    p->SetInt(kProfilerArrayAllocate, 17);
    p->SetInt(kProfilerBreakPolygonLastError, 3);
    p->SetInt(kProfilerToysCount, 9);
    SetElapsed(*p, kProfilerRenderTime, 500, 1);
    p->mItems[kProfilerArrayAllocate].mValue[8] = 0x5A;  // beyond the two words cleared
    p->ResetFrame();
    EXPECT_EQ(p->mItems[kProfilerArrayAllocate].AsInt(), 0);
    EXPECT_EQ(p->mItems[kProfilerBreakPolygonLastError].AsInt(), 0);
    EXPECT_EQ(p->mItems[kProfilerArrayAllocate].mValue[8], 0x5A);
    EXPECT_EQ(p->mItems[kProfilerToysCount].AsInt(), 9);
    // This item has no reset flag yet, so its 500 counts survive the reset.
    EXPECT_EQ(p->FormatValue(kProfilerRenderTime), "0.500 ms");

    // A flagged time item loses its whole record.
    p->mItems[kProfilerRenderTime].mResetEachFrame = true;
    p->ResetFrame();
    ProfilerTimeRecord& t = p->mItems[kProfilerRenderTime].AsTime();
    EXPECT_EQ(t.mStart, 0);
    EXPECT_EQ(t.mEnd, 0);
    EXPECT_EQ(t.mElapsed, 0);
    EXPECT_EQ(t.mSamples, 0);
}

TEST(Profiler, TimeTexts) {
    LocalProfiler p;
    const struct {
        int64_t elapsed;
        const char* text;
    } kCases[] = {{999, "0.999 ms"}, {1000, "1.000 ms"}, {1234, "1.234 ms"}, {5, "0.005 ms"},
                  {0, "0.000 ms"},   {16666, "16.666 ms"}};
    for (const auto& c : kCases) {
        SetElapsed(*p, kProfilerRenderTime, c.elapsed, 1);
        EXPECT_EQ(p->FormatValue(kProfilerRenderTime), c.text) << c.elapsed;
    }
    // Counts are converted with the counter's frequency and truncated.
    p->mFrequency = 1000000000;
    // 1999999 counts at 1000000000 per second are 1999.999 microseconds. Truncation gives 1999 and
    // so "1.999 ms", where rounding would show "2.000 ms".
    SetElapsed(*p, kProfilerRenderTime, 1999999, 1);
    EXPECT_EQ(p->FormatValue(kProfilerRenderTime), "1.999 ms");
    // A long span does not overflow the conversion.
    SetElapsed(*p, kProfilerRenderTime, int64_t(3600) * 1000000000, 1);
    // One hour at this frequency is 3.6e12 counts, far beyond 32 bits, and equals 3600000
    // milliseconds.
    EXPECT_EQ(p->FormatValue(kProfilerRenderTime), "3600000.000 ms");
}

TEST(Profiler, AverageTime) {
    LocalProfiler p;
    SetElapsed(*p, kProfilerFramePlaytimeAvg, 9000, 4);
    // 9000 microseconds over 4 samples average 2250, shown as "2.250 ms".
    EXPECT_EQ(p->FormatValue(kProfilerFramePlaytimeAvg), "2.250 ms");
    p->ClearTime(kProfilerFramePlaytimeAvg);
    EXPECT_EQ(p->FormatValue(kProfilerFramePlaytimeAvg), "0.000 ms");
    SetElapsed(*p, kProfilerFramePlaytimeAvg, 500, 0);  // no samples: no division
    EXPECT_EQ(p->FormatValue(kProfilerFramePlaytimeAvg), "0.000 ms");

    // Measured for real: elapsed and samples add up.
    p->ClearTime(kProfilerFramePlaytimeAvg);
    // The spans are empty and may last less than one clock count, so the sample count is checked
    // exactly but the elapsed sum only for not being negative.
    for (int i = 0; i < 3; ++i) {
        p->BeginTime(kProfilerFramePlaytimeAvg);
        p->EndTimeAccumulate(kProfilerFramePlaytimeAvg);
    }
    EXPECT_EQ(p->mItems[kProfilerFramePlaytimeAvg].AsTime().mSamples, 3);
    EXPECT_GE(p->mItems[kProfilerFramePlaytimeAvg].AsTime().mElapsed, 0);
    p->BeginTime(kProfilerRenderTime);
    p->EndTime(kProfilerRenderTime);
    const ProfilerTimeRecord& t = p->mItems[kProfilerRenderTime].AsTime();
    // EndTime stores just the span it closes and one sample, unlike EndTimeAccumulate, which adds
    // to what is there.
    EXPECT_EQ(t.mElapsed, t.mEnd - t.mStart);
    EXPECT_EQ(t.mSamples, 1);
}

TEST(Profiler, ValueTextsByType) {
    LocalProfiler p;
    ProfilerItem& scratch = p->mItems[100];
    // Changes only the type and formats the bytes already stored, so a value has to be set before
    // the call. That also lets one stored value be shown under two types, as with the integer pair
    // and the ratio.
    auto show = [&](int type) {
        scratch.mType = type;
        return p->FormatValue(100);
    };
    EXPECT_EQ(p->FormatValue(0), "#error");
    EXPECT_EQ(show(kProfilerEmpty), "");
    // A type number that the formatter does not know gives an empty text, not the "#error" of the
    // error type.
    EXPECT_EQ(show(42), "");
    p->SetInt(100, -12);
    EXPECT_EQ(show(kProfilerInt), "-12");
    p->SetBool(100, true);
    EXPECT_EQ(show(kProfilerBool), "Yes");
    p->SetBool(100, false);
    EXPECT_EQ(show(kProfilerBool), "No");
    p->SetVectorI(100, 1024, -768);
    EXPECT_EQ(show(kProfilerVectorI), "1024,-768");
    EXPECT_EQ(show(kProfilerRatio), "1024/-768");
    p->SetVectorF(100, 1.5f, -0.25f);
    EXPECT_EQ(show(kProfilerVectorF), "1.5000,-0.2500");
    p->SetVectorF(100, 2.0f, 0.0f);
    // Components without a fraction lose their decimals; the pair above keeps four.
    EXPECT_EQ(show(kProfilerVectorF), "2,0");
    const uint8_t rgba[4] = {255, 0, 128, 7};
    std::memcpy(scratch.mValue, rgba, 4);
    // The colour is read byte by byte in memory order. The fourth byte, 7, appears only in the
    // RGBA form.
    EXPECT_EQ(show(kProfilerColorRGB), "255,0,128");
    EXPECT_EQ(show(kProfilerColorRGBA), "255,0,128,7");
    EXPECT_EQ(p->FormatValue(-1), "");
    EXPECT_EQ(p->FormatValue(512), "");
}

TEST(Profiler, FormatLine) {
    LocalProfiler p;
    p->SetInt(kProfilerFpsRendered, 60);
    std::string line = p->FormatLine(kProfilerFpsRendered, 30);
    // The label with its colon and space takes 16 characters and the value 2, so 12 spaces between
    // them fill the width of 30.
    EXPECT_EQ(line, "FPS (rendered): " + std::string(12, ' ') + "60");
    EXPECT_EQ(line.size(), 30u);
    // A line longer than the width is not cut.
    EXPECT_EQ(p->FormatLine(kProfilerFpsRendered, 5), "FPS (rendered): 60");
    EXPECT_EQ(p->FormatLine(kProfilerNullItem, 0), "NULL ITEM!: #error");
}

TEST(Profiler, CountersFromParallelLoopsAreExact) {
    LocalProfiler p;
    // Eight threads raise one shared counter, and the total is 800000 only if no add is lost.
    // Built without OpenMP the loop runs on one thread and the total stays the same.
    const int kPerThread = 100000;
#pragma omp parallel for num_threads(8) schedule(static)
    for (int thread = 0; thread < 8; ++thread)
        for (int i = 0; i < kPerThread; ++i) RaiseCounter(kProfilerLineIntersectCalls);
    EXPECT_EQ(p->mItems[kProfilerLineIntersectCalls].AsInt(), 8 * kPerThread);
    RaiseCounter(-1);  // ignored
    // This is one past the last valid index. Nothing is compared afterwards; the two calls only
    // have to return without harm.
    RaiseCounter(kProfilerItemCount);
}

// Counters raised while a thread sums them privately reach the table, in
// one add per counter, only when the (outermost) summing ends; threads
// summing at once add up exactly.
TEST(Profiler, CounterSumsReachTheTableWhenTheyEnd) {
    LocalProfiler p;
    BeginCounterSums();
    for (int i = 0; i < 5; ++i) RaiseCounter(kProfilerSolverStepsCount);
    RaiseCounterBy(kProfilerSolverStepsCount, 3);
    RaiseCounter(kProfilerLineIntersectChecks);
    // The eight raises, five single ones and one of three, are still held privately, so the table
    // shows zero until the sums end.
    EXPECT_EQ(p->mItems[kProfilerSolverStepsCount].AsInt(), 0);
    EndCounterSums();
    EXPECT_EQ(p->mItems[kProfilerSolverStepsCount].AsInt(), 8);
    EXPECT_EQ(p->mItems[kProfilerLineIntersectChecks].AsInt(), 1);
    RaiseCounter(kProfilerSolverStepsCount);  // straight into the table again
    EXPECT_EQ(p->mItems[kProfilerSolverStepsCount].AsInt(), 9);
    // This end has no matching begin. It must not upset the nesting depth, because the next begin
    // below has to count as the outermost one again.
    EndCounterSums();  // nothing left to add
    EXPECT_EQ(p->mItems[kProfilerSolverStepsCount].AsInt(), 9);

    // Nested summing (a parallel loop's chunk inside a stage that sums)
    // reaches the table at the outermost end only.
    BeginCounterSums();
    RaiseCounter(kProfilerSolverStepsCount);
    BeginCounterSums();
    RaiseCounterBy(kProfilerSolverStepsCount, 2);
    EndCounterSums();
    // The inner end leaves the pending 1 + 2 where they are; the outer end then adds them to 9,
    // which makes 12.
    EXPECT_EQ(p->mItems[kProfilerSolverStepsCount].AsInt(), 9);
    EndCounterSums();
    EXPECT_EQ(p->mItems[kProfilerSolverStepsCount].AsInt(), 12);

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            // Many short rounds make the threads add to the table over and over while others do
            // the same. A single round each would give a lost add little chance to show.
            for (int round = 0; round < 100; ++round) {
                BeginCounterSums();
                for (int i = 0; i < 1000; ++i) RaiseCounter(kProfilerLineIntersectCalls);
                EndCounterSums();
            }
        });
    // The total is read only after the joins, when every thread has ended its last sum.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(p->mItems[kProfilerLineIntersectCalls].AsInt(), 8 * 100 * 1000);
}
