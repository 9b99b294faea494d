/*
 * Hands the capture hook to the ES 2 layer's before-swap setting.
 */
#include "fixedgl/native/GlutOnEs2.h"
#include "tests/fixedgl/scenes/Capture.h"

void catchFramesWith(void (*hook)()) {
    fixedgl::native::setBeforeSwap(hook);
}
