/*
 * Picks the time source in order: an override if one is set, a steady clock while GLUT is
 * uninitialised, and GLUT's own clock after that.
 */
#include "entities/Clock.h"

#include <GL/freeglut.h>

#include <chrono>

namespace {

using ProcessClock = std::chrono::steady_clock;

std::optional<int> overriddenMilliseconds;

// The local static is set on the first call, so the start is valid even if another static
// initialiser asks for the time before pinnedStart is built.
ProcessClock::time_point processStart() {
    static const ProcessClock::time_point start = ProcessClock::now();
    return start;
}

// Pins the start as early as static initialisation allows, before any screen is built.
[[maybe_unused]] const ProcessClock::time_point pinnedStart = processStart();

int millisecondsSinceProcessStart() {
    const auto elapsed = ProcessClock::now() - processStart();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

namespace Clock {

int elapsedMilliseconds() {
    if (overriddenMilliseconds) {
        return *overriddenMilliseconds;
    }
    if (glutGet(GLUT_INIT_STATE) == 0) {
        return millisecondsSinceProcessStart();
    }
    return glutGet(GLUT_ELAPSED_TIME);
}

void overrideElapsedMilliseconds(const std::optional<int> milliseconds) {
    overriddenMilliseconds = milliseconds;
}

}  // namespace Clock
