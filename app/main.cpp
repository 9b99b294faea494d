#include "app/Frame.h"
#include "game/GameMode.h"
#include "game/TitleMode.h"

// The two screens live from static initialisation to process exit, the game screen built
// first; at exit they are destroyed in reverse order, the title screen first.
GameMode gameMode;
TitleMode titleMode;

int main(int argc, char** argv) { return runGame(argc, argv, titleMode, gameMode); }
