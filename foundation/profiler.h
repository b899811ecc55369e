// The statistics table: timings, counters, flags and positions written by every
// subsystem and shown on the log panel. Counters raised inside the physics
// step's parallel loops are summed per thread and added to the table with one
// atomic add per counter at the end of each chunk.
#pragma once

#include <cstdint>
#include <string>

namespace ZRK {

enum ProfilerValueType {
    kProfilerError = 0,
    kProfilerTime = 1,
    kProfilerAverageTime = 2,
    kProfilerInt = 3,
    kProfilerEmpty = 4,
    kProfilerBool = 5,
    kProfilerVectorI = 6,
    kProfilerVectorF = 7,
    kProfilerColorRGB = 8,
    kProfilerColorRGBA = 9,
    kProfilerRatio = 10,
};

// Item indices of the table.
enum ProfilerItemIndex {
    kProfilerNullItem = 0,
    kProfilerPictureResolution = 1,
    kProfilerPhysicsFrequency = 2,
    kProfilerFpsRendered = 3,
    kProfilerFramesComputed = 4,
    kProfilerParallelismEnabled = 5,
    kProfilerFrameNumber = 6,
    kProfilerLastFramePlaytime = 7,
    kProfilerFramePlaytimeAvg = 8,
    kProfilerRenderTime = 9,
    kProfilerLightsPlaytime = 10,
    kProfilerBendObjectsPlaytime = 11,
    kProfilerParticlesPlaytime = 12,
    kProfilerJointsPlaytime = 13,
    kProfilerJointsSolvePlaytime = 14,
    kProfilerToysPlaytime = 15,
    kProfilerBreakToysPlaytime = 16,
    kProfilerBreakJointsPlaytime = 17,
    kProfilerDeformationsPlaytime = 18,
    kProfilerToysStage1 = 19,  // stages 1..12 are items 19..30
    kProfilerLuaUpdateScripts = 31,
    kProfilerRenderPrepare = 32,
    kProfilerRenderStart = 33,
    kProfilerRenderProcessCommands = 34,
    kProfilerRenderEndRender = 35,
    kProfilerRenderFlipBuffer = 36,
    kProfilerToysCount = 37,
    kProfilerToysOuterPointsCount = 38,
    kProfilerToysContactsCount = 39,
    kProfilerToysPenContactsCount = 40,
    kProfilerToysLimitedVelocityCount = 41,
    kProfilerToysLimitedAngVelocityCount = 42,
    kProfilerJointsCount = 43,
    kProfilerParticleSystemsCount = 44,
    kProfilerParticlesTotalCount = 45,
    kProfilerParticlesEmittedLastFrame = 46,
    kProfilerRobotsCount = 47,
    kProfilerTerrainObjectsCount = 48,
    kProfilerLightsCount = 49,
    kProfilerSolverStepsCount = 50,
    kProfilerLineIntersectCalls = 51,
    kProfilerLineIntersectChecks = 52,
    kProfilerRandomCalls = 53,
    kProfilerBreakPolygonLastError = 54,
    kProfilerBreakPolygonCalls = 55,
    kProfilerArrayAllocate = 56,
    kProfilerArrayReallocate = 57,
    kProfilerArrayFree = 58,
    kProfilerMouseWindowPosition = 59,
    kProfilerMouseWorldPosition = 60,
    kProfilerUsedItems = 61,
    kProfilerItemCount = 512,
};

// A Time or AverageTime value: performance-counter counts.
struct ProfilerTimeRecord {
    int64_t mStart;
    int64_t mEnd;
    int64_t mElapsed;
    int64_t mSamples;
};

struct ProfilerItem {
    alignas(8) uint8_t mValue[512];  // read according to mType
    std::string mLabel;
    int mType = kProfilerError;
    bool mResetEachFrame = false;

    ProfilerItem();
    int32_t& AsInt() { return *reinterpret_cast<int32_t*>(mValue); }
    ProfilerTimeRecord& AsTime() { return *reinterpret_cast<ProfilerTimeRecord*>(mValue); }
};

class Profiler {
public:
    int64_t mFrequency = 1;
    ProfilerItem mItems[kProfilerItemCount];

    Profiler();
    ~Profiler();

    // Reads the counter frequency and sets label, type and reset flag of the used items.
    void Init();
    // Clears the items marked for clearing at the start of every pass of the main loop.
    void ResetFrame();
    // The value of an item as text, by its type.
    std::string FormatValue(int index) const;
    std::string GetLabel(int index) const;
    // Label, ": ", blanks up to the width, then the value; never cut.
    std::string FormatLine(int index, int width) const;

    // Single measurement of a stage (type 1).
    void BeginTime(int index);
    void EndTime(int index);
    // Accumulated measurement (type 2): elapsed and samples add up.
    void EndTimeAccumulate(int index);
    // Clears the whole time record of an item.
    void ClearTime(int index);
    void SetInt(int index, int32_t value);
    void SetBool(int index, bool value);
    void SetVectorI(int index, int32_t x, int32_t y);
    void SetVectorF(int index, float x, float y);

    // Elapsed counts as "1.234 ms" (whole microseconds, truncated).
    std::string FormatTime(int64_t elapsed) const;

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < kProfilerItemCount; }
};

extern Profiler* gProfiler;

// Starts and stops a timed item of the global table; nothing without one.
inline void BeginProfilerTime(int index) {
    if (gProfiler) gProfiler->BeginTime(index);
}
inline void EndProfilerTime(int index) {
    if (gProfiler) gProfiler->EndTime(index);
}

// Raises an Int item by one, atomically (into the thread's sums while they are
// on); nothing when the table does not exist.
void RaiseCounter(int index);
// Raises an Int item by an amount, as RaiseCounter.
void RaiseCounterBy(int index, int32_t amount);
// From now on the calling thread's counters go into sums of its own. The
// calls nest: the sums reach the table at the outermost EndCounterSums.
void BeginCounterSums();
// Ends one BeginCounterSums; at the outermost, adds the calling thread's sums
// into the table, one atomic add per counter raised, and ends the summing.
void EndCounterSums();

}  // namespace ZRK
