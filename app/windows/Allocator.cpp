// Windows' C library has no thresholds like glibc's to set, and there the renderer's working
// memory is the GL driver's own, kept as the driver sees fit: nothing to tune.
#include "app/Allocator.h"

void keepTheRenderersWorkingMemory() {}
