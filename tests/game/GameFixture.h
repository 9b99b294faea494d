#pragma once

// A game screen in a real GL context, with small hand-placed fields: the ship is the plain
// tetrahedron without a texture, rocks carry no mesh unless a test prepares their halves, and
// sound goes to a recorder. The title screen is a recording stand-in.

#include <memory>

#include "entities/Rock.h"
#include "entities/Shot.h"
#include "game/GameMode.h"
#include "geometry/Vec3.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/GlWindow.h"

namespace gametest {

class GameFixture : public GlWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rock of the given size (and collision radius) at the end of rocks.
    Rock& addRock(const Vec3& position, float size, const Vec3& velocity = {});
    // A shot at the end of shots, counted as the ship's.
    Shot& addShot(const Vec3& position, const Vec3& velocity = {}, int lifetime = 2000);
    // A rock far from the centre that keeps the field from counting as cleared.
    Rock& addBystander();
    // The ship as lost by a collision with lives left: not alive, at the centre, 2000 ms to wait.
    void loseShip(int livesLeft);

    SoundRecorder sound;
    std::vector<std::string> titleCalls;
    RecordingMode title{"title", titleCalls};
    std::unique_ptr<GameMode> game;
};

}  // namespace gametest
