// Windows has no leak checker that Mesa's unloading would mislead, and opengl32.dll stays
// loaded while the process runs: nothing to keep.
#include "tests/support/GlDriver.h"

void keepGlDriverLoaded() {}

void keepLoadedGlDriversLoaded() {}

std::string glDriverPreload() {
    return {};
}
