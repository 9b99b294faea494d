#pragma once

// The window the in-process benchmarks draw in, opened as the game opens its own: the game's
// title, double-buffered with a depth buffer, 512 pixels square.

#include <GL/freeglut.h>

#include <string>

namespace benchsupport {

constexpr int windowSize = 512;

// Opens the window for the program `name`, with `display` as its drawing call, and returns once
// it has been mapped. Call it once, before any GL call.
inline void openWindow(const char* name, void (*display)()) {
    int argc = 1;
    std::string program = name;
    char* argv[] = {program.data(), nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(windowSize, windowSize);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Rubblerun");
    glutDisplayFunc(display);
    glutMainLoopEvent();
}

}  // namespace benchsupport
