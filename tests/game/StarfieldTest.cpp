/*
 * Checks how a star field takes its random numbers, how its colour phase advances with time and
 * what it draws. Construction is replayed by hand from the same seed and compared value by value.
 * The phase tests feed update() with milliseconds, which gather in an accumulator outside the
 * fields, so the fixture has to reset it before each test. The drawing test reads the points back
 * through OpenGL feedback and matches them with the positions and the phase-shifted colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Starfield.h"
#include "geometry/Random.h"
#include "tests/support/GameView.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

constexpr int starCount = 200;

// The accumulator is shared by every star field; each test starts it from 0.
class StarfieldTest : public ::testing::Test {
protected:
    void SetUp() override { resetTwinkleElapsed(); }
};

TEST_F(StarfieldTest, BuildsStarsXThenYAndTheColourTableFromOneRun) {
    Random::seed(4242);
    std::vector<Vec3> stars;
    for (int i = 0; i < starCount; ++i) {
        const float x = Random::symmetric();
        const float y = Random::symmetric();
        stars.push_back(Vec3{x, y, 0});
    }
    std::vector<float> levels;
    float base = 0.0f;
    // Star i is drawn with entry i + phase. With the phase at most 9, star 199 reaches entry 208,
    // so ten spare entries keep every lookup inside the table.
    for (int j = 0; j < starCount + 10; ++j) {
        // The first entry of each ten draws nothing and keeps the base before it; entry 0 has none
        // before it and stays at 0. That makes 21 of the 210 entries without a draw.
        if (j % 10 != 0) {
            base = Random::uniform();
        }
        // The sine rises from 0 to 1 at the fifth step and falls again, so a level can lie above
        // 1.
        levels.push_back(static_cast<float>(base + std::sin((j % 10) * 0.3141592653589793)));
    }
    const std::uint32_t stateAfter = Random::state();

    Random::seed(4242);
    const Starfield field(starCount);
    EXPECT_EQ(Random::state(), stateAfter);  // 400 draws for the stars, 189 for the colours
    ASSERT_EQ(field.starPositions.size(), 200u);
    ASSERT_EQ(field.starColours.size(), 210u);
    EXPECT_EQ(field.phase, 0);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        EXPECT_THAT(field.starPositions[i], Vec3Eq({stars[i].x, stars[i].y, 0})) << "star " << i;
    }
    for (std::size_t j = 0; j < levels.size(); ++j) {
        EXPECT_THAT(field.starColours[j], Vec3Eq({levels[j], levels[j], levels[j]}))
            << "entry " << j;
    }
}

TEST_F(StarfieldTest, FirstColourIsBlackAndEveryTenthRepeatsTheBaseBeforeIt) {
    const Starfield field(starCount);
    EXPECT_EQ(field.starColours[0].x, 0.0f);
    for (std::size_t j = 10; j < field.starColours.size(); j += 10) {
        // Entry j - 1 is the ninth step of its ten. Taking off that step's sine, about 0.309,
        // leaves the bare base, which entry j must show because its own sine is 0.
        const float baseBefore =
            field.starColours[j - 1].x - static_cast<float>(std::sin(9 * 0.3141592653589793));
        EXPECT_NEAR(field.starColours[j].x, baseBefore, 1e-6) << "entry " << j;
    }
    for (const Vec3& star : field.starPositions) {
        EXPECT_LE(std::abs(star.x), 0.5f);
        EXPECT_LE(std::abs(star.y), 0.5f);
    }
}

struct TwinkleCase : testcases::NamedCase {
    std::vector<int> updates;
    int phase;
    int left;  // milliseconds in the accumulator
};

class Twinkle : public StarfieldTest, public ::testing::WithParamInterface<TwinkleCase> {};

// A step needs more than 300 ms in the accumulator and takes 300 off, so 301 leaves 1. An update
// makes one step at most, however much is left.
TEST_P(Twinkle, StepsOncePerUpdateAfterMoreThanThreeHundredMilliseconds) {
    Starfield field(10);
    for (const int dt : GetParam().updates) {
        field.update(dt);
    }
    EXPECT_EQ(field.phase, GetParam().phase);
    EXPECT_EQ(twinkleElapsed(), GetParam().left);
}

// With 1000, 0, 0 the accumulator goes 700, 400, 100 and the phase reaches 3; a fourth update
// finds only 100 and waits. Ten updates of 301 leave 10 ms and bring the phase from 9 back to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Twinkle,
    ::testing::Values(
        TwinkleCase{"ExactlyThreeHundredWaits", {300}, 0, 300},
        TwinkleCase{"OneMoreSteps", {300, 1}, 1, 1},
        TwinkleCase{"LongFrameStepsOnce", {1000}, 1, 700},
        TwinkleCase{"SurplusStepsOnLaterFrames", {1000, 0, 0}, 3, 100},
        TwinkleCase{"SurplusUsedUp", {1000, 0, 0, 0}, 3, 100},
        TwinkleCase{"ShortFramesAddUp", {100, 100, 100, 100}, 1, 100},
        TwinkleCase{
            "WrapsFromNineToZero", {301, 301, 301, 301, 301, 301, 301, 301, 301, 301}, 0, 10},
        TwinkleCase{"NineSteps", {301, 301, 301, 301, 301, 301, 301, 301, 301}, 9, 9}),
    ByCaseName{});

TEST_F(StarfieldTest, AllStarFieldsFeedOneAccumulator) {
    Starfield game(10);
    Starfield title(10);
    game.update(200);
    // This call lifts the shared sum to 400, so only the title's field steps, and 100 ms remain
    // for both.
    title.update(200);
    EXPECT_EQ(game.phase, 0);
    EXPECT_EQ(title.phase, 1);
    EXPECT_EQ(twinkleElapsed(), 100);
}

class StarfieldDrawing : public StarfieldTest {
protected:
    void SetUp() override {
        StarfieldTest::SetUp();
        testgl::useContext();
    }
};

TEST_F(StarfieldDrawing, DrawsEveryStarInItsColourFromThePhaseOn) {
    Starfield field(starCount);
    // Each 301 ms makes one step, which gives a phase other than 0 and so makes a missing colour
    // shift visible.
    for (int i = 0; i < 3; ++i) {
        field.update(301);
    }
    ASSERT_EQ(field.phase, 3);
    // Compared again after the drawing, since draw() must leave the drawing state as it found it.
    const auto before = testgl::currentDrawingState();
    int count = 0;
    // stretched over the view so that the unit square's points land apart
    const auto drawn = testgl::captureFeedback([&] {
        // clang-format off
        glPushMatrix();
            glScalef(200, 200, 1);
            count = field.draw();
        glPopMatrix();
        // clang-format on
    });
    EXPECT_EQ(count, 200);
    EXPECT_EQ(testgl::currentDrawingState(), before);
    ASSERT_EQ(drawn.size(), 200u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].token, GL_POINT_TOKEN);
        const auto& v = drawn[i].vertices[0];
        EXPECT_NEAR(v.position.x, 200 * field.starPositions[i].x, 1e-2) << "star " << i;
        EXPECT_NEAR(v.position.y, 200 * field.starPositions[i].y, 1e-2) << "star " << i;
        // The table can hold levels above 1, but OpenGL clamps colours to 1 before it reports
        // them.
        const float shown = std::min(field.starColours[i + 3].x, 1.0f);
        EXPECT_NEAR(v.red, shown, 1e-3) << "star " << i;
        EXPECT_NEAR(v.blue, shown, 1e-3) << "star " << i;
    }
}

}  // namespace
