#pragma once

#include <vector>

#include "entities/Entity.h"
#include "geometry/Vec3.h"

// The twinkling backdrop of points in the unit square around the origin; the owner scales and
// places it. Every 300 ms of play the stars read their colours one entry further along a table
// of grey levels.
class Starfield : public Entity {
public:
    static constexpr int backdropStars = 200;  // behind either screen

    std::vector<Vec3> starPositions;  // x and y in -0.5 to 0.5, z = 0
    std::vector<Vec3> starColours;    // count + 10 grey levels
    int phase = 0;                    // 0 to 9: the entry at which star colours are read

    explicit Starfield(int count);

    int draw() override;             // the stars as points; returns the number of stars
    void update(int dtMs) override;  // the twinkle clock: at most one step per update
};

// The twinkle accumulator shared by every star field, in milliseconds.
int twinkleElapsed();
void resetTwinkleElapsed();  // for tests
