#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "entities/Entity.h"
#include "geometry/Mesh.h"

class Rock;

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

    // The construction steps on a default-built rock: load, normalise, seed, passes, smooth
    // normals, size and radius.
    void shape(const char* meshPath, float size, std::int32_t passes, std::int32_t seed);
};

// A wave or title rock: the rock model with three passes from a fresh seed, size 12.
void shapeLargeRock(Rock& rock);

// A rock's spin, 20 to 90 degrees per second, from one uniform draw.
float randomRockSpin();
