// The frame rate of a GLUT window that only clears and swaps, as the game's window is set up:
// the ceiling that the title and game frame rates are measured against. Reported as frames
// per second (items_per_second); run under Xvfb with Mesa's software renderer (make bench).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int windowSize = 512;

void clearAndSwap() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void openWindow() {
    static bool open = false;
    if (open) {
        return;
    }
    int argc = 1;
    char name[] = "bench_app";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(windowSize, windowSize);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Rubblerun");
    glutDisplayFunc(clearAndSwap);
    open = true;
}

// One pass of the GLUT loop per frame, as the game's idle callback drives it.
void EmptyFrame(benchmark::State& state) {
    openWindow();
    for (auto _ : state) {
        glutPostRedisplay();
        glutMainLoopEvent();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items are frames");
}

BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime()->Repetitions(5);

}  // namespace
