#pragma once

#include <malloc.h>

// The renderer takes and frees a megabyte or so of working memory in every frame. Left to its
// own rules the allocator hands it back to the system at the end of each frame and takes it
// again page by page in the next, a few hundred page faults a frame; keeping it costs no more
// than the frame's own peak. Call it first thing in main.
inline void keepTheRenderersWorkingMemory() {
    constexpr int keptFreeMemory = 8 * 1024 * 1024;
    constexpr int largeAllocation = 4 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptFreeMemory);
    mallopt(M_MMAP_THRESHOLD, largeAllocation);
}
