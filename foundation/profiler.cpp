#include "foundation/profiler.h"

#include <cstring>

#include "foundation/os_time.h"

namespace ZRK {

Profiler* gProfiler = nullptr;

ProfilerItem::ProfilerItem() { std::memset(mValue, 0, sizeof(mValue)); }

Profiler::Profiler() { gProfiler = this; }

Profiler::~Profiler() {
    if (gProfiler == this) gProfiler = nullptr;
}

void Profiler::Init() { mFrequency = QueryPerformanceFrequency(); }

void Profiler::ResetFrame() {}

std::string Profiler::FormatValue(int index) const { return std::string(); }

std::string Profiler::GetLabel(int index) const {
    if (index < 0 || index >= kProfilerItemCount) return std::string();
    return mItems[index].mLabel;
}

std::string Profiler::FormatLine(int index, int width) const { return std::string(); }

void Profiler::BeginTime(int index) { mItems[index].AsTime().mStart = QueryPerformanceCounter(); }

void Profiler::EndTime(int index) {
    ProfilerTimeRecord& t = mItems[index].AsTime();
    t.mEnd = QueryPerformanceCounter();
    t.mElapsed = t.mEnd - t.mStart;
    t.mSamples = 1;
}

void Profiler::EndTimeAccumulate(int index) {
    ProfilerTimeRecord& t = mItems[index].AsTime();
    t.mEnd = QueryPerformanceCounter();
    t.mElapsed += t.mEnd - t.mStart;
    t.mSamples += 1;
}

void Profiler::ClearTime(int index) { std::memset(&mItems[index].AsTime(), 0, sizeof(ProfilerTimeRecord)); }

void Profiler::SetInt(int index, int32_t value) { mItems[index].AsInt() = value; }

void RaiseCounter(int index) {
    Profiler* profiler = gProfiler;
    if (!profiler || index < 0 || index >= kProfilerItemCount) return;
    __atomic_fetch_add(&profiler->mItems[index].AsInt(), 1, __ATOMIC_RELAXED);
}

}  // namespace ZRK
