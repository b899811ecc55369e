/*
 * Reads the monotonic clock as one nanosecond count and splits the wall clock into local calendar
 * fields.
 */
#include "foundation/os_time.h"

#include <ctime>

namespace ZRK {

int64_t QueryPerformanceFrequency() { return 1000000000; }

int64_t QueryPerformanceCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

LocalTime GetLocalTime() {
    time_t now = time(nullptr);
    tm parts;
    localtime_r(&now, &parts);
    LocalTime result;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    result.mYear = parts.tm_year + 1900;
    result.mMonth = parts.tm_mon + 1;
    result.mDay = parts.tm_mday;
    result.mHour = parts.tm_hour;
    result.mMinute = parts.tm_min;
    result.mSecond = parts.tm_sec;
    return result;
}

}  // namespace ZRK
