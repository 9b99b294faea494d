/*
 * Grows, draws, scores and breaks the rocks. A rock's shape comes from a model file, roughened by
 * seeded subdivision passes. The smaller rocks it will break into are built beforehand by
 * prepareChildren, so explode loads no model and only has to place the halves and hand them to the
 * caller's list. explode marks the rock dead but leaves removing it to the owner of that list.
 */
#include "entities/Rock.h"

#include <GL/gl.h>

#include "entities/Clock.h"
#include "entities/Explosion.h"
#include "geometry/Fractal.h"
#include "geometry/Random.h"

const char* const Rock::modelPath = "data/tetra.raw";

namespace {

constexpr float roughness = 0.75f;
constexpr std::int32_t freshSeed = -1;
constexpr std::int32_t passesFromSize = 1;  // this many passes or fewer: count them from the size
constexpr float largeSize = 12.0f;
constexpr float mediumSize = 6.0f;
constexpr float smallSize = 3.0f;
constexpr float maxSplitSpeed = 20.0f;  // each half's offset from the parent, per axis
constexpr float splitSpeedRange = 40.0f;
constexpr float minSpin = 20.0f;  // degrees per second
constexpr float spinRange = 70.0f;

// Sizes 12, 6 and 3 give 3, 2 and 1 passes. A request for one pass is also counted from the size,
// so passes 1 with size 12 still gives 3.
std::int32_t passCount(const std::int32_t passes, const float size) {
    if (passes > passesFromSize) {
        return passes;
    }
    return 1 + (size > smallSize ? 1 : 0) + (size > mediumSize ? 1 : 0);
}

// Seed sums wrap around like the generator's own arithmetic instead of overflowing.
std::int32_t wrappingSum(const std::int32_t a, const std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Inserting at the front of a std::list keeps iterators valid, and a forward walk that has reached
// the parent does not meet the new halves.
void release(std::unique_ptr<Rock> half, const Vec3& position, const Vec3& velocity,
             RockList& rocks) {
    half->spin = randomRockSpin();
    half->axis = randomAxis();
    half->position = position;
    half->velocity = velocity;
    rocks.push_front(std::move(half));
}

}  // namespace

// Defined here, where Rock is complete: destroying the vector of unique_ptr needs the full type,
// which the header has only forward-declared at that point.
RockBase::RockBase() = default;
RockBase::~RockBase() = default;

Rock::Rock() = default;

Rock::Rock(const char* meshPath, const float size_, const std::int32_t passes,
           const std::int32_t seed) {
    shape(meshPath, size_, passes, seed);
}

void Rock::shape(const char* meshPath, const float size_, const std::int32_t passes,
                 const std::int32_t seed) {
    mesh.load(meshPath, rockSeedTriangleLimit);
    mesh.normalise();
    const std::int32_t count = passCount(passes, size_);
    const std::int32_t shapeSeed =
        seed == freshSeed ? wrappingSum(Random::next(), Clock::elapsedMilliseconds()) : seed;
    for (std::int32_t i = 0; i < count; ++i) {
        subdivide(mesh, wrappingSum(shapeSeed, i), roughness);
    }
    // Normals come last because the passes change the triangles they are computed from.
    mesh.computeSmoothNormals();
    size = size_;
    bounds.radius = size_;
}

void shapeLargeRock(Rock& rock) {
    rock.shape(Rock::modelPath, largeSize, 0, freshSeed);
}

float randomRockSpin() {
    return minSpin + spinRange * Random::uniform();
}

int Rock::draw() {
    // clang-format off
    glPushMatrix();
        glTranslatef(position.x, position.y, position.z);
        glRotatef(angle, axis.x, axis.y, axis.z);
        glScalef(size, size, size);
        const int count = mesh.drawCached();
    glPopMatrix();
    // clang-format on
    return count;
}

int Rock::scoreValue() const {
    if (size <= smallSize) {
        return 50;
    }
    if (size <= mediumSize) {
        return 25;
    }
    return 10;
}

// A rock of size 12 ends up owning two of size 6, each owning two of size 3; the recursion stops
// there.
void Rock::prepareChildren() {
    if (size <= smallSize) {
        return;
    }
    children.clear();
    children.resize(2);
    if (size >= largeSize) {
        children[0] = std::make_unique<Rock>(modelPath, mediumSize, 0, freshSeed);
        children[1] = std::make_unique<Rock>(modelPath, mediumSize, 0, freshSeed);
        children[0]->prepareChildren();
        children[1]->prepareChildren();
    } else {
        children[0] = std::make_unique<Rock>(modelPath, smallSize, 0, freshSeed);
        children[1] = std::make_unique<Rock>(modelPath, smallSize, 1, freshSeed);
    }
}

void Rock::explode(RockList& rocks, EntityList& effects) {
    alive = false;
    addRockBreakFlash(position, effects);
    if (size < mediumSize) {
        return;
    }
    // Uniform draws of 0.75 and 0.25 give a split of (10, -10); one half adds it and the other
    // subtracts it, so their mean velocity stays the parent's.
    const float dvx = splitSpeedRange * Random::uniform() - maxSplitSpeed;
    const float dvy = splitSpeedRange * Random::uniform() - maxSplitSpeed;
    const Vec3 split{dvx, dvy, 0.0f};
    // a rock that was never prepared has no halves to hand over
    if (children.size() == 2 && children[0] && children[1]) {
        release(std::move(children[0]), position, velocity + split, rocks);
        release(std::move(children[1]), position, velocity - split, rocks);
    }
    children.clear();
    addRockBreakDebris(position, effects);
}
