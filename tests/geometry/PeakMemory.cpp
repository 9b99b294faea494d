/*
 * Reads the process's peak resident set from the kernel, which Linux reports in kilobytes.
 */
#include "tests/geometry/PeakMemory.h"

#include <sys/resource.h>

std::int64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
}
