/*
 * Gives each game test a repeatable GameMode inside a live GL window and takes it down again
 * afterwards. SetUp fixes the shared light slots, key modifiers, clock and random seed before it
 * builds the game, then makes that game the current mode. The helpers append entities straight to
 * the game's lists and return references, which hold only until the game removes the entity.
 */
#include "tests/game/GameFixture.h"

#include "entities/Clock.h"
#include "entities/LightSlots.h"
#include "game/KeyModifiers.h"
#include "geometry/Random.h"

namespace gametest {

namespace {

constexpr Vec3 bystanderPlace{-80.0f, 70.0f, 0.0f};

}  // namespace

void GameFixture::SetUp() {
    GlWindowTest::SetUp();
    LightSlots::reset();
    KeyModifiers::override(0);
    // the same rocks in every run
    Clock::overrideElapsedMilliseconds(0);
    Random::seed(1);
    game = std::make_unique<GameMode>([this]() -> Mode& { return title; });
    game->width = windowWidth;
    game->height = windowHeight;
    // the rocks' small seed stands in for the ship, untextured
    game->ship = std::make_unique<TexturedShip>(Rock::modelPath, nullptr);
    game->lives = 3;
    currentMode = game.get();
}

void GameFixture::TearDown() {
    // The current mode is cleared before the game is destroyed so that it never dangles, and the
    // game goes before the base class takes down its window.
    currentMode = nullptr;
    KeyModifiers::override(std::nullopt);
    Clock::overrideElapsedMilliseconds(std::nullopt);
    game.reset();
    LightSlots::reset();
    GlWindowTest::TearDown();
}

Rock& GameFixture::addRock(const Vec3& position, const float size, const Vec3& velocity) {
    auto rock = std::make_unique<Rock>();
    rock->size = size;
    rock->bounds.radius = size;
    rock->position = position;
    rock->velocity = velocity;
    Rock& added = *rock;
    game->rocks.push_back(std::move(rock));
    return added;
}

Shot& GameFixture::addShot(const Vec3& position, const Vec3& velocity, const int lifetime) {
    auto shot = std::make_unique<Shot>(position, 0.0f, velocity);
    shot->lifetime = lifetime;
    Shot& added = *shot;
    game->shots.push_back(std::move(shot));
    // The shot bypasses the ship's own firing, so the count is raised by hand to match the list.
    game->ship->shotsInFlight += 1;
    return added;
}

Rock& GameFixture::addBystander() {
    return addRock(bystanderPlace, 1.0f);
}

void GameFixture::loseShip(const int livesLeft) {
    game->ship->alive = false;
    game->ship->position = Vec3{};
    game->ship->velocity = Vec3{};
    game->lives = livesLeft;
    game->deathTimer = 2000;
}

}  // namespace gametest
