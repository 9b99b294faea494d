#pragma once

#include <functional>
#include <memory>

#include "entities/Entity.h"
#include "entities/Rock.h"
#include "entities/Ship.h"
#include "game/Starfield.h"
#include "screen/Mode.h"

// The playing screen: the square field that wraps at its edges, the ship, its shots, the rocks
// and the explosion effects, with the rules of waves, hits, score and lives.
class GameMode : public Mode {
public:
    EntityList shots;
    RockList rocks;
    EntityList effects;
    Starfield starfield;
    std::unique_ptr<TexturedShip> ship;
    static constexpr int fieldHalfSize = 100;  // what worldHalfSize starts at, world units
    int worldHalfSize = fieldHalfSize;         // half the side of the square field, world units
    int deathTimer = 0;  // milliseconds; from 2000 when the ship is lost, falling past 0
    int waveTimer = 0;   // milliseconds to the next wave; 0 when not running
    bool paused = false;
    int score = 0;
    int lives = 0;  // ships left, counting the one in play

    // The score line at the top left: its baseline starts scoreLineLeft pixels from the left
    // edge and scoreLineFromTop pixels below the top, and the line is scoreLineSize high.
    static constexpr const char* scoreLineFormat = "Score %8i        Lives: %i";
    static constexpr int scoreLineLeft = 10;
    static constexpr int scoreLineFromTop = 20;
    static constexpr float scoreLineSize = 12.0f;

    // gameOverScreen names the screen that a lost game returns to. It is asked at game over,
    // so it may name a screen that is built after this one, as the title screen is.
    explicit GameMode(std::function<Mode&()> gameOverScreen);

    void onKey(int key) override;           // space fires or respawns, 'p' pauses
    void onSpecialKey(int key) override;    // arrows press the ship's controls
    void onSpecialKeyUp(int key) override;  // and release them
    void onReshape(int width, int height) override;
    void onEnter(int score, int lives) override;  // starts a wave
    void onLeave() override;
    int draw() override;
    void update(int elapsed) override;

    void fireShot();
    void shotVsRocks(Entity& shot);
    void shipVsRock(Rock& rock);

private:
    std::function<Mode&()> gameOverScreen;

    void wrapPosition(Entity& entity) const;
    void addWaveRocks();
    void updateShip(int elapsed);
    void shotsPass(int elapsed);
    void rocksPass(int elapsed);
    void effectsPass(int elapsed);
    void gameOver();
};
