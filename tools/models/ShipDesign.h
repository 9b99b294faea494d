#pragma once

#include <vector>

#include "tools/models/Solid.h"

// The pieces of the fighter; the livery paints each in its own scheme.
enum ShipPart {
    hull = 1,
    canopy,
    wing,
    wingtipPod,
    nacelle,
    cannon,
    tailFin,
};

// The fighter, nose along +x, wings along y, its top (cockpit side) towards -z: the game
// turns the model over before drawing it, so -z is the side the player sees. Its length runs
// from x = -0.5 to x = +0.5, which is also its largest extent, and it is mirror-symmetric
// in y = 0.
std::vector<Face> shipModel();
