/*
 * Checks the motion, countdown and sphere collision that game entities share. Each test builds
 * entities directly, sets their public fields, calls update with elapsed milliseconds or collides
 * with another entity, and compares the resulting state. Motion and collision cases come from
 * parameter tables, while the countdown tests use a small subclass that only chooses a starting
 * lifetime. No window or GL context is set up here.
 */
#include <gtest/gtest.h>

#include "entities/Entity.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

// A concrete timed entity with a given lifetime, as the short-lived entities set it.
class Timed : public TimedEntity {
public:
    // The lifetime is inherited, so it has to be assigned in the body rather than in an
    // initialiser list.
    explicit Timed(const int life) { lifetime = life; }
};

class EntityDefaults : public ::testing::Test {};

// What a new entity does before anyone sets its motion: it stays put, keeps its heading and
// touches another new entity only while their unit spheres overlap.
TEST_F(EntityDefaults, NewEntityStaysPutAndTouchesWithinTwoUnits) {
    Entity e;
    e.update(1000);
    EXPECT_THAT(e.position, Vec3Eq({0, 0, 0}));
    EXPECT_EQ(e.angle, 0.0f);
    EXPECT_TRUE(e.alive);
    Entity near;
    near.position = Vec3{1.9f, 0, 0};
    EXPECT_TRUE(e.collides(near));
    Entity far;
    far.position = Vec3{0, 2.1f, 0};
    EXPECT_FALSE(e.collides(far));
}

TEST_F(EntityDefaults, PlacedConstructionKeepsSpinAndAxisAtDefaults) {
    const Entity e(Vec3{1, 2, 3}, 45.0f, Vec3{4, 5, 6});
    EXPECT_EQ(e.position.y, 2.0f);
    EXPECT_EQ(e.angle, 45.0f);
    EXPECT_EQ(e.velocity.z, 6.0f);
    EXPECT_EQ(e.spin, 0.0f);
    EXPECT_EQ(e.axis.z, 1.0f);
    EXPECT_TRUE(e.alive);
}

// Velocity and spin are per second, but elapsed is in milliseconds. The expected moved and turned
// are changes from the starting state, not final values.
struct MoveCase : testcases::NamedCase {
    Vec3 velocity;
    float spin;
    int elapsed;
    Vec3 moved;
    float turned;
};

class EntityMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EntityMove, MovesByVelocityAndTurnsBySpinPerSecond) {
    const MoveCase c = GetParam();
    // Starting away from the origin and from angle zero shows that update adds to the state
    // instead of replacing it. For QuarterSecond, 250 ms at spin 20 adds 5, so the angle goes from
    // 10 to 15.
    Entity e(Vec3{3, 4, 5}, 10.0f, c.velocity);
    e.spin = c.spin;
    e.update(c.elapsed);
    EXPECT_THAT(e.position, Vec3Near(Vec3{3, 4, 5} + c.moved, 1e-5));
    EXPECT_NEAR(e.angle, 10 + c.turned, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntityMove,
    ::testing::Values(MoveCase{"HalfSecond", {10, -20, 0}, 90, 500, {5, -10, 0}, 45},
                      MoveCase{"NoTime", {10, -20, 7}, 90, 0, {0, 0, 0}, 0},
                      MoveCase{"AlongZ", {0, 0, 200}, -180, 1000, {0, 0, 200}, -180},
                      MoveCase{"QuarterSecond", {-3, 0, 0}, 20, 250, {-0.75f, 0, 0}, 5}),
    ByCaseName{});

TEST(EntityMoveUnbounded, AngleIsNeverWrapped) {
    Entity e;
    e.spin = 180;
    for (int i = 0; i < 3; ++i) {
        e.update(1000);
    }
    // Three seconds at 180 per second make 540; wrapping at 360 would leave 180.
    EXPECT_NEAR(e.angle, 540.0f, 1e-3);
}

class TimedCountDown : public ::testing::Test {};

TEST_F(TimedCountDown, LifetimeOfExactlyZeroIsStillAlive) {
    Timed e(2000);
    for (int i = 0; i < 4; ++i) {
        e.update(500);
    }
    // Four updates of 500 use up 2000 exactly. An entity dies only once its lifetime is below
    // zero, so one more millisecond ends it.
    EXPECT_EQ(e.lifetime, 0);
    EXPECT_TRUE(e.alive);
    e.update(1);
    EXPECT_EQ(e.lifetime, -1);
    EXPECT_FALSE(e.alive);
}

TEST_F(TimedCountDown, EndingUpdateStillMoves) {
    Timed e(100);
    e.velocity = Vec3{10, 0, 0};
    e.update(200);
    EXPECT_FALSE(e.alive);
    // The step is not cut short at the moment of death: the full 200 ms at speed 10 moves it 2,
    // although only 100 ms of life remained.
    EXPECT_NEAR(e.position.x, 2.0f, 1e-6);
}

struct SphereCase : testcases::NamedCase {
    Vec3 a;
    float radiusA;
    Vec3 b;
    float radiusB;
    bool collide;
};

class SphereTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SphereTest, OverlapsOnlyWhenStrictlyCloserThanTheRadii) {
    const SphereCase c = GetParam();
    Entity a(c.a, 0, Vec3{});
    Entity b(c.b, 0, Vec3{});
    a.bounds.radius = c.radiusA;
    b.bounds.radius = c.radiusB;
    // Asked both ways round, because the answer must not depend on which entity is the caller,
    // even with unequal radii.
    EXPECT_EQ(a.collides(b), c.collide);
    EXPECT_EQ(b.collides(a), c.collide);
}

// Touching does not count: centres 12 apart with radii 3 and 9 miss, while 11.9 apart hit.
// CloseInPlaneFarInSpace is within 2 on each axis, yet its distance is about 2.12, so a per-axis
// or flat test would wrongly report a hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereTest,
    ::testing::Values(SphereCase{"TouchingAtTwo", {0, 0, 0}, 1, {2, 0, 0}, 1, false},
                      SphereCase{"JustInside", {0, 0, 0}, 1, {1.999f, 0, 0}, 1, true},
                      SphereCase{"ApartInZ", {5, 5, 0}, 1, {5, 5, 5}, 1, false},
                      SphereCase{"CloseInPlaneFarInSpace", {0, 0, 0}, 1, {1.5f, 0, 1.5f}, 1, false},
                      SphereCase{"Diagonal", {0, 0, 0}, 1, {1.2f, 1.2f, 0}, 1, true},
                      SphereCase{"UnequalRadiiTouching", {-10, 0, 0}, 3, {2.0f, 0, 0}, 9, false},
                      SphereCase{"UnequalRadiiOverlapping", {-10, 0, 0}, 3, {1.9f, 0, 0}, 9, true}),
    ByCaseName{});

// Lost ships and spent shots still collide: the callers decide who counts. And each test reads
// where the two are now, not where an earlier test found them.
TEST(SphereTestState, IgnoresAliveAndFollowsTheCurrentPositions) {
    Entity a(Vec3{1, 2, 3}, 0, Vec3{});
    Entity b(Vec3{1.5f, 2, 3}, 0, Vec3{});
    a.alive = false;
    b.alive = false;
    EXPECT_TRUE(a.collides(b));
    // With the default radii summing to 2, this puts them 2.5 apart in z; moving the other to z =
    // 4 below brings that down to 1.5.
    b.position = Vec3{1, 2, 5.5f};
    EXPECT_FALSE(a.collides(b));
    EXPECT_FALSE(b.collides(a));
    a.position = Vec3{1, 2, 4};
    EXPECT_TRUE(b.collides(a));
}

}  // namespace
