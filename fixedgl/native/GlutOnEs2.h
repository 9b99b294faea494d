#pragma once

// The GLUT window drawn through the layer on an OpenGL ES 2 context, natively: linked into a
// program, it takes over glutCreateWindow, which opens freeglut's window as ever and then puts
// an EGL context of OpenGL ES 2 on it and starts the layer, and glutSwapBuffers, which swaps
// that context's surface. freeglut's own GL context is left unused. One window per process.

namespace fixedgl::native {

// Called on every glutSwapBuffers just before the swap, with the frame complete in the back
// buffer (for tests that read the frame); nullptr for none.
void setBeforeSwap(void (*hook)());

}  // namespace fixedgl::native
