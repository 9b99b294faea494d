/*
 * Moves entities, tests them for overlap as spheres and counts down short-lived ones. Ending only
 * clears alive, and the entity still moves in that same update.
 */
#include "entities/Entity.h"

#include "geometry/Random.h"

Entity::Entity(const Vec3& position_, const float angle_, const Vec3& velocity_)
    : position(position_), angle(angle_), velocity(velocity_) {}

int Entity::draw() {
    return 0;
}

void Entity::update(const int elapsed) {
    const float t = static_cast<float>(elapsed) * 0.001f;
    position += velocity * t;
    angle += spin * static_cast<float>(elapsed) * 0.001f;
}

// Both centres are refreshed from the positions first, so callers need not sync them after a move.
// Touching is not a collision: radii 3 and 12 collide at distance 14.9 but not at 15.
bool Entity::collides(Entity& other) {
    bounds.centre = position;
    other.bounds.centre = other.position;
    const Vec3 d = bounds.centre - other.bounds.centre;
    const float distance = d.length();
    return bounds.radius + other.bounds.radius > distance;
}

TimedEntity::TimedEntity(const Vec3& position_, const float angle_, const Vec3& velocity_)
    : Entity(position_, angle_, velocity_) {}

void TimedEntity::update(const int elapsed) {
    lifetime -= elapsed;
    if (lifetime < 0) {
        alive = false;
    }
    Entity::update(elapsed);
}

Vec3 randomUnnormalisedAxis() {
    const float z = Random::uniform();
    const float y = Random::uniform();
    const float x = Random::uniform();
    return Vec3{x, y, z};
}

Vec3 randomAxis() {
    Vec3 axis = randomUnnormalisedAxis();
    axis.normalize();
    return axis;
}
