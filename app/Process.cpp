// The process set-up on Linux.
#include "app/Process.h"

#include <malloc.h>

#include <cstdio>

namespace {

// The renderer takes and frees a megabyte or so of working memory in every frame. Left to its
// own rules the allocator hands it back to the system at the end of each frame and takes it
// again page by page in the next, a few hundred page faults a frame; keeping it costs no more
// than the frame's own peak.
constexpr int keptFreeMemory = 8 * 1024 * 1024;
constexpr int largeAllocation = 4 * 1024 * 1024;

}  // namespace

bool openStandardOutput() {
    return std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;
}

void keepFrameMemory() {
    mallopt(M_TRIM_THRESHOLD, keptFreeMemory);
    mallopt(M_MMAP_THRESHOLD, largeAllocation);
}
