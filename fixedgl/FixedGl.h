#pragma once

// The fixed-function OpenGL 1.1 that the game calls, drawn on OpenGL ES 2.0 (WebGL 1 in the
// browser). The game calls the GL 1.1, GLU and stroke-font names as ever; this library defines
// them. It reaches ES 2 only through entry points it asks for here, so that its own glEnable
// and the driver's never meet at link time.
//
// Lines are drawn 1 pixel wide, aliased: ES 2 on the web has neither wide nor smooth lines, and
// GL_LINE_SMOOTH is kept as state only.

namespace fixedgl {

// Looks up one ES 2 entry point by its name ("glEnable"), as eglGetProcAddress does.
using ProcLoader = void* (*)(const char* name);

// Loads the ES 2 entry points, builds the shader and the buffers, and sets GL 1.1's initial
// state. Needs the ES 2 context current. False, with the reason on standard error, if an entry
// point is missing or the shader does not build.
bool start(ProcLoader loader);

}  // namespace fixedgl
