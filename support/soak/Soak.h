#pragma once

// Long play in one process through the real screens: the game screen and the title screen built
// as the game builds them, with their real models, texture and sound, driven by the real frame
// and key callbacks. Each game starts on the title with space, clears some fields (each cleared
// field brings the next wave) and then loses every ship to a rock, which ends it on the title.
//
// Needs a current double-buffered GLUT window (tests/support/GlWindow.h, or the benchmark's own)
// and data/ under the working folder.

#include "game/GameMode.h"
#include "game/TitleMode.h"

namespace soak {

// The GL objects alive in the current context.
struct GlObjects {
    int textures = 0;
    int displayLists = 0;

    bool operator==(const GlObjects&) const = default;
};

// Asks GL about every name that can be in use: all names up to the highest one handed out so far.
GlObjects liveGlObjects();

// The process's resident memory in kilobytes (/proc/self/statm).
long residentKilobytes();

// The process's open file descriptors (/proc/self/fd).
int openFiles();

class Player {
public:
    Player();   // sets up sound, builds the screens, enters the title
    ~Player();  // shuts sound down

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // One game from the title back to the title. Throws if the game does not get there.
    void playGame(int clearedFields);

    int waveStarts() const { return startedWaves; }
    int gameOvers() const { return endedGames; }
    int frames() const { return drawnFrames; }

private:
    void frame();
    void startAGame();
    void clearTheField();
    void waitForTheNextWave();
    void loseEveryShip();

    GameMode game;
    TitleMode title;
    int startedWaves = 0;
    int endedGames = 0;
    int drawnFrames = 0;
};

}  // namespace soak
