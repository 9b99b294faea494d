#include "app/Frame.h"

int runGame(int, char**, Mode&, Mode&) { return 0; }
