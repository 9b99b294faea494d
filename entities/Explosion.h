#pragma once

#include "entities/Entity.h"
#include "geometry/Vec3.h"

// The two explosions of the game. Flashes go to the end of effects and debris to the front, so
// all debris is drawn before all flashes.

// The flash of a broken rock at position, lit by a borrowed light while one is free.
void addRockBreakFlash(const Vec3& position, EntityList& effects);

// The five white pieces thrown out by a rock of size 6 or more once its halves are released.
void addRockBreakDebris(const Vec3& position, EntityList& effects);

// The loss of the ship: an unlit flash halfway between the ship and the rock, and fifty green
// and red pieces at the ship, made before the ship is moved back to the centre.
void explodeShip(const Vec3& shipPosition, const Vec3& rockPosition, EntityList& effects);
