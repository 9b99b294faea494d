#include "app/Frame.h"
#include "screen/Mode.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ParamNames.h"
#include "tests/support/RecordingMode.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

struct ClockCase {
    std::string name;
    std::vector<std::pair<int, int>> readings;  // the two clock readings of each frame
    std::vector<int> elapsed;

    friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

class FrameClockTicks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockTicks, MeasureFromThePreviousFramesSecondReading) {
    FrameClock clock;
    std::vector<int> elapsed;
    for (const auto& [first, second] : GetParam().readings) {
        elapsed.push_back(clock.tick(first, second));
    }
    EXPECT_EQ(elapsed, GetParam().elapsed);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameClockTicks,
    ::testing::Values(
        // The first frame counts from 0: everything since the clock started.
        ClockCase{"FirstFrameIsTheReadingItself", {{1234, 1234}}, {1234}},
        ClockCase{
            "SecondReadingStartsTheNextFrame", {{100, 101}, {117, 118}, {134, 134}}, {100, 16, 16}},
        ClockCase{"FastFramesTakeZero", {{50, 51}, {51, 51}, {51, 52}}, {50, 0, 0}},
        // No cap: a frame after the window was hidden gets the whole gap.
        ClockCase{"LongGapIsNotCapped", {{20, 20}, {60020, 60021}}, {20, 60000}}),
    ByCaseName{});

struct RateCase {
    std::string name;
    std::vector<int> frameTimes;
    float lastRate;

    friend void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, AveragesTheLastTenSlots) {
    FrameTimes ring;
    float rate = 0;
    for (const int t : GetParam().frameTimes) {
        rate = ring.add(t);
    }
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_FLOAT_EQ(rate, GetParam().lastRate);
}

INSTANTIATE_TEST_SUITE_P(
    Rings, FrameRate,
    ::testing::Values(
        // Unwritten slots count as 0 ms, so the first frame shows 10000 / its time.
        RateCase{"FirstFrame", {20}, 500.0f},
        RateCase{"SecondFrameStillAveragesOverTen", {20, 30}, 200.0f},
        RateCase{"ZeroFrameTimeEntersAsZero", {10, 0}, 1000.0f},
        RateCase{"TenEqualFrames", {16, 16, 16, 16, 16, 16, 16, 16, 16, 16}, 62.5f},
        // The eleventh time replaces the first: 2 + ... + 11 = 65.
        RateCase{"EleventhReplacesTheFirst", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1000.0f / 6.5f},
        RateCase{"TwentiethReplacesTheTenth",
                 {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 1000.0f},
        // Ten stored times adding up to 0 ms count as 1 ms, so the figure stays finite.
        RateCase{"ZeroSumOnTheFirstFrame", {0}, 10000.0f},
        RateCase{"ZeroSumAfterTheRingFilled", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10000.0f}),
    ByCaseName{});

class Frame : public GlWindowTest {
protected:
    Log log;
    RecordingMode title{"title", log};
    RecordingMode game{"game", log};

    void SetUp() override {
        GlWindowTest::SetUp();
        title.width = game.width = windowWidth;
        title.height = game.height = windowHeight;
        currentMode = &title;
    }
    void TearDown() override {
        currentMode = nullptr;
        GlWindowTest::TearDown();
    }
};

TEST_F(Frame, UpdatesThenDrawsTheCurrentMode) {
    drawFrame(17);
    drawFrame(0);
    EXPECT_EQ(log, (Log{"title.update(17)", "title.draw", "title.update(0)", "title.draw"}));
}

TEST_F(Frame, DrawsWithTheModeThatTheUpdateSwitchedTo) {
    title.updateAction = [&] { switchMode(game, 0, 0); };
    drawFrame(16);
    EXPECT_EQ(log, (Log{"title.update(16)", "game.onEnter(0,0)", "game.onReshape(512,512)",
                        "game.draw"}));
}

TEST_F(Frame, UpdatesOnClearedBuffersWithAnIdentityModelview) {
    // Leave a red square, a near depth and a moved modelview from "last frame".
    glClearColor(1, 0, 0, 1);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3, 4, 5);
    glMatrixMode(GL_PROJECTION);

    std::array<GLfloat, 16> modelview{};
    GLint matrixMode = 0;
    std::array<GLubyte, 3> colour{255, 255, 255};
    GLfloat depth = 0;
    title.updateAction = [&] {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glReadBuffer(GL_BACK);
        glReadPixels(256, 256, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, colour.data());
        glReadPixels(256, 256, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    };
    drawFrame(10);

    EXPECT_EQ(modelview, (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    EXPECT_EQ(colour, (std::array<GLubyte, 3>{0, 0, 0}));
    EXPECT_EQ(depth, 1.0f);
}

TEST_F(Frame, LeavesTheProjectionToTheMode) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(-100, 100, -100, 100, -1, 1);
    std::array<GLfloat, 16> before{};
    glGetFloatv(GL_PROJECTION_MATRIX, before.data());
    glMatrixMode(GL_MODELVIEW);

    drawFrame(10);

    std::array<GLfloat, 16> after{};
    glGetFloatv(GL_PROJECTION_MATRIX, after.data());
    EXPECT_EQ(after, before);
}

}  // namespace
