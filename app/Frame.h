#pragma once

#include "app/Mode.h"

// Starts the program: sound, the window, the callbacks, the title screen, the main loop.
int runGame(int argc, char** argv, Mode& title, Mode& game);
