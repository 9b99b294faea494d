#include <GL/freeglut.h>
#include <dlfcn.h>

#include "tests/fixedgl/scenes/Capture.h"

namespace {
void (*beforeSwap)() = nullptr;
}  // namespace

void catchFramesWith(void (*hook)()) {
    beforeSwap = hook;
}

// The game swaps through freeglut; the frame is read just before.
extern "C" void glutSwapBuffers() {
    using Swap = void (*)();
    static const auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    if (beforeSwap != nullptr) {
        beforeSwap();
    }
    swap();
}
