/*
 * Keeps a table of labelled measurements and turns them into text. Init gives the items their
 * label, type and reset flag; the setters and timers then write raw bytes into an item's mValue,
 * and FormatValue reads them back by the item's type, so the writer used must suit that type.
 * Counters reach the table through gProfiler and may be raised from several threads: either added
 * atomically at once, or summed per thread between BeginCounterSums and EndCounterSums and added
 * together at the end.
 */
#include "foundation/profiler.h"

#include <cstring>

#include "foundation/os_time.h"
#include "foundation/text.h"

namespace ZRK {

Profiler* gProfiler = nullptr;

namespace {

struct ItemSetup {
    int mIndex;
    int mType;
    const char* mLabel;
    bool mResetEachFrame;
};

// Each row names its item, so the order of rows does not matter. The last column marks the items
// that ResetFrame clears; the others hold their value until it is next written.
const ItemSetup kItemSetups[] = {
    {kProfilerNullItem, kProfilerError, "NULL ITEM!", false},
    {kProfilerPictureResolution, kProfilerVectorI, "Picture resolution", false},
    {kProfilerPhysicsFrequency, kProfilerInt, "Physics frequency", false},
    {kProfilerFpsRendered, kProfilerInt, "FPS (rendered)", false},
    {kProfilerFramesComputed, kProfilerInt, "frames computed", false},
    {kProfilerParallelismEnabled, kProfilerBool, "parallelism enabled", false},
    {kProfilerFrameNumber, kProfilerInt, "frame number", false},
    {kProfilerLastFramePlaytime, kProfilerTime, "last frame playtime", false},
    {kProfilerFramePlaytimeAvg, kProfilerAverageTime, "frame playtime avg", false},
    {kProfilerRenderTime, kProfilerTime, "render time", false},
    {kProfilerLightsPlaytime, kProfilerTime, "lights playtime", false},
    {kProfilerBendObjectsPlaytime, kProfilerTime, "bend objects playtime", false},
    {kProfilerParticlesPlaytime, kProfilerTime, "particles playtime", false},
    {kProfilerJointsPlaytime, kProfilerTime, "joints playtime", false},
    {kProfilerJointsSolvePlaytime, kProfilerTime, "joints solve playtime", false},
    {kProfilerToysPlaytime, kProfilerTime, "toys playtime", false},
    {kProfilerBreakToysPlaytime, kProfilerTime, "break toys playtime", false},
    {kProfilerBreakJointsPlaytime, kProfilerTime, "break joints playtime", false},
    {kProfilerDeformationsPlaytime, kProfilerTime, "deformations playtime", false},
    // items 19..30, the toy step's stages, are set up in Init
    {kProfilerLuaUpdateScripts, kProfilerTime, "lua update scripts", false},
    {kProfilerRenderPrepare, kProfilerTime, "render prepare", false},
    {kProfilerRenderStart, kProfilerTime, "render start", false},
    {kProfilerRenderProcessCommands, kProfilerTime, "render process commands", false},
    {kProfilerRenderEndRender, kProfilerTime, "render end render", false},
    {kProfilerRenderFlipBuffer, kProfilerTime, "render flip buffer", false},
    {kProfilerToysCount, kProfilerInt, "toys count", false},
    {kProfilerToysOuterPointsCount, kProfilerInt, "toys outer points count", false},
    {kProfilerToysContactsCount, kProfilerInt, "toys contacts count", false},
    {kProfilerToysPenContactsCount, kProfilerInt, "toys pen. contacts count", false},
    {kProfilerToysLimitedVelocityCount, kProfilerInt, "toys limited velocity count", false},
    {kProfilerToysLimitedAngVelocityCount, kProfilerInt, "toys limited ang velocity count", false},
    {kProfilerJointsCount, kProfilerInt, "joints count", false},
    {kProfilerParticleSystemsCount, kProfilerInt, "particle systems count", false},
    {kProfilerParticlesTotalCount, kProfilerInt, "particles total count", false},
    {kProfilerParticlesEmittedLastFrame, kProfilerInt, "particles emitted last frame", false},
    {kProfilerRobotsCount, kProfilerInt, "robots count", false},
    {kProfilerTerrainObjectsCount, kProfilerInt, "terrain objects count", false},
    {kProfilerLightsCount, kProfilerInt, "lights count", false},
    {kProfilerSolverStepsCount, kProfilerInt, "solver steps count", false},
    {kProfilerLineIntersectCalls, kProfilerInt, "line intersect function calls in last frame", false},
    {kProfilerLineIntersectChecks, kProfilerInt, "line intersect function checks in last frame", false},
    {kProfilerRandomCalls, kProfilerInt, "random number generate calls last frame", false},
    {kProfilerBreakPolygonLastError, kProfilerInt, "last error in BreakPolygon function", true},
    {kProfilerBreakPolygonCalls, kProfilerInt, "BreakPolygon function calls last frame", false},
    {kProfilerArrayAllocate, kProfilerInt, "Array allocate calls since last frame start", true},
    {kProfilerArrayReallocate, kProfilerInt, "Array reallocate calls since last frame start", true},
    {kProfilerArrayFree, kProfilerInt, "Array free calls since last frame start", true},
    {kProfilerMouseWindowPosition, kProfilerVectorI, "mouse position in window", false},
    {kProfilerMouseWorldPosition, kProfilerVectorF, "mouse position in game world", false},
};

// Copying the bytes out avoids alignment and aliasing rules on the raw buffer. The offset is in
// bytes, so the second of two 32-bit values is at 4.
template <typename T>
T ReadValue(const uint8_t* value, int offset) {
    T result;
    std::memcpy(&result, value + offset, sizeof(T));
    return result;
}

}  // namespace

// Zero bytes read as a zero number, time or flag, so an item can be formatted before its first
// write.
ProfilerItem::ProfilerItem() { std::memset(mValue, 0, sizeof(mValue)); }

// The newest profiler takes over the counters.
Profiler::Profiler() { gProfiler = this; }

Profiler::~Profiler() {
    // Destroying an older profiler must not detach a newer one that has since taken over.
    if (gProfiler == this) gProfiler = nullptr;
}

void Profiler::Init() {
    // FormatTime divides by this frequency and prints zero while it is not positive.
    mFrequency = QueryPerformanceFrequency();
    for (const ItemSetup& setup : kItemSetups) {
        ProfilerItem& item = mItems[setup.mIndex];
        item.mLabel = setup.mLabel;
        item.mType = setup.mType;
        item.mResetEachFrame = setup.mResetEachFrame;
    }
    for (int stage = 1; stage <= 12; ++stage) {
        // The twelve stage items must have consecutive indices: stage 1 is kProfilerToysStage1
        // itself and stage 12 lies 11 places after it.
        ProfilerItem& item = mItems[kProfilerToysStage1 + stage - 1];
        item.mLabel = "toys playtime " + IntToString(stage);
        item.mType = kProfilerTime;
        item.mResetEachFrame = false;
    }
}

void Profiler::ResetFrame() {
    for (int i = 0; i < kProfilerUsedItems; ++i) {
        ProfilerItem& item = mItems[i];
        if (!item.mResetEachFrame) continue;
        // Times need their whole record cleared, start and sample count included; for the other
        // types the first eight bytes cover the largest value, a pair of 32-bit numbers.
        if (item.mType == kProfilerTime || item.mType == kProfilerAverageTime)
            std::memset(item.mValue, 0, sizeof(ProfilerTimeRecord));
        else
            std::memset(item.mValue, 0, 2 * sizeof(int32_t));
    }
}

// Whole seconds and the remainder are scaled apart. At 1000000000 counts per second, 2001234567
// gives 2000000 + 1234 = 2001234 microseconds, printed as "2001.234 ms"; fractions of a
// microsecond are dropped.
std::string Profiler::FormatTime(int64_t elapsed) const {
    if (mFrequency <= 0) return "0.000 ms";
    // elapsed * 1000000 / frequency without overflowing for long spans.
    int64_t micros = (elapsed / mFrequency) * 1000000 + (elapsed % mFrequency) * 1000000 / mFrequency;
    std::string sign;
    // The sign is kept apart because the whole milliseconds may be 0 and would lose it: -500
    // microseconds must print as "-0.500 ms".
    if (micros < 0) {
        sign = "-";
        micros = -micros;
    }
    // The cap keeps the whole milliseconds within int32_t for the cast below; the longest time
    // printed is 2147483647.999 ms.
    const int64_t kLongest = static_cast<int64_t>(2147483647) * 1000 + 999;
    if (micros > kLongest) micros = kLongest;
    return sign + IntToString(static_cast<int32_t>(micros / 1000)) + "." +
           IntToStringPadded(static_cast<int32_t>(micros % 1000), 3) + " ms";
}

std::string Profiler::FormatValue(int index) const {
    if (!IsValidIndex(index)) return std::string();
    const ProfilerItem& item = mItems[index];
    const uint8_t* v = item.mValue;
    switch (item.mType) {
        case kProfilerError:
            return "#error";
        case kProfilerTime:
            return FormatTime(ReadValue<ProfilerTimeRecord>(v, 0).mElapsed);
        case kProfilerAverageTime: {
            ProfilerTimeRecord t = ReadValue<ProfilerTimeRecord>(v, 0);
            // Without samples there is nothing to divide by, so the average reads as zero.
            if (t.mElapsed <= 0 || t.mSamples <= 0) return FormatTime(0);
            return FormatTime(t.mElapsed / t.mSamples);
        }
        case kProfilerInt:
            return IntToString(ReadValue<int32_t>(v, 0));
        case kProfilerBool:
            return BoolToYesNo(v[0] != 0);
        case kProfilerVectorI:
            return IntToString(ReadValue<int32_t>(v, 0)) + "," + IntToString(ReadValue<int32_t>(v, 4));
        case kProfilerVectorF:
            return FloatToString(4, ReadValue<float>(v, 0)) + "," + FloatToString(4, ReadValue<float>(v, 4));
        case kProfilerColorRGB:
            return IntToString(v[0]) + "," + IntToString(v[1]) + "," + IntToString(v[2]);
        case kProfilerColorRGBA:
            return IntToString(v[0]) + "," + IntToString(v[1]) + "," + IntToString(v[2]) + "," + IntToString(v[3]);
        case kProfilerRatio:
            return IntToString(ReadValue<int32_t>(v, 0)) + "/" + IntToString(ReadValue<int32_t>(v, 4));
        default:  // Empty and unknown types
            return std::string();
    }
}

std::string Profiler::GetLabel(int index) const {
    if (!IsValidIndex(index)) return std::string();
    return mItems[index].mLabel;
}

// Pads between label and value so that values line up at the right edge. "frame number: " and "42"
// take 16 characters, so a width of 20 adds four spaces; a longer line is not cut.
std::string Profiler::FormatLine(int index, int width) const {
    std::string line = GetLabel(index) + ": ";
    std::string value = FormatValue(index);
    while (static_cast<int64_t>(line.size() + value.size()) < width) line += ' ';
    return line + value;
}

void Profiler::BeginTime(int index) {
    if (!IsValidIndex(index)) return;
    // Only the start is written, so a total built up by EndTimeAccumulate survives the next
    // measurement.
    mItems[index].AsTime().mStart = QueryPerformanceCounter();
}

void Profiler::EndTime(int index) {
    if (!IsValidIndex(index)) return;
    ProfilerTimeRecord& t = mItems[index].AsTime();
    t.mEnd = QueryPerformanceCounter();
    // Replaces any earlier total with this one span. The item's BeginTime must have run first,
    // since the span counts from whatever mStart holds.
    t.mElapsed = t.mEnd - t.mStart;
    t.mSamples = 1;
}

void Profiler::EndTimeAccumulate(int index) {
    if (!IsValidIndex(index)) return;
    ProfilerTimeRecord& t = mItems[index].AsTime();
    t.mEnd = QueryPerformanceCounter();
    // Adds the span to the total. Spans of 3 ms and 5 ms leave 8 ms and two samples, which an
    // average item shows as 4.000 ms and a plain time item as 8.000 ms.
    t.mElapsed += t.mEnd - t.mStart;
    t.mSamples += 1;
}

void Profiler::ClearTime(int index) {
    if (!IsValidIndex(index)) return;
    // This starts a new total. It wipes mStart as well, so it belongs before BeginTime, not
    // between it and the matching end call.
    std::memset(&mItems[index].AsTime(), 0, sizeof(ProfilerTimeRecord));
}

void Profiler::SetInt(int index, int32_t value) {
    if (!IsValidIndex(index)) return;
    mItems[index].AsInt() = value;
}

void Profiler::SetBool(int index, bool value) {
    if (!IsValidIndex(index)) return;
    // Only the first byte is written, the one FormatValue tests.
    mItems[index].mValue[0] = value ? 1 : 0;
}

void Profiler::SetVectorI(int index, int32_t x, int32_t y) {
    if (!IsValidIndex(index)) return;
    std::memcpy(mItems[index].mValue, &x, 4);
    std::memcpy(mItems[index].mValue + 4, &y, 4);
}

void Profiler::SetVectorF(int index, float x, float y) {
    if (!IsValidIndex(index)) return;
    std::memcpy(mItems[index].mValue, &x, 4);
    std::memcpy(mItems[index].mValue + 4, &y, 4);
}

namespace {

// A thread's counter sums: the counters raised since BeginCounterSums, and
// which of them were raised (bit k for item k).
struct CounterSums {
    int32_t mDepth = 0;  // open BeginCounterSums calls
    bool mOn = false;
    uint64_t mRaised = 0;
    // An entry is zero unless its bit in mRaised is set, which lets EndCounterSums visit and clear
    // just the raised items.
    int32_t mSums[kProfilerUsedItems] = {};
};

// One copy per thread, so summing needs neither locks nor atomics. A Begin and its End must
// therefore run on the same thread.
thread_local CounterSums tCounterSums;

static_assert(kProfilerUsedItems <= 64, "one bit per used item");

}  // namespace

void RaiseCounterBy(int index, int32_t amount) {
    Profiler* profiler = gProfiler;
    if (!profiler || index < 0 || index >= kProfilerItemCount) return;
    CounterSums& sums = tCounterSums;
    // Items from kProfilerUsedItems up have no slot in the sums and take the atomic path even
    // while summing is on.
    if (sums.mOn && index < kProfilerUsedItems) {
        sums.mSums[index] += amount;
        // The 1 must be 64 bits wide before the shift, as item numbers can exceed 31.
        sums.mRaised |= uint64_t(1) << index;
        return;
    }
    // Relaxed order is enough because only the total matters and no other data is published
    // through it.
    __atomic_fetch_add(&profiler->mItems[index].AsInt(), amount, __ATOMIC_RELAXED);
}

void RaiseCounter(int index) { RaiseCounterBy(index, 1); }

void BeginCounterSums() {
    CounterSums& sums = tCounterSums;
    // Calls may nest; the sums run on until the outermost End.
    ++sums.mDepth;
    sums.mOn = true;
}

void EndCounterSums() {
    CounterSums& sums = tCounterSums;
    // An End without a Begin leaves the depth at 0 and finds no raised bits, so it adds nothing.
    if (sums.mDepth > 0) --sums.mDepth;
    if (sums.mDepth > 0) return;
    sums.mOn = false;
    Profiler* profiler = gProfiler;
    // Each pass handles the lowest set bit and then clears it. For 40 (binary 101000) that is item
    // 3, then 40 & 39 = 32 gives item 5, then 32 & 31 = 0 ends the loop.
    for (uint64_t raised = sums.mRaised; raised; raised &= raised - 1) {
        const int index = __builtin_ctzll(raised);
        if (profiler) __atomic_fetch_add(&profiler->mItems[index].AsInt(), sums.mSums[index], __ATOMIC_RELAXED);
        // Cleared even when no profiler is left to receive the sum, so the next Begin on this
        // thread starts from zero.
        sums.mSums[index] = 0;
    }
    sums.mRaised = 0;
}

}  // namespace ZRK
