#pragma once

#include "sound/lib/SoundLibrary.h"

// The table through which the game's sound reaches the library by ordinal. The game uses the
// real library's table unless another is installed; tests install a recording one.
void installSoundTable(const SoundTable& table);  // kept by reference: it must outlive its use
void installLibrarySoundTable();

// Puts the sound handles and the rock-explosion voice counter back as they were at start,
// so that each test begins afresh. The game itself never calls it.
void resetSoundState();
