// Waves with the real model and texture files: a fresh field at every start, and the next wave
// after the field is cleared.

#include <GL/gl.h>

#include <array>
#include <cmath>

#include "entities/Debris.h"
#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "entities/Rock.h"
#include "geometry/Random.h"
#include "tests/game/GameFixture.h"
#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::_;
using ::testing::AllOf;
using ::testing::Eq;
using ::testing::Ge;
using ::testing::Le;
using ::testing::Not;

using gametest::GameFixture;

// These tests reach a wave start in two ways: by calling onEnter with the score and lives to begin
// with, or by clearing the field and letting update run the wave timer down. Both must leave the
// same fresh field, which expectFreshField checks.
class Wave : public GameFixture {};

void expectFreshField(const GameMode& game) {
    // A fatal check returns from this helper but not from the test that called it, so the test's
    // later checks still run. Fatal checks also need a function that returns void.
    ASSERT_EQ(game.rocks.size(), 8u);
    for (const auto& rock : game.rocks) {
        EXPECT_TRUE(rock->alive);
        EXPECT_EQ(rock->size, 12.0f);
        EXPECT_EQ(rock->bounds.radius, 12.0f);
        EXPECT_GT(rock->mesh.triangleCount(), 4) << "shaped by the fractal passes";
        EXPECT_EQ(rock->children.size(), 2u) << "halves prepared ahead of the break";
        // The place is drawn from a square reaching 100 each way, with a disc of radius 50 cut out
        // round the ship, so that no rock starts on top of it. In the corners a rock can be up to
        // about 141 away.
        EXPECT_GE(std::hypot(rock->position.x, rock->position.y), 50.0f);
        EXPECT_THAT(rock->position, IsVec3(AllOf(Ge(-100.0f), Le(100.0f)),
                                           AllOf(Ge(-100.0f), Le(100.0f)), Eq(0.0f)));
        EXPECT_THAT(rock->velocity,
                    IsVec3(AllOf(Ge(-20.0f), Le(20.0f)), AllOf(Ge(-20.0f), Le(20.0f)), Eq(0.0f)));
        EXPECT_GE(rock->spin, 20.0f);
        EXPECT_LE(rock->spin, 90.0f);
    }
    const TexturedShip& ship = *game.ship;
    EXPECT_TRUE(ship.alive);
    EXPECT_EQ(ship.shotsInFlight, 0);
    // Zero is never the name of a texture in GL. The fixture's ship starts without one, so a wave
    // start has to supply it.
    EXPECT_NE(ship.mesh.texture, 0u) << "the ship carries its livery";
    EXPECT_EQ(game.deathTimer, 0);
    EXPECT_EQ(game.waveTimer, 0);
}

TEST_F(Wave, StartsWithScoreLivesAFreshShipAndEightRocksAwayFromTheCentre) {
    addShot({10.0f, 10.0f, 0.0f});
    addRock({0.0f, 0.0f, 0.0f}, 3.0f);
    auto flash = std::make_unique<Flash>();
    LightSlots::acquire(*flash);
    game->effects.push_back(std::move(flash));
    game->effects.push_back(std::make_unique<Debris>(Vec3{1.0f, 1.0f, 1.0f}));
    // Leftovers of earlier play, all of them different from the expected values, so that a timer,
    // list or light the start forgets to reset shows up.
    game->deathTimer = -300;
    game->waveTimer = 700;
    game->paused = true;

    game->onEnter(120, 2);

    EXPECT_EQ(game->score, 120);
    EXPECT_EQ(game->lives, 2);
    EXPECT_TRUE(game->paused) << "a wave start leaves the pause alone";
    EXPECT_TRUE(game->shots.empty());
    EXPECT_TRUE(game->effects.empty());
    expectFreshField(*game);
    const TexturedShip& ship = *game->ship;
    EXPECT_THAT(ship.position, IsVec3(Eq(0.0f), Eq(0.0f), _));
    EXPECT_THAT(ship.velocity, IsVec3(Eq(0.0f), _, _));
    EXPECT_EQ(ship.angle, 0.0f);
    for (int slot = 0; slot < LightSlots::slotCount; ++slot) {
        EXPECT_EQ(LightSlots::holder(slot), nullptr);
        // GL numbers its lights consecutively, so adding the slot to GL_LIGHT1 gives the light of
        // that slot.
        EXPECT_FALSE(glIsEnabled(static_cast<GLenum>(GL_LIGHT1 + slot)));
    }
}

TEST_F(Wave, SetsTheLightsAndCapabilitiesOfPlay) {
    const GLenum capabilities[] = {GL_LIGHT0,         GL_LIGHTING,   GL_CULL_FACE,
                                   GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_NORMALIZE};
    for (const GLenum capability : capabilities) {
        // Switched off first, so that finding them on afterwards proves that onEnter did it and
        // not the fixture's set-up.
        glDisable(capability);
    }
    const GLfloat defaultDirection[] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Puts back GL's own default position for this light, which differs from the key light
    // expected below, so a value left by the set-up cannot pass for one set by onEnter.
    glLightfv(GL_LIGHT0, GL_POSITION, defaultDirection);
    game->onEnter(0, 3);

    for (const GLenum capability : capabilities) {
        EXPECT_TRUE(glIsEnabled(capability)) << "capability " << capability;
    }
    for (const GLenum light : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3}) {
        std::array<GLfloat, 4> diffuse{};
        glGetLightfv(light, GL_DIFFUSE, diffuse.data());
        EXPECT_EQ(diffuse, (std::array<GLfloat, 4>{1.0f, 0.7f, 0.5f, 1.0f}));
        GLfloat quadratic = 0.0f;
        glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &quadratic);
        EXPECT_FLOAT_EQ(quadratic, 0.001f);
    }
    // a directional key light, stored in eye coordinates under an identity modelview
    std::array<GLfloat, 4> keyLight{};
    glGetLightfv(GL_LIGHT0, GL_POSITION, keyLight.data());
    EXPECT_EQ(keyLight, (std::array<GLfloat, 4>{1.0f, 1.0f, 3.0f, 0.0f}));
    // the projection waits for the onReshape that follows every onEnter
    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    EXPECT_EQ(projection,
              (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

// The order of the draws is behaviour: each rock takes its shape, then its place (drawn again
// while it lies within 50 of the centre), velocity, spin and unnormalised axis, z first, and
// then the shapes of its prepared halves; the next rock follows.
TEST_F(Wave, EachRockTakesItsDrawsInOrder) {
    const std::uint32_t start = Random::state();
    game->onEnter(0, 3);
    const std::uint32_t end = Random::state();

    // Winds the generator back to where it stood before the wave, so that the loop can replay the
    // same draws in the expected order and compare the results.
    Random::seed(start);
    for (const auto& rock : game->rocks) {
        Rock expected;
        shapeLargeRock(expected);
        float x = 0.0f;
        float y = 0.0f;
        // A rejected place uses up two draws, x before y, and both are drawn again. Keeping one of
        // them would shift all later values.
        do {
            x = 200.0f * Random::uniform() - 100.0f;
            y = 200.0f * Random::uniform() - 100.0f;
        } while (std::sqrt(x * x + y * y) < 50.0f);
        const float vx = 40.0f * Random::uniform() - 20.0f;
        const float vy = 40.0f * Random::uniform() - 20.0f;
        const float spin = 20.0f + 70.0f * Random::uniform();
        // Separate statements fix the order z, y, x. Drawn as arguments of one call, the order
        // would be left to the compiler.
        const float az = Random::uniform();
        const float ay = Random::uniform();
        const float ax = Random::uniform();
        // The halves are not compared, but making them uses draws, so leaving this out would put
        // the next rock out of step.
        expected.prepareChildren();

        EXPECT_EQ(rock->mesh.triangleCount(), expected.mesh.triangleCount());
        // The last vertex of the last triangle serves as a sample of the whole shape.
        EXPECT_THAT(rock->mesh.triangles.back().vertices[2].position,
                    Vec3Eq(expected.mesh.triangles.back().vertices[2].position));
        EXPECT_THAT(rock->position, Vec3Eq({x, y, 0.0f}));
        EXPECT_THAT(rock->velocity, Vec3Eq({vx, vy, 0.0f}));
        EXPECT_EQ(rock->spin, spin);
        EXPECT_THAT(rock->axis, Vec3Eq({ax, ay, az}));
    }
    // Equal states at the end show that the start made no draws beyond those replayed here.
    EXPECT_EQ(Random::state(), end);
}

TEST_F(Wave, RocksOfSuccessiveWavesDiffer) {
    game->onEnter(0, 3);
    // Copied, because the second start replaces the rocks.
    const Vec3 first = game->rocks.front()->position;
    game->onEnter(0, 3);
    const Vec3 second = game->rocks.front()->position;
    // Passes as soon as either coordinate differs.
    EXPECT_THAT(first, Not(IsVec3(Eq(second.x), Eq(second.y), _)));
    expectFreshField(*game);
}

TEST_F(Wave, NextWaveComesTwoSecondsAfterTheLastRockBreaksEvenWithTheShipLost) {
    game->onReshape(1024, 512);
    game->score = 40;
    loseShip(2);
    addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    addShot({60.0f, 60.0f, 0.0f});

    game->update(10);
    ASSERT_TRUE(game->rocks.empty());
    EXPECT_EQ(game->score, 90);
    // The wait starts at its full length in the update that breaks the last rock; that update's 10
    // ms are not taken off.
    EXPECT_EQ(game->waveTimer, 2000);

    game->update(1999);
    EXPECT_TRUE(game->rocks.empty()) << "1 ms still to wait";
    EXPECT_FALSE(game->ship->alive);

    // 1999 + 1 = 2000 ms is enough here, unlike the wait for a lost ship, which has to be
    // exceeded. The new wave also brings the ship back without space and without costing a life.
    game->update(1);
    EXPECT_EQ(currentMode, game.get());
    EXPECT_EQ(game->score, 90) << "the score carries over";
    EXPECT_EQ(game->lives, 2) << "the lives as the loss left them";
    expectFreshField(*game);
    EXPECT_TRUE(titleCalls.empty());
    // reshaped with the game's own size: the wider field of a 2:1 window
    EXPECT_EQ(game->width, 1024);
    EXPECT_EQ(game->height, 512);
    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // The two scale factors are 2 divided by the visible width and height. The height stays 200
    // and the 2:1 window doubles the width to 400.
    EXPECT_NEAR(projection[0], 2.0f / 400.0f, 1e-6f);
    EXPECT_NEAR(projection[5], 2.0f / 200.0f, 1e-6f);
}

TEST_F(Wave, PausingLengthensTheWaitForTheNextWave) {
    addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    addShot({60.0f, 60.0f, 0.0f});
    game->update(10);
    game->update(1000);
    game->onKey('p');
    game->update(5000);
    game->onKey('p');
    // The played time is now 1000 + 999 = 1999 ms, 1 ms short, as the 5000 ms of pause do not
    // count.
    game->update(999);
    EXPECT_TRUE(game->rocks.empty());
    game->update(1);
    EXPECT_EQ(game->rocks.size(), 8u);
}

}  // namespace
