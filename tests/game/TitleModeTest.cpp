// The title screen: its drifting rocks and their recycling, the spinning title, the prompt, the
// view, and the hand-over to the game.

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/Clock.h"
#include "game/TitleMode.h"
#include "geometry/Random.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::AllOf;
using ::testing::Eq;
using ::testing::Ge;
using ::testing::Le;
using ::testing::Not;

using gametest::SoundRecorder;

// Fixture for the tests that need a window. Clock and random seed are fixed, so the rocks come out
// the same on each run, and the game behind the title only records its calls in gameCalls.
class TitleScreen : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        Clock::overrideElapsedMilliseconds(0);
        Random::seed(1);
        // Built after the seeding, because construction draws the stars and rocks from Random; the
        // draw-order test replays the same seed from its start.
        title = std::make_unique<TitleMode>(game);
        currentMode = title.get();
    }
    void TearDown() override {
        // currentMode points at the object title owns, so it is cleared before title.reset() frees
        // that object.
        currentMode = nullptr;
        Clock::overrideElapsedMilliseconds(std::nullopt);
        title.reset();
        GlWindowTest::TearDown();
    }

    std::vector<Vec3> rockPositions() const {
        std::vector<Vec3> positions;
        for (const auto& rock : title->titleRocks) {
            positions.push_back(rock->position);
        }
        return positions;
    }

    SoundRecorder sound;
    std::vector<std::string> gameCalls;
    RecordingMode game{"game", gameCalls};
    std::unique_ptr<TitleMode> title;
};

// ---- construction --------------------------------------------------------------------------

TEST_F(TitleScreen, SixteenRocksStartFarAwayWithinTheViewAndDriftTowardsTheEye) {
    ASSERT_EQ(title->titleRocks.size(), 16u);
    for (const auto& rock : title->titleRocks) {
        ASSERT_NE(rock, nullptr);
        // The rocks start 1000 units from the eye at z = 200, where the 90 degree view reaches
        // 1000 to each side, so 500 is well inside it. At 200 units a second a rock needs 5
        // seconds to reach the eye.
        EXPECT_THAT(rock->position, IsVec3(AllOf(Ge(-500.0f), Le(500.0f)),
                                           AllOf(Ge(-500.0f), Le(500.0f)), Eq(-800.0f)));
        EXPECT_THAT(rock->velocity, Vec3Eq({0, 0, 200}));
        EXPECT_EQ(rock->size, 12.0f);
        EXPECT_EQ(rock->bounds.radius, 12.0f);
        EXPECT_GE(rock->spin, 20.0f);
        EXPECT_LE(rock->spin, 90.0f);
        EXPECT_NEAR(rock->axis.length(), 1.0f, 1e-5f);
        EXPECT_THAT(rock->axis, IsVec3(Ge(0.0f), Ge(0.0f), Ge(0.0f)));
        EXPECT_EQ(rock->angle, 0.0f);
        EXPECT_TRUE(rock->children.empty()) << "title rocks never break";
        EXPECT_GT(rock->mesh.triangleCount(), 4);
    }
    // the rocks are spread out, not stacked
    const auto positions = rockPositions();
    EXPECT_THAT(positions[0], Not(Vec3Eq(positions[1])));
    EXPECT_EQ(title->width, 0);
    EXPECT_EQ(title->height, 0);
}

// The order of the draws is behaviour: the backdrop's stars first, then each rock's shape,
// place (x first), spin and axis (z first, normalised); the next rock follows.
TEST_F(TitleScreen, RocksTakeTheirDrawsInOrderAfterTheBackdrop) {
    // The state the constructor left the generator in, taken before reseeding. Matching it at the
    // end shows that construction stopped at the same point in the sequence as this replay, with
    // no draw after the last rock.
    const std::uint32_t built = Random::state();
    Random::seed(1);
    // Built only for the draws it takes; without it the replay would start at the wrong place in
    // the sequence.
    const Starfield backdrop(200);
    for (const auto& rock : title->titleRocks) {
        Rock expected;
        shapeLargeRock(expected);
        const float x = Random::symmetric() * 1000.0f;
        const float y = Random::symmetric() * 1000.0f;
        const float spin = 20.0f + 70.0f * Random::uniform();
        // Drawn in separate statements because C++ does not fix the order in which function
        // arguments are evaluated; inside Vec3's parentheses the z, y, x order could not be relied
        // on.
        const float az = Random::uniform();
        const float ay = Random::uniform();
        const float ax = Random::uniform();
        Vec3 axis(ax, ay, az);
        axis.normalize();

        EXPECT_EQ(rock->mesh.triangleCount(), expected.mesh.triangleCount());
        EXPECT_THAT(rock->mesh.triangles.back().vertices[2].position,
                    Vec3Eq(expected.mesh.triangles.back().vertices[2].position));
        EXPECT_THAT(rock->position, Vec3Eq({x, y, -800.0f}));
        EXPECT_EQ(rock->spin, spin);
        EXPECT_THAT(rock->axis, Vec3Eq(axis));
    }
    EXPECT_EQ(Random::state(), built);
}

TEST_F(TitleScreen, TitleModelIsTheFileWithItsWindingReversed) {
    Mesh asRead;
    asRead.load("data/title.raw");
    ASSERT_EQ(title->titleMesh.triangleCount(), asRead.triangleCount());
    ASSERT_GT(asRead.triangleCount(), 0);
    const Triangle& reversed = title->titleMesh.triangles.front();
    const Triangle& original = asRead.triangles.front();
    EXPECT_THAT(reversed.vertices[0].position, Vec3Eq(original.vertices[1].position));
    EXPECT_THAT(reversed.vertices[1].position, Vec3Eq(original.vertices[0].position));
    EXPECT_THAT(reversed.vertices[2].position, Vec3Eq(original.vertices[2].position));
}

// ---- recycling -----------------------------------------------------------------------------

struct RecycleCase {
    std::string name;
    Vec3 position;
    bool recycled;
};

// Needs no window or fixed seed: recycle() is called without a TitleMode object, and the new x and
// y are checked only against their range.
class Recycle : public ::testing::TestWithParam<RecycleCase> {};

TEST_P(Recycle, SendsBackOnlyRocksPastTheViewsPlusXOrPlusYEdge) {
    const RecycleCase& c = GetParam();
    Vec3 position = c.position;
    TitleMode::recycle(position);
    if (c.recycled) {
        EXPECT_THAT(position, IsVec3(AllOf(Ge(-500.0f), Le(500.0f)), AllOf(Ge(-500.0f), Le(500.0f)),
                                     Eq(-800.0f)));
    } else {
        EXPECT_THAT(position, Vec3Eq(c.position));
    }
}

// The edge at depth z lies at 200 - z, and a rock goes back when x or y exceeds it. At z = -299
// the edge is 499 and x = 499 stays; at -298.9 it is 498.9 and the rock goes. Behind the eye the
// edge is negative: at z = 500 it is -300, so -300 is kept until 500.1. At z = -290 the edge is
// 490, yet x = -499 stays, as the minus side is not compared.
INSTANTIATE_TEST_SUITE_P(
    Title, Recycle,
    ::testing::Values(RecycleCase{"RightEdgeNotYetPassed", {499, 0, -299}, false},
                      RecycleCase{"RightEdgePassed", {499, 0, -298.9f}, true},
                      RecycleCase{"TopEdgePassed", {0, 499, -298.9f}, true},
                      RecycleCase{"LowerLeftKeptUpTo500", {-300, -300, 500}, false},
                      RecycleCase{"LowerLeftPast500", {-300, -300, 500.1f}, true},
                      RecycleCase{"CentreKeptUpToTheEye", {0, 0, 200}, false},
                      RecycleCase{"CentrePastTheEye", {0, 0, 200.1f}, true},
                      RecycleCase{"LeftEdgeIsNotTested", {-499, 0, -290}, false},
                      RecycleCase{"FreshRock", {500, 500, -800}, false}),
    ByCaseName{});

TEST_F(TitleScreen, UpdateMovesEveryRockAndRecyclesOnlyThoseThatPassed) {
    // Puts the rocks in the middle, because at z = -100 the edge is at 300 and a starting x or y
    // of up to 500 could already be past it.
    for (const auto& rock : title->titleRocks) {
        rock->position = {0.0f, 0.0f, -100.0f};
    }
    Rock& passing = *title->titleRocks[5];
    passing.position = {0.0f, 0.0f, 190.0f};
    const float spin = passing.spin;
    const Vec3 axis = passing.axis;

    // A tenth of a second at 200 units a second is 20 units: rock 5 goes from 190 to 210, beyond
    // the eye, and the others from -100 to -80.
    title->update(100);

    for (std::size_t i = 0; i < title->titleRocks.size(); ++i) {
        const Rock& rock = *title->titleRocks[i];
        if (i == 5) {
            EXPECT_EQ(rock.position.z, -800.0f) << "passed the eye at z = 210";
            EXPECT_EQ(rock.spin, spin);
            EXPECT_THAT(rock.axis, Vec3Eq(axis));
            EXPECT_EQ(rock.velocity.z, 200.0f);
        } else {
            EXPECT_NEAR(rock.position.z, -80.0f, 1e-3f);
            EXPECT_NEAR(rock.angle, rock.spin * 0.1f, 1e-3f);
        }
    }
}

TEST_F(TitleScreen, UpdateOfNoTimeStillRecycles) {
    const auto before = rockPositions();
    title->titleRocks[3]->position = {0.0f, 0.0f, 201.0f};
    title->update(0);
    const auto after = rockPositions();
    EXPECT_EQ(after[3].z, -800.0f);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i != 3) {
            EXPECT_THAT(after[i], Vec3Eq(before[i])) << "rock " << i;
        }
    }
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(TitleScreen, TitleTurnsOnceIn72DrawnFramesWhateverTheTime) {
    title->onReshape(windowWidth, windowHeight);
    setTitleAngle(0.0f);
    int rockTriangles = 0;
    for (const auto& rock : title->titleRocks) {
        rockTriangles += rock->mesh.triangleCount();
    }
    for (int frame = 0; frame < 72; ++frame) {
        EXPECT_EQ(title->draw(), title->titleMesh.triangleCount() + rockTriangles)
            << "the title and the rocks count; the stars do not";
        // With updates of 0 and 250 ms mixed, a turn tied to elapsed time would miss 360. The long
        // ones add up to 9 seconds, or 1800 units of drift, so rocks are recycled on the way
        // without changing the triangle total.
        title->update(frame % 2 == 0 ? 0 : 250);
    }
    EXPECT_FLOAT_EQ(titleAngle(), 360.0f);
}

// Every line vertex drawn in the prompt's light blue, in window pixels.
std::vector<std::array<float, 2>> promptVertices(TitleMode& title) {
    // In feedback mode OpenGL returns the transformed primitives as floats instead of drawing
    // them, so the text can be measured. The buffer has to be registered before the mode is
    // entered and must hold the whole frame, rocks included.
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    title.draw();
    // Leaving feedback mode returns the number of floats written, or a negative number if they did
    // not fit. In that case the loop below runs zero times and the result is empty.
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GT(used, 0) << "feedback buffer overflow or nothing drawn";

    constexpr int vertexFloats = 7;  // x, y, z, r, g, b, a
    std::vector<std::array<float, 2>> found;
    const auto vertex = [&](const GLint at, const bool line) {
        const GLfloat* v = &buffer[static_cast<std::size_t>(at)];
        if (line && std::abs(v[3] - 0.7f) < 0.01f && std::abs(v[4] - 0.7f) < 0.01f &&
            std::abs(v[5] - 1.0f) < 0.01f) {
            found.push_back({v[0], v[1]});
        }
    };
    for (GLint at = 0; at < used;) {
        // Each primitive is a token, stored as a float, followed by its data. Every branch must
        // move past exactly that data, or a coordinate or colour would be read as the next token.
        const auto token = static_cast<GLint>(buffer[static_cast<std::size_t>(at++)]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            vertex(at, true);
            vertex(at + vertexFloats, true);
            at += 2 * vertexFloats;
        } else if (token == GL_POLYGON_TOKEN) {
            const auto corners = static_cast<GLint>(buffer[static_cast<std::size_t>(at++)]);
            at += corners * vertexFloats;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            at += vertexFloats;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            at += 1;
        } else {
            ADD_FAILURE() << "unknown feedback token " << token;
            break;
        }
    }
    return found;
}

TEST_F(TitleScreen, PromptStartsAtX85AndSitsOnY170InA512Window) {
    title->onReshape(windowWidth, windowHeight);
    const auto vertices = promptVertices(*title);
    ASSERT_FALSE(vertices.empty()) << "no light-blue text drawn";
    float minX = vertices.front()[0], maxX = minX, minY = vertices.front()[1], maxY = minY;
    for (const auto& [x, y] : vertices) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_GE(minX, 85.0f);
    EXPECT_LE(minX, 90.0f) << "the first letter starts at the left end";
    EXPECT_NEAR((minX + maxX) / 2.0f, 256.0f, 12.0f) << "centred in the window";
    EXPECT_LT(minY, 170.0f) << "the p and g descend below the base line";
    EXPECT_GT(minY, 160.0f);
    EXPECT_GT(maxY, 180.0f);
    EXPECT_LT(maxY, 190.0f);
}

// ---- view and lights -----------------------------------------------------------------------

// Where the title's projection takes a world point, in normalised device coordinates.
std::array<float, 3> projected(const Vec3& p) {
    // OpenGL stores matrices by column, so each row is read in steps of four. Only the projection
    // matrix is applied, so the eye's place at z = 200 has to be part of it. A point level with
    // the eye would give w = 0 and no usable result.
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return {x / w, y / w, z / w};
}

TEST_F(TitleScreen, ViewLooksFromZ200WithA90DegreeSquareFieldAndADeepRange) {
    title->onReshape(1024, 512);
    // This point is 200 in front of the eye, where a 90 degree field reaches 200 * tan(45) = 200
    // to each side. With the window's 2:1 aspect x would come out as 0.5.
    const auto corner = projected({200.0f, 200.0f, 0.0f});
    EXPECT_NEAR(corner[0], 1.0f, 1e-5f) << "the aspect stays 1 in a wide window";
    EXPECT_NEAR(corner[1], 1.0f, 1e-5f);
    EXPECT_NEAR(projected({0.0f, 0.0f, 190.0f})[2], -1.0f, 1e-4f) << "near plane 10 from the eye";
    EXPECT_LT(projected({0.0f, 0.0f, -1000.0f})[2], 1.0f) << "the backdrop is in range";
    EXPECT_GT(projected({0.0f, 0.0f, -1002.0f})[2], 1.0f) << "far plane 1201 from the eye";

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 512);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(title->width, 1024);
    EXPECT_EQ(title->height, 512);
}

TEST_F(TitleScreen, EnteringSetsTheLightsAndStartsTheMusic) {
    // Sets each switch opposite to what is expected, so a check can pass only if onEnter() changed
    // it.
    glEnable(GL_CULL_FACE);
    for (const GLenum capability :
         {GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_NORMALIZE}) {
        glDisable(capability);
    }
    const GLfloat defaultDirection[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, defaultDirection);
    title->onEnter(0, 0);
    for (const GLenum capability :
         {GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_NORMALIZE}) {
        EXPECT_TRUE(glIsEnabled(capability)) << "capability " << capability;
    }
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    std::array<GLfloat, 4> keyLight{};
    // OpenGL keeps a light's position in eye coordinates, transformed by the modelview matrix in
    // force when it was set, so reading back 1, 1, 3 also shows that no view rotation touched it.
    // The final 0 makes it a direction.
    glGetLightfv(GL_LIGHT0, GL_POSITION, keyLight.data());
    EXPECT_EQ(keyLight, (std::array<GLfloat, 4>{1.0f, 1.0f, 3.0f, 0.0f}));
    EXPECT_EQ(sound.cues(), std::vector<std::string>{"music"});
}

// ---- keys ----------------------------------------------------------------------------------

TEST_F(TitleScreen, KeysOtherThanSpaceChangeNothing) {
    title->onReshape(512, 512);
    const auto before = rockPositions();
    for (const int key : {int{'p'}, int{'a'}, 13, 0, 255, 31, 33}) {
        title->onKey(key);
    }
    for (const int key : {GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP, GLUT_KEY_DOWN}) {
        title->onSpecialKey(key);
        title->onSpecialKeyUp(key);
    }
    EXPECT_EQ(currentMode, title.get());
    EXPECT_TRUE(gameCalls.empty());
    EXPECT_TRUE(sound.cues().empty());
    const auto after = rockPositions();
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_THAT(after[i], Vec3Eq(before[i]));
    }
}

TEST_F(TitleScreen, SpaceStartsAGameWithThreeLivesInTheTitlesWindowSize) {
    title->onReshape(800, 600);
    title->onKey(' ');
    EXPECT_EQ(currentMode, &game);
    // The log fixes the order as well as the values: the game is entered before it is given the
    // size, which comes from the title's own last onReshape().
    EXPECT_EQ(gameCalls,
              (std::vector<std::string>{"game.onEnter(0,3)", "game.onReshape(800,600)"}));
    EXPECT_TRUE(game.currentAtEnter);
    EXPECT_TRUE(sound.cues().empty()) << "the music is not restarted or touched";
}

}  // namespace
