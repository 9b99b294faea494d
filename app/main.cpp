#include "app/Allocator.h"
#include "app/Frame.h"
#include "app/GameFolder.h"
#include "app/StandardOutput.h"
#include "game/GameMode.h"
#include "game/TitleMode.h"

// Standard output carries the game's diagnostics: each reaches it as it is written, even on a
// pipe or in a file and even if the process then dies. The screens below print while they are
// built, and read data/ under the game's folder, so both come first.
namespace {
const bool outputUnbuffered = openStandardOutput();
const bool inGameFolder = enterGameFolder();
}  // namespace

// The two screens live from static initialisation to process exit, the game screen built
// first; at exit they are destroyed in reverse order, the title screen first.
// Each knows the screen it switches to; the game asks for the title only at game over, once
// both are built.
extern TitleMode titleMode;
GameMode gameMode([]() -> Mode& { return titleMode; });
TitleMode titleMode(gameMode);

int main(int argc, char** argv) {
    keepTheRenderersWorkingMemory();
    return runGame(argc, argv, titleMode);
}
