/*
 * Fixes two glibc malloc thresholds, which also turns off their automatic adjustment.
 */
#include "app/Allocator.h"

#include <malloc.h>

void keepTheRenderersWorkingMemory() {
    constexpr int keptFreeMemory = 8 * 1024 * 1024;
    constexpr int largeAllocation = 4 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptFreeMemory);
    mallopt(M_MMAP_THRESHOLD, largeAllocation);
}
