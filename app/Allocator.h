#pragma once

// The renderer takes and frees a megabyte or so of working memory in every frame. Left to its
// own rules the allocator hands it back to the system at the end of each frame and takes it
// again page by page in the next, a few hundred page faults a frame; keeping it costs no more
// than the frame's own peak. Call it first thing in main. (app/Allocator.cpp, and
// app/windows/Allocator.cpp for Windows.)
void keepTheRenderersWorkingMemory();
