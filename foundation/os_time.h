// Time from the operating system: the high-resolution performance counter and
// the local calendar time used for time stamps.
#pragma once

#include <cstdint>

namespace ZRK {

// Counts per second of the performance counter.
int64_t QueryPerformanceFrequency();
// Current value of the performance counter (monotonic).
int64_t QueryPerformanceCounter();

// A local calendar time, as the time stamps of backups and captures need it.
struct LocalTime {
    int mYear;    // four digits
    int mMonth;   // 1-12
    int mDay;     // 1-31
    int mHour;    // 0-23
    int mMinute;  // 0-59
    int mSecond;  // 0-60
};

LocalTime GetLocalTime();

}  // namespace ZRK
