#pragma once

// The one difference between the two scene programs: how a frame is caught before its swap.
// Mesa's own GL 1.1 (CaptureGl.cpp) or the layer on OpenGL ES 2 (CaptureEs.cpp).

// Calls hook on every glutSwapBuffers, just before the swap.
void catchFramesWith(void (*hook)());
