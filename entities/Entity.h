#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "geometry/Vec3.h"

struct Sphere {
    Vec3 centre;  // set by collides() from the position; nothing else reads it
    float radius = 1.0f;
};

// Everything in the play field. Owners update, draw and remove entities; an entity never
// removes itself.
class Entity {
public:
    Vec3 position;
    Vec3 axis{0.0f, 0.0f, 1.0f};  // model rotation axis for angle; any length
    float angle = 0.0f;           // degrees; for ship and shots, the heading
    Vec3 velocity;                // world units per second
    float spin = 0.0f;            // degrees per second
    bool alive = true;
    Sphere bounds;

    Entity() = default;
    Entity(const Vec3& position, float angle, const Vec3& velocity);
    virtual ~Entity() = default;

    virtual int draw();                // returns the number of primitives drawn
    virtual void update(int elapsed);  // milliseconds
    virtual bool collides(Entity& other);
};

// A short-lived entity that ends once its lifetime falls below 0.
class TimedEntity : public Entity {
public:
    std::int32_t lifetime = 0;  // milliseconds left; every concrete class sets it

    TimedEntity() = default;
    TimedEntity(const Vec3& position, float angle, const Vec3& velocity);

    void update(int elapsed) override;
};

// A tumbling axis from three uniform draws, z first, then y, then x: each component 0 to 1.
Vec3 randomUnnormalisedAxis();
// The same draws made unit length, unless all three are 0.
Vec3 randomAxis();

// The game's lists of shots and of effects; each list owns its entities.
using EntityList = std::list<std::unique_ptr<Entity>>;
