#pragma once

#include "geometry/Random.h"
#include "geometry/Vec3.h"

// The axis a tumbling entity makes from the next three draws of the game's random source:
// z first, then y, then x, normalised. Tests replay the draws with it to predict the axes that
// a break or an explosion hands out.
inline Vec3 replayAxis() {
    const float z = Random::uniform();
    const float y = Random::uniform();
    const float x = Random::uniform();
    Vec3 axis{x, y, z};
    return axis.normalize();
}
