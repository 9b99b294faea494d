/*
 * Checks the ship's motion, its volleys, the limit on shots in flight, and how ship and shot look
 * when drawn. The motion tests set engine flags, call update with milliseconds and compare the
 * results in units per second. The volley tests compare shots with muzzle points and headings
 * worked out by hand. The drawing tests need the context that ShipDrawing sets up, read flame tips
 * and corners from captured feedback, and depend on a flicker value that outlives a single ship.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "entities/Ship.h"
#include "entities/Shot.h"
#include "tests/entities/TestModels.h"
#include "tests/support/GameView.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::_;
using ::testing::Eq;

using testmodels::TempModel;

class ShipThrust : public ::testing::Test {
protected:
    Ship ship;
};

// Thrust is 20 units per second squared. update adds it to the velocity first and moves with the
// new velocity, so one second from rest covers 20 units and not the 10 of an exact integration.
TEST_F(ShipThrust, OneSecondFromRestGainsVelocityBeforeMoving) {
    ship.thrusting = true;
    ship.update(1000);
    EXPECT_THAT(ship.velocity, IsVec3(ComponentNear(20, 1e-4), ComponentNear(0, 1e-4), _));
    EXPECT_NEAR(ship.position.x, 20.0f, 1e-4);
}

// The distance depends on the step: the first half second reaches speed 10 and moves 5, the second
// reaches 20 and moves 10 more, which makes 15 where a single step gives 20.
TEST_F(ShipThrust, TwoHalfSecondsMoveFifteenUnits) {
    ship.thrusting = true;
    ship.update(500);
    EXPECT_NEAR(ship.position.x, 5.0f, 1e-4);
    ship.update(500);
    EXPECT_NEAR(ship.velocity.x, 20.0f, 1e-4);
    EXPECT_NEAR(ship.position.x, 15.0f, 1e-4);
}

// The spin turns the ship to 90 degrees within this step, but the push still uses the heading of 0
// from its start. Turning first would put the acceleration along y.
TEST_F(ShipThrust, PushesAlongTheHeadingFromBeforeTheTurn) {
    ship.thrusting = true;
    ship.spin = 180;
    ship.update(500);
    EXPECT_THAT(ship.acceleration, IsVec3(ComponentNear(20, 1e-4), ComponentNear(0, 1e-4), _));
    EXPECT_NEAR(ship.angle, 90.0f, 1e-4);
}

TEST_F(ShipThrust, AccelerationIsRecomputedEveryUpdate) {
    ship.thrusting = true;
    ship.update(100);
    ship.thrusting = false;
    ship.update(100);
    EXPECT_EQ(ship.acceleration.x, 0.0f);
    // A tenth of a second at 20 leaves a speed of 2, and it remains after the thrust ends, since
    // nothing slows the ship.
    EXPECT_NEAR(ship.velocity.x, 2.0f, 1e-5);
}

// acceleration is the vector sum of the engines that are on, 20 each. Thrust acts along the
// heading and the side jets at right angles to it, so at heading 90 left is -x. After one second
// from rest the velocity has the same numbers, and one field serves both checks.
struct EngineCase : testcases::NamedCase {
    float heading;
    bool thrusting, strafeLeft, strafeRight;
    Vec3 acceleration;
};

class ShipEngines : public ::testing::TestWithParam<EngineCase> {};

TEST_P(ShipEngines, EnginesAddUpAsVectors) {
    const EngineCase c = GetParam();
    Ship ship;
    ship.angle = c.heading;
    ship.thrusting = c.thrusting;
    ship.strafeLeft = c.strafeLeft;
    ship.strafeRight = c.strafeRight;
    ship.update(1000);
    EXPECT_THAT(ship.acceleration, IsVec3(ComponentNear(c.acceleration.x, 1e-4),
                                          ComponentNear(c.acceleration.y, 1e-4), Eq(0.0f)));
    EXPECT_THAT(ship.velocity, IsVec3(ComponentNear(c.acceleration.x, 1e-4),
                                      ComponentNear(c.acceleration.y, 1e-4), _));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShipEngines,
    ::testing::Values(EngineCase{"StrafeLeft", 0, false, true, false, {0, 20, 0}},
                      EngineCase{"StrafeRight", 0, false, false, true, {0, -20, 0}},
                      EngineCase{"SideJetsCancel", 0, false, true, true, {0, 0, 0}},
                      EngineCase{"ThrustAndStrafeLeft", 0, true, true, false, {20, 20, 0}},
                      EngineCase{"ThrustAtNinety", 90, true, false, false, {0, 20, 0}},
                      EngineCase{"StrafeLeftAtNinety", 90, false, true, false, {-20, 0, 0}},
                      EngineCase{"StrafeRightAtHalfTurn", 180, false, false, true, {0, 20, 0}},
                      EngineCase{"EnginesOff", 0, false, false, false, {0, 0, 0}}),
    ByCaseName{});

class TexturedShipTest : public ::testing::Test {
protected:
    // model has to be declared before ship, which loads the file from its path during
    // construction. The null livery leaves the ship without a texture.
    TempModel model{testmodels::boxModel};
    TexturedShip ship{model.path(), nullptr};
    EntityList shots;

    const Shot& shot(const int i) const {
        return static_cast<const Shot&>(**std::next(shots.begin(), i));
    }
};

TEST_F(TexturedShipTest, BuildsAtRestWithNormalisedModelAndRadiusThree) {
    EXPECT_EQ(ship.bounds.radius, 3.0f);
    EXPECT_EQ(ship.shotsInFlight, 0);
    EXPECT_FALSE(ship.thrusting || ship.strafeLeft || ship.strafeRight);
    EXPECT_TRUE(ship.alive);
    ASSERT_EQ(ship.mesh.triangleCount(), testmodels::boxTriangles);
    float maxX = -10, minX = 10;
    for (const Triangle& t : ship.mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            maxX = std::max(maxX, v.position.x);
            minX = std::min(minX, v.position.x);
        }
    }
    EXPECT_NEAR(maxX, 0.5f, 1e-6);
    EXPECT_NEAR(minX, -0.5f, 1e-6);
    EXPECT_EQ(ship.mesh.texture, 0u);
}

struct ExpectedShot {
    Vec3 position;
    float angle;
    Vec3 velocity;
};

// The expected x and y values are rounded to three decimals, hence their wider tolerance.
void expectShot(const Shot& s, const ExpectedShot& e) {
    EXPECT_THAT(s.position, IsVec3(ComponentNear(e.position.x, 5e-4),
                                   ComponentNear(e.position.y, 5e-4), Eq(e.position.z)));
    EXPECT_NEAR(s.angle, e.angle, 1e-4);
    EXPECT_THAT(s.velocity, IsVec3(ComponentNear(e.velocity.x, 5e-4),
                                   ComponentNear(e.velocity.y, 5e-4), Eq(0.0f)));
    EXPECT_EQ(s.lifetime, 2000);
    EXPECT_EQ(s.bounds.radius, 1.0f);
    EXPECT_TRUE(s.alive);
}

// The outer shots start 2 units to either side and turn 10 degrees outwards. At speed 30 that is
// 30 cos 10 = 29.544 forwards and 30 sin 10 = 5.209 sideways.
TEST_F(TexturedShipTest, VolleyFromTheOriginLeavesRightLeftThenCentre) {
    ship.fire(shots);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(ship.shotsInFlight, 3);
    expectShot(shot(0), {{0, -2, 0}, -10, {29.544f, -5.209f, 0}});
    expectShot(shot(1), {{0, 2, 0}, 10, {29.544f, 5.209f, 0}});
    expectShot(shot(2), {{0, 0, 0}, 0, {30, 0, 0}});
}

// The muzzles turn with the ship: the right one, at (0, -2) for heading 0, moves to (2, 0) for
// heading 90, so its shot starts at (12, 20). fire must leave the ship's own angle as it was.
TEST_F(TexturedShipTest, VolleyAtHeadingNinetyUsesTurnedMuzzles) {
    ship.angle = 90;
    ship.position = Vec3{10, 20, 0};
    ship.fire(shots);
    ASSERT_EQ(shots.size(), 3u);
    expectShot(shot(0), {{12, 20, 0}, 80, {5.209f, 29.544f, 0}});
    expectShot(shot(1), {{8, 20, 0}, 100, {-5.209f, 29.544f, 0}});
    expectShot(shot(2), {{10, 20, 0}, 90, {0, 30, 0}});
    EXPECT_EQ(ship.angle, 90.0f);
}

TEST_F(TexturedShipTest, VolleyCarriesTheShipVelocityAndGoesToTheEnd) {
    shots.push_back(std::make_unique<Shot>(Vec3{50, 50, 0}, 0.0f, Vec3{}));
    ship.velocity = Vec3{10, -4, 0};
    ship.fire(shots);
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shot(0).position.x, 50.0f);
    expectShot(shot(1), {{0, -2, 0}, -10, {39.544f, -9.209f, 0}});
    expectShot(shot(3), {{0, 0, 0}, 0, {40, -4, 0}});
}

// A volley is fired whole or not at all: 27 + 3 just reaches the limit of 30, while 28 + 3 would
// pass it, so neither the list nor the counter changes.
struct LimitCase : testcases::NamedCase {
    int inFlight;
    bool fires;
};

class ShotLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ShotLimit, FiresOnlyWithRoomForThreeWithinThirty) {
    const LimitCase c = GetParam();
    const TempModel model{testmodels::flatTriangleModel};
    TexturedShip ship(model.path(), nullptr);
    EntityList shots;
    ship.shotsInFlight = c.inFlight;
    ship.fire(shots);
    EXPECT_EQ(shots.size(), c.fires ? 3u : 0u);
    EXPECT_EQ(ship.shotsInFlight, c.fires ? c.inFlight + 3 : c.inFlight);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShotLimit,
                         ::testing::Values(LimitCase{"NoneInFlight", 0, true},
                                           LimitCase{"TwentySevenInFlight", 27, true},
                                           LimitCase{"TwentyEightInFlight", 28, false},
                                           LimitCase{"TwentyNineInFlight", 29, false},
                                           LimitCase{"ThirtyInFlight", 30, false}),
                         ByCaseName{});

// A shot is still alive when exactly 2000 ms are used up and ends with the next millisecond. That
// last update still moves it, from 60 to 60.03.
TEST(ShotLifetime, EndsAfterTwoSecondsOfFlight) {
    Shot s(Vec3{}, 0, Vec3{30, 0, 0});
    s.update(2000);
    EXPECT_TRUE(s.alive);
    s.update(1);
    EXPECT_FALSE(s.alive);
    EXPECT_NEAR(s.position.x, 60.03f, 1e-3);
}

// Drawing, in a real context.
class ShipDrawing : public ::testing::Test {
protected:
    // The flicker value is kept outside the ship, so without the reset a test would start from
    // whatever frame an earlier one ended on.
    void SetUp() override {
        testgl::useContext();
        resetFlameFlicker();
    }
};

// extra is the number of flame triangles: 2 for each side jet and 8 for the main engine, 12 with
// all on.
struct EngineCountCase : testcases::NamedCase {
    bool thrusting, strafeLeft, strafeRight;
    int extra;
};

class ShipDrawCount : public ShipDrawing, public ::testing::WithParamInterface<EngineCountCase> {};

TEST_P(ShipDrawCount, CountsModelTrianglesAndFlameTriangles) {
    const EngineCountCase c = GetParam();
    const TempModel model{testmodels::boxModel};
    TexturedShip ship(model.path(), nullptr);
    ship.thrusting = c.thrusting;
    ship.strafeLeft = c.strafeLeft;
    ship.strafeRight = c.strafeRight;
    const auto before = testgl::currentDrawingState();
    EXPECT_EQ(ship.draw(), testmodels::boxTriangles + c.extra);
    EXPECT_EQ(testgl::currentDrawingState(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShipDrawCount,
                         ::testing::Values(EngineCountCase{"EnginesOff", false, false, false, 0},
                                           EngineCountCase{"StrafeLeft", false, true, false, 2},
                                           EngineCountCase{"StrafeRight", false, false, true, 2},
                                           EngineCountCase{"Thrust", true, false, false, 8},
                                           EngineCountCase{"AllEngines", true, true, true, 12}),
                         ByCaseName{});

// The point of the drawn flames farthest from the ship's centre along axis.
Vec3 farthestFlamePoint(const std::vector<testgl::WorldPrimitive>& drawn, const Vec3& along) {
    Vec3 best{};
    float bestReach = -1e9f;
    for (const auto& p : drawn) {
        for (const auto& v : p.vertices) {
            // The dot product tells how far a point lies along the direction, ignoring z. The
            // model's own vertices take part too, but the flat triangle reaches only 4 units along
            // x or y, so a flame tip wins.
            const float reach = v.position.x * along.x + v.position.y * along.y;
            if (reach > bestReach) {
                bestReach = reach;
                best = v.position;
            }
        }
    }
    return best;
}

// The flame starts 2 units behind the centre, so lengths of 12 and 10 put the tip at x -14 and
// -12. The starting value of 5 never shows as a length: the first draw uses 12, the next 10, then
// 12 again. A draw without thrust leaves the value alone.
TEST_F(ShipDrawing, MainFlameTipAlternatesTwelveAndTenBehindTheFlameOrigin) {
    const TempModel model{testmodels::flatTriangleModel};
    TexturedShip ship(model.path(), nullptr);
    ship.thrusting = true;
    EXPECT_EQ(flameFlicker(), 5.0f);
    std::vector<float> tips;
    for (int frame = 0; frame < 3; ++frame) {
        const auto drawn = testgl::captureFeedback([&] { ship.draw(); });
        tips.push_back(farthestFlamePoint(drawn, Vec3{-1, 0, 0}).x);
    }
    EXPECT_NEAR(tips[0], -14.0f, 1e-3);
    EXPECT_NEAR(tips[1], -12.0f, 1e-3);
    EXPECT_NEAR(tips[2], -14.0f, 1e-3);
    EXPECT_EQ(flameFlicker(), 12.0f);

    ship.thrusting = false;
    ship.draw();
    EXPECT_EQ(flameFlicker(), 12.0f);
}

// Strafing left pushes towards +y, so its flame points to -y, with the tip 10 units out and 2
// behind the centre.
TEST_F(ShipDrawing, SideFlamesBurnOppositeToTheirPush) {
    const TempModel model{testmodels::flatTriangleModel};
    TexturedShip ship(model.path(), nullptr);
    ship.strafeLeft = true;
    const Vec3 right =
        farthestFlamePoint(testgl::captureFeedback([&] { ship.draw(); }), {0, -1, 0});
    EXPECT_THAT(right, IsVec3(ComponentNear(-2, 1e-3), ComponentNear(-10, 1e-3), _));
    ship.strafeLeft = false;
    ship.strafeRight = true;
    const Vec3 left = farthestFlamePoint(testgl::captureFeedback([&] { ship.draw(); }), {0, 1, 0});
    EXPECT_THAT(left, IsVec3(ComponentNear(-2, 1e-3), ComponentNear(10, 1e-3), _));
}

struct BankCase : testcases::NamedCase {
    float spin;
    float tipY;  // the left flame's tip, 10 units out, seen from above
    float tipZ;
};

class ShipBanking : public ShipDrawing, public ::testing::WithParamInterface<BankCase> {};

// strafeRight lights the flame on the left side, which serves as a pointer for the tilt. At 30
// degrees its 10 units become 10 cos 30 = 8.660 in y and 10 sin 30 = 5 in z, down when turning
// left and up when turning right.
TEST_P(ShipBanking, TurningTiltsThirtyDegreesIntoTheTurn) {
    const BankCase c = GetParam();
    const TempModel model{testmodels::flatTriangleModel};
    TexturedShip ship(model.path(), nullptr);
    ship.strafeRight = true;
    ship.spin = c.spin;
    const Vec3 tip = farthestFlamePoint(testgl::captureFeedback([&] { ship.draw(); }), {0, 1, 0});
    EXPECT_THAT(tip, IsVec3(_, ComponentNear(c.tipY, 1e-2), ComponentNear(c.tipZ, 1e-2)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShipBanking,
                         ::testing::Values(BankCase{"TurningLeft", 180, 8.660f, -5.0f},
                                           BankCase{"TurningRight", -180, 8.660f, 5.0f},
                                           BankCase{"Straight", 0, 10.0f, 0.0f}),
                         ByCaseName{});

// A scale of 8 makes the triangle reach 4 units each way from (20, 30). A culled face leaves
// nothing in the feedback, so the single primitive shows that the model is drawn although
// useContext turns culling on.
TEST_F(ShipDrawing, ModelIsScaledTurnedUpsideDownAndNotCulled) {
    const TempModel model{testmodels::flatTriangleModel};
    TexturedShip ship(model.path(), nullptr);
    ship.position = Vec3{20, 30, 0};
    const auto drawn = testgl::captureFeedback([&] { ship.draw(); });
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertices.size(), 3u);
    // the normalised triangle spans -0.5 to 0.5; scaled by 8 and flipped, y changes sign
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (const auto& v : drawn[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_NEAR(minX, 16.0f, 1e-3);
    EXPECT_NEAR(maxX, 24.0f, 1e-3);
    EXPECT_NEAR(minY, 26.0f, 1e-3);
    EXPECT_NEAR(maxY, 34.0f, 1e-3);
    // the model's one corner at x 0.5 lay at its bottom (y -0.5); turned over, it is at the top
    bool flippedCorner = false;
    // The corner at (0.5, -0.5) becomes (4, -4) when scaled and (4, 4) when turned over, which
    // puts it at (24, 34).
    for (const auto& v : drawn[0].vertices) {
        flippedCorner = flippedCorner || (std::abs(v.position.x - 24) < 1e-3f &&
                                          std::abs(v.position.y - 34) < 1e-3f);
    }
    EXPECT_TRUE(flippedCorner);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Loads the game's own model and livery, so both files must be reachable from where the test runs.
// The model's triangle count is read from the mesh, and only the 12 flame triangles are fixed
// here.
TEST_F(ShipDrawing, GameShipIsTexturedAndCountsTwelveFlameTrianglesWithAllEngines) {
    TexturedShip ship(TexturedShip::modelPath, TexturedShip::liveryPath);
    EXPECT_NE(ship.mesh.texture, 0u);
    ASSERT_GT(ship.mesh.triangleCount(), 0);
    ship.thrusting = ship.strafeLeft = ship.strafeRight = true;
    const auto before = testgl::currentDrawingState();
    EXPECT_EQ(ship.draw(), ship.mesh.triangleCount() + 12);
    EXPECT_EQ(testgl::currentDrawingState(), before);
}

// The shot is one line and counts as 1. Its tail lies at the shot's position and the bright end 4
// units ahead along the heading, so from (10, 20) at heading 90 it reaches (10, 24). The bright
// end has to be drawn first, as the test tells the two vertices apart by their order.
TEST_F(ShipDrawing, ShotDrawsABrightLeadingEndAndADarkTail) {
    Shot s(Vec3{10, 20, 0}, 90, Vec3{});
    const auto before = testgl::currentDrawingState();
    int count = 0;
    const auto drawn = testgl::captureFeedback([&] { count = s.draw(); });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(testgl::currentDrawingState(), before);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertices.size(), 2u);
    const auto& lead = drawn[0].vertices[0];
    const auto& tail = drawn[0].vertices[1];
    EXPECT_NEAR(lead.position.x, 10.0f, 1e-3);
    EXPECT_NEAR(lead.position.y, 24.0f, 1e-3);
    EXPECT_NEAR(lead.red, 0.5f, 1e-3);
    EXPECT_NEAR(lead.green, 1.0f, 1e-3);
    EXPECT_NEAR(tail.position.x, 10.0f, 1e-3);
    EXPECT_NEAR(tail.position.y, 20.0f, 1e-3);
    EXPECT_NEAR(tail.red, 0.0f, 1e-3);
    EXPECT_NEAR(tail.blue, 0.3f, 1e-3);
}

}  // namespace
