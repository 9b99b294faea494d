// The window on the page: emscripten's GLUT opens the WebGL context on the canvas, and the GL
// 1.1 layer, which the game draws through, starts on it.
#include <GL/freeglut.h>
#include <emscripten/html5_webgl.h>

#include <cstdio>
#include <cstdlib>

#include "fixedgl/FixedGl.h"

extern "C" int webCreateGlutWindow(const char* title);  // web/glut.js

int glutCreateWindow(const char* title) {
    const int window = webCreateGlutWindow(title);
    // As freeglut does without a window: the game cannot draw.
    if (window == 0 || !fixedgl::start(emscripten_webgl_get_proc_address)) {
        std::printf("This browser gives the page no WebGL to draw with\n");
        std::exit(EXIT_FAILURE);
    }
    return window;
}
