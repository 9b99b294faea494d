/*
 * Sets the disk driver's delay to zero, replacing any earlier value.
 */
#include "tests/sound/MixPace.h"

#include <cstdlib>

void mixAsFastAsTheMachineCan() {
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}
