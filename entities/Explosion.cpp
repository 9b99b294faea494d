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

// Which part of a piece's velocity is drawn first: y for a rock's pieces, x for the ship's.
enum class FirstDraw { x, y };

// One piece in front of the effects: its velocity drawn in that order, then its axis and spin.
void addPiece(const Vec3& position, const Vec3& colour, const FirstDraw first,
              EntityList& effects) {
    auto piece = std::make_unique<Debris>(colour);
    piece->position = position;
    const float a = debrisSpread * Random::symmetric();
    const float b = debrisSpread * Random::symmetric();
    piece->velocity = first == FirstDraw::x ? Vec3{a, b, 0.0f} : Vec3{b, a, 0.0f};
    piece->axis = randomAxis();
    piece->spin = debrisMinSpin + debrisSpinRange * Random::uniform();
    effects.push_front(std::move(piece));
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
        addPiece(position, white, FirstDraw::y, effects);
    }
}

void explodeShip(const Vec3& shipPosition, const Vec3& rockPosition, EntityList& effects) {
    auto flash = std::make_unique<Flash>();
    flash->position = (shipPosition + rockPosition) * 0.5f;
    effects.push_back(std::move(flash));

    for (int k = 0; k < shipLossPieces; ++k) {
        addPiece(shipPosition, k % 2 == 0 ? green : red, FirstDraw::x, effects);
    }
}
