/*
 * Checks how flashes and debris draw, how flashes take and give back the three lights, and what
 * explosions add to an effects list. The light table is static and shared by all flashes, so the
 * fixture empties it before and after each test. Drawings are captured as feedback, which gives
 * the vertices and colours as GL produced them. Random behaviour is checked by seeding, drawing
 * the expected numbers by hand, then seeding again with the same value and running the real code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "entities/Debris.h"
#include "entities/Explosion.h"
#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "geometry/Random.h"
#include "tests/entities/RandomReplay.h"
#include "tests/support/GameView.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::_;
using ::testing::Eq;

// Slot 0 is GL_LIGHT1 and slot 2 is GL_LIGHT3, so GL_LIGHT0 lies outside the table.
bool lightOn(const int slot) {
    return glIsEnabled(static_cast<GLenum>(GL_LIGHT1 + slot)) == GL_TRUE;
}

// Every test starts from an empty light table in a real context.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testgl::useContext();
        LightSlots::reset();
    }
    void TearDown() override { LightSlots::reset(); }
};

struct FlashCase : testcases::NamedCase {
    int lifetime;
    float radius;
    float rimAlpha;  // as drawn, after clamping
};

class FlashDrawing : public EffectsTest, public ::testing::WithParamInterface<FlashCase> {};

// Feedback shows colours after clamping, which is why the expected rim alpha stops at 1 although
// the flash itself can report more.
TEST_P(FlashDrawing, GrowsWithAgeAndFadesAtTheRim) {
    const FlashCase c = GetParam();
    Flash flash;
    flash.position = Vec3{-20, 30, 0};
    flash.lifetime = c.lifetime;
    const auto before = testgl::currentDrawingState();
    int count = 0;
    const auto drawn = testgl::captureFeedback([&] { count = flash.draw(); });
    EXPECT_EQ(count, 18);
    EXPECT_EQ(testgl::currentDrawingState(), before);

    ASSERT_EQ(drawn.size(), 18u);
    int rimCorners = 0;
    for (const auto& triangle : drawn) {
        ASSERT_EQ(triangle.vertices.size(), 3u);
        for (const auto& v : triangle.vertices) {
            // Distance from the flash's own position, (-20, 30): near zero means the shared centre
            // corner, and any other corner must lie on the rim.
            const float r = std::hypot(v.position.x + 20, v.position.y - 30);
            if (r < 1e-3f) {
                EXPECT_NEAR(v.red, 0.5f, 1e-3);
                EXPECT_NEAR(v.alpha, 0.0f, 1e-3);
            } else {
                ++rimCorners;
                EXPECT_NEAR(r, c.radius, 1e-3);
                EXPECT_NEAR(v.red, 0.9f, 1e-3);
                EXPECT_NEAR(v.blue, 0.3f, 1e-3);
                EXPECT_NEAR(v.alpha, c.rimAlpha, 1e-3);
            }
        }
    }
    // Each of the 18 triangles has one corner at the centre and two on the rim, which makes 36.
    EXPECT_EQ(rimCorners, 36);
}

// The radius grows from 0 to 20 as the lifetime runs from 1000 to 0: at 50 left it is 20 * 0.95 =
// 19. The rim alpha is 0.1 + 2 * lifetime / 1000, so 500 gives 1.1, drawn as 1, and 50 gives 0.2.
INSTANTIATE_TEST_SUITE_P(Cases, FlashDrawing,
                         ::testing::Values(FlashCase{"HalfwayAtFullStrength", 500, 10, 1.0f},
                                           FlashCase{"NearlyOverFaded", 50, 19, 0.2f},
                                           FlashCase{"Ended", 0, 20, 0.1f}),
                         ByCaseName{});

TEST_F(EffectsTest, NewFlashHasNoSizeAndFullRim) {
    const Flash flash;
    EXPECT_EQ(flash.lifetime, 1000);
    EXPECT_EQ(flash.scale(), 0.0f);
    EXPECT_NEAR(flash.rimAlpha(), 2.1f, 1e-6);
    EXPECT_EQ(flash.bounds.radius, 1.0f);
}

// The two updates use up the 1000 ms exactly, and a lifetime of 0 still counts as alive. One more
// millisecond takes it below zero, which ends the flash and frees its slot in the same update.
TEST_F(EffectsTest, FlashKeepsItsLightUntilItEnds) {
    auto flash = std::make_unique<Flash>();
    LightSlots::acquire(*flash);
    flash->update(600);
    flash->update(400);
    EXPECT_EQ(flash->lifetime, 0);
    EXPECT_TRUE(flash->alive);
    EXPECT_TRUE(lightOn(0));
    flash->update(1);
    EXPECT_FALSE(flash->alive);
    EXPECT_FALSE(lightOn(0));
    EXPECT_EQ(LightSlots::holder(0), nullptr);
}

TEST_F(EffectsTest, FirstThreeFlashesTakeTheLightsInOrderAndAFourthGoesUnlit) {
    std::vector<std::unique_ptr<Flash>> flashes;
    for (int i = 0; i < 4; ++i) {
        flashes.push_back(std::make_unique<Flash>());
        flashes.back()->position = Vec3{10.0f * static_cast<float>(i), 5, 0};
        LightSlots::acquire(*flashes.back());
        // After flash i, slots 0 to i are lit. At i = 3 all three were lit already, so the fourth
        // flash must neither fail nor push out an earlier holder.
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(lightOn(slot), slot <= i) << "after flash " << i << ", light " << slot;
        }
    }
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(LightSlots::holder(slot), flashes[static_cast<std::size_t>(slot)].get());
    }
    // the unlit flash never gets a light, even once one is free
    flashes[0]->lifetime = 0;
    flashes[0]->update(1);
    EXPECT_FALSE(lightOn(0));
    flashes[3]->update(1);
    EXPECT_EQ(LightSlots::holder(0), nullptr);
}

TEST_F(EffectsTest, LightIsPlacedAtTheFlashInWorldCoordinates) {
    Flash flash;
    flash.position = Vec3{12, -34, 0};
    // clang-format off
    glPushMatrix();
        glTranslatef(100, 100, 100);   // whatever the current matrix, the light goes to the world
        LightSlots::acquire(flash);
    glPopMatrix();
    // clang-format on
    GLfloat place[4] = {};
    // GL returns the position as transformed by the modelview matrix in force when it was set. Had
    // the translation above applied, this would read 112, 66, 100. The last component, 1, makes it
    // a light at a point and not one from a direction.
    glGetLightfv(GL_LIGHT1, GL_POSITION, place);
    EXPECT_FLOAT_EQ(place[0], 12.0f);
    EXPECT_FLOAT_EQ(place[1], -34.0f);
    EXPECT_FLOAT_EQ(place[2], 0.0f);
    EXPECT_FLOAT_EQ(place[3], 1.0f);
}

// Releasing the middle flash must not shift the others: the third keeps slot 2, and the next flash
// gets slot 1 because it is the first free one.
TEST_F(EffectsTest, FreedMiddleLightIsTakenByTheNextFlash) {
    Flash a, b, c, d;
    LightSlots::acquire(a);
    LightSlots::acquire(b);
    LightSlots::acquire(c);
    LightSlots::release(b);
    EXPECT_TRUE(lightOn(0));
    EXPECT_FALSE(lightOn(1));
    EXPECT_TRUE(lightOn(2));
    LightSlots::acquire(d);
    EXPECT_EQ(LightSlots::holder(1), &d);
    EXPECT_TRUE(lightOn(1));
}

// A release has to find the slot by its holder. Freeing a slot without that match would darken
// another flash's light.
TEST_F(EffectsTest, ReleasingAFlashWithoutALightChangesNothing) {
    Flash holder, stranger;
    LightSlots::acquire(holder);
    LightSlots::release(stranger);
    EXPECT_TRUE(lightOn(0));
    EXPECT_EQ(LightSlots::holder(0), &holder);
}

TEST_F(EffectsTest, ResetSwitchesAllOffAndALaterReleaseOfAnOldFlashIsHarmless) {
    auto old = std::make_unique<Flash>();
    LightSlots::acquire(*old);
    Flash second;
    LightSlots::acquire(second);
    LightSlots::reset();
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(lightOn(slot));
        EXPECT_EQ(LightSlots::holder(slot), nullptr);
    }
    Flash newer;
    LightSlots::acquire(newer);
    // The old flash had slot 0 before the reset, and the newer one has it now. When the old one
    // ends here, it must not free the slot by a remembered number.
    old->lifetime = 0;
    old->update(1);
    EXPECT_FALSE(old->alive);
    EXPECT_TRUE(lightOn(0));
    EXPECT_EQ(LightSlots::holder(0), &newer);
}

// The effects list holds its flashes as entities: removing one runs the flash's own
// destruction, which gives its light back.
TEST_F(EffectsTest, FlashRemovedFromItsListGivesBackItsLight) {
    EntityList effects;
    effects.push_back(std::make_unique<Flash>());
    // The list holds base class pointers, while lights are given only to flashes. The cast is
    // valid because the line above put a Flash there.
    LightSlots::acquire(static_cast<Flash&>(*effects.front()));
    ASSERT_TRUE(lightOn(0));
    effects.clear();
    EXPECT_FALSE(lightOn(0));
    EXPECT_EQ(LightSlots::holder(0), nullptr);
}

TEST_F(EffectsTest, DebrisDrawsOneTurnedTriangleInItsColour) {
    Debris piece(Vec3{1, 0.5f, 0.25f});
    EXPECT_EQ(piece.lifetime, 2000);
    piece.position = Vec3{5, 5, 0};
    piece.angle = 90;
    piece.axis = Vec3{0, 0, 1};
    glDisable(GL_LIGHTING);  // so that feedback shows the plain colour
    int count = 0;
    const auto drawn = testgl::captureFeedback([&] { count = piece.draw(); });
    glEnable(GL_LIGHTING);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertices.size(), 3u);
    const auto& apex = drawn[0].vertices[0];  // (0, 1) turned a quarter to (-1, 0)
    // The turned apex (-1, 0) plus the position (5, 5) gives (4, 5), so the piece turns about its
    // own origin before it is moved.
    EXPECT_NEAR(apex.position.x, 4.0f, 1e-4);
    EXPECT_NEAR(apex.position.y, 5.0f, 1e-4);
    EXPECT_NEAR(apex.red, 1.0f, 1e-3);
    EXPECT_NEAR(apex.green, 0.5f, 1e-3);
    EXPECT_NEAR(apex.blue, 0.25f, 1e-3);
}

TEST_F(EffectsTest, DebrisDrawingLeavesTheStateAsFound) {
    Debris piece(Vec3{1, 1, 1});
    piece.axis = Vec3{1, 1, 0};
    piece.angle = 33;
    const auto before = testgl::currentDrawingState();
    piece.draw();
    EXPECT_EQ(testgl::currentDrawingState(), before);
}

// The three draws become z, y and x in that order and are then scaled to unit length. Changing the
// order would give other axes for the same seed, even though each would still be a valid axis.
TEST_F(EffectsTest, RandomAxisTakesZFromTheFirstDraw) {
    Random::seed(5);
    const float first = Random::uniform();
    const float second = Random::uniform();
    const float third = Random::uniform();
    Random::seed(5);
    const Vec3 axis = randomAxis();
    ASSERT_NE(first, third);  // with this seed the order shows: z and x differ
    const float length = std::sqrt(first * first + second * second + third * third);
    EXPECT_THAT(axis, Vec3FloatEq({third / length, second / length, first / length}));
}

// Starts with one piece already in the list, so that the tests can tell entries added in front of
// it from those added behind.
class ShipLoss : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        effects.push_back(std::make_unique<Debris>(Vec3{0, 0, 1}));
        bystander = effects.front().get();
    }
    // Steps from the front, since the list need not offer indexing. The index must be below the
    // list's size, as nothing checks it here.
    const Entity* effect(const int i) const { return std::next(effects.begin(), i)->get(); }

    EntityList effects;
    // Not owned: it stays valid only while its entry remains in the effects list.
    const Entity* bystander = nullptr;
};

TEST_F(ShipLoss, FiftyPiecesInFrontAndAnUnlitFlashAtTheMidpointAtTheEnd) {
    explodeShip(Vec3{10, 20, 0}, Vec3{30, -20, 0}, effects);
    // Fifty pieces, the bystander and one flash.
    ASSERT_EQ(effects.size(), 52u);
    for (int i = 0; i < 50; ++i) {
        const auto* piece = dynamic_cast<const Debris*>(effect(i));
        ASSERT_NE(piece, nullptr);
        EXPECT_THAT(piece->position, IsVec3(Eq(10.0f), Eq(20.0f), _));
        EXPECT_EQ(piece->angle, 0.0f);
        // the list runs from the last piece made (k = 49, red) to the first (k = 0, green)
        const bool red = i % 2 == 0;
        EXPECT_THAT(piece->colour, IsVec3(Eq(red ? 1.0f : 0.0f), Eq(red ? 0.0f : 1.0f), _))
            << "entry " << i;
    }
    EXPECT_EQ(effect(50), bystander);
    const auto* flash = dynamic_cast<const Flash*>(effect(51));
    ASSERT_NE(flash, nullptr);
    // Midway between the two points given: (10 + 30) / 2 = 20 and (20 - 20) / 2 = 0. The pieces,
    // by contrast, all start at the first point.
    EXPECT_THAT(flash->position, IsVec3(Eq(20.0f), Eq(0.0f), _));
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(lightOn(slot));
        EXPECT_EQ(LightSlots::holder(slot), nullptr);
    }
}

TEST_F(ShipLoss, EachPieceDrawsVelocityXFirstThenAxisThenSpin) {
    Random::seed(31337);
    struct Piece {
        Vec3 velocity, axis;
        float spin;
    };
    std::vector<Piece> expected(50);
    // Separate statements fix the order of the draws, which must match the real code one for one:
    // a single extra or swapped draw would shift the values of the pieces after it.
    for (Piece& p : expected) {
        const float vx = 30.0f * Random::symmetric();
        const float vy = 30.0f * Random::symmetric();
        p.velocity = Vec3{vx, vy, 0};
        p.axis = replayAxis();
        p.spin = 40.0f + 100.0f * Random::uniform();
    }
    const std::uint32_t stateAfter = Random::state();

    Random::seed(31337);
    explodeShip(Vec3{}, Vec3{}, effects);
    // Equal states show that the explosion used up just as many draws as the replay, with none
    // left over after the last piece.
    EXPECT_EQ(Random::state(), stateAfter);
    for (int k = 0; k < 50; ++k) {
        // Pieces are added at the front, so piece k sits at entry 49 - k: the first made is entry
        // 49 and the last is entry 0.
        const auto& piece = static_cast<const Debris&>(*effect(49 - k));
        const Piece& e = expected[static_cast<std::size_t>(k)];
        EXPECT_THAT(piece.velocity, IsVec3(Eq(e.velocity.x), Eq(e.velocity.y), Eq(0.0f)))
            << "piece " << k;
        EXPECT_THAT(piece.axis, IsVec3(Eq(e.axis.x), _, Eq(e.axis.z))) << "piece " << k;
        EXPECT_EQ(piece.spin, e.spin) << "piece " << k;
    }
}

// The ship's pieces draw x before y, these y before x. The two orders must stay apart, or a seeded
// run would give different velocities.
TEST_F(ShipLoss, RockBreakPiecesDrawVelocityYFirst) {
    Random::seed(31337);
    const float vy = 30.0f * Random::symmetric();
    const float vx = 30.0f * Random::symmetric();
    Random::seed(31337);
    addRockBreakDebris(Vec3{1, 2, 0}, effects);
    ASSERT_EQ(effects.size(), 6u);
    // Five pieces stand before the bystander, so the first one made is entry 4.
    const auto& first = static_cast<const Debris&>(*effect(4));
    EXPECT_THAT(first.velocity, IsVec3(Eq(vx), Eq(vy), _));
    // With equal values, a swapped order would pass unnoticed.
    EXPECT_NE(vx, vy);
    EXPECT_EQ(effect(5), bystander);
}

}  // namespace
