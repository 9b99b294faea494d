// The play field: wrapping at its edges, the projection that fits it to the window, the
// passes that update and remove entities, and what a frame draws.

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "entities/Debris.h"
#include "entities/Flash.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::_;
using ::testing::FloatEq;

using gametest::GameFixture;

// ---- wrapping ------------------------------------------------------------------------------

struct WrapCase {
    std::string name;
    Vec3 start;
    Vec3 expected;
};

class Wrap : public GameFixture, public ::testing::WithParamInterface<WrapCase> {};

// The ship, a shot and an effect share one start position, so a single frame shows that all three
// kinds of entity follow the same wrapping rule.
TEST_P(Wrap, BringsShipShotsAndEffectsBackAcrossTheOppositeEdge) {
    const WrapCase& c = GetParam();
    addBystander();
    game->ship->position = c.start;
    Shot& shot = addShot(c.start);
    auto effect = std::make_unique<Entity>();
    effect->position = c.start;
    // Moving the pointer into the list hands over ownership but leaves the entity where it is in
    // memory, so this reference stays good.
    Entity& placed = *effect;
    game->effects.push_back(std::move(effect));

    // A frame of 0 ms moves nothing by its velocity, so a changed position can come only from
    // wrapping.
    game->update(0);

    for (const Vec3& p : {game->ship->position, shot.position, placed.position}) {
        EXPECT_THAT(p, Vec3FloatEq(c.expected));
    }
}

// The edges lie at -100 and 100, and crossing one shifts a coordinate by 200: 100.5 becomes -99.5,
// while exactly 100 stays. The shift happens once a frame, so 350 becomes 150 and is still
// outside. x and y wrap independently; z is left alone.
INSTANTIATE_TEST_SUITE_P(
    Field, Wrap,
    ::testing::Values(WrapCase{"PastRightEdge", {100.5f, 0, 0}, {-99.5f, 0, 0}},
                      WrapCase{"OnRightEdge", {100.0f, 0, 0}, {100.0f, 0, 0}},
                      WrapCase{"PastLeftEdge", {-100.5f, 0, 0}, {99.5f, 0, 0}},
                      WrapCase{"OnCorner", {-100.0f, -100.0f, 0}, {-100.0f, -100.0f, 0}},
                      WrapCase{"PastTopEdge", {0, 100.5f, 0}, {0, -99.5f, 0}},
                      WrapCase{"PastBottomEdge", {0, -100.5f, 0}, {0, 99.5f, 0}},
                      WrapCase{"PastCorner", {150.0f, 150.0f, 0}, {-50.0f, -50.0f, 0}},
                      WrapCase{"OnePeriodPerFrame", {350.0f, 0, 0}, {150.0f, 0, 0}},
                      WrapCase{"DepthNeverWraps", {0, 0, 150.0f}, {0, 0, 150.0f}}),
    ByCaseName{});

class RockPass : public GameFixture {};

TEST_F(RockPass, WrapsRocks) {
    Rock& rock = addRock({100.5f, -100.5f, 0.0f}, 1.0f);
    game->update(0);
    EXPECT_THAT(rock.position, IsVec3(FloatEq(-99.5f), FloatEq(99.5f), _));
}

// Removing a list element must neither skip the one after it nor move it twice: at 10 units a
// second for 100 ms the second rock goes from 60 to 61.
TEST_F(RockPass, RemovesABrokenRockAndStillMovesTheNext) {
    Rock& broken = addRock({-60.0f, 60.0f, 0.0f}, 3.0f, {10.0f, 0.0f, 0.0f});
    // Marking the rock by hand leaves it in the list, as a hit would, until the rocks pass removes
    // it.
    broken.alive = false;
    Rock& next = addRock({60.0f, 60.0f, 0.0f}, 3.0f, {10.0f, 0.0f, 0.0f});

    game->update(100);

    ASSERT_EQ(game->rocks.size(), 1u);
    EXPECT_EQ(game->rocks.front().get(), &next);
    EXPECT_FLOAT_EQ(next.position.x, 61.0f);
}

// ---- the shots pass ------------------------------------------------------------------------

// Which of three neighbouring shots run out in the frame: 'x' ends, 'o' flies on.
class ShotRemoval : public GameFixture, public ::testing::WithParamInterface<std::string> {};

// The shots pass removes entries while it walks the list, so the patterns put ended shots first,
// last, side by side and around a survivor.
TEST_P(ShotRemoval, RemovesEveryEndedShotAndUpdatesTheRestOnce) {
    const std::string pattern = GetParam();
    addBystander();
    std::array<Shot*, 3> placed{};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const float row = 10.0f * static_cast<float>(i);
        // In the 10 ms frame a lifetime of 5 runs out, while 2000 drops to 1990.
        placed[i] = &addShot({0.0f, row, 0.0f}, {10.0f, 0.0f, 0.0f}, pattern[i] == 'x' ? 5 : 2000);
    }
    const int survivors = static_cast<int>(std::count(pattern.begin(), pattern.end(), 'o'));

    game->update(10);

    ASSERT_EQ(static_cast<int>(game->shots.size()), survivors);
    // The ship's counter has to fall with each removed shot, because it is what decides whether
    // another volley may be fired.
    EXPECT_EQ(game->ship->shotsInFlight, survivors);
    // This iterator advances past survivors only, so each one is compared with the next list entry
    // and a changed order shows up.
    auto it = game->shots.begin();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (pattern[i] == 'x') {
            continue;
        }
        ASSERT_EQ(it->get(), placed[i]) << "shot " << i << " out of order";
        // At 10 units a second for 10 ms one update moves a shot by 0.1; a second update in the
        // same frame would give 0.2.
        EXPECT_FLOAT_EQ(placed[i]->position.x, 0.1f) << "shot " << i << " not moved exactly once";
        EXPECT_EQ(placed[i]->lifetime, 1990);
        ++it;
    }
}

INSTANTIATE_TEST_SUITE_P(Field, ShotRemoval,
                         ::testing::Values("xxo", "oxx", "xox", "xxx", "ooo", "oxo"), ByCaseName{});

TEST_F(RockPass, HalvesOfARockBrokenByAShotMoveAndTheirEffectsAgeInTheSameFrame) {
    // a medium rock, at rest, with its two small halves prepared
    Rock& rock = addRock({40.0f, 40.0f, 0.0f}, 6.0f);
    // addRock makes a rock without halves, so they are prepared here; otherwise there would be
    // nothing to release.
    rock.prepareChildren();
    ASSERT_EQ(rock.children.size(), 2u);
    // The plain pointers are taken before the hit because ownership of the halves then passes to
    // the game's list. They let the test recognise the same objects there.
    const Rock* halves[2] = {rock.children[0].get(), rock.children[1].get()};
    // The shot starts one unit from the centre of a rock of radius 6, so it hits in this frame.
    addShot({40.0f, 39.0f, 0.0f}, {0.0f, 10.0f, 0.0f});

    game->update(100);

    ASSERT_EQ(game->rocks.size(), 2u) << "the broken rock goes, its two halves take its place";
    for (const Rock* half : halves) {
        const bool inList = std::any_of(game->rocks.begin(), game->rocks.end(),
                                        [&](const auto& r) { return r.get() == half; });
        ASSERT_TRUE(inList);
        // released at the parent's centre, then moved by this frame's 100 ms
        EXPECT_THAT(half->position,
                    IsVec3(ComponentNear(40.0f + 0.1f * half->velocity.x, 1e-4f),
                           ComponentNear(40.0f + 0.1f * half->velocity.y, 1e-4f), _));
        // A half at rest would satisfy the position check above without having been moved, so some
        // speed is required.
        EXPECT_GT(std::abs(half->velocity.x) + std::abs(half->velocity.y), 0.0f);
    }
    ASSERT_FALSE(game->effects.empty());
    for (const auto& effect : game->effects) {
        const auto* timed = dynamic_cast<const TimedEntity*>(effect.get());
        ASSERT_NE(timed, nullptr);
        const bool isFlash = dynamic_cast<const Flash*>(effect.get()) != nullptr;
        // Flashes start with 1000 ms and the other effects with 2000, so after this frame 900 and
        // 1900 remain.
        EXPECT_EQ(timed->lifetime, (isFlash ? 1000 : 2000) - 100)
            << "effect not updated this frame";
    }
    EXPECT_EQ(game->score, 25);
    EXPECT_TRUE(game->shots.empty());
    EXPECT_EQ(game->ship->shotsInFlight, 0);
}

// The shot breaks a rock that has no halves, which empties the field. That frame sets the timer to
// 2000, and the next takes off its 300 ms, leaving 1700; setting it again would show as 2000.
TEST_F(RockPass, EmptiedFieldStartsTheWaveTimerOnce) {
    addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    addShot({60.0f, 60.0f, 0.0f});
    game->update(10);
    EXPECT_EQ(game->waveTimer, 2000) << "the frame that empties the field does not count down";
    EXPECT_TRUE(game->rocks.empty());
    game->update(300);
    EXPECT_EQ(game->waveTimer, 1700);
}

// ---- projection ----------------------------------------------------------------------------

struct ViewCase {
    int width, height;
    float left, right, bottom, top;
};

class Projection : public GameFixture, public ::testing::WithParamInterface<ViewCase> {};

// OpenGL returns the matrix column by column: elements 0, 5 and 10 scale x, y and z, and 12, 13
// and 14 shift them.
std::array<GLfloat, 16> projectionMatrix() {
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

TEST_P(Projection, ShowsTheWholeFieldAndMoreAlongTheLongerSide) {
    const ViewCase& c = GetParam();
    game->onReshape(c.width, c.height);

    const auto m = projectionMatrix();
    // glOrtho maps left..right to -1..1: m[0] = 2 / (right - left), m[12] = -(right + left) / ...
    EXPECT_NEAR((-1.0f - m[12]) / m[0], c.left, 1e-3f);
    // For the 1024 by 512 window m[0] is 2 / 400 = 0.005 and m[12] is 0, so the right edge comes
    // back as 1 / 0.005 = 200.
    EXPECT_NEAR((1.0f - m[12]) / m[0], c.right, 1e-3f);
    EXPECT_NEAR((-1.0f - m[13]) / m[5], c.bottom, 1e-3f);
    EXPECT_NEAR((1.0f - m[13]) / m[5], c.top, 1e-3f);
    // The depth scale is -2 / (far - near), here -2 / 200; the range is symmetrical about zero, so
    // the shift is 0.
    EXPECT_NEAR(m[10], -0.01f, 1e-6f) << "depth from z = 100 to z = -100";
    EXPECT_NEAR(m[14], 0.0f, 1e-6f);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.height);
    // Reshaping has to leave the modelview matrix selected, or later drawing transforms would
    // change the projection instead.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(game->width, c.width);
    EXPECT_EQ(game->height, c.height);
}

// The shorter side shows -100 to 100 and the longer one grows with the aspect ratio: 1024 by 512
// gives 100 * 1024 / 512 = 200 to each side.
INSTANTIATE_TEST_SUITE_P(Field, Projection,
                         ::testing::Values(ViewCase{1024, 512, -200, 200, -100, 100},
                                           ViewCase{512, 1024, -100, 100, -200, 200},
                                           ViewCase{512, 512, -100, 100, -100, 100},
                                           // 136.71875 and 100.195 are cut to whole units
                                           ViewCase{700, 512, -136, 136, -100, 100},
                                           ViewCase{512, 513, -100, 100, -100, 100}));

class EmptyWindow : public GameFixture,
                    public ::testing::WithParamInterface<std::pair<int, int>> {};

// A side of 0 would put an infinity or NaN into an aspect ratio. The matrix must stay finite, yet
// the reported size is still recorded as it came.
TEST_P(EmptyWindow, LeavesAFiniteProjection) {
    game->onReshape(512, 512);
    game->onReshape(GetParam().first, GetParam().second);
    for (const GLfloat value : projectionMatrix()) {
        EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_EQ(game->width, GetParam().first);
    EXPECT_EQ(game->height, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Field, EmptyWindow,
                         ::testing::Values(std::pair{0, 512}, std::pair{512, 0}, std::pair{0, 0}));

// ---- drawing -------------------------------------------------------------------------------

class GameDrawing : public GameFixture {};

TEST_F(GameDrawing, CountsStarsShipAndEveryEntityButNotALostShip) {
    game->onReshape(512, 512);
    addShot({10.0f, 0.0f, 0.0f});
    addShot({20.0f, 0.0f, 0.0f});
    game->effects.push_back(std::make_unique<Flash>());
    game->effects.push_back(std::make_unique<Debris>(Vec3{1.0f, 1.0f, 1.0f}));
    const int shipTriangles = game->ship->mesh.triangleCount();
    // If the mesh had no triangles, both totals below would agree and the lost ship's absence
    // would prove nothing.
    ASSERT_GT(shipTriangles, 0);

    // 200 stars, the ship, two shot lines, a flash of 18 triangles and one piece of debris
    EXPECT_EQ(game->draw(), 200 + shipTriangles + 2 + 18 + 1);
    game->ship->alive = false;
    EXPECT_EQ(game->draw(), 200 + 2 + 18 + 1);
}

}  // namespace
