// Windows counts a process's resident memory as its working set.
#include "tests/geometry/PeakMemory.h"

#include <windows.h>

#include <psapi.h>

std::int64_t peakResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<std::int64_t>(counters.PeakWorkingSetSize);
}
