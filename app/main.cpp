#include "app/Frame.h"
#include "game/GameMode.h"
#include "game/TitleMode.h"

// The two screens live from static initialisation to process exit, the game screen built
// first; at exit they are destroyed in reverse order, the title screen first.
// Each knows the screen it switches to; the game asks for the title only at game over, once
// both are built.
extern TitleMode titleMode;
GameMode gameMode([]() -> Mode& { return titleMode; });
TitleMode titleMode(gameMode);

int main(int argc, char** argv) { return runGame(argc, argv, titleMode); }
