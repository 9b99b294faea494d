/*
 * Builds the effects for a broken rock and a lost ship. Each piece draws its velocity, axis and
 * spin in that order, so swapping draws changes what a given random sequence produces.
 */
#include "entities/Explosion.h"

#include <memory>

#include "entities/Debris.h"
#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "geometry/Random.h"

namespace {

constexpr int rockBreakPieces = 5;
constexpr int shipLossPieces = 50;
constexpr float debrisSpread = 30.0f;   // units per second across the symmetric draw
constexpr float debrisMinSpin = 40.0f;  // degrees per second
constexpr float debrisSpinRange = 100.0f;

constexpr Vec3 white{1.0f, 1.0f, 1.0f};
constexpr Vec3 green{0.0f, 1.0f, 0.0f};
constexpr Vec3 red{1.0f, 0.0f, 0.0f};

// The draws every piece takes after its velocity: axis, then spin.
void tumble(Debris& piece) {
    piece.axis = randomAxis();
    // A uniform draw of 0.5 gives 40 + 100 * 0.5 = 90 degrees per second.
    piece.spin = debrisMinSpin + debrisSpinRange * Random::uniform();
}

}  // namespace

void addRockBreakFlash(const Vec3& position, EntityList& effects) {
    auto flash = std::make_unique<Flash>();
    flash->position = position;
    // The position has to be set first, because acquire places the light from it. The table keeps
    // the flash's address, which stays the same when the pointer moves into the list.
    LightSlots::acquire(*flash);
    effects.push_back(std::move(flash));
}

void addRockBreakDebris(const Vec3& position, EntityList& effects) {
    for (int k = 0; k < rockBreakPieces; ++k) {
        auto piece = std::make_unique<Debris>(white);
        piece->position = position;
        // y is drawn before x here
        const float vy = debrisSpread * Random::symmetric();
        const float vx = debrisSpread * Random::symmetric();
        piece->velocity = Vec3{vx, vy, 0.0f};
        tumble(*piece);
        effects.push_front(std::move(piece));
    }
}

void explodeShip(const Vec3& shipPosition, const Vec3& rockPosition, EntityList& effects) {
    auto flash = std::make_unique<Flash>();
    // With the ship at x 0 and the rock at x 10, the flash sits at x 5.
    flash->position = (shipPosition + rockPosition) * 0.5f;
    effects.push_back(std::move(flash));

    for (int k = 0; k < shipLossPieces; ++k) {
        // Even k gives green and odd k red, so the fifty pieces split into 25 of each.
        auto piece = std::make_unique<Debris>(k % 2 == 0 ? green : red);
        piece->position = shipPosition;
        // x is drawn before y here, unlike a rock's pieces
        const float vx = debrisSpread * Random::symmetric();
        const float vy = debrisSpread * Random::symmetric();
        piece->velocity = Vec3{vx, vy, 0.0f};
        tumble(*piece);
        effects.push_front(std::move(piece));
    }
}
