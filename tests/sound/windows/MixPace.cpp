// SDL 2.26's disk driver on Windows reads the name of its file and then its delay through
// SDL_getenv, which there hands back one buffer for every variable: with SDL_DISKAUDIODELAY set,
// the file's name is overwritten by the delay ("0") before the file is opened. So the Windows
// build mixes at the sound's own pace.
#include "tests/sound/MixPace.h"

void mixAsFastAsTheMachineCan() {}
