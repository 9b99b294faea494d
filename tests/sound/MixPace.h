#pragma once

// Has SDL's disk driver mix as fast as the machine can rather than at the sound's own pace, where
// the system's SDL allows it (tests/sound/MixPace.cpp, and tests/sound/windows/MixPace.cpp for
// Windows). Call it before the output opens.
void mixAsFastAsTheMachineCan();
