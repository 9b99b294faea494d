#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "entities/Entity.h"
#include "geometry/Mesh.h"

class Rock;

// The most triangles the rock seed may hold. Every seed triangle grows into 64 triangles of a
// large rock, 16 of a middle one and 4 of a small one, and the game holds at once the title's 16
// large rocks and a wave's 8 with their 48 prepared children: 1,920 triangles of 108 bytes, and
// display lists for the 24 large rocks that are drawn, 1,536 triangles at the 125 bytes that
// Mesa's lists were measured to take for a rock of this size. With what building the last rock
// holds for a moment, its smoothing table (132 bytes for each of its 64 triangles) and the 16
// triangles of its last pass's parents, a seed triangle costs 207,360 + 192,000 + 8,448 + 1,728
// = 409,536 bytes. Of the game's 512 MiB, the game with its own
// files takes 101 MiB, the largest texture 112 MiB (largestPngSide), and a tenth is kept for what
// differs between machines: 248 MiB, 260,046,848 bytes, hold 634 seed triangles.
constexpr int rockSeedTriangleLimit = 634;

// The game's list of rocks in play; it owns them.
using RockList = std::list<std::unique_ptr<Rock>>;

// What a breakable rock carries besides its entity part: how big it is and the two smaller
// rocks it will break into.
class RockBase : public Entity {
public:
    float size = 1.0f;                            // scale of the unit mesh; also the radius
    std::vector<std::unique_ptr<Rock>> children;  // prepared halves, owned until the break

    RockBase();
    ~RockBase() override;  // destroys prepared halves that were never released
};

// A tumbling, procedurally shaped rock: 12, 6 or 3 units in play.
class Rock : public RockBase {
public:
    Mesh mesh;  // normalised to unit size, subdivided, smooth-shaded

    static const char* const modelPath;  // the shape every rock grows from

    Rock();
    // passes 1 or less take a count from the size; seed -1 takes a fresh one.
    Rock(const char* meshPath, float size, std::int32_t passes, std::int32_t seed);

    int draw() override;  // placed, tumbled and scaled; returns the triangle count

    // Ends the rock: its flash to the end of effects; for size 6 or more its two prepared
    // halves to the front of rocks and its debris to the front of effects.
    virtual void explode(RockList& rocks, EntityList& effects);
    virtual void prepareChildren();  // builds the whole tree of smaller rocks ahead of the break
    virtual int scoreValue() const;  // points for shooting it

    // The construction steps on a default-built rock: load (a seed of more than
    // rockSeedTriangleLimit triangles ends the process), normalise, seed, passes, smooth
    // normals, size and radius.
    void shape(const char* meshPath, float size, std::int32_t passes, std::int32_t seed);
};

// A wave or title rock: the rock model with three passes from a fresh seed, size 12.
void shapeLargeRock(Rock& rock);

// A rock's spin, 20 to 90 degrees per second, from one uniform draw.
float randomRockSpin();
