#pragma once

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

// One hidden GLUT window per test process, opened on first use, so that tests can call OpenGL
// in a real context (under Xvfb when there is no display).
inline constexpr int glWindowSide = 64;

// The Mesa driver keeps allocations until the process ends and is unloaded before the leak
// checker of the sanitizer build runs, which then cannot name it. Pinned, its leaks carry its
// name and the suppression file can match them.
inline void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

inline void openHiddenGlWindow() {
    static const bool opened = [] {
        int argc = 1;
        char name[] = "test_geometry";
        char* argv[] = {name, nullptr};
        // Mesa's software renderer without worker threads: the sanitizer's leak checker stops
        // every thread at exit and can trip over the renderer's threads as they wind down.
        setenv("LP_NUM_THREADS", "0", 0);
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(glWindowSide, glWindowSide);
        glutCreateWindow("test_geometry");
        glutHideWindow();
        pinGlDriver();
        return true;
    }();
    (void)opened;
}
